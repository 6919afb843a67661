#include <QTest>

#include "books/MinuteSigners.h"

using settings::MeetingKind;
using settings::MemberRole;
using settings::MinuteSignatures;
using settings::PlacedMinute;

Q_DECLARE_METATYPE(settings::MeetingKind)
Q_DECLARE_METATYPE(signing::SignatureReport)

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

// A signature of the minute's file that holds, by signer, claiming at.
signing::SignatureReport holding(const QString& signer, const QDateTime& at) {
    signing::SignatureReport report;
    report.signer = signer;
    report.signedAt = at;
    report.bytes = signing::SignatureReport::Bytes::Intact;
    report.chain = signing::SignatureReport::Chain::Trusted;
    report.chainAtSigning = signing::SignatureReport::Chain::Trusted;
    return report;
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

    // A signatory signed the minute's file when a signature that holds is
    // theirs, its certificate's name and theirs alike but for case and the
    // blanks around them; one that does not hold, or another's, leaves them
    // to sign. The time is its time stamp's when it has one.
    void aSignatureOfTheFileThatHoldsSignsForItsSigner_data() {
        QTest::addColumn<signing::SignatureReport>("report");
        QTest::addColumn<QString>("signer");  // Carla's, or none
        QTest::addColumn<QDateTime>("at");
        const QDateTime claimed(QDate(2027, 3, 30), QTime(10, 0));
        const QDateTime stamped(QDate(2027, 3, 31), QTime(9, 30));
        const signing::SignatureReport carla = holding(QStringLiteral("CARLA PRESIDENTE"), claimed);
        QTest::newRow("hers, in capitals") << carla << "CARLA PRESIDENTE" << claimed;
        QTest::newRow("hers, blanks around")
            << holding(QStringLiteral("  carla presidente "), claimed) << "  carla presidente "
            << claimed;
        signing::SignatureReport timeStamped = carla;
        timeStamped.timeStampedAt = stamped;
        QTest::newRow("time-stamped") << timeStamped << "CARLA PRESIDENTE" << stamped;
        QTest::newRow("another's")
            << holding(QStringLiteral("Carla Presidenta"), claimed) << QString() << QDateTime();
        signing::SignatureReport altered = carla;
        altered.bytes = signing::SignatureReport::Bytes::Altered;
        QTest::newRow("altered") << altered << QString() << QDateTime();
        signing::SignatureReport changed = carla;
        changed.changedAfter = true;
        QTest::newRow("changed after") << changed << QString() << QDateTime();
        signing::SignatureReport untrusted = carla;
        untrusted.chain = signing::SignatureReport::Chain::UnknownIssuer;
        QTest::newRow("unknown issuer") << untrusted << QString() << QDateTime();
        signing::SignatureReport missing = carla;
        missing.bytes = signing::SignatureReport::Bytes::Missing;
        QTest::newRow("cut off the file") << missing << QString() << QDateTime();
    }
    void aSignatureOfTheFileThatHoldsSignsForItsSigner() {
        QFETCH(signing::SignatureReport, report);
        QFETCH(QString, signer);
        QFETCH(QDateTime, at);
        const MinuteSignatures read =
            books::signedInPdf(MinuteSignatures{MeetingKind::AssembleiaGeral, {kCarla, kDuarte}},
                               QList<signing::SignatureReport>{report});
        QCOMPARE(read.signatories.size(), 2);
        QCOMPARE(read.signatories[0].pdfSigner, signer);
        QCOMPARE(read.signatories[0].pdfSignedAt, at);
        QVERIFY(!read.signatories[0].hasSigned());  // on paper, still not
        QVERIFY(!read.signatories[1].hasSignedInPdf());
        const QStringList missing =
            signer.isEmpty() ? QStringList{kCarla.name, kDuarte.name} : QStringList{kDuarte.name};
        QCOMPARE(read.missing(), missing);
        QCOMPARE(books::signaturesState(read), QString::number(2 - missing.size()) + " de 2");
    }

    // A signature names a signatory whatever the accents, case and blanks
    // around either name (a citizen card's name is in capitals without
    // accents); another name, however near, does not.
    void aSignersNameMatchesWhateverItsAccents_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<bool>("signs");
        QTest::newRow("a card's capitals without accents") << "João Silva"
                                                           << "JOAO SILVA" << true;
        QTest::newRow("accents on the card, none on the member") << "Joao Conceicao"
                                                                 << "JOÃO CONCEIÇÃO" << true;
        QTest::newRow("accents decomposed")
            << "João Silva" << QStringLiteral("João Silva").normalized(QString::NormalizationForm_D)
            << true;
        QTest::newRow("case") << "Inês Mónica Brás"
                              << "inês mónica brás" << true;
        QTest::newRow("blanks around") << " Inês Brás"
                                       << "INES BRAS  " << true;
        QTest::newRow("another name") << "João Silva"
                                      << "JOANA SILVA" << false;
        QTest::newRow("another surname") << "João Silva"
                                         << "JOAO SILVEIRA" << false;
        QTest::newRow("a blank within") << "João Silva"
                                        << "JOAOSILVA" << false;
    }
    void aSignersNameMatchesWhateverItsAccents() {
        QFETCH(QString, member);
        QFETCH(QString, signer);
        QFETCH(bool, signs);
        const settings::Signatory named{member, MemberRole::Gerente, QDate()};
        const QDateTime at(QDate(2027, 3, 30), QTime(10, 0));
        const MinuteSignatures read = books::signedInPdf(
            MinuteSignatures{MeetingKind::Gerencia, {named}}, QList{holding(signer, at)});
        QCOMPARE(read.signatories.size(), 1);
        QCOMPARE(read.signatories[0].hasSignedInPdf(), signs);
        QCOMPARE(read.signatories[0].pdfSigner, signs ? signer : QString());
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
