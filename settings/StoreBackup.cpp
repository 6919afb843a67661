#include "settings/StoreBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include "settings/Messages.h"
#include "settings/RegistryException.h"
#include "settings/StoreFile.h"

namespace settings {
namespace {

// How long a copy waits, in all, for another instance holding the store.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyPollMs = 10;

constexpr char kCopyPrefix[] = "settings-";
constexpr char kCopySuffix[] = ".db";
constexpr char kCopyDateFormat[] = "yyyy-MM-dd-HHmmss-zzz";

[[noreturn]] void fail(const char* message, const QString& file) {
    throw ERegistryException(QString::fromUtf8(message).arg(file));
}

// One SQLite connection, closed however its use ends.
class Connection {
  public:
    Connection(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (db_ != nullptr) {
            sqlite3_extended_result_codes(db_, 1);
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

    // The first column of the statement's first row; the code in rc.
    QString firstValue(const char* sql, int& rc) const {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        QString value;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            }
        }
        sqlite3_finalize(s);
        return value;
    }

    bool prepares(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        const bool ok = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK;
        sqlite3_finalize(s);
        return ok;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Copies every page of from's database into to's, as one transaction of the
// destination, waiting while another connection holds either. False when
// it could not: the destination is then as it was.
bool copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waited.elapsed() >= kBusyTimeoutMs) {
            break;
        }
        QThread::msleep(kBusyPollMs);
    }
    return sqlite3_backup_finish(backup) == SQLITE_OK && rc == SQLITE_DONE;
}

// The live store, opened as it stands; raises the store's own message when
// it is damaged or another program's.
void checkStoreReads(const QString& store) {
    StoreFile file(store);
    file.open(false);
}

// Copies the database open on from into a new file at path (mode 0600): made
// beside it under a name of its own, then renamed onto path once whole.
bool copyInto(sqlite3* from, const QString& path) {
    QByteArray fresh = QFile::encodeName(path) + ".part-XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    bool copied = false;
    {
        Connection to(QFile::decodeName(fresh), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
        copied = to && copyPages(from, to.db());
    }
    if (copied) {
        const int written = ::open(fresh.constData(), O_RDONLY | O_CLOEXEC);
        copied = written >= 0 && ::fsync(written) == 0;
        if (written >= 0) {
            ::close(written);
        }
    }
    copied = copied && ::rename(fresh.constData(), QFile::encodeName(path).constData()) == 0;
    if (!copied) {
        ::unlink(fresh.constData());
    }
    return copied;
}

void copyStoreTo(const QString& path) {
    const QString store = StoreFile::defaultPath();
    checkStoreReads(store);
    Connection from(store, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
    if (!from || !copyInto(from.db(), path)) {
        fail(messages::kBackupFailed, path);
    }
}

// A copy of the store holds its two tables and nothing else, and the whole
// file reads back sound; raises the message that says which it is not.
void checkIsSoundCopy(const Connection& copy, const QString& path) {
    if (!copy) {
        fail(messages::kNotAStoreCopy, path);
    }
    int rc = SQLITE_OK;
    const QString others = copy.firstValue(
        "SELECT count(*) FILTER (WHERE name NOT IN ('keys', 'vals')) || ',' || "
        "count(*) FILTER (WHERE name IN ('keys', 'vals')) "
        "FROM sqlite_master WHERE type = 'table'",
        rc);
    if ((rc & 0xFF) == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ) {
        fail(messages::kDamagedCopy, path);
    }
    if (rc != SQLITE_ROW || others != QLatin1String("0,2") ||
        !copy.prepares("SELECT fold, path FROM keys") ||
        !copy.prepares("SELECT key, fold, name, type, data FROM vals")) {
        fail(messages::kNotAStoreCopy, path);
    }
    if (copy.firstValue("PRAGMA integrity_check(1)", rc) != QLatin1String("ok")) {
        fail(messages::kDamagedCopy, path);
    }
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

QString storeFolder() {
    return QFileInfo(StoreFile::defaultPath()).absolutePath();
}

const QRegularExpression& copyName() {
    static const QRegularExpression pattern(
        QStringLiteral("^settings-\\d{4}-\\d{2}-\\d{2}-\\d{6}-\\d{3}\\.db$"));
    return pattern;
}

void keepLastCopies() {
    QStringList copies = safetyCopies();
    while (copies.size() > kSafetyCopiesKept) {
        QFile::remove(copies.takeFirst());
    }
}

}  // namespace

void backUpStore(const QString& path) {
    copyStoreTo(path);
}

QStringList safetyCopies() {
    const QDir folder(storeFolder());
    QStringList copies;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (copyName().match(name).hasMatch()) {
            copies << folder.filePath(name);
        }
    }
    return copies;
}

QString takeSafetyCopy() {
    if (!QFileInfo::exists(StoreFile::defaultPath())) {
        return {};
    }
    QString path;
    do {
        const QString stamp = QDateTime::currentDateTime().toString(QLatin1String(kCopyDateFormat));
        path = QDir(storeFolder())
                   .filePath(QLatin1String(kCopyPrefix) + stamp + QLatin1String(kCopySuffix));
    } while (QFileInfo::exists(path) && (QThread::msleep(1), true));
    copyStoreTo(path);
    keepLastCopies();
    return path;
}

QString restoreStore(const QString& path) {
    const QString store = StoreFile::defaultPath();
    if (sameFile(path, store)) {
        fail(messages::kCopyIsTheStore, path);
    }
    Connection copy(path, SQLITE_OPEN_READONLY);
    checkIsSoundCopy(copy, path);
    // A first run has no store to keep: an empty one takes the copy.
    StoreFile(store).open(true);
    const QString kept = takeSafetyCopy();
    Connection live(store, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
    if (!live || !copyPages(copy.db(), live.db())) {
        fail(messages::kRestoreFailed, path);
    }
    return kept;
}

}  // namespace settings
