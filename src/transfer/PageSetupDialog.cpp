/*
 * Builds a fixed-size dialog of three tabs that edits one Preferences object live. Each control is
 * first filled from the stored value and only then connected to a slot that writes back, so
 * opening the dialog changes no setting. The constructor copies the settings into m_snapshot
 * before any control exists, and storeSettings() puts that copy back. OK writes all controls once
 * more through writeControls(), while Cancel just closes and leaves the undoing to the caller.
 */
#include "transfer/PageSetupDialog.h"

#include "connections/Preferences.h"
#include "connections/StaticText.h"
#include "ui/ImageCache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A section's title in its colour, followed by a line to the right edge.
QWidget *sectionTitle(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    auto *label = new QLabel(text, row);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    auto *line = new QFrame(row);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(label);
    // The stretch factor gives the line all the width that the label leaves.
    layout->addWidget(line, 1);
    return row;
}

// Used for each section title except Orientation, which takes the highlight colour of the palette.
const QColor sectionColour(49, 106, 197);

QLabel *picture(const QString &image, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(ImageCache::pixmap(image));
    return label;
}

// Hundredths of a centimetre shown as centimetres with two decimals.
QDoubleSpinBox *newMarginSpinner(double maximumCm, int stored, QWidget *parent)
{
    // Decimals and range are set before the value, because the spin box rounds and clamps what it
    // is given: a stored 1250 with a maximum of 10 cm shows as 10.00.
    auto *spinner = new QDoubleSpinBox(parent);
    spinner->setDecimals(2);
    spinner->setRange(0, maximumCm);
    spinner->setSingleStep(0.25);
    // The divisor is a floating-point number; an integer division would turn a stored 150 into 1
    // instead of 1.5.
    spinner->setValue(stored / 100.0);
    return spinner;
}

int hundredths(const QDoubleSpinBox *spinner)
{
    // Rounding matters: 0.29 * 100 is slightly below 29 in binary floating point, and cutting it
    // off would store 28.
    return qRound(spinner->value() * 100);
}

} // namespace

// The preferences are held by reference and must outlive the dialog. The snapshot is taken in the
// initialiser list, before any slot can change them.
PageSetupDialog::PageSetupDialog(QWidget *parent, Preferences &preferences, std::function<void(bool printNow)> print)
    : QDialog(parent), m_preferences(preferences), m_snapshot(PrintSettings::from(preferences)),
      m_print(std::move(print))
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Page Setup"));
    // Title bar, close box and border; the size is fixed.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    // Made before the builders run, because they use it as the parent of their pages. The builders
    // in turn fill the control members that writeControls() reads without a null check.
    m_tabs = new QTabWidget(this);
    m_tabs->setContentsMargins(5, 5, 5, 5);
    m_tabs->addTab(buildPageTab(), QStringLiteral("Page"));
    m_tabs->addTab(buildMarginsTab(), QStringLiteral("Margins"));
    m_tabs->addTab(buildHeaderFooterTab(), QStringLiteral("Header/Footer"));
    layout->addWidget(m_tabs, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter confirms the dialog; the other push buttons give up their auto-default for this.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFixedSize(500, 467);
}

// Called once by each tab builder, so every tab has its own pair of buttons. They need no data of
// their own, because the edits are already in the settings when a click arrives.
QWidget *PageSetupDialog::printButtons(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *print = new QPushButton(ImageCache::icon(QStringLiteral("images/Print_16x16.gif")),
                                  QStringLiteral("Print...."), row);
    auto *preview = new QPushButton(QStringLiteral("Print Preview"), row);
    // Push buttons in a dialog are auto-default, and one that has the focus would take Enter away
    // from OK and print instead.
    print->setAutoDefault(false);
    preview->setAutoDefault(false);
    // An empty function is allowed and makes the click do nothing; calling it unchecked would
    // throw std::bad_function_call.
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print(true);
    });
    connect(preview, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print(false);
    });
    layout->addWidget(print);
    layout->addWidget(preview);
    layout->addStretch(1);
    return row;
}

