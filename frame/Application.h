#pragma once

#include <QApplication>
#include <QString>

namespace frame {

// The application object: the title of the program, the hint timing, fonts
// and European Portuguese standard texts that every window shares, and the
// default exception handler for whatever escapes an event handler.
class Application : public QApplication {
    Q_OBJECT
  public:
    static constexpr int kHintShowDelayMs = 500;
    static constexpr int kHintHideDelayMs = 2500;

    Application(int& argc, char** argv);

    // "Ortavel": the caption of every error box.
    static QString Title();

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace frame
