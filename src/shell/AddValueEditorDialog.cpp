/*
 * Builds the small form that collects one row of a value editor table and stores it on OK. The
 * table's kind decides once, in the constructor, whether the key comes from an editable combo box
 * or a line edit, and keyText reads whichever of the two was created. OK runs okPressed, which
 * either shows the red message and leaves the dialog open, or writes the row to the table and its
 * map and then accepts.
 */
#include "shell/AddValueEditorDialog.h"

#include "connections/SettingsStore.h"
#include "shell/EditorDescriptionTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

AddValueEditorDialog::AddValueEditorDialog(QWidget *parent, EditorDescriptionTable *table,
                                           const QStringList &attributeNames)
    : QDialog(parent), m_table(table)
{
    setWindowTitle(QStringLiteral("Add"));
    setWindowModality(Qt::ApplicationModal);
    // The dialog deletes itself once it closes, so it has to be created with new and must not be
    // read afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(this);
    // The table must exist at this point, and exactly one of m_attribute and m_syntax is created;
    // the other stays null, which is what keyText tests.
    if (table->kind() == EditorDescriptionTable::Kind::Attribute) {
        grid->addWidget(new QLabel(QStringLiteral("Attribute:"), this), 0, 0);
        m_attribute = new QComboBox(this);
        m_attribute->setEditable(true);
        m_attribute->addItems(attributeNames);
        if (!attributeNames.isEmpty())
            m_attribute->setCurrentIndex(0);
        grid->addWidget(m_attribute, 0, 1);
    } else {
        grid->addWidget(new QLabel(QStringLiteral("Syntax OID:"), this), 0, 0);
        m_syntax = new QLineEdit(this);
        grid->addWidget(m_syntax, 0, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Description:"), this), 1, 0);
    m_description = new QLineEdit(QStringLiteral(" "), this);
    grid->addWidget(m_description, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value Editor:"), this), 2, 0);
    m_editor = new QComboBox(this);
    m_editor->addItems(SettingsStore::editorNames);
    m_editor->setCurrentIndex(0);
    grid->addWidget(m_editor, 2, 1);
    m_message = new QLabel(QStringLiteral("Please enter the Syntax OID"), this);
    m_message->setObjectName(QStringLiteral("messageLine"));
    m_message->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // Hidden but keeping its room, so the window does not jump when it shows.
    QSizePolicy keepRoom = m_message->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_message->setSizePolicy(keepRoom);
    m_message->hide();
    grid->addWidget(m_message, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    grid->addWidget(buttons, 5, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddValueEditorDialog::okPressed);
    // An empty text keeps the message up: it goes with the first character typed, not when the
    // field is cleared.
    const auto hideMessage = [this](const QString &text) {
        if (!text.isEmpty())
            m_message->hide();
    };
    if (m_attribute)
        connect(m_attribute, &QComboBox::editTextChanged, this, hideMessage);
    else
        connect(m_syntax, &QLineEdit::textChanged, this, hideMessage);
    resize(sizeHint().expandedTo(QSize(299, 170)));
}

QString AddValueEditorDialog::keyText() const
{
    return m_attribute ? m_attribute->currentText() : m_syntax->text();
}

void AddValueEditorDialog::okPressed()
{
    // Lookups use the bare name or OID: blanks around it would match nothing.
    const QString key = keyText().trimmed();
    if (key.isEmpty()) {
        m_message->show();
        return;
    }
    // The pointer is guarded: if the table was destroyed while the dialog stood open, nothing is
    // stored and the dialog just closes.
    if (m_table) {
        const EditorDescription row(m_description->text(), key, m_editor->currentText(), true);
        m_table->insertAtTop(row);
        // The map is keyed in lower case while the row keeps the case typed: jpegPhoto is shown as
        // typed and filed under jpegphoto.
        m_table->map().insert(key.toLower(), row);
    }
    accept();
}
