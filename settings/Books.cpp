/*
 * Keeps the register of companies' books, the minutes placed in them and their spoiled sheets as
 * numbered entries of the registry store, and holds the rules for what a book may do. Opening,
 * closing and spoiling each begin an update, read the register inside it, check, write, log the
 * event and commit, so a check made earlier by a caller is made again on what the store then
 * holds. An open book's last sheet comes from the numbering record, which withRecord merges into
 * the entry read. Minutes' bytes live in separate files that the entries name.
 */
#include "settings/Books.h"
#include "settings/LoggedEvents.h"

#include <algorithm>
#include <optional>

#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/MinuteFiles.h"
#include "settings/RegisterRules.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"

namespace settings {
namespace {

// Base names to which indexed adds the entry's number. Books, minutes and spoiled sheets share
// several of them under their own keys: kFirstName and kLastName are a book's range in one and a
// minute's sheets in another. They are the stored format, so changing one makes the values already
// kept under it unreadable.
constexpr char kCompanyName[] = "Empresa";
constexpr char kBookName[] = "Livro";
constexpr char kBodyName[] = "Orgao";
constexpr char kNumberName[] = "NumeroLivro";
constexpr char kStateName[] = "Estado";
constexpr char kOpenedName[] = "Abertura";
constexpr char kClosedName[] = "Encerramento";
constexpr char kPlannedName[] = "Folhas";
constexpr char kFirstName[] = "Primeira";
constexpr char kLastName[] = "Ultima";
constexpr char kRestLineName[] = "Traco";
constexpr char kStatesBookName[] = "TermoCompleto";
constexpr char kBookHashName[] = "Sha256Livro";

constexpr char kDateName[] = "Data";
constexpr char kFileName[] = "Ficheiro";
constexpr char kHashName[] = "Sha256";
constexpr char kDocumentName[] = "Documento";
constexpr char kContentName[] = "Conteudo";
constexpr char kMeetingNumberName[] = "NumeroAta";
constexpr char kMeetingDateName[] = "DataAta";

constexpr char kSheetName[] = "Folha";
constexpr char kReasonName[] = "Motivo";
constexpr char kWhoName[] = "Quem";
constexpr char kReprintedName[] = "Reimpressa";

// An invalid date is written as empty text, which QDate::fromString reads back as an invalid date,
// so "not closed yet" survives the round trip.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Entry i's line, or fallback for an entry kept without one.
RestLine readRestLine(Registry& registry, int i, RestLine fallback) {
    // Zero is a real choice (RestLine::None), so a missing line is told by ValueExists and not by
    // the number read.
    const QString name = indexed(kRestLineName, i);
    return registry.ValueExists(name) ? restLineOf(registry.ReadInteger(name), fallback) : fallback;
}

// Reads from whichever key is current, so the caller must have opened kLivrosKey. The last sheet
// it gives is the stored one, which for an open book still has to pass through withRecord.
Book readEntry(Registry& registry, int b) {
    Book book;
    book.company = registry.ReadString(indexed(kCompanyName, b));
    book.name = registry.ReadString(indexed(kBookName, b));
    book.body = registry.ReadString(indexed(kBodyName, b));
    book.number = registry.ReadInteger(indexed(kNumberName, b));
    // Anything stored other than 1 reads as open, so the cast never brings a value outside
    // BookState into a Book.
    book.state = registry.ReadInteger(indexed(kStateName, b)) == static_cast<int>(BookState::Closed)
                     ? BookState::Closed
                     : BookState::Open;
    book.opened = QDate::fromString(registry.ReadString(indexed(kOpenedName, b)), Qt::ISODate);
    book.closed = QDate::fromString(registry.ReadString(indexed(kClosedName, b)), Qt::ISODate);
    book.sheetsPlanned = registry.ReadInteger(indexed(kPlannedName, b));
    book.firstSheet = registry.ReadInteger(indexed(kFirstName, b));
    book.lastSheet = registry.ReadInteger(indexed(kLastName, b));
    book.restLine = readRestLine(registry, b, RestLine::Diagonal);
    book.closingStatesBook = registry.ValueExists(indexed(kStatesBookName, b)) &&
                             registry.ReadInteger(indexed(kStatesBookName, b)) == 1;
    book.closingSha256 = registry.ReadString(indexed(kBookHashName, b));
    return book;
}

// Writes every value of entry b into the current key but not the entry count: openBook raises the
// count itself, and closeBook rewrites an entry already counted.
void writeEntry(Registry& registry, int b, const Book& book) {
    registry.WriteString(indexed(kCompanyName, b), book.company);
    registry.WriteString(indexed(kBookName, b), book.name);
    registry.WriteString(indexed(kBodyName, b), book.body);
    registry.WriteInteger(indexed(kNumberName, b), book.number);
    registry.WriteInteger(indexed(kStateName, b), static_cast<int>(book.state));
    registry.WriteString(indexed(kOpenedName, b), dateText(book.opened));
    registry.WriteString(indexed(kClosedName, b), dateText(book.closed));
    registry.WriteInteger(indexed(kPlannedName, b), book.sheetsPlanned);
    registry.WriteInteger(indexed(kFirstName, b), book.firstSheet);
    registry.WriteInteger(indexed(kLastName, b), book.lastSheet);
    registry.WriteInteger(indexed(kRestLineName, b), static_cast<int>(book.restLine));
    registry.WriteInteger(indexed(kStatesBookName, b), book.closingStatesBook ? 1 : 0);
    registry.WriteString(indexed(kBookHashName, b), book.closingSha256);
}

// Every register entry, in stored order, read in the registry's current
// state (inside an update, the update's).
QList<Book> readEntries(Registry& registry) {
    // Holds the books of all companies, unfiltered, so that a position in the list is also the
    // entry's number in the store. openBook and closeBook write by that position; dropping or
    // sorting entries here would make them write over the wrong book. A missing key gives an empty
    // register.
    QList<Book> books;
    if (!registry.OpenKey(QLatin1String(kLivrosKey), false)) {
        return books;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, kBookEntryValues);
    for (int b = 0; b < count; ++b) {
        books << readEntry(registry, b);
    }
    return books;
}

// The book's number is not compared: books 1 and 2 of one name both match, and callers tell them
// apart by state or by number.
bool sameBook(const Book& book, const QString& company, const QString& name) {
    return sameCompanyName(book.company, company) && sameBookName(book.name, name);
}

// The index of the company's open book of that name among entries, or -1.
int openEntry(const QList<Book>& entries, const QString& company, const QString& name) {
    // The first open match is enough, since checkNewBookAgainst refuses a second open book of the
    // same company and name.
    for (int b = 0; b < entries.size(); ++b) {
        if (entries[b].state == BookState::Open && sameBook(entries[b], company, name)) {
            return b;
        }
    }
    return -1;
}

// An open book's last sheet is its numbering record; none yet is the sheet
// before its first.
Book withRecord(Book book, std::optional<int> record) {
    // With a first sheet of 51 and a record of 60, the book has used 60 - 51 + 1 = 10 sheets; with
    // no record the last sheet becomes 50 and the count 0. A closed book keeps its stored last
    // sheet, because the record goes by name and may by now belong to its successor.
    if (book.state == BookState::Open) {
        book.lastSheet = record.value_or(book.firstSheet - 1);
    }
    return book;
}

QString refusal(const char* message) {
    return QString::fromUtf8(message);
}

QString refusal(const char* message, const QString& name, const QString& company) {
    return QString::fromUtf8(message).arg(name, company);
}

// The minute's bytes: from their own file, or, in a store or a copy written
// before they were kept apart, from the entry itself.
QByteArray documentOf(Registry& registry, int m) {
    // A named file wins over bytes held in the entry, so code that puts bytes into an entry must
    // also remove its kContentName, as bringMinutesIn does.
    const QString content = registry.ReadString(indexed(kContentName, m));
    return content.isEmpty() ? registry.ReadBinaryData(indexed(kDocumentName, m))
                             : readMinuteBytes(content);
}

// The spoiled sheets of the company's book of that name and number, read
// in the registry's current state.
QList<SpoiledSheet> readSpoiled(Registry& registry, const QString& company, const QString& book,
                                int bookNumber) {
    QList<SpoiledSheet> found;
    if (!registry.OpenKey(QLatin1String(kInutilizadasKey), false)) {
        return found;
    }
    const int count = entryCount(registry, kSpoiledEntryValues);
    for (int s = 0; s < count; ++s) {
        SpoiledSheet spoiled;
        spoiled.company = registry.ReadString(indexed(kCompanyName, s));
        spoiled.book = registry.ReadString(indexed(kBookName, s));
        spoiled.bookNumber = registry.ReadInteger(indexed(kNumberName, s));
        // The number is needed beside the name because successive books may share one; without it,
        // the spoiled sheets of book 1 would count against book 2.
        if (!sameCompanyName(spoiled.company, company) || !sameBookName(spoiled.book, book) ||
            spoiled.bookNumber != bookNumber) {
            continue;
        }
        spoiled.sheet = registry.ReadInteger(indexed(kSheetName, s));
        spoiled.reason = registry.ReadString(indexed(kReasonName, s));
        spoiled.who = registry.ReadString(indexed(kWhoName, s));
        spoiled.when =
            QDateTime::fromString(registry.ReadString(indexed(kDateName, s)), Qt::ISODate);
        spoiled.reprinted = registry.ReadInteger(indexed(kReprintedName, s)) == 1;
        found << spoiled;
    }
    return found;
}

// The message with its fields put in (those it names): the book's name last,
// so that a name holding "%1" stays as it is.
QString spoilRefusal(const char* message, const Book& book, int sheet) {
    return QString::fromUtf8(message)
        .replace(QLatin1String("%1"), QString::number(sheet))
        .replace(QLatin1String("%2"), QString::number(book.firstSheet))
        .replace(QLatin1String("%3"), QString::number(book.lastSheet))
        .replace(QLatin1String("%4"), book.name);
}

}  // namespace

bool isSpoiled(const QList<SpoiledSheet>& spoiled, int sheet) {
    return std::any_of(spoiled.begin(), spoiled.end(),
                       [sheet](const SpoiledSheet& s) { return s.sheet == sheet; });
}

// The order of the checks decides which refusal is raised when several apply. The book must come
// with its record already merged, as the used range is taken from firstSheet and lastSheet; for
// sheets 1 to 12 in use, 0 and 13 are both refused. The spoiled list must be this book's alone,
// since only sheet numbers are compared.
void checkSpoiling(const Book& book, const QList<SpoiledSheet>& spoiled, int sheet,
                   const QString& reason) {
    if (!book.isOpen()) {
        throw EBookRefused(spoilRefusal(texts::kSpoilNotOpen, book, sheet));
    }
    // Comes before the range check: with nothing used the last sheet lies below the first (0 and
    // 1), so there is no range to hold the sheet against.
    if (book.sheetsUsed() == 0) {
        throw EBookRefused(spoilRefusal(texts::kSpoilNothingUsed, book, sheet));
    }
    if (sheet < book.firstSheet || sheet > book.lastSheet) {
        throw EBookRefused(spoilRefusal(texts::kSpoilOutsideUsed, book, sheet));
    }
    if (isSpoiled(spoiled, sheet)) {
        throw EBookRefused(spoilRefusal(texts::kSpoilAlready, book, sheet));
    }
    if (reason.trimmed().isEmpty()) {
        throw EBookRefused(refusal(texts::kSpoilWithoutReason));
    }
}

void recordSpoiledSheet(const SpoiledSheet& spoiled) {
    Registry registry;
    registry.BeginUpdate();
    const QList<Book> entries = readEntries(registry);
    const int index = openEntry(entries, spoiled.company, spoiled.book);
    // Starts as an unregistered book, for which isOpen is false. Unless the open entry found also
    // has the number asked for, checkSpoiling refuses it as not open; a sheet meant for closed
    // book 1 therefore cannot land in open book 2.
    Book book;
    book.company = spoiled.company;
    book.name = spoiled.book;
    book.registered = false;
    if (index >= 0 && entries[index].number == spoiled.bookNumber) {
        book = withRecord(entries[index], readLastPage(registry, spoiled.company, spoiled.book));
    }
    // Runs before the first write, so a refusal leaves nothing half recorded.
    checkSpoiling(book, readSpoiled(registry, spoiled.company, spoiled.book, spoiled.bookNumber),
                  spoiled.sheet, spoiled.reason);
    // The first call tells whether the key was there, the second creates it if not. The count is
    // read only from a key that already existed; otherwise the list starts at 0.
    const bool existed = registry.OpenKey(QLatin1String(kInutilizadasKey), false);
    registry.OpenKey(QLatin1String(kInutilizadasKey), true);
    const int s = existed ? entryCount(registry, kSpoiledEntryValues) : 0;
    registry.WriteInteger(QLatin1String(kEntryCountName), s + 1);
    // Company and name come from the register's entry and not from the caller, so the log spells
    // them as the register does.
    registry.WriteString(indexed(kCompanyName, s), book.company);
    registry.WriteString(indexed(kBookName, s), book.name);
    registry.WriteInteger(indexed(kNumberName, s), book.number);
    registry.WriteInteger(indexed(kSheetName, s), spoiled.sheet);
    registry.WriteString(indexed(kReasonName, s), spoiled.reason.trimmed());
    registry.WriteString(indexed(kWhoName, s), spoiled.who);
    registry.WriteString(indexed(kDateName, s), spoiled.when.toString(Qt::ISODate));
    registry.WriteInteger(indexed(kReprintedName, s), spoiled.reprinted ? 1 : 0);
    noteEvent(registry, sheetSpoiled(book, spoiled));
    registry.CommitUpdate();
    registry.CloseKey();
}

QList<SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book, int bookNumber) {
    Registry registry;
    QList<SpoiledSheet> found = readSpoiled(registry, company, book, bookNumber);
    registry.CloseKey();
    return found;
}

