#pragma once

#include "session/BackgroundJob.h"
#include "session/SessionLog.h" // the frame keeps a guarded pointer to it

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class DirectorySession;
class LatestRequest;
class LdapConnection;

// One request a view makes of its session's server (an entry read, a
// dialog's read or write, the schema) on the job frame's worker, so the
// window keeps painting and answering while the server is slow. The wait
// cursor shows until the job's window does (after the show delay); its
// Cancel, a newer request of the same view, the view going and the
// session closing each abandon the request. The answer comes back by a
// queued call only while the view and its session still exist and the
// request is still the view's latest (LatestRequest).
class SessionRequest : public BackgroundJob
{
    Q_OBJECT
public:
    // Runs on the worker with the session's connection and returns the step
    // that shows the outcome on the user-interface thread. It catches the
    // failures it shows itself; what it lets out is reported as a job's
    // failure is.
    using Work = std::function<std::function<void()>(SessionRequest &request, LdapConnection &connection)>;
    // Shown: the wait cursor, then the job's window with Cancel. Silent: a
    // read the user did not ask for (the schema as a session opens) shows
    // nothing; the session closing abandons it.
    enum class Busy { Shown, Silent };

    // Starts work as slot's latest request (abandoning the one before).
    // Null, and nothing runs, when the session has no open connection.
    static SessionRequest *startFor(LatestRequest *slot, DirectorySession *session, const Texts &texts, Work work,
                                 Busy busy = Busy::Shown);

    // For work: the flag LdapConnection::send() tests while it waits; it
    // turns true when the request is abandoned.
    const std::atomic<bool> *stopFlag() const { return m_abandoned.get(); }

protected:
    void run() override;

private:
    SessionRequest(LatestRequest *slot, DirectorySession *session, const Texts &texts, Work work);

    QPointer<LatestRequest> m_slot;
    QPointer<DirectorySession> m_session;
    LdapConnection *m_connection;
    Work m_work;
    std::shared_ptr<std::atomic<bool>> m_abandoned = std::make_shared<std::atomic<bool>>(false);
};
