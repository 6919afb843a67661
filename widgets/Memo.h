#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace widgets {

// A multi-line text box. It keeps Enter for itself, also when read-only, so
// Enter typed in it never presses the window's default button. Its lines can
// be aligned (centred, for a term), and text can be passed through a filter
// as it enters, whether typed, pasted, dropped or composed.
class Memo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
  public:
    // Maps a piece of entering text, without line breaks, to what is kept.
    using TextFilter = std::function<QString(const QString&)>;

    explicit Memo(QWidget* parent = nullptr);

    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    void setTextFilter(TextFilter filter);

    // What is typed, pasted, dropped or composed may make no line longer
    // than maxLineLength characters and the text no longer than maxLines
    // lines: what would go past is cut as it enters, with a beep. Text set
    // by the program (a saved text loaded) is not cut.
    void setEntryLimits(int maxLineLength, int maxLines);

    // The text as held, its lines separated by '\n'. Unlike toPlainText(),
    // which shows no-break spaces as plain spaces, every character is kept.
    QString text() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    QString filtered(const QString& text) const;
    // The entering text (line breaks as CR LF, CR or LF), cut to what the
    // limits leave room for where the cursor is (cut tells whether it was);
    // its lines joined by LF.
    QString withinLimits(const QString& text, bool* cut) const;
    // Filtered and within the limits, with a beep when cut.
    QString entering(const QString& text) const;

    TextFilter filter_;
    int maxLineLength_ = -1;  // no limits until set
    int maxLines_ = -1;
};

}  // namespace widgets
