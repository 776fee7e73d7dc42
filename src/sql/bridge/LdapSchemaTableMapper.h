#pragma once

#include "sql/bridge/TableAddPattern.h"

#include <QString>

// A table defined for a bridge connection: the base DN, scope word and add
// patterns that its name stands for in statements. Its column descriptions,
// read from the directory schema, come with the schema cache.
class LdapSchemaTableMapper
{
public:
    LdapSchemaTableMapper(const QString &tableName, const QString &baseDn, const QString &scopeWord,
                          const AddPatternLevel &addPatterns)
        : baseDn(baseDn), fromText(scopeWord + QLatin1Char(';') + baseDn), tableName(tableName),
          addPatterns(addPatterns)
    {
    }

    const QString &getTableName() const { return tableName; }
    const QString &getBaseDn() const { return baseDn; }
    // What the table's name stands for in a statement: "scopeWord;baseDn".
    const QString &getFromText() const { return fromText; }
    const AddPatternLevel &getAddPatterns() const { return addPatterns; }

private:
    QString baseDn;
    QString fromText;
    QString tableName;
    AddPatternLevel addPatterns;
};
