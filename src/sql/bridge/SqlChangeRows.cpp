#include "sql/bridge/SqlChangeRows.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlText.h"

#include <QTime>

namespace SqlChangeRows {

QList<SqlAffectedEntry> read(LdapSearchResults results)
{
    QList<SqlAffectedEntry> rows;
    try {
        while (results.hasMore())
            rows << SqlAffectedEntry(results.next().dn());
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
    return rows;
}

void recordHistory(const JdbcLdapConnection &connection, const QString &historyText, qsizetype rowCount)
{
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
