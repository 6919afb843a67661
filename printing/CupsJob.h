#pragma once

#include <QByteArray>
#include <QString>

namespace printing {

// Hands a PDF document to a CUPS queue as one job, with an empty name, and
// returns the job's id. The transfer runs beside the calling thread, whose
// events keep being handled meanwhile, so the windows stay responsive. Raises
// EPrinter with the scheduler's message when the job is refused or the
// transfer fails; a job left half-sent is cancelled.
int submitPdf(const QString& queue, const QByteArray& pdf);

}  // namespace printing
