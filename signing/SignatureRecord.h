#pragma once

#include <QByteArray>

// The signatures a PDF file holds, as the register records them with each
// signature made (settings::RecordedSignature): a file cut back to an
// earlier revision holds fewer than were recorded from it.
namespace signing::nss {

// The signatures (not document time stamps) of the PDF file bytes; 0 for
// one that cannot be read.
int signatureCount(const QByteArray& bytes);

}  // namespace signing::nss
