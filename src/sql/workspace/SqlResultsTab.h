#pragma once

#include "browse/AttributeRowModel.h"
#include "browse/EntryTableView.h"
#include "browse/DirectoryTreeModel.h"
#include "schema/SortableNameRow.h"
#include "session/LatestRequest.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class DirectorySession;
class QTreeView;
class SqlSessionHost;

// An "  SQL Search Results " tab: the entries a SELECT found in a tree
// beside the entry table, which shows the selected entry with the columns of
// this tab's own statement (all attributes when it listed none). Entries
// that may have children expand as in the Table View's tree. Selecting
// counts the children of the expanded items in the status line and makes the
// entry the current place of the Back and Forward history.
class SqlResultsTab : public QWidget
{
    Q_OBJECT
public:
    // host: the session's window, which outlives the tab.
    SqlResultsTab(SqlSessionHost *host, const std::optional<QStringList> &columns, QWidget *parent);

    QTreeView *tree() const { return m_tree; }
    EntryTableView *table() const { return m_table; }
    // The read of the entry the table shows.
    LatestRequest *entryRead() const { return m_entryRead; }
    DirectoryTreeModel *treeModel() { return &m_treeModel; }
    AttributeRowModel *rowModel() { return m_table->rowModel(); }
    const std::optional<QStringList> &columns() const { return m_columns; }
    DirectoryTreeItem *rootItem() const { return m_root; }

    // The reader's rows: one item per entry under the "Search Results (n)"
    // root, with the count in the tab's title too.
    // searchBase: where the SELECT searched; rows of the same name show
    // their DNs relative to it.
    void showRows(const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount,
                  const QString &searchBase = QString());
    // The entry of a tree item in the table; the root item empties it.
    // Values are edited in the table as in the Table View.
    void showEntry(const DirectoryTreeItem *item);
    const QString &shownDn() const { return m_shownDn; }
    // Reads the entry again after a change, when the table still shows it.
    void reloadEntry(const QString &dn);

private:
    void selectionChanged();
    void readShownEntry();

    SqlSessionHost *m_host;
    // Null once the session is going: the host is then no longer asked.
    QPointer<DirectorySession> m_session;
    // The read of the entry shown; a newer one abandons it.
    LatestRequest *m_entryRead = new LatestRequest(this);
    std::optional<QStringList> m_columns;
    DirectoryTreeModel m_treeModel;
    DirectoryTreeItem *m_root = nullptr;
    QTreeView *m_tree = nullptr;
    EntryTableView *m_table = nullptr;
    QString m_shownDn;
};
