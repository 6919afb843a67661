#include <QTest>

#include "terms/TermFields.h"

using namespace terms;

class TermFieldsTest : public QObject {
    Q_OBJECT
  private slots:
    // Sheets are counted in the feminine (folhas), days and years in the
    // masculine; pt_PT writes sixteen "dezasseis".
    void numbersSpelledOutInWords_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sheets");
        QTest::addColumn<QString>("masculine");
        QTest::addColumn<QString>("counted");
        QTest::newRow("0") << 0 << "zero"
                           << "zero"
                           << "0 (zero) folhas";
        QTest::newRow("1") << 1 << "uma"
                           << "um"
                           << "1 (uma) folha";
        QTest::newRow("2") << 2 << "duas"
                           << "dois"
                           << "2 (duas) folhas";
        QTest::newRow("16") << 16 << "dezasseis"
                            << "dezasseis"
                            << "16 (dezasseis) folhas";
        QTest::newRow("21") << 21 << "vinte e uma"
                            << "vinte e um"
                            << "21 (vinte e uma) folhas";
        QTest::newRow("100") << 100 << "cem"
                             << "cem"
                             << "100 (cem) folhas";
        QTest::newRow("101") << 101 << "cento e uma"
                             << "cento e um"
                             << "101 (cento e uma) folhas";
        QTest::newRow("120") << 120 << "cento e vinte"
                             << "cento e vinte"
                             << "120 (cento e vinte) folhas";
        QTest::newRow("200") << 200 << "duzentas"
                             << "duzentos"
                             << "200 (duzentas) folhas";
        QTest::newRow("999") << 999 << "novecentas e noventa e nove"
                             << "novecentos e noventa e nove"
                             << "999 (novecentas e noventa e nove) folhas";
        QTest::newRow("1000") << 1000 << "mil"
                              << "mil"
                              << "1000 (mil) folhas";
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
        QTest::newRow("first of the year") << QDate(2027, 1, 1) << "01/01/2027"
                                           << "um de janeiro de dois mil e vinte e sete";
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "29/02/2028"
                                  << "vinte e nove de fevereiro de dois mil e vinte e oito";
        QTest::newRow("March, with its accent")
            << QDate(2026, 3, 31) << "31/03/2026"
            << "trinta e um de março de dois mil e vinte e seis";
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
        QTest::newRow("a field twice") << "«LIVRO» / «LIVRO»\r\n«LIVRO»"
                                       << "ACTAS / ACTAS\r\nACTAS";
        QTest::newRow("numbers and dates")
            << "«FOLHAS» («FOLHAS_EXTENSO») folhas; «DATA»; «DATA_EXTENSO»"
            << "120 (cento e vinte) folhas; 14/12/2026; catorze de dezembro de dois mil e "
               "vinte e seis";
        QTest::newRow("the sheets counted") << "Contém «TOTAL_FOLHAS»."
                                            << "Contém 120 (cento e vinte) folhas.";
        QTest::newRow("missing value stays written") << "sob o n.º «MATRICULA»."
                                                     << "sob o n.º «MATRICULA».";
        QTest::newRow("empty value stays written") << "«SEDE» e «EMPRESA»"
                                                   << "«SEDE» e Sol, Lda";
        QTest::newRow("unknown field") << "«OUTRO» «empresa»"
                                       << "«OUTRO» «empresa»";
        QTest::newRow("unclosed") << "«EMPRESA"
                                  << "«EMPRESA";
        QTest::newRow("open inside") << "««EMPRESA»»"
                                     << "«Sol, Lda»";
        QTest::newRow("stray close") << "» «NIPC»"
                                     << "» 123456789";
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
        FieldValues values = fieldValues({"Sol, Lda", "Faro", "123456789", "Faro 1"}, "ACTAS", 120,
                                         QDate(2026, 12, 14));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag.contains("missing")) {
            values.remove("MATRICULA");
        } else if (tag.contains("empty value")) {
            values["SEDE"] = QString();
        } else if (tag.contains("value holding")) {
            values["EMPRESA"] = QString::fromUtf8("«SEDE»");
        }
        QCOMPARE(fillFields(text, values), filled);
    }

    // Every field has its value, and every value fits the texts' character set.
    void valuesOfEveryField() {
        const FieldValues values =
            fieldValues({"Łódź Sp., Lda", "Faro", "1", "2"}, "ACTAS", 1, QDate(2026, 12, 14));
        QCOMPARE(QStringList(values.keys()).size(), fieldNames().size());
        for (const QString& name : fieldNames()) {
            QVERIFY2(!values.value(name).isEmpty(), qPrintable(name));
        }
        QCOMPARE(values["EMPRESA"], QStringLiteral("?ód? Sp., Lda"));
        QCOMPARE(values["FOLHAS_EXTENSO"], QStringLiteral("uma"));
        QCOMPARE(values["TOTAL_FOLHAS"], QStringLiteral("1 (uma) folha"));
    }

    // The fields still in a text, once each, in order; text that only
    // looks like a field is none.
    void unfilledFieldsFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("none") << "TERMO DE ABERTURA" << QStringList{};
        QTest::newRow("in order, once each") << "«LOCAL», «DATA_EXTENSO»\n«MATRICULA» «LOCAL»"
                                             << QStringList{"LOCAL", "DATA_EXTENSO", "MATRICULA"};
        QTest::newRow("not fields") << "«OUTRO» «local» «A C T A S» «LOCAL" << QStringList{};
        QTest::newRow("open inside") << "««NIPC»»" << QStringList{"NIPC"};
        QTest::newRow("across a line break") << "«LO\nCAL»" << QStringList{};
        QTest::newRow("stray close first") << "» «SEDE»" << QStringList{"SEDE"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void unfilledFieldsFound() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(unfilledFields(text), fields);
    }
};

QTEST_GUILESS_MAIN(TermFieldsTest)
#include "TermFieldsTest.moc"
