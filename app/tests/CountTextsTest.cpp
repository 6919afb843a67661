/*
 * Checks the wording of texts that change with a count, gathered from several modules into one
 * table. Each row pairs a text's forms with a count, the arguments for its placeholders and the
 * full sentence expected. The test function passes the first three to settings::agreeing and
 * compares the result with the fourth. The count only picks the form; a number that is to be seen
 * in the sentence must also be among the arguments.
 */
#include <QTest>

#include "books/BooksTexts.h"
#include "header/HeaderTexts.h"
#include "settings/CountAgreement.h"
#include "settings/SettingsTexts.h"
#include "sheets/SheetsTexts.h"
#include "signing/SigningTexts.h"
#include "terms/TermsTexts.h"

using settings::CountForms;

// Lets a pointer to the forms travel as a table column and be fetched again by its type.
Q_DECLARE_METATYPE(const CountForms*)

// Every text of the program that carries a count, as it reads for one and
// for two: the word after the count agrees with it.
class CountTextsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before the function of the same name without "_data", which then runs
    // once for each row.
    void wordsAgreeWithTheirCount_data() {
        QTest::addColumn<const CountForms*>("forms");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // Takes the forms by reference because the row keeps their address until the test runs: a
        // temporary would be gone by then. The values are streamed in the order of the columns,
        // and count is qint64 to match its column's type.
        const auto row = [](const char* name, const CountForms& forms, qint64 count,
                            const QStringList& arguments, const char* expected) {
            QTest::newRow(name) << &forms << count << arguments << QString::fromUtf8(expected);
        };
        // Name, number and company fill the first three places; the closing rows add the sheet
        // count as the fourth.
        const QStringList book = {"A C T A S", "1", "Sol, Lda"};

        row("closing, 1 sheet", books::texts::kConfirmClosing, 1, book + QStringList{"1"},
            "O livro «A C T A S» n.º 1 de Sol, Lda fica encerrado com 1 folha; não recebe mais "
            "folhas, e o encerramento não se pode desfazer. Encerrar o livro?");
        row("closing, 2 sheets", books::texts::kConfirmClosing, 2, book + QStringList{"2"},
            "O livro «A C T A S» n.º 1 de Sol, Lda fica encerrado com 2 folhas; não recebe mais "
            "folhas, e o encerramento não se pode desfazer. Encerrar o livro?");
        row("minute's pages, 1", books::texts::kPageCount, 1, {"1"}, "1 página");
        row("minute's pages, 2", books::texts::kPageCount, 2, {"2"}, "2 páginas");
        // Zero takes the plural, as the third of these rows pins down: "0 folhas".
        row("sheets left, 1", books::texts::kSheetCount, 1, {"1"}, "1 folha");
        row("sheets left, 2", books::texts::kSheetCount, 2, {"2"}, "2 folhas");
        row("sheets left, none", books::texts::kSheetCount, 0, {"0"}, "0 folhas");
        // The arguments are file, first sheet and last sheet in both rows. Sheets 3 to 4 make a
        // count of 2 and show both numbers; a single sheet shows 3 once, though it is passed
        // twice.
        row("minute on 1 sheet", books::texts::kMinuteCaption, 1, {"ata.pdf", "3", "3"},
            "Ata «ata.pdf» na folha 3");
        row("minute on 2 sheets", books::texts::kMinuteCaption, 2, {"ata.pdf", "3", "4"},
            "Ata «ata.pdf» nas folhas 3 a 4");
        // The count is that of the minutes, while the single argument holds the whole list of
        // reasons, already joined by line breaks.
        row("1 minute not PDF/A", books::texts::kNotPdfA, 1, {"«ata.pdf»: usa transparência."},
            "O livro foi guardado, mas não como PDF/A, por causa desta ata:\n«ata.pdf»: usa "
            "transparência.");
        row("2 minutes not PDF/A", books::texts::kNotPdfA, 2, {"«a.pdf»: x.\n«b.pdf»: y."},
            "O livro foi guardado, mas não como PDF/A, por causa destas atas:\n«a.pdf»: x.\n"
            "«b.pdf»: y.");

        // The expected sentences start with a space, which belongs to the text and must not be
        // trimmed. With sheets 7 to 8 the article, verb and pronoun change too, not just the noun.
        row("correction, 1 sheet numbered again", header::texts::kCorrectLowers, 1, {"8", "8"},
            " A folha 8 voltará a ser numerada: corrija só se essa folha não existir ou tiver "
            "sido inutilizada.");
        row("correction, 2 sheets numbered again", header::texts::kCorrectLowers, 2, {"7", "8"},
            " As folhas 7 a 8 voltarão a ser numeradas: corrija só se essas folhas não existirem "
            "ou tiverem sido inutilizadas.");
        row("header file, 1 sheet", header::texts::kPdfSheets, 1, {"10", "10"}, "folha 10");
        row("header file, 2 sheets", header::texts::kPdfSheets, 2, {"10", "11"}, "folhas 10-11");

        const QStringList desk = {"Balcão 2"};
        // Desk, first sheet, last sheet and time. The ending differs as well: one sheet asks
        // whether it came out, several ask how many did.
        row("run left, 1 sheet", sheets::texts::kLeftRun, 1, desk + QStringList{"5", "5", "09:30"},
            "O posto Balcão 2 começou a imprimir a folha 5 deste livro em 09:30 e não registou se "
            "saiu (perdeu a ligação ao servidor ou foi desligado).");
        row("run left, 2 sheets", sheets::texts::kLeftRun, 2, desk + QStringList{"5", "6", "09:30"},
            "O posto Balcão 2 começou a imprimir as folhas 5 a 6 deste livro em 09:30 e não "
            "registou quantas saíram (perdeu a ligação ao servidor ou foi desligado).");

        // The verb follows the sheets sent, not the total: 1 of 5 reads "Foi enviada", although
        // "folhas" stays plural for the 5.
        row("run, 1 sheet sent", sheets::texts::kSheetsSent, 1, {"1", "5"},
            "Foi enviada 1 de 5 folhas.");
        row("run, 2 sheets sent", sheets::texts::kSheetsSent, 2, {"2", "5"},
            "Foram enviadas 2 de 5 folhas.");
        // Here the arguments are the first and last sheet numbers, so 10 to 11 goes with a count
        // of 2.
        row("run, 1 numbered sheet taken", sheets::texts::kSheetsSentNumbered, 1, {"10", "10"},
            "O serviço de impressão recebeu a folha 10.");
        row("run, 2 numbered sheets taken", sheets::texts::kSheetsSentNumbered, 2, {"10", "11"},
            "O serviço de impressão recebeu as folhas 10 a 11.");
        row("run, 1 sheet held", sheets::texts::kSheetsHeld, 1, {"1", "paused"},
            "A impressora parou: 1 folha ficou na fila (paused).");
        // The state in brackets is shown as it was given, in the printer's own words; only the
        // text around it agrees with the count.
        row("run, 107 sheets held", sheets::texts::kSheetsHeld, 107,
            {"107", "Paper jam; media-jam-error"},
            "A impressora parou: 107 folhas ficaram na fila (Paper jam; media-jam-error).");

        // Company comes before number here, unlike in the book list above, so the two lists cannot
        // be swapped.
        const QStringList closed = {"A C T A S", "Sol, Lda", "1"};
        // After the shared three come the sheet count and the number of the book to open next, 1 +
        // 1 = 2. In the second row both are "2", but they still fill different places.
        row("closed book, 1 sheet", settings::texts::kBookClosedTakesNoSheets, 1,
            closed + QStringList{"1", "2"},
            "O livro «A C T A S» n.º 1 de «Sol, Lda» está encerrado com 1 folha e não recebe "
            "mais folhas numeradas. Nada foi impresso. Para continuar, abra o livro seguinte "
            "deste nome (n.º 2) em «Livros» > «Registo de livros...», com «Abrir livro...».");
        row("closed book, 2 sheets", settings::texts::kBookClosedTakesNoSheets, 2,
            closed + QStringList{"2", "2"},
            "O livro «A C T A S» n.º 1 de «Sol, Lda» está encerrado com 2 folhas e não recebe "
            "mais folhas numeradas. Nada foi impresso. Para continuar, abra o livro seguinte "
            "deste nome (n.º 2) em «Livros» > «Registo de livros...», com «Abrir livro...».");

        // The singular sentence does not show its argument at all; only the plural puts the 2 in
        // brackets.
        row("1 signature, valid", signing::texts::kAllHold, 1, {"1"}, "A assinatura é válida.");
        row("2 signatures, valid", signing::texts::kAllHold, 2, {"2"},
            "Todas as assinaturas (2) são válidas.");
        row("1 signature, not valid", signing::texts::kNoneHold, 1, {"1"},
            "A assinatura não é válida.");
        row("2 signatures, none valid", signing::texts::kNoneHold, 2, {"2"},
            "Nenhuma das 2 assinaturas é válida.");
        // The arguments are the failing signatures and the total. The verb goes by the failing
        // ones: 1 of 3 reads "não é", 2 of 3 reads "não são".
        row("1 of 3 signatures not valid", signing::texts::kSomeFail, 1, {"1", "3"},
            "1 de 3 assinaturas não é válida.");
        row("2 of 3 signatures not valid", signing::texts::kSomeFail, 2, {"2", "3"},
            "2 de 3 assinaturas não são válidas.");

        row("CSV row, 1 field", settings::texts::kFieldCount, 1, {"1"}, "1 campo");
        row("CSV row, 2 fields", settings::texts::kFieldCount, 2, {"2"}, "2 campos");
        row("CSV file, 1 column", settings::texts::kColumnCount, 1, {"1"}, "1 coluna");
        row("CSV file, 2 columns", settings::texts::kColumnCount, 2, {"2"}, "2 colunas");

        // Neither form shows a number, so the argument is the list of the fields themselves,
        // joined by the caller.
        row("1 field to fill in", terms::texts::kUnfilledFields, 1, {"«LOCAL»"},
            "O texto ainda tem um campo por preencher: «LOCAL».");
        row("2 fields to fill in", terms::texts::kUnfilledFields, 2, {"«LOCAL», «DATA»"},
            "O texto ainda tem campos por preencher: «LOCAL», «DATA».");

        // The number in words comes ready made in the feminine, "uma" and "duas", to suit "folha";
        // the count changes only the noun.
        row("term, 1 sheet", terms::texts::kSheetsInWords, 1, {"1", "uma"}, "1 (uma) folha");
        row("term, 2 sheets", terms::texts::kSheetsInWords, 2, {"2", "duas"}, "2 (duas) folhas");

        // An argument's own "%2" is not taken for the next argument's place.
        row("a file named with a placeholder", books::texts::kMinuteCaption, 2,
            {"ata %2.pdf", "3", "4"}, "Ata «ata %2.pdf» nas folhas 3 a 4");
    }
    // Each fetched type must be the one its column was declared with, or Qt Test stops the run.
    void wordsAgreeWithTheirCount() {
        QFETCH(const CountForms*, forms);
        QFETCH(qint64, count);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(settings::agreeing(count, *forms, arguments), expected);
    }
};

// Only strings are handled, so no application object is created.
QTEST_APPLESS_MAIN(CountTextsTest)
#include "CountTextsTest.moc"
