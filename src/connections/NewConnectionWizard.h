#pragma once

#include "connections/ConnectionDO.h"

#include <QPointer>
#include <QTabWidget>
#include <QWizard>

#include <functional>

class ConnectionCredentialsPage;
class ConnectionHostPage;
class ConnectionOptionsPage;
class SettingsStore;

// Creates a saved connection in three pages (host, credentials, options).
// Finish saves the record (the settings file is written in the background),
// remembers the host, tells the caller's list, and with "Connect now"
// opens the connection at once into a session tab of the folder.
class NewConnectionWizard : public QWizard
{
    Q_OBJECT
public:
    // settings: where Finish saves the record; folder: where "Connect now"
    // opens the session (none: the record is only saved); mainShell: the
    // parent of the session's dialogs.
    NewConnectionWizard(QWidget *parent, SettingsStore &settings, QTabWidget *folder = nullptr,
                        QWidget *mainShell = nullptr);

    using ConnectionAdded = std::function<void(const ConnectionPtr &record)>;

    // The entry point for the main window, the welcome tab, the start-up
    // choice, the Open Connection window and the connections pane: opens the
    // wizard titled "New Ldap Connection" over parent, saving into settings,
    // sessions going to folder (the main window's tab folder, mainShell the
    // main window), and returns whether the new connection was to be opened
    // at once. added: the caller's list, told of the saved record.
    static bool openWizard(QWidget *parent, SettingsStore &settings, QTabWidget *folder, QWidget *mainShell,
                           ConnectionAdded added = {});

    // A caller's list of connections (Open Connection dialog, connections
    // pane) adds and selects the new record.
    void setConnectionAddedReceiver(ConnectionAdded receiver);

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
    SettingsStore &m_settings;
    QPointer<QTabWidget> m_folder;
    QPointer<QWidget> m_mainShell;
    ConnectionAdded m_connectionAdded;
    ConnectionPtr m_created;
    bool m_connectedNow = false;
};
