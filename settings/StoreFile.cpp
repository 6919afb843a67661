#include "settings/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"

namespace settings {
namespace {

// How long an access (one whole read or save) waits, in all, for another
// program holding the store to let go before it reports the store as busy.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyPollMs = 10;

constexpr char kFileName[] = "settings.db";
constexpr char kFolderName[] = "ortavel";

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys ("
    "  fold TEXT PRIMARY KEY,"
    "  path TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS vals ("
    "  key  TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE (key, fold));";

enum Slot {
    kKeyExists,
    kCreateKey,
    kReadValue,
    kWriteValue,
    kValueCount,
    kReadValues,
    kDeleteValue,
    kEachValue
};

QString fold(const QString& name) {
    return name.toCaseFolded();
}

// Makes every missing folder of path, each 0700 whatever the umask; a folder
// that is there (or a link to one) keeps its mode.
bool makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    qsizetype end = 0;
    while (end < absolute.size()) {
        end = absolute.indexOf(QLatin1Char('/'), end + 1);
        if (end < 0) {
            end = absolute.size();
        }
        const QByteArray folder = QFile::encodeName(absolute.left(end));
        if (::mkdir(folder.constData(), 0700) == 0) {
            ::chmod(folder.constData(), 0700);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return QFileInfo(absolute).isDir();
}

bool writeEmptyStore(const QByteArray& path) {
    sqlite3* db = nullptr;
    const bool written =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && written;
}

// Makes the store in its folder, 0600 whatever the umask: its tables are made
// in a file of its own beside it, which is then linked into place, so that the file is
// never seen empty and never replaces one that is there (another instance
// may have made it meanwhile).
bool makeFile(const QString& path) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray fresh = target + ".new-XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    const bool made = writeEmptyStore(fresh) &&
                      (::link(fresh.constData(), target.constData()) == 0 || errno == EEXIST);
    ::unlink(fresh.constData());
    return made;
}

// A store is a regular file of the user's own that is not empty (the program
// never leaves one empty), reached without a link: anything else is no store
// to write into.
bool isAStoreFile(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_size > 0;
}

// A file as it stands: which file it is, its size, the time of its last
// write and SQLite's change counter (header bytes 24-27, raised by every
// commit of any program). Any write changes one of them.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    QByteArray changeCounter;
    bool operator==(const FileState&) const = default;
};

constexpr off_t kChangeCounterOffset = 24;
constexpr int kChangeCounterSize = 4;

// The counter is read through SQLite's own handle of the file: opening and
// closing another would drop the locks SQLite holds on it (POSIX locks are
// the process's, per file).
std::optional<FileState> fileStateOf(const QString& path, sqlite3* db) {
    struct stat info {};
    sqlite3_file* file = nullptr;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
        sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
        return std::nullopt;
    }
    QByteArray counter(kChangeCounterSize, '\0');
    if (file->pMethods->xRead(file, counter.data(), kChangeCounterSize, kChangeCounterOffset) !=
        SQLITE_OK) {
        return std::nullopt;
    }
    return FileState{info.st_dev, info.st_ino, info.st_size,
                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     counter};
}

// Each store this program has found sound, as it last left it: checked, or
// written by this program since. A file still so needs no new check before a
// write; one that is not (another program wrote it, replaced it, cut it
// short) is checked again.
class SoundFiles {
  public:
    bool holds(const QString& path, sqlite3* db) {
        const auto state = fileStateOf(path, db);
        const QMutexLocker lock(&mutex_);
        const auto found = files_.constFind(path);
        return state && found != files_.constEnd() && *found == *state;
    }
    void remember(const QString& path, sqlite3* db) {
        const auto state = fileStateOf(path, db);
        const QMutexLocker lock(&mutex_);
        if (state) {
            files_.insert(path, *state);
        } else {
            files_.remove(path);
        }
    }
    void forget(const QString& path) {
        const QMutexLocker lock(&mutex_);
        files_.remove(path);
    }

  private:
    QMutex mutex_;
    QHash<QString, FileState> files_;
};

SoundFiles& soundFiles() {
    static SoundFiles files;
    return files;
}

bool isBusy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

void bindText(sqlite3_stmt* s, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement when its use ends, however it ends.
class Use {
  public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    sqlite3_stmt* s_;
};

// Every object of the schema of the database open on db, one line each,
// then its version; "" when it cannot be read.
QString schemaOf(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    QString lines;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                "ORDER BY type, name",
                                -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column) {
            lines += sqlite3_column_type(s, column) == SQLITE_NULL
                         ? QStringLiteral("\\0")
                         : QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
            lines += QLatin1Char('\x1f');
        }
        lines += QLatin1Char('\n');
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        return {};
    }
    for (const char* pragma : {"PRAGMA user_version", "PRAGMA application_id"}) {
        rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            lines += QString::number(sqlite3_column_int64(s, 0)) + QLatin1Char('\n');
        } else {
            rc = SQLITE_ERROR;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) {
            return {};
        }
    }
    return lines;
}

