#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QtMath>

#include <algorithm>

#include "frame/tests/support/Controls.h"
#include "sheets/PreviewWindow.h"
#include "sheets/SheetView.h"
#include "sheets/SheetsTexts.h"

using frame::test::child;
using sheets::PreviewWindow;

namespace {

QString shownText(const PreviewWindow& w, const char* label) {
    return child<QLabel>(w, label)->text();
}

}  // namespace

// The preview window with no printer to ask (the tests' print system is
// unreachable): paging through a long run, zoom, and printing from it.
class PreviewWindowTest : public QObject {
    Q_OBJECT
  private:
    QList<int> drawn_;

    sheets::SheetRun run(int count) {
        printing::TFont font;
        font.Face = QFont(QStringLiteral("Times New Roman"));
        font.setSize(10);
        return {font, count, [this](printing::TCanvas& canvas, QSize, int k) {
                    drawn_ << k;
                    canvas.TextOut(0, 0, QString::number(k + 1));
                }};
    }

  private slots:
    void init() { drawn_.clear(); }

    // 999 sheets open at once: only the sheet on screen is drawn, and the
    // buttons and Page Up/Down move one sheet at a time, within the run.
    void pagesThroughALongRunDrawingOnlyTheSheetShown() {
        PreviewWindow w(QStringLiteral("Cabeçalho"), run(999), [] {});
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Pré-visualizar - Cabeçalho"));
        QCOMPARE(shownText(w, "LabelFolha"), QStringLiteral("Folha 1 de 999"));
        QCOMPARE(shownText(w, "LabelPapel"), QString::fromUtf8(sheets::texts::kNoPrinterPage));
        QVERIFY(!child(w, "ButtonAnterior")->isEnabled());
        QTRY_VERIFY(!drawn_.isEmpty());
        QVERIFY(std::all_of(drawn_.begin(), drawn_.end(), [](int k) { return k == 0; }));

        drawn_.clear();
        child<QPushButton>(w, "ButtonSeguinte")->click();
        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.shownSheet(), 2);
        QCOMPARE(shownText(w, "LabelFolha"), QStringLiteral("Folha 3 de 999"));
        w.view().repaint();
        QVERIFY(!drawn_.isEmpty());
        QCOMPARE(drawn_.last(), 2);
        QVERIFY(std::all_of(drawn_.begin(), drawn_.end(), [](int k) { return k <= 2; }));

        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.shownSheet(), 1);
        for (int i = 0; i < 1000; ++i) {
            child<QPushButton>(w, "ButtonSeguinte")->click();
        }
        QCOMPARE(w.shownSheet(), 998);
        QVERIFY(!child(w, "ButtonSeguinte")->isEnabled());
        QCOMPARE(shownText(w, "LabelFolha"), QStringLiteral("Folha 999 de 999"));
    }

    // The preview opens with the focus on the sheet: Enter and Space there
    // print nothing. Home and End go to the first and the last sheet.
    void opensOnTheSheetAndGoesToEitherEnd() {
        int printed = 0;
        PreviewWindow w(QStringLiteral("Cabeçalho"), run(999), [&] { ++printed; });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QCOMPARE(focus, child(w, "ScrollSheet"));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(focus, key);
        }
        QCOMPARE(printed, 0);
        QVERIFY(w.isVisible());

        QTest::keyClick(focus, Qt::Key_End);
        QCOMPARE(w.shownSheet(), 998);
        QCOMPARE(shownText(w, "LabelFolha"), QStringLiteral("Folha 999 de 999"));
        QVERIFY(!child(w, "ButtonSeguinte")->isEnabled());
        QTest::keyClick(focus, Qt::Key_Home);
        QCOMPARE(w.shownSheet(), 0);
        QCOMPARE(shownText(w, "LabelFolha"), QStringLiteral("Folha 1 de 999"));
        QVERIFY(!child(w, "ButtonAnterior")->isEnabled());
    }

    // A screen reader hears "Folha k de n" as the sheet changes: the page,
    // which has the focus, is named by the sheet it shows. (The change is
    // also told on the accessibility bus, which the offscreen platform has
    // none of.)
    void namesThePageByTheSheetShown() {
        PreviewWindow w(QStringLiteral("Cabeçalho"), run(3), [] {});
        w.show();
        QWidget* page = child(w, "ScrollSheet");
        const auto name = [page] {
            return QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name);
        };
        QCOMPARE(name(), QStringLiteral("Folha 1 de 3"));
        QTest::mouseClick(child(w, "ButtonSeguinte"), Qt::LeftButton);
        QCOMPARE(name(), QStringLiteral("Folha 2 de 3"));
        QTest::mouseClick(child(w, "ButtonSeguinte"), Qt::LeftButton);
        QCOMPARE(name(), QStringLiteral("Folha 3 de 3"));
    }

    // A rule one printer pixel thick shows dark on the screen, at the
    // paper's real size and fitted to the window alike, across the page
    // and down it: at least one screen pixel of it is near black.
    void thinRulesShowDark_data() {
        QTest::addColumn<bool>("realSize");
        QTest::addColumn<bool>("across");
        QTest::newRow("100 %, across") << true << true;
        QTest::newRow("100 %, down") << true << false;
        QTest::newRow("fitted, across") << false << true;
        QTest::newRow("fitted, down") << false << false;
    }
    void thinRulesShowDark() {
        QFETCH(bool, realSize);
        QFETCH(bool, across);
        printing::TFont font;
        font.Face = QFont(QStringLiteral("Times New Roman"));
        font.setSize(10);
        // At 600 dpi, from (600, 900), 1200 printer pixels long.
        const QPoint start(600, 900);
        const QPoint end = across ? start + QPoint(1200, 0) : start + QPoint(0, 1200);
        const sheets::SheetRun rule{font, 1, [&](printing::TCanvas& canvas, QSize, int) {
                                        canvas.MoveTo(start.x(), start.y());
                                        canvas.LineTo(end.x(), end.y());
                                    }};
        PreviewWindow w(QStringLiteral("Cabeçalho"), rule, [] {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QPushButton>(w, realSize ? "ButtonTamanhoReal" : "ButtonAjustar")->click();
        QVERIFY(w.view().scale() < 0.5);  // a printer pixel is a fraction of a screen one
        const QImage shown = w.view().grab().toImage();
        const QPointF middle =
            w.view().printableRect().topLeft() + QPointF(start + end) / 2 * w.view().scale();
        int darkest = 255;
        for (int d = -2; d <= 2; ++d) {
            const QPoint at = across ? QPoint(qRound(middle.x()), qFloor(middle.y()) + d)
                                     : QPoint(qFloor(middle.x()) + d, qRound(middle.y()));
            darkest = std::min(darkest, qGray(shown.pixel(at)));
        }
        QVERIFY2(darkest < 64, qPrintable(QString::number(darkest)));
    }

    // The page falls back to A4 at 600 dpi, printable to its edges; fitting
    // shows all of it in the window, 100 % its real size on the screen.
    void fitsTheWindowOrShowsTheRealSize() {
        PreviewWindow w(QStringLiteral("Termo de Abertura"), run(1), [] {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.page().resolution, 600);
        QCOMPARE(w.page().layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(w.page().layout.margins(), QMarginsF());
        QVERIFY(!child(w, "ButtonSeguinte")->isEnabled());
        auto* scroll = child<QScrollArea>(w, "ScrollSheet");
        QVERIFY(w.view().width() <= scroll->viewport()->width());
        QVERIFY(w.view().height() <= scroll->viewport()->height());

        child<QPushButton>(w, "ButtonTamanhoReal")->click();
        const double a4Width = 210 / 25.4 * w.view().logicalDpiX();
        QVERIFY(qAbs(w.view().printableRect().width() - a4Width) < 1);
        QVERIFY(w.view().height() > scroll->viewport()->height());

        child<QPushButton>(w, "ButtonAjustar")->click();
        QVERIFY(w.view().height() <= scroll->viewport()->height());
    }

    // "Imprimir" prints what is shown and closes the preview; "Fechar"
    // closes it without printing.
    void printsFromThePreviewOrCloses() {
        int printed = 0;
        {
            PreviewWindow w(QStringLiteral("Termo"), run(1), [&] { ++printed; });
            w.show();
            child<QPushButton>(w, "ButtonImprimir")->click();
            QCOMPARE(printed, 1);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(!w.isVisible());
        }
        PreviewWindow w(QStringLiteral("Termo"), run(1), [&] { ++printed; });
        w.show();
        child<QPushButton>(w, "ButtonFechar")->click();
        QCOMPARE(printed, 1);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
