// The toolkit's floor for starting up: a QApplication showing one plain main
// window about the size of Ortavel's, and nothing else. The start-up bench
// runs it next to the program.

#include <QApplication>
#include <QMainWindow>

namespace {

constexpr int kWidth = 600;   // the main window's client width
constexpr int kHeight = 420;  // its client height and about a menu bar

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(kWidth, kHeight);
    window.show();
    return QApplication::exec();
}
