#pragma once

#include "sql/bridge/SqlStatementBase.h"
#include "sql/bridge/UpdateEntryOperation.h"

#include <QList>

#include <memory>
#include <optional>

// update entry [scope-word;] dn-or-table { do word set item-list } [where condition]
class SqlUpdateEntryParser : public SqlStatementBase
{
public:
    // Throws SqlSyntaxError for a missing keyword or an add/replace item
    // without "=", SqlException "Invalid search scope : <default word>", or
    // the WHERE translation's failures.
    void parseUpdateEntry(JdbcLdapConnection *connection, const QString &sqlText);

    void parse(JdbcLdapConnection *connection, const QString &sqlText) override
    {
        parseUpdateEntry(connection, sqlText);
    }
    void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                     const std::shared_ptr<const ParsedStatementCacheEntry> &entry) override;
    std::optional<LdapSearchQueue> executeQuery() override { return std::nullopt; }
    // The number of entries modified.
    std::optional<int> executeUpdate() override;
    // SET markers first, then the WHERE markers.
    void setParameter(int index, const std::optional<QString> &value) override;
    std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const override { return cacheEntry; }
    bool isDnWanted() const override { return false; }
    bool isUpdate() const override { return true; }

    const QList<UpdateEntryOperation> &getOperations() const { return operations; }
    // One slot per SET marker, absent until set.
    const QList<std::optional<QString>> &getSetValues() const { return setValues; }

private:
    QList<UpdateEntryOperation> operations;
    int setMarkerCount = 0;
    QList<std::optional<QString>> setValues;
    std::shared_ptr<const ParsedStatementCacheEntry> cacheEntry;
    QList<int> markerList;
};
