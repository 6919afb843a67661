#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "office/Schema.h"
#include "office/tests/support/TestServer.h"

using office::test::TestServer;

namespace {

const QString kDatabase = QStringLiteral("escritorio");
const QString kPassword = QStringLiteral("só-o-psql-a-vê");

// Runs sql as role in database, with password; true when it got in and ran
// it. What psql wrote goes to *out.
bool psqlAs(const TestServer& server, const QString& role, const QString& password,
            const QString& sql, QString* out = nullptr, const QString& database = kDatabase) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSFILE"));
    env.insert(QStringLiteral("PGPASSWORD"), password);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(server.programFolder() + QStringLiteral("/psql"),
                  {"-X", "-A", "-t", "-w", "-v", "ON_ERROR_STOP=1", "-h", server.socketDir(), "-p",
                   QString::number(server.port()), "-U", role, "-d", database, "-c", sql});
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
    void theDesksRoleIsRefused_data();
    void theDesksRoleIsRefused();
    void theHistoryCannotBeRewritten();
    void everyFunctionRunsWithItsOwnersRights();
    void anOfficeTheDesksRoleOwnedIsTakenFromIt();
    void tablesOfANewerProgramAreLeftAsTheyAre();
    void otherSessionsStatementsAreHidden();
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
    for (const QString& command : commands + QStringList{QStringLiteral("ortavel-office-schema")}) {
        const QString real = command == QLatin1String("psql")
                                 ? server_->programFolder() + QStringLiteral("/psql")
                             : command == QLatin1String("ortavel-office-schema")
                                 ? QStringLiteral(ORTAVEL_OFFICE_SCHEMA)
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
                                      QStringLiteral("PATH=") + bin,
                                      QStringLiteral("ORTAVEL_OFFICE_SCHEMA=") + bin +
                                          QStringLiteral("/ortavel-office-schema")},
                                     &out),
             qPrintable(server_->error()));

    const QStringList noted = QDir(notes).entryList(QDir::Files);
    QVERIFY2(
        !noted.filter(QRegularExpression(QStringLiteral("^psql-"))).isEmpty() &&
            !noted.filter(QRegularExpression(QStringLiteral("^ortavel-office-schema-"))).isEmpty(),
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

namespace {

const QString kDesks = QStringLiteral("balcoes");

// A run of Ribeira's book of minutes recorded by a desk, through the
// function the desks call: its sheets first to last, the record rising to
// recorded when that is higher.
QString recordedRun(int first, int last, int recorded) {
    return QStringLiteral(
               "SELECT folha FROM ortavel.registar('Ribeira', 'Actas', 'ribeira', "
               "'actas', '2027-01-03T10:00:00', %1, %2, %2 - %1 + 1, 0, '', %3, true, "
               "'Posto A', NULL, false, 0)")
        .arg(first)
        .arg(last)
        .arg(recorded);
}

// The office set up with the desks' role kDesks, and a run up to sheet 5
// recorded by a desk; empty, or what went wrong.
QString officeWithARun(TestServer& server) {
    if (!server.setUpOffice(kDatabase, kDesks, kPassword)) {
        return server.error();
    }
    QString out;
    if (!psqlAs(server, kDesks, kPassword, recordedRun(1, 5, 5), &out)) {
        return out;
    }
    return {};
}

// The record and the number of entries in the log, as the superuser reads them.
QString recordAndLog(TestServer& server) {
    return asked(server,
                 QStringLiteral("SELECT (SELECT folha FROM ortavel.numeracao WHERE chave_empresa "
                                "= 'ribeira') || '|' || (SELECT count(*) FROM ortavel.impressoes)"),
                 kDatabase);
}

}  // namespace

void OfficeDatabaseScriptTest::theDesksRoleIsRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("told");  // the server's refusal, in part
    const QString office = kDatabase;
    const auto row = [&](const char* name, const char* sql, const char* told,
                         const QString& database = kDatabase) {
        QTest::newRow(name) << QString::fromUtf8(sql) << database << QString::fromUtf8(told);
    };
    row("lower a record", "UPDATE ortavel.numeracao SET folha = 2",
        "permission denied for table numeracao");
    row("raise a record by hand", "UPDATE ortavel.numeracao SET folha = 9",
        "permission denied for table numeracao");
    row("delete the log of runs", "DELETE FROM ortavel.impressoes",
        "permission denied for table impressoes");
    row("truncate the log of runs", "TRUNCATE ortavel.impressoes",
        "permission denied for table impressoes");
    row("rewrite the log of runs", "UPDATE ortavel.impressoes SET registada = 2",
        "permission denied for table impressoes");
    row("add to the log by hand", "INSERT INTO ortavel.impressoes SELECT * FROM ortavel.impressoes",
        "permission denied for table impressoes");
    row("delete the spoiled sheets", "DELETE FROM ortavel.folhas_inutilizadas",
        "permission denied for table folhas_inutilizadas");
    row("truncate the spoiled sheets", "TRUNCATE ortavel.folhas_inutilizadas",
        "permission denied for table folhas_inutilizadas");
    row("reopen a closed book", "UPDATE ortavel.livros SET estado = 0",
        "permission denied for table livros");
    row("delete a minute", "DELETE FROM ortavel.atas", "permission denied for table atas");
    row("change the tables' version", "UPDATE ortavel.versao SET versao = 1",
        "permission denied for table versao");
    row("drop a table", "DROP TABLE ortavel.impressoes", "must be owner of table impressoes");
    row("alter a table", "ALTER TABLE ortavel.numeracao ADD COLUMN nota text",
        "must be owner of table numeracao");
    row("drop a function", "DROP FUNCTION ortavel.registar",
        "must be owner of function ortavel.registar");
    row("alter a function", "ALTER FUNCTION ortavel.detem(integer) SECURITY INVOKER",
        "must be owner of function ortavel.detem");
    row("replace ortavel.registar",
        "CREATE OR REPLACE FUNCTION ortavel.registar(p_empresa text, p_livro text, "
        "p_chave_empresa text, p_chave_livro text, p_data text, p_primeira integer, p_ultima "
        "integer, p_enviadas integer, p_fim integer, p_falha text, p_registada integer, "
        "p_confirmada boolean, p_posto text, p_execucao text, p_devolver boolean, p_retidas "
        "integer) RETURNS TABLE (folha integer, devolvido boolean, id integer) LANGUAGE sql AS "
        "'SELECT 1, false, 1'",
        "permission denied for schema ortavel");
    row("create a function in the schema",
        "CREATE FUNCTION ortavel.nova() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        "permission denied for schema ortavel");
    row("create a function in public",
        "CREATE FUNCTION public.nova() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
        "permission denied for schema public");
    row("create a trigger",
        "CREATE TRIGGER apagar BEFORE INSERT ON ortavel.impressoes FOR EACH ROW EXECUTE "
        "FUNCTION suppress_redundant_updates_trigger()",
        "permission denied for table impressoes");
    row("create a table", "CREATE TABLE copia (n integer)", "permission denied for schema public");
    row("create a table in the schema", "CREATE TABLE ortavel.copia (n integer)",
        "permission denied for schema ortavel");
    row("create a temporary table", "CREATE TEMPORARY TABLE copia (n integer)",
        "permission denied to create temporary tables in database");
    row("create a schema", "CREATE SCHEMA outro", "permission denied for database escritorio");
    row("take the owner's role", "SET ROLE escritorio_dono",
        "permission denied to set role \"escritorio_dono\"");
    row("connect to the server's database", "SELECT 1",
        "permission denied for database \"postgres\"", QStringLiteral("postgres"));
    row("connect to a template", "SELECT 1", "permission denied for database \"template1\"",
        QStringLiteral("template1"));
    row("connect to another office's database", "SELECT 1",
        "permission denied for database \"outro_escritorio\"", QStringLiteral("outro_escritorio"));
}

// What the desks' role may not do, each statement refused by the server
// and the record and the log as they were.
void OfficeDatabaseScriptTest::theDesksRoleIsRefused() {
    QFETCH(QString, sql);
    QFETCH(QString, database);
    QFETCH(QString, told);
    if (asked(*server_, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = "
                                       "'outro_escritorio'")) == QLatin1String("0")) {
        QVERIFY2(server_->psql(QStringLiteral("CREATE DATABASE outro_escritorio")),
                 qPrintable(server_->error()));
    }
    const QString made = officeWithARun(*server_);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString before = recordAndLog(*server_);
    QString out;
    QVERIFY2(!psqlAs(*server_, kDesks, kPassword, sql, &out, database), qPrintable(out));
    QVERIFY2(out.contains(told), qPrintable(out));
    QCOMPARE(recordAndLog(*server_), before);
}

