#pragma once

#include "ldap/LdapSearchQueue.h"
#include "sql/bridge/ParsedStatementCacheEntry.h"

#include <QString>

#include <memory>
#include <optional>

class JdbcLdapConnection;

// A statement of the SQL dialect, filled by one parse (or from the cache entry
// of an earlier parse of the same text) and then run by its executor.
class ParsedSqlStatement
{
public:
    virtual ~ParsedSqlStatement() = default;

    virtual void parse(JdbcLdapConnection *connection, const QString &sqlText) = 0;
    virtual void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                             const std::shared_ptr<const ParsedStatementCacheEntry> &entry) = 0;
    // A SELECT's search, none for the change statements (an UPDATE fails with
    // "UPDATE can not execute a query").
    virtual std::optional<LdapSearchQueue> executeQuery() = 0;
    // A change statement's count, none for a SELECT.
    virtual std::optional<int> executeUpdate() = 0;
    // Gives the "?" marker of the 0-based index its value; none is a null,
    // which leaves the marker without a value (running the statement then
    // fails, as for a marker never set). An index outside the markers fails
    // with SqlException "<index> out of bounds".
    virtual void setParameter(int index, const std::optional<QString> &value) = 0;
    virtual std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const = 0;
    virtual bool isDnWanted() const = 0;
    virtual bool isUpdate() const = 0;
};
