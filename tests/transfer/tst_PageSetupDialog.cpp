#include "connections/Preferences.h"
#include "transfer/PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

QPushButton *button(QWidget *in, const QString &text)
{
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void press(PageSetupDialog &dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox *>()->button(which)->click();
}

} // namespace

class TestPageSetupDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheSettings();
    void editsTheSettingsLive();
    void cancelPutsTheSnapshotBack_data();
    void cancelPutsTheSnapshotBack();
    void okWithoutAPaperKeepsTheStoredOne();
    void restoreDefaultsSetsThePlaceholders();
    void spinnerRanges();
    void printButtonsOnEveryTab();
};

void TestPageSetupDialog::showsTheSettings()
{
    Preferences p;
    p.headerOnAllPages = true;
    p.print_landscape = true;
    p.print_portrait = false;
    p.pageSize = QStringLiteral("Legal");
    p.print_margin_bottom = 5000;
    p.print_header_middle = QStringLiteral("Directory listing");
    PageSetupDialog dialog(nullptr, p, {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Page Setup"));
    QCOMPARE(dialog.size(), QSize(500, 467));
    QCOMPARE(dialog.tabs()->count(), 3);
    QCOMPARE(dialog.tabs()->tabText(2), QStringLiteral("Header/Footer"));
    QVERIFY(dialog.landscapeButton()->isChecked());
    QVERIFY(!dialog.portraitButton()->isChecked());
    QCOMPARE(dialog.scalingSpinner()->value(), 70);
    QCOMPARE(dialog.paperSizeCombo()->currentText(), QStringLiteral("Legal"));
    QCOMPARE(dialog.paperSizeCombo()->count(), 5);
    QCOMPARE(dialog.marginSpinner(0)->value(), 1.25);
    QCOMPARE(dialog.marginSpinner(2)->value(), 50.0);
    QCOMPARE(dialog.marginSpinner(3)->value(), 1.0);
    QCOMPARE(dialog.headerField(0)->text(), QStringLiteral("[ConnectionName]"));
    QCOMPARE(dialog.headerField(1)->text(), QStringLiteral("Directory listing"));
    QCOMPARE(dialog.footerField(2)->text(), QStringLiteral("[PageNum]"));
    QVERIFY(dialog.headerOnAllPagesBox()->isChecked());
    QVERIFY(!dialog.footerOnAllPagesBox()->isChecked());
    // OK without touching anything keeps every setting.
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(p.headerOnAllPages);
    QVERIFY(p.print_landscape);
    QCOMPARE(p.print_margin_bottom, 5000);
    QCOMPARE(p.pageSize, QStringLiteral("Legal"));
}

void TestPageSetupDialog::editsTheSettingsLive()
{
    Preferences p;
    PageSetupDialog dialog(nullptr, p, {});
    dialog.show();
    QTest::mouseClick(dialog.landscapeButton(), Qt::LeftButton);
    QVERIFY(p.print_landscape);
    QVERIFY(!p.print_portrait);
    dialog.scalingSpinner()->setValue(85);
    QCOMPARE(p.print_scaling, 85);
    dialog.paperSizeCombo()->setCurrentText(QStringLiteral("Tabloid"));
    QCOMPARE(p.pageSize, QStringLiteral("Tabloid"));
    dialog.marginSpinner(0)->setValue(2.5);
    dialog.marginSpinner(1)->stepUp();
    dialog.marginSpinner(2)->setValue(0.75);
    dialog.marginSpinner(3)->setValue(3.33);
    QCOMPARE(p.print_margin_top, 250);
    QCOMPARE(p.print_margin_right, 150);
    QCOMPARE(p.print_margin_bottom, 75);
    QCOMPARE(p.print_margin_left, 333);
    dialog.tabs()->setCurrentIndex(2);
    QTest::keyClicks(dialog.headerField(1), QStringLiteral("Staff"));
    dialog.footerField(0)->setText(QStringLiteral("Printed [Date]"));
    dialog.headerField(2)->clear();
    QCOMPARE(p.print_header_middle, QStringLiteral("Staff"));
    QCOMPARE(p.print_footer_left, QStringLiteral("Printed [Date]"));
    QCOMPARE(p.print_header_right, QString());
    QTest::mouseClick(dialog.footerOnAllPagesBox(), Qt::LeftButton);
    QVERIFY(p.footerOnAllPages);
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(p.print_margin_top, 250);
    QCOMPARE(p.pageSize, QStringLiteral("Tabloid"));
    QVERIFY(p.footerOnAllPages);
}

void TestPageSetupDialog::cancelPutsTheSnapshotBack_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("the window's close box") << true;
}

void TestPageSetupDialog::cancelPutsTheSnapshotBack()
{
    QFETCH(bool, closeBox);
    Preferences p;
    p.print_margin_top = 300;
    p.pageSize = QStringLiteral("A3");
    p.print_footer_middle = QStringLiteral("kept");
    PageSetupDialog dialog(nullptr, p, {});
    dialog.show();
    dialog.marginSpinner(0)->setValue(4);
    dialog.paperSizeCombo()->setCurrentText(QStringLiteral("A5"));
    dialog.footerField(1)->setText(QStringLiteral("changed"));
    dialog.scalingSpinner()->setValue(100);
    QCOMPARE(p.print_margin_top, 400);
    if (closeBox)
        dialog.close();
    else
        press(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // What the main window's Page Setup does after any end but OK.
    dialog.storeSettings();
    QCOMPARE(p.print_margin_top, 300);
    QCOMPARE(p.pageSize, QStringLiteral("A3"));
    QCOMPARE(p.print_footer_middle, QStringLiteral("kept"));
    QCOMPARE(p.print_scaling, 70);
}

void TestPageSetupDialog::okWithoutAPaperKeepsTheStoredOne()
{
    // A paper name from an older settings file: none of the five.
    Preferences p;
    p.pageSize = QStringLiteral("Letter");
    PageSetupDialog dialog(nullptr, p, {});
    QCOMPARE(dialog.paperSizeCombo()->currentIndex(), -1);
    dialog.marginSpinner(3)->setValue(2);
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(p.pageSize, QStringLiteral("Letter"));
    QCOMPARE(p.print_margin_left, 200);
}

void TestPageSetupDialog::restoreDefaultsSetsThePlaceholders()
{
    Preferences p;
    p.print_header_left = QStringLiteral("a");
    p.print_header_middle = QStringLiteral("b");
    p.print_header_right = QStringLiteral("c");
    p.print_footer_left = QStringLiteral("d");
    p.print_footer_middle = QStringLiteral("e");
    p.print_footer_right = QStringLiteral("f");
    p.print_margin_top = 500;
    PageSetupDialog dialog(nullptr, p, {});
    dialog.restoreDefaultsButton()->click();
    QCOMPARE(p.print_header_left, QStringLiteral("[ConnectionName]"));
    QCOMPARE(p.print_header_middle, QStringLiteral("b"));
    QCOMPARE(p.print_header_right, QStringLiteral("[TabName]"));
    QCOMPARE(p.print_footer_left, QStringLiteral("[Date]"));
    QCOMPARE(p.print_footer_middle, QStringLiteral("e"));
    QCOMPARE(p.print_footer_right, QStringLiteral("[PageNum]"));
    QCOMPARE(dialog.footerField(2)->text(), QStringLiteral("[PageNum]"));
    QCOMPARE(p.print_margin_top, 500);
}

void TestPageSetupDialog::spinnerRanges()
{
    Preferences p;
    p.print_scaling = 5;       // below the spinner's range
    p.print_margin_top = 2000; // above it
    PageSetupDialog dialog(nullptr, p, {});
    // The spinners bring such values into their range; the settings change
    // only with an edit or OK.
    QCOMPARE(dialog.scalingSpinner()->value(), 20);
    QCOMPARE(dialog.marginSpinner(0)->value(), 10.0);
    QCOMPARE(p.print_scaling, 5);
    QCOMPARE(p.print_margin_top, 2000);
    QCOMPARE(dialog.scalingSpinner()->maximum(), 100);
    QCOMPARE(dialog.scalingSpinner()->singleStep(), 5);
    for (int side = 0; side < 4; ++side) {
        QDoubleSpinBox *spinner = dialog.marginSpinner(side);
        QCOMPARE(spinner->singleStep(), 0.25);
        QCOMPARE(spinner->decimals(), 2);
        spinner->setValue(50);
        QCOMPARE(spinner->value(), side == 2 ? 50.0 : 10.0);
    }
    QCOMPARE(p.print_margin_bottom, 5000);
    QCOMPARE(p.print_margin_right, 1000);
}

void TestPageSetupDialog::printButtonsOnEveryTab()
{
    Preferences p;
    QList<bool> calls;
    PageSetupDialog dialog(nullptr, p, [&](bool printNow) {
        // The print sees what is on the screen.
        QCOMPARE(p.print_margin_left, 275);
        calls << printNow;
    });
    dialog.marginSpinner(3)->setValue(2.75);
    for (int tab = 0; tab < 3; ++tab) {
        QWidget *page = dialog.tabs()->widget(tab);
        button(page, QStringLiteral("Print...."))->click();
        button(page, QStringLiteral("Print Preview"))->click();
    }
    QCOMPARE(calls, (QList<bool>{true, false, true, false, true, false}));
}

QTEST_MAIN(TestPageSetupDialog)
#include "tst_PageSetupDialog.moc"
