#include "settings/StoreBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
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

#include <cerrno>
#include <cstring>
#include <functional>

#include "frame/FileFault.h"
#include "settings/Books.h"
#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"
#include "settings/StoreFile.h"

namespace settings {
namespace {

// How long a copy waits, in all, for another instance holding the store.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyPollMs = 10;

constexpr char kCopyPrefix[] = "settings-";
constexpr char kCopySuffix[] = ".db";
constexpr char kCopyDateFormat[] = "yyyy-MM-dd-HHmmss-zzz";
constexpr char kPartInfix[] = ".part-";
// The files SQLite may keep beside a database while it is written or read.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// The SQLite side file's suffix that name ends with, or "".
QString sideFileSuffix(const QString& name) {
    for (const char* suffix : kSideFiles) {
        if (name.endsWith(QLatin1String(suffix))) {
            return QLatin1String(suffix);
        }
    }
    return {};
}

// Removes the database at path with its side files.
void removeWithSideFiles(const QByteArray& path) {
    ::unlink(path.constData());
    for (const char* suffix : kSideFiles) {
        ::unlink((path + suffix).constData());
    }
}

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

  private:
    sqlite3* db_ = nullptr;
};

// What a failed write says: the message for each cause.
struct WriteFailure {
    const char* diskFull;
    const char* readOnly;
    const char* other;  // %2: the system's own reason
};
constexpr WriteFailure kBackupFailure = {texts::kBackupDiskFull, texts::kBackupFolderReadOnly,
                                         texts::kBackupFailed};
constexpr WriteFailure kRestoreFailure = {texts::kRestoreDiskFull, texts::kRestoreFolderReadOnly,
                                          texts::kRestoreFailed};

// Raises the failure's message for file, written in folder, by the system's
// error code of the step that failed.
[[noreturn]] void failWriting(const WriteFailure& failure, const QString& file,
                              const QString& folder, int error) {
    const char* message = failure.other;
    QString detail = QString::fromLocal8Bit(std::strerror(error));
    switch (frame::faultOf(error)) {
        case frame::FileFault::DiskFull:
            message = failure.diskFull;
            break;
        case frame::FileFault::ReadOnly:
            message = failure.readOnly;
            detail = folder;
            break;
        case frame::FileFault::Other:
            break;
    }
    const QString text = QString::fromUtf8(message);
    throw ERegistryException(text.contains(QLatin1String("%2")) ? text.arg(file, detail)
                                                                : text.arg(file));
}

// The system's error code behind a SQLite failure on db.
int systemError(sqlite3* db, int rc) {
    if ((rc & 0xFF) == SQLITE_FULL) {
        return ENOSPC;
    }
    if ((rc & 0xFF) == SQLITE_READONLY) {
        return EROFS;
    }
    const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
    return error != 0 ? error : EIO;
}

// Copies every page of from's database into to's, as one transaction of the
// destination, waiting while another connection holds either. Returns
// SQLITE_OK, or the code of the failure: the destination is then as it was.
int copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        return sqlite3_extended_errcode(to);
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
    const int finished = sqlite3_backup_finish(backup);
    return rc != SQLITE_DONE ? rc : finished;
}

// The live store, opened as it stands; raises the store's own message when
// it is damaged or another program's.
void checkStoreReads(const QString& store) {
    StoreFile file(store);
    file.open(false);
}

