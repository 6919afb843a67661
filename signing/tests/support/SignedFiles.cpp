/*
 * Makes a PDF to sign, takes the signatures of a finished PDF apart and has OpenSSL and pdfsig
 * judge them. Signatures are found by searching the file's text for byte ranges, and their CMS is
 * read with a small DER walker that the attribute, signature value and time stamp getters share.
 * The two fault checkers divide the signatures by SubFilter and return their findings as text, so
 * an empty list means that all the checks held. Data goes to OpenSSL through files in a temporary
 * folder that lives as long as one check.
 */
#include "signing/tests/support/SignedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "printing/PdfLibrary.h"
#include "printing/Printer.h"
#include "settings/Registry.h"
#include "settings/SignatureRecords.h"

namespace signing::test {

namespace {

// The hex of the OCTET STRING that follows the attribute named in dump.
QByteArray attributeValue(const QString& dump, const QString& name) {
    // OpenSSL prints an object's name after a colon, so the colon anchors the search to the start
    // of the name. The first hex dump after it is taken, in the upper case OpenSSL prints, which
    // is why callers compare with upper-case hex.
    const qsizetype at = dump.indexOf(QLatin1Char(':') + name);
    static const QRegularExpression octets(
        QStringLiteral(R"(OCTET STRING\s*\[HEX DUMP\]:([0-9A-F]+))"));
    return octets.match(dump, at).captured(1).toLatin1();
}

// One DER element: its tag, where it starts, its content and its end.
struct Element {
    // A tag of -1 marks an element that could not be read; childrenOf gives no children for it.
    int tag = -1;
    qsizetype start = 0;
    qsizetype content = 0;
    qsizetype end = 0;
};

// Reads the header at the given offset, for tags of one byte. For 30 82 01 0A at offset 0, the
// content starts at 4 and the end is 4 + 266 = 270. An element that would run past the bytes comes
// back as the default one, with tag -1 and end 0.
Element elementAt(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size()) {
        return {};
    }
    Element element;
    element.tag = static_cast<unsigned char>(bytes[at]);
    element.start = at;
    qsizetype next = at + 1;
    qsizetype length = static_cast<unsigned char>(bytes[next++]);
    // With the high bit set, the low seven bits give how many big-endian length bytes follow: 82
    // 01 0A has two, and (0x01 << 8) | 0x0A is 266. Without it, the byte is the length itself.
    if ((length & 0x80) != 0) {
        const int count = int(length & 0x7f);
        length = 0;
        for (int k = 0; k < count && next < bytes.size(); ++k) {
            length = (length << 8) | static_cast<unsigned char>(bytes[next++]);
        }
    }
    element.content = next;
    element.end = next + length;
    return element.end <= bytes.size() ? element : Element{};
}

// Steps from the end of one child to the start of the next. One unreadable child discards those
// already found, so callers get the whole list or none.
QList<Element> childrenOf(const QByteArray& bytes, const Element& parent) {
    QList<Element> children;
    for (qsizetype at = parent.content; parent.tag >= 0 && at < parent.end;) {
        const Element child = elementAt(bytes, at);
        if (child.tag < 0) {
            return {};
        }
        children << child;
        at = child.end;
    }
    return children;
}

// The fields of the one SignerInfo of a CMS SignedData (ContentInfo, its
// [0], the SignedData, whose last SET holds the signers).
QList<Element> signerInfo(const QByteArray& cms) {
    // Each step goes down one level and passes an empty list on when the level above had nothing,
    // so a malformed CMS ends as no fields instead of an index out of range. info[1] is the [0]
    // wrapper, since info[0] is the content type.
    const QList<Element> info = childrenOf(cms, elementAt(cms, 0));
    const QList<Element> wrapped = info.size() < 2 ? QList<Element>() : childrenOf(cms, info[1]);
    const QList<Element> data = wrapped.isEmpty() ? QList<Element>() : childrenOf(cms, wrapped[0]);
    const QList<Element> signers = data.isEmpty() ? QList<Element>() : childrenOf(cms, data.last());
    return signers.isEmpty() ? QList<Element>() : childrenOf(cms, signers[0]);
}

}  // namespace

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A book of two sheets as "Livro em PDF..." writes one: PDF/A-1b.
QString pdfABook(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("Livro.pdf"));
    const printing::PageSetup page{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300, false};
    auto owned = printing::pdfLibrary().pdfFileDevice(path, QStringLiteral("Livro de Atas"), page,
                                                      printing::PdfFileOptions{true, {}});
    // The printer takes ownership of the device, so the reference is taken before the move; commit
    // needs it once the sheets are drawn.
    printing::FileDevice& file = *owned;
    printing::TPrinter printer(std::move(owned));
    for (int k = 1; k <= 2; ++k) {
        printing::printSheet(printer, [k](printing::TCanvas& canvas, QSize) {
            canvas.Font.Face = QFont(QStringLiteral("Times New Roman"));
            canvas.Font.Height = -50;
            canvas.TextOut(300, 300, QStringLiteral("Ata número 1, folha %1").arg(k));
        });
    }
    file.commit();
    return path;
}

