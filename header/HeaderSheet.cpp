#include "header/HeaderSheet.h"

#include <algorithm>

#include "header/HeaderTexts.h"

namespace header {

namespace {

void drawRule(printing::TCanvas& canvas, QSize page, int y) {
    canvas.MoveTo(0, y);
    canvas.LineTo(page.width(), y);
}

}  // namespace

// The font's height H is negative (an em height), so adding it moves up the
// sheet.
void drawHeaderSheet(printing::TCanvas& canvas, QSize page, const HeaderSheet& sheet) {
    const int H = canvas.Font.Height;
    int y = -8 * H;
    if (sheet.withBook) {
        drawRule(canvas, page, y);
        y = y + H - 10;
        canvas.TextOut(page.width() / 2 - canvas.TextWidth(sheet.bookName) / 2, y, sheet.bookName);
        y = y + H;
        drawRule(canvas, page, y);
    }
    const int x = page.width() / 2 - 10 * canvas.TextWidth(QLatin1String(texts::kLineMeasure));
    y = y + 2 * H;
    for (const texts::HeadingLine& line : texts::kHeadingLines) {
        canvas.TextOut(
            x, y, QLatin1String(line.prefix) + sheet.fields[static_cast<std::size_t>(line.field)]);
        y = y - printing::lineStep(canvas.Font);
    }
    // A number wider than its measure ends at the printable area's edge
    // instead of running off it.
    if (sheet.numbered) {
        const QString number = QString::number(sheet.pageNumber);
        const int x =
            std::min(page.width() - canvas.TextWidth(QLatin1String(texts::kPageNumberMeasure)),
                     page.width() - canvas.TextWidth(number));
        canvas.TextOut(x, 0, number);
    }
}

QRect bodyArea(const printing::TFont& font, QSize page, const HeaderSheet& sheet) {
    const int H = font.Height;
    const int step = printing::lineStep(font);
    // As drawHeaderSheet goes: the lower rule, or the first company line's
    // top and one line below it.
    const int lowest = sheet.withBook ? -8 * H + 1 : -8 * H + 2 * H + step;
    const int top = lowest + step;
    return QRect(0, top, page.width(), std::max(page.height() - top, 0));
}

namespace {

// "A C T A S" -> "ACTAS": single letters one blank apart.
QString closedUp(const QString& name) {
    const QStringList pieces = name.split(QLatin1Char(' '));
    const bool spelt =
        pieces.size() > 1 &&
        std::all_of(pieces.begin(), pieces.end(), [](const QString& p) { return p.size() == 1; });
    return spelt ? pieces.join(QString()) : name;
}

QString fitForAFileName(QString name) {
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') ||
            c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') ||
            c.category() == QChar::Other_Control) {
            c = QLatin1Char('-');
        }
    }
    return name.simplified();
}

}  // namespace

QString runFileName(const QString& book, const QString& company, qint64 first, qint64 last) {
    QStringList parts;
    for (const QString& part : {closedUp(book.simplified()), company}) {
        const QString fit = fitForAFileName(part);
        if (!fit.isEmpty()) {
            parts << fit;
        }
    }
    parts << settings::agreeing(last - first + 1, texts::kPdfSheets,
                                {QString::number(first), QString::number(last)});
    return parts.join(QStringLiteral(" - "));
}

}  // namespace header
