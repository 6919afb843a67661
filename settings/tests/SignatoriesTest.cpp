#include <QTest>

#include <algorithm>

#include "settings/Books.h"
#include "settings/Signatories.h"
#include "settings/tests/StoreFixture.h"

using settings::test::registryFailure;
using settings::test::StoreFixture;

using namespace settings;

namespace {

const QString kRibeira = QStringLiteral("Tipografia Ribeira, Lda");
const QString kSol = QStringLiteral("Sol, Lda");
const QString kActas = QStringLiteral("A C T A S");

// One member of each role, in the order of MemberRole.
QList<Member> oneOfEachRole() {
    return {
        {QStringLiteral("Ana Gerente"), MemberRole::Gerente},
        {QStringLiteral("Bruno Administrador"), MemberRole::Administrador},
        {QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa},
        {QStringLiteral("Duarte Secretário"), MemberRole::Secretario},
        {QStringLiteral("Eva Fiscal"), MemberRole::MembroConselhoFiscal},
        {QStringLiteral("Filipe Administrador do Condomínio"), MemberRole::AdministradorCondominio},
        {QStringLiteral("Gil Condómino"), MemberRole::Condomino},
        {QStringLiteral("Helena Outra"), MemberRole::Outro}};
}

// Whether the store holds the text in some value (the dump shows values in
// hexadecimal; the text is plain ASCII).
bool holdsText(const StoreFixture& store, const char* text) {
    return store.dump().contains(QString::fromLatin1(QByteArray(text).toHex().toUpper()));
}

// Whether the store holds text anywhere but in the numbering log's chain,
// which keeps each save of a minute's signatories as it was made.
bool holdsTextBesideTheLog(const StoreFixture& store, const char* text) {
    const QString hex = QString::fromLatin1(QByteArray(text).toHex().toUpper());
    const QStringList lines = store.dump().split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(hex) &&
               !line.section(QLatin1Char('|'), 0, 0)
                    .endsWith(QLatin1String("\\Anotacoes"), Qt::CaseInsensitive);
    });
}

QStringList namesOf(const QList<Signatory>& signatories) {
    QStringList names;
    for (const Signatory& signatory : signatories) {
        names << signatory.name;
    }
    return names;
}

}  // namespace

Q_DECLARE_METATYPE(settings::MeetingKind)

class SignatoriesTest : public QObject {
    Q_OBJECT

  private slots:
    // Who must sign a minute, by the kind of meeting it records, among
    // members of every role (two managers and two directors: all of the body
    // present sign): a general meeting's by its chair and secretary; a
    // board's, a management's, an audit board's by their members; a
    // condominium assembly's by its administrator alone (the owners it
    // names are ticked by hand); a minute of no kind proposes no one.
    void whoMustSignByTheMeetingsKind_data() {
        QTest::addColumn<MeetingKind>("kind");
        QTest::addColumn<QStringList>("signing");
        QTest::newRow("assembleia geral")
            << MeetingKind::AssembleiaGeral
            << QStringList{QStringLiteral("Carla Presidente"), QStringLiteral("Duarte Secretário")};
        QTest::newRow("conselho de administração")
            << MeetingKind::ConselhoAdministracao
            << QStringList{QStringLiteral("Bruno Administrador"),
                           QStringLiteral("Inês Administradora")};
        QTest::newRow("gerência") << MeetingKind::Gerencia
                                  << QStringList{QStringLiteral("Ana Gerente"),
                                                 QStringLiteral("João Gerente")};
        QTest::newRow("conselho fiscal")
            << MeetingKind::ConselhoFiscal << QStringList{QStringLiteral("Eva Fiscal")};
        QTest::newRow("assembleia de condóminos")
            << MeetingKind::AssembleiaCondominos
            << QStringList{QStringLiteral("Filipe Administrador do Condomínio")};
        QTest::newRow("no kind") << MeetingKind::None << QStringList();
    }
    void whoMustSignByTheMeetingsKind() {
        QFETCH(MeetingKind, kind);
        QFETCH(QStringList, signing);
        QList<Member> members = oneOfEachRole();
        members << Member{QStringLiteral("Inês Administradora"), MemberRole::Administrador}
                << Member{QStringLiteral("João Gerente"), MemberRole::Gerente};
        const QList<Signatory> proposed = proposedSignatories(kind, members);
        QCOMPARE(namesOf(proposed), signing);
        for (const Signatory& signatory : proposed) {
            QVERIFY(!signatory.hasSigned());
            QVERIFY(mustSign(kind, signatory.role));
        }
    }

