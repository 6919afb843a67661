#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "signing/TokenSession.h"

// Signed PDF files as tools no one here wrote read them: pdfsig, OpenSSL
// (over the signed byte ranges), and the bytes themselves.
namespace signing::test {

QByteArray readAll(const QString& path);

// The desk's records of the signatures it made, removed: for a test case
// that must not see another's (files of the same bytes, signed within the
// same second, are the same file to them).
void forgetRecordedSignatures();
bool writeAll(const QString& path, const QByteArray& bytes);

// A book of two sheets as "Livro em PDF..." writes one, PDF/A-1b, in
// folder ("Livro.pdf").
QString pdfABook(const QString& folder);

SigningCertificate certificateOf(const TokenSession& session, const QString& holder);

// A program's exit code (-1 when it crashed) and its output, errors mixed in.
struct Ran {
    int code = -1;
    QString output;
};
Ran runTool(const QString& program, const QStringList& arguments);

// What pdfsig, with the certificate database in folder database, says of
// each signature: "valid" or "invalid", and " trusted" after when its
// certificate is.
QStringList pdfsigVerdicts(const QString& path, const QString& database);

// Where each revision of bytes ends: after each end-of-file marker and its
// line end.
QList<qint64> revisionEnds(const QByteArray& bytes);

// One signature dictionary as the file holds it.
struct Signature {
    QString subFilter;
    QList<qint64> range;
    qsizetype contentsAt = 0;   // its '<'
    qsizetype contentsEnd = 0;  // after its '>'
    QByteArray cms;
};
QList<Signature> signaturesIn(const QByteArray& bytes);

// What OpenSSL's ASN.1 dump says of der (written in folder).
QString asn1(const QString& folder, const QByteArray& der);

// The checks, made with OpenSSL alone, of every signature of the file at
// path against the authority's certificate: what fails, empty when all
// hold. Each covers the whole of its revision but its /Contents; its CMS
// verifies over those bytes; the message digest is theirs, in digest
// ("sha256"); it names its certificate in signing-certificate-v2, has no
// signing time, and carries the chain.
QStringList independentFaults(const QString& path, const QString& authority, const QString& digest);

// The checks, made with OpenSSL alone, of every document time stamp of the
// file at path (PAdES B-LTA): what fails, empty when all hold. Each is
// /Type /DocTimeStamp, /SubFilter /ETSI.RFC3161, after a /DSS; covers the
// whole of its revision but its /Contents; its token verifies against the
// service's authority and its certificate (service, PEM) and its imprint
// is the hash of those bytes; the last covers the whole file.
QStringList documentStampFaults(const QString& path, const QString& authority,
                                const QString& service);

// The size of the DER element der begins with (0 when it is not one):
// what a /Contents holds before the zeros that pad it.
qsizetype derSize(const QByteArray& der);

// The signed attributes of a CMS SignedData's one signer (as a SET, as
// signed), its signature value, and the time-stamp
// token among its unsigned attributes (empty when there is none).
QByteArray signedAttributesOf(const QByteArray& cms);
QByteArray signatureValueOf(const QByteArray& cms);
QByteArray timeStampTokenOf(const QByteArray& cms);

}  // namespace signing::test
