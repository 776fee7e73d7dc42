/*
 * Breaks an UPDATE ENTRY text into a base, a scope, a list of DO operations and an optional filter
 * template, and keeps the result as a cache entry. Keywords are located in a lowered probe and
 * their offsets applied to the original text, so the two must line up character by character. A
 * statement is filled by parseUpdateEntry or parseCached, gets its values through setParameter and
 * then runs through executeUpdate, where the executor reads it back by its getters.
 */
#include "sql/bridge/SqlUpdateEntryParser.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"
#include "sql/bridge/SqlUpdateEntryExecutor.h"

namespace {
// The blanks belong to the keywords: they keep the "do" of a word such as "domain" from matching,
// and the sizes used to step past a keyword include them.
const QLatin1String doKeyword(" do ");
const QLatin1String setKeyword(" set ");
} // namespace

void SqlUpdateEntryParser::parseUpdateEntry(JdbcLdapConnection *newConnection, const QString &text)
{
    resetParse(newConnection);
    operations.clear();
    markerList.clear();
    cacheEntry.reset();

    const QString probe = SqlText::lowerProbe(text);
    const qsizetype start = probe.indexOf(QLatin1String("update entry"));
    const qsizetype firstDo = probe.indexOf(doKeyword);
    if (start < 0)
        throw SqlSyntaxError(QStringLiteral("Cannot find UPDATE ENTRY"));
    // 12 is the length of "update entry", so the cut begins right behind it.
    base = SqlText::trim(cutStatement(text, start + 12, firstDo, "DO after UPDATE ENTRY"));
    // Mapped before the semicolon is looked for, so that a scope word in the table's own text is
    // split off as well.
    if (const LdapSchemaTableMapper *mapped = connection ? connection->table(base) : nullptr)
        base = mapped->getFromText();

    std::optional<int> scopeValue;
    const qsizetype semicolon = base.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        scopeValue = scopeOf(base.left(semicolon));
        base = base.mid(semicolon + 1);
    }
    // A scope word that scopeOf does not accept also ends up here and falls back to the default;
    // SqlUpdateParser throws in that case.
    if (!scopeValue)
        scopeValue = scopeOf(std::nullopt);
    if (!scopeValue)
        throw SqlException(QLatin1String("Invalid search scope : ")
                           + (connection ? connection->getDefaultSearchScope().value_or(QString()) : QString()));
    scope = *scopeValue;

    const qsizetype where = probe.indexOf(QLatin1String(" where "));
    // The cut starts at the first DO, not behind it, so the loop finds the keyword at offset 0 for
    // the first operation just as it does for later ones.
    const QString operationText = cutStatement(text, firstDo, where < 0 ? text.size() : where, "WHERE after DO");
    const QString operationProbe = SqlText::lowerProbe(operationText);
    int markers = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype wordStart = operationProbe.indexOf(doKeyword, at) + doKeyword.size();
        const qsizetype set = operationProbe.indexOf(setKeyword, wordStart);
        UpdateEntryOperation operation;
        operation.word = SqlText::trim(cutStatement(operationText, wordStart, set, "SET after DO"));
        const qsizetype itemsStart = set + setKeyword.size();
        const qsizetype nextDo = operationProbe.indexOf(doKeyword, itemsStart);
        // A length of -1 makes mid() take the rest of the text, which is what the last operation
        // needs.
        const QString itemText = operationText.mid(itemsStart, nextDo < 0 ? -1 : nextDo - itemsStart);

        const bool valued = SqlText::equalsIgnoreCase(operation.word, QStringLiteral("add"))
                            || SqlText::equalsIgnoreCase(operation.word, QStringLiteral("replace"));
        if (valued) {
            for (const QString &item : splitList(itemText)) {
                const qsizetype equals = item.indexOf(QLatin1Char('='));
                if (equals < 0)
                    throw SqlSyntaxError(QStringLiteral("Item without \"=\": %1").arg(item));
                const QString value = stripQuotes(item.mid(equals + 1));
                // Marker numbers run on across the operations. The stored value keeps its "?", by
                // which the executor recognizes the marker again.
                if (SqlText::trim(value) == QLatin1String("?"))
                    markerList << markers++;
                operation.items << ColumnValue(SqlText::trim(item.left(equals)), value);
            }
        } else {
            // A piece with "=" is kept as a pair instead of being refused here; for a delete the
            // executor throws on it.
            for (const QString &piece : itemText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const qsizetype equals = piece.indexOf(QLatin1Char('='));
                if (equals < 0)
                    operation.items << SqlText::trim(piece);
                else
                    operation.items << ColumnValue(SqlText::trim(piece.left(equals)),
                                                   SqlText::trim(piece.mid(equals + 1)));
            }
        }
        operations << operation;
        if (nextDo < 0)
            break;
        // Stays on the next " do " itself, since the top of the loop searches for the keyword and
        // steps past it.
        at = nextDo;
    }
    setMarkerCount = markers;
    setValues = QList<std::optional<QString>>(markers);

    if (where >= 0) {
        filterTemplate = connection->nativeSQL(markParameters(SqlText::trim(text.mid(where + 7))));
        // A blank translation becomes the presence test on objectClass, which LDAP entries carry,
        // so the search still gets a valid filter.
        if (SqlText::isBlank(*filterTemplate))
            filterTemplate = QStringLiteral("(objectClass=*)");
    }

    auto entry = std::make_shared<ParsedStatementCacheEntry>();
    entry->sqlText = text;
    entry->entryBase = base;
    entry->scope = scope;
    // Here parameterCount holds the SET markers and whereParameterCount the WHERE ones, while
    // SqlUpdateParser stores its WHERE count in parameterCount. An entry must therefore go back to
    // the class that made it.
    entry->parameterCount = setMarkerCount;
    entry->operations = operations;
    entry->markerList = markerList;
    entry->filterTemplate = filterTemplate;
    entry->whereParameterCount = int(parameters.size());
    cacheEntry = entry;
}

// Restores what parseUpdateEntry worked out, without reading the text. The value slots start
// absent again in the cached numbers, so values set for an earlier run are not carried over.
void SqlUpdateEntryParser::parseCached(JdbcLdapConnection *newConnection, const QString &,
                                       const std::shared_ptr<const ParsedStatementCacheEntry> &entry)
{
    cacheEntry = entry;
    connection = newConnection;
    base = entry->entryBase;
    scope = entry->scope;
    operations = entry->operations;
    markerList = entry->markerList;
    filterTemplate = entry->filterTemplate;
    setMarkerCount = entry->parameterCount;
    setValues = QList<std::optional<QString>>(setMarkerCount);
    parameters = QList<std::optional<QString>>(entry->whereParameterCount);
}

std::optional<int> SqlUpdateEntryParser::executeUpdate()
{
    return SqlUpdateEntryExecutor().executeUpdateEntry(*this);
}

// Splits one running index over two lists: with two SET markers, index 1 is setValues[1] and index
// 3 is parameters[1]. A negative index, or one past both lists, goes to outOfBounds.
void SqlUpdateEntryParser::setParameter(int index, const std::optional<QString> &value)
{
    if (index < 0)
        outOfBounds(index);
    if (index < setMarkerCount)
        setValues[index] = value;
    else if (index - setMarkerCount < parameters.size())
        parameters[index - setMarkerCount] = value;
    else
        outOfBounds(index);
}
