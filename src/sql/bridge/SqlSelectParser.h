#pragma once

#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlStatementBase.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

// select attribute-list from [scope-word;] base-or-table [where condition] [order by key-list]
class SqlSelectParser : public SqlStatementBase
{
public:
    // Throws SqlSyntaxError when SELECT or FROM is missing, SqlException
    // "Scope not recognized", or the WHERE translation's failures.
    void parseSelect(JdbcLdapConnection *connection, const QString &sqlText);

    void parse(JdbcLdapConnection *connection, const QString &sqlText) override { parseSelect(connection, sqlText); }
    void parseCached(JdbcLdapConnection *connection, const QString &sqlText,
                     const std::shared_ptr<const ParsedStatementCacheEntry> &entry) override;
    std::optional<LdapSearchQueue> executeQuery() override { return searchExecutor.executeSelect(*this); }
    std::optional<int> executeUpdate() override { return std::nullopt; }
    void setParameter(int index, const std::optional<QString> &value) override { setWhereParameter(index, value); }
    std::shared_ptr<const ParsedStatementCacheEntry> getCacheEntry() const override { return cacheEntry; }
    bool isDnWanted() const override { return dnWanted; }
    bool isUpdate() const override { return false; }

    // The selected attribute names in statement order; empty for "*".
    const QStringList &getAttributes() const { return attributes; }
    // The ORDER BY keys, trimmed; none without ORDER BY.
    const std::optional<QStringList> &getOrderBy() const { return orderBy; }
    const std::optional<QHash<QString, QString>> &getAliasToAttribute() const { return aliasToAttribute; }
    const std::optional<QHash<QString, QString>> &getAttributeToAlias() const { return attributeToAlias; }

private:
    void parseOrderBy(const QString &text, qsizetype at);

    SqlSearchExecutor searchExecutor;
    QStringList attributes;
    std::shared_ptr<const ParsedStatementCacheEntry> cacheEntry;
    bool dnWanted = false;
    std::optional<QStringList> orderBy;
    std::optional<QHash<QString, QString>> aliasToAttribute;
    std::optional<QHash<QString, QString>> attributeToAlias;
};
