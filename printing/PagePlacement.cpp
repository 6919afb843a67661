#include "printing/PagePlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

namespace {

// Printer pixels of a sheet, from its printable area's corner, as the
// toolkit's PDF puts them: points from the paper's lower-left corner.
class SheetSpace {
  public:
    SheetSpace(const QPageLayout& layout, int resolution)
        : corner_(layout.paintRectPixels(resolution).topLeft()),
          printable_(layout.paintRectPixels(resolution).size()),
          paperHeight_(layout.fullRectPoints().height()),
          pointsPerPixel_(72.0 / resolution) {}

    // A rectangle of pixels as (left, bottom, width, height) in points.
    QRectF points(const QRectF& pixels) const {
        // Pixels count down from the top and PDF points up from the bottom, so the rectangle's
        // lower edge becomes its origin. At 600 per inch on paper 792 points high, a span from
        // pixel 600 to 1800 down the paper gives 792 - 216 = 576 and a height of 144. In the
        // returned QRectF, top() is therefore the lower edge.
        const QRectF onPaper = pixels.translated(corner_);
        return QRectF(onPaper.left() * pointsPerPixel_,
                      paperHeight_ - onPaper.bottom() * pointsPerPixel_,
                      onPaper.width() * pointsPerPixel_, onPaper.height() * pointsPerPixel_);
    }
    QRectF printable() const { return points(QRectF(QPointF(0, 0), printable_)); }

  private:
    QPoint corner_;
    QSize printable_;
    double paperHeight_;
    double pointsPerPixel_;
};

std::string number(double value) {
    // Fixed notation, because PDF numbers have no exponent form.
    return QString::number(value, 'f', 4).toStdString();
}

std::string rectangle(const QRectF& r) {
    return number(r.left()) + " " + number(r.top()) + " " + number(r.width()) + " " +
           number(r.height()) + " re";
}

// The matrix that shows a page's crop box, turned clockwise by rotation, at
// scale, its lower-left corner at `at` (points of the sheet).
std::string pageMatrix(const QRectF& box, int rotation, double s, QPointF at) {
    // box: left..right across, top()..bottom() is its lower..upper edge.
    const double x0 = box.left(), x1 = box.right(), y0 = box.top(), y1 = box.bottom();
    // A point (x, y) goes to (m0 x + m2 y + m4, m1 x + m3 y + m5), and the last two values bring
    // the turned box's lower-left corner to `at`. With rotation 90, scale 1, `at` (0, 0) and a box
    // 200 wide and 100 high from the origin, (200, 0) goes to (0, 0) and (0, 0) to (0, 200). A
    // rotation other than 90, 180 or 270 is taken as upright.
    double m[6];
    switch (rotation) {
        case 90:
            m[0] = 0, m[1] = -s, m[2] = s, m[3] = 0, m[4] = at.x() - s * y0, m[5] = at.y() + s * x1;
            break;
        case 180:
            m[0] = -s, m[1] = 0, m[2] = 0, m[3] = -s, m[4] = at.x() + s * x1,
            m[5] = at.y() + s * y1;
            break;
        case 270:
            m[0] = 0, m[1] = s, m[2] = -s, m[3] = 0, m[4] = at.x() + s * y1, m[5] = at.y() - s * x0;
            break;
        default:
            m[0] = s, m[1] = 0, m[2] = 0, m[3] = s, m[4] = at.x() - s * x0, m[5] = at.y() - s * y0;
    }
    std::string text;
    for (double v : m) {
        text += number(v) + " ";
    }
    return text + "cm";
}

[[noreturn]] void cannotPlace(const PlacedPage& page) {
    const QString file =
        QDir::toNativeSeparators(QFileInfo(page.document->path()).absoluteFilePath());
    throw EPdfInput(QString::fromUtf8(texts::kPdfInputDamaged).arg(file).toStdString());
}

// The sheet's XObject resources, made its own so that a name added there
// shows on no other sheet: its resources are copied onto it unless they are
// its own already (no other sheet's, nor inherited).
QPDFObjectHandle ownXObjects(QPDFPageObjectHelper& sheet, bool resourcesShared) {
    QPDFObjectHandle own = sheet.getObjectHandle().getKey("/Resources");
    QPDFObjectHandle resources =
        own.isDictionary() && !resourcesShared ? own : sheet.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        sheet.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    return resources;
}

// The form of each page placed in the file, made at its first placing, and
// what each document's pages draw with, copied there.
struct PlacedForms {
    std::map<std::pair<const PdfDocument*, int>, QPDFObjectHandle> forms;
    std::map<const PdfDocument*, PdfDocument::CopiedResources> copied;

