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
// merges (the step's last statement). A book both keys number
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
-- A taxpayer number as the desks take it (settings::checkNipc): its nine
-- digits when it is a valid one, else NULL.
CREATE FUNCTION ortavel.nipc_valido(p_cont text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  d text := regexp_replace(coalesce(p_cont, ''), '^\s+|\s+$', '', 'g');
  s integer := 0;
  r integer;
BEGIN
  IF upper(left(d, 2)) = 'PT' THEN
    d := substr(d, 3);
  END IF;
  d := replace(d, ' ', '');
  IF d !~ '^[0-9]{9}$' OR d !~ '^(1|2|3|45|5|6|70|71|72|74|75|77|78|79|8|90|91|98|99)' THEN
    RETURN NULL;
  END IF;
  FOR i IN 1..8 LOOP
    s := s + substr(d, i, 1)::integer * (10 - i);
  END LOOP;
  r := s % 11;
  IF (CASE WHEN r < 2 THEN 0 ELSE 11 - r END) <> substr(d, 9, 1)::integer THEN
    RETURN NULL;
  END IF;
  RETURN d;
END
$f$;

-- What a desk tells its user once: the spellings merged since, marked told.
CREATE FUNCTION ortavel.avisar_fusoes() RETURNS TABLE (id integer, mantida text, fundida text)
LANGUAGE sql AS $f$
  UPDATE ortavel.fusoes f SET avisada = true WHERE NOT f.avisada
  RETURNING f.id, f.mantida, f.fundida
$f$;

-- The companies of one valid taxpayer number merged, as the desk's store
-- merges them (settings::spellingsOfOneTaxpayer, settings::spellingToKeep):
-- into the spelling of the highest record (the first listed when none is
-- higher), which takes the fields it lacks from the others in their order;
-- each merge noted in "fusoes".
DO $m$
DECLARE
  g record;
  k record;
  o record;
BEGIN
  FOR g IN SELECT ortavel.nipc_valido(e.cont) AS nipc, min(e.id) AS primeiro
             FROM ortavel.empresas e WHERE ortavel.nipc_valido(e.cont) IS NOT NULL
            GROUP BY 1 HAVING count(*) > 1 ORDER BY 2 LOOP
    SELECT e.id, e.chave, e.empresa, e.sede, e.cont, e.matr INTO k
      FROM ortavel.empresas e
      LEFT JOIN LATERAL (SELECT max(n.folha) AS folha FROM ortavel.numeracao n
                          WHERE n.chave_empresa = e.chave) r ON true
     WHERE ortavel.nipc_valido(e.cont) = g.nipc
     ORDER BY r.folha DESC NULLS LAST, e.id LIMIT 1;
    FOR o IN SELECT e.id, e.chave, e.empresa, e.sede, e.cont, e.matr FROM ortavel.empresas e
              WHERE ortavel.nipc_valido(e.cont) = g.nipc AND e.id <> k.id ORDER BY e.id LOOP
      IF btrim(k.sede) = '' THEN k.sede := o.sede; END IF;
      IF btrim(k.cont) = '' THEN k.cont := o.cont; END IF;
      IF btrim(k.matr) = '' THEN k.matr := o.matr; END IF;
      DELETE FROM ortavel.empresas WHERE empresas.id = o.id;
      PERFORM ortavel.fundir_empresa(o.chave, k.chave, k.empresa);
      INSERT INTO ortavel.fusoes (mantida, fundida)
      VALUES (regexp_replace(k.empresa, '^\s+|\s+$', '', 'g'),
              regexp_replace(o.empresa, '^\s+|\s+$', '', 'g'));
    END LOOP;
    UPDATE ortavel.empresas SET sede = k.sede, cont = k.cont, matr = k.matr
     WHERE empresas.id = k.id;
  END LOOP;
END
$m$;
)sql";
}

