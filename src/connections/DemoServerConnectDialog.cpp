#include "connections/DemoServerConnectDialog.h"

#include "connections/SessionTabs.h"
#include "ui/DialogCode.h"

DemoServerConnectDialog::DemoServerConnectDialog(QWidget *parent, const QString &host, const QString &port, bool ssl,
                                                 QTabWidget *folder, QWidget *mainShell)
    : ServerConnectDialog(parent, folder, mainShell, QStringLiteral("DemoServerConnectDialog"), 401)
    , m_host(host)
    , m_port(port)
    , m_ssl(ssl)
{
    setWindowTitle(QStringLiteral("Vantrel test server connection"));
}

ConnectionPtr DemoServerConnectDialog::testServerRecord(const QString &host, const QString &port, bool ssl)
{
    auto record = std::make_shared<ConnectionDO>();
    record->setHostName(host);
    record->setPort(port);
    record->setSsl(ssl);
    record->setTimeout(QStringLiteral("0"));
    record->setEntryCountLimit(QStringLiteral("1000"));
    record->setProtocol(QStringLiteral("LDAP v3"));
    record->setConnectionName(QStringLiteral("public Server - ") + host + QLatin1Char(':') + port);
    record->setBaseDn(QString());
    record->setBindDN(QString());
    record->setFilter(QStringLiteral("(objectclass=*)"));
    record->setConnectNow(true);
    return record;
}

void DemoServerConnectDialog::runWorker()
{
    m_record = testServerRecord(m_host, m_port, m_ssl);
    if (SessionTabs::select(m_folder, m_record->getConnectionName())) {
        done(::DialogCode::Ok);
        return;
    }
    try {
        if (openAttempt(m_record))
            openSession(m_record, false);
    } catch (const std::exception &) {
        reportFailure(true);
    }
}
