#pragma once

#include "connections/ConnectionDO.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LdapConnection;
class QTabWidget;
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
    // TLS session has the server's certificate. logConnected: the session's
    // log gets "Connected to host:port". Returns the tab page.
    using Opener = std::function<QWidget *(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                                           std::unique_ptr<LdapConnection> connection,
                                           const std::optional<QByteArray> &serverCertificate, bool logConnected)>;
    // Selects the tab of the named connection in folder; false when none is open.
    using Selector = std::function<bool(QTabWidget *folder, const QString &connectionName)>;

    static void install(Opener opener, Selector selector);

    static QWidget *open(QWidget *shell, const ConnectionPtr &record, QTabWidget *folder,
                         std::unique_ptr<LdapConnection> connection,
                         const std::optional<QByteArray> &serverCertificate = std::nullopt, bool logConnected = true);
    static bool select(QTabWidget *folder, const QString &connectionName);
};
