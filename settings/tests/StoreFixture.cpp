/*
 * Gives each test a settings store of its own by pointing XDG_CONFIG_HOME at a temporary folder,
 * and offers ways to fill, inspect and obstruct it. The put methods go through Registry as the
 * program does, while execute and dump open the file with SQLite directly. The variable belongs to
 * the whole process and is inherited by programs a test starts, so fixtures must not overlap
 * unless the inner one ends first. Two free functions capture what a call does: the error it
 * raises, or the SQL it runs.
 */
#include "settings/tests/StoreFixture.h"

#include <sqlite3.h>

#include <QScopeGuard>
#include <QTest>

#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/StoreFile.h"

namespace settings::test {

namespace {

// Set only while statementsRunBy runs. A connection opened then may live on with its trace hook,
// hence the null check in recordStatement.
QStringList* statementsSeen = nullptr;

int recordStatement(unsigned /*event*/, void* /*context*/, void* /*statement*/, void* sql) {
    if (statementsSeen != nullptr) {
        statementsSeen->append(QString::fromUtf8(static_cast<const char*>(sql)));
    }
    return 0;
}

// Run by SQLite for each connection opened while it is registered.
int traceConnection(sqlite3* db, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    // Asks for statement starts only, so recordStatement can take its last argument as SQL text
    // without looking at the event.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, recordStatement, nullptr);
    return SQLITE_OK;
}

}  // namespace

StoreFixture::StoreFixture() : previousConfig_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
}

StoreFixture::~StoreFixture() {
    // Runs before dir_ is destroyed, so the variable no longer names the folder when it is
    // deleted.
    qputenv("XDG_CONFIG_HOME", previousConfig_);
}

QString StoreFixture::storePath() const {
    return settings::StoreFile::defaultPath();
}

void StoreFixture::put(const QString& key, const QString& name, settings::ValueType type,
                       const QByteArray& data) {
    settings::Registry registry;
    QVERIFY(registry.OpenKey(key, true));
    registry.WriteValue(name, static_cast<std::uint32_t>(type), data);
}

void StoreFixture::putString(const QString& key, const QString& name, const QByteArray& latin) {
    // WriteValue gets the bytes as they are, so the ending zero is added here: "Sol" is written as
    // 53 6F 6C 00.
    put(key, name, settings::ValueType::String, latin + QByteArray(1, '\0'));
}

void StoreFixture::putInteger(const QString& key, const QString& name, std::int32_t value) {
    settings::Registry registry;
    QVERIFY(registry.OpenKey(key, true));
    registry.WriteInteger(name, value);
}

QByteArray StoreFixture::databaseMadeBy(const QString& sql) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const bool made =
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed before the file is read, so that SQLite has finished with it; the folder goes on
    // return and only the bytes remain.
    sqlite3_close(db);
    QFile file(path);
    if (!made || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void StoreFixture::execute(const QString& sql) const {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(storePath()).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text. The check comes last because a failing
    // QVERIFY2 returns at once and would skip the close.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

QString StoreFixture::dump() const {
    sqlite3* db = nullptr;
    // Read-only, so that looking at a missing store does not create it. SQLite can hand back a
    // connection even when opening fails, so that path closes it too.
    if (sqlite3_open_v2(QFile::encodeName(storePath()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<no store>");
    }
    QString out;
    auto collect = [](void* text, int columns, char** values, char**) {
        auto* lines = static_cast<QString*>(text);
        for (int i = 0; i < columns; ++i) {
            *lines += QString::fromUtf8(values[i] ? values[i] : "NULL") + QLatin1Char('|');
        }
        *lines += QLatin1Char('\n');
        return 0;
    };
    sqlite3_exec(db, "SELECT path FROM keys ORDER BY fold", collect, &out, nullptr);
    // A fixed order makes two dumps comparable as text, and hex keeps zero bytes visible: 53 6F 6C
    // 00 prints as 536F6C00.
    sqlite3_exec(db, "SELECT key, name, type, hex(data) FROM vals ORDER BY key, fold", collect,
                 &out, nullptr);
    sqlite3_close(db);
    return out;
}

void StoreFixture::refuseWritesOf(const QString& name) {
    const QString guard =
        QStringLiteral("WHEN NEW.name = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END;").arg(name);
    // Triggers are stored in the file, so they also bind connections opened later, Registry's
    // included. Inserts and updates need one each. The names are fixed, so call this once per
    // store.
    execute(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON vals ") + guard +
            QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON vals ") + guard);
}

QString registryFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (const settings::ERegistryException& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QStringList statementsRunBy(const std::function<void()>& f) {
    QStringList statements;
    statementsSeen = &statements;
    const auto entry = reinterpret_cast<void (*)()>(traceConnection);
    // Affects only connections opened from now on; one already open is not recorded.
    sqlite3_auto_extension(entry);
    // Undoes both steps even if f throws, since the pointer would otherwise outlive the local
    // list.
    const auto stop = qScopeGuard([entry] {
        sqlite3_cancel_auto_extension(entry);
        statementsSeen = nullptr;
    });
    f();
    return statements;
}

}  // namespace settings::test
