#pragma once

#include "connections/ConnectionDO.h"

#include <QAction>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>


class QSplitter;
class QTabWidget;
class SessionLog;

// One open connection's tab in the main window's connection folder: the
// inner tabs above, the bottom pane with the Console and Connections tabs
// below (a splitter between them), and the session's log. The main window
// works on a session only through this core; the connection itself, the
// directory views and the SQL tab belong to the session's own code.
class ConnectionSessionTab : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectionSessionTab(const ConnectionPtr &connection, QWidget *parent = nullptr);
    ~ConnectionSessionTab() override;

    QString connectionName() const;
    const ConnectionPtr &connection() const { return m_connection; }
    SessionLog *sessionLog() const { return m_sessionLog; }

    // The server certificate of a TLS connection (DER); empty for plain TCP.
    const QByteArray &serverCertificate() const { return m_serverCertificate; }
    void setServerCertificate(const QByteArray &der) { m_serverCertificate = der; }

    // Closes the session's directory connection (through its SQL bridge
    // connection when it has one). Safe to call more than once.
    void closeConnection();
    bool isConnectionClosed() const { return m_closed; }
    // Runs when the connection is closed; the session's connection code sets it.
    void setDisconnector(std::function<void()> disconnect) { m_disconnect = std::move(disconnect); }

    // The SQL editor's text widget once the SQL tab exists, else null.
    QPlainTextEdit *sqlTextWidget() const { return m_sqlText; }
    void setSqlTextWidget(QPlainTextEdit *text) { m_sqlText = text; }

    // Makes the selected inner tab's tools current (tool bars, action enabling).
    void activateSelectedInnerTab();

    QTabWidget *innerFolder() const { return m_innerFolder; }
    QSplitter *sash() const { return m_sash; }
    QWidget *upperComposite() const { return m_upper; }
    QTabWidget *bottomFolder() const { return m_bottomFolder; }

    // The bottom pane's tabs and flags, kept by the main window's toggles.
    QPointer<QWidget> consoleTab;
    QPointer<QPlainTextEdit> logViewer;
    QPointer<QWidget> connectionsTab;
    bool consoleShown = false;
    bool connectionsShown = false;

    // The shared entry tool bar's two toggles; they exist once the entry
    // tool bar was built.
    static inline QPointer<QAction> logToggleItem;
    static inline QPointer<QAction> connectionsToggleItem;

private:
    ConnectionPtr m_connection;
    SessionLog *m_sessionLog;
    QByteArray m_serverCertificate;
    std::function<void()> m_disconnect;
    bool m_closed = false;
    QPointer<QPlainTextEdit> m_sqlText;
    QSplitter *m_sash;
    QWidget *m_upper;
    QTabWidget *m_innerFolder;
    QTabWidget *m_bottomFolder;
};
