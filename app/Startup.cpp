/*
 * Runs the program around its main window and words the error box for a failure that escapes its
 * creation. runProgram catches the exception, and the box's text is put together from the class
 * name, program file, address and message.
 */
#include "app/Startup.h"

#include "app/AppTexts.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

namespace app {

namespace {

QString className(const std::exception& e) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 ? demangled : typeid(e).name());
    // Freed only after QString has copied it. When demangling fails the pointer is null, which
    // free accepts.
    std::free(demangled);
    return name;
}

// The address as an offset into the program's own image.
std::uintptr_t offsetInProgram(const void* address) {
    Dl_info info{};
    const auto raw = reinterpret_cast<std::uintptr_t>(address);
    if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
        return raw - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
    return raw;
}

void showApplicationError(const std::exception& e, const void* address) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(texts::kApplicationErrorTitle),
                    applicationErrorText(e, address), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

// All five values go in through one arg call, so a "%1" inside the message stays as it is. Offset
// 0x1a2b reads "00001A2B".
QString applicationErrorText(const std::exception& e, const void* address) {
    const QString message = QString::fromUtf8(e.what());
    const bool addStop = !message.isEmpty() && !message.endsWith(QLatin1Char('.'));
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString::fromLatin1(texts::kApplicationErrorFormat)
        .arg(className(e), module,
             QStringLiteral("%1").arg(offsetInProgram(address), 8, 16, QLatin1Char('0')).toUpper(),
             message, addStop ? QStringLiteral(".") : QString());
}

int runProgram(const std::function<std::unique_ptr<QWidget>()>& createMainWindow) {
    std::unique_ptr<QWidget> mainWindow;
    try {
        mainWindow = createMainWindow();
    } catch (const std::exception& e) {
        // The stack below is already unwound, so the address is the one runProgram returns to.
        showApplicationError(e, __builtin_return_address(0));
        return 1;
    }
    mainWindow->show();
    QApplication::exec();
    return 0;
}

}  // namespace app
