/*
 * Checks, against exact Portuguese texts, the way from a term's facts to its filled text:
 * fieldValues turns the facts into values, fillFields puts them into a model, and unfilledFields
 * tells what is left. It also covers the parts that feed this: numbers and dates in words, the
 * town of a seat, the kind of entity a name tells and the signers of a body. Where a test has a
 * partner ending in _data, Qt Test calls that first and then runs the test once for each row. The
 * helpers before the class look entities, bodies and signers up by name and end the whole run when
 * one is not there, so renaming an entry means changing these tests too.
 */
#include <QTest>

#include "settings/Windows1252.h"
#include "terms/Entities.h"
#include "terms/TermFields.h"
#include "terms/TermModels.h"

using namespace terms;

namespace {

// The order is name, seat, taxpayer number, registry number; later tests clear entries 2 and 3 by
// index.
const settings::CompanyTexts kSol = {"Sol, Lda", "Rua do Sol, 12, 8000-123 Faro", "507312457",
                                     "Faro 1234"};

// Gives the entry itself rather than a copy, because factsFor keeps its address in the facts.
const Entity& entityNamed(const QString& name) {
    for (const Entity& kind : entities()) {
        if (QString::fromUtf8(kind.name) == name) {
            return kind;
        }
    }
    // qFatal ends the program, so no value has to be returned after it.
    qFatal("no kind of entity \"%s\"", qPrintable(name));
}

// Looks only among the bodies of this kind of entity, so a body that exists elsewhere still fails:
// "Gerência" is found for a "Sociedade por quotas" but not for a "Condomínio".
const Body& bodyNamed(const Entity& kind, const QString& name) {
    for (const Body* body : kind.bodies) {
        if (QString::fromUtf8(body->name) == name) {
            return *body;
        }
    }
    qFatal("no body \"%s\" of \"%s\"", qPrintable(name), kind.name);
}

// Keeps the order of the list, so a comparison of names checks the order of the signers as well.
QStringList namesOf(const QList<const Signer*>& signers) {
    QStringList names;
    for (const Signer* signer : signers) {
        names << QString::fromUtf8(signer->name);
    }
    return names;
}

// The facts of the company's book of minutes of the body, signed by the
// signer of that name.
TermFacts factsFor(const settings::CompanyTexts& company, const QString& entity,
                   const QString& body, const QString& signer, int sheets = 120) {
    TermFacts facts;
    facts.company = company;
    // The spaced letters matter to everyChoiceInTodaysSpelling: it searches for "actas" without
    // regard to case, and "ACTAS" here would be found in every term.
    facts.book = QStringLiteral("A C T A S");
    facts.sheets = sheets;
    // A fixed date keeps the expected texts fixed; everyChoiceInTodaysSpelling looks for its
    // month, "de dezembro de".
    facts.date = QDate(2026, 12, 14);
    facts.place = QStringLiteral("Faro");
    // The entity goes in before the body, which is looked up among that entity's own bodies.
    facts.entity = &entityNamed(entity);
    facts.body = &bodyNamed(*facts.entity, body);
    // The signer is sought among those who may sign for this entity and body, so a pairing the
    // tables do not allow stops the run below instead of leaving the signer null.
    for (const Signer* each : signersOf(*facts.entity, *facts.body)) {
        if (QString::fromUtf8(each->name) == signer) {
            facts.signer = each;
        }
    }
    if (facts.signer == nullptr) {
        qFatal("\"%s\" does not sign for \"%s\"", qPrintable(signer), qPrintable(body));
    }
    return facts;
}

// join puts a break between lines and none after the last. The model's last line is empty, so the
// text still ends in a break, and splitting it again gives the final "" the whole-term tests
// expect.
QString filledModel(const TermKind& kind, const TermFacts& facts) {
    return fillFields(currentModel(kind).join('\n'), fieldValues(facts));
}

}  // namespace

