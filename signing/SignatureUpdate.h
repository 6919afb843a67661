#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string>

#include "signing/Cades.h"
#include "signing/Revocation.h"

// A signature written into a PDF as an incremental update the program
// appends itself: the original bytes untouched, then the signature's new
// objects (an invisible signature field on the first page, its appearance
// empty and so with no font, and its signature dictionary), the page and
// the catalogue (or the annotation list and the form) as they become, a
// cross-reference section for them and a trailer whose /Prev is the
// original's. What the signature covers is the whole file but the
// signature's /Contents, a hexadecimal string of zeros until it is filled.
namespace signing::nss {

class SignatureUpdate {
  public:
    // The update of original (a sound PDF, as PdfDocument::open checks it)
    // with room for a signature of room bytes, of subFilter
    // ("ETSI.CAdES.detached"), its /M at. Raises ESigning when the file's
    // structure cannot take one (message naming name).
    SignatureUpdate(const QByteArray& original, int room, const char* subFilter,
                    const QDateTime& at, const QString& name);
    // The update of original with room for a document time stamp of room
    // bytes (PAdES B-LTA: /Type /DocTimeStamp, /SubFilter /ETSI.RFC3161,
    // its /Contents an RFC 3161 token over the bytes it covers), in a field
    // of its own as a signature's. Raises ESigning as the constructor does.
    static SignatureUpdate documentTimeStamp(const QByteArray& original, int room,
                                             const QString& name);

    // The digest of the bytes the signature covers.
    QByteArray signedDigest(cades::Digest digest) const;
    // The file with signature in /Contents. Raises ESigning when it does not
    // fit.
    QByteArray withSignature(const QByteArray& signature) const;
    int room() const { return int((contentsEnd_ - contentsStart_ - 2) / 2); }

  private:
    SignatureUpdate() = default;
    // Appends the field and its dictionary, whose text begins with head
    // (its /Type, /Filter, /SubFilter and what else it holds).
    void build(const QByteArray& original, int room, const std::string& head, const QString& name);

    QByteArray bytes_;
    qsizetype contentsStart_ = 0;  // at the '<' of /Contents
    qsizetype contentsEnd_ = 0;    // after its '>'
};

// file (a sound PDF) with data added as a revision of its own that changes
// nothing else: the catalogue's /DSS, what it held kept, and a stream for
// each certificate, OCSP response and CRL. Raises ESigning naming name.
QByteArray withValidationData(const QByteArray& file, const ValidationData& data,
                              const QString& name);

}  // namespace signing::nss
