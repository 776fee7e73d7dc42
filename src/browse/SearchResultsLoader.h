#pragma once

#include "browse/BrowseContext.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchConstraints.h"
#include "session/BackgroundJob.h"
#include "session/SessionLog.h"
#include "session/SessionSearch.h"

#include <QPointer>

#include <functional>
#include <optional>

class DirectorySession;
class DirectoryTreeModel;
struct DirectoryTreeItem;

// Fills a tree from one read as a background job: a session's first level
// (the root DSE's naming contexts for an empty base, else the entries below
// the base) or a "Search Results" tree. Always asks for all user and
// operational attributes. A results tree's root becomes "Search Results (n)"
// and its tab is told n (for its title). Cancel abandons the read and shows
// nothing. A search the server refuses or that breaks off shows the entries
// that came, marked as incomplete, and is reported as the job's failure.
class SearchResultsLoader : public BackgroundJob
{
public:
    struct Request
    {
        QString base;
        LdapConnection::Scope scope = LdapConnection::ScopeOneLevel;
        QString filter;
        // A search results tree; resultsCounted, when given, is told the
        // number of entries shown (its tab's title gets "(n)").
        bool resultsTab = false;
        std::function<void(int count)> resultsCounted;
        // The limits of the read; unset: the session's with the context's
        // "Max Results:".
        std::optional<LdapSearchConstraints> constraints;
    };

    // owner: the window the read was started from.
    SearchResultsLoader(QObject *owner, DirectorySession *session, const BrowseContext &context,
                        DirectoryTreeModel *model, const Request &request);

    // The root item made for the read.
    DirectoryTreeItem *rootItem() const;
    // After the rows were shown, with the root item.
    void setShownCallback(std::function<void(DirectoryTreeItem *)> shown) { m_shown = std::move(shown); }

protected:
    void prepare() override;
    void run() override;

private:
    QPointer<DirectorySession> m_session;
    StatusLine m_statusLine;
    // Sent by prepare(); unset when the session was gone or refused it.
    std::optional<SessionSearch> m_search;
    bool m_started = false;
    QPointer<DirectoryTreeModel> m_model;
    Request m_request;
    quint64 m_rootId = 0;
    LdapSearchConstraints m_constraints;
    std::function<void(DirectoryTreeItem *)> m_shown;
};