// Every write a desk makes, one function each: the desks' role only reads
// the tables and calls the schema's functions, which the office's setup
// script makes SECURITY DEFINER (run with their owner's rights, with a fixed
// search_path), so that what they allow is all a desk may change. A record
// only rises (subir_registo), save through corrigir_registo, which logs the
// correction with it; a log is only appended to; a book is closed once.
constexpr const char* deskWritesUpgrade() {
    return R"sql(
CREATE FUNCTION ortavel.guardar_empresa(p_empresa text, p_sede text, p_cont text,
                                        p_matr text, p_chave text) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.empresas (empresa, sede, cont, matr, chave)
  VALUES (p_empresa, p_sede, p_cont, p_matr, p_chave)
  ON CONFLICT (chave) DO UPDATE SET empresa = p_empresa, sede = p_sede, cont = p_cont,
                                    matr = p_matr
$f$;
CREATE FUNCTION ortavel.nova_empresa(p_empresa text, p_sede text, p_cont text, p_matr text,
                                     p_chave text) RETURNS bigint
LANGUAGE sql AS $f$
  INSERT INTO ortavel.empresas (empresa, sede, cont, matr, chave)
  VALUES (p_empresa, p_sede, p_cont, p_matr, p_chave) RETURNING id
$f$;
CREATE FUNCTION ortavel.mudar_empresa(p_empresa text, p_sede text, p_cont text, p_matr text,
                                      p_chave text, p_id bigint) RETURNS void
LANGUAGE sql AS $f$
  UPDATE ortavel.empresas SET empresa = p_empresa, sede = p_sede, cont = p_cont, matr = p_matr,
                              chave = p_chave WHERE id = p_id
$f$;
CREATE FUNCTION ortavel.apagar_empresa(p_chave text) RETURNS void
LANGUAGE sql AS $f$
  DELETE FROM ortavel.empresas WHERE chave = p_chave
$f$;
-- The companies locked against another desk's import until the
-- transaction ends.
CREATE FUNCTION ortavel.bloquear_empresas() RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  LOCK TABLE ortavel.empresas IN SHARE ROW EXCLUSIVE MODE;
END
$f$;

-- The book's numbering row, made when missing.
CREATE FUNCTION ortavel.livro_numeracao(p_empresa text, p_livro text, p_chave_empresa text,
                                        p_chave_livro text) RETURNS integer
LANGUAGE sql AS $f$
  INSERT INTO ortavel.numeracao AS n (empresa, livro, chave_empresa, chave_livro)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro)
  ON CONFLICT (chave_empresa, chave_livro) DO UPDATE SET empresa = n.empresa RETURNING n.id
$f$;
-- An entry appended to the log of runs.
CREATE FUNCTION ortavel.anotar_impressao(p_empresa text, p_livro text, p_chave_empresa text,
                                         p_chave_livro text, p_data text, p_primeira integer,
                                         p_ultima integer, p_enviadas integer, p_fim integer,
                                         p_falha text, p_registada integer,
                                         p_confirmada boolean, p_posto text, p_execucao text,
                                         p_retidas integer) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.impressoes (empresa, livro, chave_empresa, chave_livro, data, primeira,
                                  ultima, enviadas, fim, falha, registada, confirmada, posto,
                                  execucao, retidas)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data, p_primeira, p_ultima,
          p_enviadas, p_fim, p_falha, p_registada, p_confirmada, p_posto, p_execucao,
          p_retidas)
$f$;
-- The record set to the correction's sheet (p_registada), up or down, and
-- the correction logged with it, from the record it replaced.
CREATE FUNCTION ortavel.corrigir_registo(p_empresa text, p_livro text, p_chave_empresa text,
                                         p_chave_livro text, p_data text, p_primeira integer,
                                         p_ultima integer, p_enviadas integer, p_fim integer,
                                         p_falha text, p_registada integer,
                                         p_confirmada boolean, p_posto text, p_execucao text,
                                         p_retidas integer) RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  v_antes integer;
