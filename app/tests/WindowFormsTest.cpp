/*
 * Checks the program's windows against one shared table, in which each entry holds a row name and
 * a function that builds a new window. The data methods turn that table into Qt Test rows, some
 * with an expected value beside the maker, and the matching test method builds the window,
 * examines it and destroys it when the row ends. Expected values are matched to windows by
 * position alone, so the order of the table is a contract with the lists for frames, tab order,
 * Esc and control names. Tests that depend on the keyboard focus open their window through a
 * helper that waits until it is active; the others only show it, or read it without showing it.
 * The header window has an extra test of its own, which types numbers and checks the warning that
 * appears.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include <functional>
#include <memory>

#include "app/AboutWnd.h"
#include "app/AjudaWnd.h"
#include "app/MainWnd.h"
#include "books/AssinaturasAtaWnd.h"
#include "books/AtaWnd.h"
#include "books/InutilizarFolhaWnd.h"
#include "books/LivrosWnd.h"
#include "books/MembrosWnd.h"
#include "books/TermoLivroWnd.h"
#include "desks/EscritorioWnd.h"
#include "frame/Application.h"
#include "frame/tests/support/Accessibility.h"
#include "frame/tests/support/FormChecks.h"
#include "frame/tests/support/FormShape.h"
#include "header/CabecalhoWnd.h"
#include "header/EmpresasWnd.h"
#include "header/HistoricoWnd.h"
#include "header/ImportarWnd.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/EsperaLivroWnd.h"
#include "sheets/PreviewWindow.h"
#include "signing/AssinarWnd.h"
#include "signing/AssinaturasWnd.h"
#include "terms/PreencherCamposWnd.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "widgets/ProgressWindow.h"

using frame::test::frameOf;
using settings::test::StoreFixture;

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// A control the code or the tests look up by name, and the class it must be.
struct Named {
    // Must equal the control's objectName exactly, since the lookup is an exact, case-sensitive
    // match over all descendants of the window.
    const char* name;
    // Written as the meta-object gives it, with the namespace where there is one
    // ("widgets::Memo"). It is tested with inherits(), so a base class is accepted too:
    // "QTreeView" also passes for a QTreeWidget.
    const char* className;
};
using NamedList = QList<Named>;

// Gives the preview something small and constant to show. The painting function ignores the size
// and the number it is handed and draws the same "1" at the origin on each call, so the window's
// looks do not depend on either.
sheets::SheetRun oneSheet() {
    printing::TFont font;
    font.Face = QFont(QStringLiteral("Times New Roman"));
    font.setSize(10);
    return {font, 1, [](printing::TCanvas& canvas, QSize, int) { canvas.TextOut(0, 0, "1"); }};
}

// An import with a company to add and a bad row.
settings::ImportPlan anImport() {
    // One good row and one bad row put an entry in both halves of the plan. The expected tab order
    // of this window visits both ListViewEmpresas and ListViewErros, so keep both kinds of row
    // when changing the data.
    settings::ImportPlan plan;
    settings::PlannedRow row;
    row.place = "linha 2";
    row.company = {"Sol, Lda", "Faro", "501234560", ""};
    plan.rows << row;
    plan.bad << settings::BadRow{"linha 3", "falta o nome da empresa"};
    return plan;
}

// Every window of the program, made as the program makes it.
struct Window {
    // Used as the name of the test row, so it is what a failure prints and what selects a row on
    // the command line. It need not be the window's title, as "Imprimir (progress)" shows.
    const char* caption;
    // Called anew for each row of each test, so no window carries state over from an earlier one.
    // The caller owns the result.
    WindowMaker make;
};

// The position of an entry here is its index in the four lists of expected values further down
// (frame, order, closes, names). A window added, removed or moved here needs the same change at
// the same place in each of them.
const QList<Window>& everyWindow() {
    // Built on the first call and kept until the program ends, so references to it stay good. Only
    // the makers are stored: no widget exists until one is called, which matters because a QWidget
    // needs the application object first.
    static const QList<Window> windows = {
        {"Ortavel", [] { return std::make_unique<app::TMainWnd>(); }},
        {"Termo de Abertura", [] { return std::make_unique<terms::TTermoAberturaWnd>(); }},
        {"Termo de Encerramento", [] { return std::make_unique<terms::TTermoEncerraWnd>(); }},
        {"Preencher campos", [] { return std::make_unique<terms::TPreencherCamposWnd>(); }},
        {"Cabeçalho", [] { return std::make_unique<header::TCabecalhoWnd>(); }},
        {"Empresas",
         [] { return std::make_unique<header::TEmpresasWnd>(settings::CompanyTexts{}); }},
        {"Ajuda", [] { return std::make_unique<app::TAjudaWnd>(); }},
        {"Acerca de", [] { return std::make_unique<app::TAboutWnd>(); }},
        {"Pré-visualizar",
         [] {
             // The preview gets a one-sheet run and a callback that does nothing if it is called.
             return std::make_unique<sheets::PreviewWindow>(QStringLiteral("Cabeçalho"), oneSheet(),
                                                            [] {});
         }},
        {"Importar empresas", [] { return std::make_unique<header::TImportarWnd>(anImport()); }},
        {"Histórico da numeração",
         [] { return std::make_unique<header::THistoricoWnd>("Sol, Lda", "Livro de Actas"); }},
        {"Imprimir (progress)",
         [] {
             // Kept as a ProgressWindow until showProgress() has been called; the return then
             // converts it to the QWidget pointer the table deals in.
             auto window =
                 std::make_unique<widgets::ProgressWindow>(nullptr, QStringLiteral("Imprimir"));
             // The text speaks of sheet 999 while the count passed is 998 of 999. The three-digit
             // numbers give the caption a long text to fit when the test for cut captions measures
             // it.
             window->showProgress(QStringLiteral("A imprimir folha 999 de 999"), 998, 999);
             return window;
         }},
        {"Registo de livros", [] { return std::make_unique<books::TLivrosWnd>(); }},
        {"Abrir livro",
         [] {
             return std::make_unique<books::TTermoLivroWnd>(books::TTermoLivroWnd::Kind::Opening,
                                                            QStringLiteral("Sol, Lda"));
         }},
        {"Assinar",
         [] { return std::make_unique<signing::TAssinarWnd>(QStringLiteral("Ata.pdf")); }},
        {"Verificar assinaturas", [] { return std::make_unique<signing::TAssinaturasWnd>(); }},
        {"Base de dados do escritório", [] { return std::make_unique<desks::TEscritorioWnd>(); }},
        {"Esperar pelo livro",
         [] {
             // The reason is deliberately several sentences long, with a server's reply inside it,
             // so the checks for cut captions and overlapping controls run on a label with much
             // more text than a short message would give.
             return std::make_unique<sheets::TEsperaLivroWnd>(
                 QStringLiteral("Sol, Lda"), QStringLiteral("Livro de Actas"),
                 QStringLiteral("A ligação à base de dados do escritório (servidor.escritorio.pt:"
                                "5432/escritorio) perdeu-se. O servidor respondeu: server closed "
                                "the connection unexpectedly. This probably means the server "
                                "terminated abnormally before or while processing the request."));
         }},
        {"Inutilizar folha",
         [] {
             // Only the company, the name and the sheet range 1 to 12 are set; the other fields of
             // the book keep their defaults.
             settings::Book book;
             book.company = QStringLiteral("Sol, Lda");
             book.name = QStringLiteral("A C T A S");
             book.firstSheet = 1;
             book.lastSheet = 12;
             return std::make_unique<books::TInutilizarFolhaWnd>(book);
         }},
        {"Colocar ata",
         [] {
             // The second member has a long name, so the list of signers is filled with more than
             // short entries. The members are passed in directly and do not have to be saved
             // beforehand.
             return std::make_unique<books::TAtaWnd>(
                 QStringLiteral("ata de março.pdf"), 12, QDate(2027, 3, 30),
                 settings::MeetingKind::AssembleiaGeral,
                 QList<settings::Member>{
                     {QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa},
                     {QStringLiteral("Filipe Administrador do Condomínio"),
                      settings::MemberRole::AdministradorCondominio}});
         }},
        {"Membros da empresa",
         [] { return std::make_unique<books::TMembrosWnd>(QStringLiteral("Sol, Lda")); }},
        {"Assinaturas da ata",
         [] {
             // The first signer has a date and the second a null QDate, so the window is made with
             // both a dated and an undated entry. The title carries three-digit sheet numbers to
             // lengthen the label.
             return std::make_unique<books::TAssinaturasAtaWnd>(
                 QStringLiteral("Assinaturas da ata n.º 12 (folhas 103 a 106):"),
                 settings::MinuteSignatures{
                     settings::MeetingKind::AssembleiaGeral,
                     {{QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa,
                       QDate(2027, 3, 30)},
                      {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario,
                       QDate()}}});
         }},
    };
    return windows;
}

// A row a window.
void rowsOfEveryWindow() {
    // For tests that expect the same of each window: the maker is the only column, and the test
    // method fetches it under the name "make".
    QTest::addColumn<WindowMaker>("make");
    for (const Window& window : everyWindow()) {
        QTest::newRow(window.caption) << window.make;
    }
}

// A row a window, with the value given for it, in the order of everyWindow().
template <class T>
void rowsOfEveryWindow(const char* column, const QList<T>& values) {
    // Columns have to be declared before the first row, and each row must then stream its values
    // in the same order: the maker first, the expected value second. The column name given here
    // must match the variable name in the test's QFETCH.
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<T>(column);
    const QList<Window>& windows = everyWindow();
    // Stops before any row is added when the list is too short or too long, which also keeps
    // values[i] below in range. Only the count is compared: two entries swapped by mistake pass
    // here and show up as failures under the wrong windows' names.
    QCOMPARE(values.size(), windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        QTest::newRow(windows[i].caption) << windows[i].make << values[i];
    }
}

// Needed wherever a test reads the focus or sends keys, because QApplication::focusWidget() is
// null while none of the program's windows is active. The caller owns the window returned and must
// keep it alive for as long as it uses the focus widget.
std::unique_ptr<QWidget> openActive(const WindowMaker& make) {
    std::unique_ptr<QWidget> window = make();
    window->show();
    // Showing a window leaves its activation to the window system, so it is asked for here and
    // then waited for, as it may arrive only after some events have been handled.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) {
        // Ends the whole run, not just this row. QVERIFY cannot be used here, since it leaves with
        // a plain return and this function has to return a value.
        qFatal("the window did not become active");
    }
    return window;
}

// The tab order shared by the opening and closing term windows. Memo stands at both ends because a
// chain is listed until it returns to the control it began with.
const QStringList kTermMenuWindow = {"Memo", "ButtonFonte", "ButtonImprimir", "Memo"};

}  // namespace

// Lets a NamedList travel through a test table column, which stores its values by Qt metatype. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace, and before
// the class that uses the type in a column.
Q_DECLARE_METATYPE(NamedList)

// What every window gets right whatever face stands in for the one it was
// designed with, and the controls its code works by name.
class WindowFormsTest : public QObject {
    Q_OBJECT
  private:
    // Made with the test object and destroyed with it, so it exists before the first window is
    // built and is the same one for all the tests. No test method uses it by name. The expected
    // tab orders count on nothing being saved, so a test that saved a company or a book would
    // disturb the ones after it.
    StoreFixture store_;

  private slots:
    // Every caption shows whole in the program's own font, none runs under
    // another control, and the controls stay inside the window without
    // covering one another.
    void everyControlShowsWholeInsideItsWindow_data() { rowsOfEveryWindow(); }
    // The window is shown and waited for first, because sizes and positions are not settled until
    // then. All four checks have run by the time the loop starts, but the first list that is not
    // empty ends the row, so faults from a later check come to light only once the earlier ones
    // are gone.
    void everyControlShowsWholeInsideItsWindow() {
        QFETCH(WindowMaker, make);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (const QStringList& faults :
             {frame::test::captionsCutShort(*window), frame::test::captionsUnderControls(*window),
              frame::test::controlsOutsideTheirParent(*window),
              frame::test::overlappingControls(*window)}) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
    }

    // The header window's warning on the taxpayer number, the longest each
    // check gives, in the window's free space: shown whole, clear of every
    // other control (the red note among them), and moving none of them.
    void headerWarningShowsWholeInItsPlace_data() {
        // The three rows are ordered so that each number gets one step further: wrong length, then
        // right length with a wrong start, then a right start with a wrong last digit.
        QTest::addColumn<QString>("cont");
        // Without the prefix and the spaces this is 5073124570, which has ten digits.
        QTest::newRow("not nine digits") << "PT 5073 124 570";
        // Nine digits, and the last one is right: 4 × 9 = 36, 36 mod 11 = 3, 11 − 3 = 8. That
        // leaves only the leading digits to object to.
        QTest::newRow("no number starts so") << "PT 400 000 008";
        // The first eight digits, 50731245, weighted 9 down to 2, add up to 147; 147 mod 11 = 4
        // and 11 − 4 = 7, but the number ends in 8.
        QTest::newRow("check digit") << "PT 507 312 458";
    }
    void headerWarningShowsWholeInItsPlace() {
        QFETCH(QString, cont);
        header::TCabecalhoWnd window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Filled after the window is exposed and before the text is set. Taken earlier, the first
        // layout would count as movement; taken later, there would be nothing to compare with. It
        // covers all descendants, the warning label included, so the label has to have its place
        // from the start and not grow when it gets a text.
        QMap<const QWidget*, QRect> places;
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            places.insert(control, control->geometry());
        }
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("EditCont"));
        QVERIFY(edit != nullptr);
        // setText() emits textChanged but not textEdited, and no events are handled before the
        // label is read. The warning therefore has to be set directly in response to textChanged;
        // one set by a timer or a queued call would still be empty at the check below.
        edit->setText(cont);
        auto* label = window.findChild<QLabel*>(QStringLiteral("LabelAvisoCont"));
        QVERIFY(label != nullptr);
        QVERIFY(!label->text().isEmpty());
        for (const QStringList& faults : {frame::test::captionsCutShort(window),
                                          frame::test::controlsOutsideTheirParent(window)}) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
        // geometry() is relative to the parent, so rectangles can be compared only between
        // children of the same parent, hence the direct children of the label's own parent.
        for (const QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden siblings may share the label's place, and the label itself would of course
            // intersect itself.
            if (other != label && other->isVisible()) {
                QVERIFY2(!other->geometry().intersects(label->geometry()),
                         qPrintable(other->objectName()));
            }
        }
        // Looks at each control recorded at the start, at whatever depth, and names the first
        // whose position or size has changed.
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
        }
    }

    // Which title-bar buttons each window has; the preview alone can be
    // resized.
    void framesAndTitleBarButtons_data() {
        // These texts are compared whole with what frameOf() returns, so its wording and the order
        // of its parts must be repeated exactly.
        const QString menuWindow = QStringLiteral("fixed, minimise, close, no maximise");
        const QString dialog = QStringLiteral("fixed, no minimise, no close, no maximise");
        const QString preview = QStringLiteral("resizable, no minimise, close, no maximise");
        // Counting from one, the entries that differ are 7, 8, 12 and 18 ("Ajuda", "Acerca de",
        // the progress window and "Esperar pelo livro"), which are dialogs, and 9, the preview.
        rowsOfEveryWindow<QString>(
            "frame", {menuWindow, menuWindow, menuWindow, menuWindow, menuWindow, menuWindow,
                      dialog,     dialog,     preview,    menuWindow, menuWindow, dialog,
                      menuWindow, menuWindow, menuWindow, menuWindow, menuWindow, dialog,
                      menuWindow, menuWindow, menuWindow, menuWindow});
    }
    void framesAndTitleBarButtons() {
        QFETCH(WindowMaker, make);
        QFETCH(QString, frame);
        // The window is made but not shown, so what is described is the frame as the constructor
        // set it up.
        const std::unique_ptr<QWidget> window = make();
        QCOMPARE(frameOf(*window), frame);
    }

    // The control with the focus as the window opens, then each the Tab key
    // moves it to, until it comes back round; disabled controls are passed
    // over (in "Empresas" with nothing saved, "Usar" and "Apagar"; in
    // "Registo de livros" with no book, the book's commands; in "Assinar"
    // with no certificate found, the list and "Assinar"), a date
    // takes a Tab for each of its day, month and year, and the main window,
    // with nothing but its picture and menu, takes no focus.
    void firstFocusAndTabOrder_data() {
        // Each list begins with the control focused at opening and ends with the same name, which
        // closes the circle. A lone control appears twice, as in "Acerca de". Controls in a form
        // that take no focus at opening are absent, such as ButtonImportar in "Importar empresas"
        // and the preview's ButtonAnterior and ButtonSeguinte. In "Inutilizar folha" only
        // RadioReimprimir is listed, because Tab stops at the checked button of an exclusive group
        // and the arrow keys reach the others.
        rowsOfEveryWindow<QStringList>(
            "order",
            {QStringList{"<no focus>"},
             kTermMenuWindow,
             kTermMenuWindow,
             QStringList{"ComboBoxEmpresa", "ComboBoxLivro", "SpinEditFolhas", "DateEditData",
                         "DateEditData", "DateEditData", "EditLocal", "ComboBoxEntidade",
                         "ComboBoxOrgao", "ComboBoxAssina", "ButtonPreencher", "ButtonCancelar",
                         "ComboBoxEmpresa"},
             QStringList{"ButtonFonte", "ButtonImprimir", "EditEmpresa", "EditSede", "EditCont",
                         "EditMatr", "CheckBoxLivro", "CheckBoxPage", "SpinEditNumero",
                         "ButtonFonte"},
             QStringList{"EditProcurar", "ListViewEmpresas", "ButtonGuardaratual", "ButtonFechar",
                         "ButtonImportarSAFT", "ButtonImportarCSV", "ButtonExportarCSV",
                         "EditProcurar"},
             QStringList{"OKButton", "Memo", "OKButton"},
             QStringList{"OKButton", "OKButton"},
             QStringList{"ScrollSheet", "ButtonImprimir", "ButtonAjustar", "ButtonTamanhoReal",
                         "ButtonFechar", "ScrollSheet"},
             QStringList{"ListViewEmpresas", "ListViewErros", "CheckBoxRestantes", "ButtonCancelar",
                         "ListViewEmpresas"},
             QStringList{"ListViewImpressoes", "ButtonFechar", "ListViewImpressoes"},
             QStringList{"ButtonCancelar", "ButtonCancelar"},
             QStringList{"ComboBoxEmpresa", "ListViewLivros", "ListViewAtas", "ButtonAbrirLivro",
                         "ButtonMembros", "ButtonFechar", "ComboBoxEmpresa"},
             QStringList{"ComboBoxLivro", "ComboBoxOrgao", "SpinBoxNumero", "SpinBoxFolhas",
                         "SpinBoxPrimeira", "DateEditData", "DateEditData", "DateEditData",
                         "ComboBoxTraco", "CheckBoxTermoCompleto", "ButtonImprimir",
                         "ButtonGuardarPdf", "ButtonCancelar", "ComboBoxLivro"},
             QStringList{"ButtonAdicionarModulo", "EditAssinado", "ButtonEscolher", "ComboNivel",
                         "ButtonFechar", "ButtonDocumentos", "ButtonAdicionarModulo"},
             QStringList{"ButtonAbrir", "TreeAssinaturas", "CheckRede", "ButtonFechar",
                         "ButtonAbrir"},
             QStringList{"EditServidor", "SpinBoxPorta", "EditBaseDados", "EditUtilizador",
                         "ComboBoxTLS", "EditPosto", "EditPalavraPasse", "CheckBoxPortaChaves",
                         "ButtonTestar", "ButtonGuardar", "ButtonFechar", "EditServidor"},
             QStringList{"ButtonEsperar", "ButtonCancelar", "ButtonEsperar"},
             QStringList{"SpinBoxFolha", "EditMotivo", "RadioReimprimir", "ButtonInutilizar",
                         "ButtonCancelar", "SpinBoxFolha"},
             QStringList{"SpinBoxNumero", "CheckData", "DateEditData", "DateEditData",
                         "DateEditData", "ComboBoxReuniao", "ListViewSignatarios",
                         "ButtonContinuar", "ButtonCancelar", "SpinBoxNumero"},
             QStringList{"EditNome", "ComboBoxCargo", "ButtonAdicionar", "ButtonGuardar",
                         "ButtonCancelar", "ListViewMembros", "EditNome"},
             QStringList{"ListViewSignatarios", "DateEditData", "DateEditData", "DateEditData",
                         "ButtonGuardar", "ButtonCancelar", "ListViewSignatarios"}});
    }
    void firstFocusAndTabOrder() {
        QFETCH(WindowMaker, make);
        QFETCH(QStringList, order);
        const std::unique_ptr<QWidget> window = openActive(make);
        // tabChain() is given no window: it works on the application's current focus, which is why
        // the window must be the active one before it is called.
        QCOMPARE(frame::test::tabChain(), order);
    }

    // Esc closes the windows that have a "Fechar" or "Cancelar" button, as
    // that button does, wherever the focus is as they open; the others stay.
    void escapeClosesWhatHasACloseButton_data() {
        // The windows that stay are entries 1, 2, 3, 5, 7, 8 and 12. The last of these, the
        // progress window, stays open even though its form has a ButtonCancelar.
        rowsOfEveryWindow<bool>(
            "closes", {false, false, false, true, false, true, false, false, true, true, true,
                       false, true,  true,  true, true,  true, true,  true,  true, true, true});
    }
    void escapeClosesWhatHasACloseButton() {
        QFETCH(WindowMaker, make);
        QFETCH(bool, closes);
        const std::unique_ptr<QWidget> window = openActive(make);
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused control, as it would from a user, so a control that keeps
        // Esc for itself makes the row fail. A key the control ignores passes up through its
        // parents to the window. The main window has no focused control, so there the key is sent
        // to the window itself.
        QTest::keyClick(focus != nullptr ? focus : window.get(), Qt::Key_Escape);
        // Reads the window after it may have closed, so closing must only hide it. A window that
        // deleted itself on closing would leave the pointer dangling, and the unique_ptr would
        // delete it a second time.
        QCOMPARE(window->isVisible(), !closes);
    }

    // A screen reader finds every control that takes the focus by a name,
    // and no two controls of a window, or items of a menu, share an access
    // key. The windows a window opens are walked with it.
    void everyControlIsNamedForAScreenReader_data() { rowsOfEveryWindow(); }
    void everyControlIsNamedForAScreenReader() {
        QFETCH(WindowMaker, make);
        const std::unique_ptr<QWidget> window = openActive(make);
        const QStringList faults = frame::test::accessibilityFaults(*window);
        // The whole list of faults goes into the failure message, one to a line, so one run shows
        // all that the check returned for a window.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Every control the windows' code and the tests look up by name is in
    // the window's form, once, of the class they take it for.
    void everyNamedControlIsInItsForm_data() {
        // What the windows with a menu share: the frame's menu bar and client
        // area, the two buttons and the common "Ficheiro" commands.
        const NamedList menuForm = {
            {"MainMenu", "QMenuBar"},          {"MenuFicheiro", "QMenu"},
            {"ClientArea", "QWidget"},         {"ButtonFonte", "QPushButton"},
            {"ButtonImprimir", "QPushButton"}, {"ItemLeroriginais", "QAction"},
            {"ItemGuardaractuais", "QAction"}, {"ItemPrevisualizar", "QAction"},
            {"ItemGuardaremPDF", "QAction"},   {"ItemSair", "QAction"}};
        // Adds the memo and the two commands shared by the opening and closing term windows, and
        // is used for both of them. The header window adds its own controls to menuForm instead,
        // while the main window spells out its complete list.
        const NamedList term = menuForm + NamedList{{"Memo", "widgets::Memo"},
                                                    {"ItemLermodeloatual", "QAction"},
                                                    {"ItemPreenchercampos", "QAction"}};
        // The lists need not be complete: a control missing from them is not a fault.
        // CheckBoxTermoCompleto and ComboBoxTraco of "Abrir livro", for example, appear in the tab
        // order but not here. Add a name when code or a test starts to look it up. The same name
        // can call for different classes: ComboBoxLivro is a widgets::ComboBox in the header
        // window and a QComboBox in "Preencher campos".
        rowsOfEveryWindow<NamedList>(
            "names",
            {NamedList{{"MainMenu", "QMenuBar"},
                       {"MenuImprimir", "QMenu"},
                       {"MenuAjuda", "QMenu"},
                       {"ImageBack", "widgets::Image"},
                       {"ItemSair", "QAction"},
                       {"ItemTermodeAbertura", "QAction"},
                       {"ItemTermodeEncerramento", "QAction"},
                       {"ItemCabecalho", "QAction"},
                       {"ItemConteudos", "QAction"},
                       {"ItemAcercade", "QAction"},
                       {"MenuFerramentas", "QMenu"},
                       {"ItemCopiadeseguranca", "QAction"},
                       {"ItemReporcopia", "QAction"},
                       {"ItemBasededadosdoescritorio", "QAction"}},
             term,
             term,
             NamedList{{"ComboBoxEmpresa", "QComboBox"},
                       {"ComboBoxLivro", "QComboBox"},
                       {"SpinEditFolhas", "widgets::SpinEdit"},
                       {"DateEditData", "QDateEdit"},
                       {"EditLocal", "QLineEdit"},
                       {"ComboBoxEntidade", "QComboBox"},
                       {"ComboBoxOrgao", "QComboBox"},
                       {"ComboBoxAssina", "QComboBox"},
                       {"ButtonPreencher", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             menuForm + NamedList{{"EditEmpresa", "QLineEdit"},
                                  {"EditSede", "QLineEdit"},
                                  {"EditCont", "QLineEdit"},
                                  {"EditMatr", "QLineEdit"},
                                  {"LabelNotaPapel", "QLabel"},
                                  {"LabelUltimaFolha", "QLabel"},
                                  {"LabelAvisoCont", "QLabel"},
                                  {"BevelSeparador", "widgets::Bevel"},
                                  {"CheckBoxLivro", "QCheckBox"},
                                  {"ComboBoxLivro", "widgets::ComboBox"},
                                  {"CheckBoxPage", "QCheckBox"},
                                  {"SpinEditPage", "widgets::SpinEdit"},
                                  {"SpinEditNumero", "widgets::SpinEdit"},
                                  {"ItemEmpresas", "QAction"},
                                  {"ItemContinuarnumeracao", "QAction"}},
             NamedList{{"EditProcurar", "QLineEdit"},
                       {"ListViewEmpresas", "QTreeView"},
                       {"LabelAviso", "QLabel"},
                       {"ButtonUsar", "QPushButton"},
                       {"ButtonGuardaratual", "QPushButton"},
                       {"ButtonApagar", "QPushButton"},
                       {"ButtonFechar", "QPushButton"},
                       {"ButtonImportarSAFT", "QPushButton"},
                       {"ButtonImportarCSV", "QPushButton"},
                       {"ButtonExportarCSV", "QPushButton"}},
             NamedList{{"OKButton", "QPushButton"}, {"Memo", "widgets::Memo"}},
             NamedList{{"OKButton", "QPushButton"},
                       {"LogoImg", "widgets::Image"},
                       {"LogoBox", "widgets::Bevel"},
                       {"BevelPainel", "widgets::Bevel"},
                       {"BevelSeparador", "widgets::Bevel"},
                       {"ProductName", "QLabel"},
                       {"Version", "QLabel"},
                       {"Maker", "QLabel"},
                       {"Programmer", "QLabel"},
                       {"DealerName", "QLabel"},
                       {"DealerStreet", "QLabel"},
                       {"DealerTown", "QLabel"},
                       {"DealerPhone", "QLabel"}},
             NamedList{{"ButtonImprimir", "QPushButton"},
                       {"ButtonAjustar", "QPushButton"},
                       {"ButtonTamanhoReal", "QPushButton"},
                       {"ButtonAnterior", "QPushButton"},
                       {"ButtonSeguinte", "QPushButton"},
                       {"ButtonFechar", "QPushButton"},
                       {"LabelFolha", "QLabel"},
                       {"LabelPapel", "QLabel"},
                       {"ScrollSheet", "QScrollArea"}},
             NamedList{{"ListViewEmpresas", "QTreeWidget"},
                       {"ListViewErros", "QTreeWidget"},
                       {"CheckBoxRestantes", "QCheckBox"},
                       {"ButtonImportar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"ListViewImpressoes", "QTreeWidget"}, {"ButtonFechar", "QPushButton"}},
             NamedList{
                 {"Message", "QLabel"}, {"Bar", "QProgressBar"}, {"ButtonCancelar", "QPushButton"}},
             NamedList{{"ComboBoxEmpresa", "QComboBox"},
                       {"LabelAviso", "QLabel"},
                       {"ListViewLivros", "QTreeWidget"},
                       {"ListViewAtas", "QTreeWidget"},
                       {"ButtonAbrirLivro", "QPushButton"},
                       {"ButtonEncerrarLivro", "QPushButton"},
                       {"ButtonColocarAta", "QPushButton"},
                       {"ButtonLivroPdf", "QPushButton"},
                       {"ButtonMembros", "QPushButton"},
                       {"ButtonAssinaturas", "QPushButton"},
                       {"ButtonFechar", "QPushButton"}},
             NamedList{{"LabelEmpresa", "QLabel"},
                       {"LabelFolhas", "QLabel"},
                       {"ComboBoxLivro", "QComboBox"},
                       {"ComboBoxOrgao", "QComboBox"},
                       {"SpinBoxNumero", "QSpinBox"},
                       {"SpinBoxFolhas", "QSpinBox"},
                       {"SpinBoxPrimeira", "QSpinBox"},
                       {"DateEditData", "QDateEdit"},
                       {"ButtonImprimir", "QPushButton"},
                       {"ButtonGuardarPdf", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"LabelFicheiro", "QLabel"},
                       {"ButtonDocumentos", "QPushButton"},
                       {"TreeCertificados", "QTreeWidget"},
                       {"ButtonAdicionarModulo", "QPushButton"},
                       {"EditAssinado", "QLineEdit"},
                       {"ButtonEscolher", "QPushButton"},
                       {"ComboNivel", "QComboBox"},
                       {"ComboServico", "QComboBox"},
                       {"LabelLimites", "QLabel"},
                       {"ButtonAssinar", "QPushButton"},
                       {"ButtonFechar", "QPushButton"}},
             NamedList{{"LabelFicheiro", "QLabel"},
                       {"ButtonAbrir", "QPushButton"},
                       {"TreeAssinaturas", "QTreeWidget"},
                       {"LabelResumo", "QLabel"},
                       {"LabelRaizes", "QLabel"},
                       {"ButtonFechar", "QPushButton"}},
             NamedList{{"EditServidor", "QLineEdit"},
                       {"SpinBoxPorta", "QSpinBox"},
                       {"EditBaseDados", "QLineEdit"},
                       {"EditUtilizador", "QLineEdit"},
                       {"ComboBoxTLS", "QComboBox"},
                       {"EditPosto", "QLineEdit"},
                       {"LabelPalavraPasse", "QLabel"},
                       {"EditPalavraPasse", "QLineEdit"},
                       {"CheckBoxPortaChaves", "QCheckBox"},
                       {"LabelOndePalavraPasse", "QLabel"},
                       {"ButtonTestar", "QPushButton"},
                       {"ButtonGuardar", "QPushButton"},
                       {"ButtonDeixarDeUsar", "QPushButton"},
                       {"ButtonCopiar", "QPushButton"},
                       {"ButtonFechar", "QPushButton"}},
             NamedList{{"LabelMotivo", "QLabel"},
                       {"LabelEspera", "QLabel"},
                       {"ButtonEsperar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"LabelLivro", "QLabel"},
                       {"SpinBoxFolha", "QSpinBox"},
                       {"EditMotivo", "QLineEdit"},
                       {"RadioReimprimir", "QRadioButton"},
                       {"RadioGuardar", "QRadioButton"},
                       {"ButtonInutilizar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"LabelFicheiro", "QLabel"},
                       {"SpinBoxNumero", "QSpinBox"},
                       {"CheckData", "QCheckBox"},
                       {"DateEditData", "QDateEdit"},
                       {"ComboBoxReuniao", "QComboBox"},
                       {"ListViewSignatarios", "QTreeWidget"},
                       {"ButtonContinuar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"LabelEmpresa", "QLabel"},
                       {"ListViewMembros", "QTreeWidget"},
                       {"EditNome", "QLineEdit"},
                       {"ComboBoxCargo", "QComboBox"},
                       {"ButtonAdicionar", "QPushButton"},
                       {"ButtonRemover", "QPushButton"},
                       {"ButtonGuardar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}},
             NamedList{{"LabelAta", "QLabel"},
                       {"ListViewSignatarios", "QTreeWidget"},
                       {"DateEditData", "QDateEdit"},
                       {"ButtonGuardar", "QPushButton"},
                       {"ButtonCancelar", "QPushButton"}}});
    }
    void everyNamedControlIsInItsForm() {
        QFETCH(WindowMaker, make);
        QFETCH(NamedList, names);
        const std::unique_ptr<QWidget> window = make();
        QStringList faults;
        for (const Named& n : names) {
            const QString name = QString::fromLatin1(n.name);
            // Searches for QObject and not QWidget, because the menu commands are QAction objects,
            // which are not widgets. The search goes through all levels below the window.
            const QList<QObject*> found = window->findChildren<QObject*>(name);
            // None found means the control is missing or renamed; two or more mean that a lookup
            // by name could return the wrong one. A missing command is reported as "ItemSair: 0
            // found". This test also makes sure that found[0] exists for the class check that
            // follows.
            if (found.size() != 1) {
                faults << QStringLiteral("%1: %2 found").arg(name).arg(found.size());
            } else if (!found[0]->inherits(n.className)) {
                // Passing the three texts in one arg() call fills the places in a single pass, so
                // a percent sign inside one of them is not taken for another place.
                faults << QStringLiteral("%1: a %2, not a %3")
                              .arg(name, QString::fromLatin1(found[0]->metaObject()->className()),
                                   QString::fromLatin1(n.className));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

// Written out instead of using QTEST_MAIN so that the windows run under frame::Application. The
// application object must come first and outlive the test object, whose fixture and windows are
// built and destroyed while it exists. The exit code is zero only when no test fails.
int main(int argc, char** argv) {
    frame::Application app(argc, argv);
    WindowFormsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowFormsTest.moc"
