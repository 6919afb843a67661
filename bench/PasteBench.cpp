// What a huge paste does to a window: the paste itself, then how long the
// window takes to answer a typed key (the key handled and the window
// repainted), how long "Guardar (actuais)" takes, and the program's resident
// memory afterwards. Four pastes of about 10 MB: one line and a million
// short lines, into a term and into the company name. Goals: a key within
// 100 ms and a save within a second.
//
// The store is a real one in a temporary folder; the windows are shown on
// the offscreen platform, as the tests do.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "header/CabecalhoWnd.h"
#include "terms/TermoAberturaWnd.h"

namespace {

constexpr int kKeys = 9;
constexpr double kKeyGoalMs = 100;
constexpr double kSaveGoalMs = 1000;
constexpr int kBytes = 10'000'000;

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

QString textOf(QWidget* field) {
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

// A key typed at the end of the text, handled and shown. The character
// before it is taken out first (not timed), so that a field the paste
// filled to its limit has room for it.
double answerToAKey(QWidget* field, QWidget* painted) {
    press(field, Qt::Key_End, Qt::ControlModifier, QString());
    press(field, Qt::Key_Backspace, Qt::NoModifier, QString());
    const qsizetype before = textOf(field).size();
    const double ms = millisecondsOf([&] {
        press(field, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        painted->repaint();
        QCoreApplication::processEvents();
    });
    if (textOf(field).size() != before + 1)
        bench::fail(QStringLiteral("the typed key did not land"));
    return ms;
}

QAction* saveCommandOf(const QWidget& window) {
    auto* action = window.findChild<QAction*>(QStringLiteral("ItemGuardaractuais"));
    if (action == nullptr)
        bench::fail(QStringLiteral("no save command"));
    return action;
}

struct Paste {
    const char* what;
    QString text;
};

QString oneLine() {
    return QString(kBytes, QLatin1Char('x'));
}

QString shortLines() {
    QString text;
    text.reserve(kBytes);
    for (int i = 0; text.size() < kBytes - 16; ++i)
        text += QStringLiteral("linha %1\n").arg(i);
    return text;
}

void measure(const char* window, const Paste& paste, QWidget& w, QWidget* field, QWidget* shown) {
    w.show();
    QCoreApplication::processEvents();
    QApplication::clipboard()->setText(paste.text);
    const double pasting = millisecondsOf([&] {
        press(field, Qt::Key_A, Qt::ControlModifier, QString());
        press(field, Qt::Key_V, Qt::ControlModifier, QString());
        QCoreApplication::processEvents();
    });
    std::vector<double> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(answerToAKey(field, shown));
    QAction* save = saveCommandOf(w);
    const double saving = millisecondsOf([save] { save->trigger(); });
    const double key = bench::median(keys);
    std::printf(
        "| %s, paste of %s (%.0f ms), a typed key shown (median of %d) | %.1f ms | — | — "
        "| < %.0f ms %s |\n",
        window, paste.what, pasting, kKeys, key, kKeyGoalMs, key < kKeyGoalMs ? "met" : "NOT MET");
    std::printf(
        "| %s, paste of %s, \"Guardar (actuais)\" (resident afterwards %.0f MiB) | %.1f "
        "ms | — | — | < %.0f ms %s |\n",
        window, paste.what, residentKiB() / 1024.0, saving, kSaveGoalMs,
        saving < kSaveGoalMs ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WindowBench windowBench(argc, argv);

    const Paste pastes[] = {{"one 10 MB line", oneLine()}, {"10 MB of short lines", shortLines()}};
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n|---|---|---|---|---|\n");
    for (const Paste& paste : pastes) {
        terms::TTermoAberturaWnd term;
        auto* memo = term.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        measure("Opening-term window", paste, term, memo, memo->viewport());
    }
    for (const Paste& paste : pastes) {
        header::TCabecalhoWnd header;
        auto* empresa = header.findChild<QLineEdit*>(QStringLiteral("EditEmpresa"));
        empresa->setFocus();
        measure("Header window, company name", paste, header, empresa, empresa);
    }
    return 0;
}
