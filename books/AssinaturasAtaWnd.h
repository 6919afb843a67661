#pragma once

#include <QDate>

#include <memory>

#include "frame/Form.h"
#include "settings/Signatories.h"

namespace Ui {
class AssinaturasAtaWnd;
}

namespace books {

// The signatures of a minute collected on paper: who must sign it, ticked
// once they have signed. A tick kept keeps the day it was given; one given
// now takes the day in "Data" (today proposed); a tick taken off leaves the
// signature to collect. Those who signed the minute's file are shown signed
// "no PDF", with the day and their certificate's name, and cannot be
// ticked off.
class TAssinaturasAtaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AssinaturasAtaWnd> ui;

  public:
    // For the minute of that caption ("Assinaturas da ata n.º 3 (folhas 5
    // a 6):"), its signatures as they stand.
    TAssinaturasAtaWnd(const QString& caption, const settings::MinuteSignatures& signatures,
                       const QDate& today = QDate::currentDate());
    ~TAssinaturasAtaWnd() override;

    // As ticked.
    settings::MinuteSignatures signatures() const;

  private:
    settings::MinuteSignatures signatures_;
};

}  // namespace books
