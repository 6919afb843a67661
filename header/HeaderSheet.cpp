#include "header/HeaderSheet.h"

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
    const int x = page.width() / 2 - 10 * canvas.TextWidth(QLatin1String(kLineMeasure));
    y = y + 2 * H;
    for (const HeadingLine& line : kHeadingLines) {
        canvas.TextOut(
            x, y, QLatin1String(line.prefix) + sheet.fields[static_cast<std::size_t>(line.field)]);
        y = y - printing::lineStep(canvas.Font);
    }
    if (sheet.numbered) {
        canvas.TextOut(page.width() - canvas.TextWidth(QLatin1String(kPageNumberMeasure)), 0,
                       QString::number(sheet.pageNumber));
    }
}

}  // namespace header
