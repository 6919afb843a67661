#pragma once

#include <QDate>
#include <QList>

#include <memory>

#include "frame/Form.h"
#include "settings/Signatories.h"

namespace Ui {
class AtaWnd;
}

namespace books {

// The meeting a minute about to be placed records: its number ("Ata n.º
// 12"; none, 0, when left at "sem número"), when ticked, its date, its kind
// and who must sign it: the company's members listed, those the kind's rule
// names ticked (ticked again as the kind changes), each tick the user's to
// change. All left out, the minute is placed as one placed before they were
// asked.
class TAtaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AtaWnd> ui;

  public:
    // For the minute in fileName, the number, date and kind proposed, among
    // the company's members.
    TAtaWnd(const QString& fileName, int number, const QDate& date,
            settings::MeetingKind kind = settings::MeetingKind::None,
            const QList<settings::Member>& members = {});
    ~TAtaWnd() override;

    int number() const;
    QDate date() const;  // invalid when not given
    // The kind chosen and the members ticked, in the order listed.
    settings::MinuteSignatures signatures() const;

  private:
    void ComboBoxReuniaoChange();

    QList<settings::Member> members_;
};

}  // namespace books
