/*
 * Shows the entries of a search result under one root item and the attributes of the current entry
 * in a table beside the tree. A selection change goes through showEntry(), which stores the DN in
 * m_shownDn, to readShownEntry(), which starts a read and fills the table when it arrives.
 * Expanding an item starts a separate read of its children. After a value edit reloadEntry()
 * repeats the entry's read, and all entry reads share m_entryRead, so a late answer cannot replace
 * a newer one.
 */
#include "sql/workspace/SqlResultsTab.h"

#include "browse/BusyCursor.h"
#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryReader.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "session/DirectorySession.h"
#include "sql/workspace/SqlSessionHost.h"
#include "ui/IconCursorCache.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

SqlResultsTab::SqlResultsTab(SqlSessionHost *host, const std::optional<QStringList> &columns, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_session(host->session())
    , m_columns(columns)
    , m_treeModel(host->settingsStore())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sash = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(sash);
    m_tree = new QTreeView(sash);
    m_tree->setHeaderHidden(true);
    // Every row is one line: the view need not ask each of many thousands.
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setModel(&m_treeModel);
    // The entry table's columns, sorting and settings, one row selected.
    m_table = new EntryTableView(sash);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->applySettings(m_host->settingsStore());
    // Both callbacks look at the tab when they are called, so editing follows the entry shown at
    // that time.
    m_host->installValueEditing(
        m_table, this, [this] { return m_shownDn; }, [this](const QString &dn) { reloadEntry(dn); });
    sash->addWidget(m_tree);
    sash->addWidget(m_table);
    sash->setStretchFactor(0, 1);
    sash->setStretchFactor(1, 3);

    m_root = m_treeModel.addRootItem(QStringLiteral("Search Results"));
    m_root->text = QStringLiteral("Search Results");
    // With an empty DN, selecting the root empties the table and writes no name to the status
    // line.
    m_root->childDn.clear();
    m_root->rootElement = true;
    // Lets selectionChanged() count the root's children, since it skips items that are not marked
    // as expanded.
    m_root->alreadyExpanded = true;
    m_root->whatItem = QStringLiteral("Attribute");
    m_root->imageCollapsed = IconCursorCache::ClosedFolderEmpty;
    m_root->imageExpanded = IconCursorCache::OpenFolderEmpty;
    // The fields were set directly on the item, so the model has to be told before views show
    // them.
    m_treeModel.itemChanged(m_root);
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // The expanded state is recorded before the session test, so the model keeps step with the
        // view even when nothing more can be read.
        m_treeModel.setExpanded(index, true);
        // An entry's children are read as in the Table View's tree.
        if (!m_session)
            return;
        // The callback may be called once the tree view is gone; the guarded pointer is then null
        // and nothing is shown.
        QPointer<QTreeView> shown(m_tree);
        const DirectoryTreeModel *model = &m_treeModel;
        ChildEntriesReader::startFor(window(), m_session, m_host->browseContext(), &m_treeModel,
                                     m_treeModel.item(index), [shown, model](DirectoryTreeItem *read) {
                                         if (shown)
                                             DirectoryBrowser::showExpansion(shown, model, read);
                                     });
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) { m_treeModel.setExpanded(index, false); });
    // Has to follow setModel(), which gives the view the selection model connected here.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SqlResultsTab::selectionChanged);
}

