#pragma once

#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

#include "printing/Font.h"
#include "printing/PdfDocument.h"
#include "printing/PrintDevice.h"

class QPaintDevice;

namespace printing {

class PrintDevice;
class TPrinter;

// The printer's drawing surface, one for the run. Its font keeps its value
// from one print to the next. Drawing outside a page job raises "Printer is
// not currently printing"; measuring needs only a chosen printer.
class TCanvas {
  public:
    TFont Font;

    // The advance width of s in the font, in printer pixels.
    int TextWidth(const QString& s);
    // s on one line, the top-left of its opaque white cell at (x, y).
    void TextOut(int x, int y, const QString& s);
    void MoveTo(int x, int y);
    // A black 1-pixel line from the pen position to (x, y), not including
    // (x, y), which becomes the pen position.
    void LineTo(int x, int y);
    // A page of a user's PDF in area (printer pixels from the printable
    // area's corner, as for TextOut): as a viewer shows it, scaled down to
    // fit when larger, never up, its proportions kept, its top at the
    // area's top and centred across it (printing::placedPageRect).
    void PlacePage(const QRect& area, const PlacedPage& page);

  private:
    friend class TPrinter;
    explicit TCanvas(TPrinter& printer) : printer_(printer) {}

    TPrinter& printer_;
    QPoint penPos_;
};

// The one printer of the run: the system's default printer, chosen at the
// first need of its context (BeginDoc, Handle, a measurement) and kept until
// the program ends. A page job (BeginDoc ... EndDoc) is one sheet, handed to
// the spooler as one document.
class TPrinter {
  public:
    explicit TPrinter(std::unique_ptr<PrintDevice> device);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    TCanvas& Canvas() { return canvas_; }

    // The printer's context for measuring, as a font dialog needs it. Chooses
    // the printer first when that has not happened yet. Raises EPrinter when
    // there is no default printer or the system refuses its context.
    QPaintDevice& Handle();

    // Starts a page job: "Printing in progress" when one is open. The print
    // font moves to the printer's resolution, keeping its point size.
    void BeginDoc();
    // Ends the page job and hands the sheet to the spooler, handling window
    // events until it has it: "Printer is not currently printing" when no
    // job is open; the spooler's message when it refuses the sheet.
    void EndDoc();
    bool Printing() const { return printing_; }
    // Stops the sheet being handed over, unless the spooler already has it
    // all; EndDoc then raises ECancelled.
    void Abort();
    // Stops waiting for the spooler at once, even when it may already have
    // the sheet in hand: EndDoc then raises EUnconfirmed for that sheet.
    void Abandon();

    // The print system's id of the last sheet handed over (0 when none).
    int lastJob() const;
    // The sheets of the run (its jobs' ids) that the printer, stopped, still
    // holds, after following them for a while (PrintDevice::heldSheets).
    HeldSheets heldSheets(const QList<int>& jobs);

    // The printable area, in printer pixels.
    int PageWidth();
    int PageHeight();

    // The printer's paper with its margins, and its resolution.
    QPageLayout pageLayout();
    int resolution();

    // The printing system this printer goes through (the print module,
    // loaded at the first need, unless replaced, as tests do); the printer
    // is chosen again at the next need.
    void useDevice(std::unique_ptr<PrintDevice> device);

  private:
    friend class TCanvas;
    PrintDevice& selected();
    PrintDevice& printingDevice();

    std::unique_ptr<PrintDevice> device_;
    bool selected_ = false;
    bool printing_ = false;
    TCanvas canvas_;
};

// The printer object, created at the first call; creating it chooses nothing.
// It lives until the application object is destroyed.
TPrinter& Printer();

// The print font taken from a window control's font (its face, style and
// colour), at the control's point size.
void setUpPrintFont(TPrinter& printer, const TFont& controlFont);

// One sheet as one page job, from BeginDoc to EndDoc: draw is handed the
// canvas and the printable area's size. The sheet goes to the spooler
// however draw ends: when it fails, the sheet as drawn so far, and draw's
// failure follows.
void printSheet(TPrinter& printer, const std::function<void(TCanvas&, QSize page)>& draw);

}  // namespace printing
