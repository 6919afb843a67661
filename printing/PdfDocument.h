#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QPDF;
class QPDFObjectHandle;

namespace printing {

// How far down a page its marks go (text, images, drawing: whatever it
// paints), in points from the top of the page as a viewer shows it: the top
// of its highest mark and the bottom of its lowest. A page that paints
// nothing has none.
struct PageMarks {
    bool any = false;
    double top = 0;
    double bottom = 0;
};

// A user's PDF (a minute written in any word processor), opened and checked
// once: its bytes are read at open, and everything later (its hash, the pages
// placed on sheets) comes from those bytes, whatever becomes of the file.
// It is read, and its pages are placed, in the PDF module (PdfLibrary.h):
// open and openData load it at their first call.
class PdfDocument {
  public:
    // Opens and checks the file. Raises EPdfInput, with a message naming the
    // file, when it cannot be read, is not a PDF, is damaged (also when it
    // reads only with repairs), is encrypted or asks for a password, or has
    // no pages; EPrinter when the PDF module cannot be loaded.
    static std::shared_ptr<const PdfDocument> open(const QString& path);
    // The same check of a file's bytes kept elsewhere, as the file at path
    // held them.
    static std::shared_ptr<const PdfDocument> openData(QByteArray bytes, const QString& path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    QString path() const { return path_; }
    QString fileName() const { return QFileInfo(path_).fileName(); }
    int pageCount() const { return int(pages_.size()); }
    // Page k (from 0) as a viewer shows it, in points: its crop box, turned
    // by its rotation.
    QSizeF pageSize(int k) const {
        const QSizeF box = pages_[k].cropBox.size();
        return pages_[k].rotation % 180 == 0 ? box : box.transposed();
    }
    // The lowercase hex SHA-256 of the file's bytes as opened.
    QString sha256() const {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes_, QCryptographicHash::Sha256).toHex());
    }
    // Whether its XMP metadata declares it PDF/A (pdfaid:part).
    bool isPdfA() const { return pdfA_; }

    // The file's bytes as opened.
    const QByteArray& bytes() const { return bytes_; }
    // Page k's crop box in its own space, and its rotation clockwise as
    // shown (0, 90, 180 or 270).
    QRectF cropBox(int k) const { return pages_[k].cropBox; }
    int rotation(int k) const { return pages_[k].rotation; }
    // What this document's pages draw with (their resources and group),
    // copied into a file they are placed on, by what it holds: pages that
    // draw with the same share one copy there, as those of a file that gives
    // each page a dictionary of its own for the same fonts do.
    using CopiedResources = std::map<std::string, QPDFObjectHandle>;
    // Page k's contents as a new form XObject of pdf (the file it is placed
    // on), its bounding box the crop box, without rotation: what it draws
    // with copied into pdf (or found in copied, which keeps it), its
    // contents read from this document only as pdf is written, so this
    // document must outlive that.
    QPDFObjectHandle pageForm(int k, QPDF& pdf, CopiedResources& copied) const;
    // Page k's object in the document.
    QPDFObjectHandle pageObject(int k) const;
    // Where page k's marks lie, read from what the page draws (in the PDF
    // module, pageMarks); read once.
    PageMarks marks(int k) const;

  private:
    friend class PdfModule;
    struct Page {
        QRectF cropBox;
        int rotation = 0;
    };
    // What open and openData do, in the module.
    static std::shared_ptr<const PdfDocument> fromFile(const QString& path);
    static std::shared_ptr<const PdfDocument> fromData(QByteArray bytes, const QString& path);
    PdfDocument(const QString& path, QByteArray bytes);
    void read();

    struct PageObjects;  // each page's object, found once by read

    QString path_;
    QByteArray bytes_;  // before qpdf_, which reads from them
    std::unique_ptr<QPDF> qpdf_;
    std::unique_ptr<PageObjects> pageObjects_;
    QList<Page> pages_;
    bool pdfA_ = false;
    mutable QList<std::optional<PageMarks>> marks_;
};

// A page of a user's PDF, as it is placed on a sheet.
struct PlacedPage {
    std::shared_ptr<const PdfDocument> document;
    int page = 0;
};

}  // namespace printing
