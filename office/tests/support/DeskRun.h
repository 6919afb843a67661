#pragma once

#include <QFile>
#include <QString>

#include <functional>

namespace office::test {

// One numbered run of a book as a desk prints it, through the program's own
// numbering code: the book taken (tried again while another desk holds
// it), a run some desk left unrecorded settled as "not known" (all its
// sheets used), the run's sheets reserved, each sheet "printed" as its
// number on a line of its own in output, the run recorded and the book
// given back. A sheet is printed only while the book is held (not lost with
// the server), msASheet apart. started hears of the run's first and last
// sheet once they are reserved. Returns the sheets printed; waitedNs gets
// how long the book was waited for. Raises EOffice when the office fails it.
int printDeskRun(QFile& output, const QString& company, const QString& book, int length,
                 int msASheet = 0, qint64* waitedNs = nullptr,
                 const std::function<void(int first, int last)>& started = {});

}  // namespace office::test
