#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/LibPq.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "printing/PdfLibrary.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "settings/tests/StoreFixture.h"
#include "signing/SigningException.h"
#include "signing/SigningLibrary.h"
#include "signing/SigningTexts.h"

using frame::test::ModalDriver;

namespace {

// What the program loads only at its first need, in its modules: the PDF
// libraries, the signing libraries, the office database's client, the
// printing system.
const QStringList kLateLibraries = {
    "libqpdf.so", "libpoppler.so", "libpoppler-qt6.so",
    "libnss3.so", "libsmime3.so",  "libnspr4.so",
    "libpq.so",   "libcups.so",    "libQt6PrintSupport.so",
};
const QStringList kModules = {
    "libortavel-pdf.so",
    "libortavel-signing.so",
    "libortavel-office.so",
    "libortavel-cups.so",
};

// The libraries a file names as its direct dependencies: the NEEDED entries
// of its dynamic section, as readelf reads them.
QStringList neededBy(const QString& path) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {"--dynamic", "--wide", path});
    if (!readelf.waitForFinished(30000) || readelf.exitStatus() != QProcess::NormalExit ||
        readelf.exitCode() != 0) {
        qWarning("readelf: %s", readelf.readAllStandardError().constData());
        return {};
    }
    QStringList needed;
    for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
        const qsizetype open = line.indexOf('[');
        if (line.contains("(NEEDED)") && open >= 0) {
            needed << QString::fromUtf8(line.mid(open + 1, line.indexOf(']') - open - 1));
        }
    }
    return needed;
}

// The file names of the libraries mapped into this process now.
QStringList loadedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList loaded;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0) {
            const QString name = QFileInfo(QString::fromUtf8(line.mid(path))).fileName();
            if (!loaded.contains(name)) {
                loaded << name;
            }
        }
    }
    return loaded;
}

// Those of libraries that are one of names (a name matches its versions:
// "libpq.so" is "libpq.so.5").
QStringList among(const QStringList& libraries, const QStringList& names) {
    QStringList found;
    for (const QString& library : libraries) {
        for (const QString& name : names) {
            if (library == name || library.startsWith(name + QLatin1Char('.'))) {
                found << library;
            }
        }
    }
    return found;
}

enum class Layer { Pdf, Signing, Office };

// The message of the layer's own exception when its module does not load
// from candidates; empty when it loads. Any other exception fails the test.
QString loadingFailure(Layer layer, const QStringList& candidates) {
    try {
        switch (layer) {
            case Layer::Pdf:
                printing::loadPdfLibrary(candidates);
                break;
            case Layer::Signing:
                signing::loadSigningLibrary(candidates);
                break;
            case Layer::Office:
                office::loadLibPq(candidates);
                break;
        }
    } catch (const printing::EPrinter& e) {
        return layer == Layer::Pdf ? QString::fromUtf8(e.what()) : QStringLiteral("EPrinter");
    } catch (const signing::ESigning& e) {
        return layer == Layer::Signing ? QString::fromUtf8(e.what()) : QStringLiteral("ESigning");
    } catch (const office::EOffice& e) {
        return layer == Layer::Office ? QString::fromUtf8(e.what()) : QStringLiteral("EOffice");
    }
    return {};
}

// The module's file, the function it exports, and the message its layer
// raises when it does not load.
struct LayerModule {
    const char* fileName;
    const char* factory;
    const char* message;
};

