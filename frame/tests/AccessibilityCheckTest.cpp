/*
 * Builds a dialog with known accessibility mistakes and checks that the two helper walks report
 * exactly those. One walk lists focusable controls without a name, the other access keys claimed
 * more than once. Correct controls stand beside the faulty ones, so a walk that reports too much
 * fails as well.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "frame/tests/support/Accessibility.h"

// The walk finds what a screen reader would miss, so that every window's
// walk can fail.
class AccessibilityCheckTest : public QObject {
    Q_OBJECT
  private slots:
    void findsUnnamedControlsAndSharedKeys() {
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QMenuBar(&window);
        QMenu* menu = bar->addMenu(QStringLiteral("&Ficheiro"));
        menu->addAction(QStringLiteral("&Abrir"));
        menu->addAction(QStringLiteral("&Apagar"));
        bar->addMenu(QStringLiteral("&Fim"));
        layout->setMenuBar(bar);
        auto* label = new QLabel(QStringLiteral("&Nome:"), &window);
        auto* named = new QLineEdit(&window);
        named->setObjectName(QStringLiteral("EditNome"));
        // The buddy label gives this field its name, so it must not be reported.
        label->setBuddy(named);
        // No label and no accessible name: the one control the first walk must list.
        auto* unnamed = new QLineEdit(&window);
        unnamed->setObjectName(QStringLiteral("EditSemNome"));
        auto* button = new QPushButton(QStringLiteral("&Novo"), &window);
        button->setObjectName(QStringLiteral("ButtonNovo"));
        for (QWidget* w : std::initializer_list<QWidget*>{label, named, unnamed, button}) {
            layout->addWidget(w);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Comparing the whole list also proves that the button, named by its own text, is left
        // out.
        QCOMPARE(frame::test::unnamedFocusableControls(window),
                 QStringList{"QLineEdit \"EditSemNome\" has no name"});
        const QStringList shared = frame::test::sharedAccessKeys(window);
        // Three clashes: Alt+N between field and button, Alt+F between the two menus, Alt+A
        // between the two entries of the first menu. The message prints what was found.
        QVERIFY2(shared.size() == 3, qPrintable(shared.join(QLatin1Char('\n'))));
        // The label and its own field are one; the button is the clash.
        QVERIFY2(shared.join('\n').contains(QLatin1String("\"ButtonNovo\" share Alt+N")),
                 qPrintable(shared.join('\n')));
        QVERIFY2(shared.join('\n').contains(QLatin1String("Alt+F")), qPrintable(shared.join('\n')));
        QVERIFY2(shared.join('\n').contains(QLatin1String("Alt+A")), qPrintable(shared.join('\n')));
    }
};

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(AccessibilityCheckTest)
#include "AccessibilityCheckTest.moc"
