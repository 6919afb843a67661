/*
 * Puts a numbered run's questions and messages to the user in modal boxes and hands the answers
 * back as plain values, an empty optional standing for no number given. It keeps no state but the
 * owner widget, passed on to the two questions that ask for a sheet number. Nothing is recorded
 * here: acting on an answer is left to the caller.
 */
#include "sheets/WindowQuestions.h"

#include <QLocale>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "frame/ProgramTitle.h"
#include "settings/CountAgreement.h"
#include "sheets/EsperaLivroWnd.h"
#include "sheets/RunPrinter.h"
#include "sheets/SheetsTexts.h"

namespace sheets {

std::unique_ptr<office::BookHold> WindowQuestions::waitForBook(const QString& company,
                                                               const QString& book,
                                                               const QString& why, bool) {
    TEsperaLivroWnd wait(company, book, why);
    frame::showModal(wait);
    // The hold is taken out before the local window is destroyed on return.
    return wait.takeHold();
}

std::optional<int> WindowQuestions::lastGoodOfLeftRun(const office::LeftRun& left) {
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    // For sheets 9 to 208 the count is 200, so the plural text is used, and answers run from 8 to
    // 208 with 208 proposed; 8, one below the first, says that none came out well.
    return frame::askNumber(
        owner_,
        settings::agreeing(
            left.last - left.first + 1, texts::kLeftRun,
            {left.desk, QString::number(left.first), QString::number(left.last),
             portuguese.toString(left.since.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"))}) +
            QStringLiteral("\n\n") + QString::fromUtf8(texts::kAskLastGoodSheet),
        left.first - 1, left.last, left.last, QString::fromUtf8(texts::kRecordAnswer),
        QString::fromUtf8(texts::kDoNotKnow));
}

RunQuestions::Start WindowQuestions::startAfterRecord(const QString& company, const QString& book,
                                                      int record) {
    const QMessageBox::StandardButton answer = frame::ask(
        QString::fromUtf8(texts::kFirstSheetTaken).arg(book, company).arg(record).arg(record + 1),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    // Any answer but "Sim" cancels, so numbering goes on after the record only by explicit
    // consent.
    return answer == QMessageBox::Yes ? Start::AfterRecord : Start::Cancel;
}

std::optional<int> WindowQuestions::lastGoodSheet(const RunResult& result, int firstPage) {
    if (const std::optional<qint64> good = askLastGoodSheet(owner_, result, firstPage)) {
        return static_cast<int>(*good);
    }
    return std::nullopt;
}

void WindowQuestions::tellRunEnd(const RunResult& result) {
    // The qualifier is needed: a bare tellRunEnd would find this method first and call itself
    // without end.
    sheets::tellRunEnd(result);
}

void WindowQuestions::tellRecordPending(const QString& why) {
    frame::showFailure(why);
}

// True asks for another try; false lets the window close with the numbering unrecorded.
bool WindowQuestions::retryPendingRecord(const QString& why) {
    return frame::confirm(why);
}

}  // namespace sheets
