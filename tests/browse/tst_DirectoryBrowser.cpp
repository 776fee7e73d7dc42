/*
 * Drives a session's directory browser against a live slapd fixture and checks what reaches the
 * tree, the entry table and the status widgets. Reads run on background jobs, so a test starts one
 * by expanding, selecting or searching, then lets the event loop turn until the item, request or
 * job pointer shows the end. Prompts are caught by an installed answerer and collected in m_asked,
 * which lets tests count the errors reported. Where the server has to misbehave, the session is
 * connected through an LdapRelay that cuts, stalls or alters the traffic, or to a second server
 * that can be stopped. The settings, limit text and status widgets are static members of
 * MorrickMainApp, set up once and partly reset before each test.
 */
#include "ui/JobProgressView.h"
#include "session/BackgroundJob.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTableView.h"
#include "ui/JobProgressWindow.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "platform/UiHandoff.h"
#include "ldap/LdapException.h"

#include "FixtureSession.h"
#include "LdapRelay.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <memory>

namespace {

// A job that asks the user-interface thread a question and then works until
// it is told to stop, looking at its session's connection at the end.
class AskingJob : public BackgroundJob
{
public:
    // What the job observed, held by shared_ptr in both the job and the test, so the test can
    // still read it once the job is gone. The flags are atomic because they are written and read
    // on different threads.
    struct Seen
    {
        // Set by the function handed to the user-interface thread, so it turns true only if that
        // thread got round to running it.
        std::atomic<bool> asked{false};
        // Written as the worker's last act; stays false if the connection was already gone by
        // then.
        std::atomic<bool> connectionAtEnd{false};
    };

    // The session is kept as a bare pointer, so it has to outlive run(). The closing test depends
    // on closeConnection() waiting for the worker before the session is deleted.
    AskingJob(ConnectionSessionTab *session, std::shared_ptr<Seen> seen)
        : BackgroundJob(nullptr, session->sessionLog(), {QStringLiteral("Asking"), QString(), QString()})
        , m_session(session)
        , m_seen(std::move(seen))
    {
    }

protected:
    // Runs on the worker thread and ends only when shouldContinue() turns false, so whoever closes
    // the session has to ask this job to stop as well as wait for it.
    void run() override
    {
        // Gives the test time to move on to the expand and the close, so the question below is
        // likely to arrive while the user-interface thread is already busy closing.
        QThread::msleep(50);
        // The worker is held here until the user-interface thread has run the function. A close
        // that merely blocked on the worker would leave each thread waiting for the other.
        UiHandoff::sync(QCoreApplication::instance(), [this] { m_seen->asked = true; });
        while (shouldContinue())
            QThread::msleep(5);
        // Read after the stop request, not before: it shows whether the close keeps the connection
        // until its workers have returned.
        m_seen->connectionAtEnd = m_session->ldapConnection() != nullptr;
    }

private:
    ConnectionSessionTab *m_session;
    std::shared_ptr<Seen> m_seen;
};

} // namespace

