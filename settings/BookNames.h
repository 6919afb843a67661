#pragma once

#include <QStringList>

namespace settings {

// The names of a company's official books, as the header window offers them,
// in their sorted order (the first is the one it selects as it opens) and as
// "Preencher campos" offers them for a term.
QStringList bookNames();

}  // namespace settings
