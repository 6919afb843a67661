#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/Session.h"
#include "office/tests/support/OfficeFixture.h"
#include "office/tests/support/Relay.h"
#include "settings/Companies.h"
#include "sheets/EsperaLivroWnd.h"
#include "sheets/NumberedRun.h"
#include "sheets/SheetsTexts.h"
#include "sheets/WindowQuestions.h"
#include "sheets/tests/support/ListPrinter.h"

using frame::test::child;
using frame::test::ModalDriver;
using office::test::OfficeFixture;
using office::test::Relay;

namespace {

const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// The desk of an office whose settings point at the relay.
struct DeskThroughRelay {
    OfficeFixture office;
    Relay relay{office.server().socketDir()};

    bool ready() {
        return office.ok() && relay.port() != 0 && !office.overTcp(relay.port()).host.isEmpty();
    }

    // The book's record and reservation as the server holds them.
    QString bookOnTheServer() {
        QString out;
        office.server().psql(
            QStringLiteral("SELECT coalesce(folha::text, '-') || ' ' || coalesce(reserva, '-') "
                           "FROM ortavel.numeracao"),
            QLatin1String(OfficeFixture::kDatabase), &out);
        return out.trimmed();
    }
};

// A window's numbered run, its questions asked in the windows' own boxes.
struct Window {
    sheets::test::ListPrinter printer;
    sheets::WindowQuestions questions{nullptr};
    sheets::NumberedRun run{printer, questions};
    QString refused;
    // Once, as the run's sheets are drawn, just before they are reserved.
    std::function<void()> beforeReserving;

    sheets::RunOutcome print(int first, int count) {
        refused.clear();
        try {
            return run.print(
                {kSol, kActas, first, 0, sheets::RunPlan::OnRecordAhead::Ask},
                [this, count](int from) {
                    if (beforeReserving) {
                        std::exchange(beforeReserving, nullptr)();
                    }
                    printer.first = from;
                    return std::optional<sheets::SheetRun>(sheets::SheetRun{{}, count, {}});
                });
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
            return {};
        }
    }
};

// What reaches a widget through the event loop: its paints and keys.
class Seen : public QObject {
  public:
    int paints = 0;
    QList<int> keys;
    QLabel* label = nullptr;
    QString labelAtKey;  // what the label said as the key came

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        } else if (event->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(event)->key();
            labelAtKey = label->text();
        }
        return false;
    }
};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// In a while, through the event loop: nothing runs it while the desk blocks.
void soon(int ms, std::function<void()> action) {
    QTimer::singleShot(ms, action);
}

}  // namespace

// A desk whose network to the office's server falls silent (its packets
// dropped, no reset): a relay of the test's own, stopped, between the two.
class SilentServerTest : public QObject {
    Q_OBJECT

  private slots:
    void aBookAskedOfASilentServerIsWaitedForInTheWindow();
    void theWaitGoesOnOnceTheNetworkComesBack();
    void aBookLostAsItsSheetsAreReservedIsWaitedForAgain();
    void aRecordTheSilentServerMissesWaitsForIt();
};

