// Importing a CSV file of 100,000 companies into a store that holds the
// 10,000 sample ones (10,000 rows replace them, 90,000 are added): the file
// read, its rows planned against the list, and the plan stored, as the
// companies window does it, against reading the same file once with a plain
// line reader (QFile::readLine in a loop). Time and peak resident size, each
// run in a process of its own (this program, started again) over a fresh
// copy of the store.

#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleCompanies.h"
#include "header/ImportarWnd.h"
#include "settings/Companies.h"
#include "settings/CompaniesCsv.h"
#include "settings/CompanyImport.h"
#include "settings/Registry.h"
#include "settings/StoreFile.h"

namespace {

// The printed table spells out 100,000 rows and 400,000 values (100,000 rows of four fields) as
// plain text, so a change here needs those strings changed too. It must stay above
// bench::kSampleCompanies, or the loops that add new companies add none.
constexpr int kRows = 100000;
constexpr int kRuns = 3;
// The same limit judges both the time and the peak memory of the import against the plain reader.
constexpr double kGoalRatio = 3.0;
// These three select a child's mode. They count only when exactly one further argument, the CSV
// path, follows; with other arguments the program runs as the parent.
const char kImportArg[] = "--import";
const char kReadArg[] = "--read";
const char kWindowArg[] = "--window";

// The sample companies at another address, then new ones, as the program
// writes a CSV file.
void writeCsv(const QString& path) {
    QList<settings::CompanyTexts> rows = bench::sampleCompanies();
    // Only field 1 changes, so the other three still carry the sample company's own texts.
    for (settings::CompanyTexts& company : rows) {
        company[1] += QStringLiteral(" (nova sede)");
    }
    // Numbering goes on where the samples stop: 10,000 to 99,999 gives the 90,000 new rows.
    for (int i = bench::kSampleCompanies; i < kRows; ++i) {
        rows << settings::CompanyTexts{QStringLiteral("Empresa %1, Lda").arg(i),
                                       QStringLiteral("Rua %1, Lisboa").arg(i), bench::nipcOf(i),
                                       QStringLiteral("Lisboa %1").arg(i)};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(settings::writeCompaniesCsv(rows)) < 0) {
        bench::fail(QStringLiteral("the CSV file was not written"));
    }
}

// The kernel's high-water mark for this process, in KiB, or 0 when the file or the line is not
// there. The mark does not drop when memory is freed, so measures sharing a process would hide
// each other's peaks.
long peakKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // From "VmHWM:   51200 kB", mid(6) drops the label, trimming leaves "51200 kB", and
            // the first part of the split gives 51200.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// In the child: the import, each step timed; prints "total read plan store
// peak changed".
int runImport(const QString& path) {
    // The clock is never restarted: read, planned and total are marks on one timeline, and the
    // printed steps are their differences. Marks of 40, 100 and 300 ms print as 300 40 60 200, so
    // the three steps add up to the total.
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bench::fail(QStringLiteral("the CSV file was not read"));
    }
    const settings::ImportedRows rows = settings::readCompaniesCsv(file.readAll());
    file.close();
    const double read = msSince(timer);
    QList<settings::CompanyTexts> listed;
    // Reading the stored list falls after the read mark, so it counts as planning, and so does
    // toStore() below.
    settings::readCompanies([&](const settings::CompanyTexts& c) { listed << c; });
    const std::optional<settings::ImportPlan> plan =
        settings::planImport(rows, listed, [](int, int) { return true; });
    const QList<settings::CompanyTexts> toStore = plan->toStore();
    const double planned = msSince(timer);
    const int changed = settings::importCompanies(toStore);
    const double total = msSince(timer);
    // The peak is taken last, so it covers reading, planning and storing together. The order of
    // these six values is what main picks columns by.
    std::printf("%.1f %.1f %.1f %.1f %ld %d\n", total, read, planned - read, total - planned,
                peakKib(), changed);
    return 0;
}

