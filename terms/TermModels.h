#pragma once

#include <QStringList>

#include "terms/TermKind.h"

namespace terms {

// A term as minutes books are kept today (Código Comercial, art. 31.º): a
// book of loose sheets, numbered sequentially and initialled by whoever
// signs both terms, and bound once used. What depends on the entity, the
// body whose minutes the book holds and who signs is written as fields, as
// are the company's data, the book, its sheets, the place and the date;
// "Preencher campos" fills them in. The last line is empty, as in the
// original texts.
const QStringList& currentModel(const TermKind& kind);

}  // namespace terms
