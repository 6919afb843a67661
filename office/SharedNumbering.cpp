/*
 * Keeps the last sheet recorded for each book, the lock that reserves a book to one desk, and the
 * log of runs and events. The id of a book's numbering row is also the number its advisory lock is
 * taken on. A change to a book calls lockBookForUpdate inside a transaction, then reads with
 * recordOf and writes with setRecord. A printed run goes another way: registerRun passes it to the
 * database in one statement and updates the books held here from the answer.
 */
#include "office/SharedNumbering.h"
#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/OfficeRegister.h"
#include "office/OfficeTexts.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "settings/RegisterRules.h"

namespace office {

using settings::PrintedRun;
using settings::RunEnding;

namespace {

// runAt reads these by position, up to retidas at 12, so the two must be changed together.
constexpr char kRunColumns[] =
    "empresa, livro, data, primeira, ultima, enviadas, fim, falha, registada, confirmada, posto, "
    "execucao, retidas";

PrintedRun runAt(const Result& rows, int row) {
    PrintedRun run;
    run.company = rows.text(row, 0);
    run.book = rows.text(row, 1);
    run.when = QDateTime::fromString(rows.text(row, 2), Qt::ISODate);
    run.first = rows.integer(row, 3);
    run.last = rows.integer(row, 4);
    run.sent = rows.integer(row, 5);
    // The stored number is cast without a check, so the values of RunEnding must keep the meaning
    // they had when the rows were written.
    run.ending = static_cast<RunEnding>(rows.integer(row, 6));
    run.failure = rows.text(row, 7);
    run.recorded = rows.integer(row, 8);
    run.confirmed = rows.boolean(row, 9);
    run.desk = rows.text(row, 10);
    run.reservation = rows.text(row, 11);
    run.held = rows.integer(row, 12);
    return run;
}

}  // namespace

int bookRow(Connection& db, const QString& company, const QString& book) {
    const Result row = db.exec("SELECT ortavel.livro_numeracao($1, $2, $3, $4)",
                               {company, book, keyOf(company), keyOf(book)});
    return row.integer(0, 0);
}

// Needs an open transaction: the lock lasts until the transaction ends, and outside one it would
// be gone as soon as the statement finished. It does not wait; a book locked elsewhere raises
// EOffice at once, naming the desk and the time found in the numbering row.
void lockBookForUpdate(Connection& db, const QString& company, const QString& book) {
    const int id = bookRow(db, company, book);
    // When detem is true the CASE stops there and no further lock is taken. Otherwise the lock is
    // made of the class and the row's id, the pair that readLeftReservations looks for in
    // pg_locks.
    const Result taken = db.exec(
        "SELECT CASE WHEN ortavel.detem($1) THEN true ELSE pg_try_advisory_xact_lock($2, $1) "
        "END, posto, "
        "extract(epoch FROM desde)::bigint FROM ortavel.numeracao WHERE id = $1",
        {id, kLockClass});
    if (!taken.boolean(0, 0)) {
        throw EOffice(busyMessage(company, book, taken.text(0, 1),
                                  QDateTime::fromSecsSinceEpoch(taken.integer64(0, 2))));
    }
}

QString busyMessage(const QString& company, const QString& book, const QString& desk,
                    const QDateTime& since) {
    // Passing the four texts in one call replaces the places in a single pass, so a book name that
    // contains %2 is not filled in a second time.
    return QString::fromUtf8(texts::kBookBusy)
        .arg(book, company, desk, since.toLocalTime().toString(QStringLiteral("HH:mm")));
}

namespace {

// The run appended to the log by the schema's function named in sql, which
// takes the run's fields in this order.
void logRun(Connection& db, const char* sql, const PrintedRun& run) {
    // A run that names no desk is logged under this one, and an empty reservation is passed as
    // null rather than as empty text.
    db.exec(
        sql,
        {run.company, run.book, keyOf(run.company), keyOf(run.book), run.when.toString(Qt::ISODate),
         run.first, run.last, run.sent, static_cast<int>(run.ending), run.failure, run.recorded,
         run.confirmed, run.desk.isEmpty() ? deskName() : run.desk,
         run.reservation.isEmpty() ? Param(std::nullopt) : Param(run.reservation), run.held});
}

// The fields as an array literal of the server's, each element quoted.
QString arrayLiteral(const QStringList& fields) {
    QStringList quoted;
    for (QString field : fields) {
        // Backslashes are doubled before quotes are escaped. In the other order the backslash put
        // before a quote would itself be doubled, and the quote would then end the element early.
        field.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        field.replace(QLatin1Char('"'), QLatin1String("\\\""));
        // Quoting keeps commas, braces, an empty field and the word NULL as plain text; an empty
        // list gives {}.
        quoted << QLatin1Char('"') + field + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace

void appendRun(Connection& db, const PrintedRun& run) {
    logRun(db,
           "SELECT ortavel.anotar($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, "
           "$15)",
           run);
}

void noteEvent(Connection& db, const char* kind, const QString& company, const QString& book,
               const QStringList& fields) {
    // The fields travel as one text cast to an array, so events with different numbers of fields
    // share this statement.
    db.exec("SELECT ortavel.anotar_evento($1, $2, $3, $4::text[])",
            {QString::fromUtf8(kind), keyOf(company), keyOf(book), arrayLiteral(fields)});
}

void noteEvent(Connection& db, const settings::LoggedEvent& event) {
    noteEvent(db, event.kind, event.company, event.book, event.fields);
}

// No value means either that the book has no numbering row or that its row has no sheet yet; a
// recorded 0 is returned as 0. Nothing is locked, so a caller that writes on the strength of the
// answer should hold the book's lock first.
std::optional<int> recordOf(Connection& db, const QString& company, const QString& book) {
    const Result row =
        db.exec("SELECT folha FROM ortavel.numeracao WHERE chave_empresa = $1 AND chave_livro = $2",
                {keyOf(company), keyOf(book)});
    if (row.rows() == 0 || row.isNull(0, 0)) {
        return std::nullopt;
    }
    return row.integer(0, 0);
}

void setRecord(Connection& db, const QString& company, const QString& book, int page) {
    // The record and its logged correction in one: the desks' role lowers
    // a record no other way.
    const std::optional<int> before = recordOf(db, company, book);
    logRun(db,
           "SELECT ortavel.corrigir_registo($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
           "$13, $14, $15)",
           settings::correctionOf(company, book, before, page, deskName()));
}

std::optional<int> OfficeRegister::readLastPage(const QString& company, const QString& book) {
    return recordOf(connection(), company, book);
}

void OfficeRegister::readLastPages(const std::function<void(const settings::LastPage&)>& add) {
    const Result rows = connection().exec(
        "SELECT empresa, livro, folha FROM ortavel.numeracao WHERE folha IS NOT NULL ORDER BY id");
    for (int row = 0; row < rows.rows(); ++row) {
        add({rows.text(row, 0), rows.text(row, 1), rows.integer(row, 2)});
    }
}

void OfficeRegister::correctLastPage(const QString& company, const QString& book, int page) {
    Connection& db = connection();
    Transaction correction(db);
    lockBookForUpdate(db, company, book);
    setRecord(db, company, book, page);
    correction.commit();
}

std::optional<int> registerRun(Connection& db, const PrintedRun& run, bool giveBack) {
    const Result row = db.exec(
        "SELECT folha, devolvido, id FROM ortavel.registar($1, $2, $3, $4, $5, $6, $7, $8, $9, "
        "$10, $11, $12, $13, $14, $15, $16)",
        {run.company, run.book, keyOf(run.company), keyOf(run.book), run.when.toString(Qt::ISODate),
         run.first, run.last, run.sent, static_cast<int>(run.ending), run.failure, run.recorded,
         run.confirmed, run.desk.isEmpty() ? deskName() : run.desk,
         run.reservation.isEmpty() ? Param(std::nullopt) : Param(run.reservation), giveBack,
         run.held});
    // giveBack is only the request; devolvido says whether the book really was given back. The
    // hold is dropped on that answer, so it is not forgotten here while the database still keeps
    // it.
    if (row.boolean(0, 1)) {
        // Given back with the record: the hold knows it from here.
        heldBooks().remove(row.integer(0, 2));
    }
    if (row.isNull(0, 0)) {
        return std::nullopt;
    }
    return row.integer(0, 0);
}

// waitIfBusy is for a desk's store that another program holds; the server
// has no such wait.
std::optional<int> OfficeRegister::recordRun(const PrintedRun& run, bool /*waitIfBusy*/,
                                             bool giveBack) {
    return registerRun(connection(), run, giveBack);
}

QList<PrintedRun> OfficeRegister::readRuns(const QString& company, const QString& book) {
    // The text is kept in a variable because constData() points into it and must stay valid during
    // exec.
    const QByteArray sql = QByteArrayLiteral("SELECT ") + kRunColumns +
                           " FROM ortavel.impressoes WHERE chave_empresa = $1 AND "
                           "chave_livro = $2 ORDER BY id";
    const Result rows = connection().exec(sql.constData(), {keyOf(company), keyOf(book)});
    QList<PrintedRun> runs;
    for (int row = 0; row < rows.rows(); ++row) {
        runs << runAt(rows, row);
    }
    return runs;
}

std::optional<settings::ChainBreak> OfficeRegister::checkHistory() {
    const Result row =
        connection().exec("SELECT registo, data, motivo FROM ortavel.verificar_historico()");
    // No row means that no break was found in the history; otherwise the first row describes it.
    if (row.rows() == 0) {
        return std::nullopt;
    }
    return settings::ChainBreak{row.integer64(0, 0),
                                QDateTime::fromString(row.text(0, 1), Qt::ISODate),
                                static_cast<settings::ChainFault>(row.integer(0, 2))};
}

// A reservation of this desk counts as left behind when no session holds the lock on its row, so a
// run still printing under its lock is not listed. In pg_locks an objsubid of 2 marks advisory
// locks made of two numbers, with the class in classid and the row's id in objid. A lock merely
// waited for is not granted and does not count.
QList<settings::Reservation> OfficeRegister::readLeftReservations() {
    const Result rows = connection().exec(
        "SELECT reserva, empresa, livro, extract(epoch FROM reserva_desde)::bigint, "
        "reserva_primeira, reserva_ultima FROM ortavel.numeracao n "
        "WHERE reserva IS NOT NULL AND reserva_posto = $1 AND NOT EXISTS (SELECT 1 FROM pg_locks l "
        "WHERE l.locktype = 'advisory' AND l.classid = $2 AND l.objid = n.id AND l.objsubid = 2 "
        "AND l.granted) ORDER BY reserva_desde, id",
        {deskName(), static_cast<qint64>(kLockClass)});
    QList<settings::Reservation> left;
    for (int row = 0; row < rows.rows(); ++row) {
        left << settings::Reservation{
            rows.text(row, 0),    rows.text(row, 1),
            rows.text(row, 2),    QDateTime::fromSecsSinceEpoch(rows.integer64(row, 3)),
            rows.integer(row, 4), rows.integer(row, 5)};
    }
    return left;
}

}  // namespace office
