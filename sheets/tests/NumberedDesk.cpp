// A desk printing one numbered run through the windows' own run and the
// program's print path (the default printer, the CUPS module), with no one
// to answer it: every question is left unanswered.
//
//   sheets_test_numbered_desk <company> <book> <first> <count>
//
// The store is XDG_CONFIG_HOME's, the scheduler CUPS_SERVER's. Says
// "sheet <n>" as it draws each sheet, before the print system has it.

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "sheets/NumberedRun.h"
#include "sheets/RunPrinter.h"

namespace {

class NoOneAnswers : public sheets::RunQuestions {
  public:
    std::unique_ptr<office::BookHold> waitForBook(const QString&, const QString&, const QString&,
                                                  bool) override {
        return nullptr;
    }
    std::optional<int> lastGoodOfLeftRun(const office::LeftRun&) override { return std::nullopt; }
    Start startAfterRecord(const QString&, const QString&, int) override { return Start::Cancel; }
    std::optional<int> lastGoodSheet(const sheets::RunResult&, int) override {
        return std::nullopt;
    }
    void tellRunEnd(const sheets::RunResult& result) override {
        std::fprintf(stderr, "%s\n", qPrintable(sheets::runEndMessage(result)));
    }
    void tellRecordPending(const QString& why) override {
        std::fprintf(stderr, "%s\n", qPrintable(why));
    }
    bool retryPendingRecord(const QString&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <company> <book> <first> <count>\n", argv[0]);
        return 1;
    }
    const QString company = QString::fromUtf8(argv[1]);
    const QString book = QString::fromUtf8(argv[2]);
    const int first = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    QWidget owner;
    sheets::RunPrinter printer(&owner, QStringLiteral("Cabeçalho"));
    NoOneAnswers answers;
    sheets::NumberedRun run(printer, answers);
    try {
        const sheets::RunOutcome outcome = run.print(
            {company, book, first, 0, sheets::RunPlan::OnRecordAhead::Ask}, [count](int from) {
                return std::optional<sheets::SheetRun>(
                    sheets::SheetRun{{}, count, [from](printing::TCanvas& canvas, QSize, int k) {
                                         canvas.TextOut(0, 0, QString::number(from + k));
                                         std::printf("sheet %d\n", from + k);
                                         std::fflush(stdout);
                                     }});
            });
        return outcome.printed ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
