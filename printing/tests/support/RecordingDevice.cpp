/*
 * Stands in for a printer by keeping a list of sheets, each with what was drawn on it, and raises
 * failures where its options ask for them. Drawing calls add to the last sheet, so beginPage must
 * come before them and before endPage. Tests then read a sheet back as positions, texts or lines
 * of description, all derived from the one list of drawn things.
 */
#include "printing/tests/support/RecordingDevice.h"

#include <memory>
#include <stdexcept>

#include "printing/Printer.h"
#include "printing/PrinterException.h"

namespace printing::test {

namespace {

// One thing of every text drawn on a sheet, in drawing order.
template <class T, class Of>
QList<T> ofTexts(const QList<RecordingDevice::Drawn>& drawn, Of of) {
    QList<T> found;
    for (const RecordingDevice::Drawn& d : drawn) {
        // Rules and placed pages are passed over, so index k is the k-th text, not the k-th thing
        // drawn.
        if (d.kind == RecordingDevice::Drawn::Text)
            found << of(d);
    }
    return found;
}

}  // namespace

QList<int> RecordingDevice::Sheet::textTops() const {
    return ofTexts<int>(drawn, [](const Drawn& d) { return d.at.y(); });
}

QList<int> RecordingDevice::Sheet::textLefts() const {
    return ofTexts<int>(drawn, [](const Drawn& d) { return d.at.x(); });
}

QStringList RecordingDevice::Sheet::texts() const {
    return ofTexts<QString>(drawn, [](const Drawn& d) { return d.text; });
}

QStringList RecordingDevice::Sheet::drawing() const {
    QStringList out;
    for (const Drawn& d : drawn) {
        if (d.kind == Drawn::Line) {
            out << QStringLiteral("rule %1,%2 to %3,%4")
                       .arg(d.at.x())
                       .arg(d.at.y())
                       .arg(d.to.x())
                       .arg(d.to.y());
        } else if (d.kind == Drawn::Page) {
            out << QStringLiteral("page %1 of %2 in %3,%4 %5x%6")
                       .arg(d.page)
                       .arg(d.text)
                       .arg(d.area.x())
                       .arg(d.area.y())
                       .arg(d.area.width())
                       .arg(d.area.height());
        } else {
            // The text goes in last, so a "%1" inside it is kept as it is and not taken for a
            // place to fill.
            out << QStringLiteral("%1,%2 %3").arg(d.at.x()).arg(d.at.y()).arg(d.text);
        }
    }
    return out;
}

RecordingDevice::RecordingDevice() : RecordingDevice(Options{}) {}

RecordingDevice::RecordingDevice(Options options)
    : options_(std::move(options)), context_(1, 1, QImage::Format_RGB32) {
    // An inch is 0.0254 m, so 600 pixels per inch become 23622 dots per metre. With it, fonts
    // measured on the one-pixel image have the size they would have at the device's resolution.
    const int dotsPerMeter = qRound(options_.pixelsPerInch / 0.0254);
    context_.setDotsPerMeterX(dotsPerMeter);
    context_.setDotsPerMeterY(dotsPerMeter);
}

void RecordingDevice::select() {
    ++selections;
    if (options_.selectFailure) {
        throw EPrinter(options_.selectFailure->toStdString());
    }
}

int RecordingDevice::textWidth(const QString& text, const QFont&) {
    // By default "Total" is 50 pixels wide whatever its font, so expected positions can be worked
    // out by hand.
    return options_.textWidth ? options_.textWidth(text) : 10 * static_cast<int>(text.size());
}

void RecordingDevice::beginPage() {
    sheets << Sheet{};
}

void RecordingDevice::textOut(QPoint at, const QString& text, const QFont& font,
                              const QColor& color) {
    // The count goes up before the comparison, so the first call is 1 and a setting of 0 matches
    // none. The failing call records nothing, and later calls draw again.
    if (++textOuts_ == options_.failingTextOut) {
        throw EPrinter("Drawing failed");
    }
    sheets.last().drawn << Drawn{Drawn::Text, at, {}, text, font, color, {}, 0};
}

void RecordingDevice::line(QPoint from, QPoint to) {
    sheets.last().drawn << Drawn{Drawn::Line, from, to, {}, {}, Qt::black, {}, 0};
}

void RecordingDevice::placePage(const QRect& area, const PlacedPage& page) {
    const Drawn placed{Drawn::Page, area.topLeft(), {},   page.document->fileName(),
                       {},          Qt::black,      area, page.page};
    sheets.last().drawn << placed;
}

void RecordingDevice::endPage() {
    // The sheet is marked before the callback and before any failure, so both a callback and a
    // test that catches EUnconfirmed see it as handed over.
    sheets.last().handedOver = true;
    if (options_.onEndPage) {
        options_.onEndPage();
    }
    // Sheets are not removed here, so their number is also the number of the current sheet,
    // counted from 1.
    if (sheets.size() == options_.unconfirmedSheet) {
        throw EUnconfirmed("Unable to finish request");
    }
}

RecordingDevice& recordOnThePrinter(RecordingDevice::Options options) {
    auto device = std::make_unique<RecordingDevice>(std::move(options));
    // The reference is taken before ownership moves to the printer; it holds only as long as the
    // printer keeps this device.
    RecordingDevice& recording = *device;
    Printer().useDevice(std::move(device));
    return recording;
}

}  // namespace printing::test
