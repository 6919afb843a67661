#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "printing/CupsDevice.h"
#include "printing/CupsJob.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/CupsPrinting.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "widgets/ProgressWindow.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

constexpr int kSheets = 20;
constexpr int kFaultAt = 8;  // the sheet being handed over when the fault comes

// What the test does to the print system, and when.
enum class When { Before, AtSheet };
using Fault = std::function<void(TestScheduler&)>;

const QStringList kEdits = {"EditEmpresa", "EditSede",     "EditCont",
                            "EditMatr",    "SpinEditPage", "SpinEditNumero"};

QStringList valuesOf(const QWidget& w) {
    QStringList values;
    for (const QString& name : kEdits) {
        values << child<QLineEdit>(w, name)->text();
    }
    values << (child<QCheckBox>(w, "CheckBoxPage")->isChecked() ? "page on" : "page off");
    return values;
}

// The sheet the progress window names ("A imprimir folha k de n"); 0 when
// none is shown.
int sheetShownBy(const QWidget& w) {
    const auto* progress = w.findChild<widgets::ProgressWindow*>();
    if (progress == nullptr || !progress->isVisible()) {
        return 0;
    }
    return progress->message().section(QLatin1Char(' '), 3, 3).toInt();
}

// What a run whose printer stopped tells after the sheets sent: the sheets
// held, and why.
const QRegularExpression kHeldText(
    QStringLiteral("^Foram enviadas %1 de %1 folhas\\. A impressora parou: (\\d+) folhas? "
                   "fic\\w+ na fila \\((.*)\\)\\.$")
        .arg(kSheets));

QString withStop(const char* message) {
    return QString::fromLatin1(message) + QLatin1Char('.');
}

// The jobs the scheduler holds that have not finished, as lpstat lists them.
QString jobsNotDone() {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    lpstat.waitForFinished();
    return QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
}

// The jobs the scheduler still holds once those with their sheet have had
// time to print: a job left without its document would wait there forever.
QString unfinishedJobs() {
    QString jobs;
    (void)QTest::qWaitFor([&] { return (jobs = jobsNotDone()).isEmpty(); }, 20000);
    return jobs;
}

}  // namespace

Q_DECLARE_METATYPE(When)
Q_DECLARE_METATYPE(Fault)

