#include "sheets/BookTake.h"

#include <QInputDialog>
#include <QLocale>

#include "frame/ModalWindow.h"
#include "frame/ProgramTitle.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "settings/Books.h"
#include "settings/RegistryException.h"
#include "sheets/EsperaLivroWnd.h"
#include "sheets/SheetTexts.h"

namespace sheets {
namespace {

// The same question as after a run of this desk that ended early; not
// knowing keeps every sheet of that run as used, so none is numbered twice.
void settleLeftRun(QWidget* owner, office::BookHold& hold) {
    const office::LeftRun& left = *hold.leftRun();
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    QInputDialog dialog(owner);
    dialog.setWindowTitle(frame::programTitle());
    dialog.setLabelText(
        settings::agreeing(
            left.last - left.first + 1, kLeftRun,
            {left.desk, QString::number(left.first), QString::number(left.last),
             portuguese.toString(left.since.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"))}) +
        QStringLiteral("\n\n") + QString::fromUtf8(kAskLastGoodSheet));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(left.first - 1, left.last);
    dialog.setIntValue(left.last);
    dialog.setOkButtonText(QString::fromUtf8(kRecordAnswer));
    dialog.setCancelButtonText(QString::fromUtf8(kDoNotKnow));
    dialog.setWindowModality(Qt::ApplicationModal);
    hold.settleLeftRun(dialog.exec() == QDialog::Accepted ? dialog.intValue() : left.last);
}

}  // namespace

std::unique_ptr<office::BookHold> takeBook(QWidget* owner, const QString& company,
                                           const QString& book) {
    office::Holder holder;
    QString why;
    std::unique_ptr<office::BookHold> hold;
    try {
        hold = office::BookHold::take(company, book, &holder);
        why = holder.message;
    } catch (const office::EOffice& e) {
        why = QString::fromUtf8(e.what());
    }
    if (hold == nullptr) {
        TEsperaLivroWnd wait(company, book, why);
        frame::showModal(wait);
        hold = wait.takeHold();
        if (hold == nullptr) {
            return nullptr;
        }
    }
    // Asked once the book is held, so that no desk closes it meanwhile
    // unseen; a refusal gives the book back. A desk's store that cannot be
    // read now (another program holds it, or it is damaged) cannot be
    // asked: the run goes on, as its record then waits for the store.
    try {
        settings::checkTakesSheets(office::readBooks(company), company, book);
    } catch (const settings::ERegistryException&) {
    }
    if (hold->leftRun()) {
        settleLeftRun(owner, *hold);
    }
    return hold;
}

QString holdLostWhy(const office::BookHold& hold) {
    return hold.lost() ? QString::fromUtf8(office::texts::kLostDuringRun) : QString();
}

}  // namespace sheets