BEGIN
  SELECT n.folha INTO v_antes FROM ortavel.numeracao n
   WHERE n.chave_empresa = p_chave_empresa AND n.chave_livro = p_chave_livro FOR UPDATE;
  UPDATE ortavel.numeracao n SET folha = p_registada
   WHERE n.chave_empresa = p_chave_empresa AND n.chave_livro = p_chave_livro;
  PERFORM ortavel.anotar_impressao(p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data,
                                   coalesce(v_antes, 0), p_ultima, p_enviadas, p_fim, p_falha,
                                   p_registada, p_confirmada, p_posto, p_execucao, p_retidas);
END
$f$;
-- The record raised to p_folha; a lower sheet leaves it as it is.
CREATE FUNCTION ortavel.subir_registo(p_chave_empresa text, p_chave_livro text,
                                      p_folha integer) RETURNS void
LANGUAGE sql AS $f$
  UPDATE ortavel.numeracao SET folha = p_folha
   WHERE chave_empresa = p_chave_empresa AND chave_livro = p_chave_livro
     AND (folha IS NULL OR folha < p_folha)
$f$;
-- A run's sheets reserved on the book this connection holds; no row when
-- it does not hold it.
CREATE FUNCTION ortavel.reservar(p_id integer, p_reserva text, p_posto text,
                                 p_primeira integer, p_ultima integer) RETURNS SETOF integer
LANGUAGE sql AS $f$
  UPDATE ortavel.numeracao SET reserva = p_reserva, reserva_posto = p_posto,
         reserva_desde = now(), reserva_primeira = p_primeira, reserva_ultima = p_ultima
   WHERE id = p_id AND ortavel.detem(p_id) RETURNING id
$f$;

CREATE FUNCTION ortavel.registar_livro(p_empresa text, p_livro text, p_chave_empresa text,
                                       p_chave_livro text, p_orgao text, p_numero integer,
                                       p_estado integer, p_abertura text, p_encerramento text,
                                       p_folhas integer, p_primeira integer, p_ultima integer,
                                       p_traco integer, p_termo_completo boolean,
                                       p_sha256_livro text) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.livros (empresa, livro, chave_empresa, chave_livro, orgao, numero, estado,
                              abertura, encerramento, folhas, primeira, ultima, traco,
                              termo_completo, sha256_livro)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_orgao, p_numero, p_estado,
          p_abertura, p_encerramento, p_folhas, p_primeira, p_ultima, p_traco,
          p_termo_completo, p_sha256_livro)
$f$;
-- The company's books locked against another desk's change until the
-- transaction ends.
CREATE FUNCTION ortavel.bloquear_livros(p_chave_empresa text) RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM FROM ortavel.livros WHERE chave_empresa = p_chave_empresa FOR UPDATE;
END
$f$;
-- An open book closed (estado 1); a closed one stays as it was closed.
CREATE FUNCTION ortavel.encerrar_livro(p_encerramento text, p_ultima integer, p_sha256 text,
                                       p_termo_completo boolean, p_id bigint) RETURNS void
LANGUAGE sql AS $f$
  UPDATE ortavel.livros SET estado = 1, encerramento = p_encerramento, ultima = p_ultima,
         sha256_livro = p_sha256, termo_completo = p_termo_completo
   WHERE id = p_id AND estado = 0
$f$;
CREATE FUNCTION ortavel.registar_ata(p_empresa text, p_livro text, p_chave_empresa text,
                                     p_chave_livro text, p_numero_livro integer, p_data text,
                                     p_ficheiro text, p_primeira integer, p_ultima integer,
                                     p_sha256 text, p_documento bytea, p_traco integer,
                                     p_numero_ata integer, p_data_ata text) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.atas (empresa, livro, chave_empresa, chave_livro, numero_livro, data,
                            ficheiro, primeira, ultima, sha256, documento, traco, numero_ata,
                            data_ata)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_numero_livro, p_data,
          p_ficheiro, p_primeira, p_ultima, p_sha256, p_documento, p_traco, p_numero_ata,
          p_data_ata)
