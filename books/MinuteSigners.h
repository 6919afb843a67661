#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "settings/Books.h"
#include "settings/Signatories.h"
#include "signing/SignatureCheck.h"

// What the register says of who signs its minutes.
namespace books {

// The kind of meeting a book's body names ("Assembleia geral"), the kind a
// minute placed on it is proposed; None for a body no kind is named as.
settings::MeetingKind kindOfBody(const QString& body);

// "Ana Silva (gerente)".
QString signatoryText(const settings::Signatory& signatory);

// The minute's signatories with who of them signed its file, by its
// signatures as checked (reports): a signatory signed it when a signature
// that holds names them, its signer (its certificate's name) and theirs
// alike but for the blanks around them, their accents and case
// (settings::accentFoldedName); the time
// it was signed is its time stamp's, else the one it claims. Those no
// signature names keep none.
settings::MinuteSignatures signedInPdf(settings::MinuteSignatures signatures,
                                       const QList<signing::SignatureReport>& reports);

// The same, the minute's file (document, its bytes as the register keeps
// them) checked as it stands, with what the file holds alone (the network
// never asked). A file the check cannot read, or a check that cannot be
// made here (the signing module or the certificate database missing),
// leaves the minute signed on paper alone.
settings::MinuteSignatures signedInPdf(const settings::MinuteSignatures& signatures,
                                       const QByteArray& document);

// The book's minutes' meetings and signatories, by each minute's first
// sheet, as the register keeps them, with those who signed each minute's
// file.
QMap<int, settings::MinuteSignatures> readMinuteSignatures(const settings::Book& book);

// A minute's signatures as the register lists them: "2 de 3", or nothing
// for a minute no one was named to sign.
QString signaturesState(const settings::MinuteSignatures& signatures);

// Asked before the book is closed: the minutes (numbered as the book numbers
// them) still lacking signatures, each with its sheets and the names still
// to sign; "" when every minute is signed by all it names.
QString unsignedMinutesQuestion(const QList<settings::PlacedMinute>& minutes,
                                const QMap<int, settings::MinuteSignatures>& signatures);

}  // namespace books
