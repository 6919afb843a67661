#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/AboutWnd.h"
#include "app/AjudaWnd.h"
#include "app/MainWnd.h"
#include "frame/Application.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/DesktopSession.h"
#include "frame/tests/support/FormChecks.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "settings/tests/StoreFixture.h"

using frame::test::child;
using frame::test::DesktopSession;
using frame::test::ModalDriver;
using settings::test::StoreFixture;

namespace {

// _MOTIF_WM_HINTS fields.
constexpr quint32 kHintFunctions = 1U << 0;
constexpr quint32 kHintDecorations = 1U << 1;
constexpr quint32 kFunctionMove = 1U << 2;
constexpr quint32 kDecorationBorder = 1U << 1;
constexpr quint32 kDecorationTitle = 1U << 3;

DesktopSession::WindowManager managerAsked = DesktopSession::WindowManager::Openbox;
DesktopSession* desktop = nullptr;

quint32 idOf(const QWidget& w) {
    return static_cast<quint32>(w.winId());
}

bool withWindowManager() {
    return managerAsked == DesktopSession::WindowManager::Openbox;
}

}  // namespace

// The windows on a real X display, with a real window manager (openbox) or
// with none.
class DesktopTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    // The main window's outer rectangle, frame included, is where the
    // formula puts it, from the moment it appears; without a window manager
    // the window has no frame and the formula takes its own size.
    void mainWindowIsCentredWithItsFrame() {
        app::TMainWnd main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect first = desktop->outerRect(idOf(main));
        QTest::qWait(300);
        const QRect outer = desktop->outerRect(idOf(main));
        QCOMPARE(outer, first);
        const QMargins frame = desktop->frameExtents(idOf(main));
        QCOMPARE(frame.isNull(), !withWindowManager());
        QCOMPARE(outer.topLeft(),
                 QPoint(1024 / 2 - outer.width() / 2, 768 / 2 - outer.height() / 2));
        QCOMPARE(main.frameGeometry(), outer);
    }

    // Every window opened from a menu has its frame's outer corner where the
    // centring rule puts it for the outer size (frame included), from the
    // moment it appears; without a window manager it has no frame.
    void openedWindowsAreCentredWithTheirFrame_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("inner");  // an item of the window opened, or none
        QTest::newRow("Ajuda") << QByteArray("ItemConteudos") << QByteArray();
        QTest::newRow("Guia") << QByteArray("ItemGuia") << QByteArray();
        QTest::newRow("Acerca de") << QByteArray("ItemAcercade") << QByteArray();
        QTest::newRow("Termo de Abertura") << QByteArray("ItemTermodeAbertura") << QByteArray();
        QTest::newRow("Termo de Encerramento")
            << QByteArray("ItemTermodeEncerramento") << QByteArray();
        QTest::newRow("Cabeçalho") << QByteArray("ItemCabecalho") << QByteArray();
        QTest::newRow("Registo de livros") << QByteArray("ItemRegistodelivros") << QByteArray();
        QTest::newRow("Base de dados do escritório")
            << QByteArray("ItemBasededadosdoescritorio") << QByteArray();
        QTest::newRow("Empresas, from Cabeçalho")
            << QByteArray("ItemCabecalho") << QByteArray("ItemEmpresas");
    }
    void openedWindowsAreCentredWithTheirFrame() {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, inner);
        app::TMainWnd main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        ModalDriver driver;
        QRect first;
        QRect settled;
        QMargins frame;
        const auto measure = [&](QWidget* w) {
            if (QTest::qWaitForWindowExposed(w)) {
                first = desktop->outerRect(idOf(*w));
                QTest::qWait(300);
                settled = desktop->outerRect(idOf(*w));
                frame = desktop->frameExtents(idOf(*w));
            }
            w->close();
        };
        driver.expect([&](QWidget* w) {
            if (inner.isEmpty()) {
                measure(w);
                return;
            }
            ModalDriver innerDriver;  // the outer one is busy in this action
            innerDriver.expect(measure);
            child<QAction>(*w, inner)->trigger();
            w->close();
        });
        child<QAction>(main, item)->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(settled.isValid());
        QCOMPARE(settled, first);
        QCOMPARE(frame.isNull(), !withWindowManager());
        QCOMPARE(settled.topLeft(), QPoint(std::max(0, (1024 - settled.width()) / 2),
                                           std::max(0, (768 - settled.height()) / 2)));
    }

    // Help and About announce a caption with no buttons and no window menu,
    // move being all the window manager may do to them; a close request
    // from it leaves them open, and OK closes them.
    void helpAndAboutHaveNoCaptionButtons_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("Ajuda") << QByteArray("ItemConteudos");
        QTest::newRow("Acerca de") << QByteArray("ItemAcercade");
    }
    void helpAndAboutHaveNoCaptionButtons() {
        QFETCH(QByteArray, item);
        app::TMainWnd main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ModalDriver driver;
        QList<quint32> hints;
        bool openAfterDelete = false;
        bool exposed = false;
        driver.expect([&](QWidget* w) {
            exposed = QTest::qWaitForWindowExposed(w);
            hints = desktop->property(idOf(*w), "_MOTIF_WM_HINTS");
            desktop->sendDeleteWindow(idOf(*w));
            QTest::qWait(300);
            openAfterDelete = w->isVisible();
            if (w->isVisible())
                child<QPushButton>(*w, "OKButton")->click();
        });
        child<QAction>(main, item)->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(exposed);
        QCOMPARE(hints.size(), 5);
        QCOMPARE(hints[0], kHintFunctions | kHintDecorations);
        QCOMPARE(hints[1], kFunctionMove);
        QCOMPARE(hints[2], kDecorationBorder | kDecorationTitle);
        QVERIFY(openAfterDelete);
    }

    // A window opened from another belongs to it (WM_TRANSIENT_FOR names
    // the window the command came from): that is what makes the window
    // manager minimise it with its opener and bring it back with it, so no
    // window is left hidden behind a disabled one.
    void openedWindowsBelongToTheirOpener_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("inner");  // an item of the window opened, or none
        QTest::newRow("Ajuda") << QByteArray("ItemConteudos") << QByteArray();
        QTest::newRow("Acerca de") << QByteArray("ItemAcercade") << QByteArray();
        QTest::newRow("Termo de Abertura") << QByteArray("ItemTermodeAbertura") << QByteArray();
        QTest::newRow("Cabeçalho") << QByteArray("ItemCabecalho") << QByteArray();
        QTest::newRow("Empresas, from Cabeçalho")
            << QByteArray("ItemCabecalho") << QByteArray("ItemEmpresas");
        QTest::newRow("Preencher campos, from Termo de Encerramento")
            << QByteArray("ItemTermodeEncerramento") << QByteArray("ItemPreenchercampos");
        QTest::newRow("Pré-visualizar, from Cabeçalho")
            << QByteArray("ItemCabecalho") << QByteArray("ItemPrevisualizar");
        QTest::newRow("a message box, from Cabeçalho")
            << QByteArray("ItemCabecalho") << QByteArray("ItemContinuarnumeracao");
    }
    void openedWindowsBelongToTheirOpener() {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, inner);
        app::TMainWnd main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        ModalDriver driver;
        quint32 opener = 0;
        quint32 owner = 0;
        const auto look = [&](QWidget* w, const QWidget& from) {
            if (!QTest::qWaitForWindowExposed(w))
                return;
            opener = idOf(from);
            owner = desktop->transientFor(idOf(*w));
            w->close();
        };
        driver.expect([&](QWidget* w) {
            if (inner.isEmpty()) {
                look(w, main);
                return;
            }
            // A driver of its own: the outer one is busy in this action.
            ModalDriver innerDriver;
            innerDriver.expect([&, outer = w](QWidget* opened) { look(opened, *outer); });
            child<QAction>(*w, inner)->trigger();
            w->close();
        });
        child<QAction>(main, item)->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(opener != 0);
        QCOMPARE(owner, opener);
    }

    // A caption keeps the width it was designed with unless its text's ink
    // is cut there; then it grows just as far as the ink reaches. A blank
    // at the end of the text ("Sede : ") needs no room.
    void captionsGrowOnlyWhereTheirInkIsCut_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("designed");
        QTest::addColumn<bool>("grows");
        QTest::newRow("Empresa : ") << QByteArray("LabelEmpresa") << 50 << false;
        QTest::newRow("Sede : ") << QByteArray("LabelSede") << 34 << false;
        QTest::newRow("Nº Cont. : ") << QByteArray("LabelCont") << 49 << false;
        QTest::newRow("Matr.Cons.Reg.Com. : ") << QByteArray("LabelMatr") << 107 << true;
        QTest::newRow("Numero de páginas :") << QByteArray("LabelNumeroPaginas") << 98 << true;
        QTest::newRow("Página Inicial : ") << QByteArray("CheckBoxPage") << 89 << true;
        QTest::newRow("Nome do Livro") << QByteArray("CheckBoxLivro") << 97 << false;
    }
    void captionsGrowOnlyWhereTheirInkIsCut() {
        QFETCH(QByteArray, name);
        QFETCH(int, designed);
        QFETCH(bool, grows);
        header::TCabecalhoWnd window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QWidget* caption = child(window, name);
        const QString cut = frame::test::captionCutShort(*caption);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        if (grows) {
            QVERIFY(caption->width() > designed);
            QCOMPARE(caption->width(), frame::test::widthToShowCaption(*caption));
        } else {
            QCOMPARE(caption->width(), designed);
        }
    }

    // A check box takes a click anywhere in its box, to its right edge.
    void checkBoxesTakeAClickAnywhereInTheirBox_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Nome do Livro") << QByteArray("CheckBoxLivro");
        QTest::newRow("Página Inicial : ") << QByteArray("CheckBoxPage");
    }
    void checkBoxesTakeAClickAnywhereInTheirBox() {
        QFETCH(QByteArray, name);
        header::TCabecalhoWnd window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = child<QCheckBox>(window, name);
        QList<int> missed;
        for (int x = 0; x < box->width(); ++x) {
            const bool before = box->isChecked();
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, box->height() / 2));
            if (box->isChecked() == before)
                missed << x;
        }
        QCOMPARE(missed, QList<int>());
    }
};

// The desktop is made before the application, which connects to it.
int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-window-manager") == 0)
            managerAsked = DesktopSession::WindowManager::None;
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    DesktopSession session(managerAsked);
    desktop = &session;
    frame::Application app(count, arguments.data());
    DesktopTest test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "DesktopTest.moc"
