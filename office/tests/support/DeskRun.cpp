#include "office/tests/support/DeskRun.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

#include "office/BookHold.h"
#include "office/SharedData.h"

namespace office::test {
namespace {

std::unique_ptr<BookHold> takeWhenFree(const QString& company, const QString& book) {
    for (;;) {
        Holder holder;
        if (auto hold = BookHold::take(company, book, &holder)) {
            return hold;
        }
        QThread::usleep(500);
    }
}

}  // namespace

int printDeskRun(QFile& output, const QString& company, const QString& book, int length,
                 int msASheet, qint64* waitedNs,
                 const std::function<void(int first, int last)>& started) {
    QElapsedTimer waited;
    waited.start();
    const std::unique_ptr<BookHold> hold = takeWhenFree(company, book);
    if (waitedNs != nullptr) {
        *waitedNs = waited.nsecsElapsed();
    }
    if (const auto& left = hold->leftRun()) {
        hold->settleLeftRun(left->last);
    }
    settings::PrintedRun run;
    run.company = company;
    run.book = book;
    run.when = QDateTime::currentDateTime();
    run.first = hold->record().value_or(0) + 1;
    run.last = run.first + length - 1;
    hold->reserve(run);
    if (started) {
        started(run.first, run.last);
    }
    for (int page = run.first; page <= run.last && !hold->lost(); ++page) {
        output.write(QByteArray::number(page) + '\n');
        output.flush();
        ++run.sent;
        if (msASheet > 0) {
            QThread::msleep(static_cast<unsigned long>(msASheet));
        }
    }
    run.recorded = run.first + run.sent - 1;
    run.ending = run.sent == length ? settings::RunEnding::Whole : settings::RunEnding::Failed;
    office::recordRun(run);
    hold->release();
    return run.sent;
}

}  // namespace office::test
