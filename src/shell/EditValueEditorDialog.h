#pragma once

#include <QDialog>
#include <QPointer>

class EditorDescriptionTable;
class QComboBox;

// "Edit Value Editor": another value editor for one row of a value-editor
// table; OK changes the row in the table and in its live map.
class EditValueEditorDialog : public QDialog
{
    Q_OBJECT
public:
    // attributeNames: the session's schema names (none without a session).
    EditValueEditorDialog(QWidget *parent, EditorDescriptionTable *table, int row, const QStringList &attributeNames);

    QComboBox *editorChoice() const { return m_editor; }
    void okPressed();

private:
    QPointer<EditorDescriptionTable> m_table;
    int m_row;
    QComboBox *m_editor;
};
