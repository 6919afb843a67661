#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "settings/Books.h"
#include "settings/Signatories.h"

// What the register says of who signs its minutes.
namespace books {

// The kind of meeting a book's body names ("Assembleia geral"), the kind a
// minute placed on it is proposed; None for a body no kind is named as.
settings::MeetingKind kindOfBody(const QString& body);

// "Ana Silva (gerente)".
QString signatoryText(const settings::Signatory& signatory);

// A minute's signatures as the register lists them: "2 de 3", or nothing
// for a minute no one was named to sign.
QString signaturesState(const settings::MinuteSignatures& signatures);

// Asked before the book is closed: the minutes (numbered as the book numbers
// them) still lacking signatures, each with its sheets and the names still
// to sign; "" when every minute is signed by all it names.
QString unsignedMinutesQuestion(const QList<settings::PlacedMinute>& minutes,
                                const QMap<int, settings::MinuteSignatures>& signatures);

}  // namespace books
