/*
 * Wraps an LDAP failure or a plain text as an SQL exception, keeping an LDAP cause for toString.
 */
#include "sql/bridge/JdbcLdapSqlException.h"

JdbcLdapSqlException::JdbcLdapSqlException(const LdapException &cause)
    : SqlException(cause.message()), m_ldapCause(cause)
{
}

JdbcLdapSqlException::JdbcLdapSqlException(const QString &causeText) : SqlException(causeText) {}

QString JdbcLdapSqlException::toString() const
{
    if (!m_ldapCause)
        return message();
    // For result code 32 this gives the message, "(32)", the result name and the server's message.
    const LdapException &cause = *m_ldapCause;
    const QString text = QStringLiteral("%1 (%2) %3").arg(cause.message()).arg(cause.resultCode()).arg(cause.resultName());
    return text + QLatin1String(" -- ") + cause.serverMessage();
}
