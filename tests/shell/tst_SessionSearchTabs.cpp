/*
 * Runs the real main window against a live LDAP test server and checks search results tabs, the
 * entry toolbar and the Back and Forward history. Each test gets its own window and settings store
 * from init, and cleanup closes both. A typical test calls openSession, then findNow,
 * waitForResults and select, in that order, because each step needs what the one before has
 * loaded. Prompts are answered with Ok and recorded in m_asked, so a test can check how many were
 * raised.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTableView.h"
#include "shell/EntryToolBar.h"
#include "certs/CertManager.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "shell/QuickSearchBar.h"
#include "session/SessionLog.h"
#include "MainWindowFixture.h"
#include "FixtureSession.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QTreeView>

// The session's search results tabs in the main window against the fixture:
// Find Now opens them, their trees fill in the background, selecting in
// them fills their own table and is a place of the Back and Forward history.
class TestSessionSearchTabs : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();
    // One temporary folder serves the whole run: initTestCase makes it both the certificate home
    // and the working directory, and it is removed with the test object.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    // Created in init and handed with m_store to closeMainWindow in cleanup, so it is valid just
    // while a test function runs.
    MorrickMainApp *m_window = nullptr;
    // Emptied in init, so its size counts the prompts of the current test alone.
    QList<PromptRequest> m_asked;

    // Returns once the base item and at least one child are in the tree, so callers may read the
    // first level straight away.
    ConnectionSessionTab *openSession(const QString &baseDn, bool followReferrals = false)
    {
        const ConnectionPtr r = fixtureRecord(QStringLiteral("Fixture"), baseDn, QStringLiteral("1000"));
        r->setEnableReferals(followReferrals);
        auto *session = openFixtureSession(r, m_window, MorrickMainApp::connectionTabFolder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // QTRY_VERIFY leaves the enclosing function with a plain return, which does not compile in
        // one that returns a pointer; the void lambda gives it something to leave. A timeout is
        // recorded as a failure, yet the session is still returned.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty()); }();
        return session;
    }

    // Find Now with attribute, value and the Max Results text as typed.
    DirectoryBrowser *findNow(ConnectionSessionTab *session, const QString &attribute, const QString &value,
                              const QString &maxResults = QStringLiteral("1000"))
    {
        auto *bar = m_window->findChild<QuickSearchBar *>();
        bar->attributeBox()->setEditText(attribute);
        bar->valueField()->setText(value);
        // Written on every call, since the field is static and would otherwise keep the limit of
        // an earlier search.
        MorrickMainApp::maxResultsField->setText(maxResults);
        // The count before the click is also the index of a tab appended by it: with 2 tabs open,
        // the new one is at index 2.
        const int tabs = session->innerFolder()->count();
        QTest::mouseClick(bar->findNowButton(), Qt::LeftButton);
        // Checked right after the click without waiting, so the tab has to open at once even
        // though its rows arrive later. Null tells the caller that no tab, or more than one, was
        // added.
        if (session->innerFolder()->count() != tabs + 1)
            return nullptr;
        return qobject_cast<DirectoryBrowser *>(session->innerFolder()->widget(tabs));
    }

    // Null while the model has no top-level item, which lets waitForResults poll it from the
    // moment the tab opens.
    static DirectoryTreeItem *resultsRoot(DirectoryBrowser *results)
    {
        return results->treeModel()->topLevelCount() ? results->treeModel()->topLevelItem(0) : nullptr;
    }

    static void waitForResults(DirectoryBrowser *results)
    {
        // The opening parenthesis belongs to the count, as in "Search Results (1)", and serves as
        // the sign that the search has ended. An empty or refused search ends the wait too, with
        // "(0)". On a timeout just this helper returns; the calling test goes on.
        QTRY_VERIFY(resultsRoot(results) && resultsRoot(results)->text.contains(QLatin1Char('(')));
    }

    // Keeps the order of the model; a test that cannot rely on that order sorts the list itself.
    static QStringList childTexts(const DirectoryTreeItem *item)
    {
        QStringList texts;
        for (const auto &child : item->children())
            texts << child->text;
        return texts;
    }

    static void select(DirectoryBrowser *browser, const DirectoryTreeItem *item)
    {
        const QModelIndex index = browser->treeModel()->indexOf(item);
        // ClearAndSelect makes the item both the current one and the sole selected one, so nothing
        // chosen earlier remains in the selection.
        browser->tree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Waits for the entry request this selection starts, so callers can look at the table
        // afterwards. A failure here leaves the helper, not the test that called it.
        QVERIFY(requestDone(browser->entryRequest()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip all the test functions, so none of them
        // runs without a server.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // By default SIGPIPE ends the process when it writes to a socket whose other end has
        // closed.
        LdapConnection::ignoreSigpipe();
        CertManager::setHomeFolder(m_home.path());
        // Relative paths used during the run now resolve inside the temporary folder.
        QVERIFY(QDir::setCurrent(m_home.path()));
        SessionLog::setLogToFileSource([] { return false; });
        // Installed once for the run, ahead of the first window; init does not repeat it.
        ConnectionSessionTab::installSearchTabOpener();
    }

    // Qt Test calls this before each test function and again for each data row, so the two
    // referral rows get separate windows.
    void init()
    {
        m_store = openMainWindowStore();
        m_asked.clear();
        // Set before the window is built, so prompts raised during its construction are recorded
        // as well.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return int(DialogCode::Ok);
        });
        m_window = new MorrickMainApp;
        m_window->resize(1400, 800);
        // isVisible is true just for widgets whose parents are shown, and the toolbar test depends
        // on it.
        m_window->show();
    }

    void cleanup()
    {
        // The answerer captures this object; it is removed before the window closes, so closing
        // adds nothing to m_asked.
        Prompts::setAnswerer({});
        closeMainWindow(m_window, m_store);
    }

    void findNowOpensAResultsTab()
    {
        ConnectionSessionTab *session = openSession(s.baseDn);
        // Taken before the search, to show later that selecting in the results tab left this table
        // alone; the number of rows is what gets compared.
        const QList<AttributeRow> tableViewRows = session->browser()->table()->rowModel()->rows();
        DirectoryBrowser *results = findNow(session, QStringLiteral("uid"), QStringLiteral("alice"));
        QVERIFY(results);
        QTabWidget *inner = session->innerFolder();
        QCOMPARE(inner->currentWidget(), results);
        QVERIFY(inner->tabBar()->tabButton(inner->indexOf(results), QTabBar::RightSide));
        waitForResults(results);
        // A subtree search from the base: the referral entry is passed over.
        QCOMPARE(resultsRoot(results)->text, QStringLiteral("Search Results (1)"));
        // The tab shows the same text as the root item, with two spaces in front.
        QCOMPARE(inner->tabText(inner->indexOf(results)), QStringLiteral("  Search Results (1)"));
        QCOMPARE(childTexts(resultsRoot(results)), QStringList{"uid=alice"});
        // The search also stores its filter, built from attribute and value: uid and alice give
        // (uid=alice).
        QCOMPARE(MorrickMainApp::defaultSearchFilter, QStringLiteral("(uid=alice)"));

        // Its entry fills the tab's own table; the Table View keeps its rows.
        select(results, resultsRoot(results)->children().front().get());
        QTRY_COMPARE(results->currentDn(), "uid=alice,ou=People," + s.baseDn);
        QVERIFY(!results->table()->rowModel()->rows().isEmpty());
        QCOMPARE(session->browser()->table()->rowModel()->rows().size(), tableViewRows.size());

        // Every Find Now opens a further tab; a filter the server refuses is
        // reported once and its tab stays, empty.
        DirectoryBrowser *refused = findNow(session, QStringLiteral("cn"), QStringLiteral("(((bad"));
        QVERIFY(refused);
        waitForResults(refused);
        QCOMPARE(resultsRoot(refused)->text, QStringLiteral("Search Results (0)"));
        // Polled, because the prompt may come later than the finished count; a second prompt would
        // make the size 2 and fail.
        QTRY_COMPARE(m_asked.size(), 1);
        // The session's own tabs hold indexes 0 and 1, so the first search stays at 2 and the
        // refused one follows at 3.
        QCOMPARE(inner->indexOf(results), 2);

        // Closing them leaves the session's own tabs.
        Q_EMIT inner->tabCloseRequested(inner->indexOf(refused));
        // The index is looked up afresh for each close, because removing a tab can shift those
        // after it.
        Q_EMIT inner->tabCloseRequested(inner->indexOf(results));
        QCOMPARE(inner->count(), 2);
    }

    // Rows show their first RDN; two that would read the same show where
    // they lie below the search base; each row's tooltip and, once chosen,
    // the status line give its whole DN.
    void sameNamesAreToldApart()
    {
        // A separate connection with the root account writes the test entries. It is declared
        // before the tree that is given it, so it is destroyed after the tree.
        LdapConnection admin;
        admin.connect(s.host, s.port, 5000);
        admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        TestTree tree(admin, QStringLiteral("test-samenames"));
        const QString a = tree.addOu(QStringLiteral("A"), tree.dn());
        const QString b = tree.addOu(QStringLiteral("B"), tree.dn());
        tree.addPerson(QStringLiteral("bob"), a);
        const QString bobB = tree.addPerson(QStringLiteral("bob"), b);
        // The name solo occurs once, so its row stays "cn=solo", while the two bobs gain "ou=A"
        // and "ou=B".
        tree.addPerson(QStringLiteral("solo"), a);
        ConnectionSessionTab *session = openSession(tree.dn());
        DirectoryBrowser *results = findNow(session, QStringLiteral("objectClass"), QStringLiteral("person"));
        QVERIFY(results);
        waitForResults(results);
        QStringList texts = childTexts(resultsRoot(results));
        // The server may return the entries in any order, so the texts are sorted before
        // comparing.
        texts.sort();
        QCOMPARE(texts, (QStringList{"cn=bob,ou=A", "cn=bob,ou=B", "cn=solo"}));
        const DirectoryTreeItem *inB = nullptr;
        for (const auto &child : resultsRoot(results)->children()) {
            const QModelIndex index = results->treeModel()->indexOf(child.get());
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), LdapDn::displayForm(child->childDn));
            // Matched by DN rather than by row text, as the text is the very thing under test.
            if (LdapDn::equals(child->childDn, bobB))
                inB = child.get();
        }
        QVERIFY(inB);
        const QModelIndex index = results->treeModel()->indexOf(inB);
        // visualRect gives a point that can be clicked just when the row lies inside the viewport.
        results->tree()->scrollTo(index);
        // A real click instead of select, so the path from mouse to entry and status line is
        // covered.
        QTest::mouseClick(results->tree()->viewport(), Qt::LeftButton, {}, results->tree()->visualRect(index).center());
        QVERIFY(requestDone(results->entryRequest()));
        QCOMPARE(results->currentDn(), inB->childDn);
        QCOMPARE(MorrickMainApp::statusText->text(), "1 items selected - " + LdapDn::displayForm(bobB));
    }

    void maxResultsBoundsTheSearch()
    {
        ConnectionSessionTab *session = openSession(s.baseDn);
        DirectoryBrowser *results = findNow(session, QStringLiteral("cn"), QStringLiteral("device*"),
                                            QStringLiteral("100"));
        QVERIFY(results);
        waitForResults(results);
        // The plus sign says more entries matched than the limit let through; the root holds
        // exactly 100.
        QCOMPARE(resultsRoot(results)->text, QStringLiteral("Search Results (100+)"));
        QCOMPARE(int(resultsRoot(results)->children().size()), 100);

        // The root counts the rows it holds, in red for a cut result, and
        // the referral object under the base that came as a reference.
        select(results, resultsRoot(results));
        QCOMPARE(MorrickMainApp::itemCountLabel->text(),
                 QStringLiteral("100 Items - Size Limit Exceeded - 1 Reference not followed"));
        QCOMPARE(MorrickMainApp::itemCountLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // Each row becomes the follow flag of one run, which openSession passes to the connection
    // record.
    void referralsFollowedAsTheSettingsSay_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::newRow("followed") << true;
        QTest::newRow("not followed") << false;
    }
    void referralsFollowedAsTheSettingsSay()
    {
        QFETCH(bool, follow);
        // ou=Remote refers to ou=People: followed, alice is found through it too.
        ConnectionSessionTab *session = openSession(s.baseDn, follow);
        DirectoryBrowser *results = findNow(session, QStringLiteral("uid"), QStringLiteral("alice"));
        waitForResults(results);
        const QString alice = "uid=alice,ou=People," + s.baseDn;
        QStringList dns;
        for (const auto &c : resultsRoot(results)->children())
            dns << c->childDn;
        // Both paths lead to the same DN, and the results keep both hits: two equal rows when
        // followed, one when not.
        QCOMPARE(dns, follow ? (QStringList{alice, alice}) : (QStringList{alice}));

        // The first level under the base reads through the referral as well.
        const QStringList firstLevel = childTexts(session->browser()->treeModel()->topLevelItem(0));
        // Followed, ou=Remote appears under the name of its target, so ou=People is listed twice;
        // otherwise just the real one is there.
        QCOMPARE(firstLevel.count(QStringLiteral("ou=People")), follow ? 2 : 1);
        QVERIFY(!firstLevel.contains(QStringLiteral("ou=Remote")));
        // Neither setting may raise a prompt: an unfollowed referral is passed over quietly.
        QVERIFY(m_asked.isEmpty());
    }

    void entryToolBar()
    {
        ConnectionSessionTab *session = openSession(s.baseDn);
        // The toolbar sits in the corner of the outer tab folder, not inside a session, so it has
        // to adapt to whichever inner tab is shown.
        auto *bar = MorrickMainApp::connectionTabFolder->cornerWidget(Qt::TopRightCorner);
        auto *tools = qobject_cast<EntryToolBar *>(bar);
        QVERIFY(tools && tools->isVisible());
        // Refresh, then the two toggles (whose tips follow what they show).
        const QList<QAction *> left = tools->sessionToolBar()->actions();
        QCOMPARE(left.at(0)->toolTip(), QStringLiteral("Refresh"));
        QVERIFY(left.at(1)->isSeparator());
        QCOMPARE(left.at(2), ConnectionSessionTab::connectionsToggleItem.data());
        QCOMPARE(left.at(3), ConnectionSessionTab::logToggleItem.data());
        // Separators are written as "|", so one comparison covers the order and the grouping of
        // the menu.
        QStringList view;
        for (QAction *a : tools->viewMenu()->actions())
            view << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(view, (QStringList{"Show All", "Show Required Attributes", "Show Attributes with values", "|",
                                    "Show Size Column", "Show Type Column", "Show Required Column", "|",
                                    "Show Table Grid Lines", "|", "Show Value Editors", "Preferences..."}));

        // The Add items that need an entry wait for one; the wizard's items
        // wait for the wizard.
        int wizards = 0;
        // Counts the calls instead of opening a wizard. It refers to the local counter, so it must
        // not be called after this function has returned.
        EntryToolBar::newEntryWizardOpener = [&](ConnectionSessionTab *, const QString &) { ++wizards; };
        QMenu *add = tools->addMenu();
        // Searches the menu on every call by exact text and gives null when there is no such item.
        const auto item = [add](const char *text) {
            for (QAction *a : add->actions())
                if (a->text() == QLatin1String(text))
                    return a;
            // The cast gives both return statements the type QAction *, which the deduced return
            // type of a lambda requires.
            return static_cast<QAction *>(nullptr);
        };
        // The signal is emitted by hand, because the items are enabled or disabled when the menu
        // is about to show; this updates them without opening a popup.
        Q_EMIT add->aboutToShow();
        QVERIFY(!item("New Entry like this entry")->isEnabled());
        QVERIFY(item("New User")->isEnabled());
        QVERIFY(!item("Add Attribute")->isEnabled());
        DirectoryBrowser *tableView = session->browser();
        const DirectoryTreeItem *groups = nullptr;
        for (const auto &c : tableView->treeModel()->topLevelItem(0)->children())
            if (c->text == QLatin1String("ou=Groups"))
                groups = c.get();
        select(tableView, groups);
        // Choosing an entry does not refresh the items by itself here, so the menu is announced
        // again before they are read.
        Q_EMIT add->aboutToShow();
        QVERIFY(item("New Entry like this entry")->isEnabled());
        item("New Entry Wizard")->trigger();
        QCOMPARE(wizards, 1);
        EntryToolBar::newEntryWizardOpener = nullptr;
        item("New User")->trigger(); // still enabled from the last showing: nothing opens
        QCOMPARE(wizards, 1);

        // Columns and grid lines reach every table of the session; a row
        // filter the one shown.
        DirectoryBrowser *results = findNow(session, QStringLiteral("uid"), QStringLiteral("alice"));
        waitForResults(results);
        tools->viewItem(QStringLiteral("Show Size Column"))->trigger();
        tools->viewItem(QStringLiteral("Show Table Grid Lines"))->trigger();
        // The column position comes from one table's model and is used for both tables.
        const int size = tableView->table()->rowModel()->columnOf(AttributeRowModel::SizeColumn);
        for (DirectoryBrowser *view : {tableView, results}) {
            // Size column and grid start out shown, so one trigger each turns them off, in the
            // Table View and in the results tab alike.
            QVERIFY(view->table()->isColumnHidden(size));
            QVERIFY(!view->table()->showGrid());
        }
        // findNow left the results tab in front, so the filter goes there and the Table View stays
        // at All.
        tools->viewItem(QStringLiteral("Show Required Attributes"))->trigger();
        QCOMPARE(results->table()->rowFilter(), EntryTableView::RowFilter::Required);
        QCOMPARE(tableView->table()->rowFilter(), EntryTableView::RowFilter::All);
        session->innerFolder()->setCurrentWidget(session->tableViewTab());
        // The check mark follows the tab in front: Show All here, Show Required Attributes again
        // once the results return.
        QVERIFY(tools->viewItem(QStringLiteral("Show All"))->isChecked());
        session->innerFolder()->setCurrentWidget(session->schemaTab());
        QVERIFY(!tools->isVisible());
        session->innerFolder()->setCurrentWidget(results);
        QVERIFY(tools->isVisible());
        QVERIFY(tools->viewItem(QStringLiteral("Show Required Attributes"))->isChecked());

        // Refresh reads a read item again; the entry shown is read again too.
        DirectoryTreeItem *base = tableView->treeModel()->topLevelItem(0);
        session->innerFolder()->setCurrentWidget(session->tableViewTab());
        select(tableView, base);
        // The id is kept rather than the pointer, because the refresh destroys the child items.
        const quint64 firstChild = base->children().front()->id();
        tools->sessionToolBar()->actions().constFirst()->trigger();
        QTRY_VERIFY(base->alreadyExpanded && !base->children().empty());
        // The old id is gone, which proves the children were read anew and not merely left in
        // place.
        QVERIFY(!tableView->treeModel()->itemById(firstChild));
        QTRY_COMPARE(tableView->currentDn(), s.baseDn);

        // showEntry fills the Table View; reloadEntryWithEditor the shown tab.
        session->showEntry("uid=bob,ou=People," + s.baseDn);
        QTRY_COMPARE(tableView->currentDn(), "uid=bob,ou=People," + s.baseDn);
        session->innerFolder()->setCurrentWidget(results);
        session->reloadEntryWithEditor("uid=carol,ou=People," + s.baseDn);
        QTRY_COMPARE(results->currentDn(), "uid=carol,ou=People," + s.baseDn);
        // The Table View still shows bob, so reloading carol reached the results tab alone.
        QTRY_COMPARE(tableView->currentDn(), "uid=bob,ou=People," + s.baseDn);
    }

    void selectedEntriesArePlacesOfTheHistory()
    {
        ConnectionSessionTab *session = openSession(s.baseDn);
        DirectoryBrowser *tableView = session->browser();
        DirectoryBrowser *results = findNow(session, QStringLiteral("uid"), QStringLiteral("b*"));
        waitForResults(results);
        select(results, resultsRoot(results)->children().front().get()); // uid=bob

        QTabWidget *inner = session->innerFolder();
        // Changing tabs is a place of its own in the history, between the two entries.
        inner->setCurrentWidget(session->tableViewTab());
        DirectoryTreeItem *base = tableView->treeModel()->topLevelItem(0);
        DirectoryTreeItem *groups = nullptr;
        for (const auto &c : base->children())
            if (c->text == QLatin1String("ou=Groups"))
                groups = c.get();
        select(tableView, groups);
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Entry: ou=Groups"));
        // The nearest place comes first. The first two are compared, since opening the session and
        // searching may leave older ones behind.
        QCOMPARE(MorrickMainApp::history.backKeys().mid(0, 2),
                 (QStringList{"Tab:   Table View ", "Entry: uid=bob"}));

        // Back over the tab to the entry: its tab and its table show it again.
        QAction *back = MorrickMainApp::action(QStringLiteral("BackAction"));
        // The first step goes from ou=Groups to the tab change, the second from there to uid=bob.
        back->trigger();
        back->trigger();
        QCOMPARE(inner->currentWidget(), results);
        QCOMPARE(results->tree()->currentIndex().data().toString(), QStringLiteral("uid=bob"));
        // The tree selection is back at once, while the entry is read from the server again and
        // has to be waited for.
        QTRY_COMPARE(results->currentDn(), "uid=bob,ou=People," + s.baseDn);
        // Forward keys also start with the nearest place, so the two steps back appear in the
        // order they would be redone.
        QCOMPARE(MorrickMainApp::history.forwardKeys().mid(0, 2),
                 (QStringList{"Tab:   Table View ", "Entry: ou=Groups"}));
        MorrickMainApp::action(QStringLiteral("ForwardAction"))->trigger();
        MorrickMainApp::action(QStringLiteral("ForwardAction"))->trigger();
        QCOMPARE(inner->currentWidget(), session->tableViewTab());
        QTRY_COMPARE(tableView->currentDn(), "ou=Groups," + s.baseDn);
    }
};

// Supplies main with an application object and runs the private slots as tests. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestSessionSearchTabs)
#include "tst_SessionSearchTabs.moc"