$f$;
CREATE FUNCTION ortavel.inutilizar_folha(p_empresa text, p_livro text, p_chave_empresa text,
                                         p_chave_livro text, p_numero_livro integer,
                                         p_folha integer, p_motivo text, p_quem text,
                                         p_data text, p_reimpressa boolean) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.folhas_inutilizadas (empresa, livro, chave_empresa, chave_livro,
                                           numero_livro, folha, motivo, quem, data, reimpressa)
  VALUES (p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_numero_livro, p_folha,
          p_motivo, p_quem, p_data, p_reimpressa)
$f$;

CREATE FUNCTION ortavel.juntar_membro(p_chave_empresa text, p_ordem integer, p_nome text,
                                      p_cargo integer) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.membros (chave_empresa, ordem, nome, cargo)
  VALUES (p_chave_empresa, p_ordem, p_nome, p_cargo)
$f$;
CREATE FUNCTION ortavel.apagar_membros(p_chave_empresa text) RETURNS void
LANGUAGE sql AS $f$
  DELETE FROM ortavel.membros WHERE chave_empresa = p_chave_empresa
$f$;
CREATE FUNCTION ortavel.juntar_reuniao(p_chave_empresa text, p_chave_livro text,
                                       p_numero_livro integer, p_primeira integer,
                                       p_tipo integer) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.reunioes (chave_empresa, chave_livro, numero_livro, primeira, tipo)
  VALUES (p_chave_empresa, p_chave_livro, p_numero_livro, p_primeira, p_tipo)
$f$;
CREATE FUNCTION ortavel.juntar_signatario(p_chave_empresa text, p_chave_livro text,
                                          p_numero_livro integer, p_primeira integer,
                                          p_ordem integer, p_nome text, p_cargo integer,
                                          p_assinada text) RETURNS void
LANGUAGE sql AS $f$
  INSERT INTO ortavel.signatarios (chave_empresa, chave_livro, numero_livro, primeira, ordem,
                                   nome, cargo, assinada)
  VALUES (p_chave_empresa, p_chave_livro, p_numero_livro, p_primeira, p_ordem, p_nome,
          p_cargo, p_assinada)
$f$;
-- A minute's meeting and signatories dropped, to be written anew.
CREATE FUNCTION ortavel.apagar_assinaturas(p_chave_empresa text, p_chave_livro text,
                                           p_numero_livro integer, p_primeira integer)
RETURNS void
LANGUAGE sql AS $f$
  DELETE FROM ortavel.reunioes WHERE chave_empresa = p_chave_empresa
     AND chave_livro = p_chave_livro AND numero_livro = p_numero_livro AND primeira = p_primeira;
  DELETE FROM ortavel.signatarios WHERE chave_empresa = p_chave_empresa
     AND chave_livro = p_chave_livro AND numero_livro = p_numero_livro AND primeira = p_primeira;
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
-- A signature recorded, and noted in the log's chain.
CREATE FUNCTION ortavel.registar_assinatura(p_origem text, p_assinante text, p_data bigint,
                                            p_assinado text, p_assinaturas integer)
RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  INSERT INTO ortavel.assinaturas_registadas (sha256_origem, assinante, data, sha256_assinado,
                                              assinaturas)
  VALUES (p_origem, p_assinante, to_timestamp(p_data), p_assinado, p_assinaturas);
  PERFORM ortavel.anotar_evento('assinatura registada', '', '',
                                ARRAY[p_origem, p_assinante, p_data::text, p_assinado,
                                      p_assinaturas::text]);
END
$f$;
)sql";
}

