/*
 * Forwards printing calls to a device made by a shared library, which is loaded by the first
 * select() or the first call that goes through loaded(). The device is kept in device_ and serves
 * from then on; after a failed search device_ stays empty, so the next such call tries the places
 * again. The page queries in the class read device_ directly and need a successful load before
 * them, while abort and abandon do nothing without one.
 */
#include "printing/ModuleDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "printing/PrinterException.h"

namespace printing {

const char* const ModuleDevice::kFileName = "libortavel-cups.so";
const char* const ModuleDevice::kFactory = "ortavel_create_print_device";

namespace {

using Factory = PrintDevice* (*)();

// Beside the program (as built), then in the program's own library folder
// (as installed: ORTAVEL_MODULE_DIR, relative to the program's folder).
QStringList defaultCandidates() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.filePath(QString::fromLatin1(ModuleDevice::kFileName)),
            program.filePath(QStringLiteral(ORTAVEL_MODULE_DIR "/") +
                             QString::fromLatin1(ModuleDevice::kFileName))};
}

QString moduleMissing(const QString& why) {
    return QString::fromUtf8(messages::kNoPrintModule).arg(why);
}

}  // namespace

ModuleDevice::ModuleDevice() : ModuleDevice(defaultCandidates()) {}

ModuleDevice::ModuleDevice(QStringList candidates) : candidates_(std::move(candidates)) {}

// The module stays loaded until the program ends: the device it made may be
// the printer's until then.
ModuleDevice::~ModuleDevice() = default;

void ModuleDevice::select() {
    if (device_ == nullptr) {
        // Holds the last load or lookup failure; a missing file leaves it as it was, and if it is
        // still empty the message lists the places searched.
        QString why;
        for (const QString& path : candidates_) {
            // Destroying a QLibrary does not unload the library, so the device's code stays in
            // memory when this local goes.
            QLibrary module(path);
            if (!QFileInfo::exists(path)) {
                continue;
            }
            if (!module.load()) {
                why = module.errorString();
                continue;
            }
            auto create = reinterpret_cast<Factory>(module.resolve(kFactory));
            if (create == nullptr) {
                why = QStringLiteral("%1 não tem %2").arg(path, QLatin1String(kFactory));
                continue;
            }
            device_.reset(create());
            break;
        }
        if (device_ == nullptr) {
            throw EPrinter(
                moduleMissing(why.isEmpty() ? candidates_.join(QStringLiteral(", ")) : why)
                    .toStdString());
        }
    }
    device_->select();
}

PrintDevice& ModuleDevice::loaded() {
    // select() fills device_ or throws, so the dereference below has a device.
    if (device_ == nullptr) {
        select();
    }
    return *device_;
}

void ModuleDevice::abort() {
    if (device_ != nullptr) {
        device_->abort();
    }
}

void ModuleDevice::abandon() {
    if (device_ != nullptr) {
        device_->abandon();
    }
}

}  // namespace printing
