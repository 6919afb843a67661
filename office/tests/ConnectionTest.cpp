#include <QTest>

#include <thread>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/Schema.h"
#include "office/tests/support/OfficeFixture.h"

using office::test::OfficeFixture;

namespace {

// What the statement raised, empty when it did not.
QString refusal(office::Connection& db, const char* sql,
                std::initializer_list<office::Param> params = {}) {
    try {
        db.exec(sql, params);
    } catch (const office::EOffice& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// A desk's connection on a server of the test's own: nothing it asks of the
// server waits without a deadline.
class ConnectionTest : public QObject {
    Q_OBJECT

  private slots:
    void aStatementEndsAtTheServersDeadline();
    void aWaitForALockEndsAtTheServersDeadline();
    void theSessionCarriesItsDeadlinesAndWatch();
};

// Ended by the server, the statement is told in the server's words, and
// the connection goes on.
void ConnectionTest::aStatementEndsAtTheServersDeadline() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::Connection db(office.officeSettings());
    const QString told =
        refusal(db, "SELECT pg_sleep($1)", {3 * office::Connection::kStatementSeconds});
    QVERIFY2(told.contains(QStringLiteral("recusou a operação")) &&
                 told.contains(QStringLiteral("statement timeout")),
             qPrintable(told));
    QVERIFY(!db.lost());
    QCOMPARE(db.exec("SELECT 1").integer(0, 0), 1);
}

// A book's lock held from psql, say: the desk's wait for it ends, told, and
// the connection goes on.
void ConnectionTest::aWaitForALockEndsAtTheServersDeadline() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::Connection db(office.officeSettings());
    std::jthread holder([&office] {
        office.server().psql(QStringLiteral("SELECT pg_advisory_lock(%1, 77); SELECT pg_sleep(%2)")
                                 .arg(office::kLockClass)
                                 .arg(2 * office::Connection::kLockSeconds),
                             QLatin1String(OfficeFixture::kDatabase));
    });
    QTRY_COMPARE_WITH_TIMEOUT(
        db.exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 77")
            .integer(0, 0),
        1, 10000);
    const QString told = refusal(db, "SELECT pg_advisory_lock($1, 77)", {office::kLockClass});
    QVERIFY2(told.contains(QStringLiteral("lock timeout")), qPrintable(told));
    QVERIFY(!db.lost());
    QCOMPARE(db.exec("SELECT 1").integer(0, 0), 1);
}

// The session carries its deadlines, and asks the server to keep watch on
// the desk over TCP as the desk does on it (over a Unix socket, as here,
// the server holds those at 0: what the session asked is what counts).
void ConnectionTest::theSessionCarriesItsDeadlinesAndWatch() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::Connection db(office.officeSettings());
    const office::Result shown = db.exec(
        "SELECT name, CASE WHEN name LIKE 'tcp%' THEN reset_val ELSE setting END, source "
        "FROM pg_settings WHERE name IN ('statement_timeout', 'lock_timeout', "
        "'tcp_keepalives_idle', 'tcp_keepalives_interval', 'tcp_keepalives_count', "
        "'tcp_user_timeout') ORDER BY name");
    QStringList settings;
    for (int row = 0; row < shown.rows(); ++row) {
        settings << shown.text(row, 0) + QLatin1Char('=') + shown.text(row, 1) + QLatin1Char(' ') +
                        shown.text(row, 2);
    }
    QCOMPARE(settings, (QStringList{
                           "lock_timeout=5000 client",
                           "statement_timeout=8000 client",
                           "tcp_keepalives_count=3 client",
                           "tcp_keepalives_idle=5 client",
                           "tcp_keepalives_interval=2 client",
                           "tcp_user_timeout=10000 client",
                       }));
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "ConnectionTest.moc"