// Gives the first certificate whose holder matches exactly. A missing one aborts the run through
// qFatal, so callers need not check for an empty result.
SigningCertificate certificateOf(const TokenSession& session, const QString& holder) {
    for (const SigningCertificate& certificate : session.certificates()) {
        if (certificate.holder == holder) {
            return certificate;
        }
    }
    qFatal("no certificate of %s", qPrintable(holder));
}

// Standard error is merged into the output, so a fault that quotes the output also carries the
// tool's error messages. A crash gives -1, which callers see as a failure like any other nonzero
// code. The wait is at most two minutes.
Ran runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Gives one entry for each signature pdfsig reports, in its order, such as "valid trusted" when
// both the signature and its certificate pass, or "valid" when only the signature does. The sql:
// prefix selects the NSS database format kept in SQLite files.
QStringList pdfsigVerdicts(const QString& path, const QString& database) {
    const QString output =
        runTool(QStringLiteral("pdfsig"), {QStringLiteral("-nssdir"), "sql:" + database, path})
            .output;
    QStringList verdicts;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Signature Validation:"))) {
            verdicts << (line.contains(QLatin1String("Signature is Valid"))
                             ? QStringLiteral("valid")
                             : QStringLiteral("invalid"));
        }
        if (line.contains(QLatin1String("Certificate Validation:")) &&
            line.contains(QLatin1String("Certificate is Trusted"))) {
            verdicts.last() += QStringLiteral(" trusted");
        }
    }
    return verdicts;
}

// Where each revision of bytes ends: after each end-of-file marker and its
// line end.
QList<qint64> revisionEnds(const QByteArray& bytes) {
    QList<qint64> ends;
    for (qsizetype at = bytes.indexOf("%%EOF"); at >= 0; at = bytes.indexOf("%%EOF", at + 1)) {
        // The marker is five bytes long, so one at 100 followed by CR LF ends its revision at 107.
        // An incremental update appends another marker, hence one end for each revision.
        qint64 end = at + 5;
        while (end < bytes.size() && (bytes[end] == '\r' || bytes[end] == '\n')) {
            ++end;
        }
        ends << end;
    }
    return ends;
}

