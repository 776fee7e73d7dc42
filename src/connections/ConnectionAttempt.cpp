#include "ConnectionAttempt.h"

#include <QDebug>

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
