#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

#include "printing/PrintDevice.h"

namespace printing {

// Hands a PDF document to a CUPS queue as one job, with an empty name, and
// returns the job's id. The transfer runs beside the calling thread, whose
// events keep being handled meanwhile, so the windows stay responsive. Raises
// EPrinter with the scheduler's message when the job is refused or the
// transfer fails; a job left half-sent is cancelled.
//
// A scheduler keeps only so many unfinished jobs and refuses more until the
// printer has worked some off; a job refused for that waits for room, up to
// a minute, before the refusal is raised. A scheduler that says nothing for
// a minute (it hangs) is given up on: the sheet is not sent and EPrinter
// says so.
//
// cancelHandOver, called meanwhile, stops the sheet unless the scheduler
// already has all of it: a job begun for it is cancelled at the scheduler,
// and ECancelled is raised. Each sheet starts uncancelled.
int submitPdf(const QString& queue, const QByteArray& pdf);

// Stops the sheet being handed over, if it can still be stopped.
void cancelHandOver();
// Stops waiting for the scheduler at once, whatever it has of the sheet: a
// sheet it may have whole raises EUnconfirmed, one it cannot have ECancelled.
void abandonHandOver();

// Follows a run's jobs on the queue (their ids), beside the calling thread
// as submitPdf does, asking the scheduler for the printer's state and the
// jobs' states a few times a second, for up to the follow time: once the
// printer is stopped, the jobs not finished (pending, held, or stopped with
// it; one it is still printing is waited for, and is not held) are the held
// sheets, with its printer-state-message and
// printer-state-reasons. The jobs of a run of one sheet are looked at once,
// not followed. Nothing is held when all the jobs finished, the
// printer kept going to the end of the time, the scheduler did not answer,
// or abandonHandOver was called meanwhile.
HeldSheets heldSheets(const QString& queue, const QList<int>& jobs);

// How long heldSheets follows the jobs.
void setJobFollowing(std::chrono::milliseconds time);

// Jobs whose cancel the scheduler did not answer (it had stopped) are
// cancelled again, beside the program, as soon as it answers; this waits
// for that (for tests), up to timeout, and tells whether none is left.
bool waitForPendingCancels(std::chrono::milliseconds timeout);

// How long a job refused for lack of room waits for it.
void setWaitForRoom(std::chrono::milliseconds wait);
// How long the scheduler may stay silent before the sheet is given up.
void setWaitForAnswer(std::chrono::milliseconds wait);

namespace test {
// Runs action on the hand-over's thread once a document is all written and
// before the scheduler's answer is read, so that a test can make the
// scheduler fall silent at that moment. Empty to stop.
void setOnDocumentWritten(std::function<void()> action);
}  // namespace test

}  // namespace printing