QList<Signature> signaturesIn(const QByteArray& bytes) {
    QList<Signature> found;
    static const QRegularExpression range(
        QStringLiteral(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])"));
    // Latin-1 maps each byte to one character, so offsets found in the text are also offsets in
    // the bytes, even across binary streams.
    const QString text = QString::fromLatin1(bytes);
    for (const QRegularExpressionMatch& match : range.globalMatch(text)) {
        Signature signature;
        for (int k = 1; k <= 4; ++k) {
            signature.range << match.captured(k).toLongLong();
        }
        // The dictionary opens at the nearest << before the byte range, and the search for its
        // SubFilter stops at the endobj after it, so another signature's entry is not picked up.
        const qsizetype dictionary = text.lastIndexOf(QLatin1String("<<"), match.capturedStart());
        const qsizetype end = text.indexOf(QLatin1String("endobj"), match.capturedEnd());
        const QString body = text.mid(dictionary, end - dictionary);
        signature.subFilter = QRegularExpression(QStringLiteral(R"(/SubFilter\s*/([A-Za-z0-9.]+))"))
                                  .match(body)
                                  .captured(1);
        // Nine is the length of /Contents. contentsAt ends on the opening < and contentsEnd one
        // past the closing >, the two edges a correct byte range leaves out.
        signature.contentsAt = text.indexOf(QLatin1String("/Contents"), dictionary) + 9;
        while (text[signature.contentsAt] != QLatin1Char('<')) {
            ++signature.contentsAt;
        }
        signature.contentsEnd = text.indexOf(QLatin1Char('>'), signature.contentsAt) + 1;
        // Drops both angle brackets: with contentsAt 1000 and contentsEnd 3000, 1998 hex digits
        // from 1001 give 999 bytes. Zeros that pad the reserved room are still at the end.
        signature.cms = QByteArray::fromHex(
            bytes.mid(signature.contentsAt + 1, signature.contentsEnd - signature.contentsAt - 2));
        found << signature;
    }
    return found;
}

// What OpenSSL's ASN.1 dump says of der.
QString asn1(const QString& folder, const QByteArray& der) {
    // The same file name is used on every call; the dump is complete before the function returns,
    // so the next call may overwrite it.
    const QString path = QDir(folder).filePath(QStringLiteral("dump.der"));
    writeAll(path, der);
    return runTool(QStringLiteral("openssl"), {"asn1parse", "-inform", "DER", "-in", path, "-i"})
        .output;
}

// The checks, made with OpenSSL alone, of every signature of the file at
// path against the authority's certificate: what fails, empty when all
// hold. Each covers the whole of its revision but its /Contents; its CMS
// verifies over those bytes; the message digest is theirs, in digest; it
// names its certificate in signing-certificate-v2, has no signing time, and
// carries the chain.
QStringList independentFaults(const QString& path, const QString& authority,
                              const QString& digest) {
    QStringList faults;
    const QByteArray bytes = readAll(path);
    const QList<qint64> ends = revisionEnds(bytes);
    QTemporaryDir work;
    const QList<Signature> signatures = signaturesIn(bytes);
    if (signatures.isEmpty()) {
        return {QStringLiteral("no signature")};
    }
    for (qsizetype k = 0; k < signatures.size(); ++k) {
        const Signature& s = signatures[k];
        const QString tag = QStringLiteral("signature %1: ").arg(k + 1);
        if (s.subFilter == QLatin1String("ETSI.RFC3161")) {
            continue;  // a document time stamp: documentStampFaults
        }
        if (s.subFilter != QLatin1String("ETSI.CAdES.detached")) {
            faults << tag + QStringLiteral("SubFilter ") + s.subFilter;
        }
        // The range holds two offset and length pairs. For [0 1000 3000 500] the gap from 1000 to
        // 3000 must be exactly /Contents with its brackets, and 3000 + 500 must be the end of some
        // revision, not necessarily of the file, since later signatures append to it.
        const qint64 end = s.range[2] + s.range[3];
        if (s.range[0] != 0 || s.range[1] != s.contentsAt || s.range[2] != s.contentsEnd ||
            !ends.contains(end)) {
            faults << tag + QStringLiteral(
                                "the byte range does not cover its revision but "
                                "/Contents");
            // The remaining checks hash and verify the covered bytes, so with a wrong range they
            // would only repeat this fault in other words.
            continue;
        }
        // The signed bytes are the two covered pieces joined, without the gap between them.
        const QByteArray covered = bytes.left(s.range[1]) + bytes.mid(s.range[2], s.range[3]);
        const QString content = work.filePath(QStringLiteral("content%1").arg(k));
        const QString cms = work.filePath(QStringLiteral("cms%1.der").arg(k));
        writeAll(content, covered);
        writeAll(cms, s.cms);
        const Ran verified = runTool(QStringLiteral("openssl"),
                                     {"cms", "-verify", "-binary", "-inform", "DER", "-in", cms,
                                      "-content", content, "-CAfile", authority, "-purpose", "any",
                                      "-out", work.filePath(QStringLiteral("out"))});
        if (verified.code != 0) {
            faults << tag + QStringLiteral("OpenSSL does not verify it: ") + verified.output;
        }
        const QString dump = asn1(work.path(), s.cms);
        // The signer's own attributes, not those of a time stamp inside.
        const QString attributes = asn1(work.path(), signedAttributesOf(s.cms));
        // Any name but sha384 and sha512 is hashed as SHA-256.
        const QCryptographicHash::Algorithm algorithm =
            digest == QLatin1String("sha384")   ? QCryptographicHash::Sha384
            : digest == QLatin1String("sha512") ? QCryptographicHash::Sha512
                                                : QCryptographicHash::Sha256;
        if (attributeValue(attributes, QStringLiteral("messageDigest")) !=
            QCryptographicHash::hash(covered, algorithm).toHex().toUpper()) {
            faults << tag + QStringLiteral("the message digest is not that of the signed bytes");
        }
        if (!dump.contains(QStringLiteral(":") + digest)) {
            faults << tag + QStringLiteral("no digest ") + digest;
        }
        if (!attributes.contains(QLatin1String(":id-smime-aa-signingCertificateV2"))) {
            faults << tag + QStringLiteral("no signing-certificate-v2");
        }
        if (attributes.isEmpty() || attributes.contains(QLatin1String(":signingTime"))) {
            faults << tag + QStringLiteral("a signing-time attribute");
        }
        const QString printed =
            runTool(QStringLiteral("openssl"),
                    {"cms", "-cmsout", "-print", "-noout", "-inform", "DER", "-in", cms})
                .output;
        // One certificate would be the signer's alone; a chain needs at least one more beside it.
        if (printed.count(QLatin1String("d.certificate:")) < 2) {
            faults << tag + QStringLiteral("the chain is missing");
        }
    }
    return faults;
}

