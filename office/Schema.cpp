#include "office/Schema.h"

#include <QList>
#include <QString>

#include <optional>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "settings/Companies.h"
#include "settings/RegisterRules.h"

namespace office {
namespace {

// The program's own schema, which the office's setup script gives the
// program's role; made here when the role may.
constexpr char kMakeSchema[] = R"sql(
DO $$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'ortavel') THEN
    CREATE SCHEMA ortavel;
  END IF;
END$$)sql";

constexpr char kMakeVersion[] =
    "CREATE TABLE IF NOT EXISTS ortavel.versao (versao integer NOT NULL)";

// Who signs a company's minutes: "membros", the company's members (those
// who may sign one: "nome" and "cargo", a settings::MemberRole) in the order
// listed ("ordem"); "reunioes", the kind of meeting a minute records
// ("tipo", a settings::MeetingKind), for the minutes given one; and
// "signatarios", who must sign each minute, in the order listed, with the
// day the signature was collected on paper ("assinada", ISO; '' while still
// to sign). A minute is named by its book and its first sheet ("primeira"),
// which no other minute of the book shares.
constexpr const char* signatoriesUpgrade() {
    return R"sql(
CREATE TABLE ortavel.membros (
  id serial PRIMARY KEY,
  chave_empresa text NOT NULL, ordem integer NOT NULL,
  nome text NOT NULL, cargo integer NOT NULL,
  UNIQUE (chave_empresa, ordem));
CREATE TABLE ortavel.reunioes (
  id serial PRIMARY KEY,
  chave_empresa text NOT NULL, chave_livro text NOT NULL, numero_livro integer NOT NULL,
  primeira integer NOT NULL, tipo integer NOT NULL,
  UNIQUE (chave_empresa, chave_livro, numero_livro, primeira));
CREATE TABLE ortavel.signatarios (
  id serial PRIMARY KEY,
  chave_empresa text NOT NULL, chave_livro text NOT NULL, numero_livro integer NOT NULL,
  primeira integer NOT NULL, ordem integer NOT NULL,
  nome text NOT NULL, cargo integer NOT NULL, assinada text NOT NULL DEFAULT '',
  UNIQUE (chave_empresa, chave_livro, numero_livro, primeira, ordem));
)sql";
}

