/*
 * Runs a view's work on the job's worker and posts the step it returns back to the user-interface
 * thread. startFor() refuses a closed session, registers the request with its slot and starts it;
 * run() drops the answer of a superseded request.
 */
#include "session/SessionRequest.h"

#include "session/DirectorySession.h"
#include "session/LatestRequest.h"

SessionRequest::SessionRequest(LatestRequest *slot, DirectorySession *session, const Texts &texts, Work work)
    : BackgroundJob(slot->parent(), session->sessionLog(), texts)
    , m_slot(slot)
    , m_session(session)
    , m_connection(session->ldapConnection())
    , m_work(std::move(work))
{
    setWaitCursor(true);
    // A bind or modify waiting for its result (stopFlag()) ends on the flag,
    // as a search ends on its abandon.
    setOutstandingAbandon([flag = m_abandoned] { flag->store(true); });
}

SessionRequest *SessionRequest::startFor(LatestRequest *slot, DirectorySession *session, const Texts &texts, Work work,
                                      Busy busy)
{
    if (!slot || !session || session->isConnectionClosed() || !session->ldapConnection())
        return nullptr;
    auto *request = new SessionRequest(slot, session, texts, std::move(work));
    if (busy == Busy::Silent) {
        request->setWaitCursor(false);
        request->setShowDelay(-1);
    }
    // Registered before the start, so the older request is halted first and isLatest() already
    // holds when the answer comes.
    slot->replace(request);
    request->start();
    return request;
}

void SessionRequest::run()
{
    std::function<void()> show = m_work(*this, *m_connection);
    if (!shouldContinue() || !show)
        return;
    postResults([this, show = std::move(show)] {
        if (m_slot && m_slot->isLatest(this) && m_session && !m_session->isConnectionClosed()) {
            show();
            // Tested again because show() may have closed the view, and the slot goes with it.
            if (m_slot)
                m_slot->answered(this);
        }
    });
}
