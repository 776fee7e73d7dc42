#include "browse/ChildEntriesReader.h"

#include "browse/DirectoryTreeModel.h"
#include "browse/EntryChildTests.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "ui/DnStrings.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

ChildEntriesReader::ChildEntriesReader(QObject *owner, DirectorySession *session, const BrowseContext &context,
                                       DirectoryTreeModel *model, DirectoryTreeItem *item)
    : BackgroundJob(owner, session ? session->sessionLog() : nullptr,
                    Texts{QStringLiteral("Reading Child Records"), QString(), QString()})
    , m_session(session)
    , m_statusLine(context.statusLine)
    , m_model(model)
    , m_itemId(item->id())
    , m_baseDn(item->childDn)
    , m_filter(session ? session->defaultFilter() : QString())
    , m_rootDse(item->text == QLatin1String("RootDSE"))
    , m_constraints(session ? session->readConstraints(context.maxResults()) : LdapSearchConstraints{})
{
    setShowDelay(800);
    setWaitCursor(true);
}

const QStringList &ChildEntriesReader::childAttributes()
{
    static const QStringList names{QStringLiteral("hasSubordinates"), QStringLiteral("objectclass"),
                                   QStringLiteral("entryFlags")};
    return names;
}

SortableNameRow ChildEntriesReader::rowOf(const QString &parentDn, const LdapEntry &entry)
{
    SortableNameRow row(parentDn, entry.dn());
    if (EntryChildTests::hasChildInfo(entry))
        row.childHint = EntryChildTests::hasChildren(entry) ? QStringLiteral("true") : QStringLiteral("false");
    if (const LdapAttribute *classes = entry.attribute(QStringLiteral("objectclass")))
        SortableNameRow::classify(classes->stringValues(), &row.isGroup, &row.isPerson);
    return row;
}

TreeLevel ChildEntriesReader::readLevel(BackgroundJob &job, SessionSearch &search, const QString &parentDn,
                                        bool namingContexts, int maxResults)
{
    TreeLevel level;
    job.setOutstandingAbandon(search.abandoner());
    int index = 0;
    try {
        while (true) {
            if (!job.shouldContinue()) {
                level.stopped = true;
                break;
            }
            std::optional<LdapResponse> response = search.getResponse();
            if (!response) {
                // Abandoned before the server's last word.
                level.stopped = true;
                break;
            }
            if (response->type == LdapResponse::Reference) {
                ++level.referencesNotFollowed;
                continue;
            }
            if (response->type == LdapResponse::Result) {
                if (response->resultCode == 4)
                    level.sizeLimitCount = index;
                else if (response->resultCode == LdapResultCode::Referral)
                    response->raise();
                else if (!response->isSuccess())
                    throw LdapException(response->resultCode, LdapResultCode::name(response->resultCode),
                                        response->serverMessage, response->matchedDn);
                break;
            }
            if (maxResults > 0 && index >= maxResults) {
                // A server that ignores the limit would fill the tree without end.
                search.abandon();
                level.sizeLimitCount = index;
                break;
            }
            const LdapEntry &entry = response->entry;
            if (BackgroundJob::isProgressEntry(index))
                job.postProgress(3, entry.dn(), index + 1);
            if (namingContexts) {
                for (const QString &name : entry.attributes().names()) {
                    if (name.compare(QLatin1String("namingcontexts"), Qt::CaseInsensitive) != 0)
                        continue;
                    for (const QString &context : entry.attribute(name)->stringValues())
                        level.rows.emplace_back(QString(), context);
                }
            } else {
                level.rows.push_back(rowOf(parentDn, entry));
            }
            ++index;
        }
    } catch (const LdapException &e) {
        if (e.resultCode() == 4)
            level.sizeLimitCount = index;
        else
            level.error = std::current_exception();
    }
    job.clearOutstandingSearch();
    std::sort(level.rows.begin(), level.rows.end());
    return level;
}

namespace {

// An item's text with "(n+)" after its name, as the size limit marks it.
QString markedText(const DirectoryTreeItem *item, int count)
{
    const QString suffix = QStringLiteral(" (%1+)").arg(count);
    if (item->text.startsWith(QLatin1String("RootDSE")))
        return QStringLiteral("RootDSE") + suffix;
    if (item->text.startsWith(QLatin1String("Search Results")))
        return QStringLiteral("Search Results") + suffix;
    return DnStrings::firstRdn(item->childDn) + suffix;
}

} // namespace

void ChildEntriesReader::markSizeLimit(DirectoryTreeModel *model, DirectoryTreeItem *item, int count,
                                       const StatusLine &statusLine)
{
    item->text = markedText(item, count);
    item->sizeLimitExceeded = count;
    model->itemChanged(item);
    statusLine.showMessage(QStringLiteral("Displaying first %1 Items - Size Limit Exceeded").arg(count),
                           StatusLine::Look::Alert);
}

