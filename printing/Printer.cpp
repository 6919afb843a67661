#include "Printer.h"

#include <QCoreApplication>
#include <QPrinterInfo>

#include "PrinterException.h"

namespace printing {

QPrinter& TPrinter::Handle() {
    if (!printer_) {
        choose();
    }
    return *printer_;
}

// Takes the default destination's name and looks it up, exactly, among the
// installed printers. A lookup that fails leaves the printer unchosen, to be
// tried again at the next need.
void TPrinter::choose() {
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!installed_) {
        installed_ = QPrinterInfo::availablePrinterNames();
    }
    if (name.isEmpty() || !installed_->contains(name, Qt::CaseSensitive)) {
        throw EPrinter(messages::kNoDefaultPrinter);
    }
    auto printer =
        std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    if (!printer->isValid()) {
        throw EPrinter(messages::kPrinterNotValid);
    }
    printer_ = std::move(printer);
}

// Freed with the application object, while the toolkit it prints through is
// still there.
TPrinter& Printer() {
    static TPrinter* printer = nullptr;
    if (printer == nullptr) {
        printer = new TPrinter;
        qAddPostRoutine([] {
            delete printer;
            printer = nullptr;
        });
    }
    return *printer;
}

}  // namespace printing
