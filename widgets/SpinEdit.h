#pragma once

#include <QLineEdit>

class QToolButton;

namespace widgets {

// A number field that holds its number as text, with two arrow buttons.
// The text may be anything while it is edited; Value reads it, and only
// stepping and leaving the field bring it back within MinValue ... MaxValue.
class SpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int minValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ MaxValue WRITE setMaxValue)
  public:
    // Holding an arrow button steps once at the press, again after the
    // first delay, then at every interval.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    explicit SpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    void setMinValue(int value) { minValue_ = value; }
    int MaxValue() const { return maxValue_; }
    void setMaxValue(int value) { maxValue_ = value; }

    // The text read as a signed decimal integer; MinValue when it is not
    // one. Reading never clamps.
    int Value() const;
    // Text := value clamped to MinValue ... MaxValue, shown from its first
    // digit however narrow the field.
    void setValue(int value);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  signals:
    // A key that the field does not take was typed (the field beeps).
    void keyRefused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* makeArrow(Qt::ArrowType arrow, int step);
    // The value clamped to MinValue ... MaxValue.
    int clamped(qint64 value) const;
    void showNumber(int value);
    void step(int by);
    bool takesCharacter(QChar c) const;
    void refuse();

    int minValue_ = 0;
    int maxValue_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace widgets