// The falsification a desk's own password allowed: the record lowered from
// 5 to 2 and the log erased with psql. The server refuses both, and the
// functions the desks call never lower the record.
void OfficeDatabaseScriptTest::theHistoryCannotBeRewritten() {
    const QString made = officeWithARun(*server_);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString before = recordAndLog(*server_);
    QCOMPARE(before.section(QLatin1Char('|'), 0, 0), QStringLiteral("5"));
    QString out;
    QVERIFY2(!psqlAs(*server_, kDesks, kPassword,
                     QStringLiteral("BEGIN; UPDATE ortavel.numeracao SET folha = 2 WHERE "
                                    "chave_empresa = 'ribeira' AND chave_livro = 'actas'; "
                                    "DELETE FROM ortavel.impressoes; COMMIT;"),
                     &out),
             qPrintable(out));
    QCOMPARE(recordAndLog(*server_), before);
    // A run recorded lower (as a desk would after a falsified record) logs
    // the run and leaves the record where it was; the record's raise by the
    // copy of a desk's store never lowers it either.
    QVERIFY2(psqlAs(*server_, kDesks, kPassword, recordedRun(1, 2, 2), &out), qPrintable(out));
    QCOMPARE(out.trimmed(), QStringLiteral("5"));
    QVERIFY2(psqlAs(*server_, kDesks, kPassword,
                    QStringLiteral("SELECT ortavel.subir_registo('ribeira', 'actas', 2)"), &out),
             qPrintable(out));
    QCOMPARE(recordAndLog(*server_).section(QLatin1Char('|'), 0, 0), QStringLiteral("5"));
    // Lowered only by the correction, which logs it with the sheet it was.
    QVERIFY2(psqlAs(*server_, kDesks, kPassword,
                    QStringLiteral("SELECT ortavel.corrigir_registo('Ribeira', 'Actas', "
                                   "'ribeira', 'actas', '2027-01-03T11:00:00', 0, 2, 0, 3, '', 2, "
                                   "true, 'Posto A', NULL, 0)"),
                    &out),
             qPrintable(out));
    const int logged = before.section(QLatin1Char('|'), 1).toInt();
    QCOMPARE(recordAndLog(*server_), QStringLiteral("2|%1").arg(logged + 2));
    QCOMPARE(asked(*server_,
                   QStringLiteral("SELECT primeira || '-' || ultima FROM ortavel.impressoes "
                                  "ORDER BY id DESC LIMIT 1"),
                   kDatabase),
             QStringLiteral("5-2"));
}