// A run of 20 sheets from the header window when the print system fails
// before it or in its middle: the user is told in one box, the window stays
// as it was, and the sheets the window showed as handed over are exactly
// those the scheduler took in.
class HeaderPrintFaultTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;

    // The scheduler logs a document just after answering for it: the count
    // is read once it has had the time to reach `expected`, and to pass it.
    int documentsReceived(int expected) const {
        (void)QTest::qWaitFor([&] { return scheduler_->documentsReceived() >= expected; }, 5000);
        QTest::qWait(200);
        return scheduler_->documentsReceived();
    }

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = printing::test::printThroughCups({.resolutionDpi = 300});
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    void faultDuringARun_data() {
        QTest::addColumn<When>("when");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        const QString refused = QString::fromUtf8(
            "A impressora predefinida não está a aceitar trabalhos (Destination \"Capture\" is "
            "not accepting jobs.)");
        QTest::newRow("no default destination")
            << When::Before << Fault(&TestScheduler::unsetDefault)
            << withStop(printing::texts::kNoDefaultPrinter);
        QTest::newRow("scheduler not running") << When::Before << Fault(&TestScheduler::stop)
                                               << withStop(printing::texts::kNoDefaultPrinter);
        QTest::newRow("queue refusing jobs")
            << When::Before << Fault(&TestScheduler::rejectJobs) << refused;
        QTest::newRow("queue starts refusing")
            << When::AtSheet << Fault(&TestScheduler::rejectJobs) << refused;
        QTest::newRow("queue deleted") << When::AtSheet << Fault(&TestScheduler::deleteQueue)
                                       << QString::fromUtf8(
                                              "A impressora predefinida já não existe no serviço "
                                              "de impressão (The printer or class does not "
                                              "exist.)");
        QTest::newRow("scheduler stopped") << When::AtSheet << Fault(&TestScheduler::stop)
                                           << QString::fromUtf8(
                                                  "O serviço de impressão não está a funcionar "
                                                  "(Scheduler is not running.)");
        // A disabled queue takes jobs and holds them: nothing fails, and
        // the run is told the sheets its stopped printer holds.
        QTest::newRow("queue disabled")
            << When::AtSheet << Fault(&TestScheduler::disableQueue) << QString();
    }
    void faultDuringARun() {
        QFETCH(When, when);
        QFETCH(Fault, fault);
        QFETCH(QString, message);

        header::TCabecalhoWnd w;
        w.show();
        QApplication::setActiveWindow(&w);
        child<QLineEdit>(w, "EditEmpresa")->setText(QStringLiteral("Sol Nascente, Lda"));
        child<QLineEdit>(w, "EditSede")->setText(QStringLiteral("Faro"));
        QTest::mouseClick(child(w, "CheckBoxPage"), Qt::LeftButton);
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        const QStringList values = valuesOf(w);

        if (when == When::Before) {
            fault(*scheduler_);
        }
        int lastShown = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const int shown = sheetShownBy(w);
            if (shown == 0 || shown == lastShown) {
                return;
            }
            lastShown = shown;
            if (when == When::AtSheet && shown == kFaultAt) {
                fault(*scheduler_);
            }
        });
        watch.start(0);
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        watch.stop();

        // A failing sheet is the one shown; those before it were handed over.
        const int reportedSent = message.isEmpty() ? kSheets : qMax(lastShown - 1, 0);
        const QStringList texts = driver.texts();
        if (message.isEmpty()) {
            QCOMPARE(texts.size(), 1);
            const QRegularExpressionMatch held = kHeldText.match(texts.first());
            QVERIFY2(held.hasMatch(), qPrintable(texts.first()));
            QVERIFY2(held.captured(2).contains(QStringLiteral("paused")),
                     qPrintable(texts.first()));
            // The held are those the stopped scheduler still has; a sheet the
            // printer was writing when it stopped goes back among them.
            QCOMPARE(held.captured(1).toInt(), scheduler_->unfinishedJobs());
            QVERIFY(held.captured(1).toInt() >= kSheets - int(scheduler_->jobFiles().size()));
        } else if (when == When::Before) {
            // Nothing can have printed: the failure alone, and no question.
            QCOMPARE(texts, QStringList{message});
        } else {
            // One box: the failure, the count, and which sheet came out last.
            QCOMPARE(texts.size(), 1);
            const QString told =
                message +
                QStringLiteral(" Foram enviadas %1 de %2 folhas.").arg(reportedSent).arg(kSheets);
            QVERIFY2(texts.first().startsWith(told), qPrintable(texts.first()));
            QVERIFY2(texts.first().contains(QString::fromUtf8("última folha bem impressa")),
                     qPrintable(texts.first()));
        }
        if (when == When::AtSheet) {
            QVERIFY2(lastShown >= kFaultAt, qPrintable(QString::number(lastShown)));
        }
        QCOMPARE(documentsReceived(reportedSent), reportedSent);
        // Not answered, the question leaves the count the scheduler took.
        const std::optional<int> record = settings::readLastPage(
            QStringLiteral("Sol Nascente, Lda"), QStringLiteral("A C T A S"));
        QCOMPARE(record, reportedSent > 0 ? std::optional<int>(reportedSent) : std::nullopt);
        QVERIFY(w.isVisible());
        QVERIFY(w.findChild<widgets::ProgressWindow*>() == nullptr);
        QCOMPARE(valuesOf(w), values);
        QVERIFY(!printing::Printer().Printing());
    }

    // A scheduler that hangs in the middle of a long run (stopped at the
    // sheet shown) ends the run once the wait for its answer is over, with
    // one message; it took the sheets before, and perhaps the one in hand.
    void hungSchedulerEndsTheRun() {
        printing::setWaitForAnswer(std::chrono::seconds(2));
        const auto restoreWait =
            qScopeGuard([] { printing::setWaitForAnswer(std::chrono::minutes(1)); });
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "SpinEditNumero")->setText(QStringLiteral("200"));
        int lastShown = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const int shown = sheetShownBy(w);
            if (shown > lastShown) {
                lastShown = shown;
                if (shown == 50)
                    scheduler_->pause();
            }
        });
        watch.start(0);
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        watch.stop();
        scheduler_->resume();
        QCOMPARE(driver.texts().size(), 1);
        const QRegularExpression told(
            QString::fromUtf8("^O serviço de impressão não respondeu durante 2 segundos; a "
                              "impressão foi interrompida\\. Foram enviadas (\\d+)( ou "
                              "(\\d+))? de 200 folhas\\.$"));
        const QRegularExpressionMatch match = told.match(driver.texts().first());
        QVERIFY2(match.hasMatch(), qPrintable(driver.texts().first()));
        const int sent = match.captured(1).toInt();
        const bool unsure = match.hasCaptured(3);
        QCOMPARE(sent, lastShown - 1);
        if (unsure) {
            QCOMPARE(match.captured(3).toInt(), sent + 1);
        }
        QVERIFY2(lastShown >= 50 && lastShown < 200, qPrintable(QString::number(lastShown)));
        // The sheet in hand may have reached the scheduler only if it is
        // told as unsure.
        const int received = documentsReceived(sent + (unsure ? 1 : 0));
        QVERIFY2(received == sent || (unsure && received == sent + 1),
                 qPrintable(QStringLiteral("%1 of %2").arg(received).arg(lastShown)));
        QVERIFY(w.findChild<widgets::ProgressWindow*>() == nullptr);
        QVERIFY(!printing::Printer().Printing());
    }

    // "Cancelar" in the progress window stops the run, on a healthy
    // scheduler as on a hung one (where the sheet in hand is given up at
    // once): the user is told how many sheets went, and those are exactly
    // the ones the scheduler took.
    void cancelStopsTheRun_data() {
        QTest::addColumn<bool>("hung");
        QTest::newRow("healthy scheduler") << false;
        QTest::newRow("hung scheduler") << true;
    }
    void cancelStopsTheRun() {
        QFETCH(bool, hung);
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            auto* progress = w.findChild<widgets::ProgressWindow*>();
            if (sheetShownBy(w) == kFaultAt && !progress->cancelled()) {
                if (hung)
                    scheduler_->pause();
                QTest::mouseClick(child<QPushButton>(*progress, "ButtonCancelar"), Qt::LeftButton);
            }
        });
        watch.start(0);
        ModalDriver driver;
        QElapsedTimer run;
        run.start();
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        watch.stop();
        const qint64 took = run.elapsed();
        scheduler_->resume();

        const QStringList texts = driver.texts();
        QCOMPARE(texts.size(), 1);
        const QRegularExpression told(
            QStringLiteral("^Foram enviadas (\\d+)(?: ou (\\d+))? de 20 folhas\\.$"));
        const QRegularExpressionMatch match = told.match(texts.first());
        QVERIFY2(match.hasMatch(), qPrintable(texts.first()));
        const int sent = match.captured(1).toInt();
        // The sheet in hand when "Cancelar" came went whole or not at all;
        // one the scheduler had whole but had not answered for is told as
        // unsure.
        const int orSent = match.captured(2).isEmpty() ? sent : match.captured(2).toInt();
        QVERIFY2(sent == kFaultAt - 1 || sent == kFaultAt, qPrintable(texts.first()));
        const int received = documentsReceived(sent);
        QVERIFY2(received >= sent && received <= orSent,
                 qPrintable(texts.first() + QStringLiteral(" received %1").arg(received)));
        QCOMPARE(driver.boxes.first().icon, QMessageBox::Information);
        // A hung scheduler is not waited for (its wait is a minute here).
        QVERIFY2(took < 30000, qPrintable(QString::number(took)));
        QVERIFY(w.findChild<widgets::ProgressWindow*>() == nullptr);
        QVERIFY(!printing::Printer().Printing());
        // A job begun for the stopped sheet is cancelled once the scheduler
        // answers again: none is left waiting.
        QVERIFY(printing::waitForPendingCancels(std::chrono::seconds(20)));
        QCOMPARE(unfinishedJobs(), QString());
    }

    // Closing the window during a run on a hung scheduler ends the run at
    // once (the wait for its answer is a minute), tells how many sheets went
    // and asks which came out last, records the answer, and closes.
    void closingDuringAHungRunEndsItAtOnce() {
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "EditEmpresa")->setText(QStringLiteral("Sol Nascente, Lda"));
        QTest::mouseClick(child(w, "CheckBoxPage"), Qt::LeftButton);
        child<QLineEdit>(w, "SpinEditPage")->setText(QStringLiteral("10"));
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        QTimer watch;
        QElapsedTimer sinceClose;
        connect(&watch, &QTimer::timeout, [&] {
            if (sheetShownBy(w) == kFaultAt && !sinceClose.isValid()) {
                scheduler_->pause();
                QTimer::singleShot(300, &w, [&] {
                    sinceClose.start();
                    child<QAction>(w, "ItemSair")->trigger();
                });
            }
        });
        watch.start(0);
        ModalDriver driver;
        QString asked;
        driver.expect([&](QWidget* dialog) {
            auto* question = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(question != nullptr);
            asked = question->labelText();
            question->setIntValue(question->intValue() - 1);  // the last one came out spoiled
            question->accept();
        });
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        watch.stop();
        const qint64 took = sinceClose.elapsed();
        scheduler_->resume();
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
        QVERIFY2(asked.startsWith(QString::fromUtf8("A impressão foi interrompida ao fechar a "
                                                    "janela. Foram enviadas ")),
                 qPrintable(asked));
        const QRegularExpressionMatch sent =
            QRegularExpression(QStringLiteral("Foram enviadas (\\d+) de 20")).match(asked);
        QVERIFY(sent.hasMatch());
        QCOMPARE(settings::readLastPage(QStringLiteral("Sol Nascente, Lda"),
                                        QStringLiteral("A C T A S")),
                 std::optional<int>(10 + sent.captured(1).toInt() - 2));
        QVERIFY(!w.isVisible());
        QVERIFY(!printing::Printer().Printing());
    }

    // A scheduler killed in the middle of a run, at any moment of a sheet's
    // hand-over, is told as a failure in the user's words, never in words
    // of success, with the count of sheets that went.
    void killedSchedulerIsToldAsAFailure() {
        for (int attempt = 0; attempt < 6; ++attempt) {
            header::TCabecalhoWnd w;
            w.show();
            child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
            const int killAt = 3 + attempt;
            QTimer watch;
            connect(&watch, &QTimer::timeout, [&] {
                if (sheetShownBy(w) == killAt) {
                    // A moment into the sheet's hand-over, a different one each time.
                    QTimer::singleShot(attempt * 3, [&] { scheduler_->kill(); });
                    watch.stop();
                }
            });
            watch.start(0);
            ModalDriver driver;
            QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
            watch.stop();
            const QStringList texts = driver.texts();
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith(QString::fromUtf8("O serviço de impressão")),
                     qPrintable(texts.first()));
            QVERIFY2(!texts.first().contains(QStringLiteral("successful")),
                     qPrintable(texts.first()));
            QVERIFY2(texts.first().contains(QRegularExpression(
                         QStringLiteral("Foram enviadas \\d+(?: ou \\d+)? de 20 folhas\\.$"))),
                     qPrintable(texts.first()));
            scheduler_.reset();
            scheduler_ = printing::test::printThroughCups({.resolutionDpi = 300});
        }
    }

    // A scheduler that crashes once a sheet's whole document is written,
    // and is back at once, never said whether it has that sheet: the run
    // tells it as unsure, names it as the sheet that may be missing, and
    // proposes it as the last one, which "Não sei" records. Whatever the
    // restarted scheduler prints, no sheet above the record comes out.
    void restartedSchedulerProposesTheSheetItMayHave() {
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "EditEmpresa")->setText(QStringLiteral("Sol Nascente, Lda"));
        QTest::mouseClick(child(w, "CheckBoxPage"), Qt::LeftButton);
        child<QLineEdit>(w, "SpinEditPage")->setText(QStringLiteral("10"));
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        int written = 0;
        printing::test::setOnDocumentWritten([&] {
            if (++written == kFaultAt) {
                QMetaObject::invokeMethod(
                    &w, [&] { scheduler_->restart(); }, Qt::BlockingQueuedConnection);
            }
        });
        const auto restore = qScopeGuard([] { printing::test::setOnDocumentWritten({}); });
        ModalDriver driver;
        QString asked;
        int proposed = 0;
        driver.expect([&](QWidget* dialog) {
            auto* question = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(question != nullptr);
            asked = question->labelText();
            proposed = question->intValue();
            question->reject();  // "Não sei"
        });
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        const int unsure = 10 + kFaultAt - 1;
        QVERIFY2(asked.contains(QStringLiteral("Foram enviadas %1 ou %2 de 20 folhas.")
                                    .arg(kFaultAt - 1)
                                    .arg(kFaultAt)),
                 qPrintable(asked));
        QVERIFY2(asked.contains(QString::fromUtf8("A folha %1 pode ter saído").arg(unsure)),
                 qPrintable(asked));
        QCOMPARE(proposed, unsure);
        QCOMPARE(settings::readLastPage(QStringLiteral("Sol Nascente, Lda"),
                                        QStringLiteral("A C T A S")),
                 std::optional<int>(unsure));
        (void)scheduler_->waitForJobs(kFaultAt, 5000);
        QVERIFY2(scheduler_->jobFiles().size() <= kFaultAt,
                 qPrintable(QString::number(scheduler_->jobFiles().size())));
    }

    // The held sheets of a disabled queue are told, and all print once it
    // is enabled.
    void disabledQueueKeepsEverySheet() {
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        scheduler_->disableQueue();
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);
        const QStringList texts = driver.texts();
        QCOMPARE(texts.size(), 1);
        const QRegularExpressionMatch held = kHeldText.match(texts.first());
        QVERIFY2(held.hasMatch(), qPrintable(texts.first()));
        QCOMPARE(held.captured(1).toInt(), kSheets);
        QCOMPARE(scheduler_->jobFiles().size(), 0);
        scheduler_->enableQueue();
        QVERIFY2(scheduler_->waitForJobs(kSheets, 30000), qPrintable(scheduler_->errorLog()));
    }

    // A numbered run whose printer jams after some sheets: every sheet went
    // to the scheduler, so the run is whole and its record is the run's last
    // sheet; the user is told, in one box, how many sheets the stopped
    // printer holds and why, in the scheduler's words.
    void jammedPrinterTellsTheSheetsItHolds() {
        constexpr int kPrinted = 7;
        scheduler_->failPrinterAfter(kPrinted, QStringLiteral("Paper jam in tray 2"),
                                     QStringLiteral("media-jam-error"));
        header::TCabecalhoWnd w;
        w.show();
        child<QLineEdit>(w, "EditEmpresa")->setText(QStringLiteral("Sol Nascente, Lda"));
        QTest::mouseClick(child(w, "CheckBoxPage"), Qt::LeftButton);
        child<QLineEdit>(w, "SpinEditNumero")->setText(QString::number(kSheets));
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton);

        const QStringList texts = driver.texts();
        QCOMPARE(texts.size(), 1);
        const QRegularExpressionMatch held = kHeldText.match(texts.first());
        QVERIFY2(held.hasMatch(), qPrintable(texts.first()));
        QCOMPARE(held.captured(1).toInt(), kSheets - kPrinted);
        QVERIFY2(held.captured(2).contains(QStringLiteral("Paper jam in tray 2")),
                 qPrintable(texts.first()));
        QVERIFY2(held.captured(2).contains(QStringLiteral("media-jam-error")),
                 qPrintable(texts.first()));
        QCOMPARE(scheduler_->jobFiles().size(), kPrinted);
        QCOMPARE(documentsReceived(kSheets), kSheets);
        QCOMPARE(settings::readLastPage(QStringLiteral("Sol Nascente, Lda"),
                                        QStringLiteral("A C T A S")),
                 std::optional<int>(kSheets));
        const QList<settings::PrintedRun> runs =
            settings::readRuns(QStringLiteral("Sol Nascente, Lda"), QStringLiteral("A C T A S"));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().sent, kSheets);
        QCOMPARE(runs.first().held, kSheets - kPrinted);
        QCOMPARE(runs.first().recorded, kSheets);
    }
};

QTEST_MAIN(HeaderPrintFaultTest)
#include "HeaderPrintFaultTest.moc"
