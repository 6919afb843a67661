// What a write to the store costs as the store grows, each next to its floor:
//
// - a small save (the numbering record a printed run leaves) on a store of
//   2 MB (10,000 companies) and on the same store grown to 400 MB, against
//   SQLite alone upserting the same value in one transaction on a copy of
//   the same file;
// - recording a placed minute of 2.1 MB, the 1st (into a store that holds
//   none) and the 200th, in turn, against SQLite alone inserting the same
//   bytes in one transaction into a file of its own, and the 200th against
//   the 1st; then a small save on the store that holds them.
//
// The saves on the two stores and on their copies alternate, one round after
// another, so that the machine's moments weigh on each alike.
//
// The store is a real one in a temporary folder; the program's own writes
// are the only ones it sees.

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleCompanies.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/Registry.h"
#include "settings/StoreFile.h"

namespace {

constexpr int kRuns = 41;
constexpr qint64 kLargeStore = 400LL << 20;
constexpr qsizetype kFiller = 1 << 20;
constexpr qsizetype kMinuteBytes = 2100 * 1024;
constexpr int kMinutes = 200;
constexpr int kEnds = 11;  // the 1st and the 200th minutes recorded, in turn, a median each
constexpr double kGoal = 1.2;

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(35);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

qint64 storeSize() {
    return QFileInfo(settings::StoreFile::defaultPath()).size();
}

// The save of a numbering record in the store of the settings folder.
double smallSave(int i) {
    return millisecondsOf([i] {
        settings::writeLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Diário"), i + 1);
    });
}

sqlite3* openPlain(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        bench::fail(QStringLiteral("the floor cannot open %1").arg(path));
    return db;
}

// SQLite alone: one value upserted in one transaction, on a copy of a store.
class PlainSave {
  public:
    PlainSave(const QString& store, const QString& copy) : copy_(copy) {
        QFile::remove(copy);
        if (!QFile::copy(store, copy))
            bench::fail(QStringLiteral("the store could not be copied"));
        db_ = openPlain(copy);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO vals (key, fold, name, type, data) VALUES "
                           "('plain', 'n', 'N', 4, ?1) ON CONFLICT (key, fold) DO UPDATE SET "
                           "data = excluded.data",
                           -1, &s_, nullptr);
    }
    ~PlainSave() {
        sqlite3_finalize(s_);
        sqlite3_close(db_);
        QFile::remove(copy_);
    }
    double save(int i) {
        return millisecondsOf([&] {
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int(s_, 1, i);
            if (sqlite3_step(s_) != SQLITE_DONE)
                bench::fail(QStringLiteral("the floor could not write"));
            sqlite3_reset(s_);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

  private:
    QString copy_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

void useSettingsFolder(const QString& folder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

// SQLite alone: the minute's bytes inserted in one transaction into a new
// file, median of kRuns.
double plainMinute(const QString& path, const QByteArray& document) {
    QFile::remove(path);
    sqlite3* db = openPlain(path);
    sqlite3_exec(db, "CREATE TABLE atas (data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO atas VALUES (?1)", -1, &s, nullptr);
    std::vector<double> samples;
    for (int i = 0; i < kRuns; ++i) {
        samples.push_back(millisecondsOf([&] {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_blob64(s, 1, document.constData(), sqlite3_uint64(document.size()),
                                SQLITE_STATIC);
            if (sqlite3_step(s) != SQLITE_DONE)
                bench::fail(QStringLiteral("the floor could not write"));
            sqlite3_reset(s);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    QFile::remove(path);
    return bench::median(samples);
}

// Grows the store with values of kFiller random bytes in a key of the
// bench's own, one update each.
void growStoreTo(qint64 size) {
    const QByteArray filler = randomBytes(kFiller);
    for (int i = 0; storeSize() < size; ++i) {
        settings::Registry registry;
        registry.BeginUpdate();
        registry.OpenKey(QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Enchimento"), true);
        registry.WriteBinaryData(QStringLiteral("Bloco%1").arg(i), filler);
        registry.CommitUpdate();
    }
}

void printRow(const QString& what, double ms, double floorMs, const QString& floor) {
    const double ratio = ms / floorMs;
    std::printf("| %s | %.2f ms | %.2f ms (%s) | %.2f | - |\n", qPrintable(what), ms, floorMs,
                qPrintable(floor), ratio);
}

void printGoalRow(const QString& what, double ms, double floorMs, const QString& floor) {
    const double ratio = ms / floorMs;
    std::printf("| %s | %.2f ms | %.2f ms (%s) | %.2f | <= %.1f %s |\n", qPrintable(what), ms,
                floorMs, qPrintable(floor), ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WindowBench windowBench(argc, argv);
    QTemporaryDir work;
    const QString smallFolder = work.filePath(QStringLiteral("small"));
    const QString largeFolder = work.filePath(QStringLiteral("large"));

    // The same store twice, one of them grown; the saves on each and on
    // their copies by SQLite alone alternate, one round after another.
    useSettingsFolder(smallFolder);
    bench::storeCompanies(bench::sampleCompanies());
    const double smallStoreMb = storeSize() / 1048576.0;
    settings::writeLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Diário"), 1);
    useSettingsFolder(largeFolder);
    bench::storeCompanies(bench::sampleCompanies());
    growStoreTo(kLargeStore);
    const double largeStoreMb = storeSize() / 1048576.0;
    settings::writeLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Diário"), 1);
    PlainSave plainSmallStore(smallFolder + QStringLiteral("/ortavel/settings.db"),
                              work.filePath(QStringLiteral("small-copy.db")));
    PlainSave plainLargeStore(largeFolder + QStringLiteral("/ortavel/settings.db"),
                              work.filePath(QStringLiteral("large-copy.db")));
    std::vector<double> smallSamples, largeSamples, plainSmallSamples, plainLargeSamples;
    for (int i = 0; i < kRuns; ++i) {
        useSettingsFolder(smallFolder);
        smallSamples.push_back(smallSave(i));
        plainSmallSamples.push_back(plainSmallStore.save(i));
        useSettingsFolder(largeFolder);
        largeSamples.push_back(smallSave(i));
        plainLargeSamples.push_back(plainLargeStore.save(i));
    }
    const double small = bench::median(smallSamples);
    const double large = bench::median(largeSamples);
    const double plainSmall = bench::median(plainSmallSamples);
    const double plainLarge = bench::median(plainLargeSamples);

    // Minutes recorded one after another, in a store of their own, up to the
    // last but kEnds; then, in turn, one more there (the 200th, ...) and the
    // 1st into a store that holds none (made beforehand, as a store is by
    // the program's first save).
    useSettingsFolder(work.filePath(QStringLiteral("minutes")));
    settings::PlacedMinute minute;
    minute.company = QStringLiteral("Exemplo de Empresa, Lda.");
    minute.book = QStringLiteral("A C T A S");
    minute.placed = QDateTime::currentDateTime();
    minute.fileName = QStringLiteral("ata.pdf");
    const auto nextMinute = [&](int m) {
        minute.document = randomBytes(kMinuteBytes);
        minute.document[0] = char(m);
        minute.document[1] = char(m >> 8);
        minute.sha256 = QString::fromLatin1(
            QCryptographicHash::hash(minute.document, QCryptographicHash::Sha256).toHex());
        minute.first = 2 * m + 1;
        minute.last = 2 * m + 2;
    };
    for (int m = 0; m < kMinutes - 1; ++m) {
        nextMinute(m);
        settings::recordMinute(minute);
    }
    std::vector<double> firstRecorded, lastRecorded;
    for (int round = 0; round < kEnds; ++round) {
        nextMinute(kMinutes - 1 + round);
        useSettingsFolder(work.filePath(QStringLiteral("minutes")));
        lastRecorded.push_back(millisecondsOf([&] { settings::recordMinute(minute); }));
        const QString fresh = work.filePath(QStringLiteral("first-%1").arg(round));
        useSettingsFolder(fresh);
        settings::writeLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Diário"), 1);
        nextMinute(round);
        firstRecorded.push_back(millisecondsOf([&] { settings::recordMinute(minute); }));
        QDir(fresh).removeRecursively();
    }
    useSettingsFolder(work.filePath(QStringLiteral("minutes")));
    const double minutesStoreMb = storeSize() / 1048576.0;
    const double firstMinutes = bench::median(firstRecorded);
    const double lastMinutes = bench::median(lastRecorded);
    const double plainFirst =
        plainMinute(work.filePath(QStringLiteral("plain.db")), randomBytes(kMinuteBytes));
    std::vector<double> afterMinutesSamples, smallAgain;
    for (int i = 0; i < kRuns; ++i) {
        useSettingsFolder(work.filePath(QStringLiteral("minutes")));
        afterMinutesSamples.push_back(smallSave(i));
        useSettingsFolder(smallFolder);
        smallAgain.push_back(smallSave(i));
    }
    const double afterMinutes = bench::median(afterMinutesSamples);
    const double smallThen = bench::median(smallAgain);

    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    printRow(QStringLiteral("Store of %1 MB (10,000 companies), a small save (a numbering record, "
                            "median of %2)")
                 .arg(smallStoreMb, 0, 'f', 1)
                 .arg(kRuns),
             small, plainSmall,
             QStringLiteral("SQLite alone upserting one value in one transaction, a copy of the "
                            "same file"));
    printGoalRow(QStringLiteral("Store of %1 MB, the same small save (median of %2)")
                     .arg(largeStoreMb, 0, 'f', 0)
                     .arg(kRuns),
                 large, small, QStringLiteral("the same at %1 MB").arg(smallStoreMb, 0, 'f', 1));
    printRow(QStringLiteral("Store of %1 MB, the same small save against SQLite alone")
                 .arg(largeStoreMb, 0, 'f', 0),
             large, plainLarge,
             QStringLiteral("SQLite alone upserting one value in one transaction, a copy of the "
                            "same file"));
    printRow(QStringLiteral("Recording the 1st placed minute (%1 MB, into a store that holds none; "
                            "median of %2)")
                 .arg(kMinuteBytes / 1048576.0, 0, 'f', 1)
                 .arg(kEnds),
             firstMinutes, plainFirst,
             QStringLiteral("SQLite alone inserting the same bytes in one transaction, median "
                            "of %1")
                 .arg(kRuns));
    printGoalRow(QStringLiteral("Recording the %1th placed minute (median of %2, alternated with "
                                "the 1st; the store then %3 MB, the minutes' bytes in files of "
                                "their own)")
                     .arg(kMinutes)
                     .arg(kEnds)
                     .arg(minutesStoreMb, 0, 'f', 1),
                 lastMinutes, firstMinutes, QStringLiteral("the 1st"));
    printGoalRow(
        QStringLiteral("Store holding %1 minutes, a small save (median of %2)")
            .arg(kMinutes)
            .arg(kRuns),
        afterMinutes, smallThen,
        QStringLiteral("the same with 10,000 companies, %1 MB").arg(smallStoreMb, 0, 'f', 1));
    return 0;
}
