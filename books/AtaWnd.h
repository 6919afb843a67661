#pragma once

#include <QDate>

#include <memory>

#include "frame/Form.h"

namespace Ui {
class AtaWnd;
}

namespace books {

// The meeting a minute about to be placed records: its number ("Ata n.º
// 12"; none, 0, when left at "sem número") and, when ticked, its date. Both
// left out, the minute is placed as one placed before they were asked.
class TAtaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AtaWnd> ui;

  public:
    // For the minute in fileName, the number proposed and the date proposed.
    TAtaWnd(const QString& fileName, int number, const QDate& date);
    ~TAtaWnd() override;

    int number() const;
    QDate date() const;  // invalid when not given
};

}  // namespace books