// Counts the header and content of the first element only, so padding after it is left out. Gives
// 0 when the element cannot be read.
qsizetype derSize(const QByteArray& der) {
    return elementAt(der, 0).end;
}

// The signature is computed over the attributes under the SET OF tag 0x31, while the CMS stores
// them under the implicit tag 0xa0. Only that first byte is swapped; length and content stay.
// Empty when the signer has no signed attributes.
QByteArray signedAttributesOf(const QByteArray& cms) {
    for (const Element& field : signerInfo(cms)) {
        if (field.tag == 0xa0) {
            // As signed: a SET OF.
            return char(0x31) + cms.mid(field.start + 1, field.end - field.start - 1);
        }
    }
    return {};
}

// Among the signer's direct fields only the signature value is an OCTET STRING, so the tag is
// enough to find it. The digest inside the signed attributes lies deeper and is not seen here.
QByteArray signatureValueOf(const QByteArray& cms) {
    for (const Element& field : signerInfo(cms)) {
        if (field.tag == 0x04) {
            return cms.mid(field.content, field.end - field.content);
        }
    }
    return {};
}

// Looks through the unsigned attributes, tag 0xa1, for the one of the token's type and gives its
// first value whole, header included, so that it can be read as a CMS of its own. Empty when there
// is none.
QByteArray timeStampTokenOf(const QByteArray& cms) {
    // id-aa-timeStampToken, 1.2.840.113549.1.9.16.2.14.
    static const QByteArray kType = QByteArray::fromHex("060b2a864886f70d010910020e");
    for (const Element& field : signerInfo(cms)) {
        if (field.tag != 0xa1) {
            continue;
        }
        for (const Element& attribute : childrenOf(cms, field)) {
            const QList<Element> parts = childrenOf(cms, attribute);
            // An attribute is a pair of type and value set. The type is compared with its tag and
            // length bytes, which kType includes.
            if (parts.size() != 2 ||
                cms.mid(parts[0].start, parts[0].end - parts[0].start) != kType) {
                continue;
            }
            const QList<Element> values = childrenOf(cms, parts[1]);
            if (!values.isEmpty()) {
                return cms.mid(values[0].start, values[0].end - values[0].start);
            }
        }
    }
    return {};
}

