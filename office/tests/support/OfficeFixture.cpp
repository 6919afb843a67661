/*
 * Sets up an office on a server of its own and points this process at it in two ways: libpq finds
 * the password through PGPASSFILE, and the office code finds the address in the stored settings.
 * PGPASSFILE belongs to the whole process, so a second fixture alive at the same time would
 * replace the first one's. Whenever this desk's settings are written, office::settingsChanged()
 * follows. Other desks get an environment instead, with a store of their own, and the schema can
 * be taken back and upgraded again under them all.
 */
#include "office/tests/support/OfficeFixture.h"

#include <QDir>
#include <QFile>

#include "office/Schema.h"
#include "office/Session.h"

namespace office::test {

OfficeFixture::OfficeFixture(const QString& desk) {
    // When either step fails, ok_ stays false and neither the settings nor PGPASSFILE is touched,
    // so a test must check ok() before it goes on.
    if (!server_.ok() || !server_.setUpOffice(QLatin1String(kDatabase), QLatin1String(kRole),
                                              QLatin1String(kPassword))) {
        return;
    }
    passFile_ = server_.passwordFile(QLatin1String(kDatabase), QLatin1String(kRole),
                                     QLatin1String(kPassword));
    qputenv("PGPASSFILE", passFile_.toLocal8Bit());
    settings_.host = server_.socketDir();
    settings_.port = server_.port();
    settings_.database = QLatin1String(kDatabase);
    settings_.user = QLatin1String(kRole);
    settings_.desk = desk;
    settings::writeOfficeSettings(settings_);
    office::settingsChanged();
    ok_ = true;
}

OfficeFixture::~OfficeFixture() {
    // This body runs before the members are destroyed, so server_ is still up here.
    office::settingsChanged();
    qunsetenv("PGPASSFILE");
}

settings::OfficeSettings OfficeFixture::overTcp(int port) {
    QFile passwords(desks_.filePath(QStringLiteral("pgpass-tcp")));
    // The permissions are narrowed before the password is written; on Unix, libpq ignores a
    // password file that the group or others can read.
    if (!passwords.open(QIODevice::WriteOnly) ||
        !passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        return {};
    }
    passwords.write(
        QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
            .arg(port)
            .arg(QLatin1String(kDatabase), QLatin1String(kRole), QLatin1String(kPassword))
            .toUtf8());
    // Closing writes the buffered line out, before a connection can look for it.
    passwords.close();
    // Kept along with settings_, so that environments made by deskEnvironment from now on use the
    // TCP address too; those made earlier keep the old one.
    passFile_ = passwords.fileName();
    qputenv("PGPASSFILE", QFile::encodeName(passFile_));
    settings_.host = QStringLiteral("127.0.0.1");
    settings_.port = port;
    settings::writeOfficeSettings(settings_);
    office::settingsChanged();
    return settings_;
}

QProcessEnvironment OfficeFixture::deskEnvironment(const QString& desk) {
    const QString folder = desks_.filePath(desk);
    QDir().mkpath(folder);
    // writeOfficeSettings takes no path, so the variable is switched to the other desk's folder
    // just for that call and then put back. The returned environment is copied after that, which
    // is why the folder is inserted into it again.
    const QByteArray ours = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    settings::OfficeSettings theirs = settings_;
    theirs.desk = desk;
    settings::writeOfficeSettings(theirs);
    qputenv("XDG_CONFIG_HOME", ours);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    environment.insert(QStringLiteral("PGPASSFILE"), passFile_);
    return environment;
}

// The office's tables taken back to version, as a program of that version
// left them: each later upgrade step undone, the newest first, by the
// server's superuser (the desks' role may not). Entry n undoes the step
// from version n to n + 1.
bool OfficeFixture::rollBackTo(int version) {
    // Within an entry the order follows PostgreSQL's dependencies: campos_anotacao takes a row of
    // anotacoes, so it is dropped before that table. A function is identified by its argument
    // types, so registar with its added last integer is dropped and the shorter one created, not
    // altered.
    static const char* const kUndo[] = {
        "",
        R"sql(
ALTER TABLE ortavel.impressoes DROP COLUMN retidas;
DROP FUNCTION ortavel.registar(text, text, text, text, text, integer, integer, integer, integer,
                               text, integer, boolean, text, text, boolean, integer);
CREATE FUNCTION ortavel.registar(text, text, text, text, text, integer, integer, integer, integer,
                                 text, integer, boolean, text, text, boolean)
RETURNS void LANGUAGE sql AS '';
)sql",
        R"sql(
ALTER TABLE ortavel.livros DROP COLUMN traco;
ALTER TABLE ortavel.livros DROP COLUMN termo_completo;
ALTER TABLE ortavel.livros DROP COLUMN sha256_livro;
ALTER TABLE ortavel.atas DROP COLUMN traco;
)sql",
        "DROP TABLE ortavel.folhas_inutilizadas;",
        R"sql(
ALTER TABLE ortavel.atas DROP COLUMN numero_ata;
ALTER TABLE ortavel.atas DROP COLUMN data_ata;
)sql",
        "DROP TABLE ortavel.membros; DROP TABLE ortavel.reunioes; DROP TABLE ortavel.signatarios;",
        R"sql(