// Companies known by their taxpayer number (settings::companyIdentity):
// "ortavel.fundir_empresa" puts what the office keeps under one company's
// key (its records, log, books, minutes, spoiled sheets, members, meetings
// and signatories) under another's, the name the other goes by given to
// the rows that keep one; a company saved under a corrected name takes its
// rows along by it, and so do the spellings of one number the upgrade
// merges (mergeSpellingsOfOneTaxpayer, below). A book both keys number
// keeps one row, the higher record, and a reservation either holds; a
// spoiled sheet, a meeting or a minute's signatories the other key holds
// already stay under their key, none lost. A company's members follow the
// other's. "fusoes" keeps each spelling merged ("fundida") into the one
// kept ("mantida") until a desk has told its user ("avisada").
constexpr const char* companyIdentityUpgrade() {
    return R"sql(
CREATE TABLE ortavel.fusoes (
  id serial PRIMARY KEY,
  mantida text NOT NULL, fundida text NOT NULL, avisada boolean NOT NULL DEFAULT false);
CREATE FUNCTION ortavel.fundir_empresa(p_de text, p_para text, p_empresa text)
RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  r record;
BEGIN
  IF p_de = p_para THEN
    RETURN;
  END IF;
  FOR r IN SELECT d.id AS de, p.id AS para, d.folha, d.reserva, d.reserva_posto,
                  d.reserva_desde, d.reserva_primeira, d.reserva_ultima
             FROM ortavel.numeracao d
             JOIN ortavel.numeracao p ON p.chave_empresa = p_para AND p.chave_livro = d.chave_livro
            WHERE d.chave_empresa = p_de
              FOR UPDATE OF d, p LOOP
    UPDATE ortavel.numeracao n
       SET folha = CASE WHEN n.folha IS NULL OR r.folha > n.folha THEN r.folha ELSE n.folha END
     WHERE n.id = r.para;
    UPDATE ortavel.numeracao n
       SET reserva = r.reserva, reserva_posto = r.reserva_posto, reserva_desde = r.reserva_desde,
           reserva_primeira = r.reserva_primeira, reserva_ultima = r.reserva_ultima
     WHERE n.id = r.para AND n.reserva IS NULL AND r.reserva IS NOT NULL;
    DELETE FROM ortavel.numeracao n WHERE n.id = r.de;
  END LOOP;
  UPDATE ortavel.numeracao SET empresa = p_empresa, chave_empresa = p_para
   WHERE chave_empresa = p_de;
  UPDATE ortavel.impressoes SET chave_empresa = p_para WHERE chave_empresa = p_de;
  UPDATE ortavel.livros SET empresa = p_empresa, chave_empresa = p_para WHERE chave_empresa = p_de;
  UPDATE ortavel.atas SET empresa = p_empresa, chave_empresa = p_para WHERE chave_empresa = p_de;
  UPDATE ortavel.folhas_inutilizadas d SET empresa = p_empresa, chave_empresa = p_para
   WHERE d.chave_empresa = p_de AND NOT EXISTS (
         SELECT 1 FROM ortavel.folhas_inutilizadas p
          WHERE p.chave_empresa = p_para AND p.chave_livro = d.chave_livro
            AND p.numero_livro = d.numero_livro AND p.folha = d.folha);
  UPDATE ortavel.membros
     SET chave_empresa = p_para,
         ordem = ordem + (SELECT coalesce(max(m.ordem) + 1, 0) FROM ortavel.membros m
                           WHERE m.chave_empresa = p_para)
   WHERE chave_empresa = p_de;
  UPDATE ortavel.reunioes d SET chave_empresa = p_para
   WHERE d.chave_empresa = p_de AND NOT EXISTS (
         SELECT 1 FROM ortavel.reunioes p
          WHERE p.chave_empresa = p_para AND p.chave_livro = d.chave_livro
            AND p.numero_livro = d.numero_livro AND p.primeira = d.primeira);
  UPDATE ortavel.signatarios d SET chave_empresa = p_para
   WHERE d.chave_empresa = p_de AND NOT EXISTS (
         SELECT 1 FROM ortavel.signatarios p
          WHERE p.chave_empresa = p_para AND p.chave_livro = d.chave_livro
            AND p.numero_livro = d.numero_livro AND p.primeira = d.primeira);
END
$f$;
)sql";
}

// The electronic signatures made at the office's desks, as the register
// records them (settings::RecordedSignature): "assinaturas_registadas", one
// row a signature, with the SHA-256 of the file it was made on
// ("sha256_origem", hexadecimal, by which a file is looked up), who signed
// ("assinante"), when ("data"), the SHA-256 of the file written
// ("sha256_assinado") and the signatures that holds ("assinaturas").
constexpr const char* signatureRecordsUpgrade() {
    return R"sql(
CREATE TABLE ortavel.assinaturas_registadas (
  id bigserial PRIMARY KEY,
  sha256_origem text NOT NULL, assinante text NOT NULL, data timestamptz NOT NULL,
  sha256_assinado text NOT NULL, assinaturas integer NOT NULL);
CREATE INDEX ON ortavel.assinaturas_registadas (sha256_origem);
)sql";
}

