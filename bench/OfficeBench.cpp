// The office database, each measure next to its floor:
//
// - the companies window with 10,000 companies read from the office
//   database, from the window's creation until its list has painted, against
//   the same 10,000 read from the desk's own store (the desk's connection to
//   the office already made, as it is once the program has used it);
// - a numbered run's whole cycle on the office, through the windows' own
//   run (take, the register asked, reserve, record, which gives the book
//   back), against one bare round trip to the same server (SELECT 1 through
//   PQexec on a connection of its own), the ratio told in round trips;
// - eight desks, each a process of its own (this bench, run as a desk),
//   printing 50 runs of 1 to 6 sheets on one book at once: the runs a second
//   of all of them and the longest any desk waited for the book, against one
//   desk alone; then every sheet is checked to have been printed once and
//   the record and the log to tell the same, and the log's chain whole;
// - a CSV file of 100,000 companies imported into the office holding the
//   10,000 (10,000 replaced, 90,000 added), read, planned and stored as the
//   companies window does it, against reading the file once with a plain
//   line reader;
// - appending an entry to the log as every append does (ortavel.anotar: the
//   chain's lock, the previous entry's hash read, the entry's own computed),
//   against the same entry inserted alone with no hash, each its own
//   transaction, in alternating batches (the median batch of each).
//
// The server is one of the bench's own, in a temporary folder, reached over
// its Unix socket; the desk's store is a fresh one. The windows are shown on
// the offscreen platform, as the tests do.
//
//   ortavel_office_bench
//   ortavel_office_bench desk <runs> <longest run> <seed> <output> <company> <book>
//
// As a desk, it connects, says "ready", waits for a line on its standard
// input, prints its runs (each sheet's number on a line of the output file)
// and says "done <runs> <sheets> <longest wait for the book, in ns>".

#include <libpq-fe.h>

#include <QAbstractItemView>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleCompanies.h"
#include "header/EmpresasWnd.h"
#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/DeskRun.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/Companies.h"
#include "settings/CompaniesCsv.h"
#include "settings/CompanyImport.h"
#include "settings/OfficeSettings.h"
#include "sheets/NumberedRun.h"

namespace {

constexpr int kCompanies = bench::kSampleCompanies;
constexpr int kImportRows = 100000;
constexpr double kImportGoal = 3;  // as the desk's import
constexpr int kWindowRuns = 11;
constexpr int kWindowWarmUps = 2;
constexpr double kWindowGoal = 2;

// Cycles and round trips are timed in blocks, one after the other, so that
// neither is timed while the server is still busy with the other; the first
// block of each is a warm-up.
constexpr int kCycleBlocks = 10;
constexpr int kCycleBlock = 30;
// Take, the register asked whether the book takes sheets, reserve, record.
constexpr double kCycleGoal = 4;

constexpr int kDesks = 8;
constexpr int kDeskRuns = 50;
constexpr int kLongestRun = 6;
constexpr int kDeskTimeoutMs = 300000;

const char kCompany[] = "Condomínio do Prédio Faro 1, Lda";

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// ---- As a desk ----

int deskMain(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s desk <runs> <longest> <seed> <output> <company> <book>\n",
                     argv[0]);
        return 1;
    }
    const int runs = std::atoi(argv[2]);
    const int longest = std::atoi(argv[3]);
    QRandomGenerator random(static_cast<quint32>(std::atoi(argv[4])));
    QFile output(QString::fromLocal8Bit(argv[5]));
    const QString company = QString::fromUtf8(argv[6]);
    const QString book = QString::fromUtf8(argv[7]);
    if (!output.open(QIODevice::WriteOnly)) {
        return 1;
    }
    int sheets = 0;
    qint64 longestWaitNs = 0;
    try {
        office::connection();
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16];
        if (std::fgets(line, sizeof line, stdin) == nullptr) {
            return 1;
        }
        for (int k = 0; k < runs; ++k) {
            qint64 waitedNs = 0;
            sheets += office::test::printDeskRun(output, company, book,
                                                 random.bounded(1, longest + 1), 0, &waitedNs);
            longestWaitNs = std::max(longestWaitNs, waitedNs);
        }
    } catch (const office::EOffice& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::printf("done %d %d %lld\n", runs, sheets, static_cast<long long>(longestWaitNs));
    return 0;
}

