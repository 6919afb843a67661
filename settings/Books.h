#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

#include "settings/Signatories.h"

// The register of a company's books: each book opened by its opening term,
// the minutes placed on its sheets, and its closing. A book's last sheet
// used is the numbering record the header window keeps for the company and
// the book's name (settings/Companies.h): one record, never two.
namespace settings {

// The books: "Numero" (the count B) and, for b = 0 ... B - 1, "Empresa<b>",
// "Livro<b>" (its name), "Orgao<b>" (the body whose minutes it holds),
// "NumeroLivro<b>" (its number), "Estado<b>" (a BookState), "Abertura<b>"
// and "Encerramento<b>" (ISO dates, the latter empty while it is open),
// "Folhas<b>" (sheets planned), "Primeira<b>" (its first sheet) and
// "Ultima<b>" (its last sheet used, kept when it is closed) and "Traco<b>"
// (a RestLine, the line its minutes' blank rests are closed with; a book
// kept before it had one takes the diagonal), "TermoCompleto<b>" (1 when its
// closing term states the book: its minutes and the SHA-256 of its file)
// and "Sha256Livro<b>" (that SHA-256, set as it is closed).
inline constexpr char kLivrosKey[] = "\\Software\\KELMARO Lda\\ORV\\Livros";
// The fewest values a book's entry holds (one kept before its line and its
// closing term were chosen holds ten).
inline constexpr int kBookEntryValues = 10;
// The minutes placed on the books' sheets, oldest first: "Numero" (the
// count M) and, for m = 0 ... M - 1, "Empresa<m>", "Livro<m>",
// "NumeroLivro<m>", "Data<m>" (ISO date and time), "Ficheiro<m>" (the file's
// name), "Primeira<m>" and "Ultima<m>" (its sheets), "Sha256<m>" (of the
// file as it was placed) and "Conteudo<m>", the SHA-256 of the file's bytes,
// which are kept apart in their own file (settings/MinuteFiles.h), from
// which the book's PDF places it again. A store written before the bytes
// were kept apart, and a backup copy, hold them in the entry itself as
// "Documento<m>" (binary) instead of "Conteudo<m>". A minute whose meeting
// was given as it was placed also holds "NumeroAta<m>" (its number, "Ata
// n.º 12") and "DataAta<m>" (the meeting's ISO date); one placed without
// them, or before they were asked, holds neither.
inline constexpr char kAtasKey[] = "\\Software\\KELMARO Lda\\ORV\\Atas";
// The fewest values a minute's entry holds (one placed before its line was
// kept holds nine).
inline constexpr int kMinuteEntryValues = 9;

// The sheets spoiled in the books (torn or misprinted), in the order they
// were spoiled: "Numero" (the count S) and, for s = 0 ... S - 1,
// "Empresa<s>", "Livro<s>", "NumeroLivro<s>", "Folha<s>" (its number),
// "Motivo<s>" (why), "Quem<s>" (the desk and user who spoiled it), "Data<s>"
// (ISO date and time) and "Reimpressa<s>" (1 when it was reprinted as a
// spoiled sheet, 0 when the spoiled paper itself is kept).
inline constexpr char kInutilizadasKey[] = "\\Software\\KELMARO Lda\\ORV\\Inutilizadas";
inline constexpr int kSpoiledEntryValues = 8;

enum class BookState { Open = 0, Closed = 1 };

// The line that closes what a minute's last page leaves blank of its sheet's
// body: none, a diagonal across it, or a "Z" (its top and bottom edges and
// the diagonal between them).
enum class RestLine { None = 0, Diagonal = 1, Z = 2 };
// A stored value as a RestLine; one that names none reads as fallback.
RestLine restLineOf(int stored, RestLine fallback);

struct Book {
    QString company;
    QString name;  // as the heading prints it: "A C T A S"
    QString body;  // whose minutes it holds: "Assembleia geral"
    int number = 1;
    BookState state = BookState::Open;
    QDate opened;
    int sheetsPlanned = 0;
    int firstSheet = 1;
    // Closed, the last sheet it used; open, the record as it stands (none
    // yet: firstSheet - 1).
    int lastSheet = 0;
    QDate closed;
    // Unset for a numbering record that no register entry names: a book
    // whose sheets were printed before it was registered.
    bool registered = true;
    // How its minutes' blank rests are closed, chosen once as it is opened.
    RestLine restLine = RestLine::Diagonal;
    // Whether its closing term states the book (a book kept before the
    // choice does not), and the SHA-256 of the book's file it states.
    bool closingStatesBook = false;
    QString closingSha256;

