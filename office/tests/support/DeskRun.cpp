/*
 * Prints a numbered run with nobody at the desk: sheets::NumberedRun leads, DeskQuestions answers
 * in place of a person and LinePrinter writes the sheets. The run hands its first number to a
 * callback, which stores it in the printer and returns the sheets to print. What the desk cannot
 * wait out is thrown as EOffice.
 */
#include "office/tests/support/DeskRun.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <utility>

#include "office/BookHold.h"
#include "office/OfficeException.h"
#include "sheets/NumberedRun.h"

namespace office::test {
LinePrinter::LinePrinter(QIODevice& output, int msASheet,
                         std::function<void(int first, int last)> started)
    : output_(output), msASheet_(msASheet), started_(std::move(started)) {}

sheets::RunResult LinePrinter::print(const sheets::SheetRun& run,
                                     const std::function<QString()>& halt) {
    sheets::RunResult result;
    result.count = run.count;
    if (started_) {
        // Both ends are included: first 5 with a count of 3 gives 5 and 7.
        started_(first, first + run.count - 1);
    }
    for (int k = 0; k < run.count; ++k) {
        // Asked before each sheet, so a run stops between sheets: halted at k = 2, it has written
        // two lines and sent is 2.
        if (const QString why = halt(); !why.isEmpty()) {
            result.end = sheets::RunEnd::Failed;
            result.failure = why;
            break;
        }
        output_.write(QByteArray::number(first + k) + '\n');
        // QFile buffers its writes; flushed at each sheet, a line can be read by other processes
        // at once and outlives this one if it is killed.
        if (auto* file = qobject_cast<QFile*>(&output_)) {
            file->flush();
        }
        ++result.sent;
        if (msASheet_ > 0) {
            QThread::msleep(static_cast<unsigned long>(msASheet_));
        }
    }
    return result;
}

std::unique_ptr<BookHold> DeskQuestions::waitForBook(const QString& company, const QString& book,
                                                     const QString& why, bool serverDown) {
    if (serverDown) {
        throw EOffice(why);
    }
    for (;;) {
        // Half a millisecond between tries, without a limit on their number.
        QThread::usleep(500);
        Holder holder;
        if (auto hold = BookHold::take(company, book, &holder)) {
            return hold;
        }
    }
}

void DeskQuestions::tellRecordPending(const QString& why) {
    throw EOffice(why);
}

sheets::RunOutcome printDeskRun(LinePrinter& printer, const QString& company, const QString& book,
                                int length, qint64* waitedNs) {
    QElapsedTimer waited;
    waited.start();
    DeskQuestions questions;
    sheets::NumberedRun run(printer, questions);
    return run.print({company, book, 1, 0, sheets::RunPlan::OnRecordAhead::Ask}, [&](int first) {
        // Read when the run asks for its sheets, so waitedNs stays untouched if it ends before
        // that.
        if (waitedNs != nullptr) {
            *waitedNs = waited.nsecsElapsed();
        }
        printer.first = first;
        return std::optional<sheets::SheetRun>(sheets::SheetRun{{}, length, {}});
    });
}

int printDeskRun(QFile& output, const QString& company, const QString& book, int length,
                 int msASheet, qint64* waitedNs,
                 const std::function<void(int first, int last)>& started) {
    LinePrinter printer(output, msASheet, started);
    return printDeskRun(printer, company, book, length, waitedNs).result.sent;
}

}  // namespace office::test
