#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

#include "printing/PrintDevice.h"

namespace printing::test {

// A printer with fixed metrics that records what is drawn on it, sheet by
// sheet, instead of printing: layouts are checked against it to the pixel.
class RecordingDevice : public PrintDevice {
  public:
    struct Options {
        int pixelsPerInch = 600;
        QSize printableSize{4800, 6600};
        // The text width of a line; by default 10 pixels a character.
        std::function<int(const QString&)> textWidth = {};
        // Raised by select() while set.
        std::optional<QString> selectFailure = std::nullopt;
        // textOut raises "Drawing failed" on this call (counted from 1 over
        // the whole run); 0 never.
        int failingTextOut = 0;
        // Called as each sheet is handed over, after it is recorded: where a
        // test looks at the program in the middle of a run.
        std::function<void()> onEndPage = {};
        // endPage raises EUnconfirmed for this sheet (counted from 1 over
        // the whole run), as for a sheet the print system never answered
        // for; 0 never.
        int unconfirmedSheet = 0;
    };

    struct Drawn {
        enum Kind { Text, Line, Page } kind = Text;
        QPoint at;     // a text's top-left, a line's start
        QPoint to;     // a line's end point (left out)
        QString text;  // a text, or a placed page's document file name
        QFont font;
        QColor color;
        QRect area;    // where a page is placed
        int page = 0;  // which page of its document (from 0)
    };
    struct Sheet {
        QList<Drawn> drawn;
        bool handedOver = false;
        // The texts' tops and lefts, in drawing order.
        QList<int> textTops() const;
        QList<int> textLefts() const;
        QStringList texts() const;
        // Everything drawn, in drawing order: "x,y text" for a text,
        // "rule x,y to x,y" for a line, "page k of file in x,y wxh" for a
        // placed page.
        QStringList drawing() const;
    };

    RecordingDevice();
    explicit RecordingDevice(Options options);

    void select() override;
    QPaintDevice& context() override { return context_; }
    int pixelsPerInch() const override { return options_.pixelsPerInch; }
    QSize printableSize() const override { return options_.printableSize; }
    int textWidth(const QString& text, const QFont& font) override;
    void beginPage() override;
    void textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) override;
    void line(QPoint from, QPoint to) override;
    void placePage(const QRect& area, const PlacedPage& page) override;
    void endPage() override;

    Options& options() { return options_; }
    QList<Sheet> sheets;
    int selections = 0;  // calls of select(), failed ones included

  private:
    Options options_;
    QImage context_;
    int textOuts_ = 0;
};

// Makes the program's printer print on a fresh recording device with these
// options, and returns the device.
RecordingDevice& recordOnThePrinter(RecordingDevice::Options options = {});

}  // namespace printing::test
