#include "connections/SessionTabs.h"

#include "ldap/LdapConnection.h"

namespace {

SessionTabs::Opener &installedOpener()
{
    static SessionTabs::Opener opener;
    return opener;
}

SessionTabs::Selector &installedSelector()
{
    static SessionTabs::Selector selector;
    return selector;
}

} // namespace

void SessionTabs::install(Opener opener, Selector selector)
{
    installedOpener() = std::move(opener);
    installedSelector() = std::move(selector);
}

QWidget *SessionTabs::open(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                           std::unique_ptr<LdapConnection> connection, const std::shared_ptr<TlsSession> &tls,
                           bool logConnected)
{
    if (!installedOpener())
        return nullptr;
    return installedOpener()(shell, record, folder, std::move(connection), tls, logConnected);
}

bool SessionTabs::select(QTabWidget *folder, const QString &connectionName)
{
    return installedSelector() && installedSelector()(folder, connectionName);
}
