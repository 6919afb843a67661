#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "office/tests/support/TestServer.h"

using office::test::TestServer;

namespace {

const QString kDatabase = QStringLiteral("escritorio");
const QString kPassword = QStringLiteral("só-o-psql-a-vê");

// Runs sql as role in database, with password; true when it got in and ran
// it. What psql wrote goes to *out.
bool psqlAs(const TestServer& server, const QString& role, const QString& password,
            const QString& sql, QString* out = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSFILE"));
    env.insert(QStringLiteral("PGPASSWORD"), password);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(server.programFolder() + QStringLiteral("/psql"),
                  {"-X", "-A", "-t", "-w", "-v", "ON_ERROR_STOP=1", "-h", server.socketDir(), "-p",
                   QString::number(server.port()), "-U", role, "-d", kDatabase, "-c", sql});
    const bool finished = process.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (out != nullptr) {
        *out = output;
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The superuser's answer to sql in database, trimmed.
QString asked(TestServer& server, const QString& sql,
              const QString& database = QStringLiteral("postgres")) {
    QString out;
    if (!server.psql(sql, database, &out)) {
        return QStringLiteral("failed: ") + server.error();
    }
    return out.trimmed();
}

}  // namespace

// scripts/office-database on a server of the test's own, as an office's
// administrator runs it.
class OfficeDatabaseScriptTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestServer> server_;

  private slots:
    void initTestCase() {
        server_ = std::make_unique<TestServer>();
        QVERIFY2(server_->ok(), qPrintable(server_->error()));
    }
    void cleanupTestCase() { server_.reset(); }

    void thePasswordReachesPsqlAlone();
    void anExistingRoleWithMoreRightsIsRefused_data();
    void anExistingRoleWithMoreRightsIsRefused();
};

// Every command the script runs is found in a folder of the test's own
// (nothing else is on its PATH), each a wrapper that notes its arguments
// and environment before it runs the real one: the password is in none of
// them, and the role logs in with it.
void OfficeDatabaseScriptTest::thePasswordReachesPsqlAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.path() + QStringLiteral("/bin");
    const QString notes = dir.path() + QStringLiteral("/notes");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(notes));
    const QStringList commands{QStringLiteral("psql"), QStringLiteral("cat"), QStringLiteral("sed"),
                               QStringLiteral("stty")};
    for (const QString& command : commands) {
        const QString real = command == QLatin1String("psql")
                                 ? server_->programFolder() + QStringLiteral("/psql")
                                 : QStringLiteral("/usr/bin/") + command;
        QFile wrapper(bin + QLatin1Char('/') + command);
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QStringLiteral("#!/bin/sh\n"
                                     "note=%1/%2-$$\n"
                                     "printf '%s\\n' \"$@\" >\"$note\"\n"
                                     "/usr/bin/env >>\"$note\"\n"
                                     "exec %3 \"$@\"\n")
                          .arg(notes, command, real)
                          .toUtf8());
        wrapper.close();
        QVERIFY(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString out;
    QVERIFY2(server_->officeDatabase({kDatabase, QStringLiteral("sozinho")},
                                     {QStringLiteral("ORTAVEL_ROLE_PASSWORD=") + kPassword,
                                      QStringLiteral("PATH=") + bin},
                                     &out),
             qPrintable(server_->error()));

    const QStringList noted = QDir(notes).entryList(QDir::Files);
    QVERIFY2(!noted.filter(QRegularExpression(QStringLiteral("^psql-"))).isEmpty(),
             qPrintable(noted.join(' ')));
    for (const QString& name : noted) {
        QFile note(notes + QLatin1Char('/') + name);
        QVERIFY(note.open(QIODevice::ReadOnly));
        QVERIFY2(!note.readAll().contains(kPassword.toUtf8()), qPrintable(name));
    }
    QVERIFY(!out.contains(kPassword));
    QString who;
    QVERIFY2(psqlAs(*server_, QStringLiteral("sozinho"), kPassword,
                    QStringLiteral("SELECT current_user"), &who),
             qPrintable(who));
    QCOMPARE(who.trimmed(), QStringLiteral("sozinho"));
}

