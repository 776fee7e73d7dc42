#pragma once

#include "sql/bridge/SqlStatementBase.h"
#include "sql/bridge/SqlUpdateExecutor.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// update [scope-word;] base-or-table set assignment-list [where condition]
class SqlUpdateParser : public SqlStatementBase
{
public:
    // Throws SqlSyntaxError for a missing keyword, an item without "=" or an
    // empty value, SqlException "Unrecognized Search Scope", or the WHERE
    // translation's failures.
    void parseUpdate(JdbcLdapConnection *connection, const QString &sqlText);

    void parse(JdbcLdapConnection *connection, const QString &sqlText) override { parseUpdate(connection, sqlText); }
    void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                     const std::shared_ptr<const ParsedStatementCacheEntry> &entry) override;
    std::optional<LdapSearchQueue> executeQuery() override;
    std::optional<int> executeUpdate() override { return updateExecutor.executeUpdate(*this); }
    // The SQL workspace's run: its search level and maximum; historyText is
    // the statement as the user ran it. 1 when the confirmation was shown, -1
    // when nothing matched.
    int execute(int scope, const QString &historyText, int maximum)
    {
        return updateExecutor.executeUpdate(*this, scope, historyText, maximum);
    }
    // Markers count in text order, the SET list's first.
    void setParameter(int index, const std::optional<QString> &value) override;
    std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const override { return cacheEntry; }
    bool isDnWanted() const override { return false; }
    bool isUpdate() const override { return true; }

    const QStringList &getSetNames() const { return setNames; }
    // A marker's slot is absent until its value is set.
    const QList<std::optional<QString>> &getSetValues() const { return setValues; }
    int getSetMarkerCount() const { return setMarkerCount; }

private:
    SqlUpdateExecutor updateExecutor;
    std::shared_ptr<const ParsedStatementCacheEntry> cacheEntry;
    QStringList setNames;
    QList<std::optional<QString>> setValues;
    QList<int> setMarkerPositions;
    int setMarkerCount = 0;
};