// The schema of a new store, made in memory by the program's own schema.
QString newStoresSchema() {
    sqlite3* db = nullptr;
    QString schema;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK) {
        schema = schemaOf(db);
    }
    sqlite3_close(db);
    return schema;
}

}  // namespace

bool hasTheStoresSchema(sqlite3* db) {
    static const QString expected = newStoresSchema();
    return !expected.isEmpty() && schemaOf(db) == expected;
}

// The XDG rule: a configuration home that is not an absolute path is ignored.
QString StoreFile::defaultPath() {
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir(config).filePath(QStringLiteral("%1/%2").arg(kFolderName, kFileName));
}

StoreFile::StoreFile(QString path) : path_(std::move(path)), busyWaitMs_(kBusyTimeoutMs) {}

StoreFile::~StoreFile() {
    rollback();
    for (sqlite3_stmt* s : statements_) {
        sqlite3_finalize(s);
    }
    sqlite3_close(db_);
}

void StoreFile::raiseIfUnusable(int rc) const {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            throw ERegistryException(QString::fromUtf8(texts::kStoreDamaged).arg(path_));
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw ERegistryException(QString::fromUtf8(texts::kStoreBusy).arg(path_));
        default:
            break;
    }
    if (rc == SQLITE_IOERR_SHORT_READ) {
        throw ERegistryException(QString::fromUtf8(texts::kStoreDamaged).arg(path_));
    }
}

// Called by SQLite while another connection holds the store. The waits of
// one access share one budget, and the windows keep repainting meanwhile
// (the user's input waits: nothing else may reach the store in between).
int StoreFile::waitWhileBusy(void* self, int /*count*/) {
    auto* file = static_cast<StoreFile*>(self);
    if (!file->busySince_.isValid()) {
        file->busySince_.start();
    }
    if (file->busySince_.elapsed() >= file->busyWaitMs_) {
        return 0;
    }
    if (QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kBusyPollMs);
    }
    QThread::msleep(kBusyPollMs);
    return 1;
}

bool StoreFile::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    raiseIfUnusable(rc);
    return rc == SQLITE_OK;
}

bool StoreFile::open(bool create) {
    if (!connect(create)) {
        return false;
    }
    if (create && !readOnly_) {
        makeReadyToWrite();
    }
    return !readOnly_;
}

// Opens the connection, the first time; false when there is no file to open
// (create unset) or it cannot be made.
bool StoreFile::connect(bool create) {
    if (db_ == nullptr) {
        const QFileInfo file(path_);
        const bool exists = file.exists() || file.isSymLink();
        if (!exists && !(create && makeFolders(file.absolutePath()))) {
            return false;
        }
        // The folder may be reached through links; the file itself may not.
        const QString real = QDir(file.dir().canonicalPath()).filePath(file.fileName());
        if (!exists && !makeFile(real)) {
            return false;
        }
        if (!isAStoreFile(real)) {
            raiseIfUnusable(SQLITE_NOTADB);
        }
        // A file its owner has made read-only stays so, whoever runs the program.
        const int mode = QFileInfo(path_).permissions().testFlag(QFile::WriteOwner)
                             ? SQLITE_OPEN_READWRITE
                             : SQLITE_OPEN_READONLY;
        real_ = real;
        const QByteArray name = QFile::encodeName(real);
        const int rc = sqlite3_open_v2(name.constData(), &db_,
                                       mode | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            raiseIfUnusable(rc);
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, &StoreFile::waitWhileBusy, this);
        readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
        checkItIsAStore();
    }
    return true;
}

// Before a write the file must be sound and hold the store's tables. Inside
// an update that is found once: until it ends, no other program can change
// the file. The whole file is checked the first time this program writes it,
// and again only when it is no longer as this program left it (another
// program wrote it, replaced it or cut it short) or a write has failed, so
// that a save costs the same however much the store holds.
void StoreFile::makeReadyToWrite() {
    if (transaction_ == Transaction::Update && readyInThisUpdate_) {
        return;
    }
    if (!soundFiles().holds(real_, db_)) {
        checkItIsSound();
        soundFiles().remember(real_, db_);
    }
    if (!createTables()) {
        readOnly_ = true;
        return;
    }
    readyInThisUpdate_ = transaction_ == Transaction::Update;
}

