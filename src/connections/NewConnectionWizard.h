#pragma once

#include "connections/ConnectionDO.h"

#include <QWizard>

#include <functional>

class ConnectionCredentialsPage;
class ConnectionHostPage;
class ConnectionOptionsPage;

// Creates a saved connection in three pages (host, credentials, options).
// Finish saves the record (the settings file is written in the background),
// remembers the host, tells the caller's list, and with "Connect now"
// opens the connection at once.
class NewConnectionWizard : public QWizard
{
    Q_OBJECT
public:
    using ConnectNowHandler = std::function<void(const ConnectionPtr &record, QWidget *wizardWindow)>;

    explicit NewConnectionWizard(QWidget *parent = nullptr);

    // The entry point for the main window, the welcome tab and the start-up
    // choice: opens the wizard titled "New Ldap Connection" over parent and
    // returns whether the new connection was opened at once.
    static bool openWizard(QWidget *parent);

    // How "Connect now" opens the new connection (the connect progress
    // dialog's create-connection task, installed by the main window);
    // without one the record is only saved.
    static void setConnectNowHandler(ConnectNowHandler handler);

    // A caller's list of connections (Open Connection dialog, connections
    // pane) adds and selects the new record.
    void setConnectionAddedReceiver(std::function<void(const ConnectionPtr &record)> receiver);

    bool performFinish();
    void accept() override;
    bool connectedNow() const { return m_connectedNow; }
    // The record that the last Finish saved.
    ConnectionPtr createdRecord() const { return m_created; }

    ConnectionHostPage *hostPage() const { return m_hostPage; }
    ConnectionCredentialsPage *credentialsPage() const { return m_credentialsPage; }
    ConnectionOptionsPage *optionsPage() const { return m_optionsPage; }

    static QString titleText() { return QStringLiteral("New Ldap Connection"); }

private:
    ConnectionPtr buildRecord() const;

    ConnectionHostPage *m_hostPage;
    ConnectionCredentialsPage *m_credentialsPage;
    ConnectionOptionsPage *m_optionsPage;
    std::function<void(const ConnectionPtr &)> m_connectionAdded;
    ConnectionPtr m_created;
    bool m_connectedNow = false;
};
