#pragma once

#include "connections/ConnectionDO.h"

#include <QByteArray>

#include <memory>
#include <optional>

class ConnectionSessionTab;
class LdapConnection;
class TlsSession;
class QTabWidget;
class QWidget;

// The main window's side of the connect windows: the session tab of a
// connection they opened, and the tab of one already open (SessionTabs).
class ConnectWindowTabs
{
public:
    ConnectWindowTabs() = delete;

    // Gives the connect windows the main window's session tabs; the program
    // does so once at start-up.
    static void install();

    // The session tab of a bound connection in folder. A TLS session shows
    // the lock of the server's certificate (on the status line too, when it
    // is the main window's current session).
    static ConnectionSessionTab *open(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                                      std::unique_ptr<LdapConnection> connection,
                                      const std::shared_ptr<TlsSession> &tls, bool logConnected);
};
