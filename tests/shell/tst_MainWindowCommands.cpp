/*
 * Drives the main window's menus, shortcuts, tool bars, quick search, connections list, history
 * and tab closing through the real widgets, with sessions opened on the server that TestServer
 * provides. Before each test a new store is built on an emptied settings folder and plugged into
 * MorrickMainApp's static members. A test then makes the window, in most cases opens a session in
 * it, and triggers actions or sends keys as a user would. The window has to come before the
 * session, which takes it as parent. Handlers and lists in MorrickMainApp outlive a single test,
 * so cleanup() puts them back.
 */
#include "shell/LinkNotice.h"
#include "certs/CertManager.h"
#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionOptionsPage.h"
#include "connections/NewConnectionWizard.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "platform/SecretStore.h"
#include "platform/UiHandoff.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/ConnectionsListPane.h"
#include "ui/DialogCode.h"
#include "shell/MainWindowActions.h"
#include "shell/MorrickMainApp.h"
#include "connections/ProductLinks.h"
#include "ui/Prompts.h"
#include "shell/QuickSearchBar.h"
#include "session/SessionLog.h"
#include "MemorySecrets.h"
#include "TestServer.h"
#include "TestSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// A menu's items as texts, "|" for a separator and "Name >" for a submenu.
QStringList itemsOf(const QMenu *menu)
{
    QStringList items;
    // The texts are taken raw, so a key written after a tab stays part of the item, as in
    // "Print\tCtrl+P". A separator is an action too and is tested first, before its text could be
    // taken for an item.
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            items << "|";
        else if (action->menu())
            items << action->text() + " >";
        else
            items << action->text();
    }
    return items;
}

// What a user picks from the list's menu, with the items enabled as the
// menu would show them.
void choose(ConnectionsListPane *pane, const char *item)
{
    // trigger() does nothing on a disabled action, so the states have to be brought up to date
    // first or the choice would be lost without a word.
    pane->enableMenuItems();
    pane->menuItem(QString::fromLatin1(item))->trigger();
}