// Silent before the run: the book is waited for in "Esperar pelo livro",
// which repaints and answers the user while the server is asked again, and
// whose Escape ("Cancelar") ends the wait on the server at once. Nothing
// prints and nothing is recorded, on the desk or in the office.
void SilentServerTest::aBookAskedOfASilentServerIsWaitedForInTheWindow() {
    DeskThroughRelay desk;
    QVERIFY2(desk.ready(), qPrintable(desk.office.error()));
    Window window;
    QCOMPARE(window.print(1, 2).recorded, 2);
    QCOMPARE(window.printer.printed, (QList<int>{1, 2}));

    desk.relay.silence();
    ModalDriver driver;
    QString told;
    QString asking;
    Seen seen;
    bool timerReached = false;
    int paintsBeforeKey = 0;
    driver.expect([&](QWidget* w) {
        QVERIFY(qobject_cast<sheets::TEsperaLivroWnd*>(w) != nullptr);
        told = child<QLabel>(*w, "LabelMotivo")->text();
        seen.label = child<QLabel>(*w, "LabelEspera");
        seen.label->installEventFilter(&seen);
        w->installEventFilter(&seen);
        // Asked again: the server still says nothing, and meanwhile a timer,
        // a repaint and a key reach the window.
        soon(0, [w] { child<QPushButton>(*w, "ButtonEsperar")->click(); });
        soon(1500, [&, w] {
            timerReached = true;
            asking = child<QLabel>(*w, "LabelEspera")->text();
            seen.paints = 0;
            child<QLabel>(*w, "LabelEspera")->update();
        });
        soon(2000, [&, w] {
            paintsBeforeKey = seen.paints;
            QCoreApplication::postEvent(
                w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
    });
    const sheets::RunOutcome outcome = window.print(3, 3);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(window.refused, QString());
    QVERIFY(!outcome.printed);
    QVERIFY2(told.contains(QStringLiteral("não deu sinal durante")), qPrintable(told));
    QVERIFY(timerReached);
    QCOMPARE(asking, text(sheets::texts::kAskingForBook));
    QVERIFY(paintsBeforeKey > 0);
    QCOMPARE(seen.keys, QList<int>{Qt::Key_Escape});
    QCOMPARE(seen.labelAtKey, text(sheets::texts::kAskingForBook));
    QCOMPARE(window.printer.printed, (QList<int>{1, 2}));
    QVERIFY(!window.run.pendingFor(kSol, kActas));

    desk.relay.resume();
    QCOMPARE(desk.bookOnTheServer(), QStringLiteral("2 -"));
    QCOMPARE(settings::readLastPage(kSol, kActas), std::nullopt);
    QVERIFY(settings::readRuns(kSol, kActas).isEmpty());
}

// The network comes back while the window waits: the book is taken and the
// run prints on from the office's record.
void SilentServerTest::theWaitGoesOnOnceTheNetworkComesBack() {
    DeskThroughRelay desk;
    QVERIFY2(desk.ready(), qPrintable(desk.office.error()));
    Window window;
    QCOMPARE(window.print(1, 2).recorded, 2);

    desk.relay.silence();
    ModalDriver driver;
    QString asking;
    driver.expect([&](QWidget* w) {
        soon(0, [w] { child<QPushButton>(*w, "ButtonEsperar")->click(); });
        soon(1500, [&, w] {
            asking = child<QLabel>(*w, "LabelEspera")->text();
            desk.relay.resume();
        });
    });
    const sheets::RunOutcome outcome = window.print(3, 3);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(window.refused, QString());
    QCOMPARE(asking, text(sheets::texts::kAskingForBook));
    QVERIFY(outcome.printed);
    QCOMPARE(outcome.recorded, 5);
    QCOMPARE(window.printer.printed, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(desk.bookOnTheServer(), QStringLiteral("5 -"));
    QCOMPARE(settings::readLastPage(kSol, kActas), std::nullopt);
}

// Silent as the run's sheets are reserved: the run waits for the book in
// "Esperar pelo livro" as before it; once the network is back, its
// reservation that reached the server is settled as nothing printed (no
// question: it is this run's own), and the run prints on from the record.
void SilentServerTest::aBookLostAsItsSheetsAreReservedIsWaitedForAgain() {
    DeskThroughRelay desk;
    QVERIFY2(desk.ready(), qPrintable(desk.office.error()));
    Window window;
    QCOMPARE(window.print(1, 2).recorded, 2);

    window.beforeReserving = [&desk] { desk.relay.silence(); };
    ModalDriver driver;
    QString told;
    driver.expect([&](QWidget* w) {
        told = child<QLabel>(*w, "LabelMotivo")->text();
        soon(0, [w] { child<QPushButton>(*w, "ButtonEsperar")->click(); });
        soon(1500, [&desk] { desk.relay.resume(); });
    });
    const sheets::RunOutcome outcome = window.print(3, 3);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(window.refused, QString());
    QVERIFY2(told.contains(QStringLiteral("não deu sinal durante")), qPrintable(told));
    QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
    QVERIFY(outcome.printed);
    QCOMPARE(outcome.first, 3);
    QCOMPARE(outcome.recorded, 5);
    QCOMPARE(window.printer.printed, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(desk.bookOnTheServer(), QStringLiteral("5 -"));
    QString log;
    QVERIFY(desk.office.server().psql(
        QStringLiteral("SELECT primeira || '-' || ultima || ':' || registada FROM "
                       "ortavel.impressoes ORDER BY id"),
        QLatin1String(OfficeFixture::kDatabase), &log));
    QCOMPARE(log.trimmed().split('\n'), (QStringList{"1-2:2", "3-5:2", "3-5:5"}));
    QCOMPARE(settings::readLastPage(kSol, kActas), std::nullopt);
}

// Silent during the run, after its first sheet: the run's record waits for
// the server (the window's timers still run meanwhile), nothing of it is
// counted on the desk's own store, and once the network is back the record
// reaches the office, its reservation cleared.
void SilentServerTest::aRecordTheSilentServerMissesWaitsForIt() {
    DeskThroughRelay desk;
    QVERIFY2(desk.ready(), qPrintable(desk.office.error()));
    Window window;
    QCOMPARE(window.print(1, 2).recorded, 2);

    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    window.printer.afterSheet = [&](int page) {
        if (page == 3) {
            desk.relay.silence();
            tick.start(100);
        }
    };
    ModalDriver driver;
    int ticksBeforeTold = 0;
    QString told;
    driver.expect([&](QWidget* w) {
        ticksBeforeTold = ticks;
        frame::test::answeringBox(QMessageBox::Ok, &told)(w);
    });
    const sheets::RunOutcome outcome = window.print(3, 3);
    tick.stop();
    QCOMPARE(window.refused, QString());
    QVERIFY(outcome.printed);
    QCOMPARE(window.printer.printed, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(driver.pending(), 0);
    QVERIFY(ticksBeforeTold > 0);
    QVERIFY(window.run.pendingFor(kSol, kActas));
    QVERIFY2(told.contains(QStringLiteral("não deu sinal durante")), qPrintable(told));
    QCOMPARE(settings::readLastPage(kSol, kActas), std::nullopt);
    QVERIFY(settings::readRuns(kSol, kActas).isEmpty());

    desk.relay.resume();
    window.run.settle();
    QVERIFY(!window.run.pendingFor(kSol, kActas));
    QCOMPARE(desk.bookOnTheServer(), QStringLiteral("5 -"));
}

QTEST_MAIN(SilentServerTest)
#include "SilentServerTest.moc"
