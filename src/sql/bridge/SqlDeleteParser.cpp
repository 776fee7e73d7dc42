/*
 * Splits a DELETE into base, scope and filter by searching for its keywords, and stores the
 * outcome in a cache entry. parseCached restores the same fields from such an entry without
 * looking at the text.
 */
#include "sql/bridge/SqlDeleteParser.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

void SqlDeleteParser::parseDelete(JdbcLdapConnection *newConnection, const QString &text)
{
    resetParse(newConnection);
    // Dropped before parsing, so a parse that throws does not leave the entry of an earlier
    // statement.
    cacheEntry.reset();
    scope = 0;

    // Positions found in the probe are used to cut the text itself, so both must line up character
    // by character.
    const QString probe = SqlText::lowerProbe(text);
    const qsizetype from = probe.indexOf(QLatin1String(" from "));
    if (from < 0)
        throw SqlSyntaxError(QStringLiteral("Cannot find FROM"));
    const qsizetype e = from + 6;
    const qsizetype where = probe.indexOf(QLatin1String(" where "));
    if (where < 0) {
        base = SqlText::trim(text.mid(e));
        noWhere = true;
    } else {
        base = SqlText::trim(cutStatement(text, e, where, "WHERE after FROM"));
        const qsizetype d = probe.indexOf(QLatin1String("delete "));
        if (d < 0)
            throw SqlSyntaxError(QStringLiteral("Cannot find DELETE"));
        // Starts at the blank after "delete": in "delete from ..." both d + 6 and from are 6,
        // which makes an empty slice and so no scope word.
        const QString word = SqlText::trim(cutStatement(text, d + 6, from, "FROM after DELETE"));
        const std::optional<int> scopeValue = scopeOf(word.isEmpty() ? std::nullopt : std::optional(word));
        if (!scopeValue)
            throw SqlException(QStringLiteral("Unrecognized Search Scope"));
        scope = *scopeValue;
        filterTemplate = connection->nativeSQL(markParameters(SqlText::trim(text.mid(where + 7))));
        noWhere = false;
    }

    // A field added here must also be restored in parseCached, or a cached statement will differ
    // from a parsed one.
    auto entry = std::make_shared<ParsedStatementCacheEntry>();
    entry->sqlText = text;
    entry->selectBase = base;
    entry->noWhere = noWhere;
    entry->scope = scope;
    entry->filterTemplate = filterTemplate;
    entry->parameterCount = int(parameters.size());
    cacheEntry = entry;
}

void SqlDeleteParser::parseCached(JdbcLdapConnection *newConnection, const QString &,
                                  const std::shared_ptr<const ParsedStatementCacheEntry> &entry)
{
    cacheEntry = entry;
    connection = newConnection;
    base = entry->selectBase;
    noWhere = entry->noWhere;
    scope = entry->scope;
    filterTemplate = entry->filterTemplate;
    // Every marker starts without a value, so values set on another statement of the same text do
    // not carry over.
    parameters = QList<std::optional<QString>>(entry->parameterCount);
}