// In the child: the floor; prints "total peak lines".
int runRead(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bench::fail(QStringLiteral("the CSV file was not read"));
    }
    int lines = 0;
    // readLine keeps the line's end, so a blank line comes back as "\n" and is still counted; only
    // the end of the file, or a failed read, gives an empty array.
    while (!file.readLine().isEmpty()) {
        ++lines;
    }
    // The zeros keep the peak in position 4 and the count in position 5, where runImport puts
    // them, so the parent can treat both outputs alike.
    std::printf("%.1f 0 0 0 %ld %d\n", msSince(timer), peakKib(), lines);
    return 0;
}

// In the child: the plan of the file shown in the import window, from the
// window's creation to its first paint, against a bare QTreeWidget given
// the same rows; prints "window floor 0 0 0 rows".
int runWindow(int& argc, char** argv, const QString& path) {
    bench::WindowBench app(argc, argv);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bench::fail(QStringLiteral("the CSV file was not read"));
    }
    // Planned before the clock starts, and against the sample list in memory, so neither parsing
    // nor planning weighs on the window's time.
    const settings::ImportPlan plan =
        settings::planImport(settings::readCompaniesCsv(file.readAll()), bench::sampleCompanies());
    QElapsedTimer timer;
    timer.start();
    {
        // The block closes before the time is taken, so the window's destruction is included; the
        // tree below is timed the same way. The watch is set up before show() so that it is in
        // place for the first paint.
        header::TImportarWnd window(plan);
        bench::PaintWatch painted(&window);
        window.show();
        painted.waitForPaint();
    }
    const double windowMs = msSince(timer);
    timer.restart();
    {
        QTreeWidget tree;
        tree.setColumnCount(6);
        for (const settings::PlannedRow& row : plan.rows) {
            // Giving the tree as parent both appends the item and hands over its ownership, so
            // nothing is deleted here.
            auto* item = new QTreeWidgetItem(&tree);
            item->setText(0, row.place);
            item->setText(1, QStringLiteral("Adicionar"));
            item->setText(2, row.company[0]);
            item->setText(3, row.company[2]);
            item->setText(4, QStringLiteral("válido"));
            item->setText(5, row.replaced[0]);
        }
        bench::PaintWatch painted(&tree);
        tree.show();
        painted.waitForPaint();
    }
    std::printf("%.1f %.1f 0 0 0 %d\n", windowMs, msSince(timer), int(plan.rows.size()));
    return 0;
}

// Runs this program again on the file, over the settings folder config, and
// reads what it printed.
std::vector<double> runChild(const char* what, const QString& csv, const QString& config) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child's environment changes. Each child finds its settings under its own run's
    // folder, while the parent keeps pointing at the seed.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), csv});
    // -1 waits without a time limit. A child that could not be started also makes this false and
    // ends in the failure below.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        bench::fail(QStringLiteral("%1 failed: %2")
                        .arg(QString::fromLatin1(what),
                             QString::fromLocal8Bit(child.readAllStandardError())));
    }
    std::vector<double> values;
    for (const QByteArray& value : child.readAllStandardOutput().trimmed().split(' ')) {
        values.push_back(value.toDouble());
    }
    // Callers index the result by position up to 5 without checking, so each mode must print
    // exactly six numbers parted by single spaces.
    if (values.size() != 6) {
        bench::fail(QStringLiteral("%1 printed no result").arg(QString::fromLatin1(what)));
    }
    return values;
}

