/*
 * Opens the help, guide and about windows from the main window's menu and checks their text,
 * layout, keyboard behaviour and lifetime. Each test builds a Session, which shows the main
 * window, and calls open(), which triggers a menu item and comes back once the window it opened
 * has had its modal run. While that window is up, the driver runs the test's inspect and act
 * callbacks in that order. What must be judged afterwards is copied into an Opened, because the
 * window itself is gone by then.
 */
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QtMath>

#include "app/MainWnd.h"
#include "frame/Application.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"

using frame::test::child;
using frame::test::ModalDriver;

namespace {

// What open() noted about a window while it was up. The QPointer turns null when the widget is
// destroyed, so a test can check the window's lifetime through it; the other fields are plain
// copies that outlive the window.
struct Opened {
    QPointer<QWidget> window;
    bool mainWindowDisabled = false;
    // Taken after act has run and before OK is clicked, so false means that the keys themselves
    // closed the window.
    bool stillOpenAfterKeys = false;
    QPoint position;
    // The size with the frame. It goes with position, which for a top-level widget is the frame's
    // corner too, so the two can be used together in the centring sum.
    QSize outer;
};

// Opens a window from the main window's menu; inspect runs while it is up,
// then keys are typed into the focus widget (or into target); the window is
// closed by OK unless the keys closed it.
class Session {
  public:
    // Failure here ends the whole run with qFatal: QVERIFY would only return from the constructor,
    // and the test would go on with a main window that never appeared.
    Session() {
        main.show();
        QApplication::setActiveWindow(&main);
        if (!QTest::qWaitForWindowExposed(&main)) {
            qFatal("the main window was not shown");
        }
    }

    Opened open(const char* itemName, const std::function<void(QWidget*)>& inspect,
                const std::function<void(QWidget*)>& act) {
        Opened result;
        // The action has to be queued before the trigger below, because the trigger does not
        // return until the modal window has closed. For the same reason it may capture result and
        // the two callbacks by reference: it runs while open() is still on the stack.
        driver.expect([&](QWidget* w) {
            result.window = w;
            QApplication::setActiveWindow(w);  // as the window manager does
            // Read while the window is up; once the modal run ends the main window is enabled
            // again, and the answer would be lost.
            result.mainWindowDisabled = !main.isEnabled();
            result.position = w->pos();
            result.outer = w->frameGeometry().size();
            inspect(w);
            act(w);
            result.stillOpenAfterKeys = w->isVisible();
            // A window that act has already closed must not get a second closing command; one that
            // is still open must get it, or the modal run would never end.
            if (w->isVisible()) {
                child<QPushButton>(*w, "OKButton")->click();
            }
        });
        frame::test::trigger(main, itemName);
        // An expectation still pending means that no window came up, so result holds only its
        // defaults and nothing in it is worth comparing.
        if (driver.pending() != 0) {
            qFatal("the window did not open");
        }
        return result;
    }

    // Declared before the driver, so the main window is built first and destroyed last.
    app::TMainWnd main;
    ModalDriver driver;
};

// Stands in for either callback of open() when a test needs only the other one.
void noInspection(QWidget*) {}

}  // namespace

