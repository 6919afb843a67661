/*
 * Holds pdfAFaults against an independent judge, the Preflight validator. Each case is a function
 * that changes the first page of a freshly written minute through qpdf. The changed minute is
 * opened, its faults are compared with the case's list, and it is placed on a sheet that claims
 * PDF/A-1b. When the sheets of all cases are written, the validator runs over them once, and its
 * rule numbers are translated back to PdfAFault values and compared with the same lists. A case's
 * index ties together its minute, its sheet and its expected faults.
 */
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "printing/PagePlacement.h"
#include "printing/PdfAFaults.h"
#include "printing/PdfDocument.h"
#include "printing/tests/support/MinutePdf.h"
#include "printing/tests/support/Preflight.h"

using printing::PdfAFault;

Q_DECLARE_METATYPE(QList<PdfAFault>)

namespace {

// Serves both as the resolution of the sheet and, being the dots of one inch, as the height left
// free for the heading.
constexpr int kDpi = 600;

// What a case adds to the first page of a minute a word processor wrote:
// its resources, and the contents it draws with them.
using Addition = std::function<std::string(QPDF&, QPDFPageObjectHelper&)>;

// The page's resources, its own, with a dictionary of the kind.
QPDFObjectHandle resourcesOf(QPDFPageObjectHelper& page, const char* kind) {
    // The second argument has qpdf give the page its own copy where the resources are shared or
    // inherited, so what a case adds does not reach other pages.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    // A missing key reads as null, which is not a dictionary either, so this covers both a missing
    // entry and one of the wrong type.
    if (!resources.getKey(kind).isDictionary()) {
        resources.replaceKey(kind, QPDFObjectHandle::newDictionary());
    }
    // The handle refers to the dictionary in the page, so a replaceKey by the caller changes the
    // page itself.
    return resources.getKey(kind);
}

// The data must already be encoded as the filter says: the filter is only named in the stream's
// dictionary, and nothing is compressed here. Without a filter the data is taken as plain.
QPDFObjectHandle streamOf(QPDF& pdf, const std::string& dictionary, const std::string& data,
                          const char* filter = nullptr) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(
        data, filter != nullptr ? QPDFObjectHandle::newName(filter) : QPDFObjectHandle::newNull(),
        QPDFObjectHandle::newNull());
    // The entries are copied one at a time into the dictionary the stream already has, so those
    // that qpdf set there, such as the filter, stay unless the caller names them too.
    for (auto& [key, value] : QPDFObjectHandle::parse(dictionary).ditems()) {
        stream.getDict().replaceKey(key, value);
    }
    return stream;
}

// A grey pixel, as an image XObject with the entries given.
QPDFObjectHandle imageOf(QPDF& pdf, const std::string& entries, const std::string& data = "\x80",
                         const char* filter = nullptr) {
    // The defaults describe one pixel of one 8-bit component, which is why a single byte of data
    // is enough. A colour space of four components needs four bytes.
    QPDFObjectHandle image = streamOf(pdf,
                                      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                      "/BitsPerComponent 8 /ColorSpace /DeviceGray >>",
                                      data, filter);
    // These come after the defaults and win over them: "/ColorSpace /DeviceCMYK" replaces
    // /DeviceGray.
    for (auto& [key, value] : QPDFObjectHandle::parse("<< " + entries + " >>").ditems()) {
        image.getDict().replaceKey(key, value);
    }
    return image;
}

// Draws with a graphics state of the entries given.
Addition withState(const std::string& entries) {
    // Captures by copy, because the function is kept in the list of cases and runs after the
    // parameter is gone.
    return [=](QPDF&, QPDFPageObjectHelper& page) {
        resourcesOf(page, "/ExtGState")
            .replaceKey("/GSx", QPDFObjectHandle::parse("<< /Type /ExtGState " + entries + " >>"));
        // The state is selected and then used for a filled square, so it bears on something drawn
        // and is not just an unused resource.
        return std::string("/GSx gs 0 0 1 rg 100 100 200 200 re f");
    };
}

// Draws an image made by the function given.
Addition withImage(std::function<QPDFObjectHandle(QPDF&)> make) {
    // The image is made only when the case runs, since it has to belong to the QPDF of the minute
    // being changed.
    return [=](QPDF& pdf, QPDFPageObjectHelper& page) {
        resourcesOf(page, "/XObject").replaceKey("/Imx", make(pdf));
        return std::string("100 0 0 100 100 100 cm /Imx Do");
    };
}

// A form of a blue square, with the entries given.
QPDFObjectHandle squareForm(QPDF& pdf, const std::string& entries) {
    // The form draws in its own box of 50 by 50; a caller that wants it elsewhere on the page
    // moves it with cm before Do.
    return streamOf(pdf, "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] " + entries + " >>",
                    "0 0 1 rg 0 0 50 50 re f");
}

