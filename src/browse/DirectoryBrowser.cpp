/*
 * Shows a directory tree beside a table of the selected entry's attributes and keeps both in step
 * with the session. Expanding a node starts a background read of its children, whose callback then
 * sets the node's expansion. Selecting a node updates the status line and requests the entry; the
 * answer passes through showFetched, which fills the table and records the DN shown. Later reloads
 * depend on that recorded DN. Answers arrive after the request has returned, so the callbacks
 * carry copied values or guarded pointers, and the connection is checked again when they run.
 */
#include "browse/DirectoryBrowser.h"

#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryReader.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableView.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "ui/DnStrings.h"
#include "ui/ErrorReporter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>

#include <cstdio>

DirectoryBrowser::DirectoryBrowser(DirectorySession *session, const BrowseContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_context(context)
    , m_model(new DirectoryTreeModel(context.settings, this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_tree(new DirectoryTreeView(this, m_splitter))
    , m_table(new EntryTableView(m_splitter))
    , m_entryRequest(new LatestRequest(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_tree->setObjectName(QStringLiteral("directoryTree"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setObjectName(QStringLiteral("entryTable"));
    // With stretch factors 3 and 7, the table takes about 70 of every 100 pixels the window gains.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 7);
    m_table->applySettings(m_context.settings);
    // The table and its menu share this one editing object.
    auto *editing = new EntryTableValueEditingSupport(this);
    m_table->installValueEditing(editing);
    new EntryTableMenu(this, editing);

    // This also fires when showExpansion opens a node itself. No second read follows, because
    // startFor does nothing for an item that was already read.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_model->setExpanded(index, true);
        loadChildren(m_model->item(index));
    });
    connect(m_tree, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_model->setExpanded(index, false); });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DirectoryBrowser::onSelectionChanged);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!m_treeMenu)
            return;
        QMenu *menu = m_treeMenu();
        // The menu deletes itself on closing, so the builder must return a new heap-allocated menu
        // on each call.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tree->viewport()->mapToGlobal(at));
    });
}

// Defined here, where EntryReader is a complete type, as the unique_ptr needs in order to delete
// it.
DirectoryBrowser::~DirectoryBrowser() = default;

EntryReader *DirectoryBrowser::entryReader()
{
    // The reader holds the connection: it goes when the connection does.
    if (!m_session || m_session->isConnectionClosed()) {
        m_entryReader.reset();
        return nullptr;
    }
    // The reader is made on first use and then kept. While the session has no LDAP connection yet,
    // the result is null, so callers must check it.
    if (!m_entryReader && m_session->ldapConnection())
        m_entryReader = std::make_unique<EntryReader>(
            *m_session->ldapConnection(), AttributeTypeLookup(m_session->schemaCache(), m_context.settings));
    return m_entryReader.get();
}

void DirectoryBrowser::expandItem(DirectoryTreeItem *item)
{
    showExpansion(m_tree, m_model, item);
}

// Collapsing an item that has no children after its read matters: the view emits expanded only
// when a collapsed node opens, so a node left open could not trigger another read.
void DirectoryBrowser::showExpansion(QTreeView *view, const DirectoryTreeModel *model, DirectoryTreeItem *item)
{
    const QModelIndex index = model->indexOf(item);
    if (!index.isValid())
        return;
    if (item->alreadyExpanded && !item->children().empty())
        view->expand(index);
    else
        view->collapse(index);
}

void DirectoryBrowser::loadBaseDnLevel()
{
    if (!m_session || !m_session->connection())
        return;
    SearchResultsLoader::Request request;
    request.base = m_session->connection()->getBaseDn();
    request.filter = m_session->defaultFilter();
    runSearch(request);
}

SearchResultsLoader *DirectoryBrowser::runSearch(const SearchResultsLoader::Request &request)
{
    auto *loader = new SearchResultsLoader(window(), m_session, m_context, m_model, request);
    // Set before start() so that the loader has its callback before any result can arrive.
    loader->setShownCallback([this](DirectoryTreeItem *root) { expandItem(root); });
    loader->start();
    return loader;
}

