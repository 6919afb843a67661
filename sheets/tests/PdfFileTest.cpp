#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/SmallDisk.h"
#include "printing/FontSize.h"
#include "printing/PrinterException.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "sheets/ControlFont.h"
#include "sheets/PdfExport.h"
#include "widgets/ProgressWindow.h"

using frame::test::SmallDisk;
using printing::PageSetup;
using printing::test::readPdfText;

namespace {

// A small page at a low resolution; the text is the sheet's number.
PageSetup smallPage() {
    return {QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)),
            150, true};
}

sheets::SheetRun numberedSheets(int count) {
    printing::TFont font;
    font.Face = QFont(QStringLiteral("Times New Roman"));
    font.PixelsPerInch = 96;
    font.setSize(12);
    return {font, count, [](printing::TCanvas& canvas, QSize, int k) {
                canvas.TextOut(20, 20, QStringLiteral("Folha número %1 de teste").arg(k + 1));
            }};
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const printing::EPdfFile& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString pdfInfo(const QString& path, const QString& field) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(field + QLatin1Char(':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

// Files can grow to at most limit bytes while it lives; a write beyond fails
// (instead of ending the process).
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    rlimit saved{};
};

}  // namespace

// Writing sheets to a PDF file: one page a sheet, text that reads back, and
// a file already there left untouched by any failure.
class PdfFileTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

    QString existingFile(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("the file that was there");
        return path;
    }

  private slots:
    void init() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void aPageASheetWithTextTitleAndFonts() {
        const QString path = existingFile(QStringLiteral("Cabeçalho 1-3.pdf"));
        QVERIFY(sheets::writePdf(path, QStringLiteral("Cabeçalho 1-3"), numberedSheets(3),
                                 smallPage()));
        const auto pages = readPdfText(path);
        QCOMPARE(pages.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(pages[k].lines.size(), 1);
            QCOMPARE(pages[k].lines[0].text, QStringLiteral("Folha número %1 de teste").arg(k + 1));
            // The page is A6 and the text starts 20 pixels of 150 dpi inside
            // the 10-point margin.
            QVERIFY2(qAbs(pages[k].size.width() - 297.6) < 1,
                     qPrintable(QString::number(pages[k].size.width())));
            QVERIFY2(qAbs(pages[k].lines[0].box.left() - (10 + 20 * 72.0 / 150)) < 1,
                     qPrintable(QString::number(pages[k].lines[0].box.left())));
        }
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Cabeçalho 1-3"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Creator")), QStringLiteral("Ortavel"));
        QCOMPARE(printing::test::readPdfFonts(path), QStringList({"LiberationSerif"}));
        // A file to keep: PDF/A-1b, as the validator reads it.
        const QStringList faults = printing::test::preflightFaults({path});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
    }

    // Each way the file can fail leaves what was at its place as it was,
    // says why in the user's words, and leaves nothing beside it.
    void failuresLeaveTheExistingFile_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("told");
        QTest::newRow("folder missing") << "missing/Termo.pdf"
                                        << "a pasta «%2» não existe";
        QTest::newRow("read-only file") << "read-only.pdf"
                                        << "o ficheiro existente só pode ser lido";
        QTest::newRow("a folder of that name") << "folder.pdf"
                                               << "o ficheiro existente só pode";
        QTest::newRow("write fails") << "too-big.pdf"
                                     << "Não foi possível guardar «%1» (";
    }
    void failuresLeaveTheExistingFile() {
        QFETCH(QString, place);
        QFETCH(QString, told);
        const QString path = dir_.filePath(place);
        if (place == QLatin1String("folder.pdf")) {
            QDir().mkpath(path);
        } else if (!place.startsWith(QLatin1String("missing"))) {
            existingFile(place);
        }
        if (place == QLatin1String("read-only.pdf")) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        }
        const QByteArray before = contentsOf(path);
        QString message;
        {
            std::optional<FileSizeLimit> limit;
            if (place == QLatin1String("too-big.pdf")) {
                limit.emplace(2000);
            }
            message = failureOf([&] {
                sheets::writePdf(path, QStringLiteral("t"), numberedSheets(20), smallPage());
            });
        }
        const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        QVERIFY2(message.contains(QString(told).replace("%1", file).replace("%2", folder)),
                 qPrintable(message));
        QCOMPARE(contentsOf(path), before);
        QCOMPARE(message.endsWith(QStringLiteral("O ficheiro que já existia não foi alterado.")),
                 QFileInfo::exists(path));
        const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left.size(), QFileInfo(path).isFile() ? 1 : 0);
    }

    // A full disk and a read-only file system, for real: whatever the file's
    // size, the file already there stays byte for byte, nothing is left
    // beside it, and the user is told why, whatever language the system
    // speaks. A file given a subject is finished by the PDF library, which
    // writes it straight into the file, as a book's is.
    void fullOrReadOnlyDiskKeepsTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("subject");
        const QString full = QStringLiteral("não há espaço livre no disco.");
        QTest::newRow("full, one sheet over a term")
            << "Termo de Abertura.pdf" << 1 << false << full << QString();
        QTest::newRow("full, three sheets over a run")
            << "Cabeçalho 1-3.pdf" << 3 << false << full << QString();
        QTest::newRow("full, forty sheets")
            << "Cabeçalho 1-40.pdf" << 40 << false << full << QString();
        QTest::newRow("full, forty sheets finished by the PDF library")
            << "Livro.pdf" << 40 << false << full << QStringLiteral("Livro A C T A S n.º 3");
        QTest::newRow("full, a new name") << "" << 1 << false << full << QString();
        QTest::newRow("read-only file system")
            << "Termo de Abertura.pdf" << 1 << true
            << QStringLiteral("não é permitido escrever na pasta «%2».") << QString();
    }
    void fullOrReadOnlyDiskKeepsTheFile() {
        QFETCH(QString, name);
        QFETCH(int, sheets);
        QFETCH(bool, readOnly);
        QFETCH(QString, told);
        QFETCH(QString, subject);
        frame::test::SmallDisk disk;
        if (!disk.mounted) {
            QSKIP("mounting a file system of the test's own takes the administrator");
        }
        QByteArray before;
        if (!name.isEmpty()) {
            QFile existing(disk.filePath(name));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            before = QByteArray(3000, 'p');
            existing.write(before);
        }
        if (readOnly) {
            QVERIFY(disk.readOnly());
        } else {
            disk.fill();
        }
        const QStringList filesBefore = disk.files();
        const QString path = disk.filePath(name.isEmpty() ? QStringLiteral("Novo.pdf") : name);
        const QString message = failureOf([&] {
            sheets::PdfOptions options;
            options.subject = subject;
            sheets::writePdf(path, QStringLiteral("t"), numberedSheets(sheets), smallPage(),
                             nullptr, options);
        });
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        QVERIFY2(message.contains(QString(told).replace("%2", folder)), qPrintable(message));
        QCOMPARE(disk.files(), filesBefore);
        if (!name.isEmpty()) {
            QCOMPARE(contentsOf(path), before);
            QVERIFY2(
                message.endsWith(QStringLiteral("O ficheiro que já existia não foi alterado.")),
                qPrintable(message));
        }
    }

    // Stopped from its progress window, the file is not written at all.
    void cancelledWritesNothing() {
        const QString path = existingFile(QStringLiteral("run.pdf"));
        widgets::ProgressWindow progress(nullptr, QStringLiteral("Guardar em PDF"));
        int shown = 0;
        sheets::SheetRun run = numberedSheets(50);
        const auto draw = run.draw;
        run.draw = [&](printing::TCanvas& canvas, QSize page, int k) {
            draw(canvas, page, k);
            if (++shown == 5) {
                QTest::mouseClick(frame::test::child(progress, "ButtonCancelar"), Qt::LeftButton);
            }
        };
        QVERIFY(!sheets::writePdf(path, QStringLiteral("t"), run, smallPage(), &progress));
        QCOMPARE(shown, 5);
        QCOMPARE(contentsOf(path), QByteArray("the file that was there"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // The print font comes from a control as the control shows it, and a
    // chosen font goes back to the control at its whole point size.
    void controlFontsRoundTrip() {
        QWidget control;
        sheets::setControlFont(control, QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold),
                               Qt::darkBlue);
        const printing::TFont font = sheets::fontOfControl(control);
        QCOMPARE(font.Size(), 14);
        QCOMPARE(font.Height, printing::heightOfSize(14, control.logicalDpiY()));
        QVERIFY(font.Face.bold());
        QCOMPARE(font.Color, QColor(Qt::darkBlue));
    }
};

QTEST_MAIN(PdfFileTest)
#include "PdfFileTest.moc"
