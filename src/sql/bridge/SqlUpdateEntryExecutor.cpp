/*
 * Turns a parsed UPDATE ENTRY into LDAP modifications and sends them to one entry or to the
 * entries a search finds. The modification list is complete before the directory is contacted,
 * built from the statement's operations and its SET values. The same list then goes to the base
 * entry at scope 0, or to the found DNs at any other scope. An LdapException from the search or
 * from a modify reaches the caller as a JdbcLdapSqlException.
 */
#include "sql/bridge/SqlUpdateEntryExecutor.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlText.h"
#include "sql/bridge/SqlUpdateEntryParser.h"

int SqlUpdateEntryExecutor::executeUpdateEntry(const SqlUpdateEntryParser &statement)
{
    QList<LdapModification> modifications;
    // Runs on across the operations: with "do add set mail=? do replace set title=?", mail takes
    // slot 0 and title slot 1.
    qsizetype nextSetValue = 0;
    for (const UpdateEntryOperation &operation : statement.getOperations()) {
        LdapModification::Operation kind = LdapModification::Replace;
        if (SqlText::equalsIgnoreCase(operation.word, QStringLiteral("add")))
            kind = LdapModification::Add;
        else if (SqlText::equalsIgnoreCase(operation.word, QStringLiteral("delete")))
            kind = LdapModification::Delete;

        for (const UpdateEntryOperation::Item &item : operation.items) {
            if (kind == LdapModification::Delete) {
                const QString *name = std::get_if<QString>(&item);
                if (!name)
                    throw SqlException(QStringLiteral("A delete names attributes only, not %1=...")
                                           .arg(std::get<ColumnValue>(item).getName()));
                // In LDAP a delete without values removes the attribute together with its values.
                modifications << LdapModification(kind, LdapAttribute(*name));
                continue;
            }
            const ColumnValue *pair = std::get_if<ColumnValue>(&item);
            if (!pair)
                throw SqlException(QStringLiteral("%1 needs name=value items, not %2")
                                       .arg(operation.word, std::get<QString>(item)));
            QString value = pair->getValue().value_or(QString());
            // The parser counted " ? " as a marker too: read it the same way,
            // or every later marker would take its neighbour's value.
            if (SqlText::trim(value) == QLatin1String("?")) {
                // The size is tested first because at() needs a valid index; a slot that exists
                // can still be absent.
                if (nextSetValue >= statement.getSetValues().size() || !statement.getSetValues().at(nextSetValue))
                    throw SqlException(QStringLiteral("No value set for parameter %1").arg(nextSetValue));
                value = *statement.getSetValues().at(nextSetValue++);
            }
            modifications << LdapModification(kind, LdapAttribute(pair->getName(), value));
        }
    }

    LdapConnection &ldap = statement.getConnection()->requireLdapConnection();
    try {
        if (statement.getScope() == 0) {
            ldap.modify(statement.getBase(), modifications);
            return 1;
        }
        // The names are collected before the first modify, so the changes cannot alter what the
        // running search still has to return.
        QStringList dns;
        LdapSearchResults results = SqlSearchExecutor::searchForStatement(statement);
        while (results.hasMore())
            dns << results.next().dn();
        // A failing modify ends the loop: the entries before it stay modified, and the caller gets
        // the exception instead of a count.
        for (const QString &dn : std::as_const(dns))
            ldap.modify(dn, modifications);
        return int(dns.size());
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}
