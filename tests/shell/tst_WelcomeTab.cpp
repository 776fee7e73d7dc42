/*
 * Runs the welcome tab in a real main window and checks when it is shown, what its links open,
 * what its check box changes in the preferences, and how its two test connections behave.
 * initTestCase installs the program's wiring once; init gives every test a new settings store, and
 * cleanup resets the static hooks that would outlive a test. A test that wants particular servers
 * in the tab sets the preferences before makeWindow, because the link texts are fixed when the tab
 * is built. Dialogs on the way are answered through the Prompts answerer, which notes the requests
 * in m_asked.
 */
#include "connections/DemoServerConnectDialog.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "connections/TlsPromptDialogs.h"
#include "connections/TlsSocketFactory.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryToolBar.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferencePage.h"
#include "shell/PreferencesDialog.h"
#include "shell/WelcomeTab.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"

#include "LinkClick.h"
#include "MainWindowFixture.h"
#include "TestServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The welcome tab in a main window over a settings store of the test's own,
// with the program's own wiring (WelcomeTab::install, PreferencesDialog::install);
// the test connections go to the fixture.
class TestWelcomeTab : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // One folder serves the whole run and is removed with this object, while m_store is replaced
    // before each test.
    QTemporaryDir m_home;
    // The prompts and the socket factory are installed with this store, so init installs them
    // again whenever it replaces it.
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    // Filled by the answerers and emptied in init, so a test sees the prompts of its own run only.
    QList<PromptRequest> m_asked;

    Preferences &prefs() { return m_store->preferences(); }
    // Looked up again at each call, so a test can wait for the tab to disappear with !welcome()
    // instead of keeping a pointer to a widget that may be gone.
    WelcomeTab *welcome() const { return qobject_cast<WelcomeTab *>(MorrickMainApp::welcomeTab.data()); }

    // cleanup hands the window to closeMainWindow, so a test makes one window at most and does not
    // delete it.
    MorrickMainApp *makeWindow()
    {
        m_window = new MorrickMainApp;
        m_window->resize(1000, 700);
        m_window->show();
        return m_window;
    }
    static void click(QLabel *link)
    {
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
        // next line still runs.
        QVERIFY(link);
        QVERIFY(LinkClick::click(link));
    }
    static PreferencesDialog *preferencesWindow()
    {
        // Hidden dialogs are passed over, so a closed window counts as gone even while its object
        // still exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<PreferencesDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    QString testLink(int server) const
    {
        // The text must match the link letter for letter, and it is built from the present
        // preferences; changing them after makeWindow would make this name a link that the tab
        // does not have. Passing both values to one arg() call fills both places in one pass, so a
        // percent sign in a host name is not taken for a marker.
        return server == 1 ? QStringLiteral("Test Connection to a Vantrel test server (%1:%2)")
                                 .arg(m_store->preferences().testServer1HostName, m_store->preferences().testServer1Port)
                           : QStringLiteral("Test SSL Connection to Vantrel test server (%1:%2)")
                                 .arg(m_store->preferences().testServer2HostName, m_store->preferences().testServer2Port);
    }
    // The connect window runs for real; the prompts on the way are answered.
    void answerPrompts(int certificateAnswer = DialogCode::EndConnection)
    {
        Prompts::setAnswerer([this, certificateAnswer](const PromptRequest &request) {
            m_asked << request;
            // The dialog is found by its type among the top-level widgets. exec() runs it in an
            // event loop of its own, and its result becomes the answer to the prompt; if none is
            // found, the answer is Ok like that for other prompts.
            if (request.kind == QLatin1String("DemoServerConnectDialog"))
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<DemoServerConnectDialog *>(w))
                        return dialog->exec();
            if (request.kind == QLatin1String("UnknownCertificateDialog"))
                return certificateAnswer;
            return int(DialogCode::Ok);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the tests at all, so a fixture that
        // did not start gives one clear message instead of a row of failed connections.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(startInHomeFolder(m_home.path()));
        ConnectWindowTabs::install();
        WelcomeTab::install();
        PreferencesDialog::install();
    }

    void init()
    {
        // init runs before each data row too, so the three rows of dontShowThisNextTime do not see
        // each other's preferences.
        m_store = openMainWindowStore();
        // Set before a window exists, since the tests use welcome() right after makeWindow.
        prefs().showWelcomeScreen = true;
        TlsSocketFactory::install(std::make_shared<TlsPromptDialogs>(*m_store), *m_store);
        m_asked.clear();
    }

    void cleanup()
    {
        Prompts::setAnswerer({});
        // The browser function of linksOpenTheirWindows refers to a local list of that test, so it
        // must not stay installed once the test has returned. cleanup runs after a failed test as
        // well.
        ProductLinks::setBrowser({});
        // The windows are collected first and deleted afterwards. If deleting one takes another
        // with it, its QPointer turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<PreferencesDialog *>(w))
                windows << w;
        // Done before closeMainWindow, so these windows go while the main window and the store
        // still exist.
        qDeleteAll(windows);
        closeMainWindow(m_window, m_store);
        // These two hooks may hold lambdas that count in local variables of a finished test.
        MorrickMainApp::openConnectionWindowFactory = nullptr;
        MorrickMainApp::newConnectionWizardOpener = nullptr;
        // A static flag: left true, it would carry over into the next test.
        MorrickMainApp::openConnectionDialogShowing = false;
    }

    void shownAtStartup()
    {
        // Only the first host and the second port are set; the expected texts below take the other
        // halves, 389 and localhost, from the defaults.
        prefs().testServer1HostName = QStringLiteral("ldap.one");
        prefs().testServer2Port = QStringLiteral("1636");
        makeWindow();
        QVERIFY(welcome());
        QTabWidget *folder = MorrickMainApp::connectionTabFolder;
        QVERIFY(folder->isVisible());
        QCOMPARE(folder->tabText(folder->currentIndex()), QStringLiteral("  Welcome"));
        QCOMPARE(folder->currentWidget(), welcome());
        QVERIFY(welcome()->link(QStringLiteral("Test Connection to a Vantrel test server (ldap.one:389)")));
        QVERIFY(welcome()->link(QStringLiteral("Test SSL Connection to Vantrel test server (localhost:1636)")));
        QVERIFY(welcome()->findChild<QLabel *>()); // built, with its texts
        // grab() paints the tab into a pixmap, so its drawing code runs as well.
        QVERIFY(welcome()->grab().width() > 0);

        // The tab shows the servers as they were when it was built.
        prefs().testServer1HostName = QStringLiteral("ldap.two");
        QVERIFY(welcome()->link(QStringLiteral("Test Connection to a Vantrel test server (ldap.one:389)")));
        // Calling the signal emits it, as a click on the tab's close button would; the tab may go
        // later, hence the waiting check.
        folder->tabCloseRequested(folder->indexOf(welcome()));
        QTRY_VERIFY(!welcome());
        // A host from the settings is shown as it is, never as markup.
        prefs().testServer2HostName = QStringLiteral("<b>two</b>");
        // The action builds a new tab, which picks up ldap.two and the host with the markup.
        MorrickMainApp::action(QStringLiteral("WelcomeAction"))->trigger();
        QVERIFY(welcome());
        QVERIFY(welcome()->link(QStringLiteral("Test Connection to a Vantrel test server (ldap.two:389)")));
        // link() is asked for the readable text, while text() below holds the escaped form that
        // the label is given.
        QLabel *markup = welcome()->link(QStringLiteral("Test SSL Connection to Vantrel test server (<b>two</b>:1636)"));
        QVERIFY(markup);
        QVERIFY(markup->text().contains(QStringLiteral("(&lt;b&gt;two&lt;/b&gt;:1636)")));
    }

    // Any click on the box turns the start screen off, and makes the Open
    // Connection dialog the start-up choice unless another was chosen.
    void dontShowThisNextTime_data()
    {
        QTest::addColumn<bool>("nothing");
        QTest::addColumn<bool>("wizard");
        // The value showConnectionDialog must have after the first click: true only in the row
        // where neither of the other choices is set.
        QTest::addColumn<bool>("connectionDialog");
        QTest::newRow("no other choice") << false << false << true;
        QTest::newRow("nothing chosen") << true << false << false;
        QTest::newRow("the wizard chosen") << false << true << false;
    }
    void dontShowThisNextTime()
    {
        QFETCH(bool, nothing);
        QFETCH(bool, wizard);
        QFETCH(bool, connectionDialog);
        makeWindow();
        // Changed after the tab was built, so the box has to look at the preferences when it is
        // clicked.
        prefs().showNothing = nothing;
        prefs().showNewConnectionWizard = wizard;
        welcome()->dontShowBox()->click();
        QVERIFY(!prefs().showWelcomeScreen);
        QCOMPARE(prefs().showConnectionDialog, connectionDialog);
        QCOMPARE(prefs().showNothing, nothing);
        QCOMPARE(prefs().showNewConnectionWizard, wizard);
        welcome()->dontShowBox()->click(); // unticked again: still off
        QVERIFY(!prefs().showWelcomeScreen);
    }

    void linksOpenTheirWindows()
    {
        QList<QUrl> opened;
        // Takes the place of the browser and reports success, so no page is opened.
        ProductLinks::setBrowser([&](const QUrl &url) {
            opened << url;
            return true;
        });
        int wizards = 0;
        int openWindows = 0;
        MorrickMainApp::newConnectionWizardOpener = [&](QWidget *) { ++wizards; };
        MorrickMainApp::openConnectionWindowFactory = [&](QWidget *) -> QWidget * {
            ++openWindows;
            return nullptr;
        };
        makeWindow();
        click(welcome()->link(QStringLiteral("Product Home")));
        click(welcome()->link(QStringLiteral("Get Support")));
        click(welcome()->link(QStringLiteral("Online Help")));
        // The addresses are compared by position, so first wait until the three clicks have
        // arrived.
        QTRY_COMPARE(opened.size(), 3);
        QCOMPARE(opened.at(0).toString(), ProductLinks::defaultAddress(ProductLinks::Link::ProductHome));
        QCOMPARE(opened.at(1).toString(), ProductLinks::defaultAddress(ProductLinks::Link::Support));
        QCOMPARE(opened.at(2).toString(), ProductLinks::defaultAddress(ProductLinks::Link::OnlineHelp));

        click(welcome()->link(QStringLiteral("Create a new Connection")));
        QTRY_COMPARE(wizards, 1);
        click(welcome()->link(QStringLiteral("Open an existing connection")));
        QTRY_COMPARE(openWindows, 1);

        // Options: the page shown last; a double click on a test server's
        // text: the Test Connections page.
        prefs().lastPreferenceScreen = QStringLiteral("createLogTab");
        // The stored key createLogTab must lead to the page titled Logging.
        click(welcome()->link(QStringLiteral("Options")));
        QTRY_VERIFY(preferencesWindow());
        QCOMPARE(preferencesWindow()->currentPage()->title(), QStringLiteral("Logging"));
        preferencesWindow()->close();
        // Wait for the old window to go: otherwise the next wait for a preferences window could be
        // met by this one.
        QTRY_VERIFY(!preferencesWindow());
        QLabel *configurer = welcome()->testConfigurer(true);
        QCOMPARE(configurer->toolTip(), QStringLiteral("Double click here to configure the test connection"));
        QTest::mouseDClick(configurer, Qt::LeftButton);
        QTRY_VERIFY(preferencesWindow());
        QCOMPARE(preferencesWindow()->currentKey(), PreferencesDialog::testConnectionsKey());
        QCOMPARE(preferencesWindow()->pageTree()->currentItem()->text(0), QStringLiteral("Test Connections"));
        preferencesWindow()->close();
        QTRY_VERIFY(!preferencesWindow());

        // The Options menu and the entry tool bar open the same window.
        MorrickMainApp::action(QStringLiteral("PreferencesAction"))->trigger();
        QTRY_VERIFY(preferencesWindow());
        // The menu names no page, so the page left by the double click is shown again.
        QCOMPARE(preferencesWindow()->currentKey(), PreferencesDialog::testConnectionsKey());
        preferencesWindow()->close();
        QTRY_VERIFY(!preferencesWindow());
        // The opener is given a page's title, while currentKey() answers with its key: Value
        // Editors gives createValueEditors. The window stays open, and cleanup deletes it.
        EntryToolBar::preferencesOpener(nullptr, QStringLiteral("Value Editors"));
        QTRY_VERIFY(preferencesWindow());
        QCOMPARE(preferencesWindow()->currentKey(), QStringLiteral("createValueEditors"));
    }

    // The plain test link opens the fixture as "public Server - host:port",
    // and the new session takes the welcome tab away.
    void testConnectionOpensASession()
    {
        answerPrompts();
        prefs().testServer1HostName = s.host;
        prefs().testServer1Port = QString::number(s.port);
        makeWindow();
        click(welcome()->link(testLink(1)));
        // The session may appear after the click has returned, so this waits for it; the welcome
        // tab is checked after that.
        QTRY_COMPARE(MorrickMainApp::openSessions.size(), 1);
        QTRY_VERIFY(!welcome());
        QTabWidget *folder = MorrickMainApp::connectionTabFolder;
        QCOMPARE(folder->count(), 1);
        QCOMPARE(folder->tabText(0), QStringLiteral("public Server - 127.0.0.1:%1").arg(s.port));
    }

    // A port that is not a number fails at the connect, in the real error
    // dialog, and opens nothing.
    void portThatIsNotANumber()
    {
        answerPrompts();
        prefs().testServer1HostName = s.host;
        prefs().testServer1Port = QStringLiteral("38x9");
        makeWindow();
        // Replaces the answerer that answerPrompts has just set.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<DemoServerConnectDialog *>(w))
                    if (request.kind == QLatin1String("DemoServerConnectDialog")) {
                        Prompts::setAnswerer({}); // the error dialog is the real one
                        return dialog->exec();
                    }
            return int(DialogCode::Ok);
        });
        QString errorTitle;
        // The real error dialog waits for a user. The timer goes on firing in the dialog's event
        // loop and closes it there; without it the test would hang.
        auto *closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [&errorTitle, closer] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *error = qobject_cast<StatusErrorDialog *>(w); error && error->isVisible()) {
                    // The title is taken before close(), after which the dialog need not exist any
                    // longer.
                    errorTitle = error->windowTitle();
                    error->close();
                    closer->stop();
                }
        });
        // Started before the click, because the click may not return until the error dialog is
        // closed.
        closer->start(20);
        click(welcome()->link(testLink(1)));
        QTRY_COMPARE(errorTitle, QStringLiteral("Connection Error"));
        // That nothing opens cannot be waited for, so a late session gets 50 ms to show itself
        // before the check.
        QTest::qWait(50);
        QVERIFY(MorrickMainApp::openSessions.isEmpty());
        QVERIFY(welcome());
    }

    // The TLS link goes through the trust check of the server's certificate;
    // refused, nothing opens.
    void sslTestConnectionAsksAboutTheCertificate()
    {
        answerPrompts(DialogCode::EndConnection);
        prefs().testServer2HostName = s.host;
        prefs().testServer2Port = QString::number(s.ldapsPort);
        makeWindow();
        click(welcome()->link(testLink(2)));
        // Proves that the connection got as far as the certificate question; an empty session list
        // alone would also fit a connection that failed earlier.
        QTRY_VERIFY(std::any_of(m_asked.begin(), m_asked.end(), [](const PromptRequest &r) {
            return r.kind == QLatin1String("UnknownCertificateDialog");
        }));
        QTest::qWait(100);
        QVERIFY(MorrickMainApp::openSessions.isEmpty());
    }
};

// The tests need widgets, so this main creates a QApplication. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWelcomeTab)
#include "tst_WelcomeTab.moc"