// The session's Table View against the fixture: the first level, child
// reads with their size limit, Cancel and the close box, the entry table and
// a search results tree.
class TestDirectoryBrowser : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared before m_settings, so it is destroyed after it and the directory is still there
    // while the store goes.
    QTemporaryDir m_home;
    // Owns the store; MorrickMainApp gets only a bare pointer to it, which cleanupTestCase() takes
    // back.
    std::unique_ptr<SettingsStore> m_settings;
    // This and the two labels below stand where the application's own status widgets would be.
    // MorrickMainApp points to them, so text and colours written by the browser can be compared
    // here.
    QLineEdit m_status;
    QLabel m_itemCount;
    QLabel m_entryInfo;
    // Each prompt the answerer received since init(), in order. Its size is how tests tell one
    // report from none or from two.
    QList<PromptRequest> m_asked;

    // A session whose first level has been read.
    ConnectionSessionTab *open(QTabWidget &folder, const QString &baseDn)
    {
        auto *session = openFixtureSession(fixtureRecord(QStringLiteral("browse"), baseDn), &folder, &folder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // QTRY_VERIFY returns without a value when it fails, which a function returning a pointer
        // can't do, so it sits in a lambda. A failure therefore leaves just the lambda: the test
        // is marked failed, but the session is still returned and the caller goes on.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty()); }();
        return session;
    }

    // A session through relay (its first level read), with the record's
    // time limit in seconds.
    ConnectionSessionTab *openThrough(QTabWidget &folder, const LdapRelay &relay, const QString &timeout)
    {
        ConnectionPtr record = fixtureRecord(QStringLiteral("relayed"), s.baseDn);
        // Pointing the record at the relay's port makes the session's traffic pass through it.
        // Callers declare the relay before the tab widget, so the widget is destroyed first and
        // the relay last.
        record->setPort(QString::number(relay.port()));
        // Tests that stall the server and then cancel pass "0", so that the read doesn't end by
        // itself first; the test that waits for the time limit passes "1".
        record->setTimeout(timeout);
        auto *session = openFixtureSession(record, &folder, &folder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty()); }();
        return session;
    }

    // A session bound as the sample user the fixture limits and refuses.
    ConnectionSessionTab *openAsOscar(QTabWidget &folder)
    {
        // Its first level is a leaf's: a level of many entries would meet its limit.
        ConnectionPtr record = fixtureRecord(QStringLiteral("oscar"), QStringLiteral("cn=Boss,") + s.baseDn);
        record->setBindDN(QStringLiteral("uid=oscar,ou=People,") + s.baseDn);
        record->setPassword(TestServer::samplePassword());
        auto *session = openFixtureSession(record, &folder, &folder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // A leaf has no children to wait for, so the end of the first read is seen from the
        // expanded flag instead of from a non-empty child list.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->expanded); }();
        QTest::qWait(20);
        return session;
    }

    // The texts in tree order, with the placeholder child of an unread level written as "<dummy>".
    // An unread level thus compares equal to the one-element list "<dummy>", and a leaf to an
    // empty list.
    static QStringList childTexts(const DirectoryTreeItem *item)
    {
        QStringList texts;
        for (const auto &child : item->children())
            texts << (child->isDummy ? QStringLiteral("<dummy>") : child->text);
        return texts;
    }

    // First child whose text matches exactly, or nullptr. The text includes any mark, so a level
    // cut at 100 is found as "ou=Devices (100+)" and no longer as "ou=Devices". The pointer is
    // borrowed from the parent, which owns its children.
    static DirectoryTreeItem *child(const DirectoryTreeItem *item, const QString &text)
    {
        for (const auto &c : item->children())
            if (c->text == text)
                return c.get();
        return nullptr;
    }

    // Expands item in the view as a user does and waits for its children.
    static void expandAndWait(DirectoryBrowser *browser, DirectoryTreeItem *item)
    {
        browser->tree()->expand(browser->treeModel()->indexOf(item));
        // alreadyExpanded, not the view's expanded state, tells that the children have arrived. If
        // the wait runs out, the macro returns from this helper alone, and the calling test
        // carries on with its next line.
        QTRY_VERIFY(item->alreadyExpanded);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket whose peer has closed raises SIGPIPE, which by default ends the
        // process. Tests here cut connections on purpose, so without this one of them could take
        // the whole run down.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        // A failure in initTestCase() makes Qt Test skip the test functions, so nothing below runs
        // without a server.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_home.path());
        MorrickMainApp::settingsStore = m_settings.get();
        MorrickMainApp::statusText = &m_status;
        MorrickMainApp::itemCountLabel = &m_itemCount;
        MorrickMainApp::entryInfoLabel = &m_entryInfo;
        // With an answerer installed a prompt is answered with Ok at once and recorded, so no
        // modal dialog holds up a test that runs unattended.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return int(DialogCode::Ok);
        });
    }

    // Qt Test calls this before each test function and again before each data row, so the prompt
    // counts start from zero for every row.
    void init()
    {
        // Tests lower this static text to 100 to provoke the size limit; without the reset the
        // lower limit would carry over into the next test.
        MorrickMainApp::maxResultsText = QStringLiteral("1000");
        m_asked.clear();
        m_status.clear();
    }

    void cleanupTestCase()
    {
        // The answerer captures this object and the settings pointer refers to a member of it, so
        // both are dropped before the object is destroyed.
        Prompts::setAnswerer({});
        MorrickMainApp::settingsStore = nullptr;
    }

    // The entry read on a click runs on a worker: a server that stops
    // answering (stopped with SIGSTOP) leaves the window answering; the
    // read's window shows with Cancel, which abandons the read, and closing
    // the session while a read waits goes on at once.
    void entryReadOfAStoppedServer()
    {
        QTemporaryDir dir;
        // A server of its own, since stopping the shared one would stall whatever else is using
        // it. The directory is declared first and so outlives the server that keeps its files
        // there.
        SecondServer second(dir.path() + QStringLiteral("/slapd"));
        QVERIFY(second.server().isValid());
        QVERIFY(second.pid() > 0);
        ConnectionPtr r = fixtureRecord(QStringLiteral("stopped"), s.baseDn);
        r->setPort(QString::number(second.server().port));
        QTabWidget folder;
        ConnectionSessionTab *session = openFixtureSession(r, &folder, &folder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // The child has to be in the tree before the server is stopped, as no further level can be
        // read afterwards.
        QTRY_VERIFY(model->topLevelCount() == 1 && child(model->topLevelItem(0), QStringLiteral("ou=People")));
        DirectoryTreeItem *people = child(model->topLevelItem(0), QStringLiteral("ou=People"));

        // Declared after the server object, so it is destroyed before it. It stays in scope to the
        // end of the test, which means the close at the bottom also happens with the server
        // stopped.
        const SecondServer::Pause pause(second.pid());
        // A stop signal takes effect a little after it is sent; selecting before then could still
        // get an answer and leave no read waiting.
        QTRY_VERIFY_WITH_TIMEOUT(second.isStopped(), 5000);

        QElapsedTimer clock;
        clock.start();
        session->browser()->tree()->selectionModel()->setCurrentIndex(
            model->indexOf(people), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The selection has to return within a second although no answer can come. A read made on
        // this thread would sit in the call above instead.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        LatestRequest *read = session->browser()->entryRequest();
        QVERIFY(read->isWaiting());
        JobProgressWindow *window = nullptr;
        // The window needn't be there at once, so it is looked up again on each turn of the event
        // loop. The assignment is inside the condition to keep the pointer that ended the wait.
        QTRY_VERIFY((window = progressWindow(QStringLiteral("Reading Entry"))) != nullptr);
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!read->isWaiting());
        // An abandoned read leaves no entry current, although the tree still has ou=People
        // selected.
        QCOMPARE(session->browser()->currentDn(), QString());

        // Starts a second read that can't be answered, this time to be ended by closing the
        // session instead of by Cancel.
        session->browser()->showEntry(people->childDn);
        QVERIFY(read->isWaiting());
        clock.restart();
        MorrickMainApp::closeSession(session);
        // The bound is generous on purpose of the check: it separates a close that goes on at once
        // from one that waits for a server which never replies.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void firstLevelOfRootDseAndOfBase()
    {
        QTabWidget folder;
        // An empty base DN opens at the root DSE, whose first level is the server's naming
        // context: one child, "dc=example", with the fixture's base as its DN.
        ConnectionSessionTab *session = open(folder, QString());
        DirectoryTreeItem *root = session->browser()->treeModel()->topLevelItem(0);
        QCOMPARE(root->text, QStringLiteral("RootDSE"));
        QCOMPARE(childTexts(root), QStringList{QStringLiteral("dc=example")});
        QCOMPARE(root->children().front()->childDn, s.baseDn);

        // Under a base: its children sorted ignoring case, the referral left
        // out, kinds and expanders from the server's answers.
        ConnectionSessionTab *based = open(folder, s.baseDn);
        root = based->browser()->treeModel()->topLevelItem(0);
        QCOMPARE(root->text, s.baseDn);
        // (Other tests add their own subtrees under the base meanwhile.)
        const QStringList texts = childTexts(root);
        for (const char *name : {"cn=Boss", "ou=Devices", "ou=Groups", "ou=People"})
            QVERIFY2(texts.contains(QLatin1String(name)), name);
        QVERIFY(!texts.contains(QStringLiteral("ou=Remote")));
        QStringList sorted = texts;
        // Sorted with the order the browser is expected to use and compared with the list as
        // shown, so the check holds whichever other subtrees happen to be present.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(texts, sorted);
        // ou=Remote, a referral object, came as a reference nobody followed.
        QCOMPARE(m_itemCount.text(),
                 QString::number(texts.size()) + QStringLiteral(" Items - 1 Reference not followed"));
        // Items read by browsing carry the flag "false"; those of a search results tree carry
        // "true", as searchResultsTree() checks.
        for (const auto &c : root->children()) {
            QCOMPARE(c->searchFlag, std::optional<QString>(QStringLiteral("false")));
            QCOMPARE(c->parentDn, s.baseDn);
        }
        // The placeholder child gives an unread level its expander; it is there because the server
        // said the entry has children, before any of them is read.
        QCOMPARE(childTexts(child(root, "ou=People")), QStringList{"<dummy>"});
    }

    // With referrals off a level's referral objects come as references: the
    // level says how many it holds that were not followed.
    void referencesNotFollowedAreCounted()
    {
        // A separate connection bound as the root user, used to write the test's entries; the
        // session under test has its own.
        LdapConnection admin;
        admin.connect(s.host, s.port, 5000);
        admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        // With this control the server treats a referral object as a plain entry. Without it, an
        // add or delete aimed at one would be answered with the referral itself.
        const QList<LdapControl> manageDsaIt{{QStringLiteral("2.16.840.1.113730.3.4.2"), false, {}}};
        TestTree tree(admin, QStringLiteral("test-references"));
        // A referral object goes only when the request says it means the
        // object; the tree's own removal could not take them.
        struct Referrals
        {
            LdapConnection &admin;
            const QList<LdapControl> &controls;
            QStringList dns;
            // Runs also when a failed check returns early. Locals are destroyed in reverse order,
            // so the referral objects go first, then the tree that holds them, and the admin
            // connection last, as both need it for their deletes.
            ~Referrals()
            {
                for (const QString &dn : std::as_const(dns))
                    admin.remove(dn, controls);
            }
        } referrals{admin, manageDsaIt, {}};
        {
            // Two ordinary entries and three referral objects go under one parent, so the level
            // must show 2 items and count 3 references.
            tree.addPerson(QStringLiteral("one"), tree.dn());
            tree.addPerson(QStringLiteral("two"), tree.dn());
            for (int i = 1; i <= 3; ++i) {
                LdapEntry entry(QStringLiteral("ou=far%1,").arg(i) + tree.dn());
                entry.attributes().insert(LdapAttribute(
                    QStringLiteral("objectClass"), QStringList{QStringLiteral("referral"), QStringLiteral("extensibleObject")}));
                entry.attributes().insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("far%1").arg(i)));
                // To an entry that is there: a subtree search of another
                // test, which follows referrals, passes through these.
                entry.attributes().insert(LdapAttribute(
                    QStringLiteral("ref"), QStringLiteral("ldap://127.0.0.1:%1/ou=People,%2").arg(s.port).arg(s.baseDn)));
                admin.add(entry, manageDsaIt);
                // Noted only after the add has returned, so the destructor doesn't try to delete
                // an entry that was never created.
                referrals.dns << entry.dn();
            }
            QTabWidget folder;
            ConnectionSessionTab *session = open(folder, s.baseDn);
            DirectoryBrowser *browser = session->browser();
            DirectoryTreeItem *level = child(browser->treeModel()->topLevelItem(0), "ou=test-references");
            QVERIFY(level);
            expandAndWait(browser, level);
            QCOMPARE(childTexts(level), (QStringList{"cn=one", "cn=two"}));
            QCOMPARE(m_itemCount.text(), QStringLiteral("2 Items - 3 References not followed"));
            // References left out are a warning, hence the red; a complete level is shown in the
            // palette's normal colour.
            QCOMPARE(m_itemCount.palette().color(QPalette::WindowText), QColor(Qt::red));
            // Selecting the level again says it again.
            m_itemCount.clear();
            // The label was cleared just before, so the text can only come back if the level
            // remembers its count of references. The selection causes no new read of the level.
            browser->tree()->selectionModel()->select(browser->treeModel()->indexOf(level),
                                                      QItemSelectionModel::ClearAndSelect);
            QCOMPARE(m_itemCount.text(), QStringLiteral("2 Items - 3 References not followed"));
            MorrickMainApp::closeSession(session);
        }
    }

    void expandingReadsChildrenSorted()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *people = child(browser->treeModel()->topLevelItem(0), "ou=People");
        // Counts the reads of children, which is how the test tells a level shown from memory from
        // one fetched again.
        int started = 0;
        connect(browser, &DirectoryBrowser::childReadStarted, this, [&] { ++started; });
        expandAndWait(browser, people);
        QCOMPARE(started, 1);
        const QStringList texts = childTexts(people);
        QCOMPARE(texts.size(), 13);
        QStringList sorted = texts;
        // Stable, so names that differ only in case keep the order they were shown in and can't
        // fail the comparison by themselves.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(texts, sorted);
        DirectoryTreeItem *alice = child(people, "uid=alice");
        QVERIFY(alice);
        QCOMPARE(alice->itemType, DirectoryTreeItem::Kind::User);
        QVERIFY(alice->children().empty()); // a leaf: no expander
        QVERIFY(browser->tree()->isExpanded(browser->treeModel()->indexOf(people)));
        QCOMPARE(m_itemCount.text(), QStringLiteral("13 Items"));

        DirectoryTreeItem *groups = child(browser->treeModel()->topLevelItem(0), "ou=Groups");
        expandAndWait(browser, groups);
        QCOMPARE(child(groups, "cn=Staff")->itemType, DirectoryTreeItem::Kind::Group);

        // Collapsing and expanding again reads nothing.
        browser->tree()->collapse(browser->treeModel()->indexOf(people));
        browser->tree()->expand(browser->treeModel()->indexOf(people));
        // One read for ou=People and one for ou=Groups. The second expand of ou=People must not
        // add a third.
        QCOMPARE(started, 2);
    }

    void sizeLimitMarksTheLevel()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        // Lowered after the session is open, so the first level is read under the usual limit and
        // only ou=Devices, with its 300 children, meets this one.
        MorrickMainApp::maxResultsText = QStringLiteral("100");
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");
        expandAndWait(browser, devices);
        QCOMPARE(int(devices->children().size()), 100);
        // The mark is part of the item's text: 100 entries shown and a limit of 100 reached give
        // "(100+)", meaning that there are more.
        QCOMPARE(devices->text, QStringLiteral("ou=Devices (100+)"));
        QCOMPARE(devices->sizeLimitExceeded, std::optional<int>(100));
        QCOMPARE(m_status.text(), QStringLiteral("Displaying first 100 Items - Size Limit Exceeded"));
        QCOMPARE(m_status.palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(childTexts(devices).first(), QStringLiteral("cn=device000"));
        QCOMPARE(browser->treeModel()->data(browser->treeModel()->indexOf(devices), Qt::ForegroundRole)
                     .value<QBrush>()
                     .color(),
                 m_settings->getSizeLimitColor());

        // Refresh with a higher limit reads the whole level and drops the marks.
        MorrickMainApp::maxResultsText = QStringLiteral("1000");
        // refreshSelection() works on whatever is selected, so the level is selected first.
        browser->tree()->selectionModel()->select(browser->treeModel()->indexOf(devices),
                                                  QItemSelectionModel::ClearAndSelect);
        browser->refreshSelection();
        // Waits on the count because alreadyExpanded was true before the refresh and would prove
        // nothing. 300 is the full level, under the new limit of 1000.
        QTRY_COMPARE(int(devices->children().size()), 300);
        QVERIFY(devices->alreadyExpanded);
        QCOMPARE(devices->text, QStringLiteral("ou=Devices"));
        QCOMPARE(devices->sizeLimitExceeded, std::optional<int>());
        QVERIFY(!m_status.text().contains(QStringLiteral("Size Limit Exceeded")));
        QVERIFY(!m_itemCount.text().contains(QStringLiteral("Size Limit Exceeded")));
        QCOMPARE(m_itemCount.palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
        // No colour at all, not some default one: an invalid value leaves the view to use its
        // normal text colour.
        QVERIFY(!browser->treeModel()
                     ->data(browser->treeModel()->indexOf(devices), Qt::ForegroundRole)
                     .isValid());
    }

    void aServerIgnoringTheSizeLimitIsCutAtMaxResults()
    {
        LdapRelay relay(s.host, s.port);
        QTabWidget folder;
        ConnectionSessionTab *session = openThrough(folder, relay, QStringLiteral("0"));
        DirectoryBrowser *browser = session->browser();
        MorrickMainApp::maxResultsText = QStringLiteral("100");
        // Set once the session is open, so the first level was read with the relay passing
        // requests as they are. From here the server sends all 300 devices, and the browser has to
        // stop at 100 by itself.
        relay.setIgnoreSizeLimit(true);
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");
        expandAndWait(browser, devices);
        QCOMPARE(int(devices->children().size()), 100);
        QCOMPARE(devices->text, QStringLiteral("ou=Devices (100+)"));
        QCOMPARE(devices->sizeLimitExceeded, std::optional<int>(100));
        QCOMPARE(m_status.text(), QStringLiteral("Displaying first 100 Items - Size Limit Exceeded"));

        // The same in a results tree.
        SearchResultsLoader::Request request;
        request.base = QStringLiteral("ou=Devices,") + s.baseDn;
        request.scope = LdapConnection::ScopeOneLevel;
        request.filter = QStringLiteral("(objectclass=*)");
        request.resultsTab = true;
        // A QPointer because the loader deletes itself when it is done; its turning null is the
        // sign that the search has ended.
        QPointer<SearchResultsLoader> loader = browser->runSearch(request);
        // Taken while the loader still exists, since it is the way to the results root. The id
        // finds the item again in the model after the loader has gone.
        const quint64 rootId = loader->rootItem()->id();
        QTRY_VERIFY(loader.isNull());
        DirectoryTreeItem *root = browser->treeModel()->itemById(rootId);
        QCOMPARE(int(root->children().size()), 100);
        QCOMPARE(root->text, QStringLiteral("Search Results (100+)"));
        // Reaching the limit is shown by marks and status text; it is not an error to prompt
        // about.
        QVERIFY(m_asked.isEmpty());
    }

    // Each row pairs a search with the LDAP result code it must end in. The base is a prefix with
    // its comma: "ou=Nowhere," joined to the fixture's base names an entry that doesn't exist and
    // gives 32.
    void searchRefusalsAreReported_data()
    {
        QTest::addColumn<bool>("asOscar");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("code");
        QTest::newRow("no such base") << false << "ou=Nowhere," << 32;
        QTest::newRow("no access") << true << "ou=Groups," << 50;
        QTest::newRow("administrative limit") << true << "ou=People," << 11;
    }
    void searchRefusalsAreReported()
    {
        QFETCH(bool, asOscar);
        QFETCH(QString, base);
        QFETCH(int, code);
        QTabWidget folder;
        // The fixture refuses ou=Groups to oscar and limits his searches, so the last two rows
        // need his bind; the first fails for anyone.
        ConnectionSessionTab *session = asOscar ? openAsOscar(folder) : open(folder, s.baseDn);
        SearchResultsLoader::Request request;
        request.base = base + s.baseDn;
        request.scope = LdapConnection::ScopeSubtree;
        request.filter = QStringLiteral("(objectclass=*)");
        request.resultsTab = true;
        QPointer<SearchResultsLoader> loader = session->browser()->runSearch(request);
        const quint64 rootId = loader->rootItem()->id();
        // The loader has to end after a refusal just as it does after a success, or it would be
        // left behind.
        QTRY_VERIFY(loader.isNull());
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Error Occured"));
        QVERIFY(!m_asked.first().message.isEmpty());
        const QString named = m_asked.first().message + m_asked.first().details;
        // The code may appear by name or by number, in the message or in the details; either tells
        // the user which refusal it was.
        QVERIFY2(named.contains(LdapResultCode::name(code)) || named.contains(QString::number(code)), qPrintable(named));
        // The results root stays in the tree with a count of zero, so the failed search remains
        // visible as such.
        QCOMPARE(session->browser()->treeModel()->itemById(rootId)->text, QStringLiteral("Search Results (0)"));
        QVERIFY2(m_status.text().startsWith(QStringLiteral("Read Failed: ")), qPrintable(m_status.text()));
    }

    void aReadThatBreaksOffSaysSo_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("server gone") << true;
        QTest::newRow("server silent") << false;
    }
    void aReadThatBreaksOffSaysSo()
    {
        QFETCH(bool, cut);
        LdapRelay relay(s.host, s.port);
        QTabWidget folder;
        // The time limit of 1 matters to the silent server, where nothing else would end the read.
        ConnectionSessionTab *session = openThrough(folder, relay, QStringLiteral("1"));
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");
        int started = 0;
        connect(browser, &DirectoryBrowser::childReadStarted, this, [&] { ++started; });
        // Cut lets 20 entries through and then breaks the connection; the stall lets none through.
        // The two rows thus cover a read that ends with part of its level and one that ends with
        // nothing.
        relay.arm(cut ? 20 : 0, cut ? LdapRelay::After::Cut : LdapRelay::After::Stall);
        browser->tree()->expand(browser->treeModel()->indexOf(devices));
        // The wait is longer than the default, as the silent row has to sit out the record's time
        // limit before the error is reported.
        QTRY_VERIFY_WITH_TIMEOUT(m_asked.size() == 1, 10000);
        QCOMPARE(m_asked.first().title, QStringLiteral("Error Occured"));
        if (cut) {
            // What came is shown, marked as not all.
            QTRY_VERIFY(devices->alreadyExpanded);
            QCOMPARE(int(devices->children().size()), 20);
            QCOMPARE(devices->text, QStringLiteral("ou=Devices (20+)"));
            // A broken read is noted in readIncomplete and a limit in sizeLimitExceeded. Both give
            // the same "(20+)" kind of mark, but the status text gives the reason.
            QCOMPARE(devices->readIncomplete, std::optional<int>(20));
            QVERIFY2(m_status.text().startsWith(QStringLiteral("Displaying first 20 Items - Read Incomplete: ")),
                     qPrintable(m_status.text()));
            QCOMPARE(m_itemCount.text(), QStringLiteral("20 Items"));
            return;
        }
        // Nothing came before the time limit: the level is unread again, with
        // its expander, and the next expand reads it.
        QTRY_VERIFY(!devices->alreadyExpanded && devices->hasEmptyChilds);
        QCOMPARE(childTexts(devices), QStringList{"<dummy>"});
        QVERIFY2(m_status.text().startsWith(QStringLiteral("Read Failed: ")), qPrintable(m_status.text()));
        QCOMPARE(devices->text, QStringLiteral("ou=Devices"));
        expandAndWait(browser, devices);
        // The failed read and the repeated one. The relay isn't armed again in between, and the
        // second read gets all 300.
        QCOMPARE(started, 2);
        QCOMPARE(int(devices->children().size()), 300);
        QCOMPARE(devices->readIncomplete, std::optional<int>());
    }

    void aFailedEntryReadIsShownInItsDialog()
    {
        // The real dialog opens; a timer closes it.
        Prompts::setAnswerer({});
        QStringList seen;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            // The timer fires inside the dialog's own event loop, so it can close the dialog that
            // the test is waiting behind. Restricting it to visible modal dialogs leaves other
            // windows alone, and the titles recorded show what was open.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible() && dialog->isModal()) {
                    seen << dialog->windowTitle();
                    dialog->done(0);
                }
        });
        closer.start(50);
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        browser->showEntry(QStringLiteral("uid=nobody,ou=People,") + s.baseDn);
        QTRY_VERIFY2(m_status.text().startsWith(QStringLiteral("Entry could not be read: ")), qPrintable(m_status.text()));
        // Exactly one dialog is expected; a failure reported twice would add a second title.
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first(), QStringLiteral("Error Occured"));
        // Puts the recording answerer back, because init() clears m_asked but doesn't install it,
        // and the tests that follow count prompts.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return int(DialogCode::Ok);
        });
    }

    // A read that fails leaves the table empty, with no entry shown, whether
    // the server refused it or the connection broke: the last entry's rows
    // must not stand under the new selection.
    void aFailedEntryReadEmptiesTheTable()
    {
        LdapRelay relay(s.host, s.port);
        QTabWidget folder;
        ConnectionSessionTab *session = openThrough(folder, relay, QStringLiteral("0"));
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *people = child(browser->treeModel()->topLevelItem(0), "ou=People");
        expandAndWait(browser, people);
        // Selects a child of ou=People by name and returns whether the entry read it causes has
        // finished, so the rows can be examined straight afterwards.
        const auto select = [browser, people](const char *name) {
            browser->tree()->selectionModel()->select(browser->treeModel()->indexOf(child(people, name)),
                                                      QItemSelectionModel::ClearAndSelect);
            return requestDone(browser->entryRequest());
        };
        // Alice is loaded first so that the table has rows to lose; an empty table after the
        // failure would otherwise prove nothing.
        QVERIFY(select("uid=alice"));
        QVERIFY(!browser->table()->rowModel()->rows().isEmpty());
        QCOMPARE(browser->currentDn(), QStringLiteral("uid=alice,ou=People,") + s.baseDn);

        browser->showEntry(QStringLiteral("uid=nobody,ou=People,") + s.baseDn);
        // Done doesn't mean successful: a read the server refused counts as finished too.
        QVERIFY(requestDone(browser->entryRequest()));
        QVERIFY(browser->table()->rowModel()->rows().isEmpty());
        QCOMPARE(browser->currentDn(), QString());
        QTRY_COMPARE(m_asked.size(), 1);

        QVERIFY(select("uid=bob"));
        QVERIFY(!browser->table()->rowModel()->rows().isEmpty());
        // Cuts before a single entry has passed, so the read of carol fails through the connection
        // and not through an answer. Bob was loaded before it to fill the table again.
        relay.arm(0, LdapRelay::After::Cut);
        QVERIFY(select("uid=carol"));
        QVERIFY(browser->table()->rowModel()->rows().isEmpty());
        // The view's own model is checked beside the row model, since it is what the user sees
        // after filtering.
        QCOMPARE(browser->table()->model()->rowCount(), 0);
        QCOMPARE(browser->currentDn(), QString());
        QVERIFY2(m_status.text().startsWith(QLatin1String("Entry could not be read: ")), qPrintable(m_status.text()));
        QCOMPARE(m_entryInfo.text(), QString());
        // The count is cumulative: one prompt for the refused read of nobody, one for the broken
        // read of carol.
        QTRY_COMPARE(m_asked.size(), 2);
        MorrickMainApp::closeSession(session);
    }

    void cancelOrCloseWithNothingReadLeavesTheItemUnread_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelOrCloseWithNothingReadLeavesTheItemUnread()
    {
        QFETCH(bool, closeBox);
        // The server sends nothing until the read is stopped.
        LdapRelay relay(s.host, s.port);
        QTabWidget folder;
        ConnectionSessionTab *session = openThrough(folder, relay, QStringLiteral("0"));
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");
        QPointer<BackgroundJob> job;
        bool handedOver = false;
        relay.arm(0, LdapRelay::After::Stall);
        // The signal is emitted inside expand(), so the stop lands while that call is still
        // running. This is the earliest moment a user could cancel.
        QMetaObject::Connection c = connect(browser, &DirectoryBrowser::childReadStarted, this,
                                            [&](BackgroundJob *started) {
            job = started;
            handedOver = started->isHandedOver();
            if (closeBox)
                JobProgressView::windowOf(started)->close();
            else
                JobProgressView::windowOf(started)->cancelButton()->click();
        });
        browser->tree()->expand(browser->treeModel()->indexOf(devices));
        // Disconnected so that the expand at the end, which is meant to succeed, isn't stopped as
        // well.
        disconnect(c);
        QVERIFY(!handedOver);
        QTRY_VERIFY(job.isNull());
        QVERIFY(!devices->alreadyExpanded);
        QVERIFY(devices->hasEmptyChilds);
        QCOMPARE(childTexts(devices), QStringList{"<dummy>"});
        // The view has to collapse the item again; left open, it would show the placeholder as
        // though it were a child.
        QVERIFY(!browser->tree()->isExpanded(browser->treeModel()->indexOf(devices)));
        // Stopping is the user's own choice, so no error is reported for it.
        QVERIFY(m_asked.isEmpty());
        // The stop came before the read had a search to abandon: the search
        // is abandoned all the same, before the next read.
        QTRY_COMPARE(relay.abandonsPassed(), 1);

        // Readable again.
        expandAndWait(browser, devices);
        QCOMPARE(int(devices->children().size()), 300);
    }

    void cancelShowsWhatWasRead()
    {
        // The server goes quiet after 20 entries; Cancel then.
        LdapRelay relay(s.host, s.port);
        QTabWidget folder;
        ConnectionSessionTab *session = openThrough(folder, relay, QStringLiteral("0"));
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");
        QPointer<BackgroundJob> job;
        QMetaObject::Connection c = connect(browser, &DirectoryBrowser::childReadStarted, this,
                                            [&](BackgroundJob *started) { job = started; });
        relay.arm(20, LdapRelay::After::Stall);
        // The relay counts from its start and has already passed the first level, so the 20
        // entries are measured from this value.
        const int before = relay.entriesPassed();
        browser->tree()->expand(browser->treeModel()->indexOf(devices));
        disconnect(c);
        QVERIFY(job);
        // Cancelling before the 20 have passed would make the number of children shown a matter of
        // timing.
        QTRY_COMPARE(relay.entriesPassed(), before + 20);
        QTest::qWait(200); // the reader takes them in
        JobProgressView::windowOf(job)->cancelButton()->click();
        QTRY_VERIFY(job.isNull());
        QVERIFY(devices->alreadyExpanded);
        QCOMPARE(int(devices->children().size()), 20);
        QVERIFY(!childTexts(devices).contains(QStringLiteral("<dummy>")));
        // Same marks as a read that broke off after 20 entries; only the status text, "Read
        // Cancelled", tells the two apart.
        QCOMPARE(devices->text, QStringLiteral("ou=Devices (20+)"));
        QCOMPARE(devices->readIncomplete, std::optional<int>(20));
        QCOMPARE(m_status.text(), QStringLiteral("Displaying first 20 Items - Read Cancelled"));
        QVERIFY(browser->tree()->isExpanded(browser->treeModel()->indexOf(devices)));
        QVERIFY(m_asked.isEmpty());
    }

    void selectingAnEntryFillsTheTable()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *people = child(browser->treeModel()->topLevelItem(0), "ou=People");
        expandAndWait(browser, people);
        const QModelIndex alice = browser->treeModel()->indexOf(child(people, "uid=alice"));
        // Selecting the item is all it takes to start the entry read, so the test doesn't call the
        // browser's read method itself.
        browser->tree()->selectionModel()->select(alice, QItemSelectionModel::ClearAndSelect);
        QVERIFY(requestDone(browser->entryRequest()));

        EntryTableView *table = browser->table();
        const QList<AttributeRow> &rows = table->rowModel()->rows();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().attributeName.toLower(), QStringLiteral("objectclass"));
        QCOMPARE(browser->currentDn(), QStringLiteral("uid=alice,ou=People,") + s.baseDn);
        QCOMPARE(MorrickMainApp::selectedEntryDn, browser->currentDn());
        QCOMPARE(m_status.text(), QStringLiteral("1 items selected"));
        QVERIFY(m_entryInfo.text().count(QLatin1Char(':')) == 2);

        auto shown = [&](const QString &name) {
            for (int r = 0; r < table->model()->rowCount(); ++r)
                if (table->model()->index(r, 0).data().toString() == name)
                    return table->model()->index(r, 1).data().toString();
            return QStringLiteral("<none>");
        };
        QCOMPARE(shown("jpegPhoto"), QStringLiteral("{Binary Data}"));
        const QString password = shown("userPassword");
        QVERIFY2(password.startsWith(QLatin1String("{SSHA}")), qPrintable(password));
        // The row keeps the full value while the table shows a masked one. mid(6) drops the six
        // characters of "{SSHA}", so for a value "{SSHA}abc" the shown text must not contain
        // "abc".
        for (const AttributeRow &row : rows)
            if (row.attributeName == QLatin1String("userPassword"))
                QVERIFY(!password.contains(row.valueText.mid(6)));

        // Ctrl+C: name, tab, the value as shown.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == QLatin1String("userPassword"))
                table->selectRow(r);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // The copy has to be as masked as the display; the clipboard must not give away the hash
        // that the table hides.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("userPassword\t") + password);

        // Filters: only required rows, then only rows with values.
        table->setRowFilter(EntryTableView::RowFilter::Required);
        // Column 4 says whether the attribute is required, with "Y" for those that are.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            QCOMPARE(table->model()->index(r, 4).data().toString(), QStringLiteral("Y"));
        table->setRowFilter(EntryTableView::RowFilter::WithValues);
        for (int r = 0; r < table->model()->rowCount(); ++r)
            QVERIFY(!table->model()->index(r, 1).data().toString().isEmpty());
        table->setRowFilter(EntryTableView::RowFilter::All);
        // Back without a filter, the view shows as many rows as the row model holds: filtering
        // hides rows and doesn't remove them.
        QCOMPARE(table->model()->rowCount(), rows.size());
    }

    void searchResultsTree()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        // Starts at a value no count can have, so a callback that never ran is told apart from a
        // search that found nothing.
        int counted = -1;
        SearchResultsLoader::Request request;
        request.base = QStringLiteral("ou=People,") + s.baseDn;
        request.scope = LdapConnection::ScopeSubtree;
        // cn=Staff is in the filter but lies under ou=Groups, outside the base ou=People. Two of
        // the three names can match, which gives the "(2)" below. The filter names bob first,
        // while the results come sorted.
        request.filter = QStringLiteral("(|(uid=bob)(uid=alice)(cn=Staff))");
        request.resultsTab = true;
        request.resultsCounted = [&counted](int n) { counted = n; };
        QPointer<SearchResultsLoader> loader = browser->runSearch(request);
        const quint64 rootId = loader->rootItem()->id();
        QTRY_VERIFY(loader.isNull());
        DirectoryTreeItem *root = browser->treeModel()->itemById(rootId);
        QCOMPARE(root->text, QStringLiteral("Search Results (2)"));
        QCOMPARE(counted, 2);
        QCOMPARE(childTexts(root), QStringList({"uid=alice", "uid=bob"}));
        QCOMPARE(root->children().front()->searchFlag, std::optional<QString>(QStringLiteral("true")));

        // The results root is no entry: the table keeps what it showed.
        browser->showTreeItemInTable(root->children().front().get(), 1);
        QVERIFY(requestDone(browser->entryRequest()));
        const int shownRows = browser->table()->rowModel()->rows().size();
        QVERIFY(shownRows > 0);
        // The size was noted after an actual entry was shown, so an unchanged size means that the
        // results root neither cleared nor refilled the table.
        browser->showTreeItemInTable(root, 1);
        QCOMPARE(browser->table()->rowModel()->rows().size(), shownRows);
        QVERIFY(m_asked.isEmpty());
    }

    void closingTheSessionWaitsForItsJobs()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        DirectoryBrowser *browser = session->browser();
        DirectoryTreeItem *devices = child(browser->treeModel()->topLevelItem(0), "ou=Devices");

        // Closed while the reader over ou=Devices runs, and while a results
        // search and a job waiting for an answer run too.
        QList<QPointer<BackgroundJob>> jobs;
        SearchResultsLoader::Request request;
        request.base = s.baseDn;
        request.scope = LdapConnection::ScopeSubtree;
        request.filter = QStringLiteral("(objectclass=*)");
        request.resultsTab = true;
        jobs << browser->runSearch(request);
        auto seen = std::make_shared<AskingJob::Seen>();
        auto *asking = new AskingJob(session, seen);
        asking->start();
        jobs << asking;
        bool runningAtClose = false;
        // Closes from within the signal, so the close runs inside expand() with the reader just
        // started. This is the hardest case for the browser, which must cope with losing its
        // connection when the slot returns.
        connect(browser, &DirectoryBrowser::childReadStarted, this, [&](BackgroundJob *reader) {
            jobs << reader;
            runningAtClose = reader->isWorkerRunning();
            session->closeConnection();
        });
        browser->tree()->expand(browser->treeModel()->indexOf(devices));
        // Checks the test's own setup: had the reader not been running at the close, the checks
        // below would show nothing about waiting for it.
        QVERIFY(runningAtClose);
        QVERIFY(session->isConnectionClosed());
        QVERIFY(!session->ldapConnection());
        // A job is fine either way, already deleted or still there with its worker ended. What
        // must not happen is a worker still running when closeConnection() has returned.
        for (const QPointer<BackgroundJob> &job : jobs)
            QVERIFY(!job || !job->isWorkerRunning());
        // True only if the close went on serving hand-offs from workers while it waited; a plain
        // wait would have hung on AskingJob.
        QVERIFY(seen->asked);
        // The connection is null by now, yet the job still saw it at its end: the close releases
        // it after the workers have finished, not before.
        QVERIFY(seen->connectionAtEnd);

        // Nothing more is read, and the session goes cleanly.
        delete session;
        // The job objects may be deleted some time after their workers end, so the event loop is
        // given time for it.
        QTRY_VERIFY(std::all_of(jobs.cbegin(), jobs.cend(), [](const auto &job) { return job.isNull(); }));
        QVERIFY(m_asked.isEmpty());
    }

    void refusedSearchIsReportedOnce()
    {
        QTabWidget folder;
        ConnectionSessionTab *session = open(folder, s.baseDn);
        SearchResultsLoader::Request request;
        request.base = s.baseDn;
        request.scope = LdapConnection::ScopeSubtree;
        // Unbalanced parentheses make the filter invalid, so the search fails whatever the tree
        // holds.
        request.filter = QStringLiteral("(((bad");
        request.resultsTab = true;
        QPointer<SearchResultsLoader> loader = session->browser()->runSearch(request);
        const quint64 rootId = loader->rootItem()->id();
        QTRY_VERIFY(loader.isNull());
        QTRY_COMPARE(m_asked.size(), 1);
        // The first prompt ends the wait above at once, so a second one would still be on its way.
        // Running the event loop a little longer lets it arrive and be counted.
        QTest::qWait(50);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(session->browser()->treeModel()->itemById(rootId)->text, QStringLiteral("Search Results (0)"));
    }
};

// Creates the QApplication before the test object, which the widgets among its members need. The
// include below brings in the meta-object code of a Q_OBJECT class defined in a source file;
// without it the program wouldn't link.
QTEST_MAIN(TestDirectoryBrowser)
#include "tst_DirectoryBrowser.moc"
