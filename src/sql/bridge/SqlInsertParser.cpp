/*
 * Cuts an INSERT into its DN text, columns and values, and later builds the DN to add from them.
 * Columns and values meet by position in pairs, whose values setParameter changes and getDn reads.
 * A parse leaves a snapshot as the cache entry, and parseCached fills a statement from such a
 * snapshot without reading the text. Either kind of parse has to come before setParameter, and the
 * markers the DN uses must be set before executeUpdate hands the statement to SqlInsertExecutor.
 */
#include "sql/bridge/SqlInsertParser.h"

#include "ldap/LdapDn.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlInsertExecutor.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

void SqlInsertParser::parseInsert(JdbcLdapConnection *newConnection, const QString &text)
{
    resetParse(newConnection);
    columns.clear();
    dnParts.clear();
    pairs.clear();
    values.clear();
    valueMarkerPositions.clear();
    ignoredColumns.clear();
    defaultObjectClass.reset();
    cacheEntry.reset();

    const QString probe = SqlText::lowerProbe(text);
    const qsizetype into = probe.indexOf(QLatin1String("insert into"));
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (into < 0)
        throw SqlSyntaxError(QStringLiteral("Cannot find INSERT INTO"));
    // The keyword has 11 characters, so in "insert into cn,ou=x (cn)" the cut runs from 11 to 20
    // and trims to "cn,ou=x". Without a parenthesis open is -1 and cutStatement throws.
    dnText = SqlText::trim(cutStatement(text, into + 11, open, "( after INSERT INTO"));
    const LdapSchemaTableMapper *table = connection ? connection->table(dnText) : nullptr;

    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open + 1);
    columns = cutStatement(text, open + 1, close, ") after the column list").split(QLatin1Char(','), Qt::SkipEmptyParts);

    if (table) {
        const AddPatternLevel *level = &table->getAddPatterns();
        // Walks down the table's patterns in column order: a column known at the current level
        // leads to the next level or, at a pattern, replaces the DN text; an unknown column is
        // passed over.
        for (const QString &column : std::as_const(columns)) {
            const auto it = level->nodes.constFind(column);
            if (it == level->nodes.constEnd())
                continue;
            if (it->level) {
                level = it->level.get();
            } else if (it->pattern) {
                dnText = it->pattern->getAttributeList() + QLatin1Char(',') + table->getBaseDn();
                ignoredColumns = it->pattern->getIgnoredColumns();
                defaultObjectClass = it->pattern->getObjectClass();
            }
        }
    }
    // Split only here, because a matching pattern may just have replaced the DN text.
    dnParts = splitList(dnText);

    const qsizetype valuesOpen = close < 0 ? -1 : text.indexOf(QLatin1Char('('), close + 1);
    const qsizetype valuesClose = valuesOpen < 0 ? -1 : text.indexOf(QLatin1Char(')'), valuesOpen + 1);
    const QStringList valueTexts =
        splitList(cutStatement(text, valuesOpen + 1, valuesClose, "the parenthesised value list"));
    for (qsizetype j = 0; j < valueTexts.size(); ++j) {
        QString value = stripQuotes(valueTexts.at(j));
        std::optional<QString> slot;
        if (value == QLatin1String("?"))
            valueMarkerPositions << int(j);
        else
            slot = stripQuotes(value);
        if (j >= columns.size())
            throw SqlSyntaxError(QStringLiteral("The value %1 has no column").arg(valueTexts.at(j)));
        // An empty slot stands for a marker. Values and pairs grow together, so a position in
        // valueMarkerPositions is also an index into pairs.
        values << slot;
        pairs << ColumnValue(columns.at(j), slot);
    }

    // Built last, so a statement that fails to parse leaves no cache entry.
    auto entry = std::make_shared<ParsedStatementCacheEntry>();
    entry->sqlText = text;
    entry->columnNames = columns;
    entry->entryBase = dnText;
    entry->parameterCount = int(values.size());
    entry->values = values;
    entry->parameterPositions = valueMarkerPositions;
    entry->dnParts = dnParts;
    entry->insertPairs = pairs;
    entry->ignoredColumns = ignoredColumns;
    entry->defaultObjectClass = defaultObjectClass;
    cacheEntry = entry;
}

void SqlInsertParser::parseCached(JdbcLdapConnection *newConnection, const QString &,
                                  const std::shared_ptr<const ParsedStatementCacheEntry> &entry)
{
    cacheEntry = entry;
    connection = newConnection;
    columns = entry->columnNames;
    dnText = entry->entryBase;
    values = entry->values;
    valueMarkerPositions = entry->parameterPositions;
    dnParts = entry->dnParts;
    pairs = entry->insertPairs;
    ignoredColumns = entry->ignoredColumns;
    defaultObjectClass = entry->defaultObjectClass;
    parameters.clear();
}

std::optional<int> SqlInsertParser::executeUpdate()
{
    SqlInsertExecutor::executeInsert(*this);
    return 1;
}

void SqlInsertParser::setParameter(int index, const std::optional<QString> &value)
{
    if (index < 0 || index >= valueMarkerPositions.size())
        outOfBounds(index);
    // With the values (a, ?, b, ?) the positions are 1 and 3, so index 1 sets the fourth pair. The
    // list shares its data with the cache entry until this write detaches it.
    pairs[valueMarkerPositions.at(index)].setValue(value);
}

QString SqlInsertParser::getDn() const
{
    QStringList rdns;
    // A column named twice in the DN takes its next value the second time.
    QList<bool> used(pairs.size(), false);
    for (const QString &part : dnParts) {
        if (part.contains(QLatin1Char('='))) {
            rdns << part;
            continue;
        }
        QString value;
        // For the DN "ou,ou,dc=x" with the columns ou,ou and the values a and b, the first part
        // takes a and marks that pair used, so the second finds b: "ou=a,ou=b,dc=x".
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            if (used.at(i) || !SqlText::equalsIgnoreCase(pairs.at(i).getName(), part))
                continue;
            if (!pairs.at(i).getValue())
                throw SqlException(QStringLiteral("No value set for the column %1").arg(part));
            value = *pairs.at(i).getValue();
            used[i] = true;
            break;
        }
        rdns << part + QLatin1Char('=') + LdapDn::escapeValue(value);
    }
    return rdns.join(QLatin1Char(','));
}
