#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>

#include "app/AboutWnd.h"
#include "app/AjudaWnd.h"
#include "app/MainWnd.h"
#include "frame/Application.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/DesktopSession.h"
#include "frame/tests/support/ModalDriver.h"

using frame::test::child;
using frame::test::DesktopSession;
using frame::test::ModalDriver;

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
  private slots:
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
