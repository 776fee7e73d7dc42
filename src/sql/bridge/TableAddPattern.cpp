/*
 * Parses one add-pattern string into its attribute list, object class and ignored columns, and
 * files parsed patterns in a tree keyed by attribute name. The attribute list that fromText leaves
 * over is split again in store, which walks or creates one level for each name before the last.
 */
#include "sql/bridge/TableAddPattern.h"

#include "sql/bridge/SqlText.h"

// The "#" part is cut off before "&" is looked for, so the object class cannot swallow the ignored
// columns. "cn,sn&person#uid,mail" gives the columns UID and MAIL, the class "person" and the list
// "cn,sn". Without "&" the object class stays unset.
TableAddPattern TableAddPattern::fromText(const QString &text)
{
    TableAddPattern pattern;
    QString rest = text;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        for (const QString &column : SqlText::split(rest.mid(hash + 1), QLatin1Char(',')))
            pattern.ignoredColumns.insert(column.toUpper());
        rest = rest.left(hash);
    }
    const qsizetype ampersand = rest.indexOf(QLatin1Char('&'));
    if (ampersand >= 0) {
        pattern.objectClass = rest.mid(ampersand + 1);
        rest = rest.left(ampersand);
    }
    pattern.attributeList = rest;
    return pattern;
}

void AddPatternLevel::store(const TableAddPattern &pattern)
{
    AddPatternLevel *level = this;
    const QStringList names = SqlText::split(pattern.getAttributeList(), QLatin1Char(','));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        auto it = level->nodes.find(names.at(i));
        if (it == level->nodes.end()) {
            Node node;
            if (last) {
                node.pattern = pattern;
                level->nodes.insert(names.at(i), node);
            } else {
                node.level = std::make_shared<AddPatternLevel>();
                level->nodes.insert(names.at(i), node);
                // node is a local copy, but the map's copy shares the same level object, so this
                // raw pointer stays valid after node is gone.
                level = node.level.get();
            }
        } else if (it->level && !last) {
            level = it->level.get();
        }
    }
}