    QPDFObjectHandle formOf(QPDF& pdf, const PlacedPage& placed, bool pdfA) {
        const std::pair<const PdfDocument*, int> key(placed.document.get(), placed.page);
        auto made = forms.find(key);
        if (made == forms.end()) {
            QPDFObjectHandle form;
            try {
                form = placed.document->pageForm(placed.page, pdf, copied[key.first]);
            } catch (const std::exception&) {
                cannotPlace(placed);
            }
            if (pdfA) {
                form.getDict().removeKey("/Group");
            }
            made = forms.emplace(key, form).first;
        }
        return made->second;
    }
};

// How many sheets have each resources object as their own.
std::map<QPDFObjGen, int> resourcesUses(std::vector<QPDFPageObjectHelper>& sheets) {
    std::map<QPDFObjGen, int> uses;
    for (QPDFPageObjectHelper& sheet : sheets) {
        QPDFObjectHandle resources = sheet.getObjectHandle().getKey("/Resources");
        if (resources.isIndirect()) {
            ++uses[resources.getObjGen()];
        }
    }
    return uses;
}

// Draws the placements over the sheet, each clipped to the printable area as
// everything on the sheet is; before, the shared stream that keeps the
// sheet's own drawing apart.
void placeOnSheet(QPDF& pdf, QPDFPageObjectHelper& sheet, const QList<Placement>& placements,
                  const SheetSpace& space, int resolution, bool pdfA, PlacedForms& forms,
                  bool resourcesShared, QPDFObjectHandle before) {
    QPDFObjectHandle resources = ownXObjects(sheet, resourcesShared);
    std::string content = "\nQ\n";
    for (const Placement& placement : placements) {
        const PdfDocument& document = *placement.page.document;
        const int k = placement.page.page;
        const QRectF target =
            space.points(placedPageRect(placement.area, document.pageSize(k), resolution));
        const double scale = target.width() / document.pageSize(k).width();
        QPDFObjectHandle form = forms.formOf(pdf, placement.page, pdfA);
        int suffix = 1;
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        resources.getKey("/XObject").replaceKey(name, form);
        content += "q\n" + rectangle(space.printable()) + " W n\n" +
                   pageMatrix(document.cropBox(k), document.rotation(k), scale, target.topLeft()) +
                   "\n" + name + " Do\nQ\n";
    }
    // The sheet's own drawing leaves its matrix set: it is kept apart.
    sheet.addPageContents(before, true);
    sheet.addPageContents(pdf.newStream(content), false);
}

// The document's XMP metadata, for reading and replacing; empty when it has
// none.
QByteArray metadataOf(QPDF& pdf) {
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) {
        return {};
    }
    const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
    return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
}

void setMetadata(QPDF& pdf, const QByteArray& xmp) {
    pdf.getRoot()
        .getKey("/Metadata")
        .replaceStreamData(xmp.toStdString(), QPDFObjectHandle::newNull(),
                           QPDFObjectHandle::newNull());
}

