/*
 * Opens connection tabs on a test LDAP server and checks their inner tabs, schema tree, read
 * limits and effect on the main window's state. A test builds its settings with record and, where
 * it needs a live connection, passes them to open, which connects and hands the connection to a
 * new tab. The schema is read on a worker, so its arrival is awaited with QTRY macros.
 * MorrickMainApp holds static pointers and actions; tests that point them at their own objects
 * clear them before those objects go.
 */
#include "ui/SessionLogView.h"
#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "connections/RebindDialog.h"
#include "session/SessionLog.h"

#include "TestServer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

class TestConnectionSessionTab : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();

    // An empty bind DN makes the session anonymous. The record is shared with the tab, so a test
    // can still look at it later, as joinsTheMainWindow does to see that a rebind left it alone.
    ConnectionPtr record(const QString &name, const QString &bindDn = {}, const QString &password = {}) const
    {
        auto r = std::make_shared<ConnectionDO>();
        r->setConnectionName(name);
        r->setHostName(s.host);
        r->setPort(QString::number(s.port));
        r->setProtocol(QStringLiteral("LDAP v3"));
        r->setBaseDn(s.baseDn);
        r->setBindDN(bindDn);
        r->setPassword(password);
        r->setTimeout(QStringLiteral("0"));
        r->setEntryCountLimit(QStringLiteral("100"));
        r->setFilter(QStringLiteral("(objectclass=*)"));
        return r;
    }

    // Opens the record as the connect dialogs do and hands the connection on.
    ConnectionSessionTab *open(QTabWidget &folder, const ConnectionPtr &r)
    {
        ConnectionAttempt attempt(*r);
        LdapConnectionOpener().openConnection(attempt, false, false);
        // The constructor adds the tab to the folder and selects it, so no addTab follows. The
        // folder then owns the page and deletes it when the test's local folder goes out of scope.
        auto *session = new ConnectionSessionTab(&folder, r, &folder, attempt.takeConnection());
        session->logConnected();
        return session;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket the server has closed raises SIGPIPE, which would end the test
        // program by default.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        // A failure here makes Qt Test skip all the test functions, rather than let each fail on
        // its own connection.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
    }

    void opensIntoItsTab_data()
    {
        QTest::addColumn<bool>("withDn");
        QTest::newRow("bound") << true;
        QTest::newRow("anonymous") << false;
    }
    void opensIntoItsTab()
    {
        QFETCH(bool, withDn);
        QTabWidget folder;
        // A page that is no session: it moves the new tab to index 1 and gives fromTab something
        // it must answer with null.
        folder.addTab(new QWidget, QStringLiteral("other"));
        const ConnectionPtr r = withDn ? record(QStringLiteral("fixture"), s.rootDn, s.rootPassword)
                                       : record(QStringLiteral("fixture"));
        ConnectionSessionTab *session = open(folder, r);
        QPlainTextEdit console;
        SessionLogView::attach(session->sessionLog(), &console);
        session->sessionLog()->log(QStringLiteral("probe"));

        QCOMPARE(folder.count(), 2);
        QCOMPARE(folder.currentWidget(), session);
        QCOMPARE(folder.tabText(1), QStringLiteral("fixture"));
        QCOMPARE(ConnectionSessionTab::fromTab(folder.widget(1)), session);
        QCOMPARE(ConnectionSessionTab::fromTab(folder.widget(0)), nullptr);
        QCOMPARE(session->identityText(), withDn ? s.rootDn : QStringLiteral("Anonymous"));
        QVERIFY(session->ldapConnection()->isConnected());

        QTabWidget *inner = session->innerFolder();
        QCOMPARE(inner->count(), 2);
        QCOMPARE(inner->tabText(0), QStringLiteral("  Table View "));
        QCOMPARE(inner->tabText(1), QStringLiteral("  Schema View "));
        QCOMPARE(inner->currentIndex(), 0);

        // The schema was read (on a worker) when the session opened.
        QTRY_VERIFY(session->schemaCache()->hasDefinitions());
        QVERIFY(!session->schemaCache()->getAttributeNames().isEmpty());
        QTreeWidgetItem *root = session->schemaTree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Schema"));
        QCOMPARE(root->childCount(), 4);
        QTreeWidgetItem *types = session->attributeTypesNode();
        QCOMPARE(types->text(0), QStringLiteral("attributeTypes"));
        // The kinds get their children on expanding; until then the node holds none of the names.
        types->setExpanded(true);
        QVERIFY(types->childCount() > 100);
        const int names = types->childCount();
        types->setExpanded(false);
        types->setExpanded(true);
        QCOMPARE(types->childCount(), names); // filled once
        // Searched by name, as the server decides the order of its attribute types.
        QTreeWidgetItem *cn = nullptr;
        for (int i = 0; i < types->childCount(); ++i)
            if (types->child(i)->text(0) == QLatin1String("cn"))
                cn = types->child(i);
        QVERIFY(cn);
        // Selecting a schema node does two things: it fills the table beside the tree and records
        // a place in the window's history.
        session->schemaTree()->setCurrentItem(cn);
        QVERIFY(session->schemaTable()->rowCount() > 0);
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Entry: cn"));
        // The root and the kinds show their own name.
        for (QTreeWidgetItem *named : {root, types}) {
            session->schemaTree()->setCurrentItem(named);
            QCOMPARE(session->schemaTable()->rowCount(), 1);
            QCOMPARE(session->schemaTable()->item(0, 0)->text(), QStringLiteral("Name"));
            QCOMPARE(session->schemaTable()->item(0, 1)->text(), named->text(0));
        }
        // The back list has the newest place first. Selecting cn, the root and then attributeTypes
        // leaves attributeTypes current, with the root and cn behind it. The history is static and
        // may hold places from an earlier row, so just the first two are compared.
        QCOMPARE(MorrickMainApp::history.backKeys().mid(0, 2), (QStringList{"Entry: Schema", "Entry: cn"}));

        QTRY_VERIFY(console.toPlainText().contains(QStringLiteral("probe")));
        QVERIFY(console.toPlainText().contains(
            QStringLiteral("|  Connected to 127.0.0.1:%1").arg(s.port)));

        QVERIFY(ConnectionSessionTab::selectConnectionTab(&folder, QStringLiteral("fixture")));
        QVERIFY(!ConnectionSessionTab::selectConnectionTab(&folder, QStringLiteral("nothing")));
        session->closeConnection();
        QVERIFY(session->isConnectionClosed());
        // A second close must do no harm, since a tab may be closed after its connection already
        // was.
        session->closeConnection();
    }

    void opensWithoutSchemaWhenTheReadFails()
    {
        QTabWidget folder;
        // A connection that never reached a server: the schema read fails.
        auto *session = new ConnectionSessionTab(&folder, record(QStringLiteral("no schema")), &folder,
                                                 std::make_unique<LdapConnection>());
        QCOMPARE(folder.count(), 1);
        QVERIFY(!session->schemaCache()->hasDefinitions());
        QCOMPARE(session->identityText(), QStringLiteral("Anonymous"));
        QTreeWidgetItem *root = session->schemaTree()->topLevelItem(0);
        // The four kind nodes are there without a schema too; expanding one then simply shows
        // nothing.
        QCOMPARE(root->childCount(), 4);
        session->attributeTypesNode()->setExpanded(true);
        QCOMPARE(session->attributeTypesNode()->childCount(), 0);
    }

    void schemaRefusedAtOpenIsReadWhenShown()
    {
        // The server refuses this user the schema; once the connection is
        // bound as someone else, showing the Schema View reads it.
        QTabWidget folder;
        ConnectionSessionTab *session = open(
            folder, record(QStringLiteral("refused schema"), QStringLiteral("uid=mallory,ou=People,") + s.baseDn,
                           TestServer::samplePassword()));
        // Waits for the refused read to end. Without this, an empty cache could just mean that the
        // read is still running.
        QTRY_VERIFY(!session->session()->isReadingSchema());
        QVERIFY(!session->schemaCache()->hasDefinitions());
        // Expanded while there is nothing to show. This must not count as filled, because the same
        // node, still expanded, has to receive its children further down.
        session->attributeTypesNode()->setExpanded(true);
        QCOMPARE(session->attributeTypesNode()->childCount(), 0);
        UiHandoff::runAnswering([&] { session->ldapConnection()->bind(3, s.rootDn, s.rootPassword.toUtf8()); });
        // The Table View is current until now, so this is a real tab change, and that change is
        // what starts the second read.
        session->innerFolder()->setCurrentWidget(session->schemaTab());
        QTRY_VERIFY(session->schemaCache()->hasDefinitions());
        QTRY_VERIFY(session->attributeTypesNode()->childCount() > 100);
    }

    void constraintsArePerRead()
    {
        QTabWidget folder;
        ConnectionPtr r = record(QStringLiteral("limits"));
        // Limits unlike those used by record, so that it shows which value each call takes: the
        // record's, the argument's or none.
        r->setEntryCountLimit(QStringLiteral("7"));
        r->setTimeout(QStringLiteral("3"));
        ConnectionSessionTab *session = open(folder, r);
        // A copy taken before the reads, to compare with the connection's own constraints
        // afterwards.
        const LdapSearchConstraints before = session->ldapConnection()->constraints();
        // The argument wins over the record's 7, and 0 is passed on as 0. The time limit still
        // comes from the record, where "3" seconds become 3000 ms.
        QCOMPARE(session->readConstraints(QStringLiteral("50")).maxResults, 50);
        QCOMPARE(session->readConstraints(QStringLiteral("0")).maxResults, 0);
        QCOMPARE(session->readConstraints(QStringLiteral("50")).timeLimitMs, 3000);
        // These constraints take neither limit from the record: both come out as 0 although it
        // says 7 entries and 3 seconds.
        QCOMPARE(session->getSearchConstraints().maxResults, 0);
        QCOMPARE(session->getSearchConstraints().timeLimitMs, 0);
        // Reading constraints never changes the connection's own.
        QCOMPARE(session->ldapConnection()->constraints().maxResults, before.maxResults);
        QCOMPARE(before.maxResults, 7);
    }

    // In the main window's folder a session joins the open sessions, closes
    // the welcome tab, and the status line follows the connection's identity.
    void joinsTheMainWindow()
    {
        QTabWidget folder;
        QLabel bindDn;
        auto *welcome = new QWidget;
        folder.addTab(welcome, QStringLiteral("Welcome"));
        // Set before the session is opened, because its constructor is what closes the welcome
        // tab, joins openSessions and fills the label.
        MorrickMainApp::connectionTabFolder = &folder;
        MorrickMainApp::welcomeTab = welcome;
        MorrickMainApp::bindDnLabel = &bindDn;
        ConnectionPtr r = record(QStringLiteral("main"), s.rootDn, s.rootPassword);
        ConnectionSessionTab *session = open(folder, r);
        // One tab, not two: the welcome page has gone and the session took its place.
        QCOMPARE(folder.count(), 1);
        QCOMPARE(folder.currentWidget(), session);
        QVERIFY(!MorrickMainApp::welcomeTab);
        QCOMPARE(MorrickMainApp::currentSession.data(), session);
        QVERIFY(MorrickMainApp::openSessions.contains(session));
        QCOMPARE(bindDn.text(), s.rootDn);

        // A refused rebind leaves the connection anonymous, and the status line says so.
        Prompts::setAnswerer([](const PromptRequest &) { return 0; });
        RebindDialog rebind(nullptr, *r, *session->ldapConnection(), QStringLiteral("uid=alice,ou=People,dc=example,dc=com"));
        // Emitted for a refused bind as well, which is how the label learns that the connection
        // has lost its identity.
        connect(&rebind, &RebindDialog::bindAttempted, session, &ConnectionSessionTab::refreshIdentity);
        rebind.setBinder(session->rebinder());
        // exec blocks, so the typing is queued first and runs as soon as the dialog's event loop
        // starts.
        QTimer::singleShot(0, &rebind, [&] {
            QTest::keyClicks(rebind.passwordField(), QStringLiteral("wrong"));
            rebind.button(DialogCode::Ok)->click();
        });
        // Ok says that the dialog was confirmed, not that the server accepted the password.
        QCOMPARE(rebind.exec(), int(DialogCode::Ok));
        Prompts::setAnswerer({});
        QCOMPARE(bindDn.text(), QStringLiteral("Anonymous"));
        QCOMPARE(r->getBindDN(), s.rootDn);

        MorrickMainApp::closeSession(session);
        // The session is read right after closeSession, so that call may close the connection but
        // must not delete the tab on the spot.
        QVERIFY(session->isConnectionClosed());
        // The folder and the label are locals of this test; static pointers left to them would
        // dangle for the next one. The welcome tab's pointer is already null.
        MorrickMainApp::connectionTabFolder = nullptr;
        MorrickMainApp::bindDnLabel = nullptr;
    }

    void innerTabsClose()
    {
        // Built from a record alone, with no folder and no connection: the inner tabs can be
        // tested without a server.
        ConnectionSessionTab session(record(QStringLiteral("tabs")));
        QTabWidget *inner = session.innerFolder();
        // The new tabs take indexes 2 to 5 behind the two fixed ones, six in all. Two share a
        // title, so closing must not stop at the first match.
        for (const char *title : {"  Search Results ", "  SQL ", "  SQL Search Results ", "  Search Results "})
            inner->addTab(new QWidget, QString::fromLatin1(title));
        QVERIFY(!session.isClosableInnerTab(0));
        QVERIFY(!session.isClosableInnerTab(1));
        QVERIFY(!inner->tabBar()->tabButton(0, QTabBar::RightSide));
        QVERIFY(inner->tabBar()->tabButton(2, QTabBar::RightSide));
        // A fixed tab ignores the request, hence still six tabs.
        session.closeInnerTab(0);
        QCOMPARE(inner->count(), 6);
        // Removes indexes 2, 4 and 5. The last two are neighbours, so a loop that skips a tab
        // after each removal would leave one behind.
        session.closeSearchTabs();
        QStringList left;
        for (int i = 0; i < inner->count(); ++i)
            left << inner->tabText(i);
        QCOMPARE(left, QStringList({"  Table View ", "  Schema View ", "  SQL "}));
    }

    // Refresh is for entry views only; the SQL actions for the SQL tab.
    void innerTabKindsSetTheActions()
    {
        // Actions whose commands exist, as the window's pieces give them.
        QAction refresh;
        MorrickMainApp::registerAction(QStringLiteral("RefreshAction"), &refresh);
        MorrickMainApp::setCommand(QStringLiteral("RefreshAction"), [] {});
        QList<QAction *> sql;
        for (const QString &id : MorrickMainApp::sqlActionIds()) {
            sql << new QAction(this);
            MorrickMainApp::registerAction(id, sql.last());
            MorrickMainApp::setCommand(id, [] {});
        }
        // Made after the actions are registered, so that it finds them when its current tab
        // changes.
        ConnectionSessionTab session(record(QStringLiteral("kinds")));
        QTabWidget *inner = session.innerFolder();
        inner->addTab(new QWidget, QStringLiteral("  SQL "));
        const auto check = [&](int tab, bool refreshOn, bool sqlOn) {
            inner->setCurrentIndex(tab);
            QCOMPARE(refresh.isEnabled(), refreshOn);
            for (QAction *a : sql)
                QCOMPARE(a->isEnabled(), sqlOn);
        };
        // Each step moves to another tab than the current one, since setting the current index
        // again emits no change. The SQL tab is visited twice to see its actions come back on
        // after the Schema View turned them off.
        check(2, false, true);
        check(1, false, false);
        check(2, false, true);
        check(0, true, false);
        // Unregistered before the actions are deleted: the session is a local that outlives
        // qDeleteAll, and the registry outlives the whole test.
        for (const QString &id : MorrickMainApp::sqlActionIds() + QStringList{QStringLiteral("RefreshAction")}) {
            MorrickMainApp::registerAction(id, nullptr);
            MorrickMainApp::setCommand(id, {});
        }
        qDeleteAll(sql);
    }

    void fixedAttributeLists()
    {
        // Sizes and end entries are pinned here, so adding a name to either list means changing
        // this test as well.
        QCOMPARE(ConnectionSessionTab::operationalAttributeNames().size(), 10);
        QCOMPARE(ConnectionSessionTab::entryReadAttributes().size(), 11);
        QCOMPARE(ConnectionSessionTab::entryReadAttributes().first(), QStringLiteral("*"));
        QCOMPARE(ConnectionSessionTab::entryReadAttributes().last(), QStringLiteral("subschemaSubentry"));
        QCOMPARE(ConnectionSessionTab::allAttributeSelectors(), QStringList({"*", "+"}));
    }
};

QTEST_MAIN(TestConnectionSessionTab)
#include "tst_ConnectionSessionTab.moc"
