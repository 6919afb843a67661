/*
 * Builds what a book prints as sheet runs: a font, a count of sheets and a callback that draws
 * sheet k, counted from 0. Terms go from termText, which words them, through termSheets, which
 * cuts them into sheets, to terms::drawTermPage; minutes go from minutesOnSheets to
 * drawMinuteSheet, under a heading from headingOf. bookRun joins both kinds in one run and swaps
 * in drawSpoiledSheet where a minute's sheet was spoiled. The callbacks run after the functions
 * here have returned, so they hold copies or shared pointers of what they draw.
 */
#include "books/BookSheets.h"

#include <QLocale>

#include "books/BooksTexts.h"
#include "office/SharedData.h"
#include "printing/BlankRest.h"
#include "settings/Companies.h"
#include "terms/Entities.h"
#include "terms/TermFields.h"
#include "terms/TermLines.h"
#include "terms/TermModels.h"
#include "terms/TermPage.h"

namespace books {

namespace {

// Compares without regard to case. Null when the entity has no body of that name, which termText
// takes to mean that no signer is looked up.
const terms::Body* bodyNamed(const terms::Entity& entity, const QString& name) {
    for (const terms::Body* body : entity.bodies) {
        if (QString::fromUtf8(body->name).compare(name, Qt::CaseInsensitive) == 0) {
            return body;
        }
    }
    return nullptr;
}

// The sheet of the minute's page k, its blank rest closed on its last.
void drawMinuteSheet(printing::TCanvas& canvas, QSize page, const header::HeaderSheet& heading,
                     const MinuteOnSheets& minute, int k) {
    header::drawHeaderSheet(canvas, page, heading);
    const QRect body = header::bodyArea(canvas.Font, page, heading);
    const printing::PlacedPage placed{minute.document, k};
    canvas.PlacePage(body, placed);
    // Pages count from 0, so in a minute of 3 pages only k = 2 gets the closing line. The rest is
    // worked out from the same body and placed page as were just drawn; it must follow any change
    // made to them.
    if (minute.restLine != settings::RestLine::None && k == minute.document->pageCount() - 1) {
        closeBlankRest(canvas, printing::blankRest(body, placed, canvas.Font.PixelsPerInch),
                       minute.restLine);
    }
}

// A term's lines sheet by sheet.
QList<terms::TermLines> termSheets(const QString& text) {
    const terms::TermLines whole(text);
    // Exactly 50 lines still fit one sheet; 51 make a sheet of 50 and one of 1. An empty text also
    // returns here, so a term takes at least one sheet.
    if (whole.count() <= texts::kTermLinesPerSheet) {
        return {whole};
    }
    QList<terms::TermLines> parts;
    const QStringList lines = whole.lines();
    for (qsizetype first = 0; first < lines.size(); first += texts::kTermLinesPerSheet) {
        parts << terms::TermLines(
            terms::TermLines::textOf(lines.mid(first, texts::kTermLinesPerSheet)));
    }
    return parts;
}

}  // namespace

void closeBlankRest(printing::TCanvas& canvas, const QRect& rest, settings::RestLine line) {
    if (rest.isEmpty() || line == settings::RestLine::None) {
        return;
    }
    // Every pixel drawn is the rest's: a line leaves its end point out.
    if (line == settings::RestLine::Z) {
        // QRect's right and bottom are the last pixels inside it: from 10, 5 wide, right is 14.
        // Each stroke of the "Z" starts on the pixel the one before left out, so the order of the
        // strokes closes both corners.
        canvas.MoveTo(rest.left(), rest.top());
        canvas.LineTo(rest.right(), rest.top());
        canvas.LineTo(rest.left(), rest.bottom());
        canvas.LineTo(rest.right(), rest.bottom());
    } else {
        canvas.MoveTo(rest.right(), rest.top());
        canvas.LineTo(rest.left(), rest.bottom());
    }
}

void drawSpoiledSheet(printing::TCanvas& canvas, QSize page, const settings::Book& book,
                      const settings::CompanyTexts& company,
                      const settings::SpoiledSheet& spoiled) {
    const header::HeaderSheet heading = headingOf(book, company, spoiled.sheet);
    header::drawHeaderSheet(canvas, page, heading);
    const QRect body = header::bodyArea(canvas.Font, page, heading);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    const QString title = QString::fromUtf8(texts::kSpoiledSheetTitle);
    const QStringList below{
        QString::fromUtf8(texts::kSpoiledSheetReason).arg(spoiled.reason),
        QString::fromUtf8(texts::kSpoiledSheetDate)
            .arg(portuguese.toString(spoiled.when.date(),
                                     QString::fromUtf8(texts::kStatementDate)))};
    const int step = printing::lineStep(canvas.Font);
    // From the last line up, so that no line's white cell covers the one
    // above it.
    for (qsizetype i = below.size() - 1; i >= 0; --i) {
        // Row 0 is the title's and row 1 stays blank, hence i + 2. With the body's top at 100 and
        // a step of 20, the title is at 100, the reason at 140 and the date at 160.
        canvas.TextOut(body.left(), body.top() + int(i + 2) * step, below[i]);
    }
    // Centred in the body; a title wider than the body starts at its left edge instead of before
    // it.
    canvas.TextOut(body.left() + std::max((body.width() - canvas.TextWidth(title)) / 2, 0),
                   body.top(), title);
    const int written = body.top() + int(below.size() + 2) * step;
    // The rest starts one step below the date, at 180 in the same example. If the text already
    // reaches past the body the rectangle is empty and nothing is drawn. A spoiled sheet gets a
    // diagonal even in a book whose minutes take no line.
    closeBlankRest(
        canvas, QRect(QPoint(body.left(), written), body.bottomRight()),
        book.restLine == settings::RestLine::None ? settings::RestLine::Diagonal : book.restLine);
}

sheets::SheetRun spoiledRun(const settings::Book& book, const settings::CompanyTexts& company,
                            const settings::SpoiledSheet& spoiled) {
    // Captured by value, since the run may outlive the arguments. The sheet's index is ignored,
    // there being one sheet.
    return {bookFont(), 1, [=](printing::TCanvas& canvas, QSize page, int) {
                drawSpoiledSheet(canvas, page, book, company, spoiled);
            }};
}

printing::TFont bookFont() {
    printing::TFont font;
    font.Face = QFont(QString::fromLatin1(texts::kBookFontFace));
    font.PixelsPerInch = 96;
    font.setSize(texts::kBookFontPoints);
    return font;
}

settings::CompanyTexts companyTexts(const QString& name) {
    settings::CompanyTexts found;
    found[static_cast<std::size_t>(settings::CompanyField::Empresa)] = name;
    // The callback returns nothing and so can't end the reading; the flag makes the first company
    // of that name count and later ones be passed over.
    bool seen = false;
    office::theRegister().readCompanies([&](const settings::CompanyTexts& company) {
        if (!seen &&
            settings::sameCompanyName(
                company[static_cast<std::size_t>(settings::CompanyField::Empresa)], name)) {
            found = company;
            seen = true;
        }
    });
    return found;
}

QString termText(const terms::TermKind& kind, const settings::Book& book,
                 const settings::CompanyTexts& company, int sheets, const QDate& date,
                 const QStringList& statement) {
    terms::TermFacts facts;
    facts.company = company;
    facts.book = book.name;
    facts.sheets = sheets;
    facts.date = date;
    facts.place =
        terms::townOfSeat(company[static_cast<std::size_t>(settings::CompanyField::Sede)]);
    const terms::Entity& entity = terms::entities()[terms::entityOfName(book.company)];
    facts.entity = &entity;
    facts.body = bodyNamed(entity, book.body);
    if (facts.body != nullptr) {
        const QList<const terms::Signer*> signers = terms::signersOf(entity, *facts.body);
        // The first signer listed for the body stands in the term; null when the body has none.
        facts.signer = signers.isEmpty() ? nullptr : signers.first();
    }
    QStringList model = terms::currentModel(kind);
    // Kinds are told apart by address, not by content, so the caller must pass the very object
    // termoAbertura() returns; a copy would lose the line of planned sheets.
    if (&kind == &terms::termoAbertura()) {
        const auto naming = std::find_if(model.begin(), model.end(), [](const QString& line) {
            return line.contains(QString::fromUtf8(texts::kBookNameField));
        });
        // Goes right after the line with the book's name: found at 2, it is inserted at 3. Without
        // such a line it becomes the second line.
        model.insert(naming == model.end() ? 1 : naming - model.begin() + 1,
                     QString::fromUtf8(texts::kPlannedSheetsLine));
    }
    if (!statement.isEmpty()) {
        const auto place = std::find_if(model.begin(), model.end(), [](const QString& line) {
            return line.contains(QString::fromUtf8(texts::kPlaceDateField));
        });
        // Kept as an index because the inserts below invalidate the iterator. Without a place line
        // it is the model's size, and the statement goes at the end.
        const qsizetype at = place - model.begin();
        model.insert(at, QString());
        // From the last line back, all at the same index, each pushing the earlier ones down: for
        // A and B the blank goes in first, then B, then A, which reads A, B, blank, place and
        // date.
        for (qsizetype k = statement.size() - 1; k >= 0; --k) {
            model.insert(at, statement[k]);
        }
    }
    // Fields are filled last, so that the planned sheets line added above gets its number too.
    return terms::fillFields(terms::TermLines::textOf(model), terms::fieldValues(facts));
}

sheets::SheetRun termRun(const QString& text) {
    const QList<terms::TermLines> parts = termSheets(text);
    return {bookFont(), static_cast<int>(parts.size()),
            [parts](printing::TCanvas& canvas, QSize page, int k) {
                terms::drawTermPage(canvas, page, parts[k]);
            }};
}

header::HeaderSheet headingOf(const settings::Book& book, const settings::CompanyTexts& company,
                              qint64 page) {
    return {company, true, book.name, true, page};
}

sheets::SheetRun minuteRun(const settings::Book& book, const settings::CompanyTexts& company,
                           const MinuteOnSheets& minute) {
    // The copied minute shares its document, which keeps it open while the run lives. A minute of
    // 3 pages from sheet 7 is headed 7, 8 and 9.
    return {bookFont(), minute.document->pageCount(),
            [=](printing::TCanvas& canvas, QSize page, int k) {
                drawMinuteSheet(canvas, page, headingOf(book, company, minute.firstPage + k),
                                minute, k);
            }};
}

QList<MinuteOnSheets> minutesOnSheets(const QList<settings::PlacedMinute>& minutes) {
    QList<MinuteOnSheets> onSheets;
    for (const settings::PlacedMinute& placed : minutes) {
        onSheets << MinuteOnSheets{
            printing::PdfDocument::openData(placed.document, placed.fileName), placed.first,
            placed.restLine};
    }
    return onSheets;
}

sheets::SheetRun bookRun(const settings::Book& book, const settings::CompanyTexts& company,
                         const QList<MinuteOnSheets>& minutes, const QStringList& statement,
                         const QList<settings::SpoiledSheet>& spoiled) {
    // Sheet k of the run: the opening term, a minute's page, or the closing
    // term.
    struct Part {
        const MinuteOnSheets* minute = nullptr;
        int page = 0;  // of the minute, or of the closing term
    };
    // One entry a sheet, so that k leads straight to what is drawn. Minutes of 2 and 1 pages in a
    // closed book with a one-sheet closing term make 1 + 2 + 1 + 1 = 5 entries.
    auto parts = std::make_shared<QList<Part>>();
    parts->append(Part{});
    // The parts point into this list, not the caller's, which may be gone when the run is drawn.
    // It must not be changed once the parts are made, or their pointers would dangle.
    auto held = std::make_shared<QList<MinuteOnSheets>>(minutes);
    for (const MinuteOnSheets& minute : *held) {
        for (int k = 0; k < minute.document->pageCount(); ++k) {
            parts->append(Part{&minute, k});
        }
    }
    const bool closed = book.state == settings::BookState::Closed;
    // Both terms are worded now, once, rather than at each drawing. The opening states the sheets
    // planned, the closing those used.
    const terms::TermLines opening(
        termText(terms::termoAbertura(), book, company, book.sheetsPlanned, book.opened));
    const QList<terms::TermLines> closing =
        closed ? termSheets(termText(terms::termoEncerramento(), book, company, book.sheetsUsed(),
                                     book.closed, statement))
               : QList<terms::TermLines>();
    for (int k = 0; k < closing.size(); ++k) {
        parts->append(Part{nullptr, k});
    }
    return {bookFont(), static_cast<int>(parts->size()),
            [=](printing::TCanvas& canvas, QSize page, int k) {
                const Part& part = (*parts)[k];
                // Matched by the sheet's number in the book, not by k, which also counts the
                // opening term. Terms have no minute and so never match.
                const auto spoiledSheet =
                    std::find_if(spoiled.begin(), spoiled.end(), [&](const auto& s) {
                        return part.minute != nullptr &&
                               s.sheet == part.minute->firstPage + part.page;
                    });
                if (spoiledSheet != spoiled.end()) {
                    drawSpoiledSheet(canvas, page, book, company, *spoiledSheet);
                } else if (part.minute != nullptr) {
                    (void)held;  // keeps the minutes the parts point at
                    drawMinuteSheet(canvas, page,
                                    headingOf(book, company, part.minute->firstPage + part.page),
                                    *part.minute, part.page);
                } else {
                    // Both terms have a null minute; k = 0 is what tells the opening from the
                    // closing.
                    terms::drawTermPage(canvas, page, k == 0 ? opening : closing[part.page]);
                }
            }};
}

}  // namespace books
