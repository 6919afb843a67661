// The Header of a SAF-T (PT) file of 500 MB, read as "Importar SAF-T (PT)..."
// reads it, against the floor of opening the file and reading its first
// block; and two hostile files refused, with the time and the growth of the
// process's peak memory: 100 KB whose DTD's entities would make a name of
// 80 million characters, and a CompanyName of 2 GB.

#include <sys/resource.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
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

const QByteArray kHeaderStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\">\n<Header>"
    "<AuditFileVersion>1.04_01</AuditFileVersion><CompanyID>Faro 1234</CompanyID>"
    "<TaxRegistrationNumber>501234560</TaxRegistrationNumber><CompanyName>";

// 100 KB: an entity of 4000 characters used 20,000 times in CompanyName.
QByteArray entityFile() {
    QByteArray file = kHeaderStart;
    file.insert(file.indexOf('\n') + 1,
                "<!DOCTYPE AuditFile [<!ENTITY big \"" + QByteArray(4000, 'a') + "\">]>\n");
    return file + QByteArray("&big;").repeated(20000) + "</CompanyName></Header></AuditFile>\n";
}

// A file whose CompanyName goes on for size bytes, made as it is read.
class LongName : public QIODevice {
  public:
    explicit LongName(qint64 size) : size_(size) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 max) override {
        qint64 n = 0;
        for (; n < max && at_ < kHeaderStart.size(); ++n, ++at_) {
            data[n] = kHeaderStart[at_];
        }
        const qint64 names = qMin(max - n, size_ - at_);
        std::memset(data + n, 'S', static_cast<size_t>(names));
        at_ += names;
        return n + names;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    qint64 size_;
    qint64 at_ = 0;
};

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Refusal {
    const char* what;
    QString failure;
    double ms;
    double peakGrowthMiB;
    double floorMs;  // reading as much of the file as a Header may take
};

// The time to refuse the file, and how far the peak memory grew meanwhile.
template <class MakeDevice>
Refusal measureRefusal(const char* what, MakeDevice&& make) {
    const double peakBefore = peakMiB();
    QElapsedTimer timer;
    timer.start();
    auto device = make();
    const settings::SaftCompany read = settings::readSaftHeader(*device);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (read.company) {
        bench::fail(QStringLiteral("%1 was not refused").arg(QLatin1String(what)));
    }
    const double grown = peakMiB() - peakBefore;
    auto plain = make();
    timer.restart();
    for (qint64 got = 0; got < settings::kSaftHeaderLimit;) {
        const QByteArray block = plain->read(16 * 1024);
        if (block.isEmpty()) {
            break;
        }
        got += block.size();
    }
    return {what, read.failure, ms, grown, timer.nsecsElapsed() / 1e6};
}

void printRefusal(const Refusal& refusal) {
    constexpr double kGoalPeakMiB = 16;
    const bool met = refusal.ms < kGoalMs && refusal.peakGrowthMiB < kGoalPeakMiB;
    std::printf(
        "| %s, refused (\"%s\") | %.2f ms, peak memory +%.1f MiB | %.2f ms (its first MiB, or "
        "all of it, read in blocks of 16 KiB) | %.2f | < %.0f ms and < %.0f MiB %s |\n",
        refusal.what, qPrintable(refusal.failure), refusal.ms, refusal.peakGrowthMiB,
        refusal.floorMs, refusal.ms / refusal.floorMs, kGoalMs, kGoalPeakMiB,
        met ? "met" : "NOT MET");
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
    // The refusals first, so that their memory is not hidden under the peak
    // of what runs before.
    const QByteArray entities = entityFile();
    const std::vector<Refusal> refusals = {
        measureRefusal(
            "SAF-T (PT) file of 100 KB whose DTD's entities make an 80-million-character name",
            [&] {
                auto buffer = std::make_unique<QBuffer>();
                buffer->setData(entities);
                buffer->open(QIODevice::ReadOnly);
                return buffer;
            }),
        measureRefusal("SAF-T (PT) file whose CompanyName is 2 GB",
                       [] { return std::make_unique<LongName>(2LL * 1024 * 1024 * 1024); })};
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
    for (const Refusal& refusal : refusals) {
        printRefusal(refusal);
    }
    std::printf(
        "| SAF-T (PT) file of 500 MB, its Header read | %.2f ms | %.2f ms (open and read "
        "16 KiB) | %.2f | < %.0f ms %s |\n",
        ms, floorMs, ms / floorMs, kGoalMs, ms < kGoalMs ? "met" : "NOT MET");
    return 0;
}
