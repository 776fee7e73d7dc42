#pragma once

#include "browse/BrowseContext.h"
#include "browse/DirectoryTreeView.h"
#include "browse/SearchResultsLoader.h"
#include "session/DirectorySession.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DirectoryTreeModel;
struct DirectoryTreeItem;
class EntryReader;
class EntryTableView;
struct EntryFetch;
class LatestRequest;
class QMenu;
class QSplitter;
class QTreeView;

// A directory tree beside the entry table: the session's Table View, and
// each search results tab. Expanding an item reads its children in the
// background (ChildEntriesReader); selecting an entry reads it into the
// table on a worker, the latest selection's entry only. What it
// shows besides (status line, history, the "Max Results:" limit) comes
// through the context of the window that made it.
class DirectoryBrowser : public QWidget
{
    Q_OBJECT
public:
    DirectoryBrowser(DirectorySession *session, const BrowseContext &context, QWidget *parent);
    ~DirectoryBrowser() override;

    DirectorySession *session() const { return m_session; }
    const BrowseContext &context() const { return m_context; }
    DirectoryTreeModel *treeModel() const { return m_model; }
    QTreeView *tree() const { return m_tree; }
    DirectoryTreeView *treeView() const { return m_tree; }
    EntryTableView *table() const { return m_table; }
    QSplitter *splitter() const { return m_splitter; }
    // The session's entry reader; null without a directory connection.
    EntryReader *entryReader();

    // The session's first level: "RootDSE" and the naming contexts for an
    // empty base DN, else the base and the entries below it.
    void loadBaseDnLevel();
    // A search into this browser's tree as its "Search Results" root.
    SearchResultsLoader *runSearch(const SearchResultsLoader::Request &request);
    // Starts the child read of an item not read yet; nothing otherwise.
    void loadChildren(DirectoryTreeItem *item);
    // Fills the table for a tree item: an entry is read and shown, a results
    // root and other items leave the table as it is.
    void showTreeItemInTable(DirectoryTreeItem *item, int selectedCount);
    // Reads the entry at dn into the table on a worker (as shown now, for a
    // changed value editor); a newer read abandons this one. A failure is
    // reported and leaves the table empty, with no entry shown; shown runs
    // only when the entry is in the table.
    void showEntry(const QString &dn, std::function<void()> shown = {});
    // The entry read the table waits for.
    LatestRequest *entryRequest() const { return m_entryRequest; }
    // Runs then once the entry read of the browser holding widget has shown
    // its entry (at once outside a browser, whose tables read in place).
    static void whenEntryShown(QWidget *widget, std::function<void()> then);
    // Refresh: every selected item that was read is read again and its
    // entry shown again; items not read yet are left alone.
    void refreshSelection();
    // The table shows no entry (the one it showed is gone).
    void clearShownEntry();
    // The entry shown last and the DN it was read under.
    const QString &currentDn() const { return m_currentDn; }
    const QString &currentParentDn() const { return m_currentParentDn; }
    // Reads the entry again into the table after a change, when the table
    // still shows it.
    void reloadEntry(const QString &dn);
    // The tree's context menu: build makes it for the selection of the
    // moment each time the user asks for it (the window that shows the view
    // knows what it offers). The menu deletes itself once closed.
    void setTreeMenu(std::function<QMenu *()> build);

    // Shows a tree item expanded when its level was read with children,
    // else collapsed.
    static void showExpansion(QTreeView *view, const DirectoryTreeModel *model, DirectoryTreeItem *item);

Q_SIGNALS:
    // A child read has started for an item.
    void childReadStarted(BackgroundJob *job);

private:
    void onSelectionChanged();
    // "n Items" for the children of the selected items that were read, in
    // red with the size-limit words when the chosen item was cut.
    void showChildCount(const QModelIndexList &selected, const DirectoryTreeItem *item);
    void expandItem(DirectoryTreeItem *item);
    // The table's part of showEntry() once the entry has come.
    bool showFetched(const QString &dn, const EntryFetch &fetch);

    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    DirectoryTreeModel *m_model;
    QSplitter *m_splitter;
    DirectoryTreeView *m_tree;
    EntryTableView *m_table;
    std::unique_ptr<EntryReader> m_entryReader;
    LatestRequest *m_entryRequest;
    std::function<QMenu *()> m_treeMenu;
    QString m_currentDn;
    QString m_currentParentDn;
};
