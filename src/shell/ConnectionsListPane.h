#pragma once

#include "connections/ConnectionDO.h"

#include <QWidget>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class SettingsStore;

// The " Connections  " tab of a session's bottom pane: the saved connections
// by name, sorted ignoring case, with a menu to create, open, copy, paste,
// delete and edit them. Its rows are the saved records themselves, so an edit
// of a row's record is an edit of the saved record. User-interface thread.
class ConnectionsListPane : public QWidget
{
    Q_OBJECT
public:
    ConnectionsListPane(SettingsStore &store, QWidget *parent = nullptr);

    // "Copy of " in front of the name until no saved name equals it exactly.
    static QString pastedName(const QString &copiedName, const QList<ConnectionPtr> &saved);
    static QString deleteQuestion(const QString &connectionName);

    QTreeView *view() const { return m_view; }
    QMenu *menu() const { return m_menu; }
    QAction *menuItem(const QString &text) const;
    // The first selected record, or null.
    ConnectionPtr selectedRecord() const;
    // The listed names in the order shown.
    QStringList shownNames() const;
    void selectRecord(const ConnectionPtr &record);

    void newConnection();
    void openSelected();
    void copySelected();
    void paste();
    void deleteSelected();
    void editSelected();
    // Each time the menu is shown: the items that need a selection or a copy.
    void enableMenuItems();

private:
    void addRow(const ConnectionPtr &record);
    int rowOf(const ConnectionDO *record) const;

    SettingsStore &m_store;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorted;
    QTreeView *m_view;
    QMenu *m_menu;
    QList<ConnectionPtr> m_records; // the model's rows, by the id in each item
};
