#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include <sqlite3.h>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "header/HistoricoWnd.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "widgets/ComboBox.h"
#include "widgets/ProgressWindow.h"
#include "widgets/SpinEdit.h"

using frame::test::answeringBox;
using frame::test::answeringNumber;
using frame::test::child;
using frame::test::ModalDriver;
using settings::PrintedRun;
using settings::RunEnding;
using settings::test::StoreFixture;

namespace {

const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// Another program holding the store: nothing can be written to it while
// this lives, or until release().
class StoreLock {
  public:
    explicit StoreLock(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() { release(); }
    bool held() const { return held_; }
    void release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

std::unique_ptr<header::TCabecalhoWnd> openHeader() {
    auto window = std::make_unique<header::TCabecalhoWnd>();
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

// The company, page numbers from first, and count sheets.
void numberRun(const QWidget& w, int first, int count) {
    child<QLineEdit>(w, "EditEmpresa")->setText(kSol);
    child<QCheckBox>(w, "CheckBoxPage")->setChecked(true);
    child<widgets::SpinEdit>(w, "SpinEditPage")->setText(QString::number(first));
    child<widgets::SpinEdit>(w, "SpinEditNumero")->setText(QString::number(count));
}

QString lineOf(const QWidget& w) {
    return child<QLabel>(w, "LabelUltimaFolha")->text();
}

}  // namespace

// The numbering record of a company's book as the header window keeps it:
// never lowered by a run, lowered only when the user corrects it, every run
// logged, and kept until the store takes it.
class NumberingTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        printing::test::recordOnThePrinter();
    }
    void cleanup() { store_.reset(); }

