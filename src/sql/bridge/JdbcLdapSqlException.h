#pragma once

#include "ldap/LdapException.h"
#include "sql/bridge/SqlException.h"

#include <optional>

// An LDAP error (or another failure) met by the SQL engine, read as its
// cause: its message is the cause's, and an LDAP cause gives its result code.
class JdbcLdapSqlException : public SqlException
{
public:
    explicit JdbcLdapSqlException(const LdapException &cause);
    // A failure that is no LDAP error, such as a malformed connection URL.
    explicit JdbcLdapSqlException(const QString &causeText);

    // The cause's text, and for an LDAP cause " -- " and the server's message.
    QString toString() const;
    // The LDAP result code, or 0.
    int getErrorCode() const { return m_ldapCause ? m_ldapCause->resultCode() : 0; }
    QString getSQLState() const { return QStringLiteral("ERROR"); }
    const LdapException *ldapCause() const { return m_ldapCause ? &*m_ldapCause : nullptr; }

private:
    std::optional<LdapException> m_ldapCause;
};
