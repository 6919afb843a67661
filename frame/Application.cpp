#include "frame/Application.h"

#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>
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

// The toolkit's style, with the hints' delay, and check boxes that take a
// click anywhere in their box: the style would take it only on the box and
// the text, leaving a strip at the right of a box wider than its text that
// looks part of it and does nothing.
class ProgramStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return Application::kHintShowDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_CheckBoxClickRect && option != nullptr) {
            return option->rect;
        }
        return QProxyStyle::subElementRect(element, option, widget);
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
    setStyle(new ProgramStyle);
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