QWidget *PageSetupDialog::buildPageTab()
{
    auto *tab = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(tab);
    Preferences &p = m_preferences;

    layout->addWidget(sectionTitle(QStringLiteral("Orientation"), tab->palette().color(QPalette::Highlight), tab));
    auto *orientation = new QHBoxLayout;
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), tab);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), tab);
    // The two buttons share a parent and so exclude each other. If both stored flags are true, the
    // second call wins and Landscape is shown; if both are false, neither is checked until the
    // user picks one.
    m_portrait->setChecked(p.print_portrait);
    m_landscape->setChecked(p.print_landscape);
    orientation->addWidget(picture(QStringLiteral("images/Portrait_25x31.gif"), tab));
    orientation->addWidget(m_portrait);
    orientation->addSpacing(20);
    orientation->addWidget(picture(QStringLiteral("images/Landscape_31x23.gif"), tab));
    orientation->addWidget(m_landscape);
    orientation->addStretch(1);
    layout->addLayout(orientation);
    // A click on one button also switches the other off, so both slots run and the two flags end
    // up opposite. Both connections are needed for that.
    connect(m_portrait, &QRadioButton::toggled, this, [this](bool on) { m_preferences.print_portrait = on; });
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) { m_preferences.print_landscape = on; });

    layout->addWidget(sectionTitle(QStringLiteral("Scaling"), sectionColour, tab));
    auto *scaling = new QHBoxLayout;
    m_scaling = new QSpinBox(tab);
    m_scaling->setRange(20, 100);
    m_scaling->setSingleStep(5);
    // A stored value outside 20 to 100 is shown clamped. The slot is connected further down, so
    // the stored value itself stays until an edit or OK.
    m_scaling->setValue(p.print_scaling);
    scaling->addWidget(new QLabel(QStringLiteral("Adjust to:"), tab));
    scaling->addWidget(m_scaling);
    scaling->addWidget(new QLabel(QStringLiteral("% normal size"), tab));
    scaling->addStretch(1);
    layout->addLayout(scaling);
    connect(m_scaling, &QSpinBox::valueChanged, this, [this](int value) { m_preferences.print_scaling = value; });

    layout->addWidget(sectionTitle(QStringLiteral("Paper size"), sectionColour, tab));
    auto *paper = new QHBoxLayout;
    m_paperSize = new QComboBox(tab);
    m_paperSize->addItems(StaticText::print_formatNames);
    // A stored name that is none of these leaves the combo without a choice.
    m_paperSize->setCurrentIndex(int(StaticText::print_formatNames.indexOf(p.pageSize)));
    paper->addWidget(new QLabel(QStringLiteral("Paper size:"), tab));
    paper->addWidget(m_paperSize);
    paper->addStretch(1);
    layout->addLayout(paper);
    // The text is empty when the combo has no choice, and that must not replace the stored name.
    connect(m_paperSize, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!name.isEmpty())
            m_preferences.pageSize = name;
    });

    layout->addStretch(1);
    layout->addWidget(printButtons(tab));
    return tab;
}

QWidget *PageSetupDialog::buildMarginsTab()
{
    auto *tab = new QWidget(m_tabs);
    auto *layout = new QHBoxLayout(tab);
    Preferences &p = m_preferences;

    auto *left = new QVBoxLayout;
    left->addWidget(picture(QStringLiteral("images/Margins_92x126.gif"), tab));
    left->addStretch(1);
    left->addWidget(printButtons(tab));
    layout->addLayout(left);

    auto *grid = new QGridLayout;
    const QString labels[4] = {QStringLiteral("Top:"), QStringLiteral("Right:"), QStringLiteral("Bottom:"),
                               QStringLiteral("Left:")};
    // The order top, right, bottom, left is shared by the labels, marginSpinner() and
    // writeControls(), so it can change only in all of them together. Pointers to members let one
    // loop serve four separate settings.
    qint32 Preferences::*fields[4] = {&Preferences::print_margin_top, &Preferences::print_margin_right,
                                      &Preferences::print_margin_bottom, &Preferences::print_margin_left};
    for (int side = 0; side < 4; ++side) {
        // The bottom margin may be made very large; the others stop at 10 cm.
        m_margins[side] = newMarginSpinner(side == 2 ? 100.0 : 10.0, p.*fields[side], tab);
        grid->addWidget(new QLabel(labels[side], tab), side, 0);
        grid->addWidget(m_margins[side], side, 1);
        // The slot outlives this loop, so it takes copies of the member pointer and the spinner; a
        // reference to the array or the loop variable would dangle.
        qint32 Preferences::*field = fields[side];
        QDoubleSpinBox *spinner = m_margins[side];
        connect(spinner, &QDoubleSpinBox::valueChanged, this,
                [this, field, spinner] { m_preferences.*field = hundredths(spinner); });
    }
    // Row 4 lies below the four sides and takes the spare height, which keeps the spinners
    // together at the top.
    grid->setRowStretch(4, 1);
    layout->addSpacing(20);
    layout->addLayout(grid);
    layout->addStretch(1);
    return tab;
}

