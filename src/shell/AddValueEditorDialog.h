#pragma once

#include <QDialog>
#include <QPointer>

class EditorDescriptionTable;
class QComboBox;
class QLabel;
class QLineEdit;

// "Add": a row that gives an attribute (by name) or a syntax (by OID) a
// value editor; OK puts it at the top of the table and into the live map,
// over a row of the same key.
class AddValueEditorDialog : public QDialog
{
    Q_OBJECT
public:
    AddValueEditorDialog(QWidget *parent, EditorDescriptionTable *table, const QStringList &attributeNames);

    QComboBox *attributeChoice() const { return m_attribute; }
    QLineEdit *syntaxField() const { return m_syntax; }
    QLineEdit *descriptionField() const { return m_description; }
    QComboBox *editorChoice() const { return m_editor; }
    QLabel *messageLine() const { return m_message; }
    QString keyText() const;
    void okPressed();

private:
    QPointer<EditorDescriptionTable> m_table;
    QComboBox *m_attribute = nullptr;
    QLineEdit *m_syntax = nullptr;
    QLineEdit *m_description;
    QComboBox *m_editor;
    QLabel *m_message;
};
