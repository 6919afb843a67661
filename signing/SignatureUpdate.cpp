/*
 * Writes a signature field, a document time stamp or validation data into a PDF as a revision
 * appended to its bytes, so that what earlier signatures cover stays as it was. qpdf only reads
 * the file; each new or changed object is written out whole as text, and appendRevision adds a
 * cross-reference section chained to the previous one. For a signature, build leaves a gap of
 * zeros, signedDigest hashes everything around it, and withSignature fills it without moving a
 * byte. withValidationData needs no gap and returns the finished file at once.
 */
#include "signing/SignatureUpdate.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing::nss {

namespace {

using Handle = QPDFObjectHandle;

// The room the byte range's numbers are written in, once known.
constexpr int kByteRangeRoom = 64;
// Print and Locked, neither Hidden nor NoView: what PDF/A asks of an
// annotation.
constexpr int kWidgetFlags = 132;

[[noreturn]] void refuse(const char* message, const QString& name) {
    throw ESigning(QString::fromUtf8(message).arg(name).toStdString());
}

std::string reference(int number, int generation = 0) {
    return std::to_string(number) + ' ' + std::to_string(generation) + " R";
}

// The dictionary's own text with the keys of changes set to their values
// (each a PDF object's text), the rest as they were.
std::string dictionaryWith(Handle dictionary, const std::map<std::string, std::string>& changes) {
    std::string text = "<<";
    if (dictionary.isDictionary()) {
        for (const std::string& key : dictionary.getKeys()) {
            // A changed key is left to the loop below, so that none is written twice. unparse
            // gives an indirect value as its reference, so the object it points to need not be
            // written again, and newName escapes a key's special characters anew.
            if (changes.count(key) == 0) {
                text +=
                    ' ' + Handle::newName(key).unparse() + ' ' + dictionary.getKey(key).unparse();
            }
        }
    }
    for (const auto& [key, value] : changes) {
        text += ' ' + key + ' ' + value;
    }
    return text + " >>";
}

// The array's own text with item appended.
std::string arrayWith(Handle array, const std::string& item) {
    std::string text = "[";
    // Anything but an array, such as the null of a page without /Annots, gives a list of item
    // alone.
    if (array.isArray()) {
        for (Handle each : array.getArrayAsVector()) {
            text += each.unparse() + ' ';
        }
    }
    return text + item + ']';
}

// The offset the last "startxref" of bytes gives: where the original's
// last cross-reference section is.
qint64 lastCrossReference(const QByteArray& bytes) {
    const qsizetype at = bytes.lastIndexOf("startxref");
    if (at < 0) {
        return -1;
    }
    bool ok = false;
    // The 9 skips the word itself. From "\n1234\n%%EOF\n", simplified makes "1234 %%EOF", whose
    // first part is 1234; text that is no number gives -1, which the callers refuse.
    const qint64 offset = bytes.mid(at + 9, 24).simplified().split(' ').value(0).toLongLong(&ok);
    return ok ? offset : -1;
}

// A name for the new field that no field of the form has.
std::string newFieldName(Handle fields) {
    std::vector<std::string> names;
    if (fields.isArray()) {
        for (Handle field : fields.getArrayAsVector()) {
            if (field.isDictionary() && field.getKey("/T").isString()) {
                names.push_back(field.getKey("/T").getUTF8Value());
            }
        }
    }
    // The count is only a first guess: with one field, named Assinatura2, n starts at 2, finds it
    // taken and gives Assinatura3.
    for (int n = int(names.size()) + 1;; ++n) {
        const std::string name = "Assinatura" + std::to_string(n);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return name;
        }
    }
}

// The Z is true only because the time is turned to UTC first: 14:05:09 at +02:00 ends in 120509Z.
std::string pdfDate(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")).toStdString();
}

// One object of a revision. A number the file already uses replaces that object for readers of the
// new revision; a number from the old /Size up adds one. The body is what goes between obj and
// endobj.
struct Written {
    int number;
    int generation;
    std::string body;  // binary, for a stream
};