// The data of the same upgrade, after its SQL: the companies of one valid
// taxpayer number merged, as settings::spellingsOfOneTaxpayer finds them
// and into the spelling settings::spellingToKeep keeps (the fields it
// lacks taken from the others), each merge noted in "fusoes".
void mergeSpellingsOfOneTaxpayer(Connection& db) {
    const Result rows =
        db.exec("SELECT empresa, sede, cont, matr, id, chave FROM ortavel.empresas ORDER BY id");
    QList<settings::CompanyTexts> listed;
    for (int row = 0; row < rows.rows(); ++row) {
        settings::CompanyTexts company;
        for (settings::CompanyField which : settings::kCompanyFields) {
            company[static_cast<std::size_t>(which)] = rows.text(row, static_cast<int>(which));
        }
        listed << company;
    }
    const auto name = [&](int i) {
        return listed[i][static_cast<std::size_t>(settings::CompanyField::Empresa)];
    };
    for (const QList<int>& group : settings::spellingsOfOneTaxpayer(listed)) {
        QList<std::optional<int>> highest;
        for (int i : group) {
            const Result record =
                db.exec("SELECT max(folha) FROM ortavel.numeracao WHERE chave_empresa = $1",
                        {rows.text(i, 5)});
            highest << (record.isNull(0, 0) ? std::nullopt
                                            : std::optional<int>(record.integer(0, 0)));
        }
        const int kept = group[settings::spellingToKeep(highest)];
        settings::CompanyTexts& ours = listed[kept];
        for (int i : group) {
            if (i == kept) {
                continue;
            }
            for (std::size_t f = 0; f < ours.size(); ++f) {
                if (ours[f].trimmed().isEmpty()) {
                    ours[f] = listed[i][f];
                }
            }
            db.exec("DELETE FROM ortavel.empresas WHERE id = $1", {rows.integer64(i, 4)});
            db.exec("SELECT ortavel.fundir_empresa($1, $2, $3)",
                    {rows.text(i, 5), rows.text(kept, 5), name(kept)});
            db.exec("INSERT INTO ortavel.fusoes (mantida, fundida) VALUES ($1, $2)",
                    {name(kept).trimmed(), name(i).trimmed()});
        }
        db.exec("UPDATE ortavel.empresas SET sede = $1, cont = $2, matr = $3 WHERE id = $4",
                {ours[static_cast<std::size_t>(settings::CompanyField::Sede)],
                 ours[static_cast<std::size_t>(settings::CompanyField::Cont)],
                 ours[static_cast<std::size_t>(settings::CompanyField::Matr)],
                 rows.integer64(kept, 4)});
    }
}

// The upgrade whose data a step of its own follows: the one to companies
// known by their taxpayer number.
constexpr int kCompanyIdentityStep = 7;

