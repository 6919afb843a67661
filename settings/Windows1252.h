#pragma once

#include <QByteArray>
#include <QString>

// The single-byte character set in which every text of the program is stored
// and printed. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of
// their own; like Windows, they map to the control characters of the same
// code and back.
namespace settings::windows1252 {

// Each character that the set cannot hold becomes '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// The text as it will be stored: every character outside the set becomes '?',
// and NUL, which would end a stored text, is left out.
QString fit(const QString& text);

bool canHold(QChar c);

}  // namespace settings::windows1252
