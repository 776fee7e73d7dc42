#pragma once

#include "ldap/LdapSearchResults.h"
#include "sql/bridge/SqlAffectedEntry.h"

#include <QList>
#include <QString>

class JdbcLdapConnection;
class SqlChangeHost;

// The steps the UPDATE and DELETE executors share.
namespace SqlChangeRows {

// One row per entry found, in the order found; an LDAP error becomes
// JdbcLdapSqlException.
QList<SqlAffectedEntry> read(LdapSearchResults results);

// The history row of a run from the SQL workspace: "HH:mm", the statement,
// "<n> item(s) displayed", "Working".
void recordHistory(const JdbcLdapConnection &connection, const QString &historyText, qsizetype rowCount);

// The connection's host, or a failure saying none can confirm the change.
SqlChangeHost &hostOf(const JdbcLdapConnection &connection);

} // namespace SqlChangeRows
