/*
 * Reads one search's messages through a connection handle shared with its other users. Copies of a
 * queue share one State, so completion or abandonment seen through one copy holds for all.
 * getResponse() waits without taking the handle's mutex itself, then locks it to convert the
 * message.
 */
#include "LdapSearchQueue.h"

#include "ldap/LdapHandle.h"

struct LdapSearchQueue::State
{
    std::shared_ptr<LdapHandle> handle;
    int msgid = 0;
    int timeLimitMs = 0;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> complete{false}; // read by abandon() from another thread
};

void LdapResponse::raise() const
{
    // Entries leave resultCode unused, so the type is tested before any code.
    if (type == Entry || isSuccess())
        return;
    if (type == Reference || resultCode == LdapResultCode::Referral)
        throw LdapReferralException(referrals, {}, serverMessage, matchedDn);
    throw LdapException(resultCode, {}, serverMessage, matchedDn);
}

LdapSearchQueue::LdapSearchQueue(std::shared_ptr<LdapHandle> handle, int msgid, int timeLimitMs)
    : m_state(std::make_shared<State>())
{
    m_state->handle = std::move(handle);
    m_state->msgid = msgid;
    m_state->timeLimitMs = timeLimitMs;
}

int LdapSearchQueue::messageId() const
{
    return m_state ? m_state->msgid : 0;
}

bool LdapSearchQueue::isComplete() const
{
    return !m_state || m_state->complete || m_state->abandoned;
}

std::optional<LdapResponse> LdapSearchQueue::getResponse(int timeoutMs)
{
    if (isComplete())
        return std::nullopt;
    State &s = *m_state;
    const int limit = LdapHandle::responseLimit(s.timeLimitMs);
    // Only the search's own limit ends the search; a caller's timeout of 0 or more just returns
    // nothing and can be retried.
    const bool clientLimit = timeoutMs < 0 && limit >= 0;
    LDAPMessage *message = s.handle->waitFor(s.msgid, timeoutMs < 0 ? limit : timeoutMs, &s.abandoned);
    if (!message) {
        if (clientLimit && !s.abandoned) {
            abandon();
            throw LdapHandle::timedOut(limit);
        }
        return std::nullopt;
    }
    std::lock_guard lock(s.handle->mutex);
    // Declared after the lock, so the message is freed before the mutex is released, also when a
    // call below throws.
    struct Free { LDAPMessage *m; ~Free() { ldap_msgfree(m); } } owner{message};
    s.handle->requireConnected(); // disconnect() may have come in between
    LdapResponse r = s.handle->toResponse(message);
    if (r.type == LdapResponse::Result)
        s.complete = true;
    return r;
}

void LdapSearchQueue::abandon()
{
    // exchange() lets only the first of several callers send the abandon.
    if (!m_state || m_state->complete || m_state->abandoned.exchange(true))
        return;
    m_state->handle->abandon(m_state->msgid);
}