// An empty add leaves the minute as it was written. The faults must stand in the order of the
// enum's values, without repeats, because they are compared as lists with what faultsTold sorts.
struct Case {
    const char* name;
    Addition add;
    QList<PdfAFault> faults;
};

// The cases without faults matter as much as the others: they catch a check that reports too much.
// A new case must draw with what it adds and list each fault the validator will tell of it.
QList<Case> cases() {
    return {
        {"as a word processor writes it", nullptr, {}},
        {"a transparency group on the page itself",
         [](QPDF&, QPDFPageObjectHelper& page) {
             // Expected to be no fault on the page itself, while a group of the same kind on a
             // form XObject, further down, is one.
             page.getObjectHandle().replaceKey(
                 "/Group", QPDFObjectHandle::parse("<< /S /Transparency /CS /DeviceRGB >>"));
             return std::string("0 0 1 rg 100 100 200 200 re f");
         },
         {}},
        {"opaque by its graphics state", withState("/CA 1 /ca 1.0 /BM /Normal /SMask /None"), {}},
        {"an image in shades of grey", withImage([](QPDF& pdf) { return imageOf(pdf, ""); }), {}},
        {"constant alpha of a half", withState("/CA 0.5 /ca 0.5"), {PdfAFault::Transparency}},
        {"a blend mode", withState("/BM /Multiply"), {PdfAFault::Transparency}},
        {"a soft mask in the graphics state",
         [](QPDF& pdf, QPDFPageObjectHelper& page) {
             QPDFObjectHandle mask = QPDFObjectHandle::parse("<< /Type /Mask /S /Luminosity >>");
             // The mask takes its shape from the luminosity of a form, and that form has to be a
             // transparency group.
             mask.replaceKey("/G", squareForm(pdf, "/Group << /S /Transparency >>"));
             QPDFObjectHandle state = QPDFObjectHandle::parse("<< /Type /ExtGState >>");
             state.replaceKey("/SMask", mask);
             resourcesOf(page, "/ExtGState").replaceKey("/GSm", state);
             return std::string("/GSm gs 0 0 1 rg 100 100 200 200 re f");
         },
         {PdfAFault::Transparency}},
        {"an image with a soft mask",
         withImage([](QPDF& pdf) {
             QPDFObjectHandle image = imageOf(pdf, "");
             // The mask is a second grey image. getDict gives a handle to the image's own
             // dictionary, so the change is in the image returned.
             image.getDict().replaceKey("/SMask", imageOf(pdf, ""));
             return image;
         }),
         {PdfAFault::Transparency}},
        {"a form in a transparency group",
         [](QPDF& pdf, QPDFPageObjectHelper& page) {
             resourcesOf(page, "/XObject")
                 .replaceKey("/Fmx", squareForm(pdf, "/Group << /Type /Group /S /Transparency >>"));
             return std::string("1 0 0 1 100 100 cm /Fmx Do");
         },
         {PdfAFault::Transparency}},
        {"a font it does not hold",
         [](QPDF&, QPDFPageObjectHelper& page) {
             // The font is given by name alone, with no descriptor and so no font file, and the
             // text drawn with it makes it a font in use.
             resourcesOf(page, "/Font")
                 .replaceKey("/Fhx",
                             QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont "
                                                     "/Helvetica /Encoding /WinAnsiEncoding >>"));
             return std::string("BT /Fhx 24 Tf 100 100 Td (Assembleia geral) Tj ET");
         },
         {PdfAFault::UnembeddedFont}},
        {"CMYK colour by its operator",
         [](QPDF&, QPDFPageObjectHelper&) { return std::string("0 0 0 1 k 100 100 200 200 re f"); },
         {PdfAFault::CmykColour}},
        {"a spot colour shown in CMYK",
         [](QPDF&, QPDFPageObjectHelper& page) {
             // The page names only the spot colour; CMYK comes in as its alternate space. The
             // function runs linearly from C0 to C1, so the tint of 1 drawn here gives 0 0.2 1 0,
             // and a tint of 0.5 would give 0 0.1 0.5 0.
             resourcesOf(page, "/ColorSpace")
                 .replaceKey("/Csx", QPDFObjectHandle::parse(
                                         "[/Separation /Ouro /DeviceCMYK << /FunctionType 2 "
                                         "/Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>]"));
             return std::string("/Csx cs 1 scn 100 100 200 200 re f");
         },
         {PdfAFault::CmykColour}},
        {"a CMYK image",
         withImage([](QPDF& pdf) {
             // The length is given because the data starts with a zero byte; taken as a C string
             // it would be empty. The four bytes are one for each component of the pixel.
             return imageOf(pdf, "/ColorSpace /DeviceCMYK", std::string("\0\0\0\xff", 4));
         }),
         {PdfAFault::CmykColour}},
        {"a CMYK inline image",
         [](QPDF&, QPDFPageObjectHelper&) {
             // Here too the pixel is appended with its length, since its zero bytes would end a
             // plain literal.
             return "100 0 0 100 100 100 cm BI /W 1 /H 1 /CS /CMYK /BPC 8 ID " +
                    std::string("\0\0\0\xff", 4) + " EI";
         },
         {PdfAFault::CmykColour}},
        // The file of sheets compresses it again, with Flate.
        {"an image compressed with LZW",
         withImage([](QPDF& pdf) { return imageOf(pdf, "", "\x80\x20\x20\x20", "/LZWDecode"); }),
         {}},
        {"an inline image compressed with LZW",
         [](QPDF&, QPDFPageObjectHelper&) {
             // An inline image lies within the page's contents and is no stream of its own, so its
             // filter stays when streams are compressed again. That is why LZW is a fault here and
             // not in the case before.
             return std::string(
                 "100 0 0 100 100 100 cm BI /W 1 /H 1 /CS /G /BPC 8 /F /LZW ID \x80\x20\x20\x20 "
                 "EI");
         },
         {PdfAFault::Compression}},
        {"a JPEG 2000 image",
         withImage([](QPDF& pdf) {
             // The signature box a JPEG 2000 file starts with.
             return imageOf(pdf, "", std::string("\0\0\0\x0cjP  \r\n\x87\n", 12), "/JPXDecode");
         }),
         {PdfAFault::Compression}},
        {"an image to be interpolated",
         withImage([](QPDF& pdf) { return imageOf(pdf, "/Interpolate true"); }),
         {PdfAFault::Forbidden}},
        {"a transfer function", withState("/TR /Identity"), {PdfAFault::Forbidden}},
        {"a PostScript XObject",
         [](QPDF& pdf, QPDFPageObjectHelper& page) {
             resourcesOf(page, "/XObject")
                 .replaceKey("/Psx", streamOf(pdf, "<< /Type /XObject /Subtype /PS >>", "% PS"));
             return std::string("/Psx Do");
         },
         {PdfAFault::Forbidden}},
        {"CMYK colour at half alpha",
         [](QPDF& pdf, QPDFPageObjectHelper& page) {
             // Runs the addition of another case at once and appends to its contents, so both
             // faults come from one page. The leading space keeps the "f" before it and the "0"
             // after it from joining into one token.
             return withState("/ca 0.5")(pdf, page) + " 0 0 0 1 k 50 50 20 20 re f";
         },
         {PdfAFault::Transparency, PdfAFault::CmykColour}},
    };
}

