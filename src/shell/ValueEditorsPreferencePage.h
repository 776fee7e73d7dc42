#pragma once

#include "connections/EditorDescription.h"
#include "shell/PreferencePage.h"

#include <QMap>

#include <functional>

class EditorDescriptionTable;
class QTableView;
class SettingsStore;
class SortableTableProxy;

// The settings' two value-editor tables as the Preferences window took them
// when it opened, and whether Apply was pressed since.
struct ValueEditorBackups
{
    QMap<QString, EditorDescription> attributeEditors;
    QMap<QString, EditorDescription> syntaxEditors;
    bool applied = false;
};

// Which value editor edits an attribute, by name and by syntax. Unlike the
// other pages this one changes the live tables at once (open Table Views use
// them from then on); its Cancel puts back the tables the window took when
// it opened, unless Apply was pressed.
class ValueEditorsPreferencePage : public PreferencePage
{
    Q_OBJECT
public:
    using NamesSource = std::function<QStringList()>;
    ValueEditorsPreferencePage(SettingsStore &settings, ValueEditorBackups &backups, NamesSource attributeNames,
                               QWidget *parent);

    void restoreDefaults() override;
    bool okPressed() override { return true; }
    void cancelPressed() override;

    EditorDescriptionTable *attributeRows() const { return m_attributeRows; }
    EditorDescriptionTable *syntaxRows() const { return m_syntaxRows; }
    QTableView *attributeTable() const { return m_attributeTable; }
    QTableView *syntaxTable() const { return m_syntaxTable; }

    // The buttons of a table (attribute: the first table).
    void addRow(bool attribute);
    void editRow(bool attribute);
    void removeRow(bool attribute);

protected:
    bool storeValues() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *buildTable(EditorDescriptionTable *rows, SortableTableProxy *&proxy, bool attribute);
    // The first selected row of the table, in the rows' own order; -1 for none.
    int selectedRow(bool attribute) const;
    void reloadRows();

    SettingsStore &m_settings;
    ValueEditorBackups &m_backups;
    NamesSource m_attributeNames;
    EditorDescriptionTable *m_attributeRows;
    EditorDescriptionTable *m_syntaxRows;
    SortableTableProxy *m_attributeProxy = nullptr;
    SortableTableProxy *m_syntaxProxy = nullptr;
    QTableView *m_attributeTable;
    QTableView *m_syntaxTable;
};