// Compares the whole title, case included. Null when no title matches, so callers check the result
// before they use it.
QMenu *menuNamed(QMainWindow *window, const QString &title)
{
    for (QAction *action : window->menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init() and cleanup() around each
// one, and around each row where a slot has a _data twin.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void actionsFollowTheSession();
    void shortcuts();
    void menusHoldTheirItems_data();
    void menusHoldTheirItems();
    void toolBarsKeepTheirOrder();
    void quickSearchFilter_data();
    void quickSearchFilter();
    void quickSearchAgainstTheServer();
    void maxResultsField();
    void connectionsList();
    void connectionsListOpensAndEdits();
    void connectionsListShowsTheWizardsNewRecord();
    void historyOverTabsAndEntries();
    void historyDropDowns();
    void closingConnectionTabs();
    void helpAndAboutOpenOnlyWebAddresses();

private:
    ConnectionPtr fixtureRecord(const QString &name) const;
    ConnectionSessionTab *openSession(const QString &name);
    MorrickMainApp *makeWindow();

    // Serves as the home folder and the current directory for the whole run. It is declared before
    // m_store and so destroyed after it.
    QTemporaryDir m_home;
    // The owner of the store; MorrickMainApp::settingsStore is only a plain pointer to it.
    std::unique_ptr<SettingsStore> m_store;
    // Set by makeWindow() and deleted in cleanup(). It stays null in a test that needs no window,
    // such as quickSearchFilter().
    MorrickMainApp *m_window = nullptr;
    // Counts the calls of the factory that init() installs, which opens nothing.
    int m_openConnectionWindows = 0;
};

// When a check fails in here Qt Test runs none of the test functions, so no test has to ask again
// whether the server is there.
void TestMainWindowCommands::initTestCase()
{
    QVERIFY2(s.isValid(), "the slapd fixture did not run");
    // On Unix, writing to a connection that the other side has closed raises SIGPIPE, which ends
    // the process unless it is ignored.
    LdapConnection::ignoreSigpipe();
    // Comes before init() first asks for the settings folder, so the tests work in the temporary
    // folder and not in the user's own home.
    CertManager::setHomeFolder(m_home.path());
    QVERIFY(QDir::setCurrent(m_home.path()));
    SessionLog::setLogToFileSource([] { return false; });
    ConnectWindowTabs::install();
}

void TestMainWindowCommands::init()
{
    // The folder is emptied before the store is built on it, so records and preferences saved by
    // the previous test are not read again.
    QDir(CertManager::settingsFolder()).removeRecursively();
    CertManager::ensureSettingsFolder();
    m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
    quietStartup(m_store->preferences());
    MorrickMainApp::settingsStore = m_store.get();
    m_openConnectionWindows = 0;
    // Null tells the caller that there is no window; the counter is what the tests look at. The
    // lambda holds this object's pointer, and cleanup() takes it out again.
    MorrickMainApp::openConnectionWindowFactory = [this](QWidget *) -> QWidget * {
        ++m_openConnectionWindows;
        return nullptr;
    };
}

// Runs after a failed test too, since a failed check merely returns from the test function.
// Nothing here may count on the test having reached its end.
void TestMainWindowCommands::cleanup()
{
    // The answerers and browsers that tests install refer to local variables of theirs, which are
    // gone by now. They are dropped before the window closes, so that closing cannot call them.
    Prompts::setAnswerer({});
    ProductLinks::setBrowser({});
    // The window goes while the store is still alive, because settingsStore points to that store
    // until further down.
    if (m_window) {
        m_window->closeWindow();
        delete m_window;
        m_window = nullptr;
    }
    // saveConnectionAsync() may still have writes under way. They have to end before the store is
    // destroyed and before the next init() removes the folder.
    m_store->waitForSaves();
    MorrickMainApp::settingsStore = nullptr;
    // The list holds plain pointers to session tabs, and those tabs were children of the window
    // just deleted.
    MorrickMainApp::openSessions.clear();
    MorrickMainApp::welcomeTabBuilder = nullptr;
    MorrickMainApp::openConnectionWindowFactory = nullptr;
    MorrickMainApp::newConnectionWizardOpener = nullptr;
    MorrickMainApp::connectionPropertiesEditor = nullptr;
    MorrickMainApp::searchTabOpener = nullptr;
    MorrickMainApp::copiedConnection = nullptr;
    // quickSearchAgainstTheServer() leaves this at "!=", which would turn the first filter of a
    // later search into a negation.
    MorrickMainApp::quickSearchOperator = "=";
    // An empty function takes the command away again. The ones given by the tests count in local
    // variables that no longer exist.
    for (const char *id : {"LdifExportAction", "MenuSearchAction", "FindReplaceAction"})
        MorrickMainApp::setCommand(QString::fromLatin1(id), {});
    m_store.reset();
}

// Makes a new record on each call, so a test can change the host or base DN of one without
// touching another, even one of the same name.
ConnectionPtr TestMainWindowCommands::fixtureRecord(const QString &name) const
{
    auto r = std::make_shared<ConnectionDO>();
    r->setConnectionName(name);
    r->setHostName(s.host);
    r->setPort(QString::number(s.port));
    r->setProtocol(QStringLiteral("LDAP v3"));
    r->setBaseDn(s.baseDn);
    r->setBindDN(s.rootDn);
    r->setPassword(s.rootPassword);
    r->setSavePassword(true);
    r->setTimeout(QStringLiteral("0"));
    // maxResultsField() expects to find this 1000 in the field as soon as the session is open.
    r->setEntryCountLimit(QStringLiteral("1000"));
    return r;
}

// Connects directly, without the progress dialog that the connections list goes through. Needs
// makeWindow() first, as the window becomes the parent of the tab and so its owner.
ConnectionSessionTab *TestMainWindowCommands::openSession(const QString &name)
{
    const ConnectionPtr r = fixtureRecord(name);
    ConnectionAttempt attempt(*r);
    LdapConnectionOpener().openConnection(attempt, false, false);
    // The attempt is a local and ends with this function, so the connection is taken out of it for
    // the tab to keep.
    auto *session = new ConnectionSessionTab(m_window, r, MorrickMainApp::connectionTabFolder, attempt.takeConnection());
    // The wait that follows keeps the event loop running until the schema has been read, so a test
    // begins with a settled session.
    session->logConnected();
    (void)QTest::qWaitFor([session] { return !session->session()->isReadingSchema(); });
    return session;
}

MorrickMainApp *TestMainWindowCommands::makeWindow()
{
    // Kept in the member at once, so that cleanup() finds the window even when the test stops
    // early. Call it once per test: a second call would overwrite the pointer to the first window.
    m_window = new MorrickMainApp;
    m_window->resize(1400, 800);
    // A widget counts as visible only when its window is shown, so the isVisible() checks in the
    // tests depend on this.
    m_window->show();
    return m_window;
}

void TestMainWindowCommands::actionsFollowTheSession()
{
    // Both handlers are in place before the window is made, since NewConnectionAction and
    // WelcomeAction are expected to be enabled without a session.
    MorrickMainApp::newConnectionWizardOpener = [](QWidget *) {};
    MorrickMainApp::welcomeTabBuilder = [](QTabWidget *folder) {
        auto *tab = new QWidget;
        folder->addTab(tab, "  Welcome");
        return tab;
    };
    makeWindow();
    // A later piece of the program gives its command; the action then
    // follows the session like the others.
    int exports = 0;
    MorrickMainApp::setCommand("LdifExportAction", [&] { ++exports; });
    const auto enabled = [](const char *id) { return MorrickMainApp::action(QString::fromLatin1(id))->isEnabled(); };

    // The message names the action, so a failure in the loop tells which id was enabled.
    for (const QString &id : MorrickMainApp::connectionActionIds() + MorrickMainApp::sqlActionIds())
        QVERIFY2(!MorrickMainApp::action(id)->isEnabled(), qPrintable(id));
    for (const char *id : {"NewConnectionAction", "OpenConnectionAction", "OnlineHelpAction", "AboutAction",
                           "WelcomeAction", "ExitAction", "SearchToolBarToggle", "ConnectionToolBarToggle"})
        QVERIFY2(enabled(id), id);
    // Commands whose windows come later are there, but disabled.
    for (const char *id : {"ManageServerCertificatesAction", "ManageKeystoresAction", "PreferencesAction"})
        QVERIFY2(!enabled(id), id);
    QVERIFY(!enabled("RefreshAction")); // no entry view to refresh
    MorrickMainApp::action("OpenConnectionAction")->trigger();
    QCOMPARE(m_openConnectionWindows, 1);
    MorrickMainApp::action("WelcomeAction")->trigger();
    QVERIFY(MorrickMainApp::welcomeTab);
    // The folder shows as soon as it holds a tab, even without a session. closingConnectionTabs()
    // checks the opposite, that it hides when the last tab goes.
    QVERIFY(MorrickMainApp::connectionTabFolder->isVisible());

    ConnectionSessionTab *session = openSession("Fixture");
    // Opening a session takes the Welcome tab away. One shown afterwards stays beside the
    // sessions, as the four tabs in closingConnectionTabs() show.
    QVERIFY(!MorrickMainApp::welcomeTab);
    QCOMPARE(MorrickMainApp::currentSession.data(), session);
    QVERIFY(enabled("RebindAction"));
    QVERIFY(enabled("LdifExportAction"));
    MorrickMainApp::action("LdifExportAction")->trigger();
    QCOMPARE(exports, 1);
    QVERIFY(!enabled("NewUserAction")); // the New Entry wizard is not there yet
    QVERIFY(!enabled("BackAction"));    // nothing to go back to
    QVERIFY(enabled("RefreshAction"));  // the Table View is shown
    // A session alone does not enable the SQL actions; that takes enableSqlActions(true). Even
    // then some stay disabled, as RunSqlAction does here.
    for (const QString &id : MorrickMainApp::sqlActionIds())
        QVERIFY2(!MorrickMainApp::action(id)->isEnabled(), qPrintable(id));
    MorrickMainApp::enableSqlActions(true);
    QVERIFY(enabled("SqlFontMenuAction"));
    QVERIFY(!enabled("RunSqlAction"));
    QVERIFY(!enabled("FindReplaceAction")); // no SQL editor in this session

    // This was the last session. Its end disables even the SQL actions that were switched on by
    // hand, and LdifExportAction although it still has its command.
    MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    QVERIFY(!enabled("RebindAction"));
    QVERIFY(!enabled("LdifExportAction"));
    QVERIFY(!enabled("SqlFontMenuAction"));
}

void TestMainWindowCommands::shortcuts()
{
    makeWindow();
    // Text and key are compared with the same table that describes the actions, so this loop shows
    // that the table is applied, not that its values are right.
    for (const MainWindowActions::Spec &spec : MainWindowActions::specs()) {
        QAction *action = MorrickMainApp::action(QString::fromLatin1(spec.id));
        QCOMPARE(action->text(), QString::fromLatin1(spec.label));
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(spec.key)));
    }
    // Written out as literals, because a wrong key in the table would pass the loop above.
    QCOMPARE(MorrickMainApp::action("FindReplaceAction")->shortcut(), QKeySequence("Ctrl+R"));
    QVERIFY(MorrickMainApp::action("RebindAction")->shortcut().isEmpty());
    QVERIFY(MorrickMainApp::action("AdvancedSearchAction")->shortcut().isEmpty());
    // The menu text says "Alt+Left Arrow", but that is only the label after the tab. The key that
    // works is the one set as the shortcut.
    QCOMPARE(MorrickMainApp::action("BackAction")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(MorrickMainApp::action("RefreshAction")->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(MorrickMainApp::action("NewConnectionAction")->toolTip(), QStringLiteral("Create New Connection"));
    QCOMPARE(MorrickMainApp::action("NewConnectionAction")->iconText(), QStringLiteral("New Connection"));

    // The keys reach their one action each.
    openSession("Fixture");
    int searches = 0, finds = 0;
    MorrickMainApp::setCommand("MenuSearchAction", [&] { ++searches; });
    MorrickMainApp::setCommand("FindReplaceAction", [&] { ++finds; });
    // FindReplaceAction needs both its command and this switch before Ctrl+R can reach it.
    MorrickMainApp::enableSqlActions(true);
    m_window->activateWindow();
    // Qt gives shortcuts to the active window only, so keys sent before that would go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_R, Qt::ControlModifier);
    // Had two actions claimed the same key, Qt would call it ambiguous and trigger neither,
    // leaving a count at 0. A count of 1 shows that the key has one owner and fired once.
    QCOMPARE(m_openConnectionWindows, 1);
    QCOMPARE(searches, 1);
    QCOMPARE(finds, 1);
}

void TestMainWindowCommands::menusHoldTheirItems_data()
{
    // Each row gives a menu title and the list that itemsOf() should return for it, so order,
    // separators and the key texts after the tab are all compared.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "File"
                          << QStringList{"New Connection\tCtrl+N", "Open Connection\tCtrl+O", "|", "New Entry >",
                                         "New Entry Wizard", "|", "Save SQL\tCtrl+S", "Save As...", "|",
                                         "Page Setup", "Print Preview\tCtrl+Shift+P", "Print\tCtrl+P", "|", "Exit"};
    QTest::newRow("Navigate") << "Navigate"
                              << QStringList{"Back\tAlt+Left Arrow", "Forward\tAlt+Right Arrow", "|", "Refresh"};
    QTest::newRow("SQL") << "SQL"
                         << QStringList{"SQL\tCtrl+W", "Run\tF3", "|", "Font", "Open SQL", "Save SQL\tCtrl+S", "|",
                                        "Undo Typing\tCtrl+Z", "Redo Typing\tCtrl+Y", "|", "Find/Replace\tCtrl+R",
                                        "|", "SQL History\tCtrl+H"};
    QTest::newRow("Search") << "Search" << QStringList{"Search\tCtrl+F", "Advanced Search"};
    QTest::newRow("Export") << "Export" << QStringList{"Ldif\tCtrl+Alt+L", "Csv\tCtrl+Alt+C", "Excel\tCtrl+Alt+E"};
    QTest::newRow("Import") << "Import" << QStringList{"Ldif\tCtrl+Alt+I"};
    QTest::newRow("Security") << "Security"
                              << QStringList{"Manage Server Certificates", "Manage Client Certificates", "|",
                                             "Manage Keystores And Certificates"};
    QTest::newRow("Options") << "Options" << QStringList{"Preferences"};
    QTest::newRow("ToolBars") << "ToolBars"
                              << QStringList{"Connection", "Navigation", "SQL", "Bind", "Export", "Search",
                                             "Max Results"};
    QTest::newRow("Help") << "Help" << QStringList{"Welcome", "|", "Online Help", "About Peltar"};
}

void TestMainWindowCommands::menusHoldTheirItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    MorrickMainApp *window = makeWindow();
    // The titles are compared as one list, so a menu that is added, missing or moved fails in
    // every row and not just in its own.
    QStringList titles;
    for (QAction *action : window->menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"File", "Navigate", "SQL", "Search", "Export", "Import", "Security", "Options",
                                  "ToolBars", "Help"}));
    QMenu *shown = menuNamed(window, menu);
    QVERIFY(shown);
    QCOMPARE(itemsOf(shown), items);
    if (menu == "File") {
        // The row knows the submenu only as "New Entry >", so its contents are checked here.
        // Separators count in the position: New Connection is 0, Open Connection 1, the separator
        // 2 and New Entry 3.
        QMenu *newEntry = shown->actions().at(3)->menu();
        QCOMPARE(itemsOf(newEntry),
                 (QStringList{"New User\tCtrl+Shift+U", "New Group\tCtrl+Shift+G", "|", "New Entry from scratch"}));
    }
    if (menu == "ToolBars")
        for (QAction *toggle : shown->actions())
            QVERIFY(toggle->isCheckable());
    // The menu opens as a user would see it.
    shown->popup(window->mapToGlobal(QPoint(10, 10)));
    // popup() returns at once, where exec() would block, so the test waits by itself until the
    // menu is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    shown->hide();
}

