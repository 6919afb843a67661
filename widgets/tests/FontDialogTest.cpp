/*
 * Drives the font dialog through its public calls, then reads the result back from the dialog's
 * own getters and from the Qt child widgets inside it. Qt Test runs the private slots in the order
 * they are declared, and each dialog test builds a fresh dialog, so no state passes between them.
 * The style names are checked twice: as a plain string mapping fed by a data table, and as the
 * list and edit box show them. The expected family names need the Liberation fonts on the machine.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTest>

#include "frame/Application.h"
#include "widgets/FontDialog.h"
#include "widgets/FontStyleNames.h"

// The colour list of the font dialog, and where the dialog starts.
class FontDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void startsFromTheFaceThatDrawsTheFont() {
        widgets::FontDialog dialog(nullptr);
        QFont font(QStringLiteral("Times New Roman"));
        // A font sized in pixels reports a point size of -1, so the 10 expected below has to come
        // from a conversion: at 96 dots per inch, 13 * 72 / 96 = 9.75, which rounds to 10.
        font.setPixelSize(13);
        font.setItalic(true);
        dialog.select(font, Qt::black);
        QCOMPARE(dialog.currentFont().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(dialog.currentFont().pointSize(), 10);
        QVERIFY(dialog.currentFont().italic());
        QVERIFY(dialog.testOption(QFontDialog::ScalableFonts));
    }

    void styleNamesInPortuguese_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Regular") << "Regular"
                                 << "Normal";
        QTest::newRow("Bold") << "Bold"
                              << "Negrito";
        QTest::newRow("Italic") << "Italic"
                                << "Itálico";
        QTest::newRow("Bold Italic") << "Bold Italic"
                                     << "Negrito Itálico";
        QTest::newRow("Oblique") << "Oblique"
                                 << "Oblíquo";
        // Regular disappears beside another style word and becomes Normal only when it stands
        // alone.
        QTest::newRow("Regular Italic") << "Regular Italic"
                                        << "Itálico";
        QTest::newRow("SemiBold") << "SemiBold"
                                  << "Seminegrito";
        QTest::newRow("Semi Bold Italic") << "Semi Bold Italic"
                                          << "Seminegrito Itálico";
        QTest::newRow("Demi-Bold") << "Demi-Bold"
                                   << "Seminegrito";
        QTest::newRow("Light Oblique") << "Light Oblique"
                                       << "Leve Oblíquo";
        QTest::newRow("ExtraBold") << "ExtraBold"
                                   << "Extra negrito";
        QTest::newRow("BOLD") << "BOLD"
                              << "Negrito";
        // One unknown word keeps the whole name as it is: the result is not a half-translated
        // "Condensed Negrito".
        QTest::newRow("unknown stays") << "Condensed Bold"
                                       << "Condensed Bold";
        QTest::newRow("empty stays") << ""
                                     << "";
    }
    void styleNamesInPortuguese() {
        QFETCH(QString, style);
        QFETCH(QString, shown);
        QCOMPARE(widgets::portugueseStyleName(style), shown);
    }

    // The list and its box show the Portuguese names, and picking one still
    // selects the face's real style.
    void dialogShowsPortugueseStylesAndSelectsTheFace() {
        widgets::FontDialog dialog(nullptr);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(10);
        dialog.select(font, Qt::black);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Widgets are picked by their place among the dialog's children, here the second list view
        // and below the second line edit, so a list or edit added ahead of them would shift both
        // lookups.
        QListView* styles = dialog.findChildren<QListView*>().at(1);
        QStringList shown;
        for (int row = 0; row < styles->model()->rowCount(); ++row) {
            const QModelIndex index = styles->model()->index(row, 0);
            auto* delegate = qobject_cast<QStyledItemDelegate*>(styles->itemDelegate());
            // The translation is made by the delegate, so the text has to be read through it;
            // index.data() alone gives what the model holds.
            shown << delegate->displayText(index.data(), QLocale());
        }
        // Sorting a copy leaves shown in row order, which the lookup of the bold row below relies
        // on.
        QStringList sorted = shown;
        sorted.sort();
        QCOMPARE(sorted, (QStringList{"Itálico", "Negrito", "Negrito Itálico", "Normal"}));

        // indexOf matches whole entries, so "Negrito Itálico" cannot be taken for the bold row.
        const int bold = static_cast<int>(shown.indexOf(QStringLiteral("Negrito")));
        styles->setCurrentIndex(styles->model()->index(bold, 0));
        QVERIFY(dialog.currentFont().bold());
        QVERIFY(!dialog.currentFont().italic());
        QCOMPARE(dialog.findChildren<QLineEdit*>().at(1)->text(), QStringLiteral("Negrito"));
    }

    // The steps build on one dialog: a listed colour leaves the count at 16, an unlisted one takes
    // row 0 and makes it 17, and the next listed colour brings it back to 16.
    void colourOutsideTheListIsOfferedFirst() {
        widgets::FontDialog dialog(nullptr);
        auto* colors = dialog.findChild<QComboBox*>(QStringLiteral("ColorBox"));
        QVERIFY(colors != nullptr);
        QCOMPARE(colors->count(), 16);

        dialog.setColor(QColor(0, 0, 255));
        QCOMPARE(colors->currentText(), QStringLiteral("Azul"));
        QCOMPARE(colors->count(), 16);

        const QColor own(12, 34, 56);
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

// The application object must exist before any widget or font is used, and the number of failed
// tests becomes the exit code.
int main(int argc, char** argv) {
    frame::Application app(argc, argv);
    FontDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FontDialogTest.moc"