// Qt Test finds the tests through the private slots and pairs a test with its rows by name alone:
// x with x_data. Renaming one of the two without the other parts them.
class TermFieldsTest : public QObject {
    Q_OBJECT
  private slots:
    // Sheets are counted in the feminine (folhas), days and years in the
    // masculine; pt_PT writes sixteen "dezasseis".
    void numbersSpelledOutInWords_data() {
        // The types given here have to match those QFETCH asks for in the test, and the values of
        // a row follow the order of the columns.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sheets");
        QTest::addColumn<QString>("masculine");
        QTest::addColumn<QString>("counted");
        // Zero takes the plural noun, "folhas".
        QTest::newRow("0") << 0 << "zero"
                           << "zero"
                           << "0 (zero) folhas";
        // The one row where the noun is singular, so it guards the choice between "folha" and
        // "folhas".
        QTest::newRow("1") << 1 << "uma"
                           << "um"
                           << "1 (uma) folha";
        QTest::newRow("2") << 2 << "duas"
                           << "dois"
                           << "2 (duas) folhas";
        QTest::newRow("16") << 16 << "dezasseis"
                            << "dezasseis"
                            << "16 (dezasseis) folhas";
        // The unit agrees inside a compound too: "vinte e uma" sheets, but "vinte e um" for a day.
        QTest::newRow("21") << 21 << "vinte e uma"
                            << "vinte e um"
                            << "21 (vinte e uma) folhas";
        // A bare hundred is "cem"; with something after it, as in the next row, it becomes
        // "cento".
        QTest::newRow("100") << 100 << "cem"
                             << "cem"
                             << "100 (cem) folhas";
        QTest::newRow("101") << 101 << "cento e uma"
                             << "cento e um"
                             << "101 (cento e uma) folhas";
        QTest::newRow("120") << 120 << "cento e vinte"
                             << "cento e vinte"
                             << "120 (cento e vinte) folhas";
        // From two hundred on, the hundreds take a gender as well: "duzentas" against "duzentos".
        QTest::newRow("200") << 200 << "duzentas"
                             << "duzentos"
                             << "200 (duzentas) folhas";
        QTest::newRow("999") << 999 << "novecentas e noventa e nove"
                             << "novecentos e noventa e nove"
                             << "999 (novecentas e noventa e nove) folhas";
        // A single thousand is "mil" alone, with no "uma" or "um" before it, so both genders
        // agree.
        QTest::newRow("1000") << 1000 << "mil"
                              << "mil"
                              << "1000 (mil) folhas";
        // What multiplies the thousand agrees with the noun: "duas mil" sheets, but the year is
        // "dois mil".
        QTest::newRow("2026") << 2026 << "duas mil e vinte e seis"
                              << "dois mil e vinte e seis"
                              << "2026 (duas mil e vinte e seis) folhas";
    }
    void numbersSpelledOutInWords() {
        QFETCH(int, number);
        QFETCH(QString, sheets);
        QFETCH(QString, masculine);
        QFETCH(QString, counted);
        QCOMPARE(spellOutSheets(number), sheets);
        QCOMPARE(spellOutCardinal(number), masculine);
        QCOMPARE(sheetsInWords(number), counted);
    }

