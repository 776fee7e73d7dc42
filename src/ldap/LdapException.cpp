/*
 * Builds the full text of an LDAP failure once, when the exception is created, so that what() can
 * later hand out a pointer without converting or allocating.
 */
#include "LdapException.h"

LdapException::LdapException(int resultCode, const QString &message, const QString &serverMessage,
                             const QString &matchedDn)
    : m_resultCode(resultCode),
      m_message(message.isEmpty() ? LdapResultCode::name(resultCode) : message),
      m_serverMessage(serverMessage),
      m_matchedDn(matchedDn)
{
    // Runs after the members are set, because description() reads them.
    m_what = description().toUtf8();
}

QString LdapException::description() const
{
    // One arg() call with three texts fills them in a single pass, so a "%2" inside the message is
    // kept as it is.
    QString text = QStringLiteral("%1 (%2) %3").arg(m_message, QString::number(m_resultCode), resultName());
    if (!m_serverMessage.isEmpty())
        text += QStringLiteral("\nServer Message: ") + m_serverMessage;
    if (!m_matchedDn.isEmpty())
        text += QStringLiteral("\nMatched DN: ") + m_matchedDn;
    return text;
}
