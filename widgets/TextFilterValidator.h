#pragma once

#include <QValidator>
#include <functional>

class QLineEdit;

namespace widgets {

// Passes every text that enters a line edit through a filter, whether it is
// typed, pasted, dropped, composed or set: the edit holds what the filter
// keeps. What enters a single line keeps its first line only, as such fields
// do, and no more of it than makes the field maxLength characters long; a
// cut beeps. A text loaded with setLoadedText is only filtered: a stored
// value shows whole, however long.
class TextFilterValidator : public QValidator {
    Q_OBJECT
  public:
    using TextFilter = std::function<QString(const QString&)>;

    TextFilterValidator(TextFilter filter, int maxLength, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // Sets the edit's text as read from the store, past the line rules,
    // showing its start.
    static void setLoadedText(QLineEdit& edit, const QString& text);

  private:
    // The entered part of input, against the text before, kept to its first
    // line and to the room left; pos ends after what was kept.
    bool cutEntered(QString& input, int& pos) const;

    TextFilter filter_;
    int maxLength_;
    bool loading_ = false;
    mutable QString before_;  // the text as last kept
};

}  // namespace widgets