// Zero or less counts as not given: a minute without a number that stands third in its book is
// number 3.
int minuteNumber(const PlacedMinute& minute, int order) {
    return minute.meetingNumber > 0 ? minute.meetingNumber : order;
}

QDate minuteDate(const PlacedMinute& minute) {
    return minute.meetingDate.isValid() ? minute.meetingDate : minute.placed.date();
}

RestLine restLineOf(int stored, RestLine fallback) {
    // Each value is matched by name instead of being cast, so a stored 7, say, gives the fallback
    // and not a RestLine that no case handles.
    switch (stored) {
        case static_cast<int>(RestLine::None):
            return RestLine::None;
        case static_cast<int>(RestLine::Diagonal):
            return RestLine::Diagonal;
        case static_cast<int>(RestLine::Z):
            return RestLine::Z;
        default:
            return fallback;
    }
}

void checkNewBookAgainst(const QList<Book>& entries, const Book& book) {
    if (book.company.trimmed().isEmpty()) {
        throw EBookRefused(refusal(texts::kBookWithoutCompany));
    }
    if (book.name.trimmed().isEmpty()) {
        throw EBookRefused(refusal(texts::kBookWithoutName));
    }
    if (book.sheetsPlanned < 1) {
        throw EBookRefused(refusal(texts::kBookWithoutSheets));
    }
    if (book.firstSheet < 1) {
        throw EBookRefused(refusal(texts::kBookFirstSheet));
    }
    // Only an open book of the same company stands in the way. Closed books of that name do not,
    // which is how a new book follows a full one.
    const int open = openEntry(entries, book.company, book.name);
    if (open >= 0) {
        throw EBookRefused(
            refusal(texts::kBookAlreadyOpen, entries[open].name, entries[open].company)
                .arg(entries[open].number));
    }
}

