#pragma once

#include "session/BackgroundJob.h"
#include "ui/JobProgressWindow.h"
#include "session/SessionLog.h"
#include "ldap/LdapSearchResults.h"
#include "schema/SortableNameRow.h"

#include <functional>
#include <optional>
#include <vector>

class DirectorySession;

// Reads a search that was already sent (an SQL SELECT's results, a level of
// the SQL tab's tree) into sorted tree rows as a background job, and hands
// them to the user-interface thread at once. An entry the size limit cut off
// gives the count read so far; a continuation reference is skipped (the
// rows are this server's entries); any other failure ends the job with its
// report. Cancel abandons the search and hands nothing over.
class SqlEntryRowsReader : public BackgroundJob
{
public:
    using Shown = std::function<void(const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount)>;

    SqlEntryRowsReader(QWidget *parentWindow, DirectorySession *session, const LdapSearchResults &results,
                       const QString &parentDn, Shown shown);

protected:
    void run() override;

private:
    LdapSearchResults m_results;
    QString m_parentDn;
    Shown m_shown;
};
