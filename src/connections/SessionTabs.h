#pragma once

#include "connections/ConnectionDO.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LdapConnection;
class QTabWidget;
class TlsSession;
class QWidget;

// The main window's session tabs as the connect windows reach them (Open
// Connection, the server connect dialogs, the New Connection wizard's
// "Connect now"); they know a session only as its tab page. The main window
// installs its own at start-up; until then nothing opens and no tab is found.
class SessionTabs
{
public:
    SessionTabs() = delete;

    // Builds the session of a bound connection and adds its tab, selected,
    // at the end of folder; shell: the parent of the session's dialogs. A
    // TLS connection comes with its TLS session (the server's certificate,
    // the set-up its referrals use). logConnected: the session's log gets
    // "Connected to host:port". Returns the tab page.
    using Opener = std::function<QWidget *(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                                           std::unique_ptr<LdapConnection> connection,
                                           const std::shared_ptr<TlsSession> &tls, bool logConnected)>;
    // Selects the tab of the named connection in folder; false when none is open.
    using Selector = std::function<bool(QTabWidget *folder, const QString &connectionName)>;

    static void install(Opener opener, Selector selector);

    // The tab page of the connection's session. Throws (notShownText) when
    // no tab shows it: none installed, or not for that folder; the
    // connection is closed then.
    static QWidget *open(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                         std::unique_ptr<LdapConnection> connection, const std::shared_ptr<TlsSession> &tls = nullptr,
                         bool logConnected = true);
    static bool select(QTabWidget *folder, const QString &connectionName);
    static QString notShownText(const QString &connectionName);
};
