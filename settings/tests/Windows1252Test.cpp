/*
 * Tests the conversion between Unicode text and Windows-1252 bytes both ways, and fit, which turns
 * a text into one the set can hold. Two tests take their cases from tables: Qt Test runs the slot
 * ending in _data first, then the slot of the same name once per row.
 */
#include <QTest>

#include "settings/Windows1252.h"

using namespace settings;

class Windows1252Test : public QObject {
    Q_OBJECT
  private slots:
    void encodesEveryHeldCharacterToItsByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("TERMO DE ABERTURA")
                               << QByteArray("TERMO DE ABERTURA");
        // The byte literal is split after \xE7 and \xFA because a hex escape swallows the hex
        // digits that follow it: the a of "alho" and the d of "dos" would become part of the
        // number.
        QTest::newRow("accents") << QStringLiteral("Cabeçalho Conteúdos Nº ¯")
                                 << QByteArray(
                                        "Cabe\xE7"
                                        "alho Conte\xFA"
                                        "dos N\xBA \xAF");
        QTest::newRow("euro and quotes")
            << QStringLiteral("€ “x” – …") << QByteArray("\x80 \x93x\x94 \x96 \x85");
        QTest::newRow("undefined bytes as controls")
            << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)
            << QByteArray("\x81\x8D\x8F\x90\x9D");
        // The length 3 is given because a QByteArray made from a plain C string ends at the first
        // NUL, here after "a".
        QTest::newRow("nul kept") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                  << QByteArray("a\0b", 3);
    }
    void encodesEveryHeldCharacterToItsByte() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(windows1252::encode(text), bytes);
        QCOMPARE(windows1252::decode(bytes), text);
        // Only NUL does not enter a text: it would end it in the store.
        QCOMPARE(windows1252::fit(text), QString(text).remove(QChar(0)));
    }

    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b) {
            all.append(static_cast<char>(b));
        }
        // Comparing bytes, not text, makes two bytes that decode to the same character fail here.
        QCOMPARE(windows1252::encode(windows1252::decode(all)), all);
    }

    void replacesWhatTheSetCannotHold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("greek") << QStringLiteral("α=1") << QStringLiteral("?=1");
        QTest::newRow("cjk") << QStringLiteral("livro 本") << QStringLiteral("livro ?");
        QTest::newRow("emoji is one character") << QStringLiteral("a😀b") << QStringLiteral("a?b");
        QTest::newRow("c1 control without a byte") << QString(QChar(0x80)) << QStringLiteral("?");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("?");
    }
    void replacesWhatTheSetCannotHold() {
        QFETCH(QString, text);
        QFETCH(QString, fitted);
        QCOMPARE(windows1252::fit(text), fitted);
        // encode makes the same replacements by itself, so these texts give the same bytes fitted
        // or not.
        QCOMPARE(windows1252::encode(text), windows1252::encode(fitted));
    }
};

QTEST_GUILESS_MAIN(Windows1252Test)
#include "Windows1252Test.moc"
