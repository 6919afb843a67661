#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

#include <sys/stat.h>

#include "desks/EscritorioWnd.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/Connection.h"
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
// With the characters a password file escapes.
const QString kPassword = QStringLiteral("sem:porta\\chaves");
// A line of the user's own for another server, kept as it is.
const QByteArray kOtherLine = "outro.servidor:5432:contas:ana:a\\:b\n";
// The line it held for the office's database, with an old password (%1 the
// server's socket folder): the one written takes its place.
const char kOldLine[] = "%1:5432:escritorio:ortavel:antiga\n";

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QPushButton* button(const QWidget& window, const char* name) {
    return child<QPushButton>(window, name);
}

std::unique_ptr<desks::TEscritorioWnd> openWindow() {
    auto window = std::make_unique<desks::TEscritorioWnd>();
    window->show();
    return window;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The "Base de dados do escritório" window on a desktop without a keyring
// (a message bus of the test's own with no Secret Service on it): the
// password typed is written into libpq's password file only when the user
// says so.
class NoKeyringWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<office::test::TestServer> server_;
    std::unique_ptr<TestKeyring> bus_;
    QString passwordFile_;

  private slots:
    void initTestCase() {
        server_ = std::make_unique<office::test::TestServer>();
        QVERIFY2(server_->ok(), qPrintable(server_->error()));
        QVERIFY2(server_->setUpOffice(kDatabase, kRole, kPassword), qPrintable(server_->error()));
        bus_ = std::make_unique<TestKeyring>(TestKeyring::Kind::WithoutSecrets);
        QVERIFY2(bus_->ok(), qPrintable(bus_->error()));
        passwordFile_ = bus_->folder() + QStringLiteral("/pgpass");
        qputenv("PGPASSFILE", passwordFile_.toLocal8Bit());
    }
    void init() {
        // The user's file as it was, readable by others (libpq ignores it),
        // the office's line in it out of date.
        QFile file(passwordFile_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(kOldLine).replace("%1", QFile::encodeName(server_->socketDir())) +
                   kOtherLine);
        file.close();
        QVERIFY(::chmod(QFile::encodeName(passwordFile_).constData(), 0644) == 0);
    }
    // Each test's desk is new to the office: the desks it knew are
    // forgotten.
    void cleanup() {
        office::settingsChanged();
        QVERIFY(server_->forgetDesks(kDatabase));
    }
    void cleanupTestCase() {
        qunsetenv("PGPASSFILE");
        bus_.reset();
        server_.reset();
    }

    void askedBeforeThePasswordFileIsWritten_data();
    void askedBeforeThePasswordFileIsWritten();
};

void NoKeyringWindowTest::askedBeforeThePasswordFileIsWritten_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("written when asked") << true;
    QTest::newRow("left alone otherwise") << false;
}

void NoKeyringWindowTest::askedBeforeThePasswordFileIsWritten() {
    QFETCH(bool, yes);
    StoreFixture store;
    auto w = openWindow();
    child<QLineEdit>(*w, "EditServidor")->setText(server_->socketDir());
    child<QSpinBox>(*w, "SpinBoxPorta")->setValue(server_->port());
    child<QLineEdit>(*w, "EditBaseDados")->setText(kDatabase);
    child<QLineEdit>(*w, "EditUtilizador")->setText(kRole);
    QTest::keyClicks(child<QLineEdit>(*w, "EditPalavraPasse"), kPassword);

    ModalDriver driver;
    QString asked;
    driver.expect(answeringBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked));
    driver.expectBox();
    button(*w, "ButtonGuardar")->click();
    QVERIFY2(asked.startsWith(
                 QString::fromUtf8("O porta-chaves do ambiente de trabalho não está disponível (")),
             qPrintable(asked));
    QVERIFY2(asked.endsWith(QString::fromUtf8("Quer que o Ortavel escreva a palavra-passe no "
                                              "ficheiro de palavras-passe do PostgreSQL (%1), só "
                                              "legível por si?")
                                .arg(passwordFile_)),
             qPrintable(asked));
    QCOMPARE(driver.boxes.size(), 1);
    const QString told = driver.texts().value(0);
    QCOMPARE(driver.boxes.value(0).icon, QMessageBox::Information);
    const auto saved = settings::readOfficeSettings();
    QVERIFY(saved && !saved->keyring);
    QVERIFY(!asked.contains(kPassword) && !told.contains(kPassword));
    QVERIFY(!store.dump().contains(kPassword));

    if (yes) {
        QVERIFY2(told.endsWith(QString::fromUtf8("A palavra-passe ficou guardada no ficheiro de "
                                                 "palavras-passe do PostgreSQL (%1), só legível "
                                                 "por si.")
                                   .arg(passwordFile_)),
                 qPrintable(told));
        QCOMPARE(modeOf(passwordFile_), 0600);
        QCOMPARE(contentsOf(passwordFile_), kOtherLine + QFile::encodeName(server_->socketDir()) +
                                                ":5432:escritorio:ortavel:sem\\:porta\\\\chaves\n");
        // libpq takes it from there.
        QCOMPARE(office::connection().exec("SELECT current_user").text(0, 0), kRole);
    } else {
        QVERIFY2(told.contains(QString::fromUtf8("A palavra-passe não foi guardada")),
                 qPrintable(told));
        QCOMPARE(contentsOf(passwordFile_),
                 QByteArray(kOldLine).replace("%1", QFile::encodeName(server_->socketDir())) +
                     kOtherLine);
        QCOMPARE(modeOf(passwordFile_), 0644);
    }
}

QTEST_MAIN(NoKeyringWindowTest)
#include "NoKeyringWindowTest.moc"