void DirectoryBrowser::loadChildren(DirectoryTreeItem *item)
{
    // The read may still run when this browser is destroyed, so the callback holds a guarded
    // pointer to the tree instead of this.
    QPointer<QTreeView> shown(m_tree);
    const DirectoryTreeModel *model = m_model;
    ChildEntriesReader *reader =
        ChildEntriesReader::startFor(window(), m_session, m_context, m_model, item, [shown, model](DirectoryTreeItem *read) {
            if (shown)
                showExpansion(shown, model, read);
        });
    // A null reader means that no new read began, and nothing is announced.
    if (reader)
        Q_EMIT childReadStarted(reader);
}

void DirectoryBrowser::onSelectionChanged()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    const QModelIndex current = m_tree->selectionModel()->currentIndex();
    // The current row can be an unselected one: with A and B selected, Ctrl-clicking B deselects
    // it but leaves it current, and A is shown instead.
    const QModelIndex shown = current.isValid() && m_tree->selectionModel()->isSelected(current)
                                  ? current
                                  : (selected.isEmpty() ? QModelIndex() : selected.first());
    DirectoryTreeItem *item = m_model->item(shown);
    // Cleared first, since the calls below write the new count and, once the entry is read, the
    // message.
    m_context.statusLine.clear();
    showChildCount(selected, item);
    // The entry chosen is a place of the Back and Forward history.
    if (shown.isValid() && item && !item->isDummy && m_session && m_context.entryVisited)
        m_context.entryVisited(m_tree, shown, m_table);
    showTreeItemInTable(item, int(selected.size()));
}

// The total covers the whole selection, while the size-limit mark and the references come from the
// shown item only. Two opened items with 1 and 3 children give "4 Items"; an opened item with no
// children but 2 references still gives "0 Items" with the references after it, in the alert look.
void DirectoryBrowser::showChildCount(const QModelIndexList &selected, const DirectoryTreeItem *item)
{
    int total = 0;
    for (const QModelIndex &index : selected) {
        const DirectoryTreeItem *chosen = m_model->item(index);
        if (chosen && chosen->alreadyExpanded)
            total += int(chosen->children().size());
    }
    const int references = item && item->alreadyExpanded ? item->referencesNotFollowed : 0;
    if (total == 0 && references == 0) {
        m_context.statusLine.showItemCount(QString(), StatusLine::Look::Plain);
        return;
    }
    QString text = QString::number(total) + (total == 1 ? QStringLiteral(" Item") : QStringLiteral(" Items"));
    const bool cut = item && item->sizeLimitExceeded;
    if (cut)
        text += QStringLiteral(" - Size Limit Exceeded");
    text += ChildEntriesReader::referencesText(references);
    m_context.statusLine.showItemCount(text, cut || references > 0 ? StatusLine::Look::Alert : StatusLine::Look::Plain);
}

void DirectoryBrowser::showTreeItemInTable(DirectoryTreeItem *item, int selectedCount)
{
    if (!item || item->isDummy || item->whatItem != QLatin1String("Attribute"))
        return;
    // A results root stands for no entry.
    if (item->rootElement && item->text.startsWith(QLatin1String("Search Results")))
        return;
    // The item's fields are copied because a refresh may remove the item before the answer comes.
    // The callback runs after showFetched, so the tree's own parent DN replaces the one
    // showFetched derived from the DN.
    showEntry(item->childDn, [this, parentDn = item->parentDn, selectedCount, searchFlag = item->searchFlag,
                              dn = item->childDn] {
        m_currentParentDn = parentDn;
        QString message = QString::number(selectedCount) + QStringLiteral(" items selected");
        // A results row shows a name only; the status line names the entry in full.
        if (selectedCount == 1 && searchFlag == QLatin1String("true"))
            message += QStringLiteral(" - ") + LdapDn::displayForm(dn);
        m_context.statusLine.showMessage(message, StatusLine::Look::Plain);
    });
}

// The DNs go together with the rows; otherwise reloadEntry would still match the entry that is no
// longer displayed.
void DirectoryBrowser::clearShownEntry()
{
    m_table->setRows({});
    m_currentDn.clear();
    m_currentParentDn.clear();
    m_context.statusLine.showEntryInfo(QString());
}