// Shared by checkClosing and closeBook, so both apply the same rules. The book returned carries
// the record as its last sheet, and index is its entry number, which closeBook needs to write it
// back. On a refusal for want of an open book, index is left at -1.
Book checkedClosing(const QList<Book>& entries, std::optional<int> record, const QString& company,
                    const QString& name, const QDate& date, int& index) {
    index = openEntry(entries, company, name);
    if (index < 0) {
        throw EBookRefused(refusal(texts::kNoOpenBook, name, company));
    }
    const Book book = withRecord(entries[index], record);
    if (book.sheetsUsed() == 0) {
        throw EBookRefused(QString::fromUtf8(texts::kBookNothingUsed).arg(book.name));
    }
    // Closing on the day of opening is allowed; only an earlier date is refused.
    if (date < book.opened) {
        throw EBookRefused(QString::fromUtf8(texts::kClosingBeforeOpening)
                               .arg(date.toString(QStringLiteral("dd/MM/yyyy")),
                                    book.opened.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    return book;
}

QList<Book> readBooks(const QString& company) {
    QList<Book> entries;
    {
        Registry registry;
        entries = readEntries(registry);
        registry.CloseKey();
    }
    QList<LastPage> records;
    // Keeps only this company's records. booksOf matches records by book name alone, so another
    // company's record passed to it would be taken for this one's.
    readLastPages([&](const LastPage& record) {
        if (sameCompanyName(record.company, company)) {
            records << record;
        }
    });
    return booksOf(company, entries, records);
}

QList<Book> booksOf(const QString& company, const QList<Book>& entries,
                    const QList<LastPage>& records) {
    // Gives the record of the first matching name, or nothing, which withRecord turns into a book
    // with no sheets used.
    const auto recordOf = [&](const QString& name) -> std::optional<int> {
        for (const LastPage& record : records) {
            if (sameBookName(record.book, name)) {
                return record.page;
            }
        }
        return std::nullopt;
    };
    QList<Book> books;
    for (const Book& entry : entries) {
        if (sameCompanyName(entry.company, company)) {
            books << withRecord(entry, recordOf(entry.name));
        }
    }
    // A record counts as named when any entry of the company has its name, open or closed, so the
    // record a closed book leaves behind is not listed as a second book.
    for (const LastPage& record : records) {
        const bool named = std::any_of(entries.begin(), entries.end(), [&](const Book& entry) {
            return sameBook(entry, company, record.book);
        });
        if (!named) {
            Book unregistered;
            unregistered.company = record.company;
            unregistered.name = record.book;
            // Number 0 marks a book that has none. Its range starts at 1, so a record of 12 means
            // 12 sheets used; with no sheets planned, sheetsLeft gives 0. It is not open in the
            // sense of isOpen, though its state keeps the default Open.
            unregistered.number = 0;
            unregistered.firstSheet = 1;
            unregistered.lastSheet = record.page;
            unregistered.registered = false;
            books << unregistered;
        }
    }
    return books;
}

std::optional<Book> openBookNamed(const QList<Book>& books, const QString& name) {
    for (const Book& book : books) {
        if (book.isOpen() && sameBookName(book.name, name)) {
            return book;
        }
    }
    return std::nullopt;
}

int nextNumberAmong(const QList<Book>& books, const QString& name) {
    // Takes the highest number and not the count, so books 1 and 3 are followed by 4. With no
    // registered book of that name the answer is 1.
    int highest = 0;
    for (const Book& book : books) {
        if (book.registered && sameBookName(book.name, name)) {
            highest = std::max(highest, book.number);
        }
    }
    return highest + 1;
}

void checkTakesSheets(const QList<Book>& books, const QString& company, const QString& name) {
    // One open book of the name settles it at once. Otherwise the closed book with the highest
    // number is kept for the message: with 1 and 2 closed, it speaks of book 2 and gives 3 as the
    // next number.
    std::optional<Book> last;
    for (const Book& book : books) {
        if (!book.registered || !sameBookName(book.name, name)) {
            continue;
        }
        if (book.isOpen()) {
            return;
        }
        if (!last || book.number > last->number) {
            last = book;
        }
    }
    // No entry holds the name, so there is no closed book to protect and the run may go on.
    if (!last) {
        return;
    }
    const int used = last->sheetsUsed();
    throw EBookRefused(
        agreeing(used, texts::kBookClosedTakesNoSheets,
                 {last->name, company, QString::number(last->number), QString::number(used),
                  QString::number(nextNumberAmong(books, name))}));
}

std::optional<Book> readOpenBook(const QString& company, const QString& name) {
    return openBookNamed(readBooks(company), name);
}

int nextBookNumber(const QString& company, const QString& name) {
    return nextNumberAmong(readBooks(company), name);
}

void checkNewBook(const Book& book) {
    Registry registry;
    checkNewBookAgainst(readEntries(registry), book);
    registry.CloseKey();
}

void openBook(const Book& book) {
    Registry registry;
    registry.BeginUpdate();
    const QList<Book> entries = readEntries(registry);
    checkNewBookAgainst(entries, book);
    // The closed book's record is not the new one's: the new book starts
    // before its first sheet.
    if (const std::optional<int> record =
            recordOnOpening(entries, book, readLastPage(registry, book.company, book.name))) {
        correctLastPage(registry, book.company, book.name, *record);
    }
    // Creates the key for the first book ever registered, and makes it current again after the
    // work on the numbering record, so that the writes below go to the register.
    registry.OpenKey(QLatin1String(kLivrosKey), true);
    // The new entry takes the position after the last: with 3 entries (0 to 2) it is written as
    // number 3 and the count becomes 4.
    registry.WriteInteger(QLatin1String(kEntryCountName), static_cast<int>(entries.size()) + 1);
    Book opened = book;
    opened.state = BookState::Open;
    opened.closed = QDate();
    // Only a placeholder: while the book is open, withRecord puts the numbering record in its
    // place.
    opened.lastSheet = 0;
    opened.closingSha256.clear();
    writeEntry(registry, static_cast<int>(entries.size()), opened);
    noteEvent(registry, bookOpened(opened));
    registry.CommitUpdate();
    registry.CloseKey();
}

// Writes nothing and drops the book returned; its only result is whether it raises. closeBook
// repeats the check, as the record or the book's state may change in between.
void checkClosing(const QString& company, const QString& name, const QDate& date) {
    Registry registry;
    const QList<Book> entries = readEntries(registry);
    const std::optional<int> record = readLastPage(registry, company, name);
    registry.CloseKey();
    int index = -1;
    checkedClosing(entries, record, company, name, date, index);
}

void closeBook(const QString& company, const QString& name, const QDate& date,
               const QString& bookSha256) {
    Registry registry;
    registry.BeginUpdate();
    const QList<Book> entries = readEntries(registry);
    const std::optional<int> record = readLastPage(registry, company, name);
    int index = -1;
    // The book comes back with its record as the last sheet, so writing it below fixes that number
    // in the entry. From then on a later change to the record no longer affects this book.
    Book book = checkedClosing(entries, record, company, name, date, index);
    book.state = BookState::Closed;
    book.closed = date;
    book.closingSha256 = bookSha256;
    book.closingStatesBook = !bookSha256.isEmpty();
    registry.OpenKey(QLatin1String(kLivrosKey), true);
    writeEntry(registry, index, book);
    noteEvent(registry, bookClosed(company, name, book, date, bookSha256));
    registry.CommitUpdate();
    registry.CloseKey();
}

namespace {

// The meeting's number and date, each only when given: a minute placed
// without them is kept as one placed before they were asked.
void writeMeeting(Registry& registry, int m, const PlacedMinute& minute) {
    // Absence is what says "not given", so old values under this number are removed first;
    // otherwise a minute without a meeting would take on whatever was left there.
    registry.DeleteValue(indexed(kMeetingNumberName, m));
    registry.DeleteValue(indexed(kMeetingDateName, m));
    if (minute.meetingNumber > 0) {
        registry.WriteInteger(indexed(kMeetingNumberName, m), minute.meetingNumber);
    }
    if (minute.meetingDate.isValid()) {
        registry.WriteString(indexed(kMeetingDateName, m), dateText(minute.meetingDate));
    }
}

void readMeeting(Registry& registry, int m, PlacedMinute& minute) {
    const QString number = indexed(kMeetingNumberName, m);
    const QString date = indexed(kMeetingDateName, m);
    // A negative stored number is read as 0, and an unreadable date as invalid, so both fall back
    // in minuteNumber and minuteDate as if not given.
    minute.meetingNumber =
        registry.ValueExists(number) ? std::max(registry.ReadInteger(number), 0) : 0;
    minute.meetingDate = registry.ValueExists(date)
                             ? QDate::fromString(registry.ReadString(date), Qt::ISODate)
                             : QDate();
}

}  // namespace

// The minute's bytes go to their own file first: a save that fails then
// leaves a file no entry names, which harms nothing.
void recordMinute(const PlacedMinute& minute, const MinuteSignatures& signatures) {
    const QString content = keepMinuteBytes(minute.document);
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kAtasKey), false);
    registry.OpenKey(QLatin1String(kAtasKey), true);
    const int m = existed ? entryCount(registry, kMinuteEntryValues) : 0;
    registry.WriteInteger(QLatin1String(kEntryCountName), m + 1);
    registry.WriteString(indexed(kCompanyName, m), minute.company);
    registry.WriteString(indexed(kBookName, m), minute.book);
    registry.WriteInteger(indexed(kNumberName, m), minute.bookNumber);
    registry.WriteString(indexed(kDateName, m), minute.placed.toString(Qt::ISODate));
    registry.WriteString(indexed(kFileName, m), minute.fileName);
    registry.WriteInteger(indexed(kFirstName, m), minute.first);
    registry.WriteInteger(indexed(kLastName, m), minute.last);
    registry.WriteString(indexed(kHashName, m), minute.sha256);
    registry.WriteString(indexed(kContentName, m), content);
    // Bytes left under this number would make moveMinutesOut take the entry for an old one and
    // point it at them instead of at this minute's file.
    registry.DeleteValue(indexed(kDocumentName, m));
    registry.WriteInteger(indexed(kRestLineName, m), static_cast<int>(minute.restLine));
    writeMeeting(registry, m, minute);
    noteEvent(registry, minutePlaced(minute));
    if (!signatures.isEmpty()) {
        // The signatories go by the minute's first sheet within its book, and are written in the
        // same update, so neither is kept without the other.
        writeSignatures(registry, minute.company, minute.book, minute.bookNumber, minute.first,
                        signatures);
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

QList<PlacedMinute> readMinutes(const QString& company, const QString& book, int bookNumber,
                                bool withDocuments) {
    QList<PlacedMinute> minutes;
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kAtasKey), false)) {
        return minutes;
    }
    const int count = entryCount(registry, kMinuteEntryValues);
    for (int m = 0; m < count; ++m) {
        PlacedMinute minute;
        minute.company = registry.ReadString(indexed(kCompanyName, m));
        minute.book = registry.ReadString(indexed(kBookName, m));
        minute.bookNumber = registry.ReadInteger(indexed(kNumberName, m));
        if (!sameCompanyName(minute.company, company) || !sameBookName(minute.book, book) ||
            minute.bookNumber != bookNumber) {
            continue;
        }
        minute.placed =
            QDateTime::fromString(registry.ReadString(indexed(kDateName, m)), Qt::ISODate);
        minute.fileName = registry.ReadString(indexed(kFileName, m));
        minute.first = registry.ReadInteger(indexed(kFirstName, m));
        minute.last = registry.ReadInteger(indexed(kLastName, m));
        minute.sha256 = registry.ReadString(indexed(kHashName, m));
        // A minute kept without a line reads as None, where a book reads as Diagonal: this field
        // tells how a page was printed, not how future ones will be.
        minute.restLine = readRestLine(registry, m, RestLine::None);
        readMeeting(registry, m, minute);
        // Left out unless asked for, since each document may mean reading a whole file; without
        // it, document stays empty.
        if (withDocuments) {
            minute.document = documentOf(registry, m);
        }
        minutes << minute;
    }
    registry.CloseKey();
    return minutes;
}

