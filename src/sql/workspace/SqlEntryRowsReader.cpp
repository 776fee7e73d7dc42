/*
 * Turns the results of a search already under way into sorted tree rows. run collects rows until
 * the results end, the size limit is hit or the job is cancelled, then posts them to the callback
 * in one piece and closes the job.
 */
#include "sql/workspace/SqlEntryRowsReader.h"

#include "browse/EntryChildTests.h"
#include "ldap/LdapException.h"
#include "session/DirectorySession.h"

#include <algorithm>

SqlEntryRowsReader::SqlEntryRowsReader(QWidget *parentWindow, DirectorySession *session,
                                       const LdapSearchResults &results, const QString &parentDn, Shown shown)
    : BackgroundJob(parentWindow, session ? session->sessionLog() : nullptr,
                    {QStringLiteral("Reading Child Records"), QString(),
                     QStringLiteral("Error Occured while running the SQL statements")})
    , m_results(results)
    , m_parentDn(parentDn)
    , m_shown(std::move(shown))
{
}

void SqlEntryRowsReader::run()
{
    // Registered for the whole read, so that a cancel can reach the search while the loop waits
    // for an entry.
    setOutstandingSearch(m_results.queue());
    std::vector<SortableNameRow> rows;
    std::optional<int> sizeLimitCount;
    while (shouldContinue()) {
        try {
            if (!m_results.hasMore())
                break;
            const LdapEntry entry = m_results.next();
            bool group = false;
            bool person = false;
            if (const LdapAttribute *classes = entry.attributes().find(QStringLiteral("objectClass")))
                SortableNameRow::classify(classes->stringValues(), &group, &person);
            // Three states: "true", "false", or no value when the entry carries no information
            // about children.
            std::optional<QString> hint;
            if (EntryChildTests::hasChildInfo(entry))
                hint = EntryChildTests::hasChildren(entry) ? QStringLiteral("true") : QStringLiteral("false");
            rows.emplace_back(m_parentDn, entry.dn(), hint, group, person);
            if (isProgressEntry(int(rows.size()) - 1))
                postProgress(int(rows.size()));
        } catch (const LdapReferralException &) {
            // A reference adds no row and does not count towards progress.
            continue;
        } catch (const LdapException &e) {
            if (e.resultCode() != LdapResultCode::SizeLimitExceeded)
                throw;
            // The rows read so far are kept: a limit hit after 500 rows gives 500. A value of 0
            // still differs from no value, which means the limit was not hit.
            sizeLimitCount = int(rows.size());
            break;
        }
    }
    clearOutstandingSearch();
    // A cancelled read also leaves the loop normally, so this check keeps its partial rows from
    // being shown.
    if (!shouldContinue())
        return;
    std::sort(rows.begin(), rows.end());
    postResults([this, rows = std::move(rows), sizeLimitCount] {
        if (m_shown)
            m_shown(rows, sizeLimitCount);
    });
    postClose();
}