void ChildEntriesReader::markIncomplete(DirectoryTreeModel *model, DirectoryTreeItem *item, const TreeLevel &level,
                                        const StatusLine &statusLine)
{
    const int count = int(level.rows.size());
    const QString why = level.error ? QStringLiteral("Read Incomplete: ") + UiHandoff::exceptionMessage(level.error)
                                    : QStringLiteral("Read Cancelled");
    if (count == 0) {
        if (level.error)
            statusLine.showMessage(QStringLiteral("Read Failed: ") + UiHandoff::exceptionMessage(level.error),
                                   StatusLine::Look::Alert);
        return;
    }
    item->text = markedText(item, count);
    item->readIncomplete = count;
    model->itemChanged(item);
    statusLine.showMessage(QStringLiteral("Displaying first %1 Items - ").arg(count) + why, StatusLine::Look::Alert);
}

QString ChildEntriesReader::referencesText(int references)
{
    if (references <= 0)
        return QString();
    return references == 1 ? QStringLiteral(" - 1 Reference not followed")
                           : QStringLiteral(" - %1 References not followed").arg(references);
}

void ChildEntriesReader::showItemCount(int count, const StatusLine &statusLine, bool cut, int references)
{
    statusLine.showItemCount(QString::number(count) + QStringLiteral(" Items") + referencesText(references),
                             cut || references > 0 ? StatusLine::Look::Alert : StatusLine::Look::Plain);
}

DirectoryTreeItem *ChildEntriesReader::liveItem() const
{
    return m_model ? m_model->itemById(m_itemId) : nullptr;
}

void ChildEntriesReader::prepare()
{
    // The search is sent here, on the user-interface thread: the worker never
    // touches the session, which the user may close while the read runs.
    if (m_session) {
        m_started = true;
        m_search = m_rootDse ? m_session->readRootDse(m_constraints)
                             : m_session->search(m_baseDn, LdapConnection::ScopeOneLevel, m_filter, childAttributes(),
                                                 false, m_constraints);
    }
    DirectoryTreeItem *item = liveItem();
    if (!item)
        return;
    if (item->hasEmptyChilds)
        m_model->removeChildren(item);
    item->hasEmptyChilds = false;
    item->expanded = false;
    m_model->itemChanged(item);
}

void ChildEntriesReader::run()
{
    if (!m_started)
        return;
    TreeLevel level;
    if (m_search)
        level = readLevel(*this, *m_search, m_rootDse ? QString() : m_baseDn, m_rootDse, m_constraints.maxResults);
    // The close box shows nothing (released() puts the item back); Cancel
    // and a failure show what was read, marked.
    if (isWindowClosedByUser())
        return;
    // The items are made here: for a level of 100,000 entries that is most
    // of the work the window's thread would otherwise stall on.
    auto items = std::make_shared<DirectoryTreeModel::ItemList>(DirectoryTreeModel::makeEntryItems(level.rows));
    const std::exception_ptr error = level.error;
    postProgress(4);
    postResults([this, level = std::move(level), items] {
        DirectoryTreeItem *item = liveItem();
        if (!item)
            return;
        const bool wasMarked = m_model->clearReadMarks(item);
        const int references = level.referencesNotFollowed;
        item->referencesNotFollowed = references;
        if (level.rows.empty() && level.incomplete()) {
            m_model->markUnread(item);
            markIncomplete(m_model, item, level, m_statusLine);
            if (m_updated)
                m_updated(item);
            return;
        }
        m_model->appendItems(item, std::move(*items));
        item->alreadyExpanded = true;
        item->expanded = !level.rows.empty();
        m_model->itemChanged(item);
        if (level.sizeLimitCount)
            markSizeLimit(m_model, item, *level.sizeLimitCount, m_statusLine);
        else if (level.incomplete())
            markIncomplete(m_model, item, level, m_statusLine);
        else if (wasMarked)
            m_statusLine.showMessage(QString(), StatusLine::Look::Plain);
        if (!level.rows.empty() || references > 0)
            showItemCount(int(level.rows.size()), m_statusLine, level.sizeLimitCount || level.incomplete(),
                          references);
        if (m_updated)
            m_updated(item);
    });
    if (error)
        reportFailure(error);
}

void ChildEntriesReader::restoreUnread()
{
    DirectoryTreeItem *item = liveItem();
    if (!item)
        return;
    m_model->markUnread(item);
    if (m_updated)
        m_updated(item);
}

void ChildEntriesReader::released()
{
    // The close box ends the read with nothing shown, readable again.
    if (isWindowClosedByUser() && !isHandedOver())
        restoreUnread();
}

ChildEntriesReader *ChildEntriesReader::startFor(QObject *owner, DirectorySession *session,
                                                 const BrowseContext &context, DirectoryTreeModel *model,
                                                 DirectoryTreeItem *item,
                                                 std::function<void(DirectoryTreeItem *)> updated)
{
    if (!item || item->isDummy || item->alreadyExpanded)
        return nullptr;
    // A read already running for it took the dummy away.
    if (!item->hasEmptyChilds)
        return nullptr;
    try {
        auto *reader = new ChildEntriesReader(owner, session, context, model, item);
        reader->setItemUpdated(updated);
        reader->start();
        return reader;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        model->markUnread(item);
        if (updated)
            updated(item);
        QGuiApplication::restoreOverrideCursor();
        return nullptr;
    }
}
