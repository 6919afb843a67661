#pragma once

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringList>

#include <memory>
#include <optional>

#include "printing/PagePainter.h"
#include "printing/PagePlacement.h"
#include "printing/PrintDevice.h"

namespace printing {

// The printing system of this machine: CUPS. The default destination is
// the printer; its resolution is the queue's own default (1200 pixels per
// inch when it announces none) and its printable area is its page within
// the queue's minimum margins. Each sheet is drawn into a PDF document of
// that page and resolution and handed to the queue as one job.
class CupsDevice : public PrintDevice {
  public:
    CupsDevice();
    ~CupsDevice() override;

    void select() override;
    QPaintDevice& context() override;
    int pixelsPerInch() const override { return resolution_; }
    QSize printableSize() const override;
    QPageLayout pageLayout() const override { return layout_; }
    int textWidth(const QString& text, const QFont& font) override;
    void beginPage() override;
    void textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) override;
    void line(QPoint from, QPoint to) override;
    // Kept with the sheet, and put on its PDF before it is handed over.
    void placePage(const QRect& area, const PlacedPage& page) override;
    void endPage() override;
    void abort() override;
    void abandon() override;

    // The id CUPS gave the last sheet handed over.
    int lastJob() const override { return lastJob_; }
    HeldSheets heldSheets(const QList<int>& jobs) override;

  private:
    std::optional<QStringList> installed_;  // read once, at the first lookup
    std::unique_ptr<QPrinter> printer_;
    QString queue_;
    int resolution_ = 0;
    QPageLayout layout_;
    PagePainter pagePainter_;

    // The sheet being drawn.
    QBuffer document_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QList<Placement> placements_;
    int lastJob_ = 0;
};

}  // namespace printing
