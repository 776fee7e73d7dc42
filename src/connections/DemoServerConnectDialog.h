#pragma once

#include "connections/ServerConnectDialog.h"

// "Vantrel test server connection": opens one of the two test servers of the
// settings, as a connection record made for it and never saved ("public
// Server - host:port"); an open tab of that server is only selected.
class DemoServerConnectDialog : public ServerConnectDialog
{
    Q_OBJECT
public:
    DemoServerConnectDialog(QWidget *parent, const QString &host, const QString &port, bool ssl, QTabWidget *folder,
                            QWidget *mainShell = nullptr);

    static ConnectionPtr testServerRecord(const QString &host, const QString &port, bool ssl);

protected:
    void runWorker() override;

private:
    QString m_host;
    QString m_port;
    bool m_ssl;
};