// ---- The companies window ----

void useOffice(office::test::OfficeFixture& fixture, bool on) {
    if (on) {
        settings::writeOfficeSettings(fixture.officeSettings());
    } else {
        settings::clearOfficeSettings();
    }
    office::settingsChanged();
    if (office::enabled() != on) {
        bench::fail(QStringLiteral("the desk did not switch its office settings"));
    }
    if (on) {
        office::connection();
    }
}

double openWindow() {
    QElapsedTimer timer;
    timer.start();
    header::TEmpresasWnd window{settings::CompanyTexts{}};
    auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("ListViewEmpresas"));
    if (view == nullptr) {
        bench::fail(QStringLiteral("the companies window has no list"));
    }
    bench::PaintWatch watch(view->viewport());
    window.show();
    watch.waitForPaint();
    const double ms = msSince(timer);
    if (view->model()->rowCount() != kCompanies) {
        bench::fail(QStringLiteral("%1 companies listed").arg(view->model()->rowCount()));
    }
    return ms;
}

void windowRow(office::test::OfficeFixture& fixture) {
    const QList<settings::CompanyTexts> list = bench::sampleCompanies();
    QElapsedTimer timer;
    timer.start();
    useOffice(fixture, true);
    if (office::theRegister().importCompanies(list) != kCompanies) {
        bench::fail(QStringLiteral("the office took fewer companies than given"));
    }
    const double officeImport = msSince(timer);
    timer.restart();
    useOffice(fixture, false);
    if (settings::deskRegister().importCompanies(list) != kCompanies) {
        bench::fail(QStringLiteral("the store took fewer companies than given"));
    }
    std::fprintf(stderr, "%d companies imported: office %.0f ms, the desk's store %.0f ms\n",
                 kCompanies, officeImport, msSince(timer));

    std::vector<double> fromOffice, fromStore;
    for (int i = 0; i < kWindowWarmUps + kWindowRuns; ++i) {
        useOffice(fixture, false);
        const double local = openWindow();
        useOffice(fixture, true);
        const double shared = openWindow();
        if (i >= kWindowWarmUps) {
            fromStore.push_back(local);
            fromOffice.push_back(shared);
        }
    }
    const double ms = bench::median(fromOffice);
    const double floorMs = bench::median(fromStore);
    const double ratio = ms / floorMs;
    std::printf(
        "| Companies window, 10,000 companies from the office database, creation (read, name "
        "order) to painted (offscreen, connection made, median of %d) | %.1f ms | %.1f ms (the "
        "same 10,000 from the desk's own store) | %.2f | ≤ %.0fx %s |\n",
        kWindowRuns, ms, floorMs, ratio, kWindowGoal, ratio <= kWindowGoal ? "met" : "NOT MET");
}

// ---- A run's cycle against a round trip ----

struct Cycle {
    double toFirstSheet, toGivenBack, whole;
    quint64 roundTrips;
};

// The windows' numbered run of a book, its sheets going nowhere: from the
// start to its first sheet (the book taken, the register asked, the sheets
// reserved), then to the book given back (the run recorded).
Cycle cycleOnce(const QString& book, int length) {
    const quint64 tripsBefore = office::connection().roundTrips();
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    double firstSheet = 0;
    office::test::LinePrinter printer(nowhere, 0, [&](int, int) { firstSheet = msSince(timer); });
    timer.start();
    const sheets::RunOutcome outcome =
        office::test::printDeskRun(printer, QString::fromUtf8(kCompany), book, length);
    const double done = msSince(timer);
    if (!outcome.printed || outcome.recorded != outcome.last) {
        bench::fail(QStringLiteral("the run did not print whole"));
    }
    if (!office::heldBooks().isEmpty()) {
        bench::fail(QStringLiteral("the record did not give the book back"));
    }
    return {firstSheet, done - firstSheet, done, office::connection().roundTrips() - tripsBefore};
}