void TestMainWindowCommands::toolBarsKeepTheirOrder()
{
    // Set before the window is made, so that the window starts without this bar and with its
    // toggle unchecked.
    m_store->preferences().showBindToolBar = false;
    MorrickMainApp *window = makeWindow();
    // Showing and hiding reach the bars partly through events, so these are worked off before the
    // ids are read. The same goes for the later calls.
    QCoreApplication::processEvents();
    // Without a session the quick search and its limit are not shown, and
    // the SQL editing tools are not on the cool bar at all.
    QCOMPARE(window->shownToolBarIds(), (QStringList{"0", "2", "5", "4", "6"}));
    QVERIFY(!MorrickMainApp::toolBar("8")->isVisible());
    QVERIFY(!MorrickMainApp::action("BindToolBarToggle")->isChecked());

    openSession("Fixture");
    QCoreApplication::processEvents();
    // The session brings in "7" and "10", and they go in before "6" instead of at the end.
    QCOMPARE(window->shownToolBarIds(), (QStringList{"0", "2", "5", "4", "7", "10", "6"}));

    QAction *search = MorrickMainApp::action("SearchToolBarToggle");
    QVERIFY(search->isChecked());
    search->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!m_store->preferences().showSearchToolBar);
    // Only "7" leaves. The limit, "10", has its own toggle and stays.
    QCOMPARE(window->shownToolBarIds(), (QStringList{"0", "2", "5", "4", "10", "6"}));
    search->trigger();
    MorrickMainApp::action("BindToolBarToggle")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(m_store->preferences().showSearchToolBar);
    // Bars that come back take their fixed place again: "3" lands between "5" and "4", and "7"
    // before "10", whatever the order they were switched on in.
    QCOMPARE(window->shownToolBarIds(), (QStringList{"0", "2", "5", "3", "4", "7", "10", "6"}));
    // Off and on again with no events worked off in between; "0" must still be the first bar
    // afterwards.
    MorrickMainApp::action("ConnectionToolBarToggle")->trigger();
    MorrickMainApp::action("ConnectionToolBarToggle")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(window->shownToolBarIds(), (QStringList{"0", "2", "5", "3", "4", "7", "10", "6"}));
    QVERIFY(!MorrickMainApp::toolBar("8")->isVisible());
}