    void yearsSpelledOutInWords_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("words");
        QTest::newRow("2026") << 2026 << "dois mil e vinte e seis";
        QTest::newRow("2000") << 2000 << "dois mil";
        // No "e" stands between "mil" and "novecentos", while 2026 has one between "mil" and
        // "vinte".
        QTest::newRow("1999") << 1999 << "mil novecentos e noventa e nove";
    }
    void yearsSpelledOutInWords() {
        QFETCH(int, year);
        QFETCH(QString, words);
        QCOMPARE(spellOutYear(year), words);
    }

    void datesSpelledOutInWords_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("words");
        QTest::newRow("14 Dec 2026") << QDate(2026, 12, 14) << "14/12/2026"
                                     << "catorze de dezembro de dois mil e vinte e seis";
        // Day and month are padded to two digits in figures, and the first of the month is the
        // plain number "um" in words.
        QTest::newRow("first of the year") << QDate(2027, 1, 1) << "01/01/2027"
                                           << "um de janeiro de dois mil e vinte e sete";
        // The year has to be a leap year: in another one QDate would be invalid, and both texts
        // would come out empty as in the last row.
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "29/02/2028"
                                  << "vinte e nove de fevereiro de dois mil e vinte e oito";
        QTest::newRow("March, with its accent")
            << QDate(2026, 3, 31) << "31/03/2026"
            << "trinta e um de março de dois mil e vinte e seis";
        // An invalid date gives empty texts in both forms.
        QTest::newRow("no date") << QDate() << ""
                                 << "";
    }
    void datesSpelledOutInWords() {
        QFETCH(QDate, date);
        QFETCH(QString, numeric);
        QFETCH(QString, words);
        QCOMPARE(numericDate(date), numeric);
        QCOMPARE(spelledOutDate(date), words);
    }

    void fieldsReplacedByTheirValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::newRow("each field") << "«EMPRESA», «SEDE», «NIPC», «MATRICULA»"
                                    << "Sol, Lda, Faro, 123456789, Faro 1";
        // The line break between the fields is "\r\n" and comes through unchanged, as does the
        // rest of the text around them.
        QTest::newRow("a field twice") << "«LIVRO» / «LIVRO»\r\n«LIVRO»"
                                       << "ACTAS / ACTAS\r\nACTAS";
        QTest::newRow("numbers and dates")
            << "«FOLHAS» («FOLHAS_EXTENSO») folhas; «DATA»; «DATA_EXTENSO»"
            << "120 (cento e vinte) folhas; 14/12/2026; catorze de dezembro de dois mil e "
               "vinte e seis";
        QTest::newRow("the sheets counted") << "Contém «TOTAL_FOLHAS»."
                                            << "Contém 120 (cento e vinte) folhas.";
        QTest::newRow("place and date") << "«LOCAL», «DATA_EXTENSO»"
                                        << "Faro, catorze de dezembro de dois mil e vinte e seis";
        // The values carry their own preposition or article: RUBRICA gives "pela gerência" within
        // a sentence, ASSINATURA gives "A Gerência" for the signature line.
        QTest::newRow("the model's choices")
            << "atas «ORGAO», «IDENTIFICACAO», rubricadas «RUBRICA»\n«ASSINATURA»"
            << "atas da assembleia geral, pessoa coletiva n.º 123456789, matrícula n.º Faro 1, "
               "rubricadas pela gerência\nA Gerência";
        // The words "missing", "empty value" and "value holding" in a row's tag are read by the
        // test, which changes the values to suit. Rewording one of these tags changes what its row
        // checks.
        QTest::newRow("missing value stays written") << "sob o n.º «MATRICULA»."
                                                     << "sob o n.º «MATRICULA».";
        QTest::newRow("empty value stays written") << "«SEDE» e «EMPRESA»"
                                                   << "«SEDE» e Sol, Lda";
        // Names match by exact case, so «empresa» is no field although «EMPRESA» is.
        QTest::newRow("unknown field") << "«OUTRO» «empresa»"
                                       << "«OUTRO» «empresa»";
        QTest::newRow("unclosed") << "«EMPRESA"
                                  << "«EMPRESA";
        // The inner pair makes the field; the outer guillemets are plain text and stay around the
        // value.
        QTest::newRow("open inside") << "««EMPRESA»»"
                                     << "«Sol, Lda»";
        QTest::newRow("stray close") << "» «NIPC»"
                                     << "» 123456789";
        // The test gives EMPRESA the value «SEDE». SEDE has a value of its own, "Faro", so a
        // second pass over the result would turn this into "ACTAS Faro".
        QTest::newRow("value holding a field") << "«LIVRO» «EMPRESA»"
                                               << "ACTAS «SEDE»";
        QTest::newRow("no fields") << "TERMO DE ABERTURA"
                                   << "TERMO DE ABERTURA";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fieldsReplacedByTheirValues() {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        TermFacts facts = factsFor({"Sol, Lda", "Faro", "123456789", "Faro 1"},
                                   "Sociedade por quotas", "Assembleia geral", "Gerência");
        // Replaces the spaced name that factsFor gives, before the values are worked out from the
        // facts.
        facts.book = QStringLiteral("ACTAS");
        FieldValues values = fieldValues(facts);
        // The row tagged just "empty" holds none of the three phrases, so it runs with the values
        // complete.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag.contains("missing")) {
            values.remove("MATRICULA");
        } else if (tag.contains("empty value")) {
            // The key stays in the hash with an empty value, a different case from the key being
            // absent, with the same outcome: the field stays written.
            values["SEDE"] = QString();
        } else if (tag.contains("value holding")) {
            values["EMPRESA"] = QString::fromUtf8("«SEDE»");
        }
        QCOMPARE(fillFields(text, values), filled);
    }

    // Every field has its value, and every value fits the texts' character set.
    void valuesOfEveryField() {
        // The company's name has letters outside Windows-1252 on purpose, and one sheet brings out
        // the singular.
        TermFacts facts = factsFor({"Łódź Sp., Lda", "Faro", "1", "2"}, "Sociedade por quotas",
                                   "Assembleia geral", "Gerência", 1);
        const FieldValues values = fieldValues(facts);
        // Together with the loop below, equal sizes show that the values hold no key beyond the
        // known fields: each name has a value, and there are no more values than names.
        QCOMPARE(QStringList(values.keys()).size(), fieldNames().size());
        for (const QString& name : fieldNames()) {
            QVERIFY2(!values.value(name).isEmpty(), qPrintable(name));
        }
        // Windows-1252 has "ó" but neither "Ł" nor "ź", so those two become question marks and "ó"
        // stays.
        QCOMPARE(values["EMPRESA"], QStringLiteral("?ód? Sp., Lda"));
        QCOMPARE(values["FOLHAS_EXTENSO"], QStringLiteral("uma"));
        QCOMPARE(values["TOTAL_FOLHAS"], QStringLiteral("1 (uma) folha"));
    }

    // What the model is chosen for fills its own fields; what is not chosen,
    // or a number the entity lacks, stays to fill in.
    void choicesLeftOrLackingStayToFillIn_data() {
        // The first column says which fact the test takes away; an empty one matches no branch and
        // leaves the facts whole.
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<QStringList>("unfilled");
        QTest::newRow("all chosen") << "" << QStringList{};
        QTest::newRow("no kind of entity") << "entity" << QStringList{"IDENTIFICACAO"};
        QTest::newRow("no body") << "body" << QStringList{"ORGAO"};
        // One missing signer leaves two fields, listed in the order the models write them: the
        // rubric in the body of the text, the signature at its end.
        QTest::newRow("no signer") << "signer" << QStringList{"RUBRICA", "ASSINATURA"};
        QTest::newRow("no place") << "place" << QStringList{"LOCAL"};
        // A place of blanks counts as no place, so it does not print as a gap before the date.
        QTest::newRow("blanks for a place") << "blank place" << QStringList{"LOCAL"};
        // Neither model writes «MATRICULA» or «NIPC» itself. They come in with the value of
        // IDENTIFICACAO, which keeps the field written where the number is lacking, and the single
        // pass of fillFields leaves it so for unfilledFields to find.
        QTest::newRow("no registry number") << "Matr" << QStringList{"MATRICULA"};
        QTest::newRow("no taxpayer number") << "Cont" << QStringList{"NIPC"};
    }
    void choicesLeftOrLackingStayToFillIn() {
        QFETCH(QString, leftOut);
        QFETCH(QStringList, unfilled);
        // Here the supervisory board signs its own book, so body and signer share a name but are
        // separate facts, taken away separately.
        TermFacts facts = factsFor(kSol, "Sociedade anónima", "Conselho fiscal", "Conselho fiscal");
        if (leftOut == "entity") {
            facts.entity = nullptr;
        } else if (leftOut == "body") {
            facts.body = nullptr;
        } else if (leftOut == "signer") {
            facts.signer = nullptr;
        } else if (leftOut == "place") {
            facts.place.clear();
        } else if (leftOut == "blank place") {
            facts.place = QStringLiteral("  ");
        } else if (leftOut == "Matr") {
            facts.company[3].clear();
        } else if (leftOut == "Cont") {
            facts.company[2].clear();
        }
        // Both terms have to leave the same fields, so a choice used in just one of the models
        // would fail here. The pointers lead to the two kinds themselves, which currentModel tells
        // apart by address.
        for (const TermKind* kind : {&termoAbertura(), &termoEncerramento()}) {
            QCOMPARE(unfilledFields(filledModel(*kind, facts)), unfilled);
        }
    }

    // The opening term of a private limited company's book of minutes of
    // its general meeting, whole, in today's spelling.
    void openingTermFilledIn() {
        const QString text =
            filledModel(termoAbertura(), factsFor(kSol, "Sociedade por quotas", "Assembleia geral",
                                                  "Presidente da mesa da assembleia geral"));
        // Comparing lists lets a failure name the first line that differs. The extra parentheses
        // keep the commas of the list from being taken as further arguments of the macro.
        QCOMPARE(text.split('\n'),
                 (QStringList{"TERMO DE ABERTURA", "", "Há de servir este livro de folhas soltas,",
                              "denominado A C T A S,",
                              "para nele serem lavradas as atas da assembleia geral",
                              "de Sol, Lda,", "com sede em Rua do Sol, 12, 8000-123 Faro,",
                              "pessoa coletiva n.º 507312457, matrícula n.º Faro 1234.",
                              "As suas folhas vão numeradas sequencialmente",
                              "e rubricadas pelo presidente da mesa da assembleia geral,",
                              "que assina este termo e o de encerramento,",
                              "e serão encadernadas depois de utilizadas.", "",
                              "Faro, catorze de dezembro de dois mil e vinte e seis", "",
                              "O Presidente da Mesa da Assembleia Geral", ""}));
    }

    // The closing term of a condominium's book, of one sheet: no registry
    // number, its administrator signs, and every word agrees with one sheet.
    void closingTermOfOneSheetFilledIn() {
        // The registry number is left empty, unlike in kSol, to show that a condominium does
        // without one.
        const settings::CompanyTexts condominio = {"Condomínio Rua A, 5", "Rua A, 5 Lisboa",
                                                   "900000007", ""};
        const QString text = filledModel(
            termoEncerramento(),
            factsFor(condominio, "Condomínio", "Assembleia de condóminos", "Administrador", 1));
        // The identification is "contribuinte n.º 900000007" with no registry part, so the empty
        // number leaves no field behind, whereas a "Sociedade anónima" would keep «MATRICULA»
        // written.
        QCOMPARE(text.split('\n'),
                 (QStringList{"TERMO DE ENCERRAMENTO", "", "Contém este livro de folhas soltas,",
                              "denominado A C T A S,", "das atas da assembleia de condóminos",
                              "de Condomínio Rua A, 5,", "contribuinte n.º 900000007,",
                              "1 (uma) folha, cada uma numerada",
                              "sequencialmente e rubricada pelo administrador,",
                              "que assina este termo,",
                              "e serve para os fins indicados no termo de "
                              "abertura.",
                              "",
                              "Faro, catorze de dezembro de dois mil e vinte e "
                              "seis",
                              "", "O Administrador", ""}));
        // The comma is part of the search: "folhas soltas," is right in the third line, while "1
        // (uma) folhas," would be caught.
        QVERIFY(!text.contains(QStringLiteral("folhas,")));
    }

    // Every model the choices make is in today's spelling, fits the texts'
    // character set and leaves no field of a complete company to fill in.
    void everyChoiceInTodaysSpelling() {
        // Some entries are cut short to cover several endings: "colectiv" finds both "colectiva"
        // and "colectivo".
        const QStringList oldSpellings = {"actas", "colectiv", "há-de", "direcção", "actual"};
        for (const Entity& kind : entities()) {
            for (const Body* body : kind.bodies) {
                for (const Signer* signer : signersOf(kind, *body)) {
                    // factsFor finds the three again by name, so entries sharing a name would be
                    // tested as the first or last of them and not one by one.
                    TermFacts facts = factsFor(kSol, kind.name, body->name, signer->name, 1);
                    for (const TermKind* term : {&termoAbertura(), &termoEncerramento()}) {
                        const QString text = filledModel(*term, facts);
                        for (const QString& old : oldSpellings) {
                            QVERIFY2(!text.contains(old, Qt::CaseInsensitive),
                                     qPrintable(old + " in\n" + text));
                        }
                        // Shows that the date was written out in words in the term, not merely
                        // that no old spelling is there.
                        QVERIFY2(text.contains(QStringLiteral("de dezembro de")), qPrintable(text));
                        // fit replaces what the character set lacks, so a text it returns
                        // unchanged has nothing outside it. This covers the wording of the models
                        // as well as the values.
                        QCOMPARE(settings::windows1252::fit(text), text);
                        QCOMPARE(unfilledFields(text), QStringList());
                    }
                }
            }
        }
    }

    // Who may initial a body's book: the body itself when it is not a
    // meeting, the management, the chair of the general meeting where there
    // is one, the company secretary of a company.
    void signersOfEachBody_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("signers");
        // The bodies are compared in order, the same for each row of this kind of entity.
        const QStringList quotas = {"Assembleia geral", "Gerência", "Conselho fiscal"};
        const QStringList anonima = {"Assembleia geral", "Conselho de administração",
                                     "Conselho fiscal"};
        QTest::newRow("quotas, general meeting")
            << "Sociedade por quotas" << quotas << "Assembleia geral"
            << QStringList{"Gerência", "Presidente da mesa da assembleia geral",
                           "Secretário da sociedade"};
        // The management is both the body of this book and a signer in its own right, yet it is
        // listed once.
        QTest::newRow("quotas, management")
            << "Sociedade por quotas" << quotas << "Gerência"
            << QStringList{"Gerência", "Presidente da mesa da assembleia geral",
                           "Secretário da sociedade"};
        // A body that is not a meeting comes first among its own signers, before the three that
        // the other books of this company have.
        QTest::newRow("quotas, supervisory board")
            << "Sociedade por quotas" << quotas << "Conselho fiscal"
            << QStringList{"Conselho fiscal", "Gerência", "Presidente da mesa da assembleia geral",
                           "Secretário da sociedade"};
        QTest::newRow("anónima, board")
            << "Sociedade anónima" << anonima << "Conselho de administração"
            << QStringList{"Conselho de administração", "Presidente da mesa da assembleia geral",
                           "Secretário da sociedade"};
        // No chair of the general meeting here, though there is a general meeting: the signers
        // follow from the kind of entity as well as the body.
        QTest::newRow("unipessoal, general meeting")
            << "Sociedade unipessoal" << QStringList{"Assembleia geral", "Gerência"}
            << "Assembleia geral" << QStringList{"Gerência", "Secretário da sociedade"};
        // "Direção" signs although it is not among the bodies whose minutes can be kept, and there
        // is no company secretary.
        QTest::newRow("associação, general meeting")
            << "Associação" << QStringList{"Assembleia geral", "Conselho fiscal"}
            << "Assembleia geral"
            << QStringList{"Direção", "Presidente da mesa da assembleia geral"};
        QTest::newRow("condomínio") << "Condomínio" << QStringList{"Assembleia de condóminos"}
                                    << "Assembleia de condóminos" << QStringList{"Administrador"};
    }
    void signersOfEachBody() {
        QFETCH(QString, entity);
        QFETCH(QStringList, bodies);
        QFETCH(QString, body);
        QFETCH(QStringList, signers);
        const Entity& kind = entityNamed(entity);
        QStringList bodyNames;
        for (const Body* each : kind.bodies) {
            bodyNames << QString::fromUtf8(each->name);
        }
        QCOMPARE(bodyNames, bodies);
        QCOMPARE(namesOf(signersOf(kind, bodyNamed(kind, body))), signers);
    }

    // The kind of entity a name tells, by its words, accents and case
    // aside, but "Sá" is no "SA".
    void kindOfEntityByItsName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entity");
        QTest::newRow("Lda") << "Sol Nascente, Lda"
                             << "Sociedade por quotas";
        QTest::newRow("Lda.") << "Sol Nascente, Lda."
                              << "Sociedade por quotas";
        QTest::newRow("Limitada") << "SOL NASCENTE LIMITADA"
                                  << "Sociedade por quotas";
        // The stops inside the abbreviation do not hide it: "S.A." and "SA" give the same kind.
        QTest::newRow("S.A.") << "Banco do Sul, S.A."
                              << "Sociedade anónima";
        QTest::newRow("SA") << "Banco do Sul SA"
                            << "Sociedade anónima";
        // Dropping accents first would make "SA" of "Sá" and turn this into a "Sociedade anónima".
        QTest::newRow("Sá, Lda") << "Sá & Filhos, Lda"
                                 << "Sociedade por quotas";
        // "Unipessoal" outweighs the "Lda" that stands beside it.
        QTest::newRow("Unipessoal, Lda") << "Sol, Unipessoal Lda"
                                         << "Sociedade unipessoal";
        QTest::newRow("association") << "Associação Desportiva de Faro"
                                     << "Associação";
        QTest::newRow("association, no accents") << "ASSOCIACAO CULTURAL"
                                                 << "Associação";
        QTest::newRow("condominium") << "Condomínio Rua A, 5"
                                     << "Condomínio";
        QTest::newRow("condominium, no accents") << "condominio do predio 7"
                                                 << "Condomínio";
        // "Saldanha" holds the letters of "SA" and "Lda", and "Condominios" those of "condominio",
        // but none is a word by itself, so the name tells nothing.
        QTest::newRow("a word inside another") << "Saldanha Condominios"
                                               << "Sociedade por quotas";
        // "Sociedade por quotas" is what a name gets when it tells no kind, an empty name
        // included.
        QTest::newRow("nothing told") << "Padaria Central"
                                      << "Sociedade por quotas";
        QTest::newRow("empty") << ""
                               << "Sociedade por quotas";
    }
    void kindOfEntityByItsName() {
        QFETCH(QString, name);
        QFETCH(QString, entity);
        // entityOfName gives a position in entities(), not an entity.
        QCOMPARE(QString::fromUtf8(entities()[entityOfName(name)].name), entity);
    }

    // The fields still in a text, once each, in order; text that only
    // looks like a field is none.
    void unfilledFieldsFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("none") << "TERMO DE ABERTURA" << QStringList{};
        // LOCAL comes twice and keeps its first place; the line break between the fields makes no
        // difference.
        QTest::newRow("in order, once each") << "«LOCAL», «DATA_EXTENSO»\n«MATRICULA» «LOCAL»"
                                             << QStringList{"LOCAL", "DATA_EXTENSO", "MATRICULA"};
        // Four near misses in one text: an unknown name, lower case, a name with blanks, and a
        // field that is not closed.
        QTest::newRow("not fields") << "«OUTRO» «local» «A C T A S» «LOCAL" << QStringList{};
        QTest::newRow("open inside") << "««NIPC»»" << QStringList{"NIPC"};
        // A break inside the name spoils it, so a field has to stand whole on one line.
        QTest::newRow("across a line break") << "«LO\nCAL»" << QStringList{};
        QTest::newRow("stray close first") << "» «SEDE»" << QStringList{"SEDE"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void unfilledFieldsFound() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(unfilledFields(text), fields);
    }

    // The seat's town: after the last comma, after a door's number or a
    // postal code.
    void townOfTheSeat_data() {
        QTest::addColumn<QString>("seat");
        QTest::addColumn<QString>("town");
        QTest::newRow("number and town") << "Rua do Sol, 12 Faro"
                                         << "Faro";
        QTest::newRow("postal code") << "Rua do Sol, 12, 8000-123 Faro"
                                     << "Faro";
        // The 5 of the street's name does no harm, since it comes before the last comma: from
        // "4400-001 Vila Nova de Gaia" the postal code is dropped and the whole rest is the town.
        QTest::newRow("town of several words") << "Av. 5 de Outubro, 4400-001 Vila Nova de Gaia"
                                               << "Vila Nova de Gaia";
        // The dash between the door's number and the town is dropped along with the number.
        QTest::newRow("after a dash") << "Rua da Sé, 12 - Évora"
                                      << "Évora";
        // With no comma the whole address is looked at, and the town is what follows the number
        // 100.
        QTest::newRow("no comma") << "Rua de Santa Catarina 100 Porto"
                                  << "Porto";
        QTest::newRow("town alone") << "Tavira"
                                    << "Tavira";
        // After the last comma there is just the door's number, so the town is empty rather than
        // the street.
        QTest::newRow("no town") << "Rua Direita, 5"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void townOfTheSeat() {
        QFETCH(QString, seat);
        QFETCH(QString, town);
        QCOMPARE(townOfSeat(seat), town);
    }
};

// The guiless main makes a QCoreApplication, so the tests run without a display; a test that needs
// widgets could not be added under it. The moc file is included last because the Q_OBJECT class is
// declared in this source and has to be seen first.
QTEST_GUILESS_MAIN(TermFieldsTest)
#include "TermFieldsTest.moc"