double roundTrip(PGconn* conn) {
    QElapsedTimer timer;
    timer.start();
    PGresult* result = PQexec(conn, "SELECT 1");
    const double ms = msSince(timer);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        bench::fail(QStringLiteral("SELECT 1: ") + QString::fromUtf8(PQerrorMessage(conn)));
    }
    PQclear(result);
    return ms;
}

PGconn* bareConnection(const settings::OfficeSettings& office) {
    const QByteArray host = office.host.toUtf8();
    const QByteArray port = QByteArray::number(office.port);
    const QByteArray database = office.database.toUtf8();
    const QByteArray user = office.user.toUtf8();
    const char* keywords[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), port.constData(), database.constData(),
                            user.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        bench::fail(QStringLiteral("the floor cannot connect: ") +
                    QString::fromUtf8(PQerrorMessage(conn)));
    }
    return conn;
}

void cycleRow(office::test::OfficeFixture& fixture) {
    useOffice(fixture, true);
    PGconn* bare = bareConnection(fixture.officeSettings());
    const QString book = QStringLiteral("Livro de atas da assembleia");
    QRandomGenerator random(1);
    std::vector<double> toFirstSheet, toGivenBack, whole, trip;
    quint64 mostTrips = 0;
    const quint64 connection = office::connectionNumber();
    for (int block = 0; block <= kCycleBlocks; ++block) {
        for (int i = 0; i < kCycleBlock; ++i) {
            const Cycle cycle = cycleOnce(book, random.bounded(1, kLongestRun + 1));
            mostTrips = std::max(mostTrips, cycle.roundTrips);
            if (block > 0) {
                toFirstSheet.push_back(cycle.toFirstSheet);
                toGivenBack.push_back(cycle.toGivenBack);
                whole.push_back(cycle.whole);
            }
        }
        for (int i = 0; i < kCycleBlock; ++i) {
            const double single = roundTrip(bare);
            if (block > 0) {
                trip.push_back(single);
            }
        }
    }
    PQfinish(bare);
    if (office::connectionNumber() != connection) {
        bench::fail(QStringLiteral("the desk connected anew during the cycles"));
    }
    const double ms = bench::median(whole);
    const double floorMs = bench::median(trip);
    std::printf(
        "| A numbered run of the windows' own (sheets::NumberedRun), its sheets going nowhere: "
        "round trips to the server counted on the connection (most of any of %d cycles; take 1, "
        "the register asked 1, reserve 1, record 1, which gives the book back) | %llu round "
        "trips, %.3f ms (to the first sheet %.3f, then to the book given back %.3f; median) | 1 "
        "round trip, %.3f ms (SELECT 1 through PQexec, a connection of its own, same server; "
        "time ratio %.1f: three of the cycle's statements write and commit, SELECT 1 does "
        "neither) | %llu | ≤ %.0f round trips %s |\n",
        (kCycleBlocks + 1) * kCycleBlock, static_cast<unsigned long long>(mostTrips), ms,
        bench::median(toFirstSheet), bench::median(toGivenBack), floorMs, ms / floorMs,
        static_cast<unsigned long long>(mostTrips), kCycleGoal,
        mostTrips <= kCycleGoal ? "met" : "NOT MET");
}

// ---- Eight desks on one book ----

struct DeskResult {
    int runs = 0;
    int sheets = 0;
    double longestWaitMs = 0;
    QList<int> printed;
};

struct Contention {
    double seconds = 0;
    QList<DeskResult> desks;
};