// Upgrade n brings the tables from version n to n + 1.
//
// Names compare as the desks compare them: each "chave" is the name with
// blanks around it dropped and its letters folded, worked out by the desk.
// numeracao holds, per company and book, the last sheet printed ("folha",
// none while NULL), the desk that took it last and since when, and the run
// it reserved and has not recorded yet; while a desk prints the book it
// holds an advisory lock on (kHoldLockClass, id), which the server gives up
// when the desk's connection ends.
constexpr const char* kUpgrades[] = {
    R"sql(
CREATE TABLE ortavel.empresas (
  id bigserial PRIMARY KEY,
  empresa text NOT NULL, sede text NOT NULL, cont text NOT NULL, matr text NOT NULL,
  chave text NOT NULL UNIQUE);
CREATE TABLE ortavel.numeracao (
  id serial PRIMARY KEY,
  empresa text NOT NULL, livro text NOT NULL,
  chave_empresa text NOT NULL, chave_livro text NOT NULL,
  folha integer,
  posto text, desde timestamptz,
  reserva text, reserva_posto text, reserva_desde timestamptz,
  reserva_primeira integer, reserva_ultima integer,
  UNIQUE (chave_empresa, chave_livro));
CREATE TABLE ortavel.impressoes (
  id bigserial PRIMARY KEY,
  empresa text NOT NULL, livro text NOT NULL,
  chave_empresa text NOT NULL, chave_livro text NOT NULL,
  data text NOT NULL, primeira integer NOT NULL, ultima integer NOT NULL,
  enviadas integer NOT NULL, fim integer NOT NULL, falha text NOT NULL,
  registada integer NOT NULL, confirmada boolean NOT NULL,
  posto text NOT NULL, execucao text);
CREATE INDEX ON ortavel.impressoes (chave_empresa, chave_livro);
CREATE TABLE ortavel.livros (
  id bigserial PRIMARY KEY,
  empresa text NOT NULL, livro text NOT NULL,
  chave_empresa text NOT NULL, chave_livro text NOT NULL,
  orgao text NOT NULL, numero integer NOT NULL, estado integer NOT NULL,
  abertura text NOT NULL, encerramento text NOT NULL,
  folhas integer NOT NULL, primeira integer NOT NULL, ultima integer NOT NULL);
CREATE INDEX ON ortavel.livros (chave_empresa);
CREATE TABLE ortavel.atas (
  id bigserial PRIMARY KEY,
  empresa text NOT NULL, livro text NOT NULL,
  chave_empresa text NOT NULL, chave_livro text NOT NULL,
  numero_livro integer NOT NULL, data text NOT NULL, ficheiro text NOT NULL,
  primeira integer NOT NULL, ultima integer NOT NULL, sha256 text NOT NULL,
  documento bytea NOT NULL);
CREATE INDEX ON ortavel.atas (chave_empresa, chave_livro, numero_livro);

-- Whether this connection holds the book's advisory lock: a setting of the
-- session's own, made as the lock is taken and cleared as it is given back
-- (both end with the connection), so that no statement has to look through
-- the server's locks.
CREATE FUNCTION ortavel.detem(livro integer) RETURNS boolean
LANGUAGE sql STABLE AS $f$
  SELECT coalesce(current_setting('ortavel.livro_' || livro, true), '') = '1'
$f$;

-- Gives the book back, when this connection holds it.
CREATE FUNCTION ortavel.devolver(livro integer) RETURNS boolean
LANGUAGE plpgsql AS $f$
BEGIN
  IF NOT ortavel.detem(livro) THEN
    RETURN false;
  END IF;
  PERFORM set_config('ortavel.livro_' || livro, '', false);
  RETURN pg_advisory_unlock(20306, livro);
END
$f$;

-- Takes the book for a run: its row made when missing, the lock tried.
-- Taken, the desk is noted as its holder; either way the row tells the
-- record, the holder and a run some desk reserved and never recorded.
CREATE FUNCTION ortavel.tomar(p_empresa text, p_livro text, p_chave_empresa text,
                              p_chave_livro text, p_posto text)
RETURNS TABLE (tomado boolean, id integer, folha integer, posto text, desde bigint,
               reserva text, reserva_posto text, reserva_desde bigint,
               reserva_primeira integer, reserva_ultima integer)
LANGUAGE plpgsql AS $f$
DECLARE
  v_id integer;
  v_tomado boolean;
BEGIN
  SELECT n.id INTO v_id FROM ortavel.numeracao n
   WHERE n.chave_empresa = p_chave_empresa AND n.chave_livro = p_chave_livro;
  IF v_id IS NULL THEN
    INSERT INTO ortavel.numeracao AS n (empresa, livro, chave_empresa, chave_livro)
    VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro)
    ON CONFLICT (chave_empresa, chave_livro) DO UPDATE SET empresa = n.empresa
    RETURNING n.id INTO v_id;
  END IF;
  -- Held already, it is not taken twice: one release gives it back.
  IF ortavel.detem(v_id) THEN
    v_tomado := true;
  ELSE
    v_tomado := pg_try_advisory_lock(20306, v_id);
    IF v_tomado THEN
      BEGIN
        UPDATE ortavel.numeracao n SET posto = p_posto, desde = now() WHERE n.id = v_id;
      EXCEPTION WHEN OTHERS THEN
        -- The lock outlives a failed statement: it is given back with it.
        PERFORM pg_advisory_unlock(20306, v_id);
        RAISE;
      END;
      PERFORM set_config('ortavel.livro_' || v_id, '1', false);
    END IF;
  END IF;
  RETURN QUERY
    SELECT v_tomado, n.id, n.folha, n.posto, extract(epoch FROM n.desde)::bigint,
           n.reserva, n.reserva_posto, extract(epoch FROM n.reserva_desde)::bigint,
           n.reserva_primeira, n.reserva_ultima
      FROM ortavel.numeracao n WHERE n.id = v_id;
