// A desk of the office, as far as numbering goes: it prints runs of a book's
// sheets through the program's own numbering code (the book taken, its
// sheets reserved, the run recorded and the book given back), each sheet
// "printed" as its number on a line of its own in the output file.
//
//   office_test_desk <runs> <longest run> <seed> <output> <company> <book> [ms a sheet]
//
// The desk's store (XDG_CONFIG_HOME) holds the office settings, and
// PGPASSFILE its password. A run some desk left unrecorded is settled as
// "not known": all its sheets counted as used. While another desk holds the
// book, it tries again. Says "run <first> <last>" as each run starts.
// Exits 2 with the message when the office fails it.

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

#include "office/OfficeException.h"
#include "office/tests/support/DeskRun.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s <runs> <longest> <seed> <output> <company> <book> [ms]\n",
                     argv[0]);
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    const int longest = std::atoi(argv[2]);
    QRandomGenerator random(static_cast<quint32>(std::atoi(argv[3])));
    QFile output(QString::fromLocal8Bit(argv[4]));
    const QString company = QString::fromUtf8(argv[5]);
    const QString book = QString::fromUtf8(argv[6]);
    const int msASheet = argc > 7 ? std::atoi(argv[7]) : 0;
    if (!output.open(QIODevice::Append)) {
        return 1;
    }
    try {
        for (int k = 0; k < runs; ++k) {
            office::test::printDeskRun(output, company, book, random.bounded(1, longest + 1),
                                       msASheet, nullptr, [](int first, int last) {
                                           std::printf("run %d %d\n", first, last);
                                           std::fflush(stdout);
                                       });
        }
    } catch (const office::EOffice& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
