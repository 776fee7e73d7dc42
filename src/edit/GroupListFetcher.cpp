/*
 * Runs one read on a worker thread and hands its outcome back to the user-interface thread. The
 * stop flag and the current search share one lock, so a stop reaches a search whether it comes
 * before or after the search is registered.
 */
#include "edit/GroupListFetcher.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"

GroupListFetcher::GroupListFetcher(DirectorySession *session, QObject *receiver)
    : SessionJob(receiver)
    , m_session(session)
{
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program, so the join must follow the stop.
GroupListFetcher::~GroupListFetcher()
{
    stop();
    joinWorker();
}

// Meant for one call per fetcher: the stop flag is never reset, and assigning over a joinable
// thread terminates.
void GroupListFetcher::start(Read read, Failure failed)
{
    LdapConnection *connection = m_session ? m_session->ldapConnection() : nullptr;
    if (!connection) {
        UiHandoff::async(this, [failed] {
            failed(std::make_exception_ptr(
                LdapException(LdapResultCode::ConnectError, QStringLiteral("The session has no connection"))));
        });
        return;
    }
    m_session->watchJob(this);
    m_running.store(true);
    m_worker = std::thread([this, connection, read = std::move(read), failed = std::move(failed)] {
        UiHandoff::runWorkerBody([&] {
            const auto outstanding = [this](const LdapSearchQueue &search) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_search = search;
                // A stop may have come between two searches of one read; the new search is then
                // abandoned at once.
                if (m_stopped.load())
                    m_search.abandon();
            };
            try {
                std::function<void()> shown = read(*connection, outstanding);
                UiHandoff::async(this, std::move(shown));
            } catch (const LdapException &) {
                const std::exception_ptr error = std::current_exception();
                UiHandoff::async(this, [failed, error] { failed(error); });
            }
        });
        m_running.store(false);
    });
}

void GroupListFetcher::stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped.store(true);
    if (m_search.isValid())
        m_search.abandon();
}

void GroupListFetcher::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}
