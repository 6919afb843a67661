#pragma once

#include <QString>
#include <QStringList>

// The word after a count agrees with it: every text that carries a count
// comes in two forms, and the count picks one.
namespace settings {

// A text as it reads for a count of one, and for any other count (none
// included: "0 folhas"). Either may leave out some of the arguments.
struct CountForms {
    const char* one;
    const char* other;
};

// The form that agrees with count.
const char* formFor(qint64 count, const CountForms& forms);

// That form with each %1 ... %99 it holds replaced by the argument of that
// number, in one pass: an argument's own "%2" is left as it is.
QString agreeing(qint64 count, const CountForms& forms, const QStringList& arguments);

}  // namespace settings