// A file of the program's own beside target, named target.part-XXXXXX (mode
// 0600), where a copy is written before it takes its place: removed, with
// the journal SQLite keeps beside it, when its use ends unless it has been
// put in place. It is locked while it lives, so that removeLeftoverCopies
// tells it from one that a run killed midway left.
class PartFile {
  public:
    explicit PartFile(const QString& target)
        : path_(QFile::encodeName(target) + kPartInfix + "XXXXXX") {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            path_.clear();
            return;
        }
        ::fchmod(fd_, 0600);
        ::flock(fd_, LOCK_EX);
    }
    ~PartFile() {
        if (!path_.isEmpty()) {
            removeWithSideFiles(path_);
        }
        if (fd_ >= 0) {
            ::close(fd_);  // after every connection to it has closed
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    QString path() const { return QFile::decodeName(path_); }
    int fd() const { return fd_; }
    int error() const { return error_; }
    // Puts the file, whole and on the disk, at target; false (error() says
    // why) when it could not.
    bool putAt(const QString& target) {
        if (::fsync(fd_) != 0 ||
            ::rename(path_.constData(), QFile::encodeName(target).constData()) != 0) {
            error_ = errno;
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    QByteArray path_;
    int fd_ = -1;
    int error_ = 0;
};

// Copies the database open on from into a new file at path, whole or not at
// all, with the minutes' bytes brought into it when asked; raises the
// backup's failure when it could not.
void copyInto(sqlite3* from, const QString& path, bool withMinutes) {
    const QString folder = QFileInfo(path).absolutePath();
    PartFile part(path);
    if (!part) {
        failWriting(kBackupFailure, path, folder, part.error());
    }
    {
        Connection to(part.path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
        const int rc = to ? copyPages(from, to.db()) : SQLITE_CANTOPEN;
        if (rc != SQLITE_OK) {
            failWriting(kBackupFailure, path, folder, systemError(to.db(), rc));
        }
    }
    if (withMinutes) {
        bringMinutesIn(part.path());
    }
    if (!part.putAt(path)) {
        failWriting(kBackupFailure, path, folder, part.error());
    }
}

void copyStoreTo(const QString& path, bool withMinutes) {
    const QString store = StoreFile::defaultPath();
    checkStoreReads(store);
    Connection from(store, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
    if (!from) {
        fail(texts::kStoreDamaged, store);
    }
    copyInto(from.db(), path, withMinutes);
}

// A copy of the store holds the store's schema and nothing else, and the
// whole file reads back sound; raises the message that says which it is not.
void checkIsSoundCopy(const Connection& copy, const QString& path) {
    if (!copy) {
        fail(texts::kNotAStoreCopy, path);
    }
    int rc = SQLITE_OK;
    copy.firstValue("SELECT count(*) FROM sqlite_master", rc);
    if ((rc & 0xFF) == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ) {
        fail(texts::kDamagedCopy, path);
    }
    if (rc != SQLITE_ROW || !hasTheStoresSchema(copy.db())) {
        fail(texts::kNotAStoreCopy, path);
    }
    if (copy.firstValue("PRAGMA integrity_check(1)", rc) != QLatin1String("ok")) {
        fail(texts::kDamagedCopy, path);
    }
}

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno != EINTR) {
            return false;
        }
        if (written > 0) {
            data += written;
            size -= written;
        }
    }
    return true;
}

// Reads the file at path (a file, not a folder or a device), as it is now,
// into part; raises the restore's failure when part cannot take it, and
// kNotAStoreCopy when it cannot be read.
void readInto(const QString& path, PartFile& part, const QString& folder) {
    QFile source(path);
    if (!QFileInfo(path).isFile() || !source.open(QIODevice::ReadOnly)) {
        fail(texts::kNotAStoreCopy, path);
    }
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 read;
    while ((read = source.read(chunk.data(), kChunk)) > 0) {
        if (!writeAll(part.fd(), chunk.constData(), read)) {
            failWriting(kRestoreFailure, path, folder, errno);
        }
    }
    if (read < 0) {
        fail(texts::kNotAStoreCopy, path);
    }
    if (::fsync(part.fd()) != 0) {
        failWriting(kRestoreFailure, path, folder, errno);
    }
}

std::function<void()>& copyReadHook() {
    static std::function<void()> hook;
    return hook;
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

// A backup holds the minutes' bytes itself, to be a whole copy on its own; a
// safety copy, kept beside the store, leaves them in their files there.
void backUpStore(const QString& path) {
    copyStoreTo(path, true);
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
    copyStoreTo(path, false);
    keepLastCopies();
    return path;
}

// The copy is read once, into a file of the program's own: that file is
// checked, and what was checked is what goes in place of the store, in one
// transaction of it, so that another instance sees the store before or after.
QString restoreStore(const QString& path) {
    const QString store = StoreFile::defaultPath();
    if (sameFile(path, store)) {
        fail(texts::kCopyIsTheStore, path);
    }
    const QString folder = storeFolder();
    if (!QFileInfo(folder).isDir()) {
        StoreFile(store).open(true);  // a first run: its folder, and an empty store
    }
    PartFile part(store);
    if (!part) {
        failWriting(kRestoreFailure, path, folder, part.error());
    }
    readInto(path, part, folder);
    if (copyReadHook()) {
        copyReadHook()();
    }
    Connection copy(part.path(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
    checkIsSoundCopy(copy, path);
    // A first run has no store to keep: an empty one takes the copy.
    StoreFile(store).open(true);
    const QString kept = takeSafetyCopy();
    Connection live(store, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
    const int rc = live ? copyPages(copy.db(), live.db()) : SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) {
        failWriting(kRestoreFailure, path, folder, systemError(live.db(), rc));
    }
    moveMinutesOut();  // a backup's minutes go back to their own files
    return kept;
}

void setCopyReadHook(std::function<void()> hook) {
    copyReadHook() = std::move(hook);
}

void removeLeftoverCopies() {
    static const QRegularExpression leftover(
        QStringLiteral("^settings(-\\d{4}-\\d{2}-\\d{2}-\\d{6}-\\d{3})?\\.db\\.part-"
                       "[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    const QDir folder(storeFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!leftover.match(name).hasMatch()) {
            continue;
        }
        const QString file = folder.filePath(name);
        const QString suffix = sideFileSuffix(name);
        if (!suffix.isEmpty()) {
            // Its own file gone, a side file belongs to no copy still written.
            if (!QFileInfo::exists(file.chopped(suffix.size()))) {
                QFile::remove(file);
            }
            continue;
        }
        const QByteArray path = QFile::encodeName(file);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            removeWithSideFiles(path);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

}  // namespace settings
