#pragma once

#include "sheets/RunQuestions.h"

class QWidget;

namespace sheets {

// A numbered run's questions as a window asks them, in boxes over it.
class WindowQuestions : public RunQuestions {
  public:
    explicit WindowQuestions(QWidget* owner) : owner_(owner) {}

    // TEsperaLivroWnd: "Esperar" tries the book every second.
    std::unique_ptr<office::BookHold> waitForBook(const QString& company, const QString& book,
                                                  const QString& why, bool serverDown) override;
    std::optional<int> lastGoodOfLeftRun(const office::LeftRun& left) override;
    // "Sim" or "Cancelar".
    Start startAfterRecord(const QString& company, const QString& book, int record) override;
    std::optional<int> lastGoodSheet(const RunResult& result, int firstPage) override;
    void tellRunEnd(const RunResult& result) override;
    void tellRecordPending(const QString& why) override;
    bool retryPendingRecord(const QString& why) override;

  private:
    QWidget* owner_;
};

}  // namespace sheets