void TestMainWindowCommands::quickSearchFilter_data()
{
    // The first three columns are what the bar would hold and the last is the filter expected from
    // them. LDAP filters have no "!=", so that one becomes a negation around "=", as in
    // (!(uid=jdoe)).
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("filter");
    QTest::newRow("defaults") << "cn" << "=" << "*" << "(cn=*)";
    QTest::newRow("negation") << "uid" << "!=" << "jdoe" << "(!(uid=jdoe))";
    QTest::newRow("approximate, empty value") << "mail" << "~=" << "" << "(mail~=)";
    QTest::newRow("greater") << "sn" << ">=" << "m" << "(sn>=m)";
    QTest::newRow("less") << "sn" << "<=" << "m" << "(sn<=m)";
    QTest::newRow("unescaped substring") << "cn" << "=" << "a*b" << "(cn=a*b)";
    QTest::newRow("parentheses as typed") << "cn" << "=" << "x)(uid=*" << "(cn=x)(uid=*)";
    // The value goes in exactly as typed, spaces included: " a " gives "(dn= a )".
    QTest::newRow("dn as an attribute") << "dn" << "=" << " a " << "(dn= a )";
}

void TestMainWindowCommands::quickSearchFilter()
{
    QFETCH(QString, attribute);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, filter);
    // filterText() is static, so this test needs neither a window nor a session.
    QCOMPARE(QuickSearchBar::filterText(attribute, op, value), filter);
}