LayerModule moduleOf(Layer layer) {
    switch (layer) {
        case Layer::Pdf:
            return {printing::PdfLibrary::kFileName, printing::PdfLibrary::kFactory,
                    printing::texts::kNoPdfModule};
        case Layer::Signing:
            return {signing::SigningLibrary::kFileName, signing::SigningLibrary::kFactory,
                    signing::texts::kNoSigningModule};
        case Layer::Office:
            return {office::LibPq::kFileName, office::LibPq::kFactory,
                    office::texts::kNoOfficeModule};
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Layer)

// The program starts with the toolkit alone: the PDF, signing, office and
// print libraries are each in a module of the program's own, loaded at
// their first need, and a module that will not load is told in its layer's
// own words.
class ProgramModulesTest : public QObject {
    Q_OBJECT
  private slots:
    void programNeedsNoneOfTheLateLibraries() {
        const QStringList needed = neededBy(QStringLiteral(ORTAVEL_PROGRAM));
        // The read names the toolkit, so an empty read cannot pass.
        QVERIFY2(!among(needed, {"libQt6Core.so"}).isEmpty(), qPrintable(needed.join(", ")));
        const QStringList late = among(needed, kLateLibraries);
        QVERIFY2(late.isEmpty(), qPrintable(late.join(", ")));
    }

    // The program's own start, to its main window shown and its events
    // dispatched, loads none of the modules nor any of their libraries
    // (before the tests below load them into this process).
    void mainWindowShownLoadsNoneOfThem() {
        settings::test::StoreFixture store;
        ModalDriver driver;
        QStringList loaded;
        app::TMainWnd* shown = nullptr;
        QTimer::singleShot(200, [&] {
            loaded = loadedLibraries();
            shown->close();
        });
        const int code = app::runProgram([&] {
            auto window = std::make_unique<app::TMainWnd>();
            shown = window.get();
            return window;
        });
        QCOMPARE(code, 0);
        QVERIFY2(!among(loaded, {"libQt6Widgets.so"}).isEmpty(), qPrintable(loaded.join(", ")));
        const QStringList late = among(loaded, kLateLibraries + kModules);
        QVERIFY2(late.isEmpty(), qPrintable(late.join(", ")));
    }

    void moduleThatWillNotLoadIsToldInItsLayersWords_data() {
        QTest::addColumn<Layer>("layer");
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<bool>("anotherLibrary");
        const QByteArray broken(
            "\x7f"
            "ELF, but only the start of one");
        const QList<std::pair<const char*, Layer>> layers = {
            {"PDF", Layer::Pdf}, {"signing", Layer::Signing}, {"office", Layer::Office}};
        for (const auto& [name, layer] : layers) {
            QTest::addRow("%s, missing", name) << layer << QByteArray() << false;
            QTest::addRow("%s, broken copy", name) << layer << broken << false;
            QTest::addRow("%s, another library", name) << layer << QByteArray() << true;
        }
    }
    void moduleThatWillNotLoadIsToldInItsLayersWords() {
        QFETCH(Layer, layer);
        QFETCH(QByteArray, contents);
        QFETCH(bool, anotherLibrary);
        const LayerModule module = moduleOf(layer);
        QTemporaryDir dir;
        QString path = dir.filePath(QString::fromLatin1(module.fileName));
        QString says = path;
        if (anotherLibrary) {
            path = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");  // loads, makes nothing
            says = QString::fromUtf8(printing::texts::kModuleWithoutFactory)
                       .arg(path, QString::fromLatin1(module.factory));
        } else if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const QString message = QString::fromUtf8(module.message);
        const qsizetype why = message.indexOf(QLatin1String("%1"));
        for (int attempt = 0; attempt < 2; ++attempt) {  // tried again at each load
            const QString failure = loadingFailure(layer, {path});
            QVERIFY2(failure.startsWith(message.left(why)), qPrintable(failure));
            QVERIFY2(failure.endsWith(message.mid(why + 2)), qPrintable(failure));
            QVERIFY2(failure.contains(says), qPrintable(failure));
        }
    }

    // The modules built beside the program load, from there, as the
    // program loads them.
    void modulesBesideTheProgramLoad_data() {
        QTest::addColumn<Layer>("layer");
        QTest::newRow("PDF") << Layer::Pdf;
        QTest::newRow("signing") << Layer::Signing;
        QTest::newRow("office") << Layer::Office;
    }
    void modulesBesideTheProgramLoad() {
        QFETCH(Layer, layer);
        const QString beside = QFileInfo(QStringLiteral(ORTAVEL_PROGRAM)).absolutePath() +
                               QLatin1Char('/') + QString::fromLatin1(moduleOf(layer).fileName);
        QCOMPARE(loadingFailure(layer, {beside}), QString());
    }
};

int main(int argc, char** argv) {
    frame::Application app(argc, argv);
    ProgramModulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramModulesTest.moc"