void OfficeDatabaseScriptTest::anExistingRoleWithMoreRightsIsRefused_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("made");       // as the superuser, in postgres
    QTest::addColumn<QStringList>("elsewhere");  // as the superuser, in a database "outra_<role>"
    QTest::addColumn<QString>("told");           // what the refusal names
    QTest::addColumn<QString>("left");           // what the role has, as "a|b|c|d|e"
    // left: its attributes (superuser, createdb, createrole), its
    // memberships, and what it holds in pg_shdepend beyond the office's
    // database.
    QTest::newRow("member of a role that makes roles")
        << "membro"
        << QStringList{"CREATE ROLE membro_chefe NOLOGIN CREATEROLE", "CREATE ROLE membro LOGIN",
                       "GRANT membro_chefe TO membro"}
        << QStringList{} << QString::fromUtf8("membro de «membro_chefe»") << "f|f|f|1|0";
    QTest::newRow("member of a predefined role")
        << "leitor" << QStringList{"CREATE ROLE leitor LOGIN", "GRANT pg_read_all_data TO leitor"}
        << QStringList{} << QString::fromUtf8("membro de «pg_read_all_data»") << "f|f|f|1|0";
    QTest::newRow("superuser") << "chefe" << QStringList{"CREATE ROLE chefe LOGIN SUPERUSER"}
                               << QStringList{} << QStringLiteral("superutilizador") << "t|f|f|0|0";
    QTest::newRow("makes roles and databases")
        << "criador" << QStringList{"CREATE ROLE criador LOGIN CREATEROLE CREATEDB"}
        << QStringList{} << QStringLiteral("cria bases de dados; cria utilizadores") << "f|t|t|0|0";
    QTest::newRow("owns a table elsewhere")
        << "dono" << QStringList{"CREATE ROLE dono LOGIN"}
        << QStringList{"CREATE TABLE contas (n int)", "ALTER TABLE contas OWNER TO dono"}
        << QString::fromUtf8("dono de objetos na base de dados «outra_dono» (1)") << "f|f|f|0|1";
    QTest::newRow("may read a table elsewhere")
        << "espiao" << QStringList{"CREATE ROLE espiao LOGIN"}
        << QStringList{"CREATE TABLE contas (n int)", "GRANT SELECT ON contas TO espiao"}
        << QString::fromUtf8("direitos sobre objetos na base de dados «outra_espiao» (1)")
        << "f|f|f|0|1";
    QTest::newRow("may create in another database")
        << "intruso"
        << QStringList{"CREATE ROLE intruso LOGIN", "GRANT CREATE ON DATABASE postgres TO intruso"}
        << QStringList{} << QStringLiteral("direitos sobre database postgres") << "f|f|f|0|1";
}

// An existing role with more than the program's rights is refused, its
// rights named and nothing of it changed (its old password still the one);
// asked with -r, the script takes those rights from it (what it owns kept,
// given to the superuser) and sets it up. A plain existing role is reused
// as before.
void OfficeDatabaseScriptTest::anExistingRoleWithMoreRightsIsRefused() {
    QFETCH(QString, role);
    QFETCH(QStringList, made);
    QFETCH(QStringList, elsewhere);
    QFETCH(QString, told);
    QFETCH(QString, left);
    const QString other = QStringLiteral("outra_") + role;
    for (const QString& sql : made) {
        QVERIFY2(server_->psql(sql), qPrintable(server_->error()));
    }
    QVERIFY2(server_->psql(QStringLiteral("ALTER ROLE %1 PASSWORD 'antiga'").arg(role)),
             qPrintable(server_->error()));
    if (!elsewhere.isEmpty()) {
        QVERIFY2(server_->psql(QStringLiteral("CREATE DATABASE %1").arg(other)),
                 qPrintable(server_->error()));
        for (const QString& sql : elsewhere) {
            QVERIFY2(server_->psql(sql, other), qPrintable(server_->error()));
        }
    }
    // Its attributes, memberships and holdings beyond the office's database.
    const QString held =
        QStringLiteral(
            "SELECT format('%s|%s|%s|%s|%s', r.rolsuper, r.rolcreatedb, r.rolcreaterole, "
            "(SELECT count(*) FROM pg_auth_members m WHERE m.member = r.oid), "
            "(SELECT count(*) FROM pg_shdepend s LEFT JOIN pg_database d ON d.oid = s.dbid "
            "  WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid "
            "  AND coalesce(d.datname, '') <> '%1' AND NOT (s.dbid = 0 AND s.classid = "
            "  'pg_database'::regclass AND s.objid = (SELECT oid FROM pg_database WHERE datname "
            "  = '%1')))) FROM pg_roles r WHERE r.rolname = '%2'")
            .arg(kDatabase, role);
    const QString before = asked(*server_, held);
    QCOMPARE(before, left);
    const QStringList password{QStringLiteral("ORTAVEL_ROLE_PASSWORD=") + kPassword};

    QString out;
    QVERIFY(!server_->officeDatabase({kDatabase, role}, password, &out));
    QVERIFY2(out.contains(QString::fromUtf8(
                              "O utilizador «%1» já existe e tem direitos além dos do Ortavel: ")
                              .arg(role)),
             qPrintable(out));
    QVERIFY2(out.contains(told), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("corra de novo com -r")), qPrintable(out));
    QCOMPARE(asked(*server_, held), before);
    QString refused;
    QVERIFY2(!psqlAs(*server_, role, kPassword, QStringLiteral("SELECT 1"), &refused),
             qPrintable(refused));

    QVERIFY2(server_->officeDatabase({QStringLiteral("-r"), kDatabase, role}, password, &out),
             qPrintable(server_->error()));
    QCOMPARE(asked(*server_, held), QStringLiteral("f|f|f|0|0"));
    QString in;
    QVERIFY2(psqlAs(*server_, role, kPassword, QStringLiteral("SELECT current_user"), &in),
             qPrintable(in));
    QCOMPARE(in.trimmed(), role);
    if (!elsewhere.isEmpty()) {
        QCOMPARE(asked(*server_,
                       QStringLiteral("SELECT tableowner FROM pg_tables WHERE "
                                      "tablename = 'contas'"),
                       other),
                 QStringLiteral("postgres"));
    }
    // Stripped, it is a plain role: set up again without -r.
    QVERIFY2(server_->officeDatabase({kDatabase, role}, password, &out),
             qPrintable(server_->error()));
}

QTEST_GUILESS_MAIN(OfficeDatabaseScriptTest)
#include "OfficeDatabaseScriptTest.moc"