QWidget *PageSetupDialog::buildHeaderFooterTab()
{
    auto *tab = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(tab);
    Preferences &p = m_preferences;
    const QString labels[3] = {QStringLiteral("Left:"), QStringLiteral("Middle:"), QStringLiteral("Right:")};

    // Capturing by reference is enough here, because band is only called before this function
    // returns. It lays out three columns, each a label with its field below, and fills the given
    // member array in the order left, middle, right.
    const auto band = [&](const QString &title, QLineEdit **fields, QString Preferences::*const *texts) {
        layout->addWidget(sectionTitle(title, sectionColour, tab));
        auto *grid = new QGridLayout;
        for (int box = 0; box < 3; ++box) {
            grid->addWidget(new QLabel(labels[box], tab), 0, box);
            fields[box] = new QLineEdit(p.*texts[box], tab);
            grid->addWidget(fields[box], 1, box);
            // Copied for the slot, which is still called when the array of member pointers is long
            // gone.
            QString Preferences::*text = texts[box];
            connect(fields[box], &QLineEdit::textChanged, this,
                    [this, text](const QString &value) { m_preferences.*text = value; });
        }
        layout->addLayout(grid);
    };
    QString Preferences::*const headerTexts[3] = {&Preferences::print_header_left, &Preferences::print_header_middle,
                                                  &Preferences::print_header_right};
    QString Preferences::*const footerTexts[3] = {&Preferences::print_footer_left, &Preferences::print_footer_middle,
                                                  &Preferences::print_footer_right};
    band(QStringLiteral("Header"), m_header, headerTexts);
    band(QStringLiteral("Footer"), m_footer, footerTexts);

    m_headerOnAllPages = new QCheckBox(QStringLiteral("Header on all pages"), tab);
    m_footerOnAllPages = new QCheckBox(QStringLiteral("Footer on all pages"), tab);
    m_headerOnAllPages->setChecked(p.headerOnAllPages);
    m_footerOnAllPages->setChecked(p.footerOnAllPages);
    connect(m_headerOnAllPages, &QCheckBox::toggled, this, [this](bool on) { m_preferences.headerOnAllPages = on; });
    connect(m_footerOnAllPages, &QCheckBox::toggled, this, [this](bool on) { m_preferences.footerOnAllPages = on; });
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_headerOnAllPages);
    checks->addWidget(m_footerOnAllPages);
    checks->addStretch(1);
    layout->addLayout(checks);
    layout->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(printButtons(tab), 1);
    m_restoreDefaults = new QPushButton(QStringLiteral("Restore Defaults"), tab);
    m_restoreDefaults->setAutoDefault(false);
    // The four placeholders; the Middle fields keep what they hold.
    connect(m_restoreDefaults, &QPushButton::clicked, this, [this] {
        // The list must hold at least four texts, in the order header left, header right, footer
        // left, footer right. Setting a field fires textChanged, so the slots above store the new
        // texts at once.
        const QStringList &defaults = StaticText::header_footer_default;
        m_header[0]->setText(defaults.at(0));
        m_header[2]->setText(defaults.at(1));
        m_footer[0]->setText(defaults.at(2));
        m_footer[2]->setText(defaults.at(3));
    });
    bottom->addWidget(m_restoreDefaults);
    layout->addLayout(bottom);
    return tab;
}

// Repeats what the slots have stored and adds what they never saw: a value that was clamped while
// its control was being filled, such as a margin above its maximum, reaches the settings only
// here.
void PageSetupDialog::writeControls()
{
    Preferences &p = m_preferences;
    p.print_portrait = m_portrait->isChecked();
    p.print_landscape = m_landscape->isChecked();
    p.print_scaling = m_scaling->value();
    // With no paper chosen (a stored name that is none of the five) the
    // stored name stays: an empty one would print on pages of 1 cm.
    if (m_paperSize->currentIndex() >= 0)
        p.pageSize = m_paperSize->currentText();
    // The indexes follow the side order set in buildMarginsTab().
    p.print_margin_top = hundredths(m_margins[0]);
    p.print_margin_right = hundredths(m_margins[1]);
    p.print_margin_bottom = hundredths(m_margins[2]);
    p.print_margin_left = hundredths(m_margins[3]);
    p.print_header_left = m_header[0]->text();
    p.print_header_middle = m_header[1]->text();
    p.print_header_right = m_header[2]->text();
    p.print_footer_left = m_footer[0]->text();
    p.print_footer_middle = m_footer[1]->text();
    p.print_footer_right = m_footer[2]->text();
    p.headerOnAllPages = m_headerOnAllPages->isChecked();
    p.footerOnAllPages = m_footerOnAllPages->isChecked();
}

void PageSetupDialog::accept()
{
    // Done before the base class ends the dialog, so that whoever waits for the result finds the
    // settings complete.
    writeControls();
    QDialog::accept();
}

// Does not refresh the controls, which go on showing the edited values, so it belongs after the
// dialog has ended. Called after OK, it would also undo the changes just confirmed.
void PageSetupDialog::storeSettings()
{
    m_snapshot.storeInto(m_preferences);
}
