/*
 * Builds the whole dialog in its constructor, from one attribute row and the schema options for
 * its type. The text fields go into the form of the general tab first, and a small table of three
 * yes/no flags follows as the form's last line. Nothing is written back to the row or the options,
 * and the table's cells cannot be edited.
 */
#include "browse/AttributePropertiesDialog.h"

#include "ui/ImageCache.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

AttributePropertiesDialog::AttributePropertiesDialog(QWidget *parent, const AttributeRow &row,
                                                     const AttributePropertiesOptions &options)
    : PropertiesDialogFrame(parent, QStringLiteral("Attribute Properties"), QSize(440, 470))
{
    QFormLayout *form = addGeneralTab(QStringLiteral("images/AttributeProperties_32x32.gif"));
    addField(form, QStringLiteral("Name:"), row.attributeName);
    addField(form, QStringLiteral("Value:"), row.shownValueText());
    addField(form, QStringLiteral("Type:"), row.typeText);
    addField(form, QStringLiteral("Size:"), QString::number(row.size) + QStringLiteral(" bytes"));
    addField(form, QStringLiteral("Syntax OID:"), options.syntax);
    addField(form, QStringLiteral("Syntax Desc.:"), options.syntaxDescription);
    addField(form, QStringLiteral("Usage:"), options.usage);

    // The row count must match the flags array below, and so must the factor 3 in the maximum
    // height; a further flag means changing all three.
    m_flags = new QTableWidget(3, 2, form->parentWidget());
    m_flags->setHorizontalHeaderLabels({QStringLiteral("Attribute Name"), QString()});
    m_flags->verticalHeader()->hide();
    m_flags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flags->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_flags->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_flags->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const std::pair<QString, QString> flags[] = {
        {QStringLiteral("Modifiable"), options.modifiable},
        {QStringLiteral("Collective"), options.collective},
        {QStringLiteral("Single Valued"), options.singleValue},
    };
    int line = 0;
    for (const auto &[name, value] : flags) {
        m_flags->setItem(line, 0, new QTableWidgetItem(name));
        auto *flag = new QTableWidgetItem;
        // Only the exact lower-case text "yes" ticks a flag; an empty string or "Yes" shows as
        // unchecked.
        const bool yes = value == QLatin1String("yes");
        flag->setIcon(ImageCache::icon(yes ? QStringLiteral("images/Checked_16x16.gif")
                                           : QStringLiteral("images/Unchecked_16x16.gif")));
        // Keeps the state as a bool beside the icon, so code that reads the table need not compare
        // pictures.
        flag->setData(Qt::UserRole, yes);
        m_flags->setItem(line++, 1, flag);
    }
    // Just enough for the header, three rows and the frame at top and bottom: with a header of 24,
    // rows of 30 and a frame of 1 that is 24 + 90 + 2 = 116 pixels.
    m_flags->setMaximumHeight(m_flags->horizontalHeader()->sizeHint().height()
                              + 3 * m_flags->verticalHeader()->defaultSectionSize() + 2 * m_flags->frameWidth());
    form->addRow(new QLabel(QStringLiteral("Attributes:"), form->parentWidget()), m_flags);
}