void TestMainWindowCommands::quickSearchAgainstTheServer()
{
    // The session's results tab runs the search; here a small one that
    // reads what it is asked into a tab of its own.
    QList<SearchTabRequest> requests;
    int entries = 0, resultCode = 0;
    MorrickMainApp::searchTabOpener = [&](ConnectionSessionTab *session, const SearchTabRequest &request) {
        requests << request;
        // Started afresh for each request, so the checks after a search see the numbers of that
        // search alone.
        entries = 0;
        resultCode = 0;
        // On a worker, as the results tab reads.
        UiHandoff::runAnswering([&] {
            try {
                LdapSearchResults results = session->ldapConnection()->search(
                    request.baseDn, LdapConnection::Scope(request.scope), request.filter, request.attributes, false,
                    request.constraints);
                // When the server stops at the limit, the entries sent before that are still
                // counted here and the limit itself arrives as an exception. One search can
                // therefore leave both 100 entries and a result code.
                while (results.hasMore()) {
                    results.next();
                    ++entries;
                }
            } catch (const LdapException &e) {
                resultCode = e.resultCode();
            }
        });
        // The opener only adds the tab and returns it. Bringing it to the front, which is checked
        // further down, is left to the caller.
        auto *tab = new QWidget;
        session->innerFolder()->addTab(tab, request.tabTitle);
        return tab;
    };
    makeWindow();
    ConnectionSessionTab *session = openSession("Fixture");
    // Below the referral entry, which would end a subtree search of the base.
    const QString devices = "ou=Devices," + s.baseDn;
    // Changed after the session was opened: the search must take its base from the session's
    // record at the time it runs.
    session->connection()->setBaseDn(devices);
    auto *bar = m_window->findChild<QuickSearchBar *>();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->attributeBox()->currentText(), QStringLiteral("cn"));
    QCOMPARE(bar->valueField()->text(), QStringLiteral("*"));

    QLineEdit *maxResults = MorrickMainApp::maxResultsField;
    // Selecting first makes the typed digits replace the 1000 instead of being added to it.
    maxResults->selectAll();
    QTest::keyClicks(maxResults, "100");
    QTest::mouseClick(bar->findNowButton(), Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    // This refers to an element of the list, and the next search appends to that list and may move
    // it. All checks on the first request therefore come before the second search.
    const SearchTabRequest &first = requests.first();
    QCOMPARE(first.filter, QStringLiteral("(cn=*)"));
    QCOMPARE(MorrickMainApp::defaultSearchFilter, QStringLiteral("(cn=*)"));
    QCOMPARE(first.baseDn, devices);
    // In LDAP 2 is the scope of the whole subtree.
    QCOMPARE(first.scope, 2);
    QCOMPARE(first.tabTitle, QStringLiteral("  Search Results "));
    QVERIFY(first.closable);
    QCOMPARE(first.attributes, ConnectionSessionTab::entryReadAttributes());
    QCOMPARE(first.constraints.maxResults, 100);
    // Over 300 devices, the limit ends the search.
    QCOMPARE(resultCode, int(LdapResultCode::SizeLimitExceeded));
    QCOMPARE(entries, 100);
    QCOMPARE(session->innerFolder()->tabText(session->innerFolder()->currentIndex()),
             QStringLiteral("  Search Results "));

    // Operator "!=", a typed attribute and value; Clear empties the value only.
    QAction *notEqual = bar->operatorMenu()->actions().at(1);
    QCOMPARE(notEqual->text(), QStringLiteral("!="));
    notEqual->trigger();
    // The box is emptied first, or the typed keys would join the "cn" already there.
    bar->attributeBox()->setCurrentText(QString());
    QTest::keyClicks(bar->attributeBox(), "uid");
    bar->valueField()->clear();
    QTest::keyClicks(bar->valueField(), "alice");
    // Return in the value field starts the search just as the Find Now button does.
    QTest::keyClick(bar->valueField(), Qt::Key_Return);
    QCOMPARE(requests.last().filter, QStringLiteral("(!(uid=alice))"));
    // The negation still matches far more than 100 of the devices, so the limit ends this search
    // as well.
    QCOMPARE(entries, 100);
    // The session's own Schema View and Table View, and one results tab for each of the two
    // searches.
    QCOMPARE(session->innerFolder()->count(), 4);
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    QCOMPARE(bar->valueField()->text(), QString());
    QCOMPARE(bar->attributeBox()->currentText(), QStringLiteral("uid"));
    QTest::mouseClick(bar->findNowButton(), Qt::LeftButton);
    // Clear kept the attribute and the operator, so the empty value gives a negation with nothing
    // after the "=".
    QCOMPARE(requests.last().filter, QStringLiteral("(!(uid=))"));
    QCOMPARE(MorrickMainApp::quickSearchOperator, QStringLiteral("!="));

    // With no session only the filter is kept.
    MorrickMainApp::closeAllConnectionTabs();
    const auto before = requests.size();
    // The bar belongs to the window and outlives the sessions, so it can still be asked to search.
    bar->findNow();
    QCOMPARE(requests.size(), before);
    QCOMPARE(MorrickMainApp::defaultSearchFilter, QStringLiteral("(!(uid=))"));
}

