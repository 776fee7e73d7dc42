#include "certs/CertManager.h"
#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/SettingsStore.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/Prompts.h"
#include "shell/SessionLog.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"

#include "MemorySecrets.h"
#include "TestServer.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

// The main window's SQL commands against the test server: the SQL window
// command opens the current session's SQL tab with the SQL editing tools,
// Run (F3) sends the editor's statement into a results tab, and the
// commands follow the tab that is shown.
class TestSqlWindowCommands : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();

    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    QList<PromptRequest> m_prompts;

    static bool enabled(const char *id) { return MorrickMainApp::action(QString::fromLatin1(id))->isEnabled(); }
    static bool shown(const char *toolBar) { return MorrickMainApp::toolBar(QString::fromLatin1(toolBar))->isVisible(); }

    ConnectionSessionTab *openSession(const QString &name)
    {
        auto r = std::make_shared<ConnectionDO>();
        r->setConnectionName(name);
        r->setHostName(s.host);
        r->setPort(QString::number(s.port));
        r->setProtocol(QStringLiteral("LDAP v3"));
        r->setBaseDn(s.baseDn);
        r->setBindDN(s.rootDn);
        r->setPassword(s.rootPassword);
        r->setTimeout(QStringLiteral("0"));
        r->setEntryCountLimit(QStringLiteral("1000"));
        r->setFilter(QStringLiteral("(objectclass=*)"));
        ConnectionAttempt attempt(*r);
        LdapConnectionOpener().openConnection(attempt, false, false);
        return new ConnectionSessionTab(m_window, r, MorrickMainApp::connectionTabFolder, attempt.takeConnection());
    }

    static QWidget *currentInnerTab(ConnectionSessionTab *session) { return session->innerFolder()->currentWidget(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection::ignoreSigpipe();
        CertManager::setHomeFolder(m_home.path());
        QVERIFY(QDir::setCurrent(m_home.path()));
        SessionLog::setLogToFileSource([] { return false; });
        CertManager::ensureSettingsFolder();
        m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
        Preferences &p = m_store->preferences();
        p.logToFile = false;
        p.showConfirmExit = false;
        p.showWelcomeScreen = false;
        p.showConnectionDialog = false;
        p.showNewConnectionWizard = false;
        p.showSearchToolBar = true;
        MorrickMainApp::settingsStore = m_store.get();
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts.append(request);
            return 0;
        });
        SqlWorkspace::installCommands();
        m_window = new MorrickMainApp;
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        m_window->closeWindow();
        delete m_window;
        m_store->waitForSaves();
        MorrickMainApp::settingsStore = nullptr;
        MorrickMainApp::openSessions.clear();
    }

    void sqlWindowAndRunFollowTheSession()
    {
        // No session: nothing to open an SQL tab in, nothing to run.
        QVERIFY(!enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
        QVERIFY(!shown("8"));

        ConnectionSessionTab *session = openSession(QStringLiteral("Sql commands"));
        QVERIFY(enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
        QVERIFY(shown("7"));

        // Ctrl+W reaches the SQL window command: the SQL tab, its tools in
        // place of the quick search.
        QTest::keyClick(m_window, Qt::Key_W, Qt::ControlModifier);
        SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
        QVERIFY(tab);
        QCOMPARE(currentInnerTab(session), tab);
        QCOMPARE(session->innerFolder()->tabText(session->innerFolder()->indexOf(tab)), SqlTab::title());
        QVERIFY(shown("8"));
        QVERIFY(!shown("7"));
        QVERIFY(!shown("10"));
        QVERIFY(enabled("RunSqlAction"));
        QVERIFY(!enabled("UndoTypingAction"));
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Tab: ") + SqlTab::title());

        // The command again shows the same tab.
        MorrickMainApp::action("SqlWindowAction")->trigger();
        QCOMPARE(SqlWorkspace::of(session)->sqlTab(), tab);

        tab->editor()->setFocus();
        QTest::keyClicks(tab->editor(), QStringLiteral("select cn, mail from ou=People,") + s.baseDn
                                            + QStringLiteral(" where uid='a*'"));
        QVERIFY(enabled("UndoTypingAction"));
        MorrickMainApp::action("UndoTypingAction")->trigger();
        QVERIFY(enabled("RedoTypingAction"));
        MorrickMainApp::action("RedoTypingAction")->trigger();
        QVERIFY(tab->editor()->toPlainText().endsWith(QStringLiteral("where uid='a*'")));

        // F3 runs it: a results tab with the fixture's one matching person.
        const int tabs = session->innerFolder()->count();
        QTest::keyClick(m_window, Qt::Key_F3);
        QCOMPARE(session->innerFolder()->count(), tabs + 1);
        auto *results = qobject_cast<SqlResultsTab *>(currentInnerTab(session));
        QVERIFY(results);
        QTRY_COMPARE(results->rootItem()->text, QStringLiteral("Search Results (1)"));
        QVERIFY(m_prompts.isEmpty());
        QCOMPARE(m_store->getSqlHistory().first().connectionName, QStringLiteral("Sql commands"));
        QCOMPARE(m_store->getSqlHistory().first().results, QStringLiteral("1 item(s) displayed"));

        // A results tab is an entry view: the quick search is back and the
        // editor's commands rest.
        QVERIFY(!shown("8"));
        QVERIFY(shown("7"));
        QVERIFY(!enabled("RunSqlAction"));
        QVERIFY(!enabled("UndoTypingAction"));

        // Back to the SQL tab: Run again.
        MorrickMainApp::action("BackAction")->trigger();
        QCOMPARE(currentInnerTab(session), tab);
        QVERIFY(enabled("RunSqlAction"));
        QVERIFY(shown("8"));

        // Without a session there is no SQL editing tool bar left.
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
        QVERIFY(!shown("8"));
        QVERIFY(!enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
    }
};

QTEST_MAIN(TestSqlWindowCommands)
#include "tst_SqlWindowCommands.moc"
