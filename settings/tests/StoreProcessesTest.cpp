#include <QProcess>
#include <QTest>
#include <optional>

#include "settings/SavedSettings.h"
#include "settings/tests/SaveSeries.h"
#include "settings/tests/StoreFixture.h"

using settings::test::Save;
using settings::test::StoreFixture;

namespace {

// Another instance of the program saving a numbered series (StoreSaver.cpp).
class Saver {
  public:
    Saver(const QString& writer, int saves, const QStringList& keys) {
        process_.start(QStringLiteral(STORE_SAVER),
                       QStringList{writer, QString::number(saves)} + keys);
    }
    ~Saver() {
        process_.kill();
        process_.waitForFinished();
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // The last save it has reported done, reading what it said so far.
    int lastReported() {
        const QList<QByteArray> lines = (pending_ += process_.readAllStandardOutput()).split('\n');
        for (const QByteArray& line : lines) {
            if (!line.isEmpty()) {
                reported_ = line.toInt();
            }
        }
        pending_ = lines.last();  // a number not yet ended by its line break
        return reported_;
    }

    // Waits until save k has been reported.
    bool waitFor(int k) {
        while (lastReported() < k) {
            if (!process_.waitForReadyRead(30000)) {
                return false;
            }
        }
        return true;
    }

    void killNow() {
        process_.kill();  // SIGKILL: no chance to finish what it was doing
        process_.waitForFinished();
    }

    // Runs to its end; true when every save succeeded.
    bool finishes() {
        const bool ended =
            process_.state() == QProcess::NotRunning || process_.waitForFinished(240000);
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

  private:
    QProcess process_;
    QByteArray pending_;
    int reported_ = 0;
};

QStringList readTerm(const QString& keyName) {
    QStringList lines;
    settings::readTermText(settings::test::termKeyNamed(keyName),
                           {[&] { lines.clear(); }, [&](const QString& l) { lines << l; }});
    return lines;
}

settings::CompanyTexts readCompany() {
    settings::CompanyTexts texts;
    settings::readCompanyFields([&](settings::CompanyField field, const QString& text) {
        texts[static_cast<std::size_t>(field)] = text;
    });
    return texts;
}

}  // namespace

// The store shared with other instances of the program, and a program
// killed while saving: every save is kept whole or not at all.
class StoreProcessesTest : public QObject {
    Q_OBJECT
  private slots:
    // Killed at some point of a series of 200 saves, the instance leaves the
    // last save it finished, or the one it was making, complete; never a mix.
    void killedWhileSavingLeavesWholeSaves_data() {
        QTest::addColumn<int>("killAfter");
        for (int k : {1, 57, 143, 199}) {
            QTest::addRow("after save %d", k) << k;
        }
    }
    void killedWhileSavingLeavesWholeSaves() {
        QFETCH(int, killAfter);
        StoreFixture store;
        Saver saver(QStringLiteral("S"), 200, {"abertura", "cabecalho"});
        QVERIFY2(saver.waitFor(killAfter), qPrintable(saver.errors()));
        saver.killNow();
        const int done = saver.lastReported();

        const auto term = settings::test::termSaveOf(readTerm(QStringLiteral("abertura")));
        const auto company = settings::test::companySaveOf(readCompany());
        QVERIFY2(term, qPrintable(readTerm(QStringLiteral("abertura")).join('|')));
        QVERIFY2(company, qPrintable(readCompany()[0]));
        QVERIFY2(term->k == done || term->k == done + 1, qPrintable(QString::number(term->k)));
        QVERIFY(company->k == term->k || company->k == term->k - 1);

        // The next save, by another instance, finds the store sound.
        settings::writeTermText(settings::test::termKeyNamed(QStringLiteral("abertura")),
                                {"depois"});
        QCOMPARE(readTerm(QStringLiteral("abertura")), QStringList{"depois"});
    }

    // Two instances making their first saves at the same moment, on a store
    // that does not exist yet: both find a sound store, whoever makes it.
    void twoInstancesMakingTheStoreAtOnce() {
        for (int round = 0; round < 60; ++round) {
            StoreFixture store;
            Saver a(QStringLiteral("A"), 1, {"abertura"});
            Saver b(QStringLiteral("B"), 1, {"cabecalho"});
            QVERIFY2(a.finishes(), qPrintable(a.errors()));
            QVERIFY2(b.finishes(), qPrintable(b.errors()));
        }
    }

    // Two instances saving 500 times each, one key each and one key both,
    // while a third reads: every save succeeds, every read sees whole saves,
    // and each key ends with the last save made to it.
    void twoInstancesSavingLoseNothing() {
        StoreFixture store;
        constexpr int kSaves = 500;
        Saver a(QStringLiteral("A"), kSaves, {"abertura", "cabecalho"});
        Saver b(QStringLiteral("B"), kSaves, {"encerramento", "cabecalho"});
        int reads = 0;
        while (a.lastReported() < kSaves || b.lastReported() < kSaves) {
            if (a.lastReported() > 0 && b.lastReported() > 0) {
                const QStringList abertura = readTerm(QStringLiteral("abertura"));
                const settings::CompanyTexts company = readCompany();
                QVERIFY2(settings::test::termSaveOf(abertura), qPrintable(abertura.join('|')));
                QVERIFY2(settings::test::companySaveOf(company), qPrintable(company[0]));
                ++reads;
            }
            QTest::qWait(5);
            if (a.lastReported() == 0 || b.lastReported() == 0) {
                QVERIFY2(a.waitFor(1), qPrintable(a.errors()));
                QVERIFY2(b.waitFor(1), qPrintable(b.errors()));
            }
        }
        QVERIFY2(a.finishes(), qPrintable(a.errors()));
        QVERIFY2(b.finishes(), qPrintable(b.errors()));
        QVERIFY(reads > 0);

        QCOMPARE(settings::test::termSaveOf(readTerm(QStringLiteral("abertura"))),
                 (Save{QStringLiteral("A"), kSaves}));
        QCOMPARE(settings::test::termSaveOf(readTerm(QStringLiteral("encerramento"))),
                 (Save{QStringLiteral("B"), kSaves}));
        const auto company = settings::test::companySaveOf(readCompany());
        QVERIFY(company == (Save{QStringLiteral("A"), kSaves}) ||
                company == (Save{QStringLiteral("B"), kSaves}));
    }
};

QTEST_GUILESS_MAIN(StoreProcessesTest)
#include "StoreProcessesTest.moc"
