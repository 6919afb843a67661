// Signing the book of 1,000 sheets ("Assinar..."), with a certificate on a
// token (SoftHSM2), against poppler's own tool signing the same file with the
// same token (`pdfsig -add-signature`, its process included), alternated.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleBook.h"
#include "printing/PageDevice.h"
#include "settings/SigningModules.h"
#include "sheets/PdfExport.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/TestToken.h"

namespace {

constexpr int kRounds = 5;
// The highest ratio of our median to pdfsig's that still meets the goal, so up to a fifth slower
// passes.
constexpr double kGoal = 1.2;
constexpr char kHolder[] = "Maria Teste Silva";

// The book as "Livro em PDF..." writes it.
QString writeBook(const QString& folder) {
    const sheets::SheetRun run = bench::sampleBookRun(folder);
    sheets::PdfOptions options;
    options.pdfA = true;
    const QString path = folder + QStringLiteral("/livro.pdf");
    // A4 upright with no margins, the size of the minute's own pages.
    const printing::PageSetup page{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300, true};
    sheets::writePdf(path, QStringLiteral("Livro"), run, page, nullptr, options);
    return path;
}

double signWithTheProgram(signing::TokenSession& session,
                          const signing::SigningCertificate& certificate, const QString& book,
                          const QString& output) {
    // Removed before the timer starts, so that each round creates its output anew and the deletion
    // is not timed.
    QFile::remove(output);
    QElapsedTimer timer;
    timer.start();
    // Each round gives sign a PIN array of its own, so whatever becomes of it in one round cannot
    // reach the next.
    QByteArray pin(signing::test::TestToken::kPin);
    session.sign(certificate, pin, book, output);
    return double(timer.nsecsElapsed()) / 1e6;
}

double signWithPdfsig(const signing::test::TestToken& token,
                      const signing::SigningCertificate& certificate, const QString& book,
                      const QString& output) {
    // The removal also matters for the check below: an output left by an earlier round would make
    // a failed one look like a success.
    QFile::remove(output);
    QElapsedTimer timer;
    timer.start();
    QProcess pdfsig;
    pdfsig.start(
        QStringLiteral("pdfsig"),
        {QStringLiteral("-nssdir"), token.toolDatabase(), QStringLiteral("-nss-pwd"),
         QString::fromLatin1(signing::test::TestToken::kPin), QStringLiteral("-add-signature"),
         QStringLiteral("-nick"), certificate.nickname, book, output});
    // Waits without a time limit, since a limit could cut a slow signing short. If pdfsig cannot
    // be started this returns at once, and the missing output then ends the bench.
    pdfsig.waitForFinished(-1);
    // Read before the output is checked, so the time covers the process from its start to its end
    // and nothing after.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // The token's library may crash as the tool exits; the file is the verdict.
    if (!QFile::exists(output)) {
        bench::fail(QStringLiteral("pdfsig wrote nothing: %1")
                        .arg(QString::fromUtf8(pdfsig.readAllStandardError())));
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    // Set before QApplication and before the signing module is added, so that configuration paths
    // resolved through this variable lead to the temporary folder and not to the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    // QApplication picks its platform as it is constructed, so the default must be in place by
    // then; a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    signing::test::TestToken token;
    // The signer and the module come before the session below, which must find the certificate
    // when it lists them.
    token.addSigner(QString::fromUtf8(kHolder));
    settings::addSigningModule(QString::fromUtf8(signing::test::TestToken::kModule));
    const QString book = writeBook(folder.path());

    signing::TokenSession session;
    signing::SigningCertificate certificate;
    for (const signing::SigningCertificate& found : session.certificates()) {
        if (found.holder == QString::fromUtf8(kHolder)) {
            certificate = found;
        }
    }
    // A default certificate has no nickname, which marks that no holder matched. pdfsig also needs
    // the nickname to pick the same certificate.
    if (certificate.nickname.isEmpty()) {
        bench::fail(QStringLiteral("no certificate on the token"));
    }
    std::vector<double> ours;
    std::vector<double> floor;
    // Both sides sign the same livro.pdf into files of their own, in turn, so a slow spell of the
    // machine touches both. Our session stays open over all rounds, while pdfsig starts afresh in
    // each.
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(signWithTheProgram(session, certificate, book,
                                          folder.filePath(QStringLiteral("assinado.pdf"))));
        floor.push_back(signWithPdfsig(token, certificate, book,
                                       folder.filePath(QStringLiteral("pdfsig.pdf"))));
    }
    // A ratio of the two medians, each the third smallest of 5, not a median of ratios by round:
    // 550 ms against 500 ms gives 1.10 and meets the goal, 650 ms gives 1.30 and does not.
    const double ratio = bench::median(ours) / bench::median(floor);
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf(
        "| Book of %d sheets (%.1f MB) signed on a token, median of %d | %.0f ms | %.0f ms "
        "(pdfsig -add-signature, same file and token, its start included) | %.2f | <= %.1f "
        "%s |\n",
        bench::kBookSheets, double(QFile(book).size()) / 1e6, kRounds, bench::median(ours),
        bench::median(floor), ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    return 0;
}