// Checks the document time stamps that independentFaults passes over. Each must cover its revision
// but /Contents, have the DocTimeStamp type, come after a /DSS and verify in OpenSSL against the
// authority, with the service's certificate given as an untrusted helper for the chain.
QStringList documentStampFaults(const QString& path, const QString& authority,
                                const QString& service) {
    QStringList faults;
    const QByteArray bytes = readAll(path);
    const QList<qint64> ends = revisionEnds(bytes);
    QList<Signature> stamps;
    for (const Signature& s : signaturesIn(bytes)) {
        if (s.subFilter == QLatin1String("ETSI.RFC3161")) {
            stamps << s;
        }
    }
    if (stamps.isEmpty()) {
        return {QStringLiteral("no document time stamp")};
    }
    QTemporaryDir work;
    for (qsizetype k = 0; k < stamps.size(); ++k) {
        const Signature& s = stamps[k];
        const QString tag = QStringLiteral("document time stamp %1: ").arg(k + 1);
        const qint64 end = s.range[2] + s.range[3];
        if (s.range[0] != 0 || s.range[1] != s.contentsAt || s.range[2] != s.contentsEnd ||
            !ends.contains(end)) {
            faults << tag + QStringLiteral(
                                "the byte range does not cover its revision but /Contents");
            continue;
        }
        // Only the text between the dictionary's opening and the hex string is searched, so the
        // type must be written before /Contents and with a single space.
        const qsizetype dictionary = bytes.lastIndexOf("<<", s.contentsAt);
        if (!bytes.mid(dictionary, s.contentsAt - dictionary).contains("/Type /DocTimeStamp")) {
            faults << tag + QStringLiteral("not of /Type /DocTimeStamp");
        }
        // Searches backwards from the stamp's /Contents, so a /DSS added by a later revision does
        // not count.
        const qsizetype dss = bytes.lastIndexOf("/DSS", s.range[1]);
        if (dss < 0) {
            faults << tag + QStringLiteral("no /DSS before it");
        }
        const QString content = work.filePath(QStringLiteral("content%1").arg(k));
        const QString token = work.filePath(QStringLiteral("token%1.der").arg(k));
        // The token without the zeros that pad the room it was given.
        QByteArray der = s.cms;
        // The element's own length says where the token ends; cutting off trailing zeros by value
        // could also remove zeros that belong to it.
        der.truncate(derSize(der));
        writeAll(content, bytes.left(s.range[1]) + bytes.mid(s.range[2], s.range[3]));
        writeAll(token, der);
        const Ran verified = runTool(QStringLiteral("openssl"),
                                     {"ts", "-verify", "-data", content, "-in", token, "-token_in",
                                      "-CAfile", authority, "-untrusted", service});
        if (verified.code != 0 || !verified.output.contains(QLatin1String("Verification: OK"))) {
            faults << tag + QStringLiteral("OpenSSL does not verify it: ") + verified.output;
        }
    }
    // Earlier stamps may end at an earlier revision, but the last must reach the end of the file,
    // so nothing may be appended after it.
    if (!stamps.isEmpty() && stamps.last().range[2] + stamps.last().range[3] != bytes.size()) {
        faults << QStringLiteral("the last document time stamp does not cover the whole file");
    }
    return faults;
}

// Deletes the values under the signature records key, so that records left by one test are not
// seen by the next. Without the key there is nothing to do.
void forgetRecordedSignatures() {
    settings::Registry registry;
    if (!registry.OpenKey(settings::signatureRecordsKey(), false)) {
        return;
    }
    // The names are gathered first and deleted afterwards, so the key does not change while its
    // values are being enumerated.
    QStringList names;
    registry.ReadEachValue([&names](QByteArrayView name, std::uint32_t, QByteArrayView) {
        names << QString::fromUtf8(name);
    });
    for (const QString& name : names) {
        registry.DeleteValue(name);
    }
    registry.CloseKey();
}

}  // namespace signing::test
