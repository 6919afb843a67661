// Signing the book of 1,000 sheets ("Assinar..."), with a certificate on a
// token (SoftHSM2), against poppler's own tool signing the same file with the
// same token (`pdfsig -add-signature`, its process included), alternated: at
// B-B, what each adds to the file, and at B-T, B-LT and B-LTA with a
// time-stamping service, an OCSP responder (`openssl ocsp`) of the bench's
// own on 127.0.0.1 (their round trips are in it), and what each level adds.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleBook.h"
#include "printing/PageDevice.h"
#include "settings/SigningModules.h"
#include "sheets/PdfExport.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/TestTimeStampService.h"
#include "signing/tests/support/TestToken.h"

namespace {

// One unsigned book is written to a temporary folder and serves as the input of each signing.
// Every round signs it once through the program at B-B, once with pdfsig, then at B-T, B-LT and
// B-LTA, each into its own output path. The times gather in one vector per variant and are reduced
// to medians, while file growth is read from the outputs the last round leaves behind. Results go
// to standard output as Markdown table rows. The environment, the token and its module must be in
// place before the session is asked for certificates.
constexpr int kRounds = 5;
constexpr double kGoal = 1.0;
// What one B-B signature may add to the file.
constexpr double kGrowthGoalKb = 20;
// Names the signer put on the token and picks its certificate out of the session's list, so both
// uses must share this text.
constexpr char kHolder[] = "Maria Teste Silva";

// The book as "Livro em PDF..." writes it.
QString writeBook(const QString& folder) {
    // This also writes the minute's PDF into the folder, which must therefore exist and be
    // writable.
    const sheets::SheetRun run = bench::sampleBookRun(folder);
    sheets::PdfOptions options;
    options.pdfA = true;
    const QString path = folder + QStringLiteral("/livro.pdf");
    const printing::PageSetup page{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300, true};
    sheets::writePdf(path, QStringLiteral("Livro"), run, page, nullptr, options);
    return path;
}

// Gives the wall time of one signing in milliseconds. Without options it is the B-B case the other
// levels are compared with.
double signWithTheProgram(signing::TokenSession& session,
                          const signing::SigningCertificate& certificate, const QString& book,
                          const QString& output, const signing::SigningOptions& options = {}) {
    // Clears the previous round's output before the clock starts, so the deletion is not measured.
    QFile::remove(output);
    QElapsedTimer timer;
    timer.start();
    // A new copy of the PIN for each call, so nothing done to this buffer can reach the next
    // round.
    QByteArray pin(signing::test::TestToken::kPin);
    session.sign(certificate, pin, book, output, options);
    // Nanoseconds keep the fraction: 1,234,567 ns becomes 1.234567 ms, where elapsed() would give
    // 1.
    return double(timer.nsecsElapsed()) / 1e6;
}

double signWithPdfsig(const signing::test::TestToken& token,
                      const signing::SigningCertificate& certificate, const QString& book,
                      const QString& output) {
    // Needed for correctness as well as timing: success is judged below by the file existing, and
    // one left from an earlier round would hide a failed run.
    QFile::remove(output);
    QElapsedTimer timer;
    timer.start();
    QProcess pdfsig;
    pdfsig.start(
        QStringLiteral("pdfsig"),
        {QStringLiteral("-nssdir"), token.toolDatabase(), QStringLiteral("-nss-pwd"),
         QString::fromLatin1(signing::test::TestToken::kPin), QStringLiteral("-add-signature"),
         QStringLiteral("-nick"), certificate.nickname, book, output});
    // No time limit: the default of 30 seconds could return while the tool is still signing.
    pdfsig.waitForFinished(-1);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // The token's library may crash as the tool exits; the file is the verdict.
    if (!QFile::exists(output)) {
        // If pdfsig cannot be started at all, this is reached too, with no error text from the
        // tool after the colon.
        bench::fail(QStringLiteral("pdfsig wrote nothing: %1")
                        .arg(QString::fromUtf8(pdfsig.readAllStandardError())));
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared first, so it is destroyed last: the folder outlives the session, token and services
    // that follow.
    QTemporaryDir folder;
    // Set before anything looks up its configuration, so that what follows XDG_CONFIG_HOME lands
    // in the temporary folder instead of the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Qt reads this while QApplication is constructed. Offscreen needs no display, and a
        // platform chosen by the caller is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    signing::test::TestToken token;
    // Its status told by the authority's responder, for B-LT and B-LTA.
    token.addSigner(QString::fromUtf8(kHolder), QStringLiteral("rsa:2048"), {token.ocspUrl(), {}});
    token.startOcspResponder();
    settings::addSigningModule(QString::fromUtf8(signing::test::TestToken::kModule));
    const QString book = writeBook(folder.path());

    signing::TokenSession session;
    signing::SigningCertificate certificate;
    // There is no early exit, so if several certificates have this holder the last one is used.
    for (const signing::SigningCertificate& found : session.certificates()) {
        if (found.holder == QString::fromUtf8(kHolder)) {
            certificate = found;
        }
    }
    // An empty nickname means the loop matched nothing; pdfsig also needs the nickname to select
    // its certificate.
    if (certificate.nickname.isEmpty()) {
        bench::fail(QStringLiteral("no certificate on the token"));
    }
    signing::test::TestTimeStampService service;
    const signing::SigningOptions stamped{signing::PadesLevel::B_T, service.url(), {}};
    const QString ourFile = folder.filePath(QStringLiteral("assinado.pdf"));
    const QString theirFile = folder.filePath(QStringLiteral("pdfsig.pdf"));
    std::vector<double> ours;
    std::vector<double> floor;
    const signing::SigningOptions longTerm{signing::PadesLevel::B_LT, service.url(), {}};
    const signing::SigningOptions archived{signing::PadesLevel::B_LTA, service.url(), {}};
    const QString stampedFile = folder.filePath(QStringLiteral("carimbo.pdf"));
    const QString longTermFile = folder.filePath(QStringLiteral("B-LT.pdf"));
    const QString archivedFile = folder.filePath(QStringLiteral("B-LTA.pdf"));
    std::vector<double> ourStamped;
    std::vector<double> ourLongTerm;
    std::vector<double> ourArchived;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(signWithTheProgram(session, certificate, book, ourFile));
        floor.push_back(signWithPdfsig(token, certificate, book, theirFile));
        ourStamped.push_back(signWithTheProgram(session, certificate, book, stampedFile, stamped));
        ourLongTerm.push_back(
            signWithTheProgram(session, certificate, book, longTermFile, longTerm));
        ourArchived.push_back(
            signWithTheProgram(session, certificate, book, archivedFile, archived));
    }
    // The common baseline for growth: a book of 1,048,576 bytes signed into 1,064,960 has grown by
    // 16 KB of 1024 bytes.
    const double bookSize = double(QFile(book).size());
    const double ourGrowth = (double(QFile(ourFile).size()) - bookSize) / 1024;
    const double theirGrowth = (double(QFile(theirFile).size()) - bookSize) / 1024;
    const double ratio = bench::median(ours) / bench::median(floor);
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf(
        "| Book of %d sheets (%.1f MB) signed on a token, median of %d | %.0f ms | %.0f ms "
        "(pdfsig -add-signature, same file and token, its start included) | %.2f | <= %.1f "
        "%s |\n",
        bench::kBookSheets, double(QFile(book).size()) / 1e6, kRounds, bench::median(ours),
        bench::median(floor), ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    // This goal is strict, unlike the time goal: exactly 20 KB counts as NOT MET.
    std::printf(
        "| What one B-B signature adds to the book | %.1f KB | %.1f KB (pdfsig "
        "-add-signature) | %.2f | < %.0f KB %s |\n",
        ourGrowth, theirGrowth, ourGrowth / theirGrowth, kGrowthGoalKb,
        ourGrowth < kGrowthGoalKb ? "met" : "NOT MET");
    std::printf(
        "| The book signed at B-T (a time stamp of a service on 127.0.0.1), median of %d "
        "| %.0f ms | %.0f ms (the program at B-B; the rest is the service's round trip) "
        "| %.2f | beside the service's round trip |\n",
        kRounds, bench::median(ourStamped), bench::median(ours),
        bench::median(ourStamped) / bench::median(ours));
    // Holds pointers to the vectors, which avoids copying the times; both vectors outlive the
    // loop.
    const std::pair<const char*, const std::vector<double>*> levels[] = {
        {"B-LT (and the signer's status from an OCSP responder on 127.0.0.1, in a /DSS)",
         &ourLongTerm},
        {"B-LTA (and a document time stamp over that /DSS)", &ourArchived}};
    for (const auto& [level, times] : levels) {
        std::printf(
            "| The book signed at %s, median of %d | %.0f ms | %.0f ms (the program at B-B; the "
            "rest is the services' round trips) | %.2f | beside the services' round trips |\n",
            level, kRounds, bench::median(*times), bench::median(ours),
            bench::median(*times) / bench::median(ours));
    }
    const auto growth = [bookSize](const QString& path) {
        return (double(QFile(path).size()) - bookSize) / 1024;
    };
    // The ratio sets the B-LTA growth against pdfsig's B-B growth, so it compares different levels
    // and carries no verdict.
    std::printf(
        "| What signing adds to the book at B-B / B-T / B-LT / B-LTA | %.1f / %.1f / %.1f / "
        "%.1f KB | %.1f KB (pdfsig -add-signature, B-B alone) | %.2f (B-LTA) | told |\n",
        ourGrowth, growth(stampedFile), growth(longTermFile), growth(archivedFile), theirGrowth,
        growth(archivedFile) / theirGrowth);
    // A missed goal changes the printed word, not the exit status.
    return 0;
}
