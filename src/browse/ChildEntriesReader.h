#pragma once

#include "browse/BrowseContext.h"
#include "ldap/LdapSearchConstraints.h"
#include "schema/SortableNameRow.h"
#include "session/BackgroundJob.h"
#include "session/SessionLog.h"
#include "session/SessionSearch.h"

#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class DirectorySession;
class DirectoryTreeModel;
struct DirectoryTreeItem;
class LdapEntry;

// What one read of a tree level gave: its rows, sorted, and the number of
// entries read before the size limit cut the level (unset when it did not).
// A read that ended before the server's last word keeps why: the server's
// refusal or the connection's failure, or that it was stopped.
struct TreeLevel
{
    std::vector<SortableNameRow> rows;
    std::optional<int> sizeLimitCount;
    // The continuation references the server sent in place of entries (its
    // referral objects) that nobody followed: without them counted the level
    // would look whole.
    int referencesNotFollowed = 0;
    std::exception_ptr error;
    bool stopped = false;

    bool incomplete() const { return error || stopped; }
};

// Reads the children of one tree item, one level below its DN (or, for
// "RootDSE", the server's naming contexts), as a background job: the window
// appears only when the read still runs after 800 ms. The whole level is
// handed to the user-interface thread at once and becomes the item's
// children; a size limit marks the item. Cancel shows what was read, marked
// as incomplete; a read that failed does too, and reports why. With nothing
// read, and after the window's close box, the item goes back to its unread
// state, so the next expand reads again.
//
// The job keeps the item's id and looks the item up again: the user may
// refresh or close the tree while it runs. The read's limits are the
// session's with the context's "Max Results:" when the job is made; the
// level's counts go to the context's status line.
class ChildEntriesReader : public BackgroundJob
{
public:
    // owner: the window the read was started from.
    ChildEntriesReader(QObject *owner, DirectorySession *session, const BrowseContext &context,
                       DirectoryTreeModel *model, DirectoryTreeItem *item);

    // After the children were shown or the item went back to unread, with the
    // item: the view expands or collapses it.
    void setItemUpdated(std::function<void(DirectoryTreeItem *)> updated) { m_updated = std::move(updated); }

    // Starts the read of the item's level for a tree view, unless the item was
    // read or a read already runs for it (it has no dummy child then); when
    // done, updated is told (the view shows the item expanded or collapsed).
    // When the job cannot start, the item is unread again, updated is told,
    // and nothing is returned.
    static ChildEntriesReader *startFor(QObject *owner, DirectorySession *session, const BrowseContext &context,
                                        DirectoryTreeModel *model, DirectoryTreeItem *item,
                                        std::function<void(DirectoryTreeItem *)> updated);

    // The three attributes a child read asks for.
    static const QStringList &childAttributes();
    // A tree row for an entry read under parentDn: its child mark when the
    // server told, and whether its classes make it a group or a person.
    static SortableNameRow rowOf(const QString &parentDn, const LdapEntry &entry);
    // Reads a search to its end on the job's worker, one row per entry
    // (continuation references give no row: the tree shows this server's
    // entries; the level keeps them as not followed), stopping between
    // entries when the job is told to. An error
    // ends the level with the rows read and is kept; code 4 marks the size
    // limit. A server that sends more than maxResults entries (when not 0)
    // is not read further: the search is abandoned and the level is cut
    // there. namingContexts: rows from the entries' "namingcontexts" values.
    static TreeLevel readLevel(BackgroundJob &job, SessionSearch &search, const QString &parentDn,
                               bool namingContexts, int maxResults);
    // The size-limit mark on an item: its font and colour, "(n+)" after its
    // name, and the red status line.
    static void markSizeLimit(DirectoryTreeModel *model, DirectoryTreeItem *item, int count,
                              const StatusLine &statusLine);
    // The mark of a level that was not read to its end: as the size limit's,
    // with the status line telling why.
    static void markIncomplete(DirectoryTreeModel *model, DirectoryTreeItem *item, const TreeLevel &level,
                               const StatusLine &statusLine);
    // "n Items" in the status line's item-count label, with the references
    // not followed after it; red when cut or when there are such references.
    static void showItemCount(int count, const StatusLine &statusLine, bool cut = false, int references = 0);
    // " - n References not followed" (one: "Reference"), or nothing for none.
    static QString referencesText(int references);

protected:
    void prepare() override;
    void run() override;
    void released() override;

private:
    DirectoryTreeItem *liveItem() const;
    void restoreUnread();

    QPointer<DirectorySession> m_session;
    StatusLine m_statusLine;
    // Sent by prepare(); unset when the session was gone or refused it.
    std::optional<SessionSearch> m_search;
    bool m_started = false;
    QPointer<DirectoryTreeModel> m_model;
    quint64 m_itemId;
    QString m_baseDn;
    QString m_filter;
    bool m_rootDse;
    LdapSearchConstraints m_constraints;
    std::function<void(DirectoryTreeItem *)> m_updated;
};
