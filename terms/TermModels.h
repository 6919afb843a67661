#pragma once

#include <QStringList>

#include "terms/TermKind.h"

namespace terms {

// A term as the books are kept today: a minute book of loose sheets of a
// named body, its sheets numbered and initialled by the management, which
// signs the terms; the body's data, the book, the sheets and the date as
// fields to fill in. The last line is empty, as in the original texts.
const QStringList& currentModel(const TermKind& kind);

}  // namespace terms