void TestMainWindowCommands::maxResultsField()
{
    makeWindow();
    ConnectionSessionTab *session = openSession("Fixture");
    QLineEdit *field = MorrickMainApp::maxResultsField;
    QCOMPARE(field->text(), QStringLiteral("1000"));
    QTest::keyClicks(field, "x");
    // The letter is refused and the number stays as it was.
    QCOMPARE(field->text(), QStringLiteral("1000"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // An emptied field turns into "0" at once, so the text is a number at any time.
    QCOMPARE(field->text(), QStringLiteral("0"));
    field->selectAll();
    QTest::keyClicks(field, "250");
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("250"));
    // Typing changes the record of the open session as well as the text kept for the window.
    QCOMPARE(session->connection()->getEntryCountLimit(), QStringLiteral("250"));
}

void TestMainWindowCommands::connectionsList()
{
    makeWindow();
    ConnectionSessionTab *session = openSession("Lab");
    for (const QString &name : {QStringLiteral("Beta"), QStringLiteral("alpha"), QStringLiteral("copy of lab")})
        m_store->saveConnectionAsync(fixtureRecord(name));
    // A second record named "Lab", apart from the one the session holds. Deleting this one later
    // must therefore leave the session alone.
    m_store->saveConnectionAsync(fixtureRecord("Lab"));
    MorrickMainApp::toggleConnectionsTab(false);
    auto *pane = qobject_cast<ConnectionsListPane *>(session->connectionsTab.data());
    QVERIFY(pane);
    QCOMPARE(session->bottomFolder()->tabText(session->bottomFolder()->currentIndex()),
             QStringLiteral(" Connections  "));
    const QStringList names = pane->shownNames();
    // The order ignores case. By character code "Beta" would come first, as capitals sort before
    // small letters.
    QVERIFY(names.indexOf("alpha") < names.indexOf("Beta"));
    QCOMPARE(names.size(), m_store->getConnections().size()); // the two samples too

    // Nothing selected: only New Connection, and Paste once something was copied.
    pane->view()->clearSelection();
    // The items do not follow the selection by themselves; their states are worked out when this
    // is called.
    pane->enableMenuItems();
    QVERIFY(!pane->menuItem("Open Connection")->isEnabled());
    QVERIFY(!pane->menuItem("Copy Connection")->isEnabled());
    QVERIFY(!pane->menuItem("PasteConnection")->isEnabled());
    QVERIFY(!pane->menuItem("Delete Connection")->isEnabled());
    QVERIFY(!pane->menuItem("Properties")->isEnabled());

    pane->selectRecord(m_store->findConnection("Lab"));
    QVERIFY(pane->selectedRecord());
    choose(pane, "Copy Connection");
    QVERIFY(MorrickMainApp::getCopiedConnection());
    m_store->findConnection("Lab")->setHostName("changed.example");
    // Copying takes a snapshot: a change made to the stored record afterwards does not reach the
    // copy.
    QCOMPARE(MorrickMainApp::getCopiedConnection()->getHostName(), s.host);
    pane->view()->clearSelection();
    pane->enableMenuItems();
    QVERIFY(pane->menuItem("PasteConnection")->isEnabled());
    choose(pane, "PasteConnection");
    choose(pane, "PasteConnection");
    // The first paste is named "Copy of Lab", although "copy of lab" is stored already, so names
    // that differ in case are different names. The second finds "Copy of Lab" taken and puts
    // another "Copy of " in front.
    QVERIFY(m_store->connectionExists("Copy of Lab"));
    QVERIFY(m_store->connectionExists("Copy of Copy of Lab"));
    QVERIFY(m_store->findConnection("Copy of Lab") != m_store->findConnection("Copy of Copy of Lab"));
    // The record just pasted becomes the selected one.
    QCOMPARE(pane->selectedRecord()->getConnectionName(), QStringLiteral("Copy of Copy of Lab"));
    QCOMPARE(pane->shownNames().count("Copy of Lab"), 1);

    // Delete asks; No keeps the record, Yes removes it and leaves its session open.
    QStringList asked;
    // The answerer reads this by reference, so assigning to it changes the reply to the next
    // question.
    int answer = DialogCode::No;
    Prompts::setAnswerer([&](const PromptRequest &request) {
        asked << request.title + ": " + request.message;
        return answer;
    });
    pane->selectRecord(m_store->findConnection("Lab"));
    choose(pane, "Delete Connection");
    QCOMPARE(asked, QStringList{"Delete Confirmation: Are you sure to delete the connection\" Lab\""});
    QVERIFY(m_store->connectionExists("Lab"));
    answer = DialogCode::Yes;
    choose(pane, "Delete Connection");
    QVERIFY(!m_store->connectionExists("Lab"));
    QVERIFY(!pane->shownNames().contains("Lab"));
    QCOMPARE(MorrickMainApp::openSessions, QList<ConnectionSessionTab *>{session});
    QVERIFY(!session->isConnectionClosed());
}

void TestMainWindowCommands::connectionsListOpensAndEdits()
{
    makeWindow();
    ConnectionSessionTab *first = openSession("Lab");
    m_store->saveConnectionAsync(fixtureRecord("Second"));
    MorrickMainApp::toggleConnectionsTab(false);
    auto *pane = qobject_cast<ConnectionsListPane *>(first->connectionsTab.data());
    QVERIFY(pane);
    pane->selectRecord(m_store->findConnection("Second"));
    pane->enableMenuItems();
    QVERIFY(!pane->menuItem("Properties")->isEnabled()); // its dialog is not there yet

    // Stands in for the dialog: it edits the record in place and returns true, as for an accepted
    // change. The list and the store must then know the record by its new name.
    MorrickMainApp::connectionPropertiesEditor = [](QWidget *, const ConnectionPtr &record) {
        record->setConnectionName("Renamed");
        return true;
    };
    pane->enableMenuItems();
    QVERIFY(pane->menuItem("Properties")->isEnabled());
    choose(pane, "Properties");
    QVERIFY(pane->shownNames().contains("Renamed"));
    QVERIFY(m_store->connectionExists("Renamed"));

    // Open connects behind its progress dialog into a new session tab.
    choose(pane, "Open Connection");
    // Connecting goes on after the menu choice has returned, so the count is polled until the
    // second session is there.
    QTRY_COMPARE(MorrickMainApp::openSessions.size(), 2);
    QCOMPARE(MorrickMainApp::currentSession->connectionName(), QStringLiteral("Renamed"));
    QVERIFY(MorrickMainApp::currentSession->ldapConnection()->isBound());
}

void TestMainWindowCommands::connectionsListShowsTheWizardsNewRecord()
{
    // The store the program runs on: the wizard saves into it.
    SettingsStore *store = SettingsStore::getInstance();
    quietStartup(store->preferences());
    MorrickMainApp::settingsStore = store;
    makeWindow();
    ConnectionSessionTab *session = openSession("Lab");
    MorrickMainApp::toggleConnectionsTab(false);
    auto *pane = qobject_cast<ConnectionsListPane *>(session->connectionsTab.data());
    QVERIFY(pane);
    const QStringList before = pane->shownNames();

    QString created;
    // The wizard is modal and blocks the menu choice below until it closes. The timer is started
    // first and fills in the wizard from inside that wait.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [&, timer] {
        auto *wizard = qobject_cast<NewConnectionWizard *>(QApplication::activeModalWidget());
        // Not open yet; the next tick looks again.
        if (!wizard)
            return;
        // The timer is in the middle of its own signal, so it is deleted later and not on the
        // spot. Stopping it keeps further ticks out while the click on Finish is handled.
        timer->deleteLater();
        timer->stop();
        // The name that the wizard proposed is left unchanged, and it is how the new record is
        // found afterwards.
        created = wizard->hostPage()->connectionNameText()->text();
        wizard->hostPage()->hostNameCombo()->setEditText(QStringLiteral("new.example"));
        // With this checked, finishing would go on to connect to a made-up host.
        wizard->optionsPage()->connectNowCheck()->setChecked(false);
        wizard->button(QWizard::FinishButton)->click();
    });
    timer->start(10);
    choose(pane, "New Connection");
    QVERIFY(!created.isEmpty());
    QCOMPARE(pane->shownNames().size(), before.size() + 1);
    QVERIFY(pane->shownNames().contains(created));
    QVERIFY(pane->selectedRecord());
    QCOMPARE(pane->selectedRecord()->getConnectionName(), created);
    // Compares the pointers: the list hands out the store's own record, not a copy of it.
    QVERIFY(pane->selectedRecord() == store->findConnection(created));
    // cleanup() waits for m_store only, so the writes of this store have to be awaited here.
    store->waitForSaves();
    MorrickMainApp::settingsStore = m_store.get();
}

