#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/SettingsTexts.h"
#include "settings/tests/StoreFixture.h"

using settings::Registry;
using settings::test::registryFailure;
using settings::test::StoreFixture;

namespace {

const QString kKey = QString::fromLatin1(settings::kCabecalhoKey);

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets environment variables for as long as it lives.
class Environment {
  public:
    void set(const char* name, const QByteArray& value) {
        saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

  private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> saved_;
};

void saveCompany(const QString& name) {
    settings::writeCompanyFields({name, "Sede", "Cont", "Matr"});
}

QString savedCompany() {
    QString company;
    settings::readCompanyFields([&](settings::CompanyField field, const QString& text) {
        if (field == settings::CompanyField::Empresa)
            company = text;
    });
    return company;
}

QString damagedMessage(const QString& path) {
    return QString::fromUtf8(settings::texts::kStoreDamaged).arg(path);
}

}  // namespace

// Where the store lives and what it makes there: the XDG rule for the
// configuration folder, private modes whatever the umask, and no writing
// through anything that is not a file of the user's own.
class StorePlaceTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir root_;

  private slots:
    // A configuration home that is not absolute is ignored: the store goes
    // to ~/.config, never under the working folder.
    void relativeConfigHomeIsIgnored() {
        Environment environment;
        environment.set("HOME", QFile::encodeName(root_.filePath("home")));
        environment.set("XDG_CONFIG_HOME", "relativo/config");
        QVERIFY(QDir::setCurrent(root_.path()));
        saveCompany("Sol, Lda");
        QVERIFY(QFile::exists(root_.filePath("home/.config/ortavel/settings.db")));
        QVERIFY(!QFile::exists(root_.filePath("relativo")));
        QCOMPARE(savedCompany(), QStringLiteral("Sol, Lda"));
    }

    // Under any umask, each folder the store makes is 0700 and the file 0600.
    void madeFoldersArePrivateUnderAnyUmask_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 000") << 0000;
        QTest::newRow("umask 022") << 0022;
        QTest::newRow("umask 077") << 0077;
    }
    void madeFoldersArePrivateUnderAnyUmask() {
        QFETCH(int, mask);
        QTemporaryDir dir;
        Environment environment;
        environment.set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("a/b")));
        const mode_t previous = ::umask(static_cast<mode_t>(mask));
        const auto restoreMask = qScopeGuard([previous] { ::umask(previous); });
        saveCompany("Sol, Lda");
        for (const char* folder : {"a", "a/b", "a/b/ortavel"})
            QCOMPARE(modeOf(dir.filePath(folder)), mode_t(0700));
        QCOMPARE(modeOf(dir.filePath("a/b/ortavel/settings.db")), mode_t(0600));
        QCOMPARE(savedCompany(), QStringLiteral("Sol, Lda"));
    }

    // A folder that is there keeps its mode, also when ortavel/ is a link to
    // a folder elsewhere: the store goes into the folder it names.
    void folderThatIsThereKeepsItsMode() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("config"));
        QVERIFY(QDir(dir.path()).mkpath("elsewhere"));
        ::chmod(QFile::encodeName(dir.filePath("config")).constData(), 0755);
        ::chmod(QFile::encodeName(dir.filePath("elsewhere")).constData(), 0751);
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("config/ortavel")));
        Environment environment;
        environment.set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        QCOMPARE(registryFailure([] { saveCompany("Sol, Lda"); }), QString());
        QCOMPARE(modeOf(dir.filePath("config")), mode_t(0755));
        QCOMPARE(modeOf(dir.filePath("elsewhere")), mode_t(0751));
        QVERIFY(QFile::exists(dir.filePath("elsewhere/settings.db")));
    }

    // A settings.db that is a link, a FIFO, a device or an empty file the
    // program did not make is reported as a damaged store, on reading and on
    // saving, and nothing is written through it.
    void somethingElseWhereTheFileGoes_data() {
        using Make = std::function<void(const QString& store, const QString& outside)>;
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("outside");  // a file the link leads to, checked unchanged
        QTest::newRow("link to a file") << Make([](const QString& store, const QString& outside) {
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("conteúdo de outro programa");
            file.close();
            QVERIFY(QFile::link(outside, store));
        }) << "outro.txt";
        QTest::newRow("link to nowhere") << Make([](const QString& store, const QString& outside) {
            QVERIFY(QFile::link(outside, store));
        }) << "nada.db";
        QTest::newRow("FIFO") << Make([](const QString& store, const QString&) {
            QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
        }) << QString();
        QTest::newRow("device") << Make([](const QString& store, const QString&) {
            QVERIFY(QFile::link("/dev/null", store));
        }) << QString();
        QTest::newRow("empty file") << Make([](const QString& store, const QString&) {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }) << QString();
    }
    void somethingElseWhereTheFileGoes() {
        using Make = std::function<void(const QString& store, const QString& outside)>;
        QFETCH(Make, make);
        QFETCH(QString, outside);
        StoreFixture fixture;
        const QString store = fixture.storePath();
        QVERIFY(QDir().mkpath(QFileInfo(store).path()));
        QTemporaryDir elsewhere;
        const QString outsidePath = outside.isEmpty() ? QString() : elsewhere.filePath(outside);
        make(store, outsidePath);
        QByteArray outsideBefore;
        if (!outsidePath.isEmpty() && QFile::exists(outsidePath)) {
            QFile file(outsidePath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            outsideBefore = file.readAll();
        }

        QCOMPARE(registryFailure([] { savedCompany(); }), damagedMessage(store));
        QCOMPARE(registryFailure([] { saveCompany("Sol, Lda"); }), damagedMessage(store));
        if (!outsidePath.isEmpty()) {
            QFile file(outsidePath);
            QCOMPARE(file.exists(), !outsideBefore.isEmpty());
            if (file.open(QIODevice::ReadOnly))
                QCOMPARE(file.readAll(), outsideBefore);
        }
        QCOMPARE(QDir(QFileInfo(store).path())
                     .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"settings.db"});
    }
};

QTEST_MAIN(StorePlaceTest)
#include "StorePlaceTest.moc"
