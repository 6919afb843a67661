#include "TextFilterValidator.h"

namespace ui {

TextFilterValidator::TextFilterValidator(TextFilter filter, QObject* parent)
    : QValidator(parent), filter_(std::move(filter)) {}

// The cursor keeps its place among the characters before it, however many
// code units the filter made of them.
QValidator::State TextFilterValidator::validate(QString& input, int& pos) const {
    const QString kept = filter_(input);
    if (kept != input) {
        pos = static_cast<int>(filter_(input.left(pos)).size());
        input = kept;
    }
    return Acceptable;
}

}  // namespace ui