void TestMainWindowCommands::historyOverTabsAndEntries()
{
    makeWindow();
    ConnectionSessionTab *session = openSession("Fixture");
    QTabWidget *inner = session->innerFolder();
    QAction *back = MorrickMainApp::action("BackAction");
    QAction *forward = MorrickMainApp::action("ForwardAction");
    // A key is "Tab: " followed by the tab's text with all its spaces, so the tab "  Schema View "
    // becomes "Tab:   Schema View ". Opening the session has already made the first place.
    QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Tab: Fixture"));
    QVERIFY(!back->isEnabled());

    inner->setCurrentWidget(session->schemaTab());
    inner->setCurrentWidget(session->tableViewTab());
    // The newest place comes first. The Table View is missing because it is the current place, and
    // that is in neither list.
    QCOMPARE(MorrickMainApp::history.backKeys(), (QStringList{"Tab:   Schema View ", "Tab: Fixture"}));
    QVERIFY(back->isEnabled());
    QVERIFY(MorrickMainApp::action("BackwardNavigationAction")->isEnabled());

    back->trigger();
    QCOMPARE(inner->currentWidget(), session->schemaTab());
    QCOMPARE(MorrickMainApp::history.forwardKeys(), QStringList{"Tab:   Table View "});
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(inner->currentWidget(), session->tableViewTab());
    QVERIFY(!forward->isEnabled());

    // Entries of a results tree; a row removed since is skipped.
    auto *results = new QWidget;
    auto *tree = new QTreeView(results);
    auto *model = new QStandardItemModel(tree);
    model->appendRow(new QStandardItem("uid=alice"));
    model->appendRow(new QStandardItem("uid=bob"));
    tree->setModel(model);
    inner->addTab(results, "  Search Results ");
    inner->setCurrentWidget(results);
    MorrickMainApp::recordEntryVisit(session, tree, model->index(0, 0), nullptr);
    MorrickMainApp::recordEntryVisit(session, tree, model->index(1, 0), nullptr);
    QCOMPARE(MorrickMainApp::history.backKeys().mid(0, 2),
             (QStringList{"Entry: uid=alice", "Tab:   Search Results "}));
    // Bob moves up from row 1 to row 0, and his place must still lead to him and not to a row
    // number.
    model->removeRow(0);
    inner->setCurrentWidget(session->schemaTab());
    back->trigger(); // to uid=bob
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("uid=bob"));
    QCOMPARE(inner->currentWidget(), results);
    back->trigger(); // alice is gone: on to the results tab
    QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Tab:   Search Results "));
    // The skipped entry is not thrown away; it moves to the forward list like a place that was
    // visited.
    QVERIFY(MorrickMainApp::history.forwardKeys().contains("Entry: uid=alice"));

    // Closing the results tab drops its places from both lists.
    Q_EMIT inner->tabCloseRequested(inner->indexOf(results));
    for (const QString &key : MorrickMainApp::history.backKeys() + MorrickMainApp::history.forwardKeys())
        QVERIFY2(!key.startsWith("Entry: ") && key != "Tab:   Search Results ", qPrintable(key));
    // The Schema View and the Table View are left.
    QCOMPARE(inner->count(), 2);
    // Which places are left ahead depends on the steps above, so the action is compared with the
    // list and not with a fixed value.
    QCOMPARE(forward->isEnabled(), !MorrickMainApp::history.forwardPlaces().isEmpty());

    // 45 entries visited leave 41 places to go back to.
    auto *many = new QTreeView(session->schemaTab());
    auto *rows = new QStandardItemModel(many);
    for (int i = 0; i < 45; ++i)
        rows->appendRow(new QStandardItem(QStringLiteral("cn=device%1").arg(i)));
    many->setModel(rows);
    for (int i = 0; i < 45; ++i)
        MorrickMainApp::recordEntryVisit(session, many, rows->index(i, 0), nullptr);
    // After the last visit device44 is the current place and so not in this list. The 41 newest
    // before it run from device43 down to device3; older ones have dropped out.
    QCOMPARE(MorrickMainApp::history.backPlaces().size(), 41);
    QCOMPARE(MorrickMainApp::history.backKeys().first(), QStringLiteral("Entry: cn=device43"));
}