// Starts the desks, lets them all go at once when each has connected, and
// times them until the last one is done.
Contention contend(office::test::OfficeFixture& fixture, const QString& book, int desks, int runs,
                   const QString& folder) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int d = 0; d < desks; ++d) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(
            fixture.deskEnvironment(QStringLiteral("%1 posto %2").arg(book).arg(d + 1)));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("desk"), QString::number(runs), QString::number(kLongestRun),
             QString::number(d + 1), QStringLiteral("%1/%2-%3").arg(folder, book).arg(d + 1),
             QString::fromUtf8(kCompany), book});
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(kDeskTimeoutMs)) {
                bench::fail(QStringLiteral("a desk never connected"));
            }
        }
        if (process->readLine().trimmed() != "ready") {
            bench::fail(QStringLiteral("a desk did not say it was ready"));
        }
    }
    QElapsedTimer timer;
    timer.start();
    for (auto& process : processes) {
        process->write("go\n");
        process->waitForBytesWritten();
    }
    for (auto& process : processes) {
        if (!process->waitForFinished(kDeskTimeoutMs)) {
            bench::fail(QStringLiteral("a desk never finished"));
        }
    }
    Contention contention;
    contention.seconds = timer.nsecsElapsed() / 1e9;
    for (int d = 0; d < desks; ++d) {
        QProcess& process = *processes[d];
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            bench::fail(QStringLiteral("a desk failed (exit %1)").arg(process.exitCode()));
        }
        const QList<QByteArray> said = process.readAll().trimmed().split(' ');
        if (said.size() != 4 || said[0] != "done") {
            bench::fail(QStringLiteral("a desk did not tell what it did"));
        }
        DeskResult desk;
        desk.runs = said[1].toInt();
        desk.sheets = said[2].toInt();
        desk.longestWaitMs = said[3].toLongLong() / 1e6;
        QFile output(QStringLiteral("%1/%2-%3").arg(folder, book).arg(d + 1));
        if (!output.open(QIODevice::ReadOnly)) {
            bench::fail(QStringLiteral("a desk's sheets cannot be read"));
        }
        for (const QByteArray& line : output.readAll().split('\n')) {
            if (!line.isEmpty()) {
                desk.printed << line.toInt();
            }
        }
        contention.desks << desk;
    }
    return contention;
}

// What is wrong with the book after the desks printed it, or "" when every
// sheet came out once, none skipped, and the record and the log agree.
QString checkBook(const QString& book, const Contention& contention, int runsEach) {
    QList<int> printed;
    int sheets = 0;
    int runs = 0;
    for (const DeskResult& desk : contention.desks) {
        printed << desk.printed;
        sheets += desk.sheets;
        runs += desk.runs;
    }
    std::sort(printed.begin(), printed.end());
    for (int i = 0; i < printed.size(); ++i) {
        if (printed[i] != i + 1) {
            return printed[i] <= i ? QStringLiteral("sheet %1 printed twice").arg(printed[i])
                                   : QStringLiteral("sheet %1 skipped").arg(i + 1);
        }
    }
    if (printed.size() != sheets) {
        return QStringLiteral("%1 sheets printed, the desks told %2")
            .arg(printed.size())
            .arg(sheets);
    }
    const std::optional<int> record =
        office::theRegister().readLastPage(QString::fromUtf8(kCompany), book);
    if (record.value_or(0) != sheets) {
        return QStringLiteral("the record is %1 after %2 sheets")
            .arg(record.value_or(0))
            .arg(sheets);
    }
    const QList<settings::PrintedRun> logged =
        office::theRegister().readRuns(QString::fromUtf8(kCompany), book);
    if (logged.size() != runs || runs != contention.desks.size() * runsEach) {
        return QStringLiteral("%1 runs logged, %2 printed").arg(logged.size()).arg(runs);
    }
    int loggedSheets = 0;
    for (const settings::PrintedRun& run : logged) {
        if (run.ending != settings::RunEnding::Whole || run.recorded != run.last) {
            return QStringLiteral("a run logged as not whole");
        }
        loggedSheets += run.last - run.first + 1;
    }
    if (loggedSheets != sheets) {
        return QStringLiteral("the log tells %1 sheets, %2 printed").arg(loggedSheets).arg(sheets);
    }
    if (const std::optional<settings::ChainBreak> broken = office::theRegister().checkHistory()) {
        return QStringLiteral("the log's chain breaks at entry %1").arg(broken->number);
    }
    return {};
}

double longestWait(const Contention& contention) {
    double longest = 0;
    for (const DeskResult& desk : contention.desks) {
        longest = std::max(longest, desk.longestWaitMs);
    }
    return longest;
}

