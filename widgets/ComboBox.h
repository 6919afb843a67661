#pragma once

#include <QComboBox>

namespace widgets {

// An editable drop-down list. The user picks an item or types a text of
// their own; a typed text that is not one of the items leaves no item
// selected, so what is selected always matches what the box shows. Typed
// texts are never added to the list.
class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboBox(QWidget* parent = nullptr);

    // The selected item's index, -1 when none is.
    int ItemIndex() const { return currentIndex(); }
    // The selected item, or the empty text when none is selected.
    QString selectedItem() const;

  private:
    void followTypedText(const QString& text);
};

}  // namespace widgets
