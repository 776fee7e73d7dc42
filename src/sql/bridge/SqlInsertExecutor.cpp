/*
 * Builds an entry from the column pairs of an INSERT and adds it over the statement's connection.
 * The attributes are complete before the DN is resolved and the server is called, so a missing
 * value fails without sending anything.
 */
#include "sql/bridge/SqlInsertExecutor.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlText.h"

void SqlInsertExecutor::executeInsert(const SqlInsertParser &statement)
{
    LdapAttributeSet attributes;
    bool namesObjectClass = false;
    // The statement's own pairs: values set on it are what it adds.
    for (const ColumnValue &pair : statement.getPairs()) {
        // Comes before the value check, so an ignored column may lack a value. The set is searched
        // by upper-case name.
        if (statement.getIgnoredColumns().contains(pair.getUpperName()))
            continue;
        if (SqlText::equalsIgnoreCase(pair.getName(), QStringLiteral("ObjectClass")))
            namesObjectClass = true;
        if (!pair.getValue())
            throw SqlException(QStringLiteral("No value set for the column %1").arg(pair.getName()));
        attributes.addValues(LdapAttribute(pair.getName(), *pair.getValue()));
    }
    // An ignored ObjectClass column does not count as named, so the default still applies then.
    if (!namesObjectClass && statement.getDefaultObjectClass())
        attributes.addValues(LdapAttribute(QStringLiteral("ObjectClass"), *statement.getDefaultObjectClass()));

    const QString dn = JdbcLdapConnection::resolveSearchBase(statement);
    LdapConnection &ldap = statement.getConnection()->requireLdapConnection();
    try {
        ldap.add(LdapEntry(dn, attributes));
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}
