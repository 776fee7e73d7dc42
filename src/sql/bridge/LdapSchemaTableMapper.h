#pragma once

#include "sql/bridge/TableAddPattern.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class LdapSchema;

// A table defined for a bridge connection: the base DN, scope word and add
// patterns its name stands for in statements, and one column description per
// attribute its object classes (with their superclasses) allow or require.
class LdapSchemaTableMapper
{
public:
    // The database-metadata column description, keys in their standard
    // order; an invalid QVariant stands for none.
    using ColumnRow = QList<QPair<QString, QVariant>>;

    // Describes the table's columns from the schema as it is now.
    LdapSchemaTableMapper(const QString &tableName, const QString &baseDn, const QString &scopeWord,
                          const QStringList &objectClasses, const LdapSchema &schema,
                          const AddPatternLevel &addPatterns);

    const QString &getTableName() const { return tableName; }
    const QString &getBaseDn() const { return baseDn; }
    // What the table's name stands for in a statement: "scopeWord;baseDn".
    const QString &getFromText() const { return fromText; }
    const AddPatternLevel &getAddPatterns() const { return addPatterns; }
    const QList<ColumnRow> &getColumnRows() const { return columnRows; }

    // "VARCHAR", "BINARY", "INTEGER" or empty for a syntax OID ("{len}" bounds ignored).
    static QString typeNameForSyntax(const QString &syntax);
    // 12, -2, 4, or -1 without a type name.
    static int sqlTypeCode(const QString &syntax);

private:
    void describeClass(const QString &name, const LdapSchema &schema);
    void addColumns(const QStringList &attributes, bool required, const LdapSchema &schema);

    QString baseDn;
    QString fromText;
    QList<ColumnRow> columnRows;
    QString tableName;
    AddPatternLevel addPatterns;
    // Only while the columns are described.
    QSet<QString> visitedClasses;
    QSet<QString> usedNames;
};
