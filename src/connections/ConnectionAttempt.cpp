#include "ConnectionAttempt.h"

#include "connections/TlsSession.h"

#include <QDebug>

ReferralTransport ConnectionAttempt::referralTransport() const
{
    return m_tlsSession ? m_tlsSession->referralTransport() : ReferralTransport::plain();
}

void ConnectionAttempt::close()
{
    if (!m_connection)
        return;
    try {
        m_connection->disconnect();
    } catch (const LdapException &e) {
        qWarning().noquote() << e.description();
    }
    m_connection.reset();
}
