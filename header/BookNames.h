#pragma once

#include <QStringList>

namespace header {

// The book names the header window offers, in their sorted order; the first
// is the one selected when the window opens.
QStringList bookNames();

}  // namespace header
