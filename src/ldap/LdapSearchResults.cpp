/*
 * Turns the message queue into a has-more/next loop with one message of look-ahead, in which
 * failures are stored as responses and thrown later by next().
 */
#include "LdapSearchResults.h"

#include "ldap/LdapException.h"

bool LdapSearchResults::hasMore()
{
    if (m_ahead)
        return true;
    if (!m_queue.isValid() || m_queue.isComplete())
        return false;
    try {
        std::optional<LdapResponse> r = m_queue.getResponse();
        if (!r || r->isSuccess())
            return false;
        m_ahead = std::move(r);
    } catch (const LdapException &e) {
        LdapResponse failed;
        failed.resultCode = e.resultCode();
        failed.serverMessage = e.serverMessage();
        m_ahead = failed;
    }
    return true;
}

LdapEntry LdapSearchResults::next()
{
    if (!hasMore())
        throw LdapException(LdapResultCode::NoResultsReturned);
    LdapResponse r = std::move(*m_ahead);
    // Cleared before raise() may throw, so the next call moves on to the following message.
    m_ahead.reset();
    r.raise();
    return std::move(r.entry);
}