    // Roles and kinds stored out of their range read as the fallback.
    void storedRolesAndKindsOutOfRangeFallBack() {
        QCOMPARE(memberRoleOf(3), MemberRole::Secretario);
        QCOMPARE(memberRoleOf(kMemberRoleCount), MemberRole::Outro);
        QCOMPARE(memberRoleOf(-1), MemberRole::Outro);
        QCOMPARE(meetingKindOf(5), MeetingKind::AssembleiaCondominos);
        QCOMPARE(meetingKindOf(kMeetingKindCount), MeetingKind::None);
        QCOMPARE(meetingKindOf(-2, MeetingKind::Gerencia), MeetingKind::Gerencia);
    }

    // A company's members are kept with it, in the order listed, their names
    // trimmed and the nameless left out; saved again they replace its own
    // and leave the other company's as they were; a company's name compares
    // as the desks compare it. A store nobody gave members to holds none.
    void aCompanysMembersAreKeptWithIt() {
        StoreFixture store;
        saveMembers(kRibeira, {});
        QVERIFY(!store.dump().contains(QStringLiteral("Membros")));
        QVERIFY(readMembers(kRibeira).isEmpty());
        saveMembers(kRibeira, oneOfEachRole());
        const QList<Member> sol = {{QStringLiteral("  Rui Sol "), MemberRole::Gerente},
                                   {QStringLiteral("   "), MemberRole::Secretario}};
        saveMembers(kSol, sol);
        QCOMPARE(readMembers(kRibeira), oneOfEachRole());
        QCOMPARE(readMembers(QStringLiteral("  tipografia RIBEIRA, lda")), oneOfEachRole());
        QCOMPARE(readMembers(kSol),
                 (QList<Member>{{QStringLiteral("Rui Sol"), MemberRole::Gerente}}));
        const QList<Member> fewer = {
            {QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa}};
        saveMembers(kRibeira, fewer);
        QCOMPARE(readMembers(kRibeira), fewer);
        QCOMPARE(readMembers(kSol),
                 (QList<Member>{{QStringLiteral("Rui Sol"), MemberRole::Gerente}}));
        QVERIFY(holdsText(store, "Carla"));
        QVERIFY(!holdsText(store, "Duarte"));
    }

