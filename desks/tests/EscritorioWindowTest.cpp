/*
 * Drives the real window for the office database settings against a live PostgreSQL server: fills
 * its fields, clicks its buttons, then checks the boxes it raised, the settings kept and the rows
 * on the server. One server serves the whole run, while each test makes its own StoreFixture, so
 * what a desk keeps does not pass from one test to the next. The server's list of desks and
 * PGPASSFILE are shared, and are put back around each test. A ModalDriver must be told of each box
 * before the click that raises it, and its boxes are then read by position.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QTest>

#include <memory>

#include "desks/EscritorioWnd.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/TestServer.h"
#include "settings/OfficeSettings.h"
#include "settings/tests/StoreFixture.h"

using frame::test::answeringBox;
using frame::test::child;
using frame::test::ModalDriver;
using settings::test::StoreFixture;

namespace {

// The expected messages and the SQL further down spell out escritorio and ortavel in full, so a
// change here has to be made there too.
const QString kDatabase = QStringLiteral("escritorio");
const QString kRole = QStringLiteral("ortavel");
// The refusal test checks that no box contains this text, so it must not be something a message
// could hold for another reason.
const QString kPassword = QStringLiteral("segredo-do-escritorio");

QPushButton* button(const QWidget& window, const char* name) {
    return child<QPushButton>(window, name);
}

// The caller owns the window. In "w = openWindow()" the new window is built before the old one is
// destroyed, so for a moment both exist.
std::unique_ptr<desks::TEscritorioWnd> openWindow() {
    auto window = std::make_unique<desks::TEscritorioWnd>();
    window->show();
    return window;
}

// Fills every connection field but the TLS choice, which stays as the window set it. A test that
// wants another desk name replaces EditPosto after this call.
void fillIn(const QWidget& window, const QString& host, int port) {
    child<QLineEdit>(window, "EditServidor")->setText(host);
    child<QSpinBox>(window, "SpinBoxPorta")->setValue(port);
    child<QLineEdit>(window, "EditBaseDados")->setText(kDatabase);
    child<QLineEdit>(window, "EditUtilizador")->setText(kRole);
    child<QLineEdit>(window, "EditPosto")->setText(QStringLiteral("Balcão 2"));
}

}  // namespace

// The "Base de dados do escritório" window on a server of the test's own,
// reached through its socket folder, the role's password in a password file
// of the test's.
class EscritorioWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<office::test::TestServer> server_;
    QString passwordFile_;

  private slots:
    // A failed check here makes Qt Test skip all the tests, so they can count on a running server
    // with the database and role set up.
    void initTestCase() {
        server_ = std::make_unique<office::test::TestServer>();
        QVERIFY2(server_->ok(), qPrintable(server_->error()));
        QVERIFY2(server_->setUpOffice(kDatabase, kRole, kPassword), qPrintable(server_->error()));
        passwordFile_ = server_->passwordFile(kDatabase, kRole, kPassword);
    }
    // Runs before each test and each data row. Some tests point PGPASSFILE at a password file of
    // their own, and without this the next test would connect with it.
    void init() { qputenv("PGPASSFILE", passwordFile_.toLocal8Bit()); }
    // Each test's desk is new to the office: the desks it knew are
    // forgotten.
    void cleanup() {
        // The test's StoreFixture, a local of the test, is already gone here, so the session is
        // told that the settings changed. Forgetting the desks needs the server running, which
        // binds any test that stops it.
        office::settingsChanged();
        QVERIFY(server_->forgetDesks(kDatabase));
    }
    void cleanupTestCase() {
        qunsetenv("PGPASSFILE");
        server_.reset();
    }

    void keptOnlyOnceTheServerTakesThem();
    void aRefusalIsToldAndNothingIsKept_data();
    void aRefusalIsToldAndNothingIsKept();
    void copiesAndLeavesTheOffice();
    void tlsChoicesSayWhatTheyDo();
    void theCopyNamesWhatItLeavesToSettle();
    void aNameAnotherDeskHoldsIsRefused();
    void aPasswordFileLibpqIgnoresIsToldExactly();
    void tlsAskedForOverTheSocketIsToldAsNotUsed();
};

void EscritorioWindowTest::keptOnlyOnceTheServerTakesThem() {
    StoreFixture store;
    auto w = openWindow();
    // With an empty store the window proposes PostgreSQL's usual port, libpq's own default for TLS
    // and the machine's name as the desk's.
    QCOMPARE(child<QSpinBox>(*w, "SpinBoxPorta")->value(), 5432);
    QCOMPARE(child<QComboBox>(*w, "ComboBoxTLS")->currentText(),
             QStringLiteral("Com TLS se o servidor o tiver (prefer)"));
    QCOMPARE(child<QLineEdit>(*w, "EditPosto")->text(), QSysInfo::machineHostName());
    // Both buttons act on an office in use, so they stay disabled until settings are kept.
    QVERIFY(!button(*w, "ButtonCopiar")->isEnabled());
    QVERIFY(!button(*w, "ButtonDeixarDeUsar")->isEnabled());
    fillIn(*w, server_->socketDir(), server_->port());

    ModalDriver driver;
    // The box is modal: click() returns only once it is closed, so the answer has to be arranged
    // first.
    driver.expectBox();
    button(*w, "ButtonTestar")->click();
    // Stops right after "(PostgreSQL " so that the server's version is not pinned. Both buttons'
    // messages must start with it.
    const QString connected = QStringLiteral(
                                  "Ligação estabelecida: utilizador «ortavel» em %1:%2/"
                                  "escritorio (PostgreSQL ")
                                  .arg(server_->socketDir())
                                  .arg(server_->port());
    QVERIFY2(driver.texts().value(0).startsWith(connected), qPrintable(driver.texts().join('|')));
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    // Testing alone keeps nothing, even when the connection succeeds.
    QVERIFY(!settings::readOfficeSettings());
    QVERIFY(!office::enabled());

    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QVERIFY2(driver.texts().value(1).startsWith(connected), qPrintable(driver.texts().join('|')));
    // Fields not set here, sslMode among them, stay at their defaults. The comparison is with a
    // filled optional, so it also fails if nothing was kept.
    settings::OfficeSettings expected;
    expected.host = server_->socketDir();
    expected.port = server_->port();
    expected.database = kDatabase;
    expected.user = kRole;
    expected.desk = QStringLiteral("Balcão 2");
    QCOMPARE(settings::readOfficeSettings(), std::optional(expected));
    QVERIFY(office::enabled());
    QCOMPARE(office::deskName(), QStringLiteral("Balcão 2"));
    QVERIFY(button(*w, "ButtonCopiar")->isEnabled());
    QVERIFY(button(*w, "ButtonDeixarDeUsar")->isEnabled());

    // Opened again, the window shows what was kept.
    w = openWindow();
    QCOMPARE(child<QLineEdit>(*w, "EditServidor")->text(), expected.host);
    QCOMPARE(child<QLineEdit>(*w, "EditPosto")->text(), expected.desk);
    // Still the two boxes of the two clicks: opening the window on kept settings added none.
    QCOMPARE(driver.boxes.size(), 2);
}

void EscritorioWindowTest::aRefusalIsToldAndNothingIsKept_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    // The first two rows expect the same text, as in both no server answers. In the third the
    // server answers and refuses.
    QTest::newRow("server stopped") << "stopped"
                                    << "Não foi possível ligar à base de dados do escritório";
    QTest::newRow("wrong port") << "port"
                                << "Não foi possível ligar à base de dados do escritório";
    QTest::newRow("wrong password") << "password"
                                    << "recusou o utilizador «ortavel» ou a sua palavra-passe";
}

// "Testar ligação" and "Guardar" tell why, in the server's words where it
// has some, and the desk's store stays as it was.
void EscritorioWindowTest::aRefusalIsToldAndNothingIsKept() {
    QFETCH(QString, fault);
    QFETCH(QString, told);
    StoreFixture store;
    // Gives the store some content, so the dump compared at the end is not that of an empty store.
    // The dump is taken before the window opens, so opening it is covered as well.
    settings::saveCompany({"Sol Nascente, Lda", "Lagos", "", ""});
    const QString before = store.dump();
    int port = server_->port();
    if (fault == QLatin1String("stopped")) {
        QVERIFY(server_->stop());
    } else if (fault == QLatin1String("port")) {
        // PostgreSQL names its socket file after the port, so the next number finds none in the
        // folder: a server on 5433 has .s.PGSQL.5433, and libpq would look for .s.PGSQL.5434.
        ++port;
    } else {
        // The entry is for the same database and role, so libpq finds a password and sends it, and
        // the refusal is the server's.
        qputenv("PGPASSFILE",
                server_->passwordFile(kDatabase, kRole, QStringLiteral("errada")).toLocal8Bit());
    }
    auto w = openWindow();
    fillIn(*w, server_->socketDir(), port);
    ModalDriver driver;
    driver.expectBox();
    driver.expectBox();
    button(*w, "ButtonTestar")->click();
    button(*w, "ButtonGuardar")->click();
    // Started again before the boxes are checked: a failed check returns from the test at once,
    // and cleanup() and the later tests need the server.
    if (fault == QLatin1String("stopped")) {
        QVERIFY(server_->start());
    }
    // Checked before the loop, which would pass without checking anything on an empty list.
    QCOMPARE(driver.boxes.size(), 2);
    for (const ModalDriver::Box& box : driver.boxes) {
        QVERIFY2(box.text.contains(told), qPrintable(box.text));
        QVERIFY(!box.text.contains(kPassword));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
    QVERIFY(!settings::readOfficeSettings());
    QVERIFY(!office::enabled());
    QCOMPARE(store.dump(), before);
    QVERIFY(!button(*w, "ButtonCopiar")->isEnabled());
}

// What the desk kept before is brought in and told; leaving the office is
// asked first, and leaves the office's data where it is.
void EscritorioWindowTest::copiesAndLeavesTheOffice() {
    StoreFixture store;
    settings::OfficeSettings office;
    office.host = server_->socketDir();
    office.port = server_->port();
    office.database = kDatabase;
    office.user = kRole;
    // Written straight to the store, not through the window, so the session must be told by
    // settingsChanged() before the office is used.
    settings::writeOfficeSettings(office);
    office::settingsChanged();
    settings::saveCompany({"Papelaria Central", "Braga", "", ""});
    auto w = openWindow();

    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonCopiar")->click();
    const QString report = driver.texts().value(0);
    // The line break before and the full stop after pin the whole count: "1." does not match "10."
    // or "11.".
    QVERIFY2(report.contains(QStringLiteral("\nEmpresas acrescentadas: 1.\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\nAtas acrescentadas: 0.")), qPrintable(report));
    QList<settings::CompanyTexts> companies;
    office::theRegister().readCompanies(
        [&](const settings::CompanyTexts& company) { companies << company; });
    QCOMPARE(companies.value(0)[0], QStringLiteral("Papelaria Central"));

    QString asked;
    // Answering No must leave the office in use. The question's text comes back through asked.
    driver.expect(answeringBox(QMessageBox::No, &asked));
    button(*w, "ButtonDeixarDeUsar")->click();
    QVERIFY2(asked.startsWith(QStringLiteral("Deixar de usar a base de dados do escritório")),
             qPrintable(asked));
    QVERIFY(office::enabled());

    // Two boxes follow this one click: the question, answered Yes, and then a second one, so both
    // are arranged beforehand and in that order.
    driver.expect(answeringBox(QMessageBox::Yes, &asked));
    driver.expectBox();
    button(*w, "ButtonDeixarDeUsar")->click();
    QVERIFY(!settings::readOfficeSettings());
    QVERIFY(!office::enabled());
    QVERIFY(!button(*w, "ButtonCopiar")->isEnabled());
    // The desk has left the office by now, so the row is read with psql on the server itself. The
    // output is trimmed of its line end.
    QString inOffice;
    QVERIFY(server_->psql(QStringLiteral("SELECT empresa FROM ortavel.empresas"), kDatabase,
                          &inOffice));
    QCOMPARE(inOffice.trimmed(), QStringLiteral("Papelaria Central"));
}

// Each TLS choice says in Portuguese what it does, libpq's word after it;
// the word is what is kept, and shown again as its choice. (Over the
// server's socket, libpq leaves TLS aside, so "require" connects.)
void EscritorioWindowTest::tlsChoicesSayWhatTheyDo() {
    StoreFixture store;
    auto w = openWindow();
    auto* tls = child<QComboBox>(*w, "ComboBoxTLS");
    // Pins the order as well as the wording of the choices. It also guards the findText() below,
    // which gives -1 for a text not in the list and would leave nothing chosen.
    QStringList choices;
    for (int i = 0; i < tls->count(); ++i) {
        choices << tls->itemText(i);
    }
    QCOMPARE(
        choices,
        QStringList({QString::fromUtf8("Sem TLS (disable)"),
                     QString::fromUtf8("Sem TLS, ou com TLS se o servidor o exigir (allow)"),
                     QString::fromUtf8("Com TLS se o servidor o tiver (prefer)"),
                     QString::fromUtf8("Só com TLS (require)"),
                     QString::fromUtf8("Só com TLS e certificado válido (verify-ca)"),
                     QString::fromUtf8("Só com TLS, certificado e nome válidos (verify-full)")}));
    fillIn(*w, server_->socketDir(), server_->port());
    tls->setCurrentIndex(tls->findText(QString::fromUtf8("Só com TLS (require)")));
    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    // If nothing was kept, value_or() gives default settings to compare, where reading the empty
    // optional would be undefined.
    QCOMPARE(settings::readOfficeSettings().value_or(settings::OfficeSettings{}).sslMode,
             QStringLiteral("require"));
    w = openWindow();
    QCOMPARE(child<QComboBox>(*w, "ComboBoxTLS")->currentText(),
             QString::fromUtf8("Só com TLS (require)"));
}

// The companies whose fields differ, and those not copied for a company of
// the office of the same name and another taxpayer number, are named one a
// line under their headings.
void EscritorioWindowTest::theCopyNamesWhatItLeavesToSettle() {
    StoreFixture store;
    settings::OfficeSettings office;
    office.host = server_->socketDir();
    office.port = server_->port();
    office.database = kDatabase;
    office.user = kRole;
    settings::writeOfficeSettings(office);
    office::settingsChanged();
    // Alfa has one taxpayer number in the office (503 004 219) and another on the desk (507 312
    // 450), so it is not copied. Beta has none on either side and differs only in its town, Braga
    // against Lisboa, so it is taken as the same company and the office's fields stay.
    office::theRegister().saveCompany({"Alfa, Lda", "Porto", "503 004 219", ""});
    office::theRegister().saveCompany({"Beta, S.A.", "Braga", "", ""});
    settings::saveCompany({"Alfa, Lda", "Faro", "507 312 450", ""});
    settings::saveCompany({"Beta, S.A.", "Lisboa", "", ""});
    auto w = openWindow();

    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonCopiar")->click();
    const QString report = driver.texts().value(0);
    // The text runs on from Beta's line to the next heading, which shows that Beta stands alone
    // under the first one. The check after it shows the same of Alfa at the report's end.
    QVERIFY2(report.contains(QString::fromUtf8("\n\nEmpresas com dados diferentes (ficaram os do "
                                               "escritório; corrija-os lá se for preciso):\n"
                                               "Beta, S.A.\n\nEmpresas não copiadas: ")),
             qPrintable(report));
    QVERIFY2(report.endsWith(QStringLiteral("copie de novo:\nAlfa, Lda")), qPrintable(report));
}

// Three desks, each its own store, one office: a name is one desk's, told
// to another that would take it, whatever its case or blanks; the desk that
// holds it keeps it as it saves again, and gives it up for another name.
void EscritorioWindowTest::aNameAnotherDeskHoldsIsRefused() {
    // Saves once from a new window, under whichever store is current, and expects one box. All
    // saves share the driver, so the first save's box is at 0, the second's at 1 and so on. The
    // window is returned for the caller to inspect, and is destroyed at once if not taken.
    const auto saveAs = [this](const QString& desk, ModalDriver& driver) {
        auto w = openWindow();
        fillIn(*w, server_->socketDir(), server_->port());
        child<QLineEdit>(*w, "EditPosto")->setText(desk);
        driver.expectBox();
        button(*w, "ButtonGuardar")->click();
        return w;
    };
    ModalDriver driver;
    // Held by pointer because it must outlive the second desk's block and yet end before the third
    // desk's store is made.
    auto first = std::make_unique<StoreFixture>();
    saveAs(QStringLiteral("Balcao"), driver);
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    {
        StoreFixture second;
        // Clashes with "Balcao" despite case and blanks. The message shows the name without its
        // blanks but in the case typed: «BALCAO».
        auto w = saveAs(QStringLiteral(" BALCAO "), driver);
        QCOMPARE(driver.boxes.value(1).icon, QMessageBox::Critical);
        QVERIFY2(driver.texts().value(1).startsWith(QStringLiteral(
                     "O nome de posto «BALCAO» já é o de outro posto do escritório (ligado pela "
                     "última vez em ")),
                 qPrintable(driver.texts().value(1)));
        // The message is checked in two pieces, since the time between them changes from run to
        // run.
        QVERIFY(driver.texts().value(1).endsWith(
            QStringLiteral("). Escolha outro nome para este posto.")));
        QVERIFY(!settings::readOfficeSettings());
        // After the refusal the cursor is in the field to correct.
        QCOMPARE(w->focusWidget(), child<QLineEdit>(*w, "EditPosto"));
        saveAs(QStringLiteral("Balcao 2"), driver);
        QCOMPARE(driver.boxes.value(2).icon, QMessageBox::Information);
    }
    // Back on the first desk: saving its own name again is no clash. The save after it, as "Balcao
    // 3", frees "Balcao" for the third desk.
    saveAs(QStringLiteral("Balcao"), driver);
    QCOMPARE(driver.boxes.value(3).icon, QMessageBox::Information);
    saveAs(QStringLiteral("Balcao 3"), driver);
    QCOMPARE(driver.boxes.value(4).icon, QMessageBox::Information);
    first.reset();
    StoreFixture third;
    saveAs(QStringLiteral("Balcao"), driver);
    QCOMPARE(driver.boxes.value(5).icon, QMessageBox::Information);
    // The third desk now holds "Balcao", the second "Balcao 2" and the first "Balcao 3". Exactly
    // three rows show that the renamed desk left no row behind under its old name.
    QString names;
    QVERIFY(server_->psql(QStringLiteral("SELECT posto FROM ortavel.postos ORDER BY posto"),
                          kDatabase, &names));
    QCOMPARE(names.trimmed().split('\n'), (QStringList{"Balcao", "Balcao 2", "Balcao 3"}));
}

// The role's password is in the file, but others may read the file, so
// libpq ignores it: told so, with the file and its mode, not as missing.
void EscritorioWindowTest::aPasswordFileLibpqIgnoresIsToldExactly() {
    StoreFixture store;
    const QString file = server_->passwordFile(kDatabase, kRole, kPassword);
    // Owner read and write make 0600, group read adds 0040 and others' read 0004: the 0644 the
    // message must show. On Unix, libpq ignores a password file that group or others can access.
    QVERIFY(QFile::setPermissions(
        file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    qputenv("PGPASSFILE", file.toLocal8Bit());
    auto w = openWindow();
    fillIn(*w, server_->socketDir(), server_->port());
    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonTestar")->click();
    // Compared whole, not by its start. The file's path stands twice in the text, and the one
    // arg(file) fills both places of %3.
    QCOMPARE(
        driver.texts().value(0),
        QStringLiteral("A base de dados do escritório (%1:%2/escritorio) pede a palavra-passe "
                       "do utilizador «ortavel». O ficheiro de palavras-passe %3 existe, mas o "
                       "PostgreSQL ignora-o porque as suas permissões (0644) deixam outros "
                       "utilizadores lê-lo: dê-lhe as permissões 0600 (só o dono o lê e "
                       "escreve), por exemplo com «chmod 600 %3».")
            .arg(server_->socketDir())
            .arg(server_->port())
            .arg(file));
    // The same window and file connect once the mode is 0600, so the permissions alone caused the
    // refusal.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    driver.expectBox();
    button(*w, "ButtonTestar")->click();
    QVERIFY2(driver.texts().value(1).startsWith(QStringLiteral("Ligação estabelecida")),
             qPrintable(driver.texts().value(1)));
}

// TLS asked for, over the server's socket, where PostgreSQL uses none: the
// connection is told as made without it. Allowed only, nothing is said.
void EscritorioWindowTest::tlsAskedForOverTheSocketIsToldAsNotUsed() {
    StoreFixture store;
    auto w = openWindow();
    fillIn(*w, server_->socketDir(), server_->port());
    auto* tls = child<QComboBox>(*w, "ComboBoxTLS");
    ModalDriver driver;
    // Chooses by the item's data, libpq's bare word, not by the text shown. The order matters
    // below: box 0 is for require, box 1 for prefer.
    for (const char* mode : {"require", "prefer"}) {
        tls->setCurrentIndex(tls->findData(QString::fromLatin1(mode)));
        driver.expectBox();
        button(*w, "ButtonTestar")->click();
    }
    QVERIFY2(driver.texts().value(0).endsWith(
                 QStringLiteral("As tabelas do Ortavel estão prontas. O TLS pedido (require) não "
                                "é usado nesta ligação: passa pelo socket local do servidor, fora "
                                "da rede, onde o PostgreSQL não usa TLS.")),
             qPrintable(driver.texts().value(0)));
    // Ending on this sentence proves that no remark about TLS follows it for prefer.
    QVERIFY2(
        driver.texts().value(1).endsWith(QStringLiteral("As tabelas do Ortavel estão prontas.")),
        qPrintable(driver.texts().value(1)));
}

// Makes the application object and runs the private slots as tests. The .moc include must follow,
// as the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(EscritorioWindowTest)
#include "EscritorioWindowTest.moc"
