#pragma once

#include "ldap/LdapSearchQueue.h"
#include "session/SessionJob.h"

#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class DirectorySession;
class LdapConnection;

// The group reads of the membership tabs, on a worker thread of their own.
// What the read gives, or its failure, is handed to the user-interface
// thread bound to the fetcher, which the receiver (the tab) owns: a tab
// that was closed meanwhile receives nothing. stop() abandons the running search; what it read until
// then is still delivered. The fetcher is the session's job while it reads,
// so closing the session waits for it; destroying it stops the read and
// waits for the worker.
class GroupListFetcher : public SessionJob
{
    Q_OBJECT
public:
    // The read, on the worker: it uses the connection and hands each search
    // to outstanding before reading it.
    using Read = std::function<std::function<void()>(
        LdapConnection &connection, const std::function<void(const LdapSearchQueue &)> &outstanding)>;
    using Failure = std::function<void(std::exception_ptr error)>;

    GroupListFetcher(DirectorySession *session, QObject *receiver);
    ~GroupListFetcher() override;

    // read answers the step that shows its result; a failure goes to failed.
    // Both run on the user-interface thread, unless the receiver is gone.
    void start(Read read, Failure failed);
    // Abandons the running search. Any thread.
    void stop();
    bool isStopped() const { return m_stopped.load(); }

    void halt() override { stop(); }
    bool isWorkerRunning() const override { return m_worker.joinable() && m_running.load(); }
    void joinWorker() override;

private:
    QPointer<DirectorySession> m_session;
    std::mutex m_lock;
    LdapSearchQueue m_search;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_running{false};
    std::thread m_worker;
};