// bytes with objects appended as a revision: them, a cross-reference
// section for them, and trailer.
QByteArray appendRevision(QByteArray bytes, std::vector<Written> objects,
                          const std::string& trailer) {
    // The first object must start on a line of its own. The line end is added after the old bytes,
    // which are never altered.
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r')) {
        bytes += '\n';
    }
    // Runs of consecutive numbers are found below by comparing neighbours, so the order must be
    // set before the offsets are taken: offsets[k] belongs to objects[k].
    std::sort(objects.begin(), objects.end(),
              [](const Written& a, const Written& b) { return a.number < b.number; });
    std::vector<qint64> offsets;
    for (const Written& object : objects) {
        offsets.push_back(bytes.size());
        bytes += QByteArray::number(object.number) + ' ' + QByteArray::number(object.generation) +
                 " obj\n" + QByteArray::fromStdString(object.body) + "\nendobj\n";
    }
    const qint64 crossReference = bytes.size();
    bytes += "xref\n";
    // A subsection for each run of consecutive numbers.
    for (size_t k = 0; k < objects.size();) {
        // Objects 5, 20, 21 and 22 give two subsections, headed "5 1" and "20 3".
        size_t end = k + 1;
        while (end < objects.size() && objects[end].number == objects[end - 1].number + 1) {
            ++end;
        }
        bytes += QByteArray::number(objects[k].number) + ' ' + QByteArray::number(end - k) + '\n';
        for (; k < end; ++k) {
            // Readers find an entry by its position, so each must be exactly 20 bytes: 10 digits,
            // a space, 5 digits, " n" and the two-byte line end.
            bytes += QByteArray::number(offsets[k]).rightJustified(10, '0') + ' ' +
                     QByteArray::number(objects[k].generation).rightJustified(5, '0') + " n\r\n";
        }
    }
    return bytes + "trailer\n" + QByteArray::fromStdString(trailer) + "\nstartxref\n" +
           QByteArray::number(crossReference) + "\n%%EOF\n";
}

// The new trailer of a revision of size objects after previous.
std::string trailerOf(Handle old, Handle root, int size, qint64 previous) {
    // size is one more than the highest object number in use, not the number of objects this
    // revision writes.
    std::string trailer = "<< /Size " + std::to_string(size) + " /Root " + root.unparse();
    for (const char* key : {"/Info", "/ID"}) {
        if (old.hasKey(key)) {
            trailer += std::string(" ") + key + ' ' + old.getKey(key).unparse();
        }
    }
    // Through /Prev a reader finds all the objects this revision does not write.
    return trailer + " /Prev " + std::to_string(previous) + " >>";
}

}  // namespace

SignatureUpdate::SignatureUpdate(const QByteArray& original, int room, const char* subFilter,
                                 const QDateTime& at, const QString& name) {
    build(original, room,
          std::string("/Type /Sig /Filter /Adobe.PPKLite /SubFilter /") + subFilter + " /M " +
              Handle::newString(pdfDate(at)).unparse(),
          name);
}

SignatureUpdate SignatureUpdate::documentTimeStamp(const QByteArray& original, int room,
                                                   const QString& name) {
    // No /M is written here, unlike for a signature: the time is in the token that fills
    // /Contents.
    SignatureUpdate update;
    update.build(original, room,
                 "/Type /DocTimeStamp /Filter /Adobe.PPKLite /SubFilter /ETSI.RFC3161", name);
    return update;
}

