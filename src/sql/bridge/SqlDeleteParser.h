#pragma once

#include "sql/bridge/SqlDeleteExecutor.h"
#include "sql/bridge/SqlStatementBase.h"

#include <memory>

// delete [scope-word] from base [where condition]
class SqlDeleteParser : public SqlStatementBase
{
public:
    // Without WHERE no scope word is read: the base entry alone (scope 0) is
    // selected. Throws SqlSyntaxError without FROM, SqlException
    // "Unrecognized Search Scope", or the WHERE translation's failures.
    void parseDelete(JdbcLdapConnection *connection, const QString &sqlText);

    void parse(JdbcLdapConnection *connection, const QString &sqlText) override { parseDelete(connection, sqlText); }
    void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                     const std::shared_ptr<const ParsedStatementCacheEntry> &entry) override;
    std::optional<LdapSearchQueue> executeQuery() override { return std::nullopt; }
    std::optional<int> executeUpdate() override { return deleteExecutor.executeDelete(*this); }
    // The SQL workspace's run: its search level and maximum; historyText is
    // the statement as the user ran it. 1 when the confirmation was shown, -1
    // when nothing matched.
    int execute(int scope, const QString &historyText, int maximum)
    {
        return deleteExecutor.executeDelete(*this, scope, historyText, maximum);
    }
    void setParameter(int index, const std::optional<QString> &value) override { setWhereParameter(index, value); }
    std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const override { return cacheEntry; }
    bool isDnWanted() const override { return false; }
    bool isUpdate() const override { return true; }

    bool hasNoWhere() const { return noWhere; }

private:
    std::shared_ptr<const ParsedStatementCacheEntry> cacheEntry;
    bool noWhere = false;
    SqlDeleteExecutor deleteExecutor;
};
