#include "RecordingDevice.h"

#include <stdexcept>

#include "PrinterException.h"

namespace printing::test {

QList<int> RecordingDevice::Sheet::textTops() const {
    QList<int> tops;
    for (const Drawn& d : drawn) {
        if (d.kind == Drawn::Text)
            tops << d.at.y();
    }
    return tops;
}

QList<int> RecordingDevice::Sheet::textLefts() const {
    QList<int> lefts;
    for (const Drawn& d : drawn) {
        if (d.kind == Drawn::Text)
            lefts << d.at.x();
    }
    return lefts;
}

QStringList RecordingDevice::Sheet::texts() const {
    QStringList texts;
    for (const Drawn& d : drawn) {
        if (d.kind == Drawn::Text)
            texts << d.text;
    }
    return texts;
}

RecordingDevice::RecordingDevice() : RecordingDevice(Options{}) {}

RecordingDevice::RecordingDevice(Options options)
    : options_(std::move(options)), context_(1, 1, QImage::Format_RGB32) {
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
    return options_.textWidth ? options_.textWidth(text) : 10 * static_cast<int>(text.size());
}

void RecordingDevice::beginPage() {
    sheets << Sheet{};
}

void RecordingDevice::textOut(QPoint at, const QString& text, const QFont& font,
                              const QColor& color) {
    if (++textOuts_ == options_.failingTextOut) {
        throw EPrinter("Drawing failed");
    }
    sheets.last().drawn << Drawn{Drawn::Text, at, {}, text, font, color};
}

void RecordingDevice::line(QPoint from, QPoint to) {
    sheets.last().drawn << Drawn{Drawn::Line, from, to, {}, {}, Qt::black};
}

void RecordingDevice::endPage() {
    sheets.last().handedOver = true;
}

}  // namespace printing::test