// The log of runs and corrections as a chain (settings/HistoryChain.h, whose
// form hash_historico writes the same way): each entry notes who appended
// it ("papel", the database role the desk logged in as) and when ("quando",
// the server's clock; none for entries logged before), the SHA-256 of the
// entry before it ("anterior", '' for the first) and its own ("hash").
// anotar appends every entry, one append at a time (the chain's lock, held
// to the end of the transaction), so that desks appending together make one
// chain; the entries logged before are chained from the first as they
// stand. verificar_historico tells the first entry at which the chain
// breaks, none when it is whole: its id, its date, and why (1: its fields
// are not those it was hashed with; 2: it does not follow the entry before
// it, one removed, moved or put in between). The log's other entries, a
// book opened or closed, a minute placed, a sheet spoiled, a minute's
// signatures saved, are in "anotacoes" (their kind, "tipo", and their fields,
// "campos", as ortavel.anotar_evento was given them), numbered from the same
// sequence as the runs, in the same chain.
constexpr const char* historyChainUpgrade() {
    return R"sql(
ALTER TABLE ortavel.impressoes ADD COLUMN papel text NOT NULL DEFAULT '',
  ADD COLUMN quando timestamptz, ADD COLUMN anterior text, ADD COLUMN hash text;

CREATE TABLE ortavel.anotacoes (
  id bigint PRIMARY KEY DEFAULT nextval('ortavel.impressoes_id_seq'),
  tipo text NOT NULL, chave_empresa text NOT NULL, chave_livro text NOT NULL,
  campos text[] NOT NULL, papel text NOT NULL, quando timestamptz NOT NULL,
  anterior text NOT NULL, hash text NOT NULL);

CREATE FUNCTION ortavel.hash_historico(p_anterior text, p_campos text[]) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  v_forma text := octet_length(coalesce(p_anterior, '')) || ':' || coalesce(p_anterior, '');
  v_campo text;
BEGIN
  FOREACH v_campo IN ARRAY p_campos LOOP
    v_campo := coalesce(v_campo, '');
    v_forma := v_forma || octet_length(v_campo) || ':' || v_campo;
  END LOOP;
  RETURN encode(sha256(convert_to(v_forma, 'UTF8')), 'hex');
END
$f$;

CREATE FUNCTION ortavel.campos_impressao(i ortavel.impressoes) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  RETURN ARRAY[i.id::text, i.empresa, i.livro, i.data, i.primeira::text, i.ultima::text,
               i.enviadas::text, i.fim::text, i.falha, i.registada::text,
               CASE WHEN i.confirmada THEN '1' ELSE '0' END, i.retidas::text, i.posto,
               coalesce(i.execucao, ''), i.papel,
               coalesce(to_char(i.quando AT TIME ZONE 'UTC',
                                'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'), '')];
END
$f$;

CREATE FUNCTION ortavel.campos_anotacao(a ortavel.anotacoes) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  RETURN ARRAY[a.id::text, a.tipo, a.chave_empresa, a.chave_livro] || a.campos ||
         ARRAY[a.papel, to_char(a.quando AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"')];
END
$f$;

-- The hash of the log's last entry, '' while it has none.
CREATE FUNCTION ortavel.ultimo_hash() RETURNS text
LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN coalesce((SELECT u.hash
                     FROM ((SELECT i.id, i.hash FROM ortavel.impressoes i ORDER BY i.id DESC
                            LIMIT 1)
                           UNION ALL
                           (SELECT a.id, a.hash FROM ortavel.anotacoes a ORDER BY a.id DESC
                            LIMIT 1)) AS u
                    ORDER BY u.id DESC LIMIT 1), '');
END
$f$;

DO $d$
DECLARE
  r ortavel.impressoes;
  v_anterior text := '';
BEGIN
  FOR r IN SELECT * FROM ortavel.impressoes ORDER BY id LOOP
    UPDATE ortavel.impressoes SET anterior = v_anterior,
           hash = ortavel.hash_historico(v_anterior, ortavel.campos_impressao(r))
     WHERE id = r.id RETURNING hash INTO v_anterior;
  END LOOP;
END
$d$;
ALTER TABLE ortavel.impressoes ALTER COLUMN anterior SET NOT NULL,
  ALTER COLUMN hash SET NOT NULL;

CREATE FUNCTION ortavel.anotar(p_empresa text, p_livro text, p_chave_empresa text,
                               p_chave_livro text, p_data text, p_primeira integer,
                               p_ultima integer, p_enviadas integer, p_fim integer,
                               p_falha text, p_registada integer, p_confirmada boolean,
                               p_posto text, p_execucao text, p_retidas integer)
RETURNS bigint
LANGUAGE plpgsql AS $f$
DECLARE
  r ortavel.impressoes;
BEGIN
  -- One append at a time, each entry numbered after the one before it.
  PERFORM pg_advisory_xact_lock(20306, -1);
  r.id := nextval('ortavel.impressoes_id_seq');
  r.empresa := p_empresa;
  r.livro := p_livro;
  r.data := p_data;
  r.primeira := p_primeira;
  r.ultima := p_ultima;
  r.enviadas := p_enviadas;
  r.fim := p_fim;
  r.falha := p_falha;
  r.registada := p_registada;
  r.confirmada := p_confirmada;
  r.posto := p_posto;
  r.execucao := p_execucao;
  r.retidas := p_retidas;
  r.papel := session_user;
  r.quando := now();
  r.anterior := ortavel.ultimo_hash();
  r.hash := ortavel.hash_historico(r.anterior, ortavel.campos_impressao(r));
  INSERT INTO ortavel.impressoes (id, empresa, livro, chave_empresa, chave_livro, data,
                                  primeira, ultima, enviadas, fim, falha, registada,
                                  confirmada, posto, execucao, retidas, papel, quando,
                                  anterior, hash)
  VALUES (r.id, p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data, p_primeira,
          p_ultima, p_enviadas, p_fim, p_falha, p_registada, p_confirmada, p_posto,
          p_execucao, p_retidas, r.papel, r.quando, r.anterior, r.hash);
  RETURN r.id;
END
$f$;

CREATE OR REPLACE FUNCTION ortavel.registar(p_empresa text, p_livro text, p_chave_empresa text,
                                            p_chave_livro text, p_data text, p_primeira integer,
                                            p_ultima integer, p_enviadas integer, p_fim integer,
                                            p_falha text, p_registada integer,
                                            p_confirmada boolean, p_posto text,
                                            p_execucao text, p_devolver boolean,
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
  PERFORM ortavel.anotar(p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data,
                         p_primeira, p_ultima, p_enviadas, p_fim, p_falha, p_registada,
                         p_confirmada, p_posto, p_execucao, p_retidas);
  IF p_devolver THEN
    v_devolvido := ortavel.devolver(v_id);
  END IF;
  RETURN QUERY SELECT v_folha, v_devolvido, v_id;
END
$f$;

CREATE FUNCTION ortavel.anotar_evento(p_tipo text, p_chave_empresa text, p_chave_livro text,
                                      p_campos text[])
RETURNS bigint
LANGUAGE plpgsql AS $f$
DECLARE
  a ortavel.anotacoes;
BEGIN
  PERFORM pg_advisory_xact_lock(20306, -1);
  a.id := nextval('ortavel.impressoes_id_seq');
  a.tipo := p_tipo;
  a.chave_empresa := p_chave_empresa;
  a.chave_livro := p_chave_livro;
  a.campos := coalesce(p_campos, '{}');
  a.papel := session_user;
  a.quando := now();
  a.anterior := ortavel.ultimo_hash();
  a.hash := ortavel.hash_historico(a.anterior, ortavel.campos_anotacao(a));
  INSERT INTO ortavel.anotacoes (id, tipo, chave_empresa, chave_livro, campos, papel, quando,
                                 anterior, hash)
  VALUES (a.id, a.tipo, a.chave_empresa, a.chave_livro, a.campos, a.papel, a.quando,
          a.anterior, a.hash);
  RETURN a.id;
END
$f$;

CREATE FUNCTION ortavel.verificar_historico()
RETURNS TABLE (registo bigint, data text, motivo integer)
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  r record;
  v_anterior text := '';
BEGIN
  FOR r IN SELECT e.* FROM (
             SELECT i.id, i.data, i.anterior, i.hash, ortavel.campos_impressao(i) AS campos
               FROM ortavel.impressoes i
             UNION ALL
             SELECT a.id, to_char(a.quando AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
                    a.anterior, a.hash, ortavel.campos_anotacao(a)
               FROM ortavel.anotacoes a) AS e
            ORDER BY e.id LOOP
    IF r.anterior IS DISTINCT FROM v_anterior THEN
      RETURN QUERY SELECT r.id, r.data, 2;
      RETURN;
    END IF;
    IF r.hash IS DISTINCT FROM ortavel.hash_historico(r.anterior, r.campos) THEN
      RETURN QUERY SELECT r.id, r.data, 1;
      RETURN;
    END IF;
    v_anterior := r.hash;
  END LOOP;
END
$f$;

-- Every entry of the log is appended by anotar: the one a correction
-- appends with its record (corrigir_registo) too.
CREATE OR REPLACE FUNCTION ortavel.anotar_impressao(p_empresa text, p_livro text,
                                                    p_chave_empresa text, p_chave_livro text,
                                                    p_data text, p_primeira integer,
                                                    p_ultima integer, p_enviadas integer,
                                                    p_fim integer, p_falha text,
                                                    p_registada integer, p_confirmada boolean,
                                                    p_posto text, p_execucao text,
                                                    p_retidas integer) RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM ortavel.anotar(p_empresa, p_livro, p_chave_empresa, p_chave_livro, p_data, p_primeira,
                         p_ultima, p_enviadas, p_fim, p_falha, p_registada, p_confirmada,
                         p_posto, p_execucao, p_retidas);
END
$f$;
)sql";
}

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
    deskWritesUpgrade(),
    historyChainUpgrade(),
    signatureRecordsUpgrade(),
};

constexpr int kUpgradeCount = static_cast<int>(std::size(kUpgrades));
static_assert(kUpgradeCount == kSchemaVersion);

int storedVersion(Connection& connection) {
    const Result result = connection.exec("SELECT max(versao) FROM ortavel.versao");
    return result.isNull(0, 0) ? 0 : result.integer(0, 0);
}

}  // namespace

void checkSchema(Connection& connection) {
    const int version =
        connection.exec("SELECT to_regclass('ortavel.versao') IS NOT NULL").boolean(0, 0)
            ? storedVersion(connection)
            : 0;
    if (version == kSchemaVersion) {
        return;
    }
    const settings::OfficeSettings& office = connection.settings();
    if (version > kSchemaVersion) {
        throw EOffice(QString::fromUtf8(texts::kNewerSchema)
                          .arg(placeOf(office))
                          .arg(version)
                          .arg(kSchemaVersion));
    }
    throw EOffice(QString::fromUtf8(texts::kOlderSchema)
                      .arg(placeOf(office))
                      .arg(version)
                      .arg(kSchemaVersion)
                      .arg(QStringLiteral(ORTAVEL_OFFICE_DATABASE_SCRIPT " %1 %2")
                               .arg(office.database, office.user)));
}

// psql's variables, set by \gset, choose the steps a database needs; the
// steps' own text never names one (psql would put its value there).
QByteArray schemaScript() {
    QByteArray script =
        "CREATE TABLE IF NOT EXISTS ortavel.versao (versao integer NOT NULL);\n"
        "SELECT coalesce(max(versao), 0) AS ortavel_versao FROM ortavel.versao \\gset\n";
    script += "SELECT :ortavel_versao > " + QByteArray::number(kSchemaVersion) +
              " AS ortavel_mais_nova \\gset\n"
              "\\if :ortavel_mais_nova\n"
              "SELECT pg_catalog.set_config('ortavel.versao_dados', :'ortavel_versao', true);\n"
              "DO $$BEGIN RAISE EXCEPTION 'A base de dados tem a versão % dos dados, mais "
              "recente do que a " +
              QByteArray::number(kSchemaVersion) +
              " deste Ortavel.', current_setting('ortavel.versao_dados'); END$$;\n"
              "\\endif\n";
    for (int step = 0; step < kSchemaVersion; ++step) {
        script += "SELECT :ortavel_versao <= " + QByteArray::number(step) +
                  " AS ortavel_passo \\gset\n\\if :ortavel_passo\n";
        script += kUpgrades[step];
        script += "\n\\endif\n";
    }
    script += "DELETE FROM ortavel.versao;\nINSERT INTO ortavel.versao VALUES (" +
              QByteArray::number(kSchemaVersion) + ");\n";
    return script;
}

}  // namespace office
