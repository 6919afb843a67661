/*
 * Checks the main window's picture, menus, position and commands, and then how the program starts
 * and ends. Windows and menu items are found by object name and worked through their own actions
 * and buttons. A modal window is met by a ModalDriver, whose actions are queued before the command
 * is triggered, because the trigger returns only after the window has closed; the actions save
 * what they see in locals that are compared afterwards. Where a StoreFixture is used it is
 * declared before the window, so it is destroyed after it.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"
#include "frame/WindowPlacement.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "settings/RegistryException.h"
#include "settings/SavedSettings.h"
#include "settings/StoreBackup.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

using frame::test::child;
using frame::test::ModalDriver;
using settings::test::StoreFixture;

namespace {

// Turns a menu into one list in which a separator reads "-", so that a single comparison covers
// the captions, their order and their grouping. The help menu, for example, gives "Conteúdos",
// "Guia", "-", "Acerca de...".
QStringList captions(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* a : actions) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return texts;
}

QAction* item(const QWidget& window, const char* name) {
    return frame::test::child<QAction>(window, name);
}

// Presses a menu item as an assistive technology does, through the
// accessible interface of the menu (or menu bar) that shows it.
void pressByAccessibility(QAction* action) {
    // An action knows the widgets it was added to, which leads to the menu or the menu bar without
    // the caller naming it.
    for (QObject* shownIn : action->associatedObjects()) {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shownIn);
        // An object without an accessible interface is skipped by the null test in the loop's
        // condition.
        for (int i = 0; menu != nullptr && i < menu->childCount(); ++i) {
            QAccessibleInterface* entry = menu->child(i);
            // The entry is recognised by its caption, so captions must differ within one menu. The
            // return after the press keeps a command from being pressed twice when the action is
            // shown in several places.
            if (entry->text(QAccessible::Name) == action->text() && entry->actionInterface()) {
                entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return;
            }
        }
    }
    // Marks the running test as failed but leaves only this helper; the calling test goes on.
    QFAIL(qPrintable("no accessible entry for " + action->objectName()));
}

}  // namespace

// The slots share no fields: windows, stores and drivers are locals of each test, so the tests do
// not depend on the order in which they run.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void fixedWindowShowsItsPictureWhole() {
        app::TMainWnd window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ortavel"));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(window.minimumSize(), window.maximumSize());  // fixed border
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);

        auto* bar = child<QMenuBar>(window, "MainMenu");
        auto* picture = child<QWidget>(window, "ImageBack");
        // The window is as large as its picture, which fills it under the menu bar.
        const QImage asset(QStringLiteral(":/ortavel/background.bmp"));
        QCOMPARE(asset.size(), QSize(600, 401));
        // The picture starts right under the menu bar, and the window is exactly as high as the
        // two together. With a bar 22 pixels high, the picture stands at y = 22 and the window
        // measures 600 by 423.
        QCOMPARE(picture->geometry(), QRect(QPoint(0, bar->height()), asset.size()));
        QCOMPARE(window.size(), asset.size() + QSize(0, bar->height()));
        // Grabbing the widget compares what is really drawn, so a picture that is scaled, shifted
        // or cut fails even when its geometry is right.
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 asset.convertToFormat(QImage::Format_RGB32));
    }

    void menuTreeInOrder() {
        app::TMainWnd window;
        auto* bar = child<QMenuBar>(window, "MainMenu");
        // The book's menu and the tools stand between the original ones.
        QCOMPARE(captions(bar->actions()),
                 (QStringList{"Sair", "Imprimir", "Livros", "Ferramentas", "Ajuda"}));
        // "Sair" is a command placed on the bar itself, with no menu under it.
        QCOMPARE(bar->actions()[0], item(window, "ItemSair"));
        auto* imprimir = child<QMenu>(window, "MenuImprimir");
        auto* ajuda = child<QMenu>(window, "MenuAjuda");
        QCOMPARE(captions(imprimir->actions()),
                 (QStringList{"Termo de Abertura", "Termo de Encerramento", "Cabeçalho"}));
        QCOMPARE(captions(ajuda->actions()),
                 (QStringList{"Conteúdos", "Guia", "-", "Acerca de..."}));
        QCOMPARE(imprimir->actions()[2], item(window, "ItemCabecalho"));
        QCOMPARE(captions(child<QMenu>(window, "MenuLivros")->actions()),
                 (QStringList{"Registo de livros...", "Colocar ata nas folhas...",
                              "Livro em PDF...", "-", "Assinar...", "Verificar assinaturas..."}));
        QCOMPARE(ajuda->actions()[0], item(window, "ItemConteudos"));
        QCOMPARE(ajuda->actions()[1], item(window, "ItemGuia"));
        // Separators count as actions too, so this item has index 3 although it is the third
        // command.
        QCOMPARE(ajuda->actions()[3], item(window, "ItemAcercade"));
        auto* ferramentas = child<QMenu>(window, "MenuFerramentas");
        QCOMPARE(captions(ferramentas->actions()),
                 (QStringList{"Cópia de segurança...", "Repor cópia...", "-",
                              "Base de dados do escritório..."}));
        QCOMPARE(ferramentas->actions()[0], item(window, "ItemCopiadeseguranca"));
        QCOMPARE(ferramentas->actions()[1], item(window, "ItemReporcopia"));
        QCOMPARE(ferramentas->actions()[3], item(window, "ItemBasededadosdoescritorio"));
        // The search goes through all descendants, so it reaches the items inside the menus as
        // well. An "&" in a caption would give the item a mnemonic key.
        for (QAction* a : window.findChildren<QAction*>()) {
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
            QVERIFY2(!a->text().contains(QLatin1Char('&')), qPrintable(a->text()));
        }
    }

    // "Ferramentas": a copy of the store taken while the program runs, put
    // back after a change; a file that is no copy is refused and the store
    // stays as it was.
    void backupAndRestoreFromTheMenu() {
        StoreFixture store;
        QTemporaryDir dir;
        const QString key = QString::fromLatin1(settings::kTermoAberturaKey);
        // Reads the saved text anew at each call, through two callbacks: one empties the list, the
        // other adds a line. The list is local, so nothing is carried over from the call before.
        const auto term = [&] {
            QStringList lines;
            settings::readTermText(key,
                                   {[&] { lines.clear(); }, [&](const QString& l) { lines << l; }});
            return lines;
        };
        settings::writeTermText(key, {"antes"});
        app::TMainWnd window;
        window.show();
        ModalDriver driver;
        const QString copy = dir.filePath("copia.db");
        // Answers are queued in the order in which the windows will appear: first the file dialog,
        // then the message box that reports the result.
        driver.expect(frame::test::choosing(copy));
        driver.expectBox();
        item(window, "ItemCopiadeseguranca")->trigger();
        // value(0) gives an empty string when no box appeared, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(driver.texts().value(0),
                 QStringLiteral("As definições guardadas foram copiadas para %1.").arg(copy));

        // The store must now differ from the copy, or neither the refusal nor the restore below
        // could be told from doing nothing.
        settings::writeTermText(key, {"depois"});
        const QString text = dir.filePath("lista.csv");
        QFile notACopy(text);
        QVERIFY(notACopy.open(QIODevice::WriteOnly));
        notACopy.write("Empresa;Sede\n");
        // Closing writes the buffered text out, so the file has its contents by the time the
        // program opens it.
        notACopy.close();
        // A restore shows three windows: the file dialog, a question answered with Yes, and the
        // box that tells the outcome. The file is refused only after the Yes.
        driver.expect(frame::test::choosing(text));
        driver.expect([](QWidget* modal) {
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        driver.expectBox();
        item(window, "ItemReporcopia")->trigger();
        QVERIFY2(driver.texts().last().contains(QStringLiteral("não é uma cópia")),
                 qPrintable(driver.texts().join('\n')));
        // "depois" is still there, so the refused file changed nothing in the term; "antes" would
        // mean that a restore had taken place.
        QCOMPARE(term(), QStringList{"depois"});

        driver.expect(frame::test::choosing(copy));
        driver.expect([](QWidget* modal) {
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        driver.expectBox();
        item(window, "ItemReporcopia")->trigger();
        QCOMPARE(term(), QStringList{"antes"});
        // One safety copy in all after both attempts, the refused one and the successful one. The
        // closing message has to name it, so that the user can find the state that was replaced.
        QCOMPARE(settings::safetyCopies().size(), 1);
        QVERIFY2(driver.texts().last().contains(settings::safetyCopies().constFirst()),
                 qPrintable(driver.texts().last()));
    }

    void placedByTheFormulaOnce() {
        app::TMainWnd window;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The expected place is worked out from the size the window has before it is shown.
        // Comparing the position both before and after show() proves that the constructor sets it
        // and that showing the window does not move it.
        const QPoint expected =
            frame::placement::formulaPosition(window.frameGeometry().size(), screen);
        QCOMPARE(window.pos(), expected);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), expected);
    }

    // Each command of "Imprimir" opens its window modally in the middle of the screen,
    // with the main window disabled, and destroys it when it closes.
    void printCommandsOpenTheirWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("opening term") << "ItemTermodeAbertura"
                                      << "Termo de Abertura";
        QTest::newRow("closing term") << "ItemTermodeEncerramento"
                                      << "Termo de Encerramento";
        QTest::newRow("header") << "ItemCabecalho"
                                << "Cabeçalho";
    }
    void printCommandsOpenTheirWindows() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        StoreFixture store;
        app::TMainWnd main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ModalDriver driver;
        QString seenCaption;
        bool mainDisabled = false;
        QRect seenFrame;
        driver.expect([&](QWidget* w) {
            seenCaption = w->windowTitle();
            mainDisabled = !main.isEnabled();
            seenFrame = w->frameGeometry();
            // This is the "ItemSair" of the window just opened, not the main window's; it ends the
            // modal run and lets the trigger below return.
            child<QAction>(*w, "ItemSair")->trigger();
        });
        // The local string named item hides the helper function of that name, so child is called
        // directly here.
        child<QAction>(main, item)->trigger();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seenCaption, caption);
        QVERIFY(mainDisabled);
        // The main window was disabled only for the modal run and must take commands again after
        // it.
        QVERIFY(main.isEnabled());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // seenFrame includes the frame, so it is the outer rectangle that is centred: 600 wide on
        // a screen 1024 wide puts its left edge at 212.
        QCOMPARE(seenFrame.topLeft(), QPoint((screen.width() - seenFrame.width()) / 2,
                                             (screen.height() - seenFrame.height()) / 2));
        QVERIFY(driver.boxes.isEmpty());
    }

    // "Ferramentas" > "Base de dados do escritório..." opens its window
    // modally, and its "Fechar" closes it.
    void officeDatabaseItemOpensItsWindow() {
        StoreFixture store;
        app::TMainWnd main;
        main.show();
        QApplication::setActiveWindow(&main);
        ModalDriver driver;
        QString seenCaption;
        bool mainDisabled = false;
        driver.expect([&](QWidget* w) {
            seenCaption = w->windowTitle();
            mainDisabled = !main.isEnabled();
            // The window is closed by its own button, so the test would never get past the trigger
            // if that button stopped working.
            child<QPushButton>(*w, "ButtonFechar")->click();
        });
        item(main, "ItemBasededadosdoescritorio")->trigger();
        // Zero pending proves that the action met a window; otherwise the values checked below
        // would only be their defaults.
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seenCaption, QStringLiteral("Base de dados do escritório"));
        QVERIFY(mainDisabled);
        QVERIFY(main.isEnabled());
        QVERIFY(driver.boxes.isEmpty());
    }

    // While a window is open, no command of the main window runs, whether
    // a program triggers it or an assistive technology presses it: none
    // opens a second window, "Sair" leaves the main window up.
    void noCommandRunsBehindAnOpenWindow_data() {
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<QString>("command");
        // Six commands, each tried in two ways, give twelve rows. "ItemAcercade" is among them
        // although that window is the one already open: it must not open twice.
        for (const char* name : {"ItemSair", "ItemTermodeAbertura", "ItemTermodeEncerramento",
                                 "ItemCabecalho", "ItemConteudos", "ItemAcercade"}) {
            QTest::addRow("%s, triggered", name) << false << name;
            QTest::addRow("%s, by accessibility", name) << true << name;
        }
    }
    void noCommandRunsBehindAnOpenWindow() {
        QFETCH(bool, accessibility);
        QFETCH(QString, command);
        StoreFixture store;
        app::TMainWnd main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ModalDriver driver;
        QStringList opened;
        bool mainShown = false;
        driver.expect([&](QWidget* about) {
            // The outer driver is busy in this action: a second window
            // would be met by this one, and closed.
            ModalDriver inner;
            // Here an expectation left unmet is the good result. If a second window does appear it
            // is noted and closed at once, so the test fails with its title instead of hanging.
            inner.expect([&](QWidget* second) {
                opened << second->windowTitle();
                second->close();
            });
            QAction* action = item(main, qPrintable(command));
            accessibility ? pressByAccessibility(action) : action->trigger();
            // Read before OK is clicked, while the about window is still up, because that is the
            // moment at which "Sair" must have had no effect.
            mainShown = main.isVisible();
            child<QPushButton>(*about, "OKButton")->click();
        });
        item(main, "ItemAcercade")->trigger();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(opened, QStringList());
        QVERIFY(mainShown);
        // Once the window has closed, the commands run again.
        driver.expect([&](QWidget* w) {
            // Adds to the same list, which was just found empty, so the comparison below expects
            // this one title. It shows that the commands were held back by the open window and not
            // lost for good.
            opened << w->windowTitle();
            w->close();
        });
        item(main, "ItemConteudos")->trigger();
        QCOMPARE(opened, QStringList("Ajuda"));
    }

    void sairAndTheCloseBoxEndTheProgramWithZero_data() {
        QTest::addColumn<bool>("useMenu");
        QTest::newRow("Sair") << true;
        QTest::newRow("close box") << false;
    }
    void sairAndTheCloseBoxEndTheProgramWithZero() {
        QFETCH(bool, useMenu);
        app::TMainWnd* shown = nullptr;
        // Set before runProgram because that call comes back only when the program ends. The timer
        // fires from the event loop, by which time the factory below has filled in shown.
        QTimer::singleShot(100, [&] {
            // trigger() returns nothing and close() returns a bool; the cast gives both branches
            // of the conditional the same type.
            useMenu ? item(*shown, "ItemSair")->trigger() : static_cast<void>(shown->close());
        });
        ModalDriver driver;
        const int code = app::runProgram([&] {
            auto window = std::make_unique<app::TMainWnd>();
            // Ownership goes to the caller with the return, so shown is only an observer and must
            // not be used once runProgram has returned.
            shown = window.get();
            return window;
        });
        QCOMPARE(code, 0);
        QCOMPARE(driver.boxes.size(), 0);
    }

    void failureCreatingTheMainWindowEndsWithOne() {
        ModalDriver driver;
        driver.expectBox();
        // The return type is written out because a body that only throws would be deduced to
        // return void, which does not fit a factory of windows.
        const int code = app::runProgram([]() -> std::unique_ptr<QWidget> {
            throw settings::ERegistryException(QStringLiteral("Failed to get data for 'Linhas'"));
        });
        QCOMPARE(code, 1);
        QCOMPARE(driver.boxes.size(), 1);
        const ModalDriver::Box box = driver.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Application Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The address changes from run to run, so only its form is checked: eight upper-case
        // hexadecimal digits. The module is this test's own executable, so renaming it means
        // changing this pattern. The message was thrown without a full stop, and the text must end
        // with one.
        const QRegularExpression text(
            QStringLiteral("^Exception settings::ERegistryException in module app_main_window_test "
                           "at [0-9A-F]{8}\\.\\n"
                           "Failed to get data for 'Linhas'\\.$"));
        QVERIFY2(text.match(box.text).hasMatch(), qPrintable(box.text));
    }

    // The other half of the rule for the full stop: a message that already ends with one, such as
    // "Sem memória.", keeps just that one. The beginning of the text shows the exception's type by
    // its qualified name.
    void applicationErrorAddsNoSecondFullStop() {
        const QString text = app::applicationErrorText(std::runtime_error("Sem memória."), nullptr);
        QVERIFY2(text.endsWith(QStringLiteral("\nSem memória.")), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("Exception std::runtime_error in module ")),
                 qPrintable(text));
    }
};

// The application is made first because the tests create widgets, and it stays alive until qExec
// has returned their result as the exit code.
int main(int argc, char** argv) {
    frame::Application app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
