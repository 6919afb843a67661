// The toolkit's floor for starting up: a QApplication showing one plain main
// window about the size of Ortavel's, and nothing else; built a second time
// with BARE_WITH_MENU, the same window with a menu bar of one title, the
// honest floor of a program that must show a menu. The start-up bench runs
// both next to the program.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace {

constexpr int kWidth = 600;   // the main window's client width
constexpr int kHeight = 420;  // its client height and about a menu bar

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(kWidth, kHeight);
#ifdef BARE_WITH_MENU
    window.menuBar()->addAction(QStringLiteral("Sair"));
#endif
    window.show();
    return QApplication::exec();
}
