/*
 * Splits an UPDATE text into a base, a scope, parallel lists of SET names and values, and a filter
 * template, and saves these in a cache entry from which parseCached can restore a statement. A "?"
 * leaves an absent slot in the value list, and its position is remembered so that setParameter can
 * fill it later. The executor refuses a slot that is still absent when the statement runs.
 */
#include "sql/bridge/SqlUpdateParser.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

void SqlUpdateParser::parseUpdate(JdbcLdapConnection *newConnection, const QString &text)
{
    resetParse(newConnection);
    setNames.clear();
    setValues.clear();
    setMarkerPositions.clear();
    cacheEntry.reset();

    const QString probe = SqlText::lowerProbe(text);
    const qsizetype u = probe.indexOf(QLatin1String("update"));
    const qsizetype set = probe.indexOf(QLatin1String(" set "));
    if (u < 0)
        throw SqlSyntaxError(QStringLiteral("Cannot find UPDATE"));
    base = SqlText::trim(cutStatement(text, u + 6, set, "SET after UPDATE"));
    if (const LdapSchemaTableMapper *mapped = connection ? connection->table(base) : nullptr)
        base = mapped->getFromText();

    std::optional<QString> word;
    const qsizetype semicolon = base.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        word = SqlText::trim(base.left(semicolon));
        base = base.mid(semicolon + 1);
    }
    // Without a semicolon the word stays absent and scopeOf picks the scope; a word it does not
    // accept is an error.
    const std::optional<int> scopeValue = scopeOf(word);
    if (!scopeValue)
        throw SqlException(QStringLiteral("Unrecognized Search Scope"));
    scope = *scopeValue;

    const qsizetype where = probe.indexOf(QLatin1String(" where "));
    // 5 is the length of " set " with both blanks; the list runs up to WHERE or to the end of the
    // text.
    const QString setList = cutStatement(text, set + 5, where < 0 ? text.size() : where, "WHERE after SET");
    int markers = 0;
    for (const QString &rawItem : splitList(setList)) {
        const QString item = SqlText::trim(rawItem);
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            throw SqlSyntaxError(QStringLiteral("SET item without \"=\": %1").arg(item));
        const QString value = stripQuotes(item.mid(equals + 1));
        // Needed before the quote test below as well, since front() requires at least one
        // character.
        if (value.isEmpty())
            throw SqlSyntaxError(QStringLiteral("Empty SET value: %1").arg(item));
        std::optional<QString> slot = value;
        if (value == QLatin1String("?")) {
            // The size before the append is this item's own index: "cn=x,sn=?,mail=?" gives the
            // positions 1 and 2.
            setMarkerPositions << int(setNames.size());
            slot.reset();
            ++markers;
        } else if (value.front() == QLatin1Char('"')) {
            // Keeps what lies between the first and the last double quote: for "ab" the last one
            // is at 3 and mid(1, 2) gives ab. A result of 0 means that the opening quote is the
            // only one.
            const qsizetype last = value.lastIndexOf(QLatin1Char('"'));
            if (last < 1)
                throw SqlSyntaxError(QStringLiteral("Unclosed SET value: %1").arg(item));
            slot = value.mid(1, last - 1);
        }
        setNames << item.left(equals);
        setValues << slot;
    }
    setMarkerCount = markers;

    if (where < 0) {
        filterTemplate = QStringLiteral("(objectClass=*)");
        // Without a WHERE all markers belong to the SET list, and -1 tells setParameter so.
        // getSetMarkerCount then returns this mark, not a count.
        setMarkerCount = -1;
    } else {
        const QString condition = SqlText::trim(text.mid(where + 7));
        filterTemplate = connection->nativeSQL(markParameters(condition));
    }

    auto entry = std::make_shared<ParsedStatementCacheEntry>();
    entry->sqlText = text;
    entry->columnNames = setNames;
    entry->entryBase = base;
    entry->parameterCount = int(parameters.size());
    // Taken while the marker slots are still absent; literal values are already in place, so a
    // cached statement needs its markers filled and nothing else.
    entry->values = setValues;
    entry->parameterPositions = setMarkerPositions;
    entry->filterTemplate = filterTemplate;
    entry->setParameterCount = setMarkerCount;
    entry->scope = scope;
    cacheEntry = entry;
}

// Takes over the parsed parts without reading the text. Marker slots come back absent and the
// WHERE parameters are created anew, so values from an earlier run do not leak in.
void SqlUpdateParser::parseCached(JdbcLdapConnection *newConnection, const QString &,
                                  const std::shared_ptr<const ParsedStatementCacheEntry> &entry)
{
    cacheEntry = entry;
    connection = newConnection;
    setNames = entry->columnNames;
    base = entry->entryBase;
    setValues = entry->values;
    setMarkerPositions = entry->parameterPositions;
    filterTemplate = entry->filterTemplate;
    setMarkerCount = entry->setParameterCount;
    scope = entry->scope;
    parameters = QList<std::optional<QString>>(entry->parameterCount);
}

// Throws, where the UPDATE ENTRY form returns an absent result.
std::optional<LdapSearchQueue> SqlUpdateParser::executeQuery()
{
    throw SqlException(QStringLiteral("UPDATE can not execute a query"));
}

// With two SET markers and one WHERE marker, index 1 goes through setMarkerPositions to its SET
// item and index 2 becomes whereIndex 0. When setMarkerCount is -1, each index is taken as a SET
// marker and checked against the positions.
void SqlUpdateParser::setParameter(int index, const std::optional<QString> &value)
{
    if (index < 0)
        outOfBounds(index);
    if (setMarkerCount == -1 || index < setMarkerCount) {
        if (index >= setMarkerPositions.size())
            outOfBounds(index);
        setValues[setMarkerPositions.at(index)] = value;
        return;
    }
    const int whereIndex = index - setMarkerCount;
    if (whereIndex >= parameters.size())
        outOfBounds(index);
    parameters[whereIndex] = value;
}