void TestMainWindowCommands::historyDropDowns()
{
    makeWindow();
    // Opened first, so its places lie deeper in the back list than those of the second session.
    ConnectionSessionTab *other = openSession("Other");
    ConnectionSessionTab *session = openSession("Fixture");
    QTabWidget *inner = session->innerFolder();
    for (const char *title : {"  One ", "  Two ", "  Three "}) {
        auto *tab = new QWidget;
        inner->addTab(tab, title);
        inner->setCurrentWidget(tab);
    }
    // Back list: Two, One, Schema/Table..., current Three.
    QCOMPARE(MorrickMainApp::history.backKeys().mid(0, 2), (QStringList{"Tab:   Two ", "Tab:   One "}));

    // The drop-down lists the places; choosing the third moves the first two.
    QMenu *menu = MorrickMainApp::action("BackwardNavigationAction")->menu();
    QVERIFY(menu);
    const QStringList backBefore = MorrickMainApp::history.backKeys();
    // The menu is filled when it is about to show. Nothing pops up here, so the signal is sent by
    // hand.
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    for (QAction *item : menu->actions())
        listed << item->text();
    QCOMPARE(listed, backBefore);
    // With Three current and the back list Two, One, X, choosing index 2 makes X current. Two and
    // One move to the forward list, with One nearest, and the back list loses its first three
    // places.
    menu->actions().at(2)->trigger();
    QCOMPARE(MorrickMainApp::history.forwardKeys().mid(0, 2), (QStringList{"Tab:   One ", "Tab:   Two "}));
    QCOMPARE(MorrickMainApp::history.backKeys(), backBefore.mid(3));
    QCOMPARE(MorrickMainApp::history.currentPlace()->key, backBefore.at(2));

    // The earlier connection tab closes; a place still shows its own session.
    MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(other));
    QMenu *forwardMenu = MorrickMainApp::action("ForwardNavigationAction")->menu();
    // The list is built anew, now that the other session has been closed.
    Q_EMIT forwardMenu->aboutToShow();
    forwardMenu->actions().at(0)->trigger();
    QCOMPARE(MorrickMainApp::connectionTabFolder->currentWidget(), session);
    QCOMPARE(inner->tabText(inner->currentIndex()), QStringLiteral("  One "));
}

void TestMainWindowCommands::closingConnectionTabs()
{
    MorrickMainApp::welcomeTabBuilder = [](QTabWidget *folder) {
        auto *tab = new QWidget;
        folder->addTab(tab, "  Welcome");
        return tab;
    };
    makeWindow();
    ConnectionSessionTab *a = openSession("A");
    ConnectionSessionTab *b = openSession("B");
    ConnectionSessionTab *c = openSession("C");
    MorrickMainApp::showWelcomeTab();
    QTabWidget *folder = MorrickMainApp::connectionTabFolder;
    // Three sessions and the Welcome tab.
    QCOMPARE(folder->count(), 4);
    // A QPointer turns null when its object is destroyed, so it can tell the end of the tab where
    // a plain pointer would dangle.
    QPointer<ConnectionSessionTab> closed = b;
    MorrickMainApp::closeConnectionTab(folder->indexOf(b));
    QCOMPARE(MorrickMainApp::openSessions, (QList<ConnectionSessionTab *>{a, c}));
    QVERIFY(MorrickMainApp::history.backKeys().filter("Tab: B").isEmpty());
    QVERIFY(!MorrickMainApp::history.currentPlace());
    QCOMPARE(folder->count(), 3);

    MorrickMainApp::closeAllConnectionTabs();
    // The Welcome tab goes as well, though it belongs to no session.
    QCOMPARE(folder->count(), 0);
    QVERIFY(MorrickMainApp::openSessions.isEmpty());
    QVERIFY(!MorrickMainApp::welcomeTab);
    QVERIFY(!folder->isVisible());
    QVERIFY(!MorrickMainApp::action("RebindAction")->isEnabled());
    QVERIFY(!MorrickMainApp::action("BackAction")->isEnabled());
    // The closed tab may be destroyed only once the event loop runs again, so this is polled.
    QTRY_VERIFY(!closed);
}

void TestMainWindowCommands::helpAndAboutOpenOnlyWebAddresses()
{
    makeWindow();
    QList<QUrl> opened;
    // The comma adds the address to the list and then returns true, which reports that a browser
    // has opened.
    ProductLinks::setBrowser([&](const QUrl &url) { return opened << url, true; });
    MorrickMainApp::action("OnlineHelpAction")->trigger();
    MorrickMainApp::action("AboutAction")->trigger();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0).toString(), ProductLinks::defaultAddress(ProductLinks::Link::OnlineHelp));
    QCOMPARE(opened.at(1).toString(), ProductLinks::defaultAddress(ProductLinks::Link::About));

    // Written after both links have been used once, so the addresses must be looked up again at
    // each use and not remembered.
    QFile links(ProductLinks::settingsFile());
    QVERIFY(links.open(QIODevice::WriteOnly));
    links.write("about=file:///etc/passwd\nonlineHelp=http://help.example/peltar\n");
    links.close();
    MorrickMainApp::action("AboutAction")->trigger();
    MorrickMainApp::action("OnlineHelpAction")->trigger();
    // Two more triggers but only one more address: the file: address for About never reaches the
    // browser, while the http one for the help does.
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.last().toString(), QStringLiteral("http://help.example/peltar"));

    // Where no browser opens, a message box names the address.
    LinkNotice::install();
    ProductLinks::setBrowser([](const QUrl &) { return false; });
    QString shown;
    // The message box is modal and holds up the trigger below until it is closed, so reading and
    // accepting it is arranged beforehand. If no box is up by then, shown stays empty and the
    // comparison fails.
    QTimer::singleShot(200, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    MorrickMainApp::action("OnlineHelpAction")->trigger();
    QCOMPARE(shown, LinkNotice::title() + "|" + LinkNotice::message("http://help.example/peltar"));
    // LinkNotice::install() put the receiver in place for the whole program, and cleanup() does
    // not remove it.
    ProductLinks::setNotOpenedReceiver({});
}

// The tests use widgets, so the main function made here creates a QApplication. The class with
// Q_OBJECT is defined in a source file, which is why the output of moc is included after it.
QTEST_MAIN(TestMainWindowCommands)
#include "tst_MainWindowCommands.moc"
