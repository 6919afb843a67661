#include <QTest>

#include "books/MinuteSigners.h"

using settings::MeetingKind;
using settings::MemberRole;
using settings::MinuteSignatures;
using settings::PlacedMinute;

Q_DECLARE_METATYPE(settings::MeetingKind)

namespace {
using SignaturesByFirst = QMap<int, settings::MinuteSignatures>;
}  // namespace

Q_DECLARE_METATYPE(SignaturesByFirst)

namespace {

PlacedMinute minuteOn(int first, int last, int meetingNumber = 0) {
    PlacedMinute minute;
    minute.first = first;
    minute.last = last;
    minute.meetingNumber = meetingNumber;
    return minute;
}

const settings::Signatory kCarla{QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa,
                                 QDate()};
const settings::Signatory kDuarte{QStringLiteral("Duarte Secretário"), MemberRole::Secretario,
                                  QDate()};

settings::Signatory signedOn(settings::Signatory signatory, const QDate& day) {
    signatory.signedOn = day;
    return signatory;
}

}  // namespace

// What the register says of who signs its minutes.
class MinuteSignersTest : public QObject {
    Q_OBJECT

  private slots:
    // A book's body proposes its minutes' kind of meeting by its name, as the
    // opening window offers the bodies, whatever its case and blanks around
    // it; a body no kind is named as proposes none.
    void aBooksBodyProposesTheMeetingsKind_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<MeetingKind>("kind");
        QTest::newRow("assembleia geral") << "Assembleia geral" << MeetingKind::AssembleiaGeral;
        QTest::newRow("gerência") << "Gerência" << MeetingKind::Gerencia;
        QTest::newRow("conselho de administração")
            << "Conselho de administração" << MeetingKind::ConselhoAdministracao;
        QTest::newRow("conselho fiscal") << "Conselho fiscal" << MeetingKind::ConselhoFiscal;
        QTest::newRow("assembleia de condóminos")
            << "Assembleia de condóminos" << MeetingKind::AssembleiaCondominos;
        QTest::newRow("case and blanks") << "  ASSEMBLEIA GERAL " << MeetingKind::AssembleiaGeral;
        QTest::newRow("another body") << "Direção" << MeetingKind::None;
        QTest::newRow("no body") << "" << MeetingKind::None;
        QTest::newRow("the no-kind entry") << "Não indicado" << MeetingKind::None;
    }
    void aBooksBodyProposesTheMeetingsKind() {
        QFETCH(QString, body);
        QFETCH(MeetingKind, kind);
        QCOMPARE(books::kindOfBody(body), kind);
    }

    // Closing asks about the minutes still lacking a signature, numbered as
    // the book numbers them (their meeting's number, else their place),
    // each with its sheets and who is still to sign; a minute signed by all
    // it names, or naming no one, is not asked about, and a book with none
    // lacking asks nothing.
    void closingAsksAboutTheMinutesLackingSignatures_data() {
        QTest::addColumn<SignaturesByFirst>("signatures");
        QTest::addColumn<QString>("question");
        const QDate day(2027, 3, 31);
        QTest::newRow("none named") << SignaturesByFirst() << QString();
        QTest::newRow("all signed")
            << QMap<int,
                    MinuteSignatures>{{1, {MeetingKind::AssembleiaGeral, {signedOn(kCarla, day)}}},
                                      {4, {MeetingKind::AssembleiaGeral, {signedOn(kDuarte, day)}}}}
            << QString();
        QTest::newRow("a kind and no one named")
            << SignaturesByFirst{{1, {MeetingKind::Gerencia, {}}}} << QString();
        QTest::newRow("one lacking")
            << SignaturesByFirst{{1,
                                  {MeetingKind::AssembleiaGeral, {signedOn(kCarla, day), kDuarte}}},
                                 {4, {MeetingKind::AssembleiaGeral, {signedOn(kDuarte, day)}}}}
            << QString::fromUtf8(
                   "Esta ata ainda não tem todas as assinaturas:\n"
                   "Ata n.º 1, folhas 1 a 3: falta assinar Duarte Secretário\n"
                   "Encerrar o livro mesmo assim?");
        QTest::newRow("two lacking")
            << SignaturesByFirst{{1, {MeetingKind::AssembleiaGeral, {kCarla, kDuarte}}},
                                 {4, {MeetingKind::AssembleiaGeral, {kDuarte}}}}
            << QString::fromUtf8(
                   "Estas atas ainda não têm todas as assinaturas:\n"
                   "Ata n.º 1, folhas 1 a 3: falta assinar Carla Presidente, Duarte Secretário\n"
                   "Ata n.º 12, folha 4: falta assinar Duarte Secretário\n"
                   "Encerrar o livro mesmo assim?");
    }
    void closingAsksAboutTheMinutesLackingSignatures() {
        QFETCH(SignaturesByFirst, signatures);
        QFETCH(QString, question);
        const QList<PlacedMinute> minutes = {minuteOn(1, 3), minuteOn(4, 4, 12)};
        QCOMPARE(books::unsignedMinutesQuestion(minutes, signatures), question);
    }

    // The register's column: collected of named, nothing when no one is
    // named.
    void theRegisterCountsTheSignatures() {
        QCOMPARE(books::signaturesState({}), QString());
        QCOMPARE(books::signaturesState({MeetingKind::Gerencia, {}}), QString());
        QCOMPARE(books::signaturesState({MeetingKind::AssembleiaGeral,
                                         {signedOn(kCarla, QDate(2027, 1, 2)), kDuarte}}),
                 QStringLiteral("1 de 2"));
        QCOMPARE(books::signatoryText(kDuarte), QStringLiteral("Duarte Secretário (secretário)"));
    }
};

QTEST_GUILESS_MAIN(MinuteSignersTest)
#include "MinuteSignersTest.moc"
