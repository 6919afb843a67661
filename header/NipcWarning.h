#pragma once

#include <QString>

namespace header {

// What the taxpayer number check finds wrong with a "Nº Cont." text, in
// words: the whole warning, with the number, as the companies window shows
// it, and the short one the header window shows beside its fields. Both are
// empty when the text is empty or a valid number.
QString nipcWarning(const QString& cont);
QString nipcShortWarning(const QString& cont);

}  // namespace header
