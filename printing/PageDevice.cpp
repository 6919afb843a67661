#include "printing/PageDevice.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "printing/PdfSpaces.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"

namespace printing {

namespace {

constexpr int kFallbackResolution = 600;
constexpr char kCreator[] = "Ortavel";

// The failure message for the file at path: the fault, then what became of
// a file already there.
[[noreturn]] void failFile(const QString& path, const char* message, const QString& detail = {}) {
    const QFileInfo file(path);
    QString text =
        QString::fromUtf8(message).arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    if (text.contains(QLatin1String("%2"))) {
        text = text.arg(detail.isEmpty() ? QDir::toNativeSeparators(file.absolutePath()) : detail);
    }
    if (file.exists()) {
        text += QString::fromUtf8(messages::kPdfExistingKept);
    }
    throw EPdfFile(text.toStdString());
}

// Refuses a place the file cannot go to before anything is written: a
// missing folder, a folder that is not writable, a file there that is
// read-only (by its mode, whoever asks) or not a file.
void checkPlace(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        failFile(path, messages::kPdfNoFolder);
    }
    if (!folder.isWritable()) {
        failFile(path, messages::kPdfFolderReadOnly);
    }
    const bool readOnly = !file.permission(QFileDevice::WriteOwner) || !file.isWritable();
    if (file.exists() && (!file.isFile() || readOnly)) {
        failFile(path, messages::kPdfFileReadOnly);
    }
}

// Told by the system's error code, never by its words, which change with
// the language.
[[noreturn]] void failWriting(const QString& path, int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            failFile(path, messages::kPdfDiskFull);
        case EACCES:
        case EPERM:
        case EROFS:
            failFile(path, messages::kPdfFolderReadOnly);
        default:
            failFile(path, messages::kPdfNotWritten, QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

PageSetup pageSetupOf(TPrinter& printer) {
    try {
        return {printer.pageLayout(), printer.resolution(), true};
    } catch (const EPrinter&) {
        return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                kFallbackResolution, false};
    }
}

PageDevice::PageDevice(const PageSetup& page)
    : layout_(page.layout), resolution_(page.resolution), context_(1, 1, QImage::Format_RGB32) {
    const int dotsPerMeter = qRound(resolution_ / 0.0254);
    context_.setDotsPerMeterX(dotsPerMeter);
    context_.setDotsPerMeterY(dotsPerMeter);
}

QSize PageDevice::printableSize() const {
    return layout_.paintRectPixels(resolution_).size();
}

int PageDevice::textWidth(const QString& text, const QFont& font) {
    return pagePainter_.textWidth(text, font);
}

void PageDevice::textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) {
    if (painter_ != nullptr) {
        pagePainter_.textOut(*painter_, at, text, font, color);
    }
}

void PageDevice::line(QPoint from, QPoint to) {
    if (painter_ != nullptr) {
        PagePainter::line(*painter_, from, to, rules_);
    }
}

PdfFileDevice::PdfFileDevice(const QString& path, const QString& title, const PageSetup& page)
    : PageDevice(page), path_(path), file_(path) {
    checkPlace(path);
    if (!file_.isOpen()) {
        failWriting(path_, file_.error());
    }
    document_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&document_);
    writer_->setResolution(page.resolution);
    writer_->setPageLayout(page.layout);
    writer_->setTitle(title);
    writer_->setCreator(QString::fromLatin1(kCreator));
}

// Without commit, the file written so far is dropped.
PdfFileDevice::~PdfFileDevice() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void PdfFileDevice::beginPage() {
    if (!painter_.isActive()) {
        if (!painter_.begin(writer_.get())) {
            failFile(path_, messages::kPdfNotWritten, QStringLiteral("PDF"));
        }
    } else {
        writer_->newPage();
    }
    // What falls outside the printable area is lost, as at the printer's edges.
    painter_.setClipRect(QRect(QPoint(0, 0), printableSize()));
    drawOn(&painter_);
}

void PdfFileDevice::commit() {
    drawOn(nullptr);
    if (painter_.isActive()) {
        painter_.end();
    }
    writer_.reset();
    const QByteArray pdf = takePdf(document_);
    if (!file_.commit(pdf)) {
        failWriting(path_, file_.error());
    }
}

}  // namespace printing