// Meant for one call per tab: rows are appended to the root, and the count is appended to the
// tab's present title, so a second call would add to both.
void SqlResultsTab::showRows(const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount,
                             const QString &searchBase)
{
    // One insertion for the whole result: a SELECT may find 100,000 entries.
    m_treeModel.appendEntryItems(m_root, rows);
    const QString flag = QStringLiteral("true");
    // A statement without a column list gives the items an empty list. The strings and lists are
    // implicitly shared, so many thousand items refer to the same data.
    const QStringList columns = m_columns.value_or(QStringList());
    for (const auto &item : m_root->children()) {
        item->searchFlag = flag;
        item->sqlAttributes = columns;
    }
    m_treeModel.distinguishSameTexts(m_root, searchBase);
    // The plus sign says that the search stopped at its limit: 1000 rows with a limit count show
    // as "1000+", without one as "1000".
    const QString count = QString::number(rows.size()) + (sizeLimitCount ? QStringLiteral("+") : QString());
    m_root->text = QStringLiteral("Search Results (") + count + QLatin1Char(')');
    m_root->sizeLimitExceeded = sizeLimitCount;
    m_treeModel.itemChanged(m_root);
    m_tree->expand(m_treeModel.indexOf(m_root));
    // QTabWidget keeps its pages in an inner stacked widget, so the tab folder is the parent's
    // parent. Under any other parent the cast gives null and no title is changed.
    if (auto *folder = qobject_cast<QTabWidget *>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
        const int index = folder->indexOf(this);
        if (index >= 0)
            folder->setTabText(index, folder->tabText(index) + QLatin1Char('(') + count + QLatin1Char(')'));
    }
}

void SqlResultsTab::selectionChanged()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    int total = 0;
    for (const QModelIndex &index : selected) {
        const DirectoryTreeItem *item = m_treeModel.item(index);
        // Only children already in the tree are counted. Selecting the root of three entries gives
        // "3 Items"; an entry never expanded adds 0, and a total of 0 clears the text.
        if (item && item->alreadyExpanded)
            total += int(item->children().size());
    }
    // Several rows can be selected at once, but the table shows one entry, that of the current
    // row.
    const QModelIndex current = m_tree->selectionModel()->currentIndex();
    if (m_session) {
        m_host->showItemCount(total == 0 ? QString()
                                         : QString::number(total)
                                               + (total == 1 ? QStringLiteral(" Item") : QStringLiteral(" Items")));
        m_host->recordEntryVisit(m_tree, current, m_table);
    }
    const DirectoryTreeItem *shownItem = current.isValid() ? m_treeModel.item(current) : nullptr;
    showEntry(shownItem);
    // The tree shows a name only; the status line names the entry in full.
    if (m_session && shownItem && !shownItem->childDn.isEmpty() && selected.size() == 1)
        m_host->browseContext().statusLine.showMessage(LdapDn::displayForm(shownItem->childDn),
                                                       StatusLine::Look::Plain);
}

// A null item and the root both lead to an empty DN, which readShownEntry() turns into an empty
// table.
void SqlResultsTab::showEntry(const DirectoryTreeItem *item)
{
    m_shownDn = item ? item->childDn : QString();
    readShownEntry();
}

// The DNs are compared as text, so dn has to be spelled as shownDn() gave it.
void SqlResultsTab::reloadEntry(const QString &dn)
{
    // Another entry selected meanwhile stays shown.
    if (dn == m_shownDn)
        readShownEntry();
}

void SqlResultsTab::readShownEntry()
{
    if (m_shownDn.isEmpty() || !m_session || !m_session->ldapConnection()) {
        // Without this, a read still under way could fill the table after it was emptied.
        m_entryRead->abandon();
        m_table->setRows({});
        return;
    }
    // Read on a worker; only the latest entry asked for is shown.
    EntryReader::startRead(m_entryRead, m_session, m_shownDn, m_session->readConstraints(m_host->maxResultsText()),
                           [this](const EntryFetch &fetch) {
                               // Building the rows can throw, and an exception must not leave this
                               // callback into the code that called it. The table is then emptied,
                               // so the previous entry's values do not stand under the new
                               // selection.
                               try {
                                   EntryReader reader(*m_session->ldapConnection(),
                                                      AttributeTypeLookup(m_session->schemaCache(),
                                                                          m_host->settingsStore()));
                                   QList<AttributeRow> rows = reader.rowsOf(fetch);
                                   // Without a column list all rows stay; otherwise the entry's
                                   // rows are narrowed to the columns the statement named.
                                   if (m_columns)
                                       rows = EntryReader::rowsOfAttributes(rows, *m_columns);
                                   m_table->setRows(rows);
                               } catch (const LdapException &e) {
                                   std::fprintf(stderr, "%s\n", qPrintable(e.description()));
                                   m_table->setRows({});
                               }
                           });
}