    // Each minute keeps its meeting's kind and who must sign it, with the
    // day each signature was collected; saved again the minute's replace its
    // own and leave the other minutes' (and the other book's) as they were.
    // A minute given nothing holds no value, and one saved empty again
    // leaves none behind.
    void aMinutesSignaturesAreKeptWithIt() {
        StoreFixture store;
        saveSignatures(kRibeira, kActas, 1, 1, {});
        QVERIFY(!store.dump().contains(QStringLiteral("Reunioes")));
        QVERIFY(!store.dump().contains(QStringLiteral("Signatarios")));
        const MinuteSignatures general{
            MeetingKind::AssembleiaGeral,
            {{QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa, QDate(2026, 4, 3)},
             {QStringLiteral("Duarte Secretário"), MemberRole::Secretario, QDate()}}};
        const MinuteSignatures board{
            MeetingKind::ConselhoAdministracao,
            {{QStringLiteral("Bruno Administrador"), MemberRole::Administrador, QDate()}}};
        const MinuteSignatures kindOnly{MeetingKind::Gerencia, {}};
        saveSignatures(kRibeira, kActas, 1, 1, general);
        saveSignatures(kRibeira, kActas, 1, 4, board);
        saveSignatures(kRibeira, kActas, 2, 1, kindOnly);
        QMap<int, MinuteSignatures> found = readSignatures(kRibeira, kActas, 1);
        QCOMPARE(found.keys(), (QList<int>{1, 4}));
        QCOMPARE(found[1], general);
        QCOMPARE(found[4], board);
        QCOMPARE(found[1].missing(), QStringList{QStringLiteral("Duarte Secretário")});
        QCOMPARE(readSignatures(QStringLiteral("TIPOGRAFIA RIBEIRA, LDA"), kActas, 2).value(1),
                 kindOnly);
        QVERIFY(readSignatures(kSol, kActas, 1).isEmpty());

        MinuteSignatures signedAll = general;
        signedAll.signatories[1].signedOn = QDate(2026, 4, 5);
        saveSignatures(kRibeira, kActas, 1, 1, signedAll);
        found = readSignatures(kRibeira, kActas, 1);
        QCOMPARE(found[1], signedAll);
        QVERIFY(found[1].missing().isEmpty());
        QCOMPARE(found[4], board);

        saveSignatures(kRibeira, kActas, 1, 1, {});
        saveSignatures(kRibeira, kActas, 1, 4, {});
        QVERIFY(readSignatures(kRibeira, kActas, 1).isEmpty());
        QCOMPARE(readSignatures(kRibeira, kActas, 2).value(1), kindOnly);
        QVERIFY(!holdsTextBesideTheLog(store, "Carla"));
        QVERIFY(!store.dump().contains(QStringLiteral("Assinada")));
    }

    // A minute is recorded with its meeting and signatories in one update:
    // a store that refuses the signatories' writes keeps neither the minute
    // nor its meeting (the minute is placed again with its signatories,
    // never left without them); one that takes them keeps all three.
    void aMinuteIsRecordedWithItsSignaturesOrNotAtAll() {
        const PlacedMinute minute{kRibeira,
                                  kActas,
                                  1,
                                  QDateTime(QDate(2026, 4, 1), QTime(10, 30)),
                                  QStringLiteral("ata 1.pdf"),
                                  1,
                                  3,
                                  QStringLiteral("ab12"),
                                  QByteArray("%PDF-1.4 ata")};
        const MinuteSignatures general{
            MeetingKind::AssembleiaGeral,
            {{QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa, QDate()},
             {QStringLiteral("Duarte Secretário"), MemberRole::Secretario, QDate()}}};
        {
            StoreFixture store;
            saveMembers(kSol, {{QStringLiteral("Ana Gerente"), MemberRole::Gerente}});
            const QString before = store.dump();
            store.refuseWritesOf(QStringLiteral("Cargo1"));  // the second signatory's role
            QVERIFY(!registryFailure([&] { recordMinute(minute, general); }).isEmpty());
            QVERIFY(readMinutes(kRibeira, kActas, 1).isEmpty());
            QVERIFY(readSignatures(kRibeira, kActas, 1).isEmpty());
            QCOMPARE(store.dump(), before);
        }
        {
            StoreFixture store;
            recordMinute(minute, general);
            const QList<PlacedMinute> kept = readMinutes(kRibeira, kActas, 1);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].fileName, minute.fileName);
            QCOMPARE(readSignatures(kRibeira, kActas, 1),
                     (QMap<int, MinuteSignatures>{{1, general}}));
        }
        {
            StoreFixture store;
            recordMinute(minute, {});
            QCOMPARE(readMinutes(kRibeira, kActas, 1).size(), 1);
            QVERIFY(!store.dump().contains(QStringLiteral("Reunioes")));
            QVERIFY(!store.dump().contains(QStringLiteral("Signatarios")));
        }
    }
};

QTEST_GUILESS_MAIN(SignatoriesTest)
#include "SignatoriesTest.moc"
