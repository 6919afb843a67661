/*
 * Reads a user's PDF with qpdf, refuses it with EPdfInput when it cannot be used, and turns its
 * pages into form XObjects of another PDF. The factory functions check the header and run read()
 * before they hand a document out, so its pages are known by then. Boxes, rotations and page
 * objects are gathered in the same order, and one index k serves them all. A form's contents are
 * fetched only when the other PDF is written, so the document has to live until then.
 */
#include "printing/PdfDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Concatenate.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

namespace {

// Readers take a file as PDF when its header is within its first kilobyte.
constexpr qsizetype kHeaderWithin = 1024;

[[noreturn]] void refuse(const char* message, const QString& path) {
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw EPdfInput(QString::fromUtf8(message).arg(file).toStdString());
}

// isFile turns away a directory. The error is asked for after reading as well, since readAll
// returns what it has so far when a read fails midway.
QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        refuse(texts::kPdfInputUnreadable, path);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        refuse(texts::kPdfInputUnreadable, path);
    }
    return bytes;
}

// A PDF box may name any two opposite corners; normalized() makes [612 792 0 0] the same as [0 0
// 612 792]. As y grows upwards in a PDF, top() is the lower edge here.
QRectF rectangleOf(QPDFObjectHandle box) {
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

// The page's rotation as shown, a quarter turn clockwise at a time.
int rotationOf(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const int degrees = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
    // Adding 4 brings negative turns into range: -90 gives -1, then 3, then 270, and 450 gives 5,
    // then 1, then 90. An angle between quarter turns is cut towards zero, 100 to 90.
    return ((degrees / 90 % 4) + 4) % 4 * 90;
}

// Tells what the XMP metadata claims, not whether the file keeps to it. Metadata that qpdf cannot
// decode throws, and read() refuses the file as damaged.
bool declaresPdfA(QPDF& pdf) {
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) {
        return false;
    }
    const std::shared_ptr<Buffer> xmp = metadata.getStreamData(qpdf_dl_generalized);
    const QByteArray text(reinterpret_cast<const char*>(xmp->getBuffer()),
                          qsizetype(xmp->getSize()));
    // As an attribute (pdfaid:part="1") or as an element (<pdfaid:part>1<).
    static const QRegularExpression part(QStringLiteral("pdfaid:part\\s*(=\\s*[\"']|>)\\s*\\d"));
    return part.match(QString::fromUtf8(text)).hasMatch();
}

// A page's contents, as one stream (its streams joined as a viewer joins
// them), read from its document when the form made of it is written.
class PageContents : public QPDFObjectHandle::StreamDataProvider {
  public:
    explicit PageContents(QPDFObjectHandle page) : page_(std::move(page)) {}
    void provideStreamData(const QPDFObjGen&, Pipeline* pipeline) override {
        Pl_Concatenate joined("page contents", pipeline);
        const std::string description = "contents of page object " + page_.getObjGen().unparse(' ');
        std::string described;
        page_.getKey("/Contents").pipeContentStreams(&joined, description, described);
        // Pl_Concatenate holds back each finish() it is given, so the target pipeline is ended
        // here, once, after all the contents.
        joined.manualFinish();
    }

  private:
    QPDFObjectHandle page_;
};

}  // namespace

// Element k belongs to pages_[k]; read() appends to both together.
struct PdfDocument::PageObjects {
    std::vector<QPDFObjectHandle> pages;
};

PdfDocument::PdfDocument(const QString& path, QByteArray bytes)
    : path_(path),
      bytes_(std::move(bytes)),
      qpdf_(std::make_unique<QPDF>()),
      pageObjects_(std::make_unique<PageObjects>()) {}

// Defined here because the unique_ptr can delete PageObjects only where that type is complete.
PdfDocument::~PdfDocument() = default;

std::shared_ptr<const PdfDocument> PdfDocument::fromFile(const QString& path) {
    return fromData(readWhole(path), path);
}

std::shared_ptr<const PdfDocument> PdfDocument::fromData(QByteArray bytes, const QString& path) {
    // Bytes ahead of the header are accepted as long as "%PDF-" lies wholly within the limit.
    // Asking before qpdf does gives a file of another kind its own message instead of the one for
    // damage.
    if (!bytes.left(kHeaderWithin).contains("%PDF-")) {
        refuse(texts::kPdfInputNotPdf, path);
    }
    std::shared_ptr<PdfDocument> document(new PdfDocument(path, std::move(bytes)));
    document->read();
    return document;
}