// Every function of the schema, one another step adds later among them,
// runs with the owner's rights and the schema's search_path alone once the
// script has run, and the desks' role owns nothing there.
void OfficeDatabaseScriptTest::everyFunctionRunsWithItsOwnersRights() {
    QVERIFY2(server_->setUpOffice(kDatabase, kDesks, kPassword), qPrintable(server_->error()));
    QVERIFY2(server_->psql(QStringLiteral("SET ROLE escritorio_dono; CREATE FUNCTION "
                                          "ortavel.mais_uma() RETURNS text LANGUAGE sql AS "
                                          "'SELECT current_user::text'"),
                           kDatabase),
             qPrintable(server_->error()));
    const QString plain = QStringLiteral(
        "SELECT string_agg(p.proname, ',' ORDER BY p.proname) FROM pg_proc p "
        "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'ortavel' "
        "AND (NOT p.prosecdef OR p.proconfig IS DISTINCT FROM "
        "'{\"search_path=ortavel, pg_temp\"}' OR p.proowner <> 'escritorio_dono'::regrole)");
    QCOMPARE(asked(*server_, plain, kDatabase), QStringLiteral("mais_uma"));
    QVERIFY2(server_->setUpOffice(kDatabase, kDesks, kPassword), qPrintable(server_->error()));
    QCOMPARE(asked(*server_, plain, kDatabase), QString());
    QString out;
    QVERIFY2(psqlAs(*server_, kDesks, kPassword, QStringLiteral("SELECT ortavel.mais_uma()"), &out),
             qPrintable(out));
    QCOMPARE(out.trimmed(), QStringLiteral("escritorio_dono"));
    QCOMPARE(asked(*server_,
                   QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                  "c.relnamespace WHERE n.nspname = 'ortavel' AND c.relowner <> "
                                  "'escritorio_dono'::regrole"),
                   kDatabase),
             QStringLiteral("0"));
    QVERIFY(server_->psql(QStringLiteral("DROP FUNCTION ortavel.mais_uma"), kDatabase));
}