void SignatureUpdate::build(const QByteArray& original, int room, const std::string& head,
                            const QString& name) {
    std::vector<Written> objects;
    int size = 0;
    std::string trailer;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", original.constData(), size_t(original.size()));
        Handle oldTrailer = pdf.getTrailer();
        Handle root = pdf.getRoot();
        const std::vector<Handle>& pages = pdf.getAllPages();
        const qint64 previous = lastCrossReference(original);
        // New numbers start at /Size, the catalogue can be replaced only under a number of its
        // own, the field needs a page, and /Prev needs an offset. An encrypted file is refused
        // because the new strings and streams are written in the clear.
        if (!oldTrailer.getKey("/Size").isInteger() || !root.isIndirect() || pages.empty() ||
            previous < 0 || oldTrailer.hasKey("/Encrypt")) {
            refuse(texts::kSigningFailed, name);
        }
        size = int(oldTrailer.getKey("/Size").getIntValue());
        // /Size is the first free number: with 20, the widget is 20, the signature 21, the
        // appearance 22, and the new /Size 23.
        const int widget = size;
        const int signature = size + 1;
        const int appearance = size + 2;
        Handle page = pages.front();

        // The field on the first page's annotations.
        Handle annotations = page.getKey("/Annots");
        // An array that is an object of its own is replaced alone; one held directly in the page,
        // or none at all, means writing the page again.
        if (annotations.isIndirect()) {
            objects.push_back({annotations.getObjectID(), annotations.getGeneration(),
                               arrayWith(annotations, reference(widget))});
        } else {
            objects.push_back(
                {page.getObjectID(), page.getGeneration(),
                 dictionaryWith(page, {{"/Annots", arrayWith(annotations, reference(widget))}})});
        }
        // And in the form, which says it holds signatures.
        Handle form = root.getKey("/AcroForm");
        Handle fields = form.isDictionary() ? form.getKey("/Fields") : Handle::newNull();
        const std::string fieldName = newFieldName(fields);
        std::string fieldList = arrayWith(fields, reference(widget));
        // The form keeps its reference to a separate field list, and the list itself is replaced
        // under its old number.
        if (fields.isIndirect()) {
            objects.push_back({fields.getObjectID(), fields.getGeneration(), fieldList});
            fieldList = reference(fields.getObjectID(), fields.getGeneration());
        }
        // The 3 sets two flags: the file holds signatures, and it may only be changed by
        // appending.
        const std::string newForm =
            dictionaryWith(form, {{"/Fields", fieldList}, {"/SigFlags", "3"}});
        // A form held directly in the catalogue, or a new one, has no number to be replaced under,
        // so the catalogue is written again around it.
        if (form.isIndirect()) {
            objects.push_back({form.getObjectID(), form.getGeneration(), newForm});
        } else {
            objects.push_back({root.getObjectID(), root.getGeneration(),
                               dictionaryWith(root, {{"/AcroForm", newForm}})});
        }
        // Field and annotation are one object, listed both in the form and on the page. Its empty
        // rectangle shows nothing.
        objects.push_back({widget, 0,
                           "<< /Type /Annot /Subtype /Widget /FT /Sig /T " +
                               Handle::newString(fieldName).unparse() + " /V " +
                               reference(signature) + " /F " + std::to_string(kWidgetFlags) +
                               " /Rect [0 0 0 0] /P " + page.unparse() + " /AP << /N " +
                               reference(appearance) + " >> >>"});
        // The field's appearance: empty, and so without a font.
        objects.push_back({appearance, 0,
                           "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>\n"
                           "stream\n\nendstream"});
        // Both gaps get their full size now, since every offset depends on it. Each signature byte
        // takes two hexadecimal digits, so a room of 4 gives 8 zeros.
        objects.push_back({signature, 0,
                           "<< " + head + " /ByteRange [" + std::string(kByteRangeRoom, ' ') +
                               "] /Contents <" + std::string(size_t(room) * 2, '0') + "> >>"});

        trailer = trailerOf(oldTrailer, root, size + 3, previous);
    } catch (const ESigning&) {
        // A refusal from above passes through as it is; the next handler turns other failures,
        // such as qpdf's on a damaged file, into the same refusal.
        throw;
    } catch (const std::exception&) {
        refuse(texts::kSigningFailed, name);
    }
    bytes_ = appendRevision(original, objects, trailer);

    const QByteArray contents = "/Contents <";
    // The last match is the new signature's: after its dictionary come only the appearance, the
    // cross-references and the trailer. contentsStart_ is the place of the "<", contentsEnd_ the
    // one just past the ">", so both brackets stay outside the signed bytes.
    contentsStart_ = bytes_.lastIndexOf(contents) + contents.size() - 1;
    contentsEnd_ = bytes_.indexOf('>', contentsStart_) + 1;
    // Two pairs of offset and length: with the gap from 1000 to 1010 in a file of 1500 bytes, "0
    // 1000 1010 490". Even with 19 digits in each of the last three numbers this takes 61
    // characters, within kByteRangeRoom.
    const QByteArray range = "0 " + QByteArray::number(contentsStart_) + ' ' +
                             QByteArray::number(contentsEnd_) + ' ' +
                             QByteArray::number(bytes_.size() - contentsEnd_);
    const qsizetype rangeAt = bytes_.lastIndexOf("/ByteRange [") + 12;
    // As many spaces are replaced as characters written, so the offsets just measured still hold.
    // This must come before signedDigest, as the range is itself among the signed bytes.
    bytes_.replace(rangeAt, range.size(), range);
}