// Adds what the case draws to the first page of the minute at path.
bool addToMinute(const QString& path, const Addition& add) {
    QPDF pdf;
    pdf.processFile(qPrintable(path));
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    // The addition runs first and puts its resources in the page, then its operators are appended
    // after the existing contents. The q and Q around them keep its matrix, colour and graphics
    // state from lasting beyond it.
    page.addPageContents(pdf.newStream("q\n" + add(pdf, page) + "\nQ\n"), false);
    // The writer keeps the name it is given until it writes.
    const QByteArray written = QFile::encodeName(path + QStringLiteral(".new"));
    // Written under another name because qpdf reads objects from the source file as it needs them,
    // so the source must stay intact until the writing is done.
    QPDFWriter writer(pdf, written.constData());
    // Streams stay as they are compressed.
    writer.setDecodeLevel(qpdf_dl_none);
    // By default the writer would decode the LZW image and store it with Flate, and the case would
    // no longer test what it names.
    writer.setCompressStreams(false);
    writer.write();
    // QFile::rename does not replace an existing file, so the old one has to go first.
    return QFile::remove(path) && QFile::rename(path + QStringLiteral(".new"), path);
}

// A PDF/A-1b sheet written by the toolkit, headed, with the minute's first
// page placed in its body and the claim kept whatever the minute holds.
bool writeClaimingSheet(const QString& path,
                        const std::shared_ptr<const printing::PdfDocument>& minute) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    QBuffer sheets;
    sheets.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and then the writer, in that order, which completes the PDF
        // in the buffer before its data is read below.
        QPdfWriter writer(&sheets);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setPageLayout(layout);
        writer.setResolution(kDpi);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Serif"), 12));
        // The baseline at 200 dots lies within the first inch, above the minute's area.
        painter.drawText(QPoint(100, 200), QStringLiteral("Cabeçalho"));
    }
    const QSize page = layout.paintRectPixels(kDpi).size();
    // One sheet with one placement: the area starts 600 dots down and takes the rest of the
    // printable height, and page 0 of the minute goes into it.
    const QByteArray pdf = printing::placePages(
        sheets.data(),
        {{printing::Placement{QRect(0, kDpi, page.width(), page.height() - kDpi), {minute, 0}}}},
        layout, kDpi, {QString(), true});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

