#pragma once

#include <QStringList>

namespace terms {

// All that tells the opening-term window from the closing-term window.
struct TermKind {
    const char* caption;
    const char* memoHint;
    const char* settingsKey;
    QStringList originals;  // the built-in wording, line by line
    int startingLines;      // the first lines of it that a new window shows

    QStringList startingText() const { return originals.mid(0, startingLines); }
};

const TermKind& termoAbertura();
const TermKind& termoEncerramento();

}  // namespace terms