void desksRow(office::test::OfficeFixture& fixture) {
    useOffice(fixture, true);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        bench::fail(QStringLiteral("no folder for the desks' sheets"));
    }
    const QString alone = QStringLiteral("Livro de um posto");
    const QString shared = QStringLiteral("Livro de oito postos");
    const Contention one = contend(fixture, alone, 1, kDesks * kDeskRuns, folder.path());
    const Contention eight = contend(fixture, shared, kDesks, kDeskRuns, folder.path());
    QString wrong = checkBook(alone, one, kDesks * kDeskRuns);
    if (wrong.isEmpty()) {
        wrong = checkBook(shared, eight, kDeskRuns);
    }
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(wrong));
    }
    int sheets = 0;
    for (const DeskResult& desk : eight.desks) {
        sheets += desk.sheets;
    }
    const double rate = kDesks * kDeskRuns / eight.seconds;
    const double floorRate = kDesks * kDeskRuns / one.seconds;
    std::printf(
        "| Eight desks on one book: %d processes × %d runs of 1 to 6 sheets (%d sheets), 0 ms a "
        "sheet, each connected before they start | %.0f runs/s (longest wait for the book %.1f "
        "ms) | %.0f runs/s (one desk alone, %d runs, longest take %.1f ms) | %.2f | no sheet "
        "twice, none skipped: %s |\n",
        kDesks, kDeskRuns, sheets, rate, longestWait(eight), floorRate, kDesks * kDeskRuns,
        longestWait(one), rate / floorRate,
        wrong.isEmpty() ? "met (record and log checked)"
                        : qPrintable(QStringLiteral("NOT MET, ") + wrong));
}

// One batch of count appends, with the chain or without: milliseconds an
// append.
double appendBatch(office::Connection& db, bool chained, int count) {
    static constexpr char kChained[] =
        "SELECT ortavel.anotar($1, $2, $3, $4, $5, 1, 2, 2, 0, '', 2, false, $6, NULL, 0)";
    static constexpr char kBare[] =
        "INSERT INTO ortavel.impressoes (empresa, livro, chave_empresa, chave_livro, data, "
        "primeira, ultima, enviadas, fim, falha, registada, confirmada, posto, execucao, "
        "retidas, papel, quando, anterior, hash) VALUES ($1, $2, $3, $4, $5, 1, 2, 2, 0, '', 2, "
        "false, $6, NULL, 0, session_user, now(), '', '')";
    const QString book = QStringLiteral("Livro do registo");
    const QString when = QDateTime::currentDateTime().toString(Qt::ISODate);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        db.exec(chained ? kChained : kBare,
                {QString::fromUtf8(kCompany), book, QString::fromUtf8(kCompany).toCaseFolded(),
                 book.toCaseFolded(), when, QStringLiteral("Posto do registo")});
    }
    return msSince(timer) / count;
}

// The floor's bare insert is refused to the desks' role, which may only
// append through the office's functions: it is allowed it while the row is
// measured, and refused again after.
void allowBareInsert(office::test::OfficeFixture& fixture, bool allowed) {
    const QString grant =
        QString::fromLatin1(allowed ? "GRANT INSERT ON ortavel.impressoes TO %1; "
                                      "GRANT USAGE ON SEQUENCE ortavel.impressoes_id_seq TO %1"
                                    : "REVOKE INSERT ON ortavel.impressoes FROM %1; "
                                      "REVOKE USAGE ON SEQUENCE ortavel.impressoes_id_seq FROM %1");
    if (!fixture.server().psql(grant.arg(QLatin1String(office::test::OfficeFixture::kRole)),
                               QLatin1String(office::test::OfficeFixture::kDatabase))) {
        bench::fail(QStringLiteral("the bare insert's right was not changed: ") +
                    fixture.server().error());
    }
}