void DirectoryBrowser::showEntry(const QString &dn, std::function<void()> shown)
{
    if (!entryReader())
        return;
    EntryReader::startRead(m_entryRequest, m_session, dn, m_session->readConstraints(m_context.maxResults()),
                           [this, dn, shown = std::move(shown)](const EntryFetch &fetch) {
                               // The shown callback is optional and is skipped when the read
                               // failed, so the caller's message never covers the error.
                               if (showFetched(dn, fetch) && shown)
                                   shown();
                           });
}

// Walks up from the widget to the nearest enclosing browser and queues the action on its entry
// request. With no browser among the parents, or a null widget, the action runs at once.
void DirectoryBrowser::whenEntryShown(QWidget *widget, std::function<void()> then)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *browser = qobject_cast<DirectoryBrowser *>(w)) {
            browser->m_entryRequest->whenAnswered(std::move(then));
            return;
        }
    }
    then();
}

bool DirectoryBrowser::showFetched(const QString &dn, const EntryFetch &fetch)
{
    // Fetched again because the connection may have closed between request and answer.
    EntryReader *reader = entryReader();
    if (!reader)
        return false;
    try {
        m_table->setRows(reader->rowsOf(fetch));
        // A refusal the reader only recorded is rethrown here, so it takes the same path as one
        // thrown by rowsOf: the rows just set are cleared and the error is reported.
        if (std::exception_ptr refusal = reader->lastRefusal())
            std::rethrow_exception(refusal);
    } catch (const LdapException &e) {
        // The table shows nothing: what it showed was another entry's, and
        // the actions on the shown entry must not reach that one either.
        clearShownEntry();
        const QString message = e.description();
        m_context.statusLine.showMessage(QStringLiteral("Entry could not be read: ") + message,
                                         StatusLine::Look::Alert);
        ErrorReporter::reportError(m_context.dialogParent ? m_context.dialogParent() : window(),
                                   m_session ? m_session->sessionLog() : nullptr, std::current_exception(), message,
                                   QStringLiteral("Error Occured"));
        return false;
    }
    // Reloading the same DN keeps the parent recorded from the tree; only a different entry gets a
    // newly derived one.
    if (dn != m_currentDn)
        m_currentParentDn = DnStrings::parentDn(dn);
    m_currentDn = dn;
    if (m_context.entryShown)
        m_context.entryShown(dn);
    m_context.statusLine.showEntryInfo(reader->counts().statusText());
    return true;
}

void DirectoryBrowser::refreshSelection()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    // Ids are collected before anything is reset. With a parent and its child both selected,
    // resetting the parent can remove the child, and a stored pointer would dangle; itemById is
    // asked again and a null result is skipped.
    QList<quint64> ids;
    for (const QModelIndex &index : selected)
        if (const DirectoryTreeItem *item = m_model->item(index))
            ids << item->id();
    for (quint64 id : std::as_const(ids)) {
        DirectoryTreeItem *item = m_model->itemById(id);
        if (!item || item->isDummy)
            continue;
        // Only an item whose level was reset is read again here, and the reset must come first,
        // since startFor refuses an item that still counts as read.
        if (m_model->resetForReload(item)) {
            item->hasEmptyChilds = true; // read at once, without a dummy first
            loadChildren(item);
        }
        // A leaf, or an item not opened yet, has no level to read again; its
        // entry is read again all the same, so the Table View shows what the
        // server holds now.
        if (!item->childDn.isEmpty())
            showEntry(item->childDn);
    }
}

void DirectoryBrowser::setTreeMenu(std::function<QMenu *()> build)
{
    m_treeMenu = std::move(build);
    // The custom policy is what makes the tree emit customContextMenuRequested, so it is set
    // together with the builder.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
}

// After a failed read the recorded DN is empty, so a real DN matches nothing and no read starts.
void DirectoryBrowser::reloadEntry(const QString &dn)
{
    // Another entry selected meanwhile stays shown.
    if (dn == m_currentDn)
        showEntry(dn);
}
