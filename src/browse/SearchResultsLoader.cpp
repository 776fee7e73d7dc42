#include "browse/SearchResultsLoader.h"

#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryTreeModel.h"
#include "session/DirectorySession.h"

SearchResultsLoader::SearchResultsLoader(QObject *owner, DirectorySession *session, const BrowseContext &context,
                                         DirectoryTreeModel *model, const Request &request)
    : BackgroundJob(owner, session ? session->sessionLog() : nullptr,
                    Texts{QStringLiteral("Reading Child Records"), QString(), QString()})
    , m_session(session)
    , m_statusLine(context.statusLine)
    , m_model(model)
    , m_request(request)
    , m_constraints(request.constraints ? *request.constraints
                    : session           ? session->readConstraints(context.maxResults())
                                        : LdapSearchConstraints{})
{
    setShowDelay(100);
    DirectoryTreeItem *root = nullptr;
    if (request.resultsTab) {
        root = model->addRootItem(QString());
        // A root has the folder images already.
        root->text = QStringLiteral("Search Results");
        model->itemChanged(root);
    } else {
        root = model->addRootItem(request.base);
    }
    m_rootId = root->id();
}

DirectoryTreeItem *SearchResultsLoader::rootItem() const
{
    return m_model ? m_model->itemById(m_rootId) : nullptr;
}

void SearchResultsLoader::prepare()
{
    // The search is sent here, on the user-interface thread: the worker never
    // touches the session, which the user may close while the read runs.
    if (!m_session)
        return;
    m_started = true;
    const bool rootDse = !m_request.resultsTab && m_request.base.isEmpty();
    // A result row needs only what the tree shows of it (its icon and
    // whether it has children); the Table View reads the entry it shows.
    m_search = rootDse ? m_session->readRootDse(m_constraints)
                       : m_session->search(m_request.base, m_request.scope, m_request.filter,
                                           ChildEntriesReader::childAttributes(), false, m_constraints);
}

void SearchResultsLoader::run()
{
    if (!m_started)
        return;
    const bool rootDse = !m_request.resultsTab && m_request.base.isEmpty();
    TreeLevel level;
    if (m_search)
        level = ChildEntriesReader::readLevel(*this, *m_search, rootDse ? QString() : m_request.base, rootDse,
                                              m_constraints.maxResults);
    // Cancel shows nothing; a search the server refused or that broke off
    // shows what came, marked, and is reported.
    if (!shouldContinue())
        return;
    // The items are made, flagged and named here, so that the window's
    // thread only links them in (a search may find 100,000 entries).
    auto items = std::make_shared<DirectoryTreeModel::ItemList>(DirectoryTreeModel::makeEntryItems(level.rows));
    const QString flag = m_request.resultsTab ? QStringLiteral("true") : QStringLiteral("false");
    for (const auto &child : *items)
        child->searchFlag = flag;
    if (m_request.resultsTab)
        DirectoryTreeModel::distinguishSameTexts(*items, m_request.base);
    const std::exception_ptr error = level.error;
    postProgress(4);
    postResults([this, level = std::move(level), items] {
        DirectoryTreeItem *root = rootItem();
        if (!root)
            return;
        const std::vector<SortableNameRow> &rows = level.rows;
        m_model->appendItems(root, std::move(*items));
        root->expanded = true;
        if (m_request.resultsTab) {
            const int n = int(rows.size());
            root->text = QStringLiteral("Search Results (%1)").arg(n);
            if (m_request.resultsCounted)
                m_request.resultsCounted(n);
        }
        const int references = level.referencesNotFollowed;
        root->referencesNotFollowed = references;
        m_model->itemChanged(root);
        if (level.sizeLimitCount)
            ChildEntriesReader::markSizeLimit(m_model, root, *level.sizeLimitCount, m_statusLine);
        else if (level.error)
            ChildEntriesReader::markIncomplete(m_model, root, level, m_statusLine);
        if (!rows.empty() || references > 0)
            ChildEntriesReader::showItemCount(int(rows.size()), m_statusLine,
                                              level.sizeLimitCount || level.error, references);
        if (m_shown)
            m_shown(root);
    });
    if (error)
        reportFailure(error);
}
