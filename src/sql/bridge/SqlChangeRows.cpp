/*
 * Holds the steps around a change: read drains a search into rows, recordHistory logs the run, and
 * hostOf finds who confirms it. The host comes from the connection and may be null, which the last
 * two treat differently.
 */
#include "sql/bridge/SqlChangeRows.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlText.h"

#include <QTime>

namespace SqlChangeRows {

QList<SqlAffectedEntry> read(LdapSearchResults results, QStringList &skippedReferences)
{
    QList<SqlAffectedEntry> rows;
    LdapSearchQueue queue = results.queue();
    try {
        while (queue.isValid()) {
            const std::optional<LdapResponse> response = queue.getResponse();
            if (!response)
                break;
            if (response->type == LdapResponse::Entry) {
                // Only the DN is kept; the entry's attributes are dropped.
                rows << SqlAffectedEntry(response->entry.dn());
            } else if (response->type == LdapResponse::Reference) {
                skippedReferences += response->referrals;
            } else {
                // Anything else ends the read. An LdapException from raise() is converted below
                // and the rows read so far are lost; if it returns, they are the answer.
                response->raise();
                break;
            }
        }
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
    return rows;
}

void recordHistory(const JdbcLdapConnection &connection, const QString &historyText, qsizetype rowCount)
{
    // Without a host the history is skipped silently, so a run does not fail here.
    if (SqlChangeHost *host = connection.getChangeHost())
        host->recordHistory(QTime::currentTime().toString(QStringLiteral("HH:mm")), SqlText::trim(historyText),
                            QString::number(rowCount) + QLatin1String(" item(s) displayed"),
                            QStringLiteral("Working"));
}

SqlChangeHost &hostOf(const JdbcLdapConnection &connection)
{
    SqlChangeHost *host = connection.getChangeHost();
    if (!host)
        throw SqlException(QStringLiteral("Nothing can confirm this change: run it from the SQL tab"));
    return *host;
}

} // namespace SqlChangeRows