// The storing step's floor: the values the import writes, upserted into a
// copy of the same store by SQLite alone, one prepared statement in one
// transaction.
double bareStoreMs(const QString& copy) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(copy).constData(), &db) != SQLITE_OK) {
        bench::fail(QStringLiteral("the store copy was not opened"));
    }
    // Built before the clock starts, so only the database work is timed.
    const QList<settings::CompanyTexts> rows = [] {
        QList<settings::CompanyTexts> companies = bench::sampleCompanies();
        for (int i = bench::kSampleCompanies; i < kRows; ++i) {
            companies << settings::CompanyTexts{
                QStringLiteral("Empresa %1, Lda").arg(i), QStringLiteral("Rua %1, Lisboa").arg(i),
                bench::nipcOf(i), QStringLiteral("Lisboa %1").arg(i)};
        }
        return companies;
    }();
    // The + 1 steps over the constant's first character; the rest, in lower case, goes into the
    // key column of each row.
    const QByteArray key = QByteArray(settings::kEmpresasKey + 1).toLower();
    const char* const names[] = {"Empresa", "Sede", "Cont", "Matr"};
    QElapsedTimer timer;
    timer.start();
    // One transaction around all 400,000 upserts means one commit; without it SQLite would commit
    // after each statement. IMMEDIATE takes the write lock here rather than at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // A row whose key and fold are already stored is updated in place, others are inserted. Fold
    // is the name in lower case, so names differing only in ASCII case meet in one row.
    sqlite3_prepare_v2(db,
                       "INSERT INTO vals (key, fold, name, type, data) VALUES (?1, ?2, ?3, 1, ?4) "
                       "ON CONFLICT (key, fold) DO UPDATE SET name = excluded.name, "
                       "type = excluded.type, data = excluded.data",
                       -1, &s, nullptr);
    for (int i = 0; i < rows.size(); ++i) {
        // names[f] must stay in the order of the company's fields. Row 12 writes Empresa12,
        // Sede12, Cont12 and Matr12, with folds such as sede12.
        for (int f = 0; f < 4; ++f) {
            const QByteArray name = QByteArray(names[f]) + QByteArray::number(i);
            const QByteArray fold = name.toLower();
            // The ending zero byte is part of the stored value and of size(): "Rua 5" is bound as
            // 6 bytes.
            const QByteArray data = rows[i][f].toLatin1() + '\0';
            // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the bindings do not depend on
            // the arrays made anew for each value.
            sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, fold.constData(), int(fold.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(s, 4, data.constData(), int(data.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE) {
                bench::fail(QStringLiteral("SQLite did not write the copy"));
            }
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive the reset, but all four are replaced on the next pass.
            sqlite3_reset(s);
        }
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Taken after COMMIT, so writing the transaction out is part of the floor; closing the
    // database is not.
    const double ms = msSince(timer);
    sqlite3_close(db);
    return ms;
}

// Gathers one measure across the runs, ready for a median. The position must be below 6, the size
// runChild enforces.
std::vector<double> column(const std::vector<std::vector<double>>& runs, std::size_t at) {
    std::vector<double> values;
    for (const std::vector<double>& run : runs) {
        values.push_back(run[at]);
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    // The child modes are settled before the parent's set-up, so a child neither builds a seed
    // store nor starts children of its own.
    if (argc == 3 && QByteArray(argv[1]) == kImportArg) {
        return runImport(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && QByteArray(argv[1]) == kReadArg) {
        return runRead(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && QByteArray(argv[1]) == kWindowArg) {
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed"));
    // Must come before the store is first used, so that the seed and defaultPath() land in the
    // temporary folder and not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(seed));
    bench::storeCompanies(bench::sampleCompanies());
    const QString store = settings::StoreFile::defaultPath();
    const QString csv = dir.filePath(QStringLiteral("empresas.csv"));
    writeCsv(csv);

    std::vector<std::vector<double>> imports;
    std::vector<std::vector<double>> reads;
    std::vector<double> bareStores;
    std::vector<std::vector<double>> windows;
    for (int run = 0; run < kRuns; ++run) {
        const QString config = dir.filePath(QStringLiteral("run%1").arg(run));
        // Keeps the store's place below the settings folder: seed/a/b becomes run0/a/b, where the
        // child with run0 as its settings folder looks for it.
        const QString copy = QDir(config).filePath(QDir(seed).relativeFilePath(store));
        // QFile::copy neither creates folders nor overwrites a file, hence mkpath first and a new
        // name for each run.
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(store, copy)) {
            bench::fail(QStringLiteral("the store was not copied"));
        }
        imports.push_back(runChild(kImportArg, csv, config));
        if (imports.back()[5] != kRows) {
            bench::fail(QStringLiteral("the import changed %1 companies, not %2")
                            .arg(imports.back()[5])
                            .arg(kRows));
        }
        // Copied from the seed again, since the import has by now changed the run's own copy; both
        // storing measures thus start from the same 10,000 companies.
        const QString bare = dir.filePath(QStringLiteral("bare%1.db").arg(run));
        if (!QFile::copy(store, bare)) {
            bench::fail(QStringLiteral("the store was not copied"));
        }
        bareStores.push_back(bareStoreMs(bare));
        reads.push_back(runChild(kReadArg, csv, config));
        windows.push_back(runChild(kWindowArg, csv, config));
        if (windows.back()[5] != kRows) {
            bench::fail(QStringLiteral("the plan showed %1 rows").arg(windows.back()[5]));
        }
        // One line more than the companies, for the header: 100,001. This holds only while no
        // field contains a line break.
        if (reads.back()[5] != kRows + 1) {
            bench::fail(QStringLiteral("the plain reader read %1 lines").arg(reads.back()[5]));
        }
    }
    // Each median is taken on its own, so the three steps may come from different runs and need
    // not add up to the total shown.
    const double ms = bench::median(column(imports, 0));
    const double readMs = bench::median(column(imports, 1));
    const double planMs = bench::median(column(imports, 2));
    const double storeMs = bench::median(column(imports, 3));
    const double floorMs = bench::median(column(reads, 0));
    const double mib = bench::median(column(imports, 4)) / 1024;
    const double floorMib = bench::median(column(reads, 4)) / 1024;
    const double sizeMib = QFileInfo(csv).size() / 1048576.0;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    // The verdict uses the unrounded ratio: 3.04 is printed as 3.0 and still reads NOT MET.
    std::printf(
        "| CSV file of 100,000 companies (%.1f MB) imported into a store of 10,000 (10,000 "
        "replaced, 90,000 added): read %.0f ms, planned %.0f ms, stored in one update %.0f ms "
        "(median of %d) | %.0f ms | %.1f ms (QFile::readLine loop over the same file) | %.1f | "
        "<= %.0f %s |\n",
        sizeMib, readMs, planMs, storeMs, kRuns, ms, floorMs, ms / floorMs, kGoalRatio,
        ms / floorMs <= kGoalRatio ? "met" : "NOT MET");
    const double bareMs = bench::median(bareStores);
    std::printf(
        "| CSV file of 100,000 companies imported, the storing step alone (the list read again, "
        "matched, a safety copy, 400,000 values written; the store's write lock held as long, "
        "median of %d) | %.0f ms | %.0f ms (SQLite alone upserting the same values into a copy "
        "of the store, one prepared statement, one transaction) | %.2f | - |\n",
        kRuns, storeMs, bareMs, storeMs / bareMs);
    const double windowMs = bench::median(column(windows, 0));
    const double treeMs = bench::median(column(windows, 1));
    std::printf(
        "| CSV file of 100,000 companies imported, its plan shown in the import window, "
        "creation to painted (offscreen, median of %d) | %.0f ms | %.0f ms (a QTreeWidget given "
        "the same rows' six texts, shown) | %.2f | - |\n",
        kRuns, windowMs, treeMs, windowMs / treeMs);
    std::printf(
        "| CSV file of 100,000 companies imported, peak resident size (VmHWM, median of %d) | "
        "%.1f MiB | %.1f MiB (QFile::readLine loop over the same file) | %.1f | <= %.0f %s |\n",
        kRuns, mib, floorMib, mib / floorMib, kGoalRatio,
        mib / floorMib <= kGoalRatio ? "met" : "NOT MET");
    // A missed goal shows only in the table; the exit code stays 0.
    return 0;
}
