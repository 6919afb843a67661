/*
 * Splits a term text at its line breaks once, when the object is made, and answers from that list
 * afterwards, so that counting and reading agree; textOf goes the other way.
 */
#include "terms/TermLines.h"

namespace terms {
namespace {

constexpr QChar kLineBreak = QLatin1Char('\n');

}  // namespace

TermLines::TermLines(const QString& text) : physical_(text.split(kLineBreak)) {}

int TermLines::count() const {
    const auto lines = static_cast<int>(physical_.size());
    // An empty text still splits into one empty entry, so last() has something to read: "A\n"
    // gives "A" and "", counted as 1.
    return physical_.last().isEmpty() ? lines - 1 : lines;
}

QString TermLines::line(int i) const {
    if (i < 0 || i >= physical_.size()) {
        return {};
    }
    return physical_[i].left(kMaxLineLength);
}

QStringList TermLines::lines() const {
    QStringList result;
    const int n = count();
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        result << line(i);
    }
    return result;
}

QString TermLines::textOf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += kLineBreak;
    }
    return text;
}

}  // namespace terms
