#pragma once

#include "TestServer.h"

#include "connections/ConnectionAttempt.h"
#include "connections/ConnectionDO.h"
#include "connections/LdapConnectionOpener.h"
#include "shell/ConnectionSessionTab.h"

#include <QTest>

#include <QTabWidget>

// A connection record for the fixture's plain port, bound as its root DN,
// with no time limit and the dialogs' default filter. An empty entry count
// limit leaves the record's own.
inline ConnectionPtr fixtureRecord(const QString &name, const QString &baseDn, const QString &entryCountLimit = {})
{
    const TestServer &s = TestServer::shared();
    auto r = std::make_shared<ConnectionDO>();
    r->setConnectionName(name);
    r->setHostName(s.host);
    r->setPort(QString::number(s.port));
    r->setProtocol(QStringLiteral("LDAP v3"));
    r->setBaseDn(baseDn);
    r->setBindDN(s.rootDn);
    r->setPassword(s.rootPassword);
    r->setTimeout(QStringLiteral("0"));
    if (!entryCountLimit.isEmpty())
        r->setEntryCountLimit(entryCountLimit);
    r->setFilter(QStringLiteral("(objectclass=*)"));
    return r;
}

// Waits for the schema read a session starts as it opens (on a worker).
inline bool schemaReadDone(ConnectionSessionTab *tab)
{
    return QTest::qWaitFor([tab] { return !tab->session()->isReadingSchema(); }, 15000);
}

// Opens the record as the connect dialogs do and hands the connection to a
// new session tab in folder, once its schema read has ended.
inline ConnectionSessionTab *openFixtureSession(const ConnectionPtr &record, QWidget *shell, QTabWidget *folder)
{
    ConnectionAttempt attempt(*record);
    LdapConnectionOpener().openConnection(attempt, false, false);
    auto *tab = new ConnectionSessionTab(shell, record, folder, attempt.takeConnection());
    (void)schemaReadDone(tab);
    return tab;
}
