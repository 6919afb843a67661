/*
 * Brings up a server, sets up an office database in it and checks that its role gets in with the
 * right password and is refused with a wrong one. The steps form one sequence on one server, so
 * their order matters: the role made early must still get in after the restart, and the last
 * checks stop the server and start it again. Password logins go through a separate psql process,
 * so that the given password file alone decides them.
 */
#include <QProcess>
#include <QTest>

#include "office/tests/support/TestServer.h"

using office::test::TestServer;

namespace {

// psql as role in database, with the password of passFile alone; true when
// it got in and ran the query.
bool psqlAs(const TestServer& server, const QString& passFile, const QString& database,
            const QString& role, QString* out = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq prefers PGPASSWORD to a password file, so one inherited from the tester's environment
    // would decide both logins.
    env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("PGPASSFILE"), passFile);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With -w psql fails rather than prompts when it has no password; -A and -t leave the bare
    // role name to compare.
    process.start(
        QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
        {"-X", "-A", "-t", "-w", "-v", "ON_ERROR_STOP=1", "-h", server.socketDir(), "-p",
         QString::number(server.port()), "-U", role, "-d", database, "-c", "SELECT current_user"});
    const bool finished = process.waitForFinished(60000);
    if (out != nullptr) {
        *out = QString::fromLocal8Bit(process.readAll());
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

class TestServerTest : public QObject {
    Q_OBJECT

  private slots:
    void serves();
};

void TestServerTest::serves() {
    TestServer server;
    QVERIFY2(server.ok(), qPrintable(server.error()));
    QString out;
    QVERIFY(server.psql(QStringLiteral("SELECT 1"), QStringLiteral("postgres"), &out));
    QCOMPARE(out.trimmed(), QStringLiteral("1"));

    QVERIFY2(server.setUpOffice("escritorio", "ortavel", "segredo"), qPrintable(server.error()));
    const QString right = server.passwordFile("escritorio", "ortavel", "segredo");
    const QString wrong = server.passwordFile("escritorio", "ortavel", "outro");
    QVERIFY(psqlAs(server, right, "escritorio", "ortavel", &out));
    QCOMPARE(out.trimmed(), QStringLiteral("ortavel"));
    QVERIFY(!psqlAs(server, wrong, "escritorio", "ortavel", &out));
    // The server's message is in out because psqlAs merges standard error into it; a refusal for
    // another reason fails here.
    QVERIFY2(out.contains("password authentication failed"), qPrintable(out));

    QVERIFY2(server.restart(), qPrintable(server.error()));
    QVERIFY(psqlAs(server, right, "escritorio", "ortavel"));
    QVERIFY2(server.stop(), qPrintable(server.error()));
    QVERIFY(!server.psql(QStringLiteral("SELECT 1")));
    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(server.psql(QStringLiteral("SELECT 1")));
}

QTEST_GUILESS_MAIN(TestServerTest)
#include "TestServerTest.moc"