// A QCOMPARE or QVERIFY that fails inside an inspect or act callback returns from that callback
// only. The failure is recorded, but open() still goes on to close the window, and the checks
// after it still run.
class HelpAboutTest : public QObject {
    Q_OBJECT
  private slots:
    // Checks the window's fixed size, its focus order and the whole layout of the text, then its
    // lifetime and position from what open() recorded.
    void helpWindowShowsItsTextWholeFromTheTop() {
        Session session;
        const Opened opened = session.open(
            "ItemConteudos",
            [](QWidget* w) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Ajuda"));
                // Equal minimum and maximum sizes are what keep the user from resizing the window.
                QCOMPARE(w->minimumSize(), w->maximumSize());
                QVERIFY(!(w->windowFlags() & Qt::WindowSystemMenuHint));
                QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
                auto* ok = child<QPushButton>(*w, "OKButton");
                auto* memo = child<QPlainTextEdit>(*w, "Memo");
                QVERIFY(ok->isDefault());
                QCOMPARE(ok->text(), QStringLiteral("OK"));
                QVERIFY(ok->toolTip().isEmpty());
                QCOMPARE(w->focusWidget(), ok);
                QVERIFY(memo->isReadOnly());
                QCOMPARE(memo->palette().color(QPalette::Base), QColor(0, 255, 255));
                QCOMPARE(memo->toolTip(),
                         QStringLiteral("Alguns tópicos de ajuda para compreensão do programa."));
                QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
                QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                QCOMPARE(memo->verticalScrollBar()->value(), 0);
                QCOMPARE(memo->font().pixelSize(), 11);
                QCOMPARE(w->nextInFocusChain(), ok);  // OK first, then the memo
                QCOMPARE(ok->nextInFocusChain(), memo);

                const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
                QCOMPARE(lines.size(), 53);
                const QFontMetrics metrics(memo->font());
                // The width left for text: the viewport less the document's margin on both sides,
                // each rounded up. With a margin of 4 that is 8 pixels less than the viewport, and
                // a line wider than this would wrap.
                const int room =
                    memo->viewport()->width() - 2 * qCeil(memo->document()->documentMargin());
                for (const QString& line : lines) {
                    QVERIFY2(metrics.horizontalAdvance(line) <= room,
                             qPrintable(line));  // no line wraps
                }
                QCOMPARE(lines[0], QStringLiteral("Bem vindo!"));
                // The numbers count lines from 1, while the list counts from 0. For the pair 10
                // the heading is therefore lines[9] and its underline, on the next line, is
                // lines[10].
                const QList<std::pair<int, QString>> headings = {{10, "Formatos de Folhas  :"},
                                                                 {18, "Impressão Nome do Livro :"},
                                                                 {28, "Numeração de Páginas :"},
                                                                 {33, "Número de Impressões :"},
                                                                 {39, "Termos :"}};
                // Lengths of the underlines, in the order of the headings. They are not the
                // headings' own lengths: the first heading has 21 characters and its underline 17.
                const QList<int> underlines = {17, 21, 20, 19, 7};
                for (int h = 0; h < headings.size(); ++h) {
                    const int line = headings[h].first;
                    QCOMPARE(lines[line - 1], headings[h].second);
                    QCOMPARE(lines[line], QString(underlines[h], QChar(0xAF)));
                }
                QCOMPARE(lines.mid(21, 4),
                         (QStringList{" * ACTAS", " * DIÁRIO-RAZÃO-BALANCETE",
                                      " * INVENTARIO E BALANÇO", " * DIÁRIO E RAZÃO"}));
                // Counted from 1 again: 50 stands for lines[49].
                for (int empty : {2, 5, 9, 17, 27, 32, 38, 49, 50}) {
                    QVERIFY2(lines[empty - 1].isEmpty(), qPrintable(QString::number(empty)));
                }
                QCOMPARE(lines[52],
                         QString(56, QLatin1Char(' ')) + QStringLiteral("Cumprimentos."));
                const QString text = memo->toPlainText();
                for (const char* phrase :
                     {"aparecerá uma pequena ajuda sobre a mesma",
                      "qualquer tamanho ou género de folha", "quatro hipóteses são dadas",
                      "incrementado automaticamente", "(original ou guardado)"}) {
                    QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
                }
            },
            noInspection);
        QVERIFY(opened.mainWindowDisabled);
        QVERIFY(session.main.isEnabled());
        QVERIFY(opened.window.isNull());  // destroyed
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Half of what the outer size leaves free on each axis. On a screen 1024 wide, a window
        // 400 wide with its frame stands at x = 312.
        QCOMPARE(opened.position, QPoint((screen.width() - opened.outer.width()) / 2,
                                         (screen.height() - opened.outer.height()) / 2));
    }

    // "Guia" shows, in the help window, a guide to each feature the help
    // text does not cover, from its top.
    void guideCoversTheFeaturesBeyondTheHelp() {
        Session session;
        QString text;
        const Opened opened = session.open(
            "ItemGuia",
            [&](QWidget* w) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Guia"));
                auto* memo = child<QPlainTextEdit>(*w, "Memo");
                // Copied out because the memo is destroyed with its window, while the topics are
                // looked up after open() has returned.
                text = memo->toPlainText();
                QCOMPARE(memo->verticalScrollBar()->value(), 0);
            },
            noInspection);
        QVERIFY(opened.mainWindowDisabled);
        for (const char* topic :
             {"Pré-visualizar", "Guardar em PDF", "Empresas", "Preencher campos", "Numeração",
              "Continuar numeração", "Corrigir...", "Histórico da numeração", "Assinar...",
              "Verificar assinaturas...", "settings.db", "Cópia de segurança...", "Repor cópia...",
              "Importar SAF-T (PT)...", "Importar CSV...", "Exportar CSV..."}) {
            QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
        }
        QVERIFY(!opened.window);  // destroyed with its modal run
    }

    // Each row gives the keys to type in turn and whether the window should be closed after the
    // last of them.
    void helpWindowKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter on OK") << QList<int>{Qt::Key_Return} << true;
        QTest::newRow("keypad Enter on OK") << QList<int>{Qt::Key_Enter} << true;
        QTest::newRow("Esc") << QList<int>{Qt::Key_Escape} << false;
        // The memo keeps Enter to itself, so the window stays open although OK is its default
        // button.
        QTest::newRow("Tab into memo, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << false;
        QTest::newRow("Tab, Tab back to OK, Enter")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << true;
    }
    void helpWindowKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, closes);
        Session session;
        const Opened opened = session.open("ItemConteudos", noInspection, [&](QWidget* w) {
            for (int key : keys) {
                // The focus widget is asked for again at each key, because Tab moves the focus; a
                // key sent to the first widget throughout would never reach the memo.
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, static_cast<Qt::Key>(key));
            }
        });
        QCOMPARE(opened.stillOpenAfterKeys, !closes);
    }

    void helpTextStartsAtTheTopAtEveryOpening() {
        Session session;
        session.open("ItemConteudos", noInspection, [](QWidget* w) {
            auto* memo = child<QPlainTextEdit>(*w, "Memo");
            // Leaves the first window scrolled to its end. The check that follows makes sure that
            // it really moved, since a text with nothing to scroll would let the second opening
            // pass without proving anything.
            memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
            QVERIFY(memo->verticalScrollBar()->value() > 0);
        });
        session.open(
            "ItemConteudos",
            [](QWidget* w) {
                QCOMPARE(child<QPlainTextEdit>(*w, "Memo")->verticalScrollBar()->value(), 0);
            },
            noInspection);
    }

    void aboutWindowShowsLogoAndDealerOnItsPanel() {
        Session session;
        const Opened opened = session.open(
            "ItemAcercade",
            [](QWidget* w) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Acerca de Ortavel"));
                QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
                auto* ok = child<QPushButton>(*w, "OKButton");
                QVERIFY(ok->isDefault());
                QCOMPARE(w->focusWidget(), ok);
                // The logo in its frame; the texts on the panel beside it.
                const QRect logoBox = child(*w, "LogoBox")->geometry();
                // geometry() is given in the parent's coordinates, so these containment checks
                // rely on the compared widgets having the same parent.
                QVERIFY(logoBox.contains(child(*w, "LogoImg")->geometry()));
                const QRect panel = child(*w, "BevelPainel")->geometry();
                QVERIFY(panel.contains(child(*w, "BevelSeparador")->geometry()));

                auto* name = child<QLabel>(*w, "ProductName");
                QCOMPARE(name->text(), QStringLiteral("Ortavel"));
                QVERIFY(panel.contains(name->geometry()));
                QCOMPARE(name->font().family(), QStringLiteral("Comic Sans MS"));
                // QFontInfo tells the size of the font really used, whereas font() only tells what
                // was asked for.
                QCOMPARE(QFontInfo(name->font()).pixelSize(), 19);
                auto* version = child<QLabel>(*w, "Version");
                QCOMPARE(version->text(), QStringLiteral("Versão 3.12"));
                // Product lines above the separator, the dealer's below it,
                // one under the other.
                const int separator = child(*w, "BevelSeparador")->geometry().center().y();
                // The last row taken by the label before, which the next one may not start above.
                // A label at y = 10 with height 13 ends at row 22, so the next must have y of at
                // least 22.
                int below = 0;
                for (const char* line : {"ProductName", "Version", "Maker", "Programmer"}) {
                    auto* label = child<QLabel>(*w, line);
                    QVERIFY2(panel.contains(label->geometry()), line);
                    QVERIFY2(label->y() >= below && label->geometry().bottom() < separator, line);
                    below = label->geometry().bottom();
                }
                // The dealer's lines start the same chain afresh from the middle of the separator.
                below = separator;
                for (const char* dealer :
                     {"DealerName", "DealerStreet", "DealerTown", "DealerPhone"}) {
                    auto* label = child<QLabel>(*w, dealer);
                    QVERIFY(label->font().bold());
                    QVERIFY(!label->text().isEmpty());
                    QVERIFY2(panel.contains(label->geometry()), dealer);
                    QVERIFY2(label->y() >= below, dealer);
                    below = label->geometry().bottom();
                }
                // With no other widget accepting the focus, the keyboard cannot leave OK in this
                // window.
                for (QWidget* c : w->findChildren<QWidget*>()) {
                    QVERIFY2(c->toolTip().isEmpty(), qPrintable(c->objectName()));
                    QVERIFY2(c == ok || c->focusPolicy() == Qt::NoFocus,
                             qPrintable(c->objectName()));
                }
                // Compares the pixels as drawn, so a scaled or clipped logo fails. Both images are
                // brought to one format first, because images of different formats do not compare
                // equal.
                const QImage logo =
                    child(*w, "LogoImg")->grab().toImage().convertToFormat(QImage::Format_RGB32);
                QCOMPARE(logo, QImage(QStringLiteral(":/ortavel/logo.bmp"))
                                   .convertToFormat(QImage::Format_RGB32));
            },
            [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(opened.stillOpenAfterKeys);  // Esc closes nothing

        // Needs a fresh opening: the first window outlived Esc and was then closed by open()
        // through its OK button.
        const Opened byEnter = session.open("ItemAcercade", noInspection, [](QWidget* w) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QVERIFY(!byEnter.stillOpenAfterKeys);
    }
};

// The application object must exist before any widget is made, and the tests make theirs inside
// qExec.
int main(int argc, char** argv) {
    frame::Application app(argc, argv);
    HelpAboutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpAboutTest.moc"
