// pageSetupOf (PageDevice.h): the page the printer gives every sheet, asked
// without the PDF module.

#include "printing/PageDevice.h"

#include "printing/Printer.h"
#include "printing/PrinterException.h"

namespace printing {

namespace {

constexpr int kFallbackResolution = 600;

}  // namespace

PageSetup pageSetupOf(TPrinter& printer) {
    try {
        return {printer.pageLayout(), printer.resolution(), true};
    } catch (const EPrinter&) {
        return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                kFallbackResolution, false};
    }
}

}  // namespace printing
