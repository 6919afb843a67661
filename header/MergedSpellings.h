#pragma once

#include <QList>
#include <QString>

#include "settings/CompanySpellings.h"

namespace header {

// What the user is told of the spellings of one company's name that the
// register merged into one, each company on a line of its own; empty for
// none.
QString mergedSpellingsText(const QList<settings::MergedSpellings>& merges);

// As the program starts: the spellings the register merged as its store
// was upgraded to companies known by their taxpayer numbers
// (Register::takeMergedSpellings), told in one box; nothing when none. A
// store that cannot be read now, or an office server that cannot be
// reached, is told when a window uses it, and the merge waits for the next
// start.
void tellMergedSpellings();

}  // namespace header
