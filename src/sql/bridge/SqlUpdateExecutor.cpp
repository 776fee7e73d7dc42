/*
 * Runs an UPDATE in two stages: it gathers the matching entries, then passes them with the
 * modifications to the connection's host for confirmation. Both overloads build the modifications
 * first, search next and stop with -1 when no row was read. They differ in where the search limits
 * come from and in the history record, which the workspace form alone writes.
 */
#include "sql/bridge/SqlUpdateExecutor.h"

#include "ldap/LdapModification.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlChangeRows.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlUpdateParser.h"

namespace {

// One replace per SET item; a marker without a value fails before anything
// is searched or sent.
QList<LdapModification> modificationsOf(const SqlUpdateParser &statement)
{
    QList<LdapModification> modifications;
    const QStringList &names = statement.getSetNames();
    // Names and values are parallel lists that the parser fills pairwise, so one index serves
    // both. A name listed twice gives two replaces; LDAP applies them in order, so the later value
    // stays.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::optional<QString> &value = statement.getSetValues().at(i);
        if (!value)
            throw SqlException(QStringLiteral("No value set for %1").arg(names.at(i)));
        modifications << LdapModification(LdapModification::Replace, LdapAttribute(names.at(i), *value));
    }
    return modifications;
}

} // namespace

int SqlUpdateExecutor::executeUpdate(const SqlUpdateParser &statement, int scope, const QString &historyText,
                                     int maximum)
{
    const QList<LdapModification> modifications = modificationsOf(statement);
    QStringList skipped;
    const QList<SqlAffectedEntry> rows =
        SqlChangeRows::read(SqlSearchExecutor::searchWithLimits(statement, scope, maximum), skipped);
    const JdbcLdapConnection &connection = *statement.getConnection();
    // Comes before the empty test, so a statement that matched nothing is recorded too, with a
    // count of 0.
    SqlChangeRows::recordHistory(connection, historyText, rows.size());
    if (rows.isEmpty())
        return -1;
    SqlChangeRows::hostOf(connection).confirmUpdate(rows, skipped, connection.getLdapConnection(), *this,
                                                    modifications);
    // Says that the entries were handed over, not how many of them were changed.
    return 1;
}

int SqlUpdateExecutor::executeUpdate(const SqlUpdateParser &statement)
{
    const QList<LdapModification> modifications = modificationsOf(statement);
    QStringList skipped;
    const QList<SqlAffectedEntry> rows =
        SqlChangeRows::read(SqlSearchExecutor::searchForStatement(statement), skipped);
    if (rows.isEmpty())
        return -1;
    const JdbcLdapConnection &connection = *statement.getConnection();
    SqlChangeRows::hostOf(connection).confirmUpdate(rows, skipped, connection.getLdapConnection(), *this,
                                                    modifications);
    return 1;
}
