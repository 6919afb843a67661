/*
 * Forwards a print device's calls to one that select makes through a factory function in a loaded
 * module. Drawing goes through loaded, which selects first when no device is held. The resolution,
 * size and layout queries go straight to the held device, so select must have succeeded before
 * them.
 */
#include "printing/ModuleDevice.h"

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/ProgramModule.h"

namespace printing {

const char* const ModuleDevice::kFileName = "libortavel-cups.so";
const char* const ModuleDevice::kFactory = "ortavel_create_print_device";

namespace {

using Factory = PrintDevice* (*)();

}  // namespace

ModuleDevice::ModuleDevice() : ModuleDevice(moduleCandidates(kFileName)) {}

ModuleDevice::ModuleDevice(QStringList candidates) : candidates_(std::move(candidates)) {}

// The module stays loaded until the program ends: the device it made may be
// the printer's until then.
ModuleDevice::~ModuleDevice() = default;

void ModuleDevice::select() {
    // When loading fails, device_ stays null and the next call tries the candidates again.
    if (device_ == nullptr) {
        QString why;
        const auto create = reinterpret_cast<Factory>(loadModule(candidates_, kFactory, why));
        if (create == nullptr) {
            throw EPrinter(QString::fromUtf8(texts::kNoPrintModule).arg(why).toStdString());
        }
        device_.reset(create());
    }
    device_->select();
}

PrintDevice& ModuleDevice::loaded() {
    if (device_ == nullptr) {
        select();
    }
    return *device_;
}

void ModuleDevice::abort() {
    // Ending a job does not load the module: with no device held there is nothing to end.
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
