#pragma once

#include "sql/bridge/ColumnValue.h"
#include "sql/bridge/SqlStatementBase.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

// insert into dn-or-table (column-list) values (value-list)
class SqlInsertParser : public SqlStatementBase
{
public:
    // Throws SqlSyntaxError for a missing keyword or parenthesis, or a value
    // without a column.
    void parseInsert(JdbcLdapConnection *connection, const QString &sqlText);

    void parse(JdbcLdapConnection *connection, const QString &sqlText) override { parseInsert(connection, sqlText); }
    // The statement gets pairs of its own: values set on it never reach the
    // cache entry or another statement made from it.
    void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                     const std::shared_ptr<const ParsedStatementCacheEntry> &entry) override;
    std::optional<LdapSearchQueue> executeQuery() override { return std::nullopt; }
    // Adds the entry; 1.
    std::optional<int> executeUpdate() override;
    // Index i sets the pair of the i-th "?" value.
    void setParameter(int index, const std::optional<QString> &value) override;
    std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const override { return cacheEntry; }
    bool isDnWanted() const override { return false; }
    bool isUpdate() const override { return true; }

    // The DN to add: each part without "=" names a column and becomes
    // part=value, the value RDN-escaped. Fails with SqlException when such a
    // column's value is a marker nobody has set.
    QString getDn() const;
    QString statementDn() const override { return getDn(); }

    const QString &getDnText() const { return dnText; }
    const QStringList &getColumns() const { return columns; }
    const QStringList &getDnParts() const { return dnParts; }
    const QList<ColumnValue> &getPairs() const { return pairs; }
    const QSet<QString> &getIgnoredColumns() const { return ignoredColumns; }
    const std::optional<QString> &getDefaultObjectClass() const { return defaultObjectClass; }

private:
    QString dnText;
    QStringList columns;
    QStringList dnParts;
    QList<ColumnValue> pairs;
    std::shared_ptr<const ParsedStatementCacheEntry> cacheEntry;
    QList<std::optional<QString>> values;
    QList<int> valueMarkerPositions;
    QSet<QString> ignoredColumns;
    std::optional<QString> defaultObjectClass;
};
