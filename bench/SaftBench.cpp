// The Header of a SAF-T (PT) file of 500 MB, read as "Importar SAF-T (PT)..."
// reads it, against the floor of opening the file and reading its first
// block.

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "settings/SaftHeader.h"

namespace {

// 500 MiB, or 524,288,000 bytes, as a lower bound: writeLongSaft stops after the first whole block
// that reaches it.
constexpr qint64 kFileSize = 500LL * 1024 * 1024;
constexpr int kRounds = 7;
constexpr double kGoalMs = 100;

void writeLongSaft(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        bench::fail(QStringLiteral("cannot write %1").arg(path));
    }
    // The Header comes first and complete, while MasterFiles and AuditFile are left open, so the
    // document suits only a reader that stops once it has the Header.
    file.write(
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
        "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\">\n<Header>"
        "<AuditFileVersion>1.04_01</AuditFileVersion><CompanyID>Faro 1234</CompanyID>"
        "<TaxRegistrationNumber>501234560</TaxRegistrationNumber>"
        "<CompanyName>Sol Nascente, Lda</CompanyName><CompanyAddress>"
        "<AddressDetail>Rua do Sol, 12</AddressDetail><City>Faro</City>"
        "<PostalCode>8000-123</PostalCode></CompanyAddress></Header>\n<MasterFiles>\n");
    QByteArray customers;
    // Records of 82 bytes are gathered into a block just over 1 MiB, so the file takes 500 large
    // writes instead of over six million small ones.
    while (customers.size() < 1024 * 1024) {
        customers +=
            "<Customer><CustomerID>9</CustomerID><CompanyName>Cliente</CompanyName>"
            "</Customer>\n";
    }
    while (file.size() < kFileSize) {
        file.write(customers);
    }
}

// Everything in run counts, the checks and the closing of the file included, on both sides alike.
// No round is dropped as a warm-up; of 7 samples the median is the fourth smallest, so one slow
// first round does not set the result.
template <class F>
double medianMs(F&& run) {
    std::vector<double> samples;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(samples);
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saft.xml"));
    writeLongSaft(path);
    const double ms = medianMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !settings::readSaftHeader(file).company) {
            bench::fail(QStringLiteral("the Header was not read"));
        }
    });
    const double floorMs = medianMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(16 * 1024).isEmpty()) {
            bench::fail(QStringLiteral("the file was not read"));
        }
    });
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    // The verdict compares ms alone with kGoalMs; the ratio only informs. With 5 ms against a
    // floor of 2 ms the row shows 2.50 and "met".
    std::printf(
        "| SAF-T (PT) file of 500 MB, its Header read | %.2f ms | %.2f ms (open and read "
        "16 KiB) | %.2f | < %.0f ms %s |\n",
        ms, floorMs, ms / floorMs, kGoalMs, ms < kGoalMs ? "met" : "NOT MET");
    return 0;
}