// Each entry's bytes moved to their own file: the file written (whole) first,
// then, in one update, the entry pointed at it and its bytes removed. The
// entries are found first without an update, so that a store with nothing
// to move (or none at all) is not written.
void moveMinutesOut() {
    QList<int> held;
    {
        // The block ends this registry's life before the one that updates is made.
        Registry registry;
        if (!registry.OpenKey(QLatin1String(kAtasKey), false)) {
            return;
        }
        const int count = entryCount(registry, kMinuteEntryValues);
        for (int m = 0; m < count; ++m) {
            if (registry.ValueExists(indexed(kDocumentName, m))) {
                held << m;
            }
        }
    }
    if (held.isEmpty()) {
        return;
    }
    Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(QLatin1String(kAtasKey), true);
    for (const int m : held) {
        if (!registry.ValueExists(indexed(kDocumentName, m))) {
            continue;  // moved meanwhile by another instance
        }
        // The new name and the removal of the bytes belong together: an entry that kept both would
        // be moved again at the next run.
        const QString content = keepMinuteBytes(registry.ReadBinaryData(indexed(kDocumentName, m)));
        registry.WriteString(indexed(kContentName, m), content);
        registry.DeleteValue(indexed(kDocumentName, m));
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

void bringMinutesIn(const QString& storeCopy) {
    Registry registry(storeCopy);
    registry.BeginUpdate();
    if (!registry.OpenKey(QLatin1String(kAtasKey), false)) {
        return;
    }
    const int count = entryCount(registry, kMinuteEntryValues);
    for (int m = 0; m < count; ++m) {
        const QString content = registry.ReadString(indexed(kContentName, m));
        // No file is named, so the entry is left as it stands, with the bytes it may already hold.
        if (content.isEmpty()) {
            continue;
        }
        registry.WriteBinaryData(indexed(kDocumentName, m), readMinuteBytes(content));
        // Must go once the bytes are in: documentOf prefers a named file, so the copy would
        // otherwise still depend on one outside it.
        registry.DeleteValue(indexed(kContentName, m));
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

}  // namespace settings
