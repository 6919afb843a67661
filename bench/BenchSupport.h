#pragma once

// What the benchmarks share: how a bench stops on a failure, the median of
// its samples, waiting for a widget's paint, and, for the benches of the
// program's windows, the program's application object, offscreen unless told
// otherwise, over a settings folder of its own.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/Application.h"

namespace bench {

// Tells what went wrong, under the bench's name, and stops the bench.
[[noreturn]] inline void fail(const QString& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(what));
    std::exit(1);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Whether a widget has been painted since it was watched (or reset).
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    void reset() { painted_ = false; }

    // Processes events until the widget's paint event has been handled.
    void waitForPaint() {
        QElapsedTimer timer;
        timer.start();
        while (!painted_) {
            if (timer.elapsed() > kTimeoutMs)
                fail(QStringLiteral("the window was never painted"));
            QCoreApplication::processEvents();
        }
    }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted_ = true;
        return false;
    }

  private:
    static constexpr int kTimeoutMs = 30000;
    bool painted_ = false;
};

// The application a window bench runs in. A failure in a window shows a
// modal message box, which nobody here would close: the bench tells it and
// stops.
class WindowBench {
  public:
    WindowBench(int& argc, char** argv)
        : settingsSet_(useSettingsFolder(settings_)), app_(argc, argv) {
        QObject::connect(&watch_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                fail(QStringLiteral("the window stopped: ") + box->text());
        });
        watch_.start(200);
    }

    // A file in the settings folder.
    QString settingsFile(const QString& name) const { return settings_.filePath(name); }

  private:
    static bool useSettingsFolder(const QTemporaryDir& folder) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    }

    QTemporaryDir settings_;
    bool settingsSet_;
    frame::Application app_;
    QTimer watch_;
};

}  // namespace bench
