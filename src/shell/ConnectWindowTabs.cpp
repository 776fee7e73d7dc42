/*
 * Hands the connect windows two functions, one that opens a session tab for a new connection and
 * one that selects a tab already open.
 */
#include "shell/ConnectWindowTabs.h"

#include "connections/SessionTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"

void ConnectWindowTabs::install()
{
    SessionTabs::install(&ConnectWindowTabs::open, &ConnectionSessionTab::selectConnectionTab);
}

ConnectionSessionTab *ConnectWindowTabs::open(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                                              std::unique_ptr<LdapConnection> connection,
                                              const std::shared_ptr<TlsSession> &tls, bool logConnected)
{
    auto *session = new ConnectionSessionTab(shell, record, folder, std::move(connection), tls);
    // The constructor may already have made this the current session; only then does the status
    // line belong to it and get refreshed for the TLS session.
    if (tls) {
        if (MorrickMainApp::currentSession == session && MorrickMainApp::connectionTabFolder)
            MorrickMainApp::showTabStatus(MorrickMainApp::connectionTabFolder->indexOf(session));
    }
    if (logConnected)
        session->logConnected();
    return session;
}
