#include "terms/TermPage.h"

namespace terms {

// The font's height is negative (an em height), so subtracting half the
// block's moves down the page.
void drawTermPage(printing::TCanvas& canvas, QSize page, const TermLines& lines) {
    const int count = lines.count();
    int y = page.height() / 2 - (count * canvas.Font.Height) / 2;
    for (int i = count - 1; i >= 0; --i) {
        const QString s = lines.line(i);
        const int x = page.width() / 2 - canvas.TextWidth(s) / 2;
        canvas.TextOut(x, y, s);
        y = y - printing::lineStep(canvas.Font);
    }
}

}  // namespace terms
