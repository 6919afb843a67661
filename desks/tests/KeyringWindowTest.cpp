#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

#include "desks/EscritorioWnd.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/Connection.h"
#include "office/Keyring.h"
#include "office/Session.h"
#include "office/tests/support/TestKeyring.h"
#include "office/tests/support/TestServer.h"
#include "settings/OfficeSettings.h"
#include "settings/tests/StoreFixture.h"

using frame::test::answeringBox;
using frame::test::child;
using frame::test::ModalDriver;
using office::test::TestKeyring;
using settings::test::StoreFixture;

namespace {

const QString kDatabase = QStringLiteral("escritorio");
const QString kRole = QStringLiteral("ortavel");
const QString kPassword = QStringLiteral("segredo-do-porta-chaves");

QPushButton* button(const QWidget& window, const char* name) {
    return child<QPushButton>(window, name);
}

std::unique_ptr<desks::TEscritorioWnd> openWindow() {
    auto window = std::make_unique<desks::TEscritorioWnd>();
    window->show();
    return window;
}

void fillIn(const QWidget& window, const office::test::TestServer& server,
            const QString& password) {
    child<QLineEdit>(window, "EditServidor")->setText(server.socketDir());
    child<QSpinBox>(window, "SpinBoxPorta")->setValue(server.port());
    child<QLineEdit>(window, "EditBaseDados")->setText(kDatabase);
    child<QLineEdit>(window, "EditUtilizador")->setText(kRole);
    QTest::keyClicks(child<QLineEdit>(window, "EditPalavraPasse"), password);
}

settings::OfficeSettings officeOf(const office::test::TestServer& server) {
    settings::OfficeSettings office;
    office.host = server.socketDir();
    office.port = server.port();
    office.database = kDatabase;
    office.user = kRole;
    office.keyring = true;
    return office;
}

// The files under folder, but those under except, whose bytes hold text.
QStringList filesHolding(const QString& folder, const QString& text, const QString& except) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!except.isEmpty() && path.startsWith(except + QLatin1Char('/'))) {
            continue;
        }
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) {
            found << path;
        }
    }
    return found;
}

}  // namespace

// The password typed in the "Base de dados do escritório" window, kept in a
// keyring of the test's own (a message bus and a GNOME keyring daemon of its
// own) and given to libpq at each connection; no password file anywhere
// (PGPASSFILE names none that exists).
class KeyringWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<office::test::TestServer> server_;
    std::unique_ptr<TestKeyring> keyring_;

  private slots:
    void initTestCase() {
        server_ = std::make_unique<office::test::TestServer>();
        QVERIFY2(server_->ok(), qPrintable(server_->error()));
        QVERIFY2(server_->setUpOffice(kDatabase, kRole, kPassword), qPrintable(server_->error()));
        keyring_ = std::make_unique<TestKeyring>();
        QVERIFY2(keyring_->ok(), qPrintable(keyring_->error()));
        qputenv("PGPASSFILE", (keyring_->folder() + QStringLiteral("/no-pgpass")).toLocal8Bit());
    }
    // Each test's desk is new to the office: the desks it knew are
    // forgotten.
    void cleanup() {
        office::forgetInKeyring(officeOf(*server_));
        office::settingsChanged();
        QVERIFY(server_->forgetDesks(kDatabase));
    }
    void cleanupTestCase() {
        qunsetenv("PGPASSFILE");
        keyring_.reset();
        server_.reset();
    }

    void keptInTheKeyringAndGivenAtEachConnection();
    void aPasswordRefusedIsNotKept();
    void keptNowhereWhenNotAsked();
};