// Reading the schema tells a store from any other file. A database of some
// other program's, with tables but not the store's, is not one either; an
// empty one is a store that has not been written yet.
void StoreFile::checkItIsAStore() {
    sqlite3_stmt* tables = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT count(*), count(*) FILTER (WHERE name IN ('keys', 'vals')) "
                                "FROM sqlite_master WHERE type = 'table'",
                                -1, &tables, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(tables);
    }
    const bool foreign =
        rc == SQLITE_ROW && sqlite3_column_int(tables, 0) > 0 && sqlite3_column_int(tables, 1) < 2;
    tablesMade_ = rc == SQLITE_ROW && sqlite3_column_int(tables, 1) == 2;
    sqlite3_finalize(tables);
    raiseIfUnusable(rc);
    if (foreign) {
        raiseIfUnusable(SQLITE_NOTADB);
    }
}

// Makes the store's tables in one transaction of their own, so that another
// instance finds both or neither. False when the file cannot take them.
bool StoreFile::createTables() {
    if (tablesMade_) {
        return true;
    }
    if (transaction_ == Transaction::Update) {
        return exec(kSchema);  // kept or undone with the update around it
    }
    if (!startUpdate()) {
        return false;
    }
    if (!exec(kSchema)) {
        rollback();
        return false;
    }
    tablesMade_ = commit();
    return tablesMade_;
}

// Before a write, the whole file must be sound: a damaged store is reported
// and left as it is, never written over.
void StoreFile::checkItIsSound() {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
    }
    const bool sound =
        rc == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    raiseIfUnusable(rc);
    if (!sound) {
        raiseIfUnusable(SQLITE_CORRUPT);
    }
}

// A write the file refused (other than for a lock held elsewhere) may be the
// first sign of damage: the file is checked again now, so that a damaged
// store is reported as such, and at the next write unless this check found
// it sound.
void StoreFile::checkAfterFailedWrite(int rc) {
    if (isBusy(rc)) {
        return;
    }
    soundFiles().forget(real_);
    checkItIsSound();
}

// After a write kept in the file (a commit, or a write outside an update):
// the file is as this program left it.
// One write's statement run: a failure checks the file and raises when the
// store cannot be used; a write done outside an update is noted.
bool StoreFile::stepWrite(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        checkAfterFailedWrite(rc);
    }
    raiseIfUnusable(rc);
    if (rc == SQLITE_DONE) {
        wroteOutsideAnUpdate();
    }
    return rc == SQLITE_DONE;
}

void StoreFile::wroteOutsideAnUpdate() {
    if (transaction_ == Transaction::None) {
        soundFiles().remember(real_, db_);
    }
}

sqlite3_stmt* StoreFile::prepared(int slot, const char* sql) {
    if (statements_[slot] == nullptr) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                          &statements_[slot], nullptr);
        raiseIfUnusable(rc);
        if (rc != SQLITE_OK) {
            statements_[slot] = nullptr;
        }
    }
    return statements_[slot];
}

bool StoreFile::keyExists(const QString& path) {
    if (path.isEmpty()) {
        return true;  // the root
    }
    sqlite3_stmt* s = prepared(kKeyExists, "SELECT 1 FROM keys WHERE fold = ?1");
    if (s == nullptr) {
        return false;
    }
    Use use(s);
    bindText(s, 1, fold(path));
    const int rc = sqlite3_step(s);
    raiseIfUnusable(rc);
    return rc == SQLITE_ROW;
}

bool StoreFile::createKey(const QString& path) {
    sqlite3_stmt* s = prepared(
        kCreateKey, "INSERT INTO keys (fold, path) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    if (s == nullptr) {
        return false;
    }
    qsizetype end = 0;
    while (end < path.size()) {
        end = path.indexOf(QLatin1Char('\\'), end + 1);
        if (end < 0) {
            end = path.size();
        }
        const QString prefix = path.left(end);
        Use use(s);
        bindText(s, 1, fold(prefix));
        bindText(s, 2, prefix);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            checkAfterFailedWrite(rc);
        }
        raiseIfUnusable(rc);
        if (rc != SQLITE_DONE) {
            return false;
        }
    }
    wroteOutsideAnUpdate();
    return true;
}

