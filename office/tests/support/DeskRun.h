#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "sheets/NumberedRun.h"

namespace office::test {

// A desk's printer: each sheet its number on a line of output, while the
// run may go on (the book not lost with the server), msASheet apart.
// started hears of the run's first and last sheet once they are reserved.
class LinePrinter : public sheets::SheetPrinter {
  public:
    LinePrinter(QIODevice& output, int msASheet = 0,
                std::function<void(int first, int last)> started = {});

    int first = 1;  // the number of the run's first sheet, as the run sets it

    sheets::RunResult print(const sheets::SheetRun& run,
                            const std::function<QString()>& halt) override;
    bool printing() const override { return false; }

  private:
    QIODevice& output_;
    int msASheet_;
    std::function<void(int, int)> started_;
};

// A desk no one sits at: it waits for the book while another desk holds it,
// counts a left run whole, starts after the record, counts every sheet that
// may have gone, and fails (EOffice) when the office fails it.
class DeskQuestions : public sheets::RunQuestions {
  public:
    std::unique_ptr<BookHold> waitForBook(const QString& company, const QString& book,
                                          const QString& why, bool serverDown) override;
    std::optional<int> lastGoodOfLeftRun(const LeftRun&) override { return std::nullopt; }
    Start startAfterRecord(const QString&, const QString&, int) override {
        return Start::AfterRecord;
    }
    std::optional<int> lastGoodSheet(const sheets::RunResult&, int) override {
        return std::nullopt;
    }
    void tellRunEnd(const sheets::RunResult&) override {}
    void tellRecordPending(const QString& why) override;
    bool retryPendingRecord(const QString&) override { return false; }
};

// One numbered run of a book as a desk prints it, through the windows' own
// numbered run (sheets::NumberedRun): the book taken (tried again while
// another desk holds it), a run some desk left unrecorded settled as "not
// known" (all its sheets used), the run started after the record, its
// sheets reserved, printed by printer, recorded, and the book given back.
// waitedNs gets how long the book took to be taken. Raises EOffice when the
// office fails it.
sheets::RunOutcome printDeskRun(LinePrinter& printer, const QString& company, const QString& book,
                                int length, qint64* waitedNs = nullptr);
// The same, each sheet printed on output; returns the sheets printed.
int printDeskRun(QFile& output, const QString& company, const QString& book, int length,
                 int msASheet = 0, qint64* waitedNs = nullptr,
                 const std::function<void(int first, int last)>& started = {});

}  // namespace office::test
