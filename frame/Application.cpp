#include "frame/Application.h"

#include <QFont>
#include <QProxyStyle>
#include <QWidget>
#include <exception>

#include "frame/ExceptionHandler.h"
#include "frame/ProgramTitle.h"
#include "frame/Translations.h"

namespace frame {
namespace {

// Faces the windows are designed with, and the installed faces that measure
// the same.
constexpr const char* kFontSubstitutes[][2] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Comic Sans MS", "Comic Neue"},
};

constexpr char kWindowFontFamily[] = "MS Sans Serif";
constexpr int kWindowFontPixels = 11;  // 8 points at 96 pixels per inch

class HintTimingStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return Application::kHintShowDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("ortavel"));
    setDesktopFileName(QStringLiteral("pt.kelmaro.Ortavel"));
    for (const auto& [family, substitute] : kFontSubstitutes) {
        QFont::insertSubstitution(QString::fromLatin1(family), QString::fromLatin1(substitute));
    }
    QFont windowFont(QString::fromLatin1(kWindowFontFamily));
    windowFont.setPixelSize(kWindowFontPixels);
    setFont(windowFont);
    setStyle(new HintTimingStyle);
    installPortugueseTranslations(*this);
}

QString Application::Title() {
    return programTitle();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Polish && receiver->isWidgetType()) {
        static_cast<QWidget*>(receiver)->setToolTipDuration(kHintHideDelayMs);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleException(e);
        return true;
    }
}

}  // namespace frame