// An office set up before its tables had an owner of their own: the desks'
// role owned the schema and made the tables of version 8 itself, with every
// right on them. Run again, the script gives them all to the owner,
// upgrades them with their rows, and the desks' role keeps only its reads
// and calls.
void OfficeDatabaseScriptTest::anOfficeTheDesksRoleOwnedIsTakenFromIt() {
    const QString made = officeWithARun(*server_);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString before = recordAndLog(*server_);
    QVERIFY2(
        server_->psql(
            QStringLiteral(
                "DO $$DECLARE f regprocedure; BEGIN FOR f IN SELECT p.oid FROM pg_proc p "
                "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = "
                "'ortavel' AND p.proname NOT IN ('detem', 'devolver', 'tomar', "
                "'registar', 'reclamar_posto', 'ligar_posto', 'fundir_empresa', 'nipc_valido', "
                "'avisar_fusoes') LOOP EXECUTE "
                "'DROP FUNCTION ' || f; END LOOP; END$$; "
                "DROP TABLE ortavel.assinaturas_registadas; "
                "DROP TABLE ortavel.anotacoes; ALTER TABLE ortavel.impressoes DROP COLUMN papel, "
                "DROP COLUMN quando, DROP COLUMN anterior, DROP COLUMN hash; "
                "UPDATE ortavel.versao SET versao = 8; "
                "REASSIGN OWNED BY escritorio_dono TO balcoes; "
                "GRANT CREATE ON DATABASE escritorio TO balcoes"),
            kDatabase),
        qPrintable(server_->error()));
    QString out;
    QVERIFY2(psqlAs(*server_, kDesks, kPassword,
                    QStringLiteral("UPDATE ortavel.numeracao SET folha = folha"), &out),
             qPrintable(out));

    QVERIFY2(server_->setUpOffice(kDatabase, kDesks, kPassword), qPrintable(server_->error()));
    QCOMPARE(recordAndLog(*server_), before);
    QCOMPARE(asked(*server_,
                   QStringLiteral("SELECT versao || '|' || (SELECT count(*) FROM pg_proc WHERE "
                                  "proname = 'subir_registo') || '|' || (SELECT count(*) FROM "
                                  "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = 'ortavel' AND c.relowner = "
                                  "'balcoes'::regrole) || '|' || (SELECT nspowner::regrole FROM "
                                  "pg_namespace WHERE nspname = 'ortavel') FROM ortavel.versao"),
                   kDatabase),
             QStringLiteral("%1|1|0|escritorio_dono").arg(office::kSchemaVersion));
    QVERIFY2(!psqlAs(*server_, kDesks, kPassword,
                     QStringLiteral("UPDATE ortavel.numeracao SET folha = 2"), &out),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("permission denied for table numeracao")),
             qPrintable(out));
    QVERIFY2(!psqlAs(*server_, kDesks, kPassword, QStringLiteral("CREATE SCHEMA outro"), &out),
             qPrintable(out));
    QVERIFY2(psqlAs(*server_, kDesks, kPassword, recordedRun(6, 7, 7), &out), qPrintable(out));
    QCOMPARE(out.trimmed(), QStringLiteral("7"));
}