// The fault each family of Preflight's rules tells; none for the rest.
std::optional<PdfAFault> faultOfRule(const QString& rule) {
    // The families are prefixes of rule numbers, and no two of them can match the same rule, so
    // their order does not matter. "2.4.3" gives CmykColour. "2.3" has no closing dot, so it
    // matches the bare rule as well as those under it.
    const QList<std::pair<const char*, PdfAFault>> families{
        {"2.2.", PdfAFault::Transparency},   {"4.1.", PdfAFault::Transparency},
        {"3.1.", PdfAFault::UnembeddedFont}, {"2.4.", PdfAFault::CmykColour},
        {"1.2.", PdfAFault::Compression},    {"2.3", PdfAFault::Forbidden}};
    for (const auto& [family, fault] : families) {
        if (rule.startsWith(QLatin1String(family))) {
            return fault;
        }
    }
    return std::nullopt;
}

// The faults Preflight tells of the file, by the families of its rules.
QList<PdfAFault> faultsTold(const QStringList& told, const QString& path) {
    QList<PdfAFault> faults;
    for (const QString& line : told) {
        if (line.startsWith(path + QStringLiteral(": "))) {
            // The path is cut off before the line is split at spaces, because the sheets' names
            // hold a space themselves. From "folha 3.pdf: 2.4.3 ..." what remains starts with the
            // rule, and its first word is "2.4.3".
            const auto fault = faultOfRule(line.mid(path.size() + 2).section(' ', 0, 0));
            // A rule outside the families is passed over, and a fault told by several rules is
            // listed once.
            if (fault && !faults.contains(*fault)) {
                faults << *fault;
            }
        }
    }
    // The validator's lines come in its own order; sorting by enum value makes the list comparable
    // with the case's.
    std::sort(faults.begin(), faults.end());
    return faults;
}

// Gives the faults as the numbers of their enum values, for failure messages; no faults give an
// empty string.
QString describe(const QList<PdfAFault>& faults) {
    QStringList names;
    for (PdfAFault fault : faults) {
        names << QString::number(int(fault));
    }
    return names.join(',');
}

}  // namespace

// What in a user's PDF keeps a PDF/A-1b file of sheets from being one, told
// as the validator tells it.
class PdfAFaultsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Each minute, a word processor's with one thing more, placed on a
    // sheet that claims PDF/A-1b: the faults found are the case's, and
    // Preflight finds the sheet valid exactly when there are none, and
    // breaking the rules of those faults when there are.
    void faultsAreTheValidatorsFaults() {
        QStringList sheets;
        QList<Case> all = cases();
        for (qsizetype k = 0; k < all.size(); ++k) {
            const Case& c = all[k];
            const QString minute = dir_.filePath(QStringLiteral("ata %1.pdf").arg(k));
            QVERIFY(printing::test::writeMinute(minute, {595, 842}));
            // The first case has no function, and calling an empty one would throw.
            if (c.add) {
                QVERIFY2(addToMinute(minute, c.add), c.name);
            }
            const auto document = printing::PdfDocument::open(minute);
            const QList<PdfAFault> found = printing::pdfAFaults(*document);
            // The order counts here too: pdfAFaults has to give its faults in the order the case
            // lists them.
            QVERIFY2(found == c.faults, qPrintable(QStringLiteral("%1: found %2, not %3")
                                                       .arg(QLatin1String(c.name), describe(found),
                                                            describe(c.faults))));
            sheets << dir_.filePath(QStringLiteral("folha %1.pdf").arg(k));
            QVERIFY2(writeClaimingSheet(sheets.last(), document), c.name);
        }
        // One run over all the sheets, after the loop; the lines are then told apart by the path
        // each starts with.
        const QStringList told = printing::test::preflightFaults(sheets);
        for (qsizetype k = 0; k < all.size(); ++k) {
            // Takes any line about the sheet, whatever its rule. A sheet expected to be valid
            // therefore fails even on a rule that faultOfRule does not know.
            const bool faulted = std::any_of(told.cbegin(), told.cend(), [&](const QString& line) {
                return line.startsWith(sheets[k] + QLatin1Char(':'));
            });
            // Carries the validator's full output, so that a failure also shows rules outside the
            // known families.
            const QString said = QLatin1String(all[k].name) + QLatin1Char('\n') + told.join('\n');
            QVERIFY2(faulted == !all[k].faults.isEmpty(), qPrintable(said));
            // Being faulted is not enough: the rules broken must translate to just the faults of
            // the case.
            QVERIFY2(faultsTold(told, sheets[k]) == all[k].faults, qPrintable(said));
        }
    }

  private:
    QTemporaryDir dir_;
};

QTEST_MAIN(PdfAFaultsTest)
#include "PdfAFaultsTest.moc"