std::optional<StoreFile::Value> StoreFile::readValue(const QString& key, const QString& name) {
    sqlite3_stmt* s =
        prepared(kReadValue, "SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    if (s == nullptr) {
        return std::nullopt;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    bindText(s, 2, fold(name));
    const int rc = sqlite3_step(s);
    raiseIfUnusable(rc);
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    Value value;
    value.type = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
    const void* blob = sqlite3_column_blob(s, 1);
    const int size = sqlite3_column_bytes(s, 1);
    value.data = QByteArray(static_cast<const char*>(blob), size);
    return value;
}

QHash<QString, StoreFile::Value> StoreFile::readValues(const QString& key) {
    QHash<QString, Value> values;
    values.reserve(valueCount(key));
    sqlite3_stmt* s = prepared(kReadValues, "SELECT fold, type, data FROM vals WHERE key = ?1");
    if (s == nullptr) {
        return values;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        Value value;
        value.type = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
        const void* blob = sqlite3_column_blob(s, 2);
        value.data = QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(s, 2));
        values.insert(QString::fromUtf8(name, sqlite3_column_bytes(s, 0)), value);
    }
    raiseIfUnusable(rc);
    return values;
}

void StoreFile::forEachValue(
    const QString& key,
    const std::function<void(QByteArrayView, std::uint32_t, QByteArrayView)>& f) {
    sqlite3_stmt* s =
        prepared(kEachValue, "SELECT fold, type, data FROM vals NOT INDEXED WHERE key = ?1");
    if (s == nullptr) {
        return;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const qsizetype nameSize = sqlite3_column_bytes(s, 0);
        const auto type = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
        const auto* data = static_cast<const char*>(sqlite3_column_blob(s, 2));
        f(QByteArrayView(name, nameSize), type, QByteArrayView(data, sqlite3_column_bytes(s, 2)));
    }
    raiseIfUnusable(rc);
}

int StoreFile::valueCount(const QString& key) {
    sqlite3_stmt* s = prepared(kValueCount, "SELECT count(*) FROM vals WHERE key = ?1");
    if (s == nullptr) {
        return 0;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    const int rc = sqlite3_step(s);
    raiseIfUnusable(rc);
    return rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
}

bool StoreFile::writeValue(const QString& key, const QString& name, const Value& value) {
    sqlite3_stmt* s = prepared(kWriteValue,
                               "INSERT INTO vals (key, fold, name, type, data) "
                               "VALUES (?1, ?2, ?3, ?4, ?5) "
                               "ON CONFLICT (key, fold) DO UPDATE SET "
                               "name = excluded.name, type = excluded.type, data = excluded.data");
    if (s == nullptr) {
        return false;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    bindText(s, 2, fold(name));
    bindText(s, 3, name);
    sqlite3_bind_int64(s, 4, value.type);
    sqlite3_bind_blob64(s, 5, value.data.constData(),
                        static_cast<sqlite3_uint64>(value.data.size()), SQLITE_TRANSIENT);
    return stepWrite(s);
}

bool StoreFile::deleteValue(const QString& key, const QString& name) {
    sqlite3_stmt* s = prepared(kDeleteValue, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    if (s == nullptr) {
        return false;
    }
    Use use(s);
    bindText(s, 1, fold(key));
    bindText(s, 2, fold(name));
    return stepWrite(s);
}

// The lock is taken before the file is checked, so that what the check found
// holds for every read and write of the update.
void StoreFile::begin() {
    if (connect(true) && !readOnly_ && startUpdate()) {
        makeReadyToWrite();
    }
}

// Takes the write lock; false when it is not taken or already held.
bool StoreFile::startUpdate() {
    endRead();
    if (db_ == nullptr || transaction_ != Transaction::None || !exec("BEGIN IMMEDIATE")) {
        return false;
    }
    transaction_ = Transaction::Update;
    readyInThisUpdate_ = false;
    return true;
}

bool StoreFile::commit() {
    if (transaction_ != Transaction::Update) {
        return true;
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        rollback();
        checkAfterFailedWrite(rc);
        raiseIfUnusable(rc);
        return false;
    }
    transaction_ = Transaction::None;
    readyInThisUpdate_ = false;
    wroteOutsideAnUpdate();
    return true;
}

void StoreFile::rollback() noexcept {
    if (transaction_ != Transaction::None) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        transaction_ = Transaction::None;
        readyInThisUpdate_ = false;
    }
}

void StoreFile::beginRead() {
    if (db_ != nullptr && transaction_ == Transaction::None && exec("BEGIN")) {
        transaction_ = Transaction::Read;
    }
}

void StoreFile::endRead() noexcept {
    if (transaction_ == Transaction::Read) {
        rollback();  // nothing was written: ending it releases the file
    }
}

}  // namespace settings
