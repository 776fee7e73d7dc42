/*
 * Lets the user edit the attribute table's colours, fonts and columns, working on widgets and a
 * private colour list until the values are stored. The constructor fills them from the settings,
 * setColor keeps each button's swatch in step with the list, and storeValues copies everything
 * back. Rows are addressed by number throughout, so the category table, the colour list and the
 * check box lists share one order.
 */
#include "shell/AttributesPreferencePage.h"

#include "connections/SettingsStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the grid: its label and the two flags it edits, held as pointers to members so that a
// single loop can read or write the flags of all rows.
struct Category
{
    const char *label;
    bool Preferences::*bold;
    bool Preferences::*italic;
};

// The position here is the row number, which is also the index into the stored colours and into
// the arrays of restoreDefaults; moving an entry means moving it there too.
const Category categories[] = {
    {"Objectclass attributes:", &Preferences::objectClassAttributeBold, &Preferences::objectClassAttributeItalic},
    {"Required attributes:", &Preferences::requiredAttributeBold, &Preferences::requiredAttributeItalic},
    {"Optional attributes:", &Preferences::optionalAttributeBold, &Preferences::optionalAttributeItalic},
    {"Operational attributes:", &Preferences::operationalAttributeBold, &Preferences::operationalAttributeItalic},
    {"New attribute value:", &Preferences::newAttributeBold, &Preferences::newAttributeItalic},
    {"Size Limit Error", &Preferences::errorSizeLimitBold, &Preferences::errorSizeLimitItalic},
};
// Must equal the length of the array above, because the loops index it up to this count.
constexpr int categoryCount = 6;

} // namespace

AttributesPreferencePage::AttributesPreferencePage(SettingsStore &settings, QWidget *parent)
    : PreferencePage(QStringLiteral("Attributes"), parent), m_settings(settings)
{
    const Preferences &p = settings.preferences();
    auto *colours = new QGroupBox(QStringLiteral("Colors and Fonts"), this);
    auto *grid = new QGridLayout(colours);
    grid->setVerticalSpacing(10);
    const QList<QColor> stored = settings.getAttributeColors();
    for (int row = 0; row < categoryCount; ++row) {
        const Category &c = categories[row];
        grid->addWidget(new QLabel(QString::fromLatin1(c.label), colours), row, 0);
        auto *button = new QPushButton(colours);
        button->setObjectName(QStringLiteral("colorButton%1").arg(row));
        button->setFixedSize(48, 23);
        button->setToolTip(QStringLiteral("Color"));
        grid->addWidget(button, row, 1);
        // Button and colour are appended before setColor runs, because setColor ignores a row
        // beyond m_colors and takes the button of that row from m_colorButtons.
        m_colorButtons << button;
        m_colors << QColor();
        // An entry the stored array lacks is shown, and then stored, as black.
        const QColor colour = stored.value(row);
        // Reading past the end gives an invalid colour: with four stored colours, rows 4 and 5
        // become black.
        setColor(row, colour.isValid() ? colour : QColor(0, 0, 0));
        connect(button, &QPushButton::clicked, this, [this, row] {
            const QColor picked = QColorDialog::getColor(m_colors.value(row), this);
            // Cancelling the colour dialog returns an invalid colour, and the row then keeps the
            // one it had.
            if (picked.isValid())
                setColor(row, picked);
        });
        auto *bold = new QCheckBox(QStringLiteral("Bold"), colours);
        bold->setChecked(p.*c.bold);
        grid->addWidget(bold, row, 2);
        m_bold << bold;
        auto *italic = new QCheckBox(QStringLiteral("Italic"), colours);
        italic->setChecked(p.*c.italic);
        grid->addWidget(italic, row, 3);
        m_italic << italic;
    }
    grid->setColumnStretch(4, 1);
    contents()->addWidget(colours);

    auto *columns = new QGroupBox(QStringLiteral("Show Columns (Requires restart or reconnect)"), this);
    auto *columnList = new QVBoxLayout(columns);
    auto check = [this](QWidget *parent, QVBoxLayout *layout, const QString &label, bool on) {
        auto *box = new QCheckBox(label, parent);
        box->setChecked(on);
        layout->addWidget(box);
        return box;
    };
    m_sizeColumn = check(columns, columnList, QStringLiteral("Show Size Column"), p.showSizeColumn);
    m_typeColumn = check(columns, columnList, QStringLiteral("Show Type Column"), p.showTypeColumn);
    m_requiredColumn = check(columns, columnList, QStringLiteral("Show Required Column"), p.showRequiredColumn);
    contents()->addWidget(columns);
    m_gridLines = check(this, contents(), QStringLiteral("Show Attribute Table Grid Lines (Requires restart or reconnect)"),
                        p.showAttributeTableGridLines);
    addApplyButton(QStringLiteral("Apply"));
}

// Changes the list and the button's swatch only; the settings get the colour in storeValues. A row
// out of range is ignored.
void AttributesPreferencePage::setColor(int row, const QColor &color)
{
    if (row < 0 || row >= m_colors.size())
        return;
    m_colors[row] = color;
    QPixmap swatch(36, 13);
    swatch.fill(color);
    m_colorButtons.at(row)->setIcon(QIcon(swatch));
    m_colorButtons.at(row)->setIconSize(swatch.size());
}

// Finds a box by its exact label. For a category, column 0 is the bold box and any other column
// the italic one; the four single boxes ignore the column. An unknown label gives null.
QCheckBox *AttributesPreferencePage::checkBox(const QString &label, int column) const
{
    for (int row = 0; row < categoryCount; ++row)
        if (label == QLatin1String(categories[row].label))
            return column == 0 ? m_bold.at(row) : m_italic.at(row);
    for (QCheckBox *box : {m_sizeColumn, m_typeColumn, m_requiredColumn, m_gridLines})
        if (box->text() == label)
            return box;
    return nullptr;
}

// Writes through a reference into the settings' own preferences record, so the new flags are in
// force there at once; the colours go separately, as one list in row order.
bool AttributesPreferencePage::storeValues()
{
    Preferences &p = m_settings.preferences();
    for (int row = 0; row < categoryCount; ++row) {
        p.*categories[row].bold = m_bold.at(row)->isChecked();
        p.*categories[row].italic = m_italic.at(row)->isChecked();
    }
    p.showSizeColumn = m_sizeColumn->isChecked();
    p.showTypeColumn = m_typeColumn->isChecked();
    p.showRequiredColumn = m_requiredColumn->isChecked();
    p.showAttributeTableGridLines = m_gridLines->isChecked();
    m_settings.setAttributeColors(m_colors);
    return true;
}

// Resets the widgets and the colour list only; the settings keep their values until storeValues
// runs.
void AttributesPreferencePage::restoreDefaults()
{
    m_sizeColumn->setChecked(true);
    m_typeColumn->setChecked(true);
    m_requiredColumn->setChecked(false);
    m_gridLines->setChecked(true);
    // Object class, required, optional, operational, new value, size limit;
    // the new value's two boxes go back to a new record's too.
    const bool bold[] = {true, true, false, true, true, false};
    const bool italic[] = {false, false, false, true, true, false};
    for (int row = 0; row < categoryCount; ++row) {
        m_bold.at(row)->setChecked(bold[row]);
        m_italic.at(row)->setChecked(italic[row]);
        setColor(row, QColor(0, 0, 0));
    }
    // These two follow the loop, which has just painted all rows black: operational attributes
    // become grey and new values blue.
    setColor(3, QColor(128, 128, 128));
    setColor(4, QColor(0, 0, 255));
}
