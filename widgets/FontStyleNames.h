#pragma once

#include <QString>

namespace widgets {

// A face's style as the font files name it ("Regular", "Bold Italic",
// "SemiBold", "Light Oblique") in European Portuguese ("Normal", "Negrito
// Itálico", "Seminegrito", "Leve Oblíquo"): a weight, a slant, or a weight
// and a slant, in any case and with or without blanks or hyphens. A name
// made of anything else is left as it is.
QString portugueseStyleName(const QString& style);

}  // namespace widgets
