/*
 * Checks what frame::Application, frame::runHandler and frame::openModal give a program's windows:
 * how failures reach the user, how a modal window is placed and destroyed, and which texts and
 * fonts appear. openModal returns only once its window has closed, so a test first tells a
 * ModalDriver what to do with the dialog to come, then makes the call, then compares what the
 * driver or a captured local recorded. SampleWnd keeps static state across tests, so its failure
 * flag has to be put back after use. main runs all of it on one frame::Application.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <stdexcept>

#include "frame/Application.h"
#include "frame/ExceptionHandler.h"
#include "frame/Form.h"
#include "frame/ModalWindow.h"
#include "frame/Translations.h"
#include "frame/tests/support/ModalDriver.h"

using frame::test::ModalDriver;

namespace {

// A window opened from a menu, with a creation handler that may fail.
class SampleWnd : public frame::Form {
  public:
    // Static because openModal<SampleWnd>() builds the window itself and leaves the test no object
    // to configure beforehand.
    static inline bool failInCreation = false;
    // Windows constructed and not yet destroyed; 0 after openModal shows that the window was gone
    // before the call returned.
    static inline int alive = 0;
    // Tells how far creation got: design before the handler, half if it threw, all if it finished.
    QString loaded = QStringLiteral("design");

    SampleWnd() : frame::Form(Frame::Dialog) {
        ++alive;
        resize(200, 100);
        fixClientSize();
        // The exception has to stop inside runCreationHandler: if it left the constructor, no
        // window would open and ~SampleWnd would not run, leaving alive at 1.
        runCreationHandler([this] {
            loaded = QStringLiteral("half");
            if (failInCreation) {
                throw std::runtime_error("Invalid data type for 'Linha2'");
            }
            loaded = QStringLiteral("all");
        });
    }
    ~SampleWnd() override { --alive; }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    // The rows lie on both sides of the full stop in character order: slash (0x2F), digits and
    // letters gain a stop, while hyphen (0x2D), quote (0x27) and bang (0x21) stay bare. A full
    // stop (0x2E) is not doubled and empty text stays empty.
    void messageGetsAFullStopOnlyAfterLaterCharacters_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "There is no default printer currently selected"
                                << "There is no default printer currently selected.";
        QTest::newRow("closing quote") << "Failed to get data for 'Linhas'"
                                       << "Failed to get data for 'Linhas'";
        QTest::newRow("full stop") << "Feito."
                                   << "Feito.";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("digit") << "Code 5"
                               << "Code 5.";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("bang") << "Erro!"
                              << "Erro!";
        QTest::newRow("accented") << "Não"
                                  << "Não.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void messageGetsAFullStopOnlyAfterLaterCharacters() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(frame::messageForDisplay(message), shown);
    }

    // The label text set before the throw must survive: the failure is reported, but nothing the
    // handler had already done is undone.
    void failureInAHandlerIsShownInOneBoxAndTheWindowKeepsItsState() {
        QWidget window;
        QPushButton button(&window);
        QLabel label(&window);
        QObject::connect(&button, &QPushButton::clicked, &window, [&] {
            frame::runHandler([&] {
                label.setText(QStringLiteral("metade"));
                throw std::runtime_error("Printing in progress");
            });
        });
        window.show();
        ModalDriver driver;
        // Announced before the click, because the box has to be shown and answered by the time
        // mouseClick returns.
        driver.expectBox();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(driver.boxes.size(), 1);
        const ModalDriver::Box& box = driver.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Ortavel"));
        QCOMPARE(box.text, QStringLiteral("Printing in progress."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons.size(), 1);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY(window.isVisible());
        QCOMPARE(label.text(), QStringLiteral("metade"));
    }

    void failureInAnEventHandlerReachesTheDefaultHandler() {
        // No runHandler here: the exception leaves mousePressEvent and unwinds into event
        // delivery, so the test passes only if it is caught there and shown like the others.
        class Failing : public QWidget {
          protected:
            void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("falhou"); }
        } window;
        window.show();
        ModalDriver driver;
        driver.expectBox();
        QTest::mouseClick(&window, Qt::LeftButton);
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes.first().text, QStringLiteral("falhou."));
    }

    void silentAbortShowsNothing() {
        ModalDriver driver;
        frame::runHandler([] { throw frame::EAbort(); });
        // Turns the event loop for a moment, so that a box raised late would still be counted.
        QTest::qWait(50);
        QCOMPARE(driver.boxes.size(), 0);
    }

    void hintsShowAfterHalfASecondForTwoAndAHalf() {
        QWidget window;
        QPushButton button(QStringLiteral("Fonte"), &window);
        window.show();
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        // A widget left alone reports -1, so 2500 shows that the duration was set from outside
        // this test.
        QCOMPARE(button.toolTipDuration(), 2500);
    }

    void openedWindowIsModalCentredThenDestroyed() {
        QWidget mainWindow;
        mainWindow.show();
        QApplication::setActiveWindow(&mainWindow);
        ModalDriver driver;
        bool mainDisabled = false;
        QPoint position;
        QSize outer, client;
        // Runs while openModal is blocking. What it sees is copied to locals and compared
        // afterwards, since the window no longer exists once openModal has returned.
        driver.expect([&](QWidget* w) {
            QVERIFY(dynamic_cast<SampleWnd*>(w) != nullptr);
            mainDisabled = !mainWindow.isEnabled();
            // pos() and frameGeometry() count the window manager's frame, while size() is the
            // client area alone.
            position = w->pos();
            outer = w->frameGeometry().size();
            client = w->size();
            // openModal returns only after the window has closed, so the step must end with this.
            w->close();
        });
        SampleWnd::failInCreation = false;
        frame::openModal<SampleWnd>();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(mainDisabled);
        QVERIFY(mainWindow.isEnabled());
        // The whole screen counts, including any part a panel covers. The difference is halved by
        // integer division, so an odd remainder rounds down.
        const QRect screen = QApplication::primaryScreen()->geometry();
        QCOMPARE(client, QSize(200, 100));
        QCOMPARE(position, QPoint((screen.width() - outer.width()) / 2,
                                  (screen.height() - outer.height()) / 2));
        QCOMPARE(SampleWnd::alive, 0);
    }

    void creationFailureIsShownFirstAndTheWindowStillOpens() {
        ModalDriver driver;
        QString loadedWhenShown;
        // The order is part of the test: first the error box, then the window, holding whatever
        // its handler had loaded before it threw.
        driver.expectBox();
        driver.expect([&](QWidget* w) {
            loadedWhenShown = static_cast<SampleWnd*>(w)->loaded;
            w->close();
        });
        SampleWnd::failInCreation = true;
        frame::openModal<SampleWnd>();
        // Cleared before the first check, because a failing QCOMPARE leaves the method at once and
        // later tests would then open a failing window.
        SampleWnd::failInCreation = false;
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(driver.boxes.first().text, QStringLiteral("Invalid data type for 'Linha2'"));
        QCOMPARE(loadedWhenShown, QStringLiteral("half"));
        QCOMPARE(SampleWnd::alive, 0);
    }

    // The standard dialogs and menus speak European Portuguese whatever the
    // machine's locale: Qt's catalogue and the program's own additions.
    void standardTextsSpeakEuropeanPortuguese() {
        QFontDialog dialog;
        // A native dialog would have no child widgets to read the texts from.
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Seleccione Tipo de Letra"));
        QStringList texts;
        for (const QWidget* w : dialog.findChildren<QWidget*>()) {
            if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
                texts << button->text();
            } else if (auto* label = qobject_cast<const QLabel*>(w)) {
                texts << label->text();
            }
        }
        // The ampersands are compared too, so a moved access key fails the test just as a wrong
        // word does.
        for (const char* text : {"OK", "Cancelar", "&Tamanho", "&Sublinhar", "&Riscar"}) {
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        }
        const auto* systems = dialog.findChild<QComboBox*>();
        QVERIFY(systems != nullptr);
        QCOMPARE(systems->itemText(0), QStringLiteral("Qualquer"));
        // findText gives -1 for a missing entry and 0 is already taken by Qualquer, so a match
        // must lie further down.
        QVERIFY(systems->findText(QStringLiteral("Latino")) > 0);

        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("x"));
        // createStandardContextMenu leaves the menu to the caller to delete.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList entries;
        for (const QAction* a : menu->actions()) {
            // Keeps what stands before a tab, so that an entry shown with its shortcut, such as
            // &Copiar, tab, Ctrl+C, compares as &Copiar.
            entries << a->text().section(QLatin1Char('\t'), 0, 0);
        }
        for (const char* entry : {"&Desfazer", "Cor&tar", "&Copiar", "Co&lar", "Apagar"}) {
            QVERIFY2(entries.contains(QString::fromUtf8(entry)), entry);
        }
    }

    // The save dialog, its file list and the box that asks before a file is
    // replaced leave no text of theirs untranslated.
    void saveDialogSpeaksEuropeanPortuguese() {
        struct Untranslated : QTranslator {
            mutable QStringList asked;
            QString translate(const char* context, const char* source, const char*,
                              int) const override {
                asked << QStringLiteral("%1: %2").arg(context, source);
                // A null string means no translation, so Qt falls back to the source text and the
                // dialog works on.
                return {};
            }
            // A QTranslator with no catalogue loaded counts as empty; this one answers from code,
            // so it has to say otherwise.
            bool isEmpty() const override { return false; }
        };
        // Installed before the catalogues (installed again after it), it is
        // asked last and hears only what none of them translated.
        Untranslated untranslated;
        QCoreApplication::installTranslator(&untranslated);
        frame::installPortugueseTranslations(*qApp);
        QTemporaryDir dir;
        // Opening for writing creates the file, so that saving under its name brings up the
        // replace question.
        QFile(dir.filePath("Termo.pdf")).open(QIODevice::WriteOnly);
        QFileDialog dialog(nullptr, QStringLiteral("Guardar em PDF"), dir.path(),
                           QStringLiteral("Documentos PDF (*.pdf)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The detailed view has column headers, so their texts are asked for as well.
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QStringList replaceBox;
        // Runs once QTRY_VERIFY below turns the event loop. The inner timer is armed before accept
        // is called, because accept blocks in the replace box; the timer then fires inside that
        // box's own loop, reads its texts and rejects it, which lets accept return.
        QTimer::singleShot(0, [&] {
            dialog.selectFile(dir.filePath("Termo.pdf"));
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    replaceBox << box->text();
                    for (QAbstractButton* b : box->buttons()) {
                        replaceBox << b->text();
                    }
                    box->reject();
                }
            });
            // accept is protected in QFileDialog, hence the call by name.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        QTRY_VERIFY(!replaceBox.isEmpty());
        QTest::qWait(200);  // the file list is read in the background
        QCoreApplication::removeTranslator(&untranslated);
        QStringList left;
        for (const QString& text : untranslated.asked) {
            // Entries read "context: source", so the first two conditions drop whole contexts and
            // the third drops shortcuts such as "QFileDialog: Alt+Up".
            if (!text.startsWith(QLatin1String("QShortcut:")) &&
                !text.startsWith(QLatin1String("QGuiApplication:")) &&
                !text.contains(QLatin1String(": Alt+"))) {
                left << text;
            }
        }
        left.removeDuplicates();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1String(" | "))));
        QCOMPARE(replaceBox.value(0), QStringLiteral("«Termo.pdf» já existe.\nQuer substituí-lo?"));
        QVERIFY(replaceBox.contains(QStringLiteral("&Sim")));
    }

    // "Times New Roman" is drawn by a face with its metrics, so text measures
    // as the windows were designed: advances in font units at a 2048-pixel em.
    void timesNewRomanMeasuresAsDesigned() {
        QFont font(QStringLiteral("Times New Roman"));
        // One pixel per font unit keeps the widths exact: at 12 pixels the A would be 1479 * 12 /
        // 2048 = 8.67 and come back rounded.
        font.setPixelSize(2048);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        // QFontInfo tells the face actually matched, whereas font.family() would repeat the name
        // asked for.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
        const QFontMetrics metrics(font);
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('A')), 1479);
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char(' ')), 512);
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('W')), 1933);
    }

    void escapeClosesNothing() {
        ModalDriver driver;
        bool stillOpen = false;
        driver.expect([&](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
            // Read before the close below, which would hide the window in any case.
            stillOpen = w->isVisible();
            w->close();
        });
        frame::openModal<SampleWnd>();
        QVERIFY(stillOpen);
    }
};

int main(int argc, char** argv) {
    // Built here rather than by QTEST_MAIN, whose plain QApplication would not be the class under
    // test. It must exist before any widget and outlive the tests.
    frame::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