// Tables a newer program made are refused, named so, and left as they are.
void OfficeDatabaseScriptTest::tablesOfANewerProgramAreLeftAsTheyAre() {
    const QString made = officeWithARun(*server_);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString before = recordAndLog(*server_);
    const QString newer = QString::number(office::kSchemaVersion + 1);
    QVERIFY(
        server_->psql(QStringLiteral("UPDATE ortavel.versao SET versao = ") + newer, kDatabase));
    QString out;
    QVERIFY(!server_->officeDatabase({kDatabase, kDesks},
                                     {QStringLiteral("ORTAVEL_ROLE_PASSWORD=") + kPassword}, &out));
    QVERIFY2(out.contains(QString::fromUtf8("A base de dados tem a versão %1 dos dados, mais "
                                            "recente do que a %2 deste Ortavel.")
                              .arg(newer)
                              .arg(office::kSchemaVersion)),
             qPrintable(out));
    QCOMPARE(asked(*server_, QStringLiteral("SELECT versao FROM ortavel.versao"), kDatabase),
             newer);
    QCOMPARE(recordAndLog(*server_), before);
    QVERIFY(server_->psql(
        QStringLiteral("UPDATE ortavel.versao SET versao = %1").arg(office::kSchemaVersion),
        kDatabase));
}

// Another session's statement, as the server shows it to the desks' role:
// hidden (the server's default, for a role not of pg_read_all_stats), where
// the superuser reads it.
void OfficeDatabaseScriptTest::otherSessionsStatementsAreHidden() {
    QVERIFY2(server_->setUpOffice(kDatabase, kDesks, kPassword), qPrintable(server_->error()));
    QProcess other;
    other.start(server_->programFolder() + QStringLiteral("/psql"),
                {"-X", "-q", "-h", server_->socketDir(), "-p", QString::number(server_->port()),
                 "-U", "postgres", "-d", kDatabase, "-c", "SELECT pg_sleep(30) /* segredo */"});
    QVERIFY(other.waitForStarted());
    const QString seen =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%segredo */'");
    QTRY_COMPARE_WITH_TIMEOUT(
        asked(*server_, seen + QStringLiteral(" AND pid <> pg_backend_pid()")), QStringLiteral("1"),
        20000);
    QString out;
    QVERIFY2(psqlAs(*server_, kDesks, kPassword,
                    QStringLiteral("SELECT count(*) FILTER (WHERE query LIKE '%segredo */' AND pid "
                                   "<> pg_backend_pid()) || '|' || count(*) FILTER (WHERE query = "
                                   "'<insufficient privilege>') FROM pg_stat_activity"),
                    &out),
             qPrintable(out));
    QCOMPARE(out.trimmed().section(QLatin1Char('|'), 0, 0), QStringLiteral("0"));
    QVERIFY2(out.trimmed().section(QLatin1Char('|'), 1).toInt() >= 1, qPrintable(out));
    QCOMPARE(asked(*server_, QStringLiteral("SELECT pg_has_role('balcoes', 'pg_read_all_stats', "
                                            "'USAGE')")),
             QStringLiteral("f"));
    other.kill();
    other.waitForFinished();
}

QTEST_GUILESS_MAIN(OfficeDatabaseScriptTest)
#include "OfficeDatabaseScriptTest.moc"