END
$f$;

-- Records a run: the log gets it, the record rises to its last good sheet
-- (never lower), the run's reservation is cleared, and, asked so, the book
-- is given back when this connection holds it. Returns the record,
-- whether the book was given back, and its row.
CREATE FUNCTION ortavel.registar(p_empresa text, p_livro text, p_chave_empresa text,
                                 p_chave_livro text, p_data text, p_primeira integer,
                                 p_ultima integer, p_enviadas integer, p_fim integer,
                                 p_falha text, p_registada integer, p_confirmada boolean,
                                 p_posto text, p_execucao text, p_devolver boolean)
RETURNS TABLE (folha integer, devolvido boolean, id integer)
LANGUAGE plpgsql AS $f$
DECLARE
  v_id integer;
  v_folha integer;
  v_devolvido boolean := false;
BEGIN
  INSERT INTO ortavel.numeracao AS n (empresa, livro, chave_empresa, chave_livro)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro)
  ON CONFLICT (chave_empresa, chave_livro) DO UPDATE SET empresa = n.empresa
  RETURNING n.id INTO v_id;
  SELECT n.folha INTO v_folha FROM ortavel.numeracao n WHERE n.id = v_id FOR UPDATE;
  IF p_registada >= p_primeira AND (v_folha IS NULL OR p_registada > v_folha) THEN
    v_folha := p_registada;
  END IF;
  UPDATE ortavel.numeracao n SET folha = v_folha,
         reserva = CASE WHEN n.reserva = p_execucao THEN NULL ELSE n.reserva END
   WHERE n.id = v_id;
  INSERT INTO ortavel.impressoes (empresa, livro, chave_empresa, chave_livro, data, primeira,
                                  ultima, enviadas, fim, falha, registada, confirmada, posto,
                                  execucao)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data, p_primeira, p_ultima,
          p_enviadas, p_fim, p_falha, p_registada, p_confirmada, p_posto, p_execucao);
  IF p_devolver THEN
    v_devolvido := ortavel.devolver(v_id);
  END IF;
  RETURN QUERY SELECT v_folha, v_devolvido, v_id;
END
$f$;
)sql",
    // "retidas": of the sheets sent, those a stopped printer still held in
    // its queue once the run was followed (none in runs logged before).
    R"sql(
ALTER TABLE ortavel.impressoes ADD COLUMN retidas integer NOT NULL DEFAULT 0;
DROP FUNCTION ortavel.registar(text, text, text, text, text, integer, integer, integer,
                               integer, text, integer, boolean, text, text, boolean);

-- Records a run as before, with the sheets of it a stopped printer still
-- held: the log gets it, the record rises to its last good sheet
-- (never lower), the run's reservation is cleared, and, asked so, the book
-- is given back when this connection holds it. Returns the record,
-- whether the book was given back, and its row.
CREATE FUNCTION ortavel.registar(p_empresa text, p_livro text, p_chave_empresa text,
                                 p_chave_livro text, p_data text, p_primeira integer,
                                 p_ultima integer, p_enviadas integer, p_fim integer,
                                 p_falha text, p_registada integer, p_confirmada boolean,
                                 p_posto text, p_execucao text, p_devolver boolean,
                                 p_retidas integer)
RETURNS TABLE (folha integer, devolvido boolean, id integer)
LANGUAGE plpgsql AS $f$
DECLARE
  v_id integer;
  v_folha integer;
  v_devolvido boolean := false;
