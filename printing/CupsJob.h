#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace printing {

// Hands a PDF document to a CUPS queue as one job, with an empty name, and
// returns the job's id. The transfer runs beside the calling thread, whose
// events keep being handled meanwhile, so the windows stay responsive. Raises
// EPrinter with the scheduler's message when the job is refused or the
// transfer fails; a job left half-sent is cancelled.
//
// A scheduler keeps only so many unfinished jobs and refuses more until the
// printer has worked some off; a job refused for that waits for room, up to
// a minute, before the refusal is raised.
int submitPdf(const QString& queue, const QByteArray& pdf);

// How long a job refused for lack of room waits for it.
void setWaitForRoom(std::chrono::milliseconds wait);

}  // namespace printing