QByteArray SignatureUpdate::signedDigest(cades::Digest digest) const {
    // The two pieces are those /ByteRange names, hashed in order as if joined.
    return cades::hash(digest, {QByteArrayView(bytes_).first(contentsStart_),
                                QByteArrayView(bytes_).sliced(contentsEnd_)});
}

QByteArray SignatureUpdate::withSignature(const QByteArray& signature) const {
    const QByteArray hex = signature.toHex();
    // The 2 is for the brackets, leaving twice the room given to build.
    if (hex.size() > contentsEnd_ - contentsStart_ - 2) {
        throw ESigning(texts::kSignatureTooLarge);
    }
    QByteArray bytes = bytes_;
    // Only as many zeros as needed are overwritten, on a copy; the rest stay as padding, so the
    // length and the digest do not change.
    bytes.replace(contentsStart_ + 1, hex.size(), hex);
    return bytes;
}

QByteArray withValidationData(const QByteArray& file, const ValidationData& data,
                              const QString& name) {
    std::vector<Written> objects;
    std::string trailer;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", file.constData(), size_t(file.size()));
        Handle oldTrailer = pdf.getTrailer();
        Handle root = pdf.getRoot();
        const qint64 previous = lastCrossReference(file);
        if (!oldTrailer.getKey("/Size").isInteger() || !root.isIndirect() || previous < 0) {
            refuse(texts::kSigningFailed, name);
        }
        // Each item takes the next number: from 30, two certificates and one OCSP response become
        // 30, 31 and 32, and the new /Size is 33.
        int next = int(oldTrailer.getKey("/Size").getIntValue());
        // What the catalogue's /DSS holds already, and a stream for each
        // item added after it.
        Handle dss = root.getKey("/DSS");
        std::map<std::string, std::string> lists;
        const std::pair<const char*, const QList<QByteArray>*> kinds[] = {
            {"/Certs", &data.certificates}, {"/OCSPs", &data.ocsps}, {"/CRLs", &data.crls}};
        for (const auto& [key, items] : kinds) {
            std::string list = "[";
            // The entries already there come first, so validation data added for earlier
            // signatures is kept.
            if (dss.isDictionary() && dss.getKey(key).isArray()) {
                for (Handle each : dss.getKey(key).getArrayAsVector()) {
                    list += each.unparse() + ' ';
                }
            }
            for (const QByteArray& item : *items) {
                // /Length counts the item's bytes alone, not the line end before endstream. The
                // item may be binary: the string keeps its zero bytes.
                objects.push_back({next, 0,
                                   "<< /Length " + std::to_string(item.size()) + " >>\nstream\n" +
                                       item.toStdString() + "\nendstream"});
                list += reference(next++) + ' ';
            }
            // A list still at its opening bracket has no entries, and its key is not set.
            if (list.size() > 1) {
                lists[key] = list + ']';
            }
        }
        // The /DSS is written into the catalogue itself, even if it was a separate object. The
        // revision then replaces the catalogue alone, which addsValidationDataOnly requires to not
        // count it as a change to the document.
        objects.push_back({root.getObjectID(), root.getGeneration(),
                           dictionaryWith(root, {{"/DSS", dictionaryWith(dss, lists)}})});
        trailer = trailerOf(oldTrailer, root, next, previous);
    } catch (const ESigning&) {
        throw;
    } catch (const std::exception&) {
        refuse(texts::kSigningFailed, name);
    }
    return appendRevision(file, objects, trailer);
}

}  // namespace signing::nss