    bool isOpen() const { return registered && state == BookState::Open; }
    // Sheets used so far, and those still free of the planned ones.
    int sheetsUsed() const { return std::max(lastSheet - firstSheet + 1, 0); }
    int lastPlannedSheet() const { return firstSheet + sheetsPlanned - 1; }
    int sheetsLeft() const { return std::max(lastPlannedSheet() - lastSheet, 0); }
};

struct PlacedMinute {
    QString company;
    QString book;
    int bookNumber = 1;
    QDateTime placed;
    QString fileName;
    int first = 0;
    int last = 0;
    QString sha256;
    QByteArray document;                 // the file's bytes as placed
    RestLine restLine = RestLine::None;  // as its last page was printed
    // The meeting it records, as given when it was placed: its number
    // ("Ata n.º 12"; 0 when none was given) and date (invalid when none).
    int meetingNumber = 0;
    QDate meetingDate = QDate();
};

// The number and date a minute states for its meeting: those given as it
// was placed, or else its place in the book (order, from 1) and the day it
// was placed.
int minuteNumber(const PlacedMinute& minute, int order);
QDate minuteDate(const PlacedMinute& minute);

// A sheet of a book's used range spoiled: it stays in the book and in its
// count, never numbered again, and no minute goes on it.
struct SpoiledSheet {
    QString company;
    QString book;
    int bookNumber = 1;
    int sheet = 0;
    QString reason;
    QString who;
    QDateTime when;
    bool reprinted = false;
};

// The company's books: its register's entries in stored order, then each
// numbering record of the company that no register entry names.
QList<Book> readBooks(const QString& company);
// The company's open book of that name, if it has one.
std::optional<Book> readOpenBook(const QString& company, const QString& name);

// The number a new book of the company of that name takes: one past the
// highest of its books of that name.
int nextBookNumber(const QString& company, const QString& name);

// Checks a book about to be opened, raising EBookRefused with what is wrong:
// no company or name, no sheets planned, a first sheet below 1, the name of
// an open book of the company.
void checkNewBook(const Book& book);

// Registers the book as opened, once its opening term has printed or been
// saved. Checked again inside the update. Where the last book of that name
// was closed, its record is set to the sheet before the new book's first,
// and the log says so; a record that no register entry names is the new
// book's own and stays. All or nothing.
void openBook(const Book& book);

// Checks that the company's open book of that name can be closed on date:
// it has used sheets and the date is not before its opening.
void checkClosing(const QString& company, const QString& name, const QDate& date);
// Closes it, keeping the last sheet used and the SHA-256 of the book's file
// that its closing term states (none when it states none: the book's
// closing then states only its count); checked again inside the update;
// all or nothing.
void closeBook(const QString& company, const QString& name, const QDate& date,
               const QString& bookSha256 = {});

// Checks that a numbered run may go on the company's book of that name
// (among its books, as readBooks gives them), raising EBookRefused when the
// register holds the last book of that name closed and none open: a closed
// book takes no more sheets. A name no register entry holds numbers freely.
void checkTakesSheets(const QList<Book>& books, const QString& company, const QString& name);

// Adds the minute to the register's list with its meeting and signatories
// (saveSignatures', none when empty), in one update: all or nothing.
void recordMinute(const PlacedMinute& minute, const MinuteSignatures& signatures = {});
// The minutes placed in the company's book of that name and number, oldest
// first; their documents only when asked for.
QList<PlacedMinute> readMinutes(const QString& company, const QString& book, int bookNumber,
                                bool withDocuments = false);

// Checks that the sheet of the book (as readBooks gives it) can be spoiled,
// raising EBookRefused when it cannot: the book is not open in the
// register, the sheet is outside its used range, it is spoiled already
// (among spoiled, the book's), or no reason is given.
void checkSpoiling(const Book& book, const QList<SpoiledSheet>& spoiled, int sheet,
                   const QString& reason);
// Records the spoiled sheet in the book's log, checked again inside the
// update against the book as the store then holds it; all or nothing.
void recordSpoiledSheet(const SpoiledSheet& spoiled);
// The sheets spoiled in the company's book of that name and number, in the
// order they were spoiled.
QList<SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book, int bookNumber);
// Whether sheet is among spoiled.
bool isSpoiled(const QList<SpoiledSheet>& spoiled, int sheet);

// The upgrade of a store written before the minutes' bytes were kept apart:
// each entry's "Documento<m>" moved to its own file and named by
// "Conteudo<m>", all in one update; a store that holds none is not written.
// Run at the program's start and after a copy is put back.
void moveMinutesOut();
// The other way, for a backup copy of the store (its file at storeCopy): the
// bytes of each minute brought into its entry, so that the copy holds them
// whole on its own.
void bringMinutesIn(const QString& storeCopy);

// The rules above on what a store holds, for a store other than this
// desk's: the company's books from the register's entries and the
// numbering records; a new book checked against the entries; the open book
// to close, its index among the entries put in index.
struct LastPage;
QList<Book> booksOf(const QString& company, const QList<Book>& entries,
                    const QList<LastPage>& records);
void checkNewBookAgainst(const QList<Book>& entries, const Book& book);
// Among the company's books: its open book of that name, and the number a
// new book of that name takes.
std::optional<Book> openBookNamed(const QList<Book>& books, const QString& name);
int nextNumberAmong(const QList<Book>& books, const QString& name);
Book checkedClosing(const QList<Book>& entries, std::optional<int> record, const QString& company,
                    const QString& name, const QDate& date, int& index);

}  // namespace settings