// The subject in the document's information and, where it has them, in its
// XMP metadata (dc:description).
void setSubject(QPDF& pdf, const QString& subject) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(subject.toStdString()));
    QByteArray xmp = metadataOf(pdf);
    const qsizetype end = xmp.lastIndexOf("</rdf:RDF>");
    if (end < 0) {
        return;
    }
    const QString description =
        QStringLiteral(
            "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "rdf:about=\"\">\n      <dc:description>\n        <rdf:Alt>\n"
            "          <rdf:li xml:lang=\"x-default\">%1</rdf:li>\n"
            "        </rdf:Alt>\n      </dc:description>\n    </rdf:Description>\n  ")
            .arg(subject.toHtmlEscaped());
    xmp.insert(end, description.toUtf8());
    setMetadata(pdf, xmp);
}

// A PDF that is not PDF/A says nothing of it: the PDF/A identification
// (pdfaid) goes from its XMP metadata, and the output intent that PDF/A
// asked for from its catalogue.
void dropPdfAClaim(QPDF& pdf) {
    pdf.getRoot().removeKey("/OutputIntents");
    const QByteArray xmp = metadataOf(pdf);
    static const QRegularExpression identification(
        QStringLiteral("\\s*<rdf:Description[^>]*xmlns:pdfaid=[^>]*?(/>|>.*?</rdf:Description>)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(xmp);
    if (identification.match(text).hasMatch()) {
        setMetadata(pdf, QString(text).remove(identification).toUtf8());
    }
}

// The sheets read, the pages placed on them, the subject and the PDF/A
// claim settled: what is written next.
void placeInto(QPDF& pdf, const QByteArray& sheets, const QList<QList<Placement>>& placements,
               const QPageLayout& layout, int resolution, const PdfFinish& finish) {
    pdf.processMemoryFile("sheets", sheets.constData(), size_t(sheets.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const SheetSpace space(layout, resolution);
    PlacedForms forms;
    const std::map<QPDFObjGen, int> uses = resourcesUses(pages);
    QPDFObjectHandle before;
    for (qsizetype k = 0; k < placements.size() && size_t(k) < pages.size(); ++k) {
        if (!placements[k].isEmpty()) {
            QPDFPageObjectHelper& sheet = pages[size_t(k)];
            QPDFObjectHandle resources = sheet.getObjectHandle().getKey("/Resources");
            const bool shared = resources.isIndirect() && uses.at(resources.getObjGen()) > 1;
            if (!before.isInitialized()) {
                before = pdf.newStream("q\n");  // one stream, that every sheet shares
            }
            placeOnSheet(pdf, sheet, placements[k], space, resolution, finish.pdfA, forms, shared,
                         before);
        }
    }
    if (!finish.subject.isEmpty()) {
        setSubject(pdf, finish.subject);
    }
    if (!finish.pdfA) {
        dropPdfAClaim(pdf);
    }
}

// The toolkit's streams go as they are; PDF/A asks for an end of line
// before each endstream.
void write(QPDFWriter& writer, const PdfFinish& finish) {
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setNewlineBeforeEndstream(finish.pdfA);
    writer.write();
}

}  // namespace

QByteArray placePages(const QByteArray& sheets, const QList<QList<Placement>>& placements,
                      const QPageLayout& layout, int resolution, const PdfFinish& finish) {
    QPDF pdf;
    placeInto(pdf, sheets, placements, layout, resolution, finish);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    write(writer, finish);
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                      qsizetype(written->getSize()));
}

int placePagesInto(int fd, const QByteArray& sheets, const QList<QList<Placement>>& placements,
                   const QPageLayout& layout, int resolution, const PdfFinish& finish) {
    QPDF pdf;
    placeInto(pdf, sheets, placements, layout, resolution, finish);
    const int own = ::dup(fd);
    FILE* out = own < 0 ? nullptr : ::fdopen(own, "wb");
    if (out == nullptr) {
        const int error = errno;
        if (own >= 0) {
            ::close(own);
        }
        return error;
    }
    int error = 0;
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile("book", out, false);
        write(writer, finish);
    } catch (const std::exception&) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fflush(out) != 0 && error == 0) {
        error = errno;
    }
    if (std::fclose(out) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace printing
