/*
 * Turns a table's object classes into column descriptions while the object is constructed. For
 * each class, describeClass goes through its superclasses first, then addColumns appends a row for
 * each attribute that has no column yet. Two sets steer this walk, one of class names and one of
 * column names, and both are emptied when it ends. Type names and SQL codes come from one lookup
 * table keyed by syntax OID.
 */
#include "sql/bridge/LdapSchemaTableMapper.h"

#include "ldap/LdapSchema.h"

#include <QHash>

namespace {

// Built on the first call and shared by later ones. A number in the lists below is the last arc of
// an OID under the common prefix: 27 becomes "1.3.6.1.4.1.1466.115.121.1.27" and maps to
// "INTEGER".
const QHash<QString, QString> &syntaxTypes()
{
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> map;
        const QString rfc2252 = QStringLiteral("1.3.6.1.4.1.1466.115.121.1.");
        const QString varchar = QStringLiteral("VARCHAR");
        const QString binary = QStringLiteral("BINARY");
        const QString integer = QStringLiteral("INTEGER");
        map.insert(QStringLiteral("name"), varchar);
        for (int n : {3, 6, 7, 11, 12, 14, 15, 16, 17, 21, 22, 24, 25, 26, 30, 31, 33, 34, 35, 37, 38, 39, 41, 43, 44,
                      50, 51, 53, 54})
            map.insert(rfc2252 + QString::number(n), varchar);
        map.insert(QStringLiteral("1.2.840.113556.1.4.905"), varchar);
        for (int n : {5, 8, 9, 10, 23, 28, 40})
            map.insert(rfc2252 + QString::number(n), binary);
        map.insert(QStringLiteral("1.2.840.113556.1.4.903"), binary);
        map.insert(QStringLiteral("1.2.840.113556.1.4.907"), binary);
        for (int n : {27, 36})
            map.insert(rfc2252 + QString::number(n), integer);
        map.insert(QStringLiteral("1.2.840.113556.1.4.906"), integer);
        return map;
    }();
    return types;
}

// Class names are matched as the schema matches them: ignoring case.
QString classKey(const QString &name)
{
    return name.toLower();
}

} // namespace

LdapSchemaTableMapper::LdapSchemaTableMapper(const QString &tableName, const QString &baseDn,
                                             const QString &scopeWord, const QStringList &objectClasses,
                                             const LdapSchema &schema, const AddPatternLevel &addPatterns)
    : baseDn(baseDn), fromText(scopeWord + QLatin1Char(';') + baseDn), tableName(tableName), addPatterns(addPatterns)
{
    // Marking "top" as visited before the walk keeps describeClass from running for it, whether
    // the table names it or a superclass list leads to it.
    visitedClasses.insert(classKey(QStringLiteral("top")));
    for (const QString &name : objectClasses) {
        if (!visitedClasses.contains(classKey(name)))
            describeClass(name, schema);
    }
    // Both sets serve only the walk, so the finished mapper does not keep them for its lifetime.
    visitedClasses.clear();
    usedNames.clear();
}

void LdapSchemaTableMapper::describeClass(const QString &name, const LdapSchema &schema)
{
    // Marked before its superclasses are described, so a schema whose
    // superclasses run in a circle still ends.
    visitedClasses.insert(classKey(name));
    // A class the schema does not know adds no columns and is no failure; it stays marked, so it
    // is not looked up again.
    const LdapObjectClass *definition = schema.objectClass(name);
    if (!definition)
        return;
    // Inherited attributes come first in the column order. A class reached by two paths is
    // described once, at its first visit.
    for (const QString &superior : definition->superiors) {
        if (!visitedClasses.contains(classKey(superior)))
            describeClass(superior, schema);
    }
    // The order matters: the first listing of an attribute makes its column and fixes its
    // nullability, and later listings are skipped.
    addColumns(definition->optional, false, schema);
    addColumns(definition->required, true, schema);
}

void LdapSchemaTableMapper::addColumns(const QStringList &attributes, bool required, const LdapSchema &schema)
{
    for (const QString &attribute : attributes) {
        const LdapAttributeType *type = schema.attributeType(attribute);
        // The type's first name identifies the column, so two listed names that lead to the same
        // type give one column. Attributes without a type or a name in the schema are left out.
        if (!type || type->names.isEmpty() || usedNames.contains(type->names.first()))
            continue;
        const QString columnName = type->names.first();
        const QString typeName = typeNameForSyntax(type->syntaxOid);
        const QVariant none;
        // The position is computed before the row is appended: with an empty list it is 0 + 1 = 1.
        // Rows must only be added at the end for positions to match the list.
        columnRows << ColumnRow{
            {QStringLiteral("TABLE_CAT"), none},
            {QStringLiteral("TABLE_SCHEM"), none},
            {QStringLiteral("TABLE_NAME"), tableName},
            {QStringLiteral("COLUMN_NAME"), columnName},
            {QStringLiteral("DATA_TYPE"), sqlTypeCode(type->syntaxOid)},
            {QStringLiteral("TYPE_NAME"), typeName.isEmpty() ? none : QVariant(typeName)},
            {QStringLiteral("COLUMN_SIZE"), 255},
            {QStringLiteral("BUFFER_LENGTH"), 0},
            {QStringLiteral("DECIMAL_DIGITS"), 10},
            {QStringLiteral("NUM_PREC_RADIX"), 10},
            {QStringLiteral("NULLABLE"), required ? QStringLiteral("columnNoNulls ") : QStringLiteral("columnNullable")},
            {QStringLiteral("REMARKS"), type->description.isEmpty() ? none : QVariant(type->description)},
            {QStringLiteral("COLUMN_DEF"), none},
            {QStringLiteral("SQL_DATA_TYPE"), 0},
            {QStringLiteral("SQL_DATETIME_SUB"), 0},
            {QStringLiteral("CHAR_OCTET_LENGTH"), 255},
            {QStringLiteral("ORDINAL_POSITION"), int(columnRows.size()) + 1},
            {QStringLiteral("IS_NULLABLE"), required ? QStringLiteral("NO") : QStringLiteral("YES")},
            {QStringLiteral("SCOPE_CATALOG"), none},
            {QStringLiteral("SCOPE_TABLE"), none},
            {QStringLiteral("SCOPE_DATA_TYPE"), none},
        };
        usedNames.insert(columnName);
    }
}

QString LdapSchemaTableMapper::typeNameForSyntax(const QString &syntax)
{
    // A length bound is cut off before the lookup: "1.3.6.1.4.1.1466.115.121.1.15{64}" is looked
    // up without "{64}" and gives "VARCHAR". An OID not in the table gives an empty string.
    const qsizetype brace = syntax.indexOf(QLatin1Char('{'));
    return syntaxTypes().value(brace < 0 ? syntax : syntax.left(brace));
}

int LdapSchemaTableMapper::sqlTypeCode(const QString &syntax)
{
    // Going through the type name keeps DATA_TYPE and TYPE_NAME in agreement for a column.
    const QString typeName = typeNameForSyntax(syntax);
    if (typeName == QLatin1String("VARCHAR"))
        return 12;
    if (typeName == QLatin1String("BINARY"))
        return -2;
    if (typeName == QLatin1String("INTEGER"))
        return 4;
    return -1;
}