// Reads the document's structure and every page's contents: whatever qpdf
// must repair, or warns about, counts as damage.
void PdfDocument::read() {
    QPDF& pdf = *qpdf_;
    // This only keeps warnings from being printed; qpdf still collects them for anyWarnings()
    // below.
    pdf.setSuppressWarnings(true);
    try {
        // qpdf reads from this buffer without copying it, so bytes_ must stay unchanged for as
        // long as qpdf_ is in use.
        pdf.processMemoryFile(qPrintable(fileName()), bytes_.constData(), size_t(bytes_.size()));
        // Catches a file that opens with an empty user password. One that needs a password throws
        // qpdf_e_password above, and the handler below gives the same message.
        if (pdf.isEncrypted()) {
            refuse(texts::kPdfInputProtected, path_);
        }
        Pl_Discard discard;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle crop = page.getCropBox();
            QPDFObjectHandle media = page.getMediaBox();
            if (!crop.isRectangle() || !media.isRectangle()) {
                refuse(texts::kPdfInputDamaged, path_);
            }
            // A viewer shows the crop box within the media box.
            const QRectF shown = rectangleOf(crop) & rectangleOf(media);
            if (shown.isEmpty()) {
                refuse(texts::kPdfInputDamaged, path_);
            }
            pages_ << Page{shown, rotationOf(page)};
            pageObjects_->pages.push_back(page.getObjectHandle());
            // The data is thrown away; decoding it brings out errors and warnings now rather than
            // when a sheet is written.
            page.pipeContents(&discard);
        }
        pdfA_ = declaresPdfA(pdf);
    } catch (const EPdfInput&) {
        // A refusal made within the try keeps its own message.
        throw;
    } catch (const QPDFExc& e) {
        refuse(e.getErrorCode() == qpdf_e_password ? texts::kPdfInputProtected
                                                   : texts::kPdfInputDamaged,
               path_);
    } catch (const std::exception&) {
        refuse(texts::kPdfInputDamaged, path_);
    }
    // Has to come after the contents and metadata are read, as those steps can add warnings too.
    if (pdf.anyWarnings()) {
        refuse(texts::kPdfInputDamaged, path_);
    }
    if (pages_.isEmpty()) {
        refuse(texts::kPdfInputNoPages, path_);
    }
    marks_.resize(pages_.size());
}

QPDFObjectHandle PdfDocument::pageObject(int k) const {
    return pageObjects_->pages.at(size_t(k));
}

// Makes page k a form in pdf, in the page's own coordinates, its rotation not applied. Pages whose
// resources and group read the same share one copy through copied. The key holds object numbers,
// which mean something only within this document, so copied must serve just one source and one
// target.
QPDFObjectHandle PdfDocument::pageForm(int k, QPDF& pdf, CopiedResources& copied) const {
    QPDFPageObjectHelper page(pageObject(k));
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    QPDFObjectHandle group = page.getAttribute("/Group", false);
    const std::string held = resources.unparseResolved() + " " + group.unparseResolved();
    auto found = copied.find(held);
    if (found == copied.end()) {
        // Copied in one piece with everything it refers to; the piece is not
        // kept here.
        const QPDFObjectHandle piece =
            qpdf_->makeIndirectObject(QPDFObjectHandle::newArray({resources, group}));
        found = copied.emplace(held, pdf.copyForeignObject(piece)).first;
        qpdf_->replaceObject(piece.getObjGen(), QPDFObjectHandle::newNull());
    }
    QPDFObjectHandle drawnWith = found->second;
    QPDFObjectHandle form = pdf.newStream();
    QPDFObjectHandle dictionary = form.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionary.replaceKey("/Resources", drawnWith.getArrayItem(0));
    // A page without a group has null here, which in a PDF dictionary is the same as no entry.
    dictionary.replaceKey("/Group", drawnWith.getArrayItem(1));
    const QRectF box = pages_[k].cropBox;
    dictionary.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                       box.left(), box.top(), box.right(), box.bottom())));
    // The null filter and parameters state that the provider delivers its data already decoded.
    form.replaceStreamData(std::make_shared<PageContents>(page.getObjectHandle()),
                           QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    return form;
}

}  // namespace printing
