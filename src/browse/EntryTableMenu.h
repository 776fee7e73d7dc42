#pragma once

#include "browse/BrowseContext.h"
#include "browse/EntryDialogRequest.h"

#include <QMenu>
#include <QString>

#include <functional>

class DirectoryBrowser;
class EntryTableValueEditingSupport;
class EntryTableView;

// The entry table's context menu: Add New Value, Edit and Delete of the
// selected values, "Edit Value With ....." (the editor kept for the first
// selected row's attribute, or the built-in choice restored), the three copy
// items, the first selected attribute located in the Schema View, Reload,
// and Properties (the first selected row's attribute with its schema
// details); "Add Attribute", "Add/Remove objectClass" and the two group
// dialogs open on the entry shown.
class EntryTableMenu : public QMenu
{
    Q_OBJECT
public:
    // Becomes the context menu of the browser's table.
    EntryTableMenu(DirectoryBrowser *browser, EntryTableValueEditingSupport *editing);
    // Becomes the context menu of another view's entry table (a results
    // tab's): shownDn is the entry it shows, reload reads it again.
    EntryTableMenu(EntryTableView *table, const BrowseContext &context, EntryTableValueEditingSupport *editing,
                   std::function<QString()> shownDn, std::function<void(const QString &dn)> reload);

    // The item with that text, in this menu or its sub-menu; null for none.
    QAction *action(const QString &text) const;
    QMenu *editValueWithMenu() const { return m_editValueWith; }

    // The dialogs of "Add Attribute" and "Add/Remove objectClass" (the
    // program installs them at start-up; without one its item is disabled).
    static inline std::function<void(const EntryDialogRequest &request)> addAttributesOpener;
    static inline std::function<void(const EntryDialogRequest &request)> objectClassEditorOpener;
    // The group dialogs on the entry shown: "Edit Group Membership" (the
    // groups it belongs to) and "Add/Remove Members" (the members of it).
    static inline std::function<void(const EntryDialogRequest &request)> groupMembershipOpener;
    static inline std::function<void(const EntryDialogRequest &request)> groupMembersOpener;

    // The editor names of "Edit Value With ....." and the description each
    // writes into the attribute's row of the settings.
    static const QList<std::pair<QString, QString>> &editorItems();
    // The image of a value editor by its name; empty for a name it does not know.
    static QString editorImage(const QString &editorName);

    void addNewValue();
    // Deletes the selected values, asking first when the settings say so.
    void deleteSelected();
    // Keeps editorName for the first selected row's attribute, reads the
    // entry again and opens that row's value in the new editor.
    void chooseEditor(const QString &editorName, const QString &description);
    // Drops the attribute's own editor row and puts the built-in rows back.
    void restoreDefaultEditor();
    void reload();
    // "Attribute Properties" of the first selected row.
    void showProperties();

private:
    void copyFirst(int what);
    void checkCurrentEditor();

    void reloadShown() const;

    EntryTableView *m_table;
    BrowseContext m_context;
    std::function<QString()> m_shownDn;
    std::function<void(const QString &dn)> m_reload;
    EntryTableValueEditingSupport *m_editing;
    QMenu *m_editValueWith;
};
