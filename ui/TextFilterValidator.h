#pragma once

#include <QValidator>
#include <functional>

namespace ui {

// Passes every text that enters a line edit through a filter, whether it is
// typed, pasted, dropped, composed or set: the edit holds what the filter
// keeps.
class TextFilterValidator : public QValidator {
    Q_OBJECT
  public:
    using TextFilter = std::function<QString(const QString&)>;

    TextFilterValidator(TextFilter filter, QObject* parent);

    State validate(QString& input, int& pos) const override;

  private:
    TextFilter filter_;
};

}  // namespace ui
