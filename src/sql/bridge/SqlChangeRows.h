#pragma once

#include "ldap/LdapSearchResults.h"
#include "sql/bridge/SqlAffectedEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

class JdbcLdapConnection;
class SqlChangeHost;

// The steps the UPDATE and DELETE executors share.
namespace SqlChangeRows {

// One row per entry found, in the order found. A continuation reference is
// another server's part of the subtree: it is passed over, its URLs added
// to skippedReferences. Any other failure, a referral result included,
// becomes JdbcLdapSqlException.
QList<SqlAffectedEntry> read(LdapSearchResults results, QStringList &skippedReferences);

// The history row of a run from the SQL workspace: "HH:mm", the statement,
// "<n> item(s) displayed", "Working".
void recordHistory(const JdbcLdapConnection &connection, const QString &historyText, qsizetype rowCount);

// The connection's host, or a failure saying none can confirm the change.
SqlChangeHost &hostOf(const JdbcLdapConnection &connection);

} // namespace SqlChangeRows
