/*
 * Prints one sheet at a time through a replaceable PrintDevice. Two flags guard the device:
 * selected_ has the printer chosen at the first measurement or page size asked for, and printing_
 * lets drawing through only between BeginDoc and EndDoc. The canvas keeps no device of its own but
 * asks the printer for it at each call, so it follows useDevice.
 */
#include "printing/Printer.h"

#include <QCoreApplication>

#include "printing/ModuleDevice.h"
#include "printing/PrintDevice.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

int TCanvas::TextWidth(const QString& s) {
    return printer_.selected().textWidth(s, Font.toQFont());
}

void TCanvas::TextOut(int x, int y, const QString& s) {
    printer_.printingDevice().textOut(QPoint(x, y), s, Font.toQFont(), Font.Color);
}

void TCanvas::PlacePage(const QRect& area, const PlacedPage& page) {
    printer_.printingDevice().placePage(area, page);
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    printer_.printingDevice().line(penPos_, QPoint(x, y));
    // The end point is left out of this line but starts the next: after MoveTo(0, 0) and
    // LineTo(10, 0), LineTo(10, 5) is what paints (10, 0).
    penPos_ = QPoint(x, y);
}

TPrinter::TPrinter(std::unique_ptr<PrintDevice> device)
    : device_(std::move(device)), canvas_(*this) {}

TPrinter::~TPrinter() = default;

PrintDevice& TPrinter::selected() {
    if (!selected_) {
        device_->select();
        // Set only after select returns, so a refused printer is tried again at the next call.
        selected_ = true;
    }
    return *device_;
}

PrintDevice& TPrinter::printingDevice() {
    if (!printing_) {
        throw EPrinter(texts::kNotPrinting);
    }
    return *device_;
}

QPaintDevice& TPrinter::Handle() {
    return selected().context();
}

void TPrinter::BeginDoc() {
    if (printing_) {
        throw EPrinter(texts::kPrinting);
    }
    PrintDevice& device = selected();
    canvas_.Font.setPixelsPerInch(device.pixelsPerInch());
    device.beginPage();
    // Set last: when beginPage throws, no job counts as open and BeginDoc can be called again.
    printing_ = true;
}

void TPrinter::EndDoc() {
    PrintDevice& device = printingDevice();
    // The job stays open while the spooler takes the sheet, so a print
    // started meanwhile is refused; it is closed however the handing ends.
    struct Closing {
        bool& printing;
        ~Closing() { printing = false; }
    } closing{printing_};
    device.endPage();
}

void TPrinter::Abort() {
    // Asks for no open job and chooses no printer; it is meant to reach the device while EndDoc
    // still waits in endPage.
    device_->abort();
}

void TPrinter::Abandon() {
    device_->abandon();
}

int TPrinter::lastJob() const {
    return device_->lastJob();
}

HeldSheets TPrinter::heldSheets(const QList<int>& jobs) {
    return device_->heldSheets(jobs);
}

int TPrinter::PageWidth() {
    return selected().printableSize().width();
}

int TPrinter::PageHeight() {
    return selected().printableSize().height();
}

QPageLayout TPrinter::pageLayout() {
    return selected().pageLayout();
}

int TPrinter::resolution() {
    return selected().pixelsPerInch();
}

void TPrinter::useDevice(std::unique_ptr<PrintDevice> device) {
    device_ = std::move(device);
    // Both flags spoke of the old device; the new one has been neither selected nor given a page.
    selected_ = false;
    printing_ = false;
}

// Freed with the application object, while the toolkit it prints through is
// still there.
TPrinter& Printer() {
    static TPrinter* printer = nullptr;
    if (printer == nullptr) {
        printer = new TPrinter(std::make_unique<ModuleDevice>());
        qAddPostRoutine([] {
            delete printer;
            printer = nullptr;
        });
    }
    return *printer;
}

void setUpPrintFont(TPrinter& printer, const TFont& controlFont) {
    printer.Canvas().Font.assign(controlFont);
    printer.Canvas().Font.setSize(controlFont.Size());
}

void printSheet(TPrinter& printer, const std::function<void(TCanvas&, QSize page)>& draw) {
    // Outside the try: when no job could be opened, there is none to end.
    printer.BeginDoc();
    try {
        draw(printer.Canvas(), QSize(printer.PageWidth(), printer.PageHeight()));
    } catch (...) {
        try {
            printer.EndDoc();
        } catch (...) {
            // The drawing's failure is the one to tell.
        }
        // The inner handler has ended by now, so this rethrows draw's exception, not EndDoc's.
        throw;
    }
    printer.EndDoc();
}

}  // namespace printing
