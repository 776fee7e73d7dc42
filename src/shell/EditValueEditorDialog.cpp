#include "shell/EditValueEditorDialog.h"

#include "connections/SettingsStore.h"
#include "shell/EditorDescriptionTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EditValueEditorDialog::EditValueEditorDialog(QWidget *parent, EditorDescriptionTable *table, int row,
                                             const QStringList &attributeNames)
    : QDialog(parent), m_table(table), m_row(row)
{
    setWindowTitle(QStringLiteral("Edit Value Editor"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const EditorDescription description = table->rows().value(row);
    auto *grid = new QGridLayout(this);
    if (table->kind() == EditorDescriptionTable::Kind::Attribute) {
        grid->addWidget(new QLabel(QStringLiteral("Attribute:"), this), 0, 0);
        auto *attribute = new QComboBox(this);
        attribute->setEditable(true);
        attribute->addItems(attributeNames);
        attribute->setEditText(description.syntax);
        attribute->setEnabled(false);
        grid->addWidget(attribute, 0, 1);
    } else {
        grid->addWidget(new QLabel(QStringLiteral("Syntax OID:"), this), 0, 0);
        auto *syntax = new QLineEdit(description.syntax, this);
        syntax->setEnabled(false);
        grid->addWidget(syntax, 0, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Value Editor:"), this), 1, 0);
    m_editor = new QComboBox(this);
    m_editor->addItems(SettingsStore::editorNames);
    m_editor->setCurrentIndex(std::max(0, int(SettingsStore::editorNames.indexOf(description.valueEditors))));
    grid->addWidget(m_editor, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditValueEditorDialog::okPressed);
    resize(sizeHint().expandedTo(QSize(305, 138)));
}

void EditValueEditorDialog::okPressed()
{
    if (m_table && m_row >= 0 && m_row < m_table->rows().size()) {
        EditorDescription row = m_table->rows().at(m_row);
        if (row.valueEditors != m_editor->currentText()) {
            row.valueEditors = m_editor->currentText();
            m_table->setRow(m_row, row);
            m_table->map().insert(m_table->keyOf(row), row);
        }
    }
    accept();
}
