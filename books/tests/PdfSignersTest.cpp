#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "books/LivrosWnd.h"
#include "books/tests/MinutePdf.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/Signatories.h"
#include "settings/SigningModules.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "signing/SignatureCheck.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestToken.h"

using frame::test::answeringBox;
using frame::test::child;
using frame::test::ModalDriver;
using printing::test::TestScheduler;
using settings::test::StoreFixture;
using signing::test::TestToken;

namespace {

const QString kCompany = QStringLiteral("Papelaria Central, Lda.");
const QString kBook = QStringLiteral("Atas");
// The names on the certificates, as a citizen card writes its holder's.
constexpr char kCarlaCard[] = "CARLA PRESIDENTE";
constexpr char kRuiCard[] = "RUI ESTRANHO";

const settings::MinuteSignatures kSigners{
    settings::MeetingKind::AssembleiaGeral,
    {{QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa, QDate()},
     {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario, QDate()}}};

void sign(const QString& holder, const QString& input, const QString& output) {
    signing::TokenSession session;
    QByteArray typed(TestToken::kPin);
    session.sign(signing::test::certificateOf(session, holder), typed, input, output);
}

}  // namespace

// Who signed a minute's file, as the register reads it from the file's
// signatures: minutes signed on a token of the test's own, placed on a
// book, on a queue of the test's own.
class PdfSignersTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    QTemporaryDir dir_;
    std::unique_ptr<TestToken> token_;
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // The minute at file placed on the book's first sheet, Carla and Duarte
    // to sign it; the register's window showing the book, its minute chosen.
    void place(books::TLivrosWnd& w, const QString& file) {
        w.show();
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        w.placeMinute(file, 1, QDate(2027, 3, 30), kSigners);
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(1, 20000), qPrintable(scheduler_->errorLog()));
        QCOMPARE(settings::readMinutes(kCompany, kBook, 1).size(), 1);
        auto* atas = child<QTreeWidget>(w, "ListViewAtas");
        QCOMPARE(atas->topLevelItemCount(), 1);
        atas->setCurrentItem(atas->topLevelItem(0));
    }

    // What closing the book asks; the book is left open.
    static QString closingQuestion(books::TLivrosWnd& w) {
        ModalDriver driver;
        QString asked;
        driver.expect(answeringBox(QMessageBox::Cancel, &asked));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        return asked;
    }

  private slots:
    // The token's signers and the minutes they signed, made once: the
    // program's certificate database, trusting the token's authority, is
    // opened once for the process, in this configuration folder.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QString::fromUtf8(kCarlaCard));
        token_->addSigner(QString::fromUtf8(kRuiCard));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
        books::test::writeMinute(path("ata.pdf"), {QStringLiteral("Aos trinta dias de março")});
        sign(QString::fromUtf8(kCarlaCard), path("ata.pdf"), path("por Carla.pdf"));
        sign(QString::fromUtf8(kRuiCard), path("por Carla.pdf"), path("por Carla e Rui.pdf"));
        sign(QString::fromUtf8(kRuiCard), path("ata.pdf"), path("por Rui.pdf"));
        // Carla's signed, its page then a point wider: still a sound PDF,
        // no longer the one she signed.
        QByteArray bytes = signing::test::readAll(path("por Carla.pdf"));
        const qsizetype box = bytes.indexOf("/MediaBox");
        const qsizetype digit = bytes.indexOf(']', box) - 1;
        QVERIFY(box > 0 && bytes[digit] >= '0' && bytes[digit] < '9');
        bytes[digit] = char(bytes[digit] + 1);
        QVERIFY(signing::test::writeAll(path("alterada.pdf"), bytes));
        const QList<signing::SignatureReport> reports =
            signing::checkSignatures(path("por Carla e Rui.pdf"));
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[0].holds() && reports[1].holds());
        QVERIFY(!signing::checkSignatures(path("alterada.pdf")).value(0).holds());
    }
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = std::make_unique<TestScheduler>(printing::test::paperQueue("A4", 150, false));
        settings::saveCompany({kCompany, QStringLiteral("Rua das Flores, 10, 4000-100 Porto"),
                               QStringLiteral("500000000"), QStringLiteral("Porto n.º 1234")});
        settings::Book book;
        book.company = kCompany;
        book.name = kBook;
        book.body = QStringLiteral("Assembleia geral");
        book.opened = QDate::currentDate();
        book.sheetsPlanned = 5;
        settings::openBook(book);
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // The register's column and the question asked before closing count a
    // signatory as signed when a signature of the minute's file that holds
    // is theirs (the name on the certificate in capitals); a signature of
    // bytes altered since, or of someone not named to sign, does not.
    void theMinutesFileSignaturesCountAsSigned_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("missing");
        const QString both = QStringLiteral("Carla Presidente, Duarte Secretário");
        QTest::newRow("signed by Carla and another") << "por Carla e Rui.pdf"
                                                     << "1 de 2"
                                                     << "Duarte Secretário";
        QTest::newRow("Carla's, altered since") << "alterada.pdf"
                                                << "0 de 2" << both;
        QTest::newRow("signed by another alone") << "por Rui.pdf"
                                                 << "0 de 2" << both;
        QTest::newRow("not signed") << "ata.pdf"
                                    << "0 de 2" << both;
    }
    void theMinutesFileSignaturesCountAsSigned() {
        QFETCH(QString, file);
        QFETCH(QString, state);
        QFETCH(QString, missing);
        books::TLivrosWnd w;
        place(w, dir_.filePath(file));
        QCOMPARE(child<QTreeWidget>(w, "ListViewAtas")->topLevelItem(0)->text(3), state);
        QCOMPARE(closingQuestion(w), QStringLiteral("Esta ata ainda não tem todas as assinaturas:\n"
                                                    "Ata n.º 1, folha 1: falta assinar %1\n"
                                                    "Encerrar o livro mesmo assim?")
                                         .arg(missing));
        QVERIFY(settings::readOpenBook(kCompany, kBook));
    }

    // "Assinaturas..." shows Carla signed in the file, with the day and
    // her certificate's name, and she cannot be ticked off; Duarte ticked
    // on paper beside her makes the minute signed by all: the book closes
    // without asking, and the index tells how each signed. What is stored
    // of Carla stays unsigned on paper.
    void theSignaturesWindowShowsWhoSignedTheFile() {
        books::TLivrosWnd w;
        place(w, path("por Carla e Rui.pdf"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QStringList shown;
        bool carlaTickable = true;
        ModalDriver driver;
        driver.expect([&](QWidget* modal) {
            auto* list = child<QTreeWidget>(*modal, "ListViewSignatarios");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = list->topLevelItem(i);
                shown << item->text(0) + " | " + item->text(1) + " | " +
                             (item->checkState(0) == Qt::Checked ? "x" : "-");
            }
            carlaTickable = list->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable;
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            child<QDateEdit>(*modal, "DateEditData")->setDate(QDate(2027, 3, 31));
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonGuardar"), "click",
                                      Qt::QueuedConnection);
        });
        child<QPushButton>(w, "ButtonAssinaturas")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(shown,
                 (QStringList{"Carla Presidente (presidente da mesa) | " + today +
                                  ", no PDF, por CARLA PRESIDENTE | x",
                              QStringLiteral("Duarte Secretário (secretário) | por assinar | -")}));
        QVERIFY(!carlaTickable);
        const QList<settings::Signatory> stored =
            settings::readSignatures(kCompany, kBook, 1).value(1).signatories;
        QCOMPARE(stored.size(), 2);
        QVERIFY(!stored[0].hasSigned());
        QCOMPARE(stored[1].signedOn, QDate(2027, 3, 31));
        QCOMPARE(child<QTreeWidget>(w, "ListViewAtas")->topLevelItem(0)->text(3),
                 QStringLiteral("2 de 2"));

        const QString index = path("índice.pdf");
        driver.expect(sheets::test::saveAt(index));
        child<QPushButton>(w, "ButtonIndice")->click();
        QCOMPARE(driver.pending(), 0);
        const QString text = printing::test::pdfToText(index);
        const QString signedDay = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                      .toString(QDate::currentDate(), "d 'de' MMMM 'de' yyyy");
        QVERIFY2(text.contains("Assinatura de Carla Presidente (presidente da mesa): assinada no "
                               "PDF por CARLA PRESIDENTE em " +
                               signedDay) &&
                     text.contains(QStringLiteral("Assinatura de Duarte Secretário (secretário): "
                                                  "recolhida em 31 de março de 2027")),
                 qPrintable(text));

        // Nothing asked: the closing term's window comes first.
        QString first;
        driver.expect([&](QWidget* modal) {
            first = modal->metaObject()->className();
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(first, QStringLiteral("books::TTermoLivroWnd"));
    }
};

QTEST_MAIN(PdfSignersTest)
#include "PdfSignersTest.moc"
