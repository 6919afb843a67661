#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "printing/PdfDocument.h"

class QPaintDevice;

namespace printing {

// The sheets of a run that a stopped printer still holds in its queue, and
// why it stopped, in the print system's words: its state message and the
// reasons it gives. No sheets when the printer did not stop.
struct HeldSheets {
    int count = 0;
    QString message;
    QStringList reasons;
};

// The printing system as the printer object sees it: the default printer,
// its resolution and printable area, text measured and drawn in printer
// pixels, and one sheet at a time handed to the spooler. Coordinates are
// printer pixels from the top-left corner of the printable area.
class PrintDevice {
  public:
    virtual ~PrintDevice() = default;

    // Chooses the system's default printer and obtains its context. Raises
    // EPrinter when there is none or it is refused; may be called again
    // after a failure.
    virtual void select() = 0;

    // The following need a selected printer.

    // The printer's context for measuring.
    virtual QPaintDevice& context() = 0;
    // Vertical resolution in pixels per inch.
    virtual int pixelsPerInch() const = 0;
    // Width and height of the printable area.
    virtual QSize printableSize() const = 0;
    // The paper, its orientation and the margins the printer cannot reach;
    // by default a paper of the printable size with none.
    virtual QPageLayout pageLayout() const {
        const QSize size = printableSize();
        const double dpi = pixelsPerInch();
        return QPageLayout(QPageSize(QSizeF(size.width() / dpi, size.height() / dpi),
                                     QPageSize::Inch, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    }

    // The advance width of text in a font (a pixel size in printer pixels).
    virtual int textWidth(const QString& text, const QFont& font) = 0;

    // A sheet: begun, drawn on, handed over.
    virtual void beginPage() = 0;
    // Fills the text cell (text width x cell height, top-left at `at`) white,
    // then draws the text in color.
    virtual void textOut(QPoint at, const QString& text, const QFont& font,
                         const QColor& color) = 0;
    // A 1-pixel black line from `from` to `to`, the end point left out.
    virtual void line(QPoint from, QPoint to) = 0;
    // A page of a user's PDF in area, as placedPageRect places it.
    virtual void placePage(const QRect& area, const PlacedPage& page) = 0;
    // Ends the sheet and hands it to the spooler; returns once the spooler
    // has it. Raises EPrinter with the spooler's message when it refuses,
    // ECancelled when abort stopped it.
    virtual void endPage() = 0;
    // Stops the sheet being handed over, while that can still keep it from
    // the spooler; called while endPage runs (or just before).
    virtual void abort() {}
    // Stops waiting for the spooler at once, even for a sheet it may already
    // have whole; endPage then raises EUnconfirmed for such a sheet.
    virtual void abandon() { abort(); }

    // The print system's id of the last sheet handed over; 0 when it gives
    // none.
    virtual int lastJob() const { return 0; }
    // Follows the jobs of a run (their ids) for a bounded time, while the
    // program's events keep being handled: as soon as the printer stops,
    // the jobs it has not finished are its held sheets. None when every job
    // finished, the printer kept going, or the print system could not say.
    virtual HeldSheets heldSheets(const QList<int>& jobs) {
        (void)jobs;
        return {};
    }
};

}  // namespace printing