BEGIN
  INSERT INTO ortavel.numeracao AS n (empresa, livro, chave_empresa, chave_livro)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro)
  ON CONFLICT (chave_empresa, chave_livro) DO UPDATE SET empresa = n.empresa
  RETURNING n.id INTO v_id;
  SELECT n.folha INTO v_folha FROM ortavel.numeracao n WHERE n.id = v_id FOR UPDATE;
  IF p_registada >= p_primeira AND (v_folha IS NULL OR p_registada > v_folha) THEN
    v_folha := p_registada;
  END IF;
  UPDATE ortavel.numeracao n SET folha = v_folha,
         reserva = CASE WHEN n.reserva = p_execucao THEN NULL ELSE n.reserva END
   WHERE n.id = v_id;
  INSERT INTO ortavel.impressoes (empresa, livro, chave_empresa, chave_livro, data, primeira,
                                  ultima, enviadas, fim, falha, registada, confirmada, posto,
                                  execucao, retidas)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data, p_primeira, p_ultima,
          p_enviadas, p_fim, p_falha, p_registada, p_confirmada, p_posto, p_execucao,
          p_retidas);
  IF p_devolver THEN
    v_devolvido := ortavel.devolver(v_id);
  END IF;
  RETURN QUERY SELECT v_folha, v_devolvido, v_id;
END
$f$;
)sql",
    // "traco": the line that closes the blank rest of a minute's last page
    // (settings::RestLine): the book's, chosen as it is opened (books kept
    // before take the diagonal), and the one each minute was printed with
    // (none for those placed before). "termo_completo": whether the book's
    // closing term states its minutes and the SHA-256 of its file, and
    // "sha256_livro" that SHA-256 (books kept before state none).
    R"sql(
ALTER TABLE ortavel.livros ADD COLUMN traco integer NOT NULL DEFAULT 1;
ALTER TABLE ortavel.livros ADD COLUMN termo_completo boolean NOT NULL DEFAULT false;
ALTER TABLE ortavel.livros ADD COLUMN sha256_livro text NOT NULL DEFAULT '';
ALTER TABLE ortavel.atas ADD COLUMN traco integer NOT NULL DEFAULT 0;
)sql",
    // "folhas_inutilizadas": the book's log of its spoiled sheets, one row a
    // sheet of a book's used range ("folha"), with why ("motivo"), the desk
    // and user who spoiled it ("quem"), when ("data", ISO) and whether it was
    // reprinted as spoiled ("reimpressa") or the spoiled paper kept; a
    // sheet of a book is spoiled once.
    R"sql(
CREATE TABLE ortavel.folhas_inutilizadas (
  id serial PRIMARY KEY,
  empresa text NOT NULL, livro text NOT NULL,
  chave_empresa text NOT NULL, chave_livro text NOT NULL, numero_livro integer NOT NULL,
  folha integer NOT NULL, motivo text NOT NULL, quem text NOT NULL, data text NOT NULL,
  reimpressa boolean NOT NULL,
  UNIQUE (chave_empresa, chave_livro, numero_livro, folha));
)sql",
    // "numero_ata" and "data_ata": the meeting a minute records, as given
    // when it was placed: its number ("Ata n.º 12") and date (ISO); 0 and
    // '' for a minute placed without them, or before they were asked.
    R"sql(
ALTER TABLE ortavel.atas ADD COLUMN numero_ata integer NOT NULL DEFAULT 0;
ALTER TABLE ortavel.atas ADD COLUMN data_ata text NOT NULL DEFAULT '';
)sql",
    signatoriesUpgrade(),
    // "postos": the desks that use the office, one row a desk, known by
    // its own identity ("id", kept in its store) whatever its name ("posto",
    // "chave" as names compare), with its latest connection ("pid", the
    // server process, and "ligado", since when). A name is held by one desk:
    // reclamar_posto gives it to the desk (noting its connection) unless
    // another desk holds it, and then tells which (its id, and when it last
    // connected), so that two desks are never told apart by one name.
    // ligar_posto notes the desk's connection as it is made, so that a
    // book's lock is told as a desk's or as another connection's.
    R"sql(
