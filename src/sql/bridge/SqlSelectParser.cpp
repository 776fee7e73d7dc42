/*
 * Cuts a SELECT at keyword positions found in a lower-case copy and turns it into attributes,
 * base, scope, filter template and sort keys. The alias maps are filled first, since the WHERE
 * translation takes them. The results go into the statement and into a cache entry, from which
 * parseCached refills a statement without looking at the text. Marker values are not part of the
 * entry: they are set after either kind of parse and before executeQuery.
 */
#include "sql/bridge/SqlSelectParser.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

namespace {
const QLatin1String orderByKeyword(" order by ");
}

void SqlSelectParser::parseSelect(JdbcLdapConnection *newConnection, const QString &sqlText)
{
    resetParse(newConnection);
    dnWanted = false;
    attributes.clear();
    orderBy.reset();
    aliasToAttribute.reset();
    attributeToAlias.reset();
    cacheEntry.reset();

    const QString text = SqlText::trim(sqlText);
    const QString probe = SqlText::lowerProbe(text);
    const qsizetype s = probe.indexOf(QLatin1String("select"));
    const qsizetype f = probe.indexOf(QLatin1String("from"));
    if (s < 0)
        throw SqlSyntaxError(QStringLiteral("Cannot find SELECT"));
    // In "select cn from ou=x" the cut runs from 6 to 10 and trims to "cn".
    const QString attributePart = SqlText::trim(cutStatement(text, s + 6, f, "FROM after SELECT"));

    if (attributePart == QLatin1String("*")) {
        dnWanted = true;
    } else {
        for (const QString &rawPiece : attributePart.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString item = SqlText::trim(rawPiece);
            const qsizetype as = SqlText::lowerProbe(item).indexOf(QLatin1String(" as "));
            if (as >= 0) {
                const QString name = SqlText::trim(item.left(as));
                const QString alias = SqlText::trim(item.mid(as + 4));
                // Both maps are created together at the first alias, so an unset map means the
                // statement has none.
                if (!aliasToAttribute) {
                    aliasToAttribute.emplace();
                    attributeToAlias.emplace();
                }
                aliasToAttribute->insert(alias, name);
                attributeToAlias->insert(name, alias);
                // The attribute list keeps the real name: "cn as name" adds cn, and the alias
                // lives only in the maps.
                item = name;
            }
            if (SqlText::equalsIgnoreCase(item, QStringLiteral("DN")))
                dnWanted = true;
            attributes << item;
        }
    }

    const qsizetype e = f + 4;
    const qsizetype w = probe.indexOf(QLatin1String("where"), e);
    if (w >= 0) {
        base = SqlText::trim(text.mid(e, w - e));
    } else {
        const qsizetype o = probe.indexOf(orderByKeyword, e);
        base = SqlText::trim(text.mid(e, o < 0 ? -1 : o - e));
        if (o >= 0)
            parseOrderBy(text, o);
    }

    // Done before the split at the semicolon, so the text a table maps to may carry a scope word
    // too.
    if (const LdapSchemaTableMapper *mapped = connection ? connection->table(base) : nullptr)
        base = mapped->getFromText();

    std::optional<QString> word;
    const qsizetype semicolon = base.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        word = SqlText::trim(base.left(semicolon));
        base = SqlText::trim(base.mid(semicolon + 1));
    }
    // From "oneLevelScope;ou=x" the word gives scope 1 and leaves the base ou=x; without a
    // semicolon word is unset and the connection's default applies.
    const std::optional<int> scopeValue = scopeOf(word);
    if (!scopeValue)
        throw SqlException(QStringLiteral("Scope not recognized"));
    scope = *scopeValue;

    if (w >= 0) {
        const qsizetype start = w + 5;
        const qsizetype o = probe.indexOf(orderByKeyword, start);
        const QString condition = SqlText::trim(text.mid(start, o < 0 ? -1 : o - start));
        // Markers become placeholders before the translation, so the template can be cached and
        // filled with other values later.
        const QString marked = markParameters(condition);
        filterTemplate = connection->toLdapFilter(marked, aliasToAttribute ? &*aliasToAttribute : nullptr);
        if (o >= 0)
            parseOrderBy(text, o);
    } else {
        // Every LDAP entry has an object class, so without WHERE the whole scope matches.
        filterTemplate = QStringLiteral("(objectClass=*)");
    }

    auto entry = std::make_shared<ParsedStatementCacheEntry>();
    entry->sqlText = text;
    entry->orderBy = orderBy;
    entry->filterTemplate = filterTemplate;
    entry->selectBase = base;
    entry->columnNames = attributes;
    entry->dnWanted = dnWanted;
    entry->scope = scope;
    entry->aliasToAttribute = aliasToAttribute;
    entry->attributeToAlias = attributeToAlias;
    entry->parameterCount = int(parameters.size());
    cacheEntry = entry;
}

void SqlSelectParser::parseOrderBy(const QString &text, qsizetype at)
{
    // Keys are trimmed: "order by cn, sn" sorts by sn, not by " sn".
    QStringList keys;
    for (const QString &piece : SqlText::trim(text.mid(at + orderByKeyword.size())).split(QLatin1Char(','))) {
        const QString key = SqlText::trim(piece);
        if (!key.isEmpty())
            keys << key;
    }
    // A list of nothing but commas leaves the keys empty rather than unset; executeSelect then
    // adds no sort.
    orderBy = keys;
}

void SqlSelectParser::parseCached(JdbcLdapConnection *newConnection, const QString &,
                                  const std::shared_ptr<const ParsedStatementCacheEntry> &entry)
{
    cacheEntry = entry;
    connection = newConnection;
    filterTemplate = entry->filterTemplate;
    base = entry->selectBase;
    attributes = entry->columnNames;
    dnWanted = entry->dnWanted;
    scope = entry->scope;
    orderBy = entry->orderBy;
    aliasToAttribute = entry->aliasToAttribute;
    attributeToAlias = entry->attributeToAlias;
    // One unset slot per marker: values of an earlier run are not carried over, and getFilter
    // fails until each is set.
    parameters = QList<std::optional<QString>>(entry->parameterCount);
}