void appendRow(office::test::OfficeFixture& fixture) {
    useOffice(fixture, true);
    office::Connection& db = office::connection();
    allowBareInsert(fixture, true);
    constexpr int kBatches = 9;
    constexpr int kAppends = 300;
    std::vector<double> chained;
    std::vector<double> bare;
    appendBatch(db, true, 50);  // warmed: the functions planned, the table cached
    appendBatch(db, false, 50);
    for (int b = 0; b < kBatches; ++b) {
        chained.push_back(appendBatch(db, true, kAppends));
        bare.push_back(appendBatch(db, false, kAppends));
    }
    allowBareInsert(fixture, false);
    const double with = bench::median(chained);
    const double without = bench::median(bare);
    std::printf(
        "| An entry appended to the office's log with its hash (ortavel.anotar: the chain's "
        "lock, the previous hash, SHA-256 of its fields), median of %d batches of %d, each its "
        "own transaction | %.3f ms | %.3f ms (the same entry inserted alone, no hash) | %.2f | "
        "<= 1.2x %s |\n",
        kBatches, kAppends, with, without, with / without,
        with / without <= 1.2 ? "met" : "NOT MET");
}

}  // namespace

// ---- An import of 100,000 companies into the office ----

// The 10,000 sample companies at another address, then 90,000 new ones, as
// the program writes a CSV file; the import bench's file.
void writeImportCsv(const QString& path) {
    QList<settings::CompanyTexts> rows = bench::sampleCompanies();
    for (settings::CompanyTexts& company : rows) {
        company[1] += QStringLiteral(" (nova sede)");
    }
    for (int i = bench::kSampleCompanies; i < kImportRows; ++i) {
        rows << settings::CompanyTexts{QStringLiteral("Empresa %1, Lda").arg(i),
                                       QStringLiteral("Rua %1, Lisboa").arg(i), bench::nipcOf(i),
                                       QStringLiteral("Lisboa %1").arg(i)};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(settings::writeCompaniesCsv(rows)) < 0) {
        bench::fail(QStringLiteral("the CSV file was not written"));
    }
}

// The file read, its rows planned against the office's list and the plan
// stored, as the companies window does it, into the office holding the
// 10,000 sample companies; once, against reading the file once with a
// plain line reader.
void importRow(office::test::OfficeFixture& fixture) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("empresas.csv"));
    writeImportCsv(csv);
    useOffice(fixture, true);
    std::vector<double> reads;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFile file(csv);
        if (!file.open(QIODevice::ReadOnly)) {
            bench::fail(QStringLiteral("the CSV file cannot be read"));
        }
        while (!file.readLine().isEmpty()) {
        }
        reads.push_back(msSince(timer));
    }
    QElapsedTimer timer;
    timer.start();
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        bench::fail(QStringLiteral("the CSV file cannot be read"));
    }
    const settings::ImportedRows rows = settings::readCompaniesCsv(file.readAll());
    const double read = msSince(timer);
    QList<settings::CompanyTexts> listed;
    office::theRegister().readCompanies(
        [&](const settings::CompanyTexts& company) { listed << company; });
    const settings::ImportPlan plan = settings::planImport(rows, listed);
    const double planned = msSince(timer) - read;
    const int changed = office::theRegister().importCompanies(plan.toStore());
    const double ms = msSince(timer);
    if (changed != kImportRows) {
        bench::fail(QStringLiteral("the office changed %1 companies, not %2")
                        .arg(changed)
                        .arg(kImportRows));
    }
    const double floorMs = bench::median(reads);
    std::printf(
        "| CSV file of 100,000 companies imported into the office database holding 10,000 "
        "(10,000 replaced, 90,000 added): read %.0f ms, planned %.0f ms, stored in one "
        "transaction %.0f ms (once) | %.0f ms | %.1f ms (QFile::readLine loop over the same "
        "file, median of 3) | %.1f | <= %.0f %s |\n",
        read, planned, ms - read - planned, ms, floorMs, ms / floorMs, kImportGoal,
        ms / floorMs <= kImportGoal ? "met" : "NOT MET");
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "desk") == 0) {
        return deskMain(argc, argv);
    }
    const bench::WindowBench windowBench(argc, argv);
    office::test::OfficeFixture fixture;
    if (!fixture.ok()) {
        bench::fail(QStringLiteral("no office server: ") + fixture.error());
    }
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    try {
        windowRow(fixture);
        std::fflush(stdout);
        cycleRow(fixture);
        std::fflush(stdout);
        desksRow(fixture);
        std::fflush(stdout);
        importRow(fixture);
        appendRow(fixture);
    } catch (const office::EOffice& e) {
        bench::fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
