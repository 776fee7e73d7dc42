/*
 * Hands the connect windows' requests to two callbacks kept in function-local statics, one that
 * opens a session tab and one that selects a tab. install has to run before open can succeed:
 * without an opener, or with one that returns null, open throws instead of returning. Without a
 * selector, select answers false.
 */
#include "connections/SessionTabs.h"

#include "ldap/LdapConnection.h"

#include <stdexcept>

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
    // The move happens only when an opener is installed; otherwise the parameter still owns the
    // connection and destroys it as the throw below leaves.
    QWidget *tab = installedOpener()
                       ? installedOpener()(shell, record, folder, std::move(connection), tls, logConnected)
                       : nullptr;
    // A bound connection never vanishes unsaid: it is closed and the connect
    // window reports this.
    if (!tab)
        throw std::runtime_error(notShownText(record ? record->getConnectionName() : QString()).toStdString());
    return tab;
}

QString SessionTabs::notShownText(const QString &connectionName)
{
    return QStringLiteral("The connection \"%1\" was opened, but this window has no place to show it; it has "
                          "been closed.")
        .arg(connectionName);
}

bool SessionTabs::select(QTabWidget *folder, const QString &connectionName)
{
    return installedSelector() && installedSelector()(folder, connectionName);
}
