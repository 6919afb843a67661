#pragma once

#include <QString>
#include <QStringList>

namespace terms {

// How a term text, as its text box holds it (lines separated by '\n'), is
// seen as a list of lines by saving and printing.
class TermLines {
  public:
    // A line read back holds at most this many characters.
    static constexpr int kMaxLineLength = 4096;

    explicit TermLines(const QString& text);

    // The physical lines, less one when the last of them is empty: an empty
    // text has 0 lines, "A" and "A\n" have 1, "A\n\n" has 2.
    int count() const;

    // Physical line i cut to kMaxLineLength; "" at or past the last one.
    QString line(int i) const;

    // The first count() lines, as saved.
    QStringList lines() const;

    // The text that clearing and then adding each line gives: every line
    // followed by a line break.
    static QString textOf(const QStringList& lines);

  private:
    QStringList physical_;
};

}  // namespace terms
