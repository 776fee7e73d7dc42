#pragma once

#include "transfer/PrintSettings.h"

#include <QDialog>

#include <functional>

class Preferences;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// "Page Setup": orientation, scaling, paper size, margins, and the header
// and footer texts with their placeholders. Every change is written into the
// settings at once, so the dialog's own Print and Print Preview buttons
// print what is on the screen; OK keeps the changes, and the caller puts the
// snapshot taken when the dialog was made back with storeSettings after any
// other end.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // print: prints the current view at once (true) or opens its preview.
    PageSetupDialog(QWidget *parent, Preferences &preferences, std::function<void(bool printNow)> print);

    // Writes the snapshot back into the settings.
    void storeSettings();

    static double paperLongSideFor(const QString &name) { return PrintSettings::paperLongSideFor(name); }
    static double paperShortSideFor(const QString &name) { return PrintSettings::paperShortSideFor(name); }

    QTabWidget *tabs() const { return m_tabs; }
    QRadioButton *portraitButton() const { return m_portrait; }
    QRadioButton *landscapeButton() const { return m_landscape; }
    QSpinBox *scalingSpinner() const { return m_scaling; }
    QComboBox *paperSizeCombo() const { return m_paperSize; }
    // Top, right, bottom, left.
    QDoubleSpinBox *marginSpinner(int side) const { return m_margins[side]; }
    // Left, middle, right.
    QLineEdit *headerField(int box) const { return m_header[box]; }
    QLineEdit *footerField(int box) const { return m_footer[box]; }
    QCheckBox *headerOnAllPagesBox() const { return m_headerOnAllPages; }
    QCheckBox *footerOnAllPagesBox() const { return m_footerOnAllPages; }
    QPushButton *restoreDefaultsButton() const { return m_restoreDefaults; }

    void accept() override;

private:
    QWidget *buildPageTab();
    QWidget *buildMarginsTab();
    QWidget *buildHeaderFooterTab();
    QWidget *printButtons(QWidget *parent);
    void writeControls();

    Preferences &m_preferences;
    PrintSettings m_snapshot;
    std::function<void(bool)> m_print;
    QTabWidget *m_tabs = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QSpinBox *m_scaling = nullptr;
    QComboBox *m_paperSize = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QLineEdit *m_header[3] = {};
    QLineEdit *m_footer[3] = {};
    QCheckBox *m_headerOnAllPages = nullptr;
    QCheckBox *m_footerOnAllPages = nullptr;
    QPushButton *m_restoreDefaults = nullptr;
};
