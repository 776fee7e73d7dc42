/*
 * Answers metadata questions from what the connection holds. getColumns walks its table
 * definitions and uses passes() twice, first on the table name and then on the column name of each
 * row.
 */
#include "sql/bridge/JdbcLdapDatabaseMetaData.h"

#include "sql/bridge/JdbcLdapConnection.h"

QString JdbcLdapDatabaseMetaData::getURL() const
{
    return m_connection->getUrl();
}

std::optional<QString> JdbcLdapDatabaseMetaData::getUserName() const
{
    return m_connection->getUserName();
}

// Text after the first "%" is not compared: "u%e" passes "uid" as well as "use". A leading "%"
// therefore passes every name, and "_" stands only for itself.
bool JdbcLdapDatabaseMetaData::passes(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("%"))
        return true;
    const qsizetype wildcard = pattern.indexOf(QLatin1Char('%'));
    if (wildcard >= 0)
        return name.startsWith(pattern.left(wildcard)) || name == pattern;
    return name == pattern;
}

std::unique_ptr<ObjRS> JdbcLdapDatabaseMetaData::getColumns(const QString &, const QString &,
                                                            const QString &tableNamePattern,
                                                            const QString &columnNamePattern) const
{
    QList<ObjRS::MapRow> rows;
    const auto &tables = m_connection->getTableDefinitions();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (!passes(it.key(), tableNamePattern))
            continue;
        for (const LdapSchemaTableMapper::ColumnRow &row : it.value()->getColumnRows()) {
            // A row is a list of key and value pairs, so the name has to be searched for; without
            // that key it stays empty.
            QString columnName;
            for (const auto &[key, value] : row)
                if (key == QLatin1String("COLUMN_NAME"))
                    columnName = value.toString();
            if (passes(columnName, columnNamePattern))
                rows << row;
        }
    }
    // When nothing matches, the caller still gets a result set, one with no rows, and not null.
    return std::make_unique<ObjRS>(std::optional<QList<ObjRS::MapRow>>(rows));
}
