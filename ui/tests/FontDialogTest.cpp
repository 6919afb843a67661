/*
 * Exercises ui::FontDialog without showing it: fonts and colours are set from code, then read back
 * from the dialog and from its colour list. Each test builds its own dialog, so no selection
 * carries over. main creates the application first, because widgets can't exist without one.
 */
#include <QComboBox>
#include <QTest>

#include "Application.h"
#include "FontDialog.h"

// The colour list of the font dialog, and where the dialog starts.
class FontDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void startsFromTheFaceThatDrawsTheFont() {
        ui::FontDialog dialog(nullptr);
        QFont font(QStringLiteral("Times New Roman"));
        // At 96 dpi, 13 pixels are 13 * 72 / 96 = 9.75 points, which rounds to the 10 expected
        // below.
        font.setPixelSize(13);
        font.setItalic(true);
        dialog.select(font, Qt::black);
        // The resolved family is compared, not the requested one, so this face must be available
        // where the test runs.
        QCOMPARE(dialog.currentFont().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(dialog.currentFont().pointSize(), 10);
        QVERIFY(dialog.currentFont().italic());
        QVERIFY(dialog.testOption(QFontDialog::ScalableFonts));
    }

    void colourOutsideTheListIsOfferedFirst() {
        ui::FontDialog dialog(nullptr);
        auto* colors = dialog.findChild<QComboBox*>(QStringLiteral("ColorBox"));
        QVERIFY(colors != nullptr);
        QCOMPARE(colors->count(), 16);

        dialog.setColor(QColor(0, 0, 255));
        QCOMPARE(colors->currentText(), QStringLiteral("Azul"));
        QCOMPARE(colors->count(), 16);

        const QColor own(12, 34, 56);
        // An unlisted colour adds one entry at index 0, taking the count from 16 to 17.
        dialog.setColor(own);
        QCOMPARE(colors->count(), 17);
        QCOMPARE(colors->currentIndex(), 0);
        QCOMPARE(colors->currentText(), QStringLiteral("Personalizada"));
        QCOMPARE(dialog.color(), own);

        dialog.setColor(QColor(255, 0, 0));  // the earlier own colour goes
        QCOMPARE(colors->count(), 16);
        QCOMPARE(colors->currentText(), QStringLiteral("Vermelho"));
        QCOMPARE(dialog.color(), QColor(255, 0, 0));
    }
};

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    FontDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FontDialogTest.moc"