CREATE TABLE ortavel.postos (
  id text PRIMARY KEY,
  posto text NOT NULL, chave text NOT NULL,
  pid integer, ligado timestamptz);
CREATE INDEX ON ortavel.postos (chave);
CREATE INDEX ON ortavel.postos (pid);

CREATE FUNCTION ortavel.reclamar_posto(p_id text, p_posto text, p_chave text)
RETURNS TABLE (dono text, ligado bigint)
LANGUAGE plpgsql AS $f$
BEGIN
  -- Desks claiming one name together: one at a time.
  LOCK TABLE ortavel.postos IN SHARE ROW EXCLUSIVE MODE;
  RETURN QUERY
    SELECT p.id, extract(epoch FROM p.ligado)::bigint FROM ortavel.postos p
     WHERE p.chave = p_chave AND p.id <> p_id LIMIT 1;
  IF NOT FOUND THEN
    INSERT INTO ortavel.postos AS p (id, posto, chave, pid, ligado)
    VALUES (p_id, p_posto, p_chave, pg_backend_pid(), now())
    ON CONFLICT (id) DO UPDATE SET posto = excluded.posto, chave = excluded.chave,
                                   pid = excluded.pid, ligado = excluded.ligado;
  END IF;
END
$f$;

CREATE FUNCTION ortavel.ligar_posto(p_id text, p_posto text, p_chave text) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.postos AS p (id, posto, chave, pid, ligado)
  VALUES (p_id, p_posto, p_chave, pg_backend_pid(), now())
  ON CONFLICT (id) DO UPDATE SET posto = excluded.posto, chave = excluded.chave,
                                 pid = excluded.pid, ligado = excluded.ligado
$f$;
)sql",
    companyIdentityUpgrade(),
    signatureRecordsUpgrade(),
};

constexpr int kUpgradeCount = static_cast<int>(std::size(kUpgrades));
static_assert(kUpgradeCount == kSchemaVersion);

// Taken while the tables are made or upgraded, so that one desk does it.
constexpr char kUpgradeLock[] = "SELECT pg_advisory_xact_lock($1, 0)";

int storedVersion(Connection& connection) {
    const Result result = connection.exec("SELECT max(versao) FROM ortavel.versao");
    return result.isNull(0, 0) ? 0 : result.integer(0, 0);
}

}  // namespace

void ensureSchema(Connection& connection) {
    if (connection.exec("SELECT to_regclass('ortavel.versao') IS NOT NULL").boolean(0, 0) &&
        storedVersion(connection) == kSchemaVersion) {
        return;
    }
    // Desks starting together: one makes or upgrades the tables, all in one
    // transaction, and the others then find them done.
    Transaction update(connection);
    connection.exec(kUpgradeLock, {kLockClass});
    connection.exec(kMakeSchema);
    connection.exec(kMakeVersion);
    const int version = storedVersion(connection);
    if (version > kSchemaVersion) {
        throw EOffice(QString::fromUtf8(texts::kNewerSchema)
                          .arg(placeOf(connection.settings()))
                          .arg(version)
                          .arg(kSchemaVersion));
    }
    for (int step = version; step < kSchemaVersion; ++step) {
        connection.run(kUpgrades[step]);
        if (step == kCompanyIdentityStep) {
            mergeSpellingsOfOneTaxpayer(connection);
        }
    }
    if (version < kSchemaVersion) {
        connection.exec("DELETE FROM ortavel.versao");
        connection.exec("INSERT INTO ortavel.versao VALUES ($1)", {kSchemaVersion});
    }
    update.commit();
}

}  // namespace office