void KeyringWindowTest::keptInTheKeyringAndGivenAtEachConnection() {
    StoreFixture store;
    auto w = openWindow();
    QCOMPARE(child<QLineEdit>(*w, "EditPalavraPasse")->echoMode(), QLineEdit::Password);
    QVERIFY(child<QCheckBox>(*w, "CheckBoxPortaChaves")->isChecked());
    fillIn(*w, *server_, kPassword);

    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    QVERIFY2(driver.texts().value(0).endsWith(QString::fromUtf8(
                 "A palavra-passe ficou guardada no porta-chaves do ambiente de trabalho.")),
             qPrintable(driver.texts().value(0)));
    QVERIFY(child<QLineEdit>(*w, "EditPalavraPasse")->text().isEmpty());
    QVERIFY(settings::readOfficeSettings().value_or(settings::OfficeSettings{}).keyring);

    // Read back from the keyring, and given to each new connection: the
    // desk's, after it is lost, and the window's test.
    QByteArray kept = office::connectionPassword(officeOf(*server_), QString());
    QCOMPARE(QString::fromUtf8(kept), kPassword);
    QCOMPARE(office::connection().exec("SELECT current_user").text(0, 0), kRole);
    office::disconnect();
    QCOMPARE(office::connection().exec("SELECT current_user").text(0, 0), kRole);
    w = openWindow();
    QCOMPARE(child<QLineEdit>(*w, "EditPalavraPasse")->placeholderText(),
             QStringLiteral("(guardada no porta-chaves)"));
    driver.expectBox();
    button(*w, "ButtonTestar")->click();
    QVERIFY2(driver.texts().value(1).startsWith(QString::fromUtf8("Ligação estabelecida")),
             qPrintable(driver.texts().value(1)));

    // Never in the program's files (its store, its folder), the keyring's
    // own aside, nor in what it told.
    QVERIFY(!QFile::exists(qEnvironmentVariable("PGPASSFILE")));
    QCOMPARE(filesHolding(qEnvironmentVariable("XDG_CONFIG_HOME"), kPassword, QString()),
             QStringList());
    QCOMPARE(filesHolding(keyring_->folder(), kPassword, keyring_->keyringFiles()), QStringList());
    for (const QString& told : driver.texts()) {
        QVERIFY(!told.contains(kPassword));
    }

    // Left, the desk forgets it.
    driver.expect(answeringBox(QMessageBox::Yes));
    driver.expectBox();
    button(*w, "ButtonDeixarDeUsar")->click();
    QVERIFY(office::connectionPassword(officeOf(*server_), QString()).isEmpty());
}

// A password the server refuses is told, and kept nowhere.
void KeyringWindowTest::aPasswordRefusedIsNotKept() {
    StoreFixture store;
    auto w = openWindow();
    fillIn(*w, *server_, QStringLiteral("errada"));
    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Critical);
    QVERIFY2(driver.texts().value(0).contains(
                 QString::fromUtf8("recusou o utilizador «ortavel» ou a sua palavra-passe")),
             qPrintable(driver.texts().value(0)));
    QVERIFY(!settings::readOfficeSettings());
    QVERIFY(office::connectionPassword(officeOf(*server_), QString()).isEmpty());
}

// With the box unticked, the password typed serves the test alone: the
// settings are kept, the password is not, and the window says where the
// desk will look for it.
void KeyringWindowTest::keptNowhereWhenNotAsked() {
    StoreFixture store;
    auto w = openWindow();
    fillIn(*w, *server_, kPassword);
    child<QCheckBox>(*w, "CheckBoxPortaChaves")->setChecked(false);
    ModalDriver driver;
    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    QVERIFY2(driver.texts().value(0).contains(
                 QString::fromUtf8(
                     "A palavra-passe não foi guardada: nas próximas ligações, o PostgreSQL "
                     "procura-a no seu ficheiro de palavras-passe (%1)")
                     .arg(qEnvironmentVariable("PGPASSFILE"))),
             qPrintable(driver.texts().value(0)));
    const auto saved = settings::readOfficeSettings();
    QVERIFY(saved && !saved->keyring);
    QVERIFY(office::connectionPassword(officeOf(*server_), QString()).isEmpty());
}

QTEST_MAIN(KeyringWindowTest)
#include "KeyringWindowTest.moc"