    // A spoiled sheet reprinted (one sheet numbered 3 after 8) leaves the
    // record at 8, and the numbering continues at 9; the run is logged.
    void reprintedSheetDoesNotLowerTheRecord() {
        settings::writeLastPage(kSol, kActas, 8);
        auto w = openHeader();
        numberRun(*w, 3, 1);
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts(), QStringList());
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(8));
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: 8"));
        child<QAction>(*w, "ItemContinuarnumeracao")->trigger();
        QCOMPARE(child<widgets::SpinEdit>(*w, "SpinEditPage")->text(), QStringLiteral("9"));
        const QList<PrintedRun> runs = settings::readRuns(kSol, kActas);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].first, 3);
        QCOMPARE(runs[0].last, 3);
        QCOMPARE(runs[0].sent, 1);
        QCOMPARE(runs[0].ending, RunEnding::Whole);
        QCOMPARE(runs[0].recorded, 3);
    }

    // "Corrigir..." beside the record looks like the button it is (raised,
    // not flat), clear of the book box above it and of the note below.
    void correctionButtonStandsClear() {
        settings::writeLastPage(kSol, kActas, 8);
        auto w = openHeader();
        child<QLineEdit>(*w, "EditEmpresa")->setText(kSol);
        auto* corrigir = child<QToolButton>(*w, "ButtonCorrigir");
        QVERIFY(corrigir->isVisible());
        QVERIFY(!corrigir->autoRaise());
        const QRect book = child<QWidget>(*w, "ComboBoxLivro")->geometry();
        QVERIFY2(corrigir->y() - (book.y() + book.height()) >= 3,
                 qPrintable(QStringLiteral("%1 below %2").arg(corrigir->y()).arg(book.bottom())));
        QVERIFY(corrigir->geometry().bottom() < child<QWidget>(*w, "LabelNotaPapel")->y());
    }

    // "Corrigir..." asks for the page, says what changes (and which pages
    // would be numbered again) and changes the record only when confirmed.
    void correctionAsksAndSaysWhatChanges_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("recorded");
        QTest::newRow("lowered")
            << 5 << true
            << QString::fromUtf8(
                   "As folhas 6 a 8 voltarão a ser numeradas: corrija só se essas folhas não "
                   "existirem ou tiverem sido inutilizadas.")
            << 5;
        QTest::newRow("lowered by one")
            << 7 << true
            << QString::fromUtf8(
                   "A folha 8 voltará a ser numerada: corrija só se essa folha não existir ou "
                   "tiver sido inutilizada.")
            << 7;
        QTest::newRow("lowering refused") << 5 << false << QString::fromUtf8("folha 6.") << 8;
        QTest::newRow("raised") << 12 << true << QString::fromUtf8("começar na folha 13.") << 12;
    }
    void correctionAsksAndSaysWhatChanges() {
        QFETCH(int, page);
        QFETCH(bool, confirmed);
        QFETCH(QString, told);
        QFETCH(int, recorded);
        settings::writeLastPage(kSol, kActas, 8);
        auto w = openHeader();
        child<QLineEdit>(*w, "EditEmpresa")->setText(kSol);
        auto* corrigir = child<QToolButton>(*w, "ButtonCorrigir");
        QVERIFY(!corrigir->isHidden());
        ModalDriver driver;
        QString asked;
        QString question;
        driver.expect(answeringNumber(page, &asked));
        driver.expect(answeringBox(confirmed ? QMessageBox::Yes : QMessageBox::No, &question));
        corrigir->click();
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(asked.contains(QStringLiteral(": 8.")), qPrintable(asked));
        QVERIFY2(question.contains(QString::fromUtf8("passa de 8 para %1").arg(page)),
                 qPrintable(question));
        QVERIFY2(question.contains(told), qPrintable(question));
        QCOMPARE(page < 8, question.contains(QString::fromUtf8("voltar")));
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(recorded));
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: %1").arg(recorded));
        const QList<PrintedRun> runs = settings::readRuns(kSol, kActas);
        QCOMPARE(runs.size(), confirmed ? 1 : 0);
        if (confirmed) {
            QCOMPARE(runs[0].ending, RunEnding::Corrected);
            QCOMPARE(runs[0].first, 8);
            QCOMPARE(runs[0].last, page);
        }
    }

    // A numbered run printed while another program holds the store: the
    // user is told the record waits, the line says so, and the record is
    // written by itself once the store is free.
    void recordWaitsForABusyStore() {
        settings::writeLastPage(QStringLiteral("Outra, Lda"), kActas, 1);
        auto w = openHeader();
        numberRun(*w, 10, 3);
        StoreLock lock(store_->storePath());
        QVERIFY(lock.held());
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts().size(), 1);
        QVERIFY2(driver.texts().first().contains(QString::fromUtf8("ainda não ficou registada")),
                 qPrintable(driver.texts().first()));
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha: 12 (por registar)"));
        lock.release();
        QTRY_COMPARE_WITH_TIMEOUT(settings::readLastPage(kSol, kActas), std::optional<int>(12),
                                  10000);
        QTRY_COMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: 12"));
        QCOMPARE(driver.texts().size(), 1);
    }

    // A window opened while the store was held records its runs once the
    // store is free: recording does not depend on what it read at opening.
    void windowOpenedOnABusyStoreRecords() {
        settings::writeLastPage(kSol, kActas, 9);
        std::unique_ptr<header::TCabecalhoWnd> w;
        {
            StoreLock lock(store_->storePath());
            ModalDriver driver;
            w = openHeader();
            QCOMPARE(driver.texts().size(), 1);  // the busy store, told once
        }
        numberRun(*w, 10, 3);
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts(), QStringList());
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(12));
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: 12"));
    }

    // Closing the window with a record still refused asks to try again;
    // once the store is free, the answer "Sim" writes it and the window
    // closes.
    void closingWithARecordPendingTriesAgain() {
        settings::writeLastPage(QStringLiteral("Outra, Lda"), kActas, 1);
        auto w = openHeader();
        numberRun(*w, 10, 3);
        auto lock = std::make_unique<StoreLock>(store_->storePath());
        QVERIFY(lock->held());
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts().size(), 1);
        QString asked;
        driver.expect([&](QWidget* box) {
            lock.reset();
            answeringBox(QMessageBox::Yes, &asked)(box);
        });
        child<QAction>(*w, "ItemSair")->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(asked.contains(QString::fromUtf8("Quer tentar de novo?")), qPrintable(asked));
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(12));
        QVERIFY(!w->isVisible());
    }

    // A book name typed into the box prints as typed and has a record of
    // its own, apart from the list's books.
    void typedBookHasItsOwnRecord() {
        settings::writeLastPage(kSol, kActas, 40);
        auto w = openHeader();
        numberRun(*w, 1, 2);
        child<QCheckBox>(*w, "CheckBoxLivro")->setChecked(true);
        auto* book = child<widgets::ComboBox>(*w, "ComboBoxLivro");
        book->lineEdit()->selectAll();
        QTest::keyClicks(book->lineEdit(), QString::fromUtf8("ATAS DA GERÊNCIA"));
        QCOMPARE(lineOf(*w), QString());
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts(), QStringList());
        QCOMPARE(settings::readLastPage(kSol, QString::fromUtf8("ATAS DA GERÊNCIA")),
                 std::optional<int>(2));
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(40));
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: 2"));
        book->setCurrentIndex(0);
        QCOMPARE(lineOf(*w), QString::fromUtf8("Última folha impressa: 40"));
    }

    // A book the register holds closed takes no numbered sheet: the run is
    // refused before anything prints, naming the book and the way on, and
    // nothing is recorded; once the next book of that name is opened, its
    // sheets print again.
    void closedBookTakesNoSheets() {
        settings::Book actas;
        actas.company = kSol;
        actas.name = kActas;
        actas.opened = QDate(2026, 1, 5);
        actas.sheetsPlanned = 10;
        settings::openBook(actas);
        settings::writeLastPage(kSol, kActas, 5);
        settings::closeBook(kSol, kActas, QDate(2026, 12, 30));
        printing::test::RecordingDevice& device = printing::test::recordOnThePrinter();
        auto w = openHeader();
        numberRun(*w, 6, 1);
        ModalDriver driver;
        driver.expectBox();
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts(),
                 QStringList(QString::fromUtf8(
                     "O livro «A C T A S» n.º 1 de «Sol Nascente, Lda» está encerrado com 5 "
                     "folhas e não recebe mais folhas numeradas. Nada foi impresso. Para "
                     "continuar, abra o livro seguinte deste nome (n.º 2) em «Livros» > "
                     "«Registo de livros...», com «Abrir livro...».")));
        QCOMPARE(device.sheets.size(), 0);
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(5));
        QVERIFY(settings::readRuns(kSol, kActas).isEmpty());

        actas.number = 2;
        settings::openBook(actas);
        numberRun(*w, 1, 2);
        child<QPushButton>(*w, "ButtonImprimir")->click();
        QCOMPARE(driver.texts().size(), 1);
        QCOMPARE(device.sheets.size(), 2);
        QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(2));
    }

    // The log's window lists the book's runs, the latest first: when, which
    // pages, how many went (and how many of them a stopped printer held),
    // how it ended, and what was recorded and how.
    void historyListsTheRuns() {
        const QDateTime when(QDate(2026, 12, 14), QTime(10, 42));
        settings::recordRun({kSol, kActas, when, 1, 20, 20, RunEnding::Whole, {}, 20, false});
        settings::recordRun({kSol, kActas, when.addSecs(600), 21, 40, 8, RunEnding::Failed,
                             QStringLiteral("Scheduler is not running"), 27, true});
        PrintedRun jammed{kSol, kActas, when.addSecs(1200), 28, 47, 20, RunEnding::Whole, {},
                          47,   false};
        jammed.held = 13;
        settings::recordRun(jammed);
        settings::recordRun({kSol,
                             QStringLiteral("DIÁRIO E RAZÃO"),
                             when,
                             1,
                             5,
                             5,
                             RunEnding::Whole,
                             {},
                             5,
                             false});
        header::THistoricoWnd w(kSol, kActas);
        auto* list = child<QTreeWidget>(w, "ListViewImpressoes");
        QCOMPARE(list->topLevelItemCount(), 3);
        const auto row = [&](int i) {
            QStringList texts;
            for (int c = 0; c < list->columnCount(); ++c) {
                texts << list->topLevelItem(i)->text(c);
            }
            return texts;
        };
        QCOMPARE(row(0), (QStringList{"14/12/2026 11:02", "28-47",
                                      "20 (13 na fila da impressora parada)", "completa", "47"}));
        QCOMPARE(row(1), (QStringList{"14/12/2026 10:52", "21-40", "8", "interrompida",
                                      "27 (confirmada)"}));
        QCOMPARE(list->topLevelItem(1)->toolTip(3), QStringLiteral("Scheduler is not running"));
        QCOMPARE(row(2), (QStringList{"14/12/2026 10:42", "1-20", "20", "completa", "20"}));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // The window checks the chain of the whole log: whole, then, with an
    // entry's recorded page changed in the store's file, from which entry
    // and its date the history was changed.
    void historyTellsWhereTheLogWasChanged() {
        const QDateTime when(QDate(2026, 12, 14), QTime(10, 42));
        settings::recordRun({kSol, kActas, when, 1, 20, 20, RunEnding::Whole, {}, 20, false});
        settings::recordRun(
            {kSol, kActas, when.addSecs(600), 21, 40, 20, RunEnding::Whole, {}, 40, false});
        {
            header::THistoricoWnd w(kSol, kActas);
            QCOMPARE(child<QLabel>(w, "LabelCadeia")->text(),
                     QString::fromUtf8("Histórico verificado: nenhum registo foi alterado, "
                                       "apagado ou acrescentado."));
        }
        store_->execute(
            QStringLiteral("UPDATE vals SET data = X'14000000' WHERE key LIKE "
                           "'%\\impressoes' AND fold = 'registada1'"));
        header::THistoricoWnd w(kSol, kActas);
        QCOMPARE(child<QLabel>(w, "LabelCadeia")->text(),
                 QString::fromUtf8("A partir do registo n.º 2 (14/12/2026 10:52), o histórico "
                                   "foi alterado: o registo não é o que foi anotado."));
    }

    // A book with nothing recorded yet is said to have none.
    void historyOfABookWithNoRuns() {
        header::THistoricoWnd w(kSol, kActas);
        QCOMPARE(child<QTreeWidget>(w, "ListViewImpressoes")->topLevelItemCount(), 0);
        QCOMPARE(child<QLabel>(w, "LabelLivro")->text(),
                 QString::fromUtf8("Livro «A C T A S» de Sol Nascente, Lda: ainda não há "
                                   "impressões numeradas nem correções registadas."));
    }
};

QTEST_MAIN(NumberingTest)
#include "NumberingTest.moc"