DROP FUNCTION ortavel.ligar_posto(text, text, text);
DROP FUNCTION ortavel.reclamar_posto(text, text, text);
DROP TABLE ortavel.postos;
)sql",
        "DROP FUNCTION ortavel.fundir_empresa(text, text, text), ortavel.nipc_valido(text), "
        "ortavel.avisar_fusoes(); DROP TABLE ortavel.fusoes;",
        R"sql(
DROP FUNCTION ortavel.guardar_empresa, ortavel.nova_empresa, ortavel.mudar_empresa,
  ortavel.apagar_empresa, ortavel.bloquear_empresas, ortavel.bloquear_livros, ortavel.livro_numeracao,
  ortavel.anotar_impressao, ortavel.corrigir_registo, ortavel.subir_registo, ortavel.reservar,
  ortavel.registar_livro, ortavel.encerrar_livro, ortavel.registar_ata, ortavel.inutilizar_folha,
  ortavel.juntar_membro, ortavel.apagar_membros, ortavel.juntar_reuniao,
  ortavel.juntar_signatario, ortavel.apagar_assinaturas;
)sql",
        R"sql(
DROP FUNCTION ortavel.verificar_historico();
DROP FUNCTION ortavel.anotar_evento(text, text, text, text[]);
DROP FUNCTION ortavel.ultimo_hash();
DROP FUNCTION ortavel.campos_anotacao(ortavel.anotacoes);
DROP TABLE ortavel.anotacoes;
DROP FUNCTION ortavel.anotar(text, text, text, text, text, integer, integer, integer, integer,
                             text, integer, boolean, text, text, integer);
DROP FUNCTION ortavel.campos_impressao(ortavel.impressoes);
DROP FUNCTION ortavel.hash_historico(text, text[]);
ALTER TABLE ortavel.impressoes DROP COLUMN papel, DROP COLUMN quando, DROP COLUMN anterior,
  DROP COLUMN hash;
)sql",
        "DROP FUNCTION ortavel.registar_assinatura(text, text, bigint, text, integer); "
        "DROP TABLE ortavel.assinaturas_registadas;",
    };
    // A new schema version needs its undo added at the end of the table, or the build stops here;
    // this also keeps the loop's first index inside the array.
    static_assert(std::size(kUndo) == std::size_t(office::kSchemaVersion));
    QString undo;
    // With eleven entries, going back to version 8 runs entries 10, 9 and 8; going back to the
    // current version undoes nothing.
    for (int step = office::kSchemaVersion - 1; step >= version; --step) {
        undo += QString::fromUtf8(kUndo[step]);
    }
    // The recorded version changes with the tables, so that the two agree when the setup script
    // meets them.
    undo += QStringLiteral("UPDATE ortavel.versao SET versao = %1;").arg(version);
    return server_.psql(undo, QLatin1String(kDatabase));
}

// The office's tables taken back to version, then upgraded by the office's
// setup script, as the office's administrator upgrades them.
bool OfficeFixture::upgradeFrom(int version) {
    // The setup runs only after a full rollback, and on a database and role that already exist,
    // unlike in the constructor.
    return rollBackTo(version) &&
           server_.setUpOffice(QLatin1String(kDatabase), QLatin1String(kRole),
                               QLatin1String(kPassword));
}

}  // namespace office::test
