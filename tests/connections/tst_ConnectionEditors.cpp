/*
 * Drives the Connection Properties dialog and the New Connection wizard through their fields and
 * buttons, then checks the button marks, the record, the settings store and the connections.
 * initTestCase must come first: it sets the settings folder, finds a port that refuses connections
 * and installs the TLS prompts. dialogFor, wizardFor and editor build forms aimed at the fixture,
 * so one test body can serve both. The tests share one SettingsStore, so what one leaves in it the
 * next will see. init answers and records the prompts, and openSockets shows whether a button
 * closed what it opened.
 */
#include "certs/CertManager.h"
#include "connections/ConnectionCredentialsPage.h"
#include "connections/ConnectionEditorActions.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionOptionsPage.h"
#include "connections/ConnectionPropertiesDialog.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/NewConnectionWizard.h"
#include "connections/ResultMark.h"
#include "connections/SettingsStore.h"
#include "connections/SslPortTipDialog.h"
#include "connections/TlsPromptDialogs.h"
#include "connections/TlsSocketFactory.h"
#include "platform/KeychainSecretStore.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "ui/Prompts.h"

#include "RootConnection.h"
#include "TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <QTest>

#include <unistd.h>

// The connection editors against the fixture: the three test buttons in
// both forms, the Connection Properties dialog and the New Connection
// wizard, on a settings folder of the test's own.
class TestConnectionEditors : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Holds the settings files of the run; QTemporaryDir removes the folder when the test object
    // is destroyed.
    QTemporaryDir m_home;
    // The requests answered by the function that init() installs, in the order they came. Emptied
    // before each test and each data row, so a count covers one row.
    QList<PromptRequest> m_prompts;
    // A local port on which nothing listens, found in initTestCase(); connecting to it fails at
    // once with "Connection refused".
    int m_refusedPort = 0;

    static SettingsStore *store() { return SettingsStore::getInstance(); }

    // The sockets this process holds: what a test that leaves a connection open would raise.
    // The process's TCP sockets (not the session bus the secret store talks
    // over, which stays open once a password was looked up).
    static int openSockets()
    {
        // The inode number is what links the two sources: the kernel's tables say which inodes are
        // TCP sockets, the descriptor list says which ones this process holds. IPv6 sockets have a
        // table of their own, so both are read.
        QSet<QByteArray> tcp;
        for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
            QFile file(QString::fromLatin1(table));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            file.readLine(); // the header
            while (!file.atEnd()) {
                // simplified() folds the padding between columns into single spaces, so the split
                // gives steady positions; field 9, counted from 0, is the inode. Lines with fewer
                // fields are passed over.
                const QList<QByteArray> fields = file.readLine().simplified().split(' ');
                if (fields.size() > 9)
                    tcp.insert(fields.at(9));
            }
        }
        int sockets = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        // QDir::System is what lets sockets into the listing.
        for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
            // readlink() writes no closing zero, so the buffer starts out zeroed and one octet of
            // it is held back. A descriptor that was closed since the listing makes the call fail
            // and is skipped.
            char target[64] = {};
            if (::readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1) <= 0
                || qstrncmp(target, "socket:[", 8) != 0)
                continue;
            // "socket:[12345]" loses its first 8 characters here and the bracket in the next step,
            // which leaves 12345 as the table has it. contains() then adds 1 for a TCP socket and
            // 0 for another kind, such as a Unix socket.
            QByteArray inode(target + 8);
            inode.chop(1);
            sockets += tcp.contains(inode);
        }
        return sockets;
    }

    // Compares pixels: the icon drawn at 14 by 14 has to equal the cached picture in size and
    // content. A button without an icon gives an empty image and so doesn't match a loaded
    // picture.
    static bool hasImage(QAbstractButton *button, const char *image)
    {
        return button->icon().pixmap(14, 14).toImage() == ImageCache::pixmap(QString::fromLatin1(image)).toImage();
    }

    // Puts a record straight into the store's list, without a save, so that its name counts as
    // taken. The pointer returned is the record in the list itself; pair the call with
    // removeSaved(), or later tests will find the name in use.
    static ConnectionPtr saved(const QString &name)
    {
        auto c = std::make_shared<ConnectionDO>();
        c->setConnectionName(name);
        c->setHostName(QStringLiteral("127.0.0.1"));
        c->setPort(QStringLiteral("389"));
        c->setProtocol(QStringLiteral("LDAP v3"));
        store()->preferences().connectionsVector.append(c);
        return c;
    }

    // Takes out each record with exactly this name. remove_if moves the kept records to the front
    // and erase cuts off the rest; with no match nothing changes.
    static void removeSaved(const QString &name)
    {
        auto &list = store()->preferences().connectionsVector;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const ConnectionPtr &c) { return c->getConnectionName() == name; }),
                   list.end());
    }

    // A dialog on a record pointed at the fixture (or a refused port).
    std::unique_ptr<ConnectionPropertiesDialog> dialogFor(bool refused = false)
    {
        auto record = std::make_shared<ConnectionDO>();
        record->setConnectionName(QStringLiteral("fixture"));
        record->setHostName(s.host);
        record->setPort(QString::number(refused ? m_refusedPort : s.port));
        record->setProtocol(QStringLiteral("LDAP v3"));
        // Simple authentication is what enables the bind DN, the password and Check Credentials;
        // with an anonymous record they would be off and a click on the button would do nothing.
        record->setSimpleAuthentication(true);
        auto dialog = std::make_unique<ConnectionPropertiesDialog>(nullptr, *store(), record);
        // Shown because a widget inside a hidden window never counts as visible, and a check that
        // the progress bar is hidden would then prove nothing.
        dialog->show();
        return dialog;
    }

    // The connection name stays as the wizard proposes it. A caller that lets the wizard connect
    // passes the tab folder in which the session is to open; without one the parameter is null.
    std::unique_ptr<NewConnectionWizard> wizardFor(bool refused = false, QTabWidget *folder = nullptr)
    {
        auto wizard = std::make_unique<NewConnectionWizard>(nullptr, *store(), folder);
        wizard->show();
        ConnectionHostPage *page = wizard->hostPage();
        page->hostNameCombo()->setEditText(s.host);
        page->portCombo()->setEditText(QString::number(s.port));
        if (refused)
            page->portCombo()->setEditText(QString::number(m_refusedPort));
        return wizard;
    }

    // Either editor with its test controls, on the fixture or a refused port.
    struct Editor
    {
        // editor() fills exactly one of these two. The plain pointers below belong to that form
        // and die with it, so the Editor has to stay alive while they are in use. Moving it is
        // fine: the form stays where it is on the heap.
        std::unique_ptr<ConnectionPropertiesDialog> dialog;
        std::unique_ptr<NewConnectionWizard> wizard;
        QPushButton *test = nullptr;
        QPushButton *fetch = nullptr;
        QPushButton *checkCredentials = nullptr;
        QComboBox *baseDn = nullptr;
        QLineEdit *bindDn = nullptr;
        QLineEdit *password = nullptr;
    };
    // Gives both forms the same handles, so a test can be written once and run with a wizard
    // column. Fields that differ, such as the progress display, are reached through e.wizard or
    // e.dialog.
    Editor editor(bool wizard, bool refused)
    {
        Editor e;
        if (wizard) {
            e.wizard = wizardFor(refused);
            ConnectionHostPage *host = e.wizard->hostPage();
            ConnectionCredentialsPage *credentials = e.wizard->credentialsPage();
            // The dialog gets this choice from the record in dialogFor(); the wizard has no record
            // yet, so its radio button is set here.
            credentials->simpleAuthenticationRadio()->setChecked(true);
            e.test = host->testConnectionButton();
            e.fetch = host->fetchBaseDnsButton();
            e.baseDn = host->baseDnCombo();
            e.checkCredentials = credentials->checkCredentialsButton();
            e.bindDn = credentials->bindDnText();
            e.password = credentials->passwordText();
        } else {
            e.dialog = dialogFor(refused);
            e.test = e.dialog->testConnectionButton();
            e.fetch = e.dialog->fetchBaseDnsButton();
            e.baseDn = e.dialog->baseDnCombo();
            e.checkCredentials = e.dialog->checkCredentialsButton();
            e.bindDn = e.dialog->bindDnText();
            e.password = e.dialog->passwordText();
        }
        return e;
    }
    // The table shared by the tests that run on both forms with a good and a refused port. It
    // stands outside the slots section, so Qt Test doesn't take it for a test; each _data slot
    // calls it.
    static void editorRows()
    {
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<bool>("refused");
        QTest::newRow("dialog, good server") << false << false;
        QTest::newRow("dialog, refused port") << false << true;
        QTest::newRow("wizard, good server") << true << false;
        QTest::newRow("wizard, refused port") << true << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a connection that the server has closed raises SIGPIPE, which by default ends
        // the process. Ignored, it turns into an ordinary write error.
        LdapConnection::ignoreSigpipe();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // Set before the store is first used below, so that the settings are read and written in
        // the temporary folder.
        CertManager::setHomeFolder(m_home.path());
        QVERIFY(CertManager::ensureSettingsFolder());
        // Listening without a port number makes the system choose a free one. Once the probe is
        // closed nothing listens there, which gives the rows with a refused port their target.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        m_refusedPort = probe.serverPort();
        probe.close();
        store()->getConnections(); // the samples are added once, now
        // The keystore passwords are read when first needed; read now, so
        // the secret store's session-bus socket is open before any test
        // counts the sockets its connection attempts leave behind.
        store()->getServerKeyStorePassword();
        // LDAPS connections made by the forms take this path, and its prompts go to the answerer
        // set in init(), where an unknown certificate is accepted.
        TlsSocketFactory::install(std::make_shared<TlsPromptDialogs>(*store()), *store());
        ConnectWindowTabs::install();
        CertManager::ensureDefaultKeystores();
    }

    void init()
    {
        m_prompts.clear();
        // Without an answerer a prompt would open as a real dialog and wait for a user. This one
        // notes the request and returns a button code at once. It uses this object's list, so
        // cleanup() takes it away again after each test.
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_prompts.append(r);
            // The fixture's certificate is accepted for this run only.
            return int(r.kind == QLatin1String("UnknownCertificateDialog") ? DialogCode::ThisSessionOnly : DialogCode::Ok);
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

    // ---------------------------------------------------------- test buttons

    void testConnectionMarksTheButton_data() { editorRows(); }
    void testConnectionMarksTheButton()
    {
        QFETCH(bool, wizard);
        QFETCH(bool, refused);
        // A live session's connection, which no test may touch.
        LdapConnection live;
        // Opened before the count is taken, so that this connection is part of the baseline and
        // whatever the button leaves open would show as a difference.
        connectAsRoot(live, s);
        const int before = openSockets();

        Editor e = editor(wizard, refused);
        QPushButton *button = e.test;
        button->click();
        // Read right after click() with no waiting: the connection test has finished by the time
        // the click returns.
        QCOMPARE(button->text(), refused ? ResultMark::failureText() : ResultMark::successText());
        QVERIFY(hasImage(button, refused ? ResultMark::errorImage() : ResultMark::tickImage()));
        // The button closes its own connection after a success as well as after a failure.
        QCOMPARE(openSockets(), before);
        // The two forms report differently: the wizard has a text line beside the mark, while the
        // dialog has a progress bar that must be gone again. The wording, spelling included, has
        // to match the label exactly.
        if (wizard)
            QCOMPARE(e.wizard->hostPage()->progressLabel()->text(),
                     refused ? QStringLiteral("Unable to Connect due to: %1:%2: Connection refused").arg(s.host).arg(m_refusedPort)
                             : QStringLiteral("Connection Successfull"));
        else
            QVERIFY(!e.dialog->progressBar()->isVisible());
        // A real search on the first connection, since a look at its own state would not show
        // whether the server still answers on it.
        QCOMPARE(live.search(s.baseDn, LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"), {}, false).hasMore(), true);

        // A mark speaks for the host it was made with, so a change of host has to clear the
        // caption, the icon and the progress text together.
        if (wizard) { // editing the host takes the mark away
            e.wizard->hostPage()->hostNameCombo()->setEditText(QStringLiteral("localhost"));
            QCOMPARE(button->text(), QStringLiteral("Test Connection"));
            QVERIFY(button->icon().isNull());
            QCOMPARE(e.wizard->hostPage()->progressLabel()->text(), QString());
        }
    }

    void emptyHostOpensNothing()
    {
        auto dialog = dialogFor();
        // setEditText() changes the typed text and adds no item, so the combo's list is empty both
        // before and after the click.
        dialog->hostNameCombo()->setEditText(QString());
        const int before = openSockets();
        const QStringList recent = store()->getRecentHostNames();
        dialog->testConnectionButton()->click();
        // With no host the click ends early: the button keeps its waiting text and gets neither a
        // tick nor an error picture, and no name is remembered.
        QCOMPARE(dialog->testConnectionButton()->text(), ResultMark::waitText());
        QVERIFY(dialog->testConnectionButton()->icon().isNull());
        QCOMPARE(dialog->hostNameCombo()->count(), 0);
        QCOMPARE(store()->getRecentHostNames(), recent);
        QCOMPARE(openSockets(), before);
    }

    void testedHostJoinsComboAndRecentHostsOnce()
    {
        auto dialog = dialogFor();
        dialog->testConnectionButton()->click();
        QCOMPARE(dialog->hostNameCombo()->count(), 1);
        QCOMPARE(dialog->hostNameCombo()->itemText(0), s.host);
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison and doesn't stop the program.
        QCOMPARE(store()->getRecentHostNames().value(0), s.host);
        // A host the combo already has leaves the combo and the list alone.
        store()->addRecentHostName(QStringLiteral("other.example"));
        const QStringList recent = store()->getRecentHostNames();
        // The host is in the combo since the first click, so it isn't moved to the front of the
        // recent list again: other.example stays first, and that is what the wizard finds below.
        dialog->testConnectionButton()->click();
        QCOMPARE(dialog->hostNameCombo()->count(), 1);
        QCOMPARE(store()->getRecentHostNames(), recent);
        // The wizard offers the recent hosts.
        NewConnectionWizard wizard(nullptr, *store());
        QCOMPARE(wizard.hostPage()->hostNameCombo()->itemText(0), QStringLiteral("other.example"));
        // The recent hosts are only offered; none is filled in for the user.
        QCOMPARE(wizard.hostPage()->hostNameCombo()->currentText(), QString());
    }

    void fetchBaseDnsFillsTheCombo_data() { editorRows(); }
    void fetchBaseDnsFillsTheCombo()
    {
        QFETCH(bool, wizard);
        QFETCH(bool, refused);
        Editor e = editor(wizard, refused);
        QPushButton *button = e.fetch;
        QComboBox *baseDn = e.baseDn;
        // An old entry makes the difference visible: a fetch that added to the list would end with
        // 2 items after a success and 1 after a failure, where 1 and 0 are expected.
        baseDn->addItem(QStringLiteral("o=stale"));
        const int before = openSockets();
        button->click();
        QCOMPARE(openSockets(), before);
        if (refused) {
            QCOMPARE(button->text(), ResultMark::failureText());
            QVERIFY(hasImage(button, ResultMark::errorImage()));
            QCOMPARE(baseDn->count(), 0);
            QCOMPARE(baseDn->currentText(), QString());
        } else {
            // The number in the caption is the count of base DNs found, and the fixture has one.
            QCOMPARE(button->text(), QStringLiteral("Successfull (1) - Retry?"));
            QVERIFY(hasImage(button, ResultMark::tickImage()));
            QCOMPARE(baseDn->count(), 1);
            QCOMPARE(baseDn->currentText(), s.baseDn);
        }
    }

    void checkCredentials_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<QString>("bindDn");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("tick");
        // The texts come from the code that shows them, so a change of wording there doesn't break
        // these rows.
        const QString valid = LdapConnectionOpener::validCredentialsText();
        const QString invalid = ConnectionEditorActions::invalidCredentialsText();
        const QString alice = QStringLiteral("uid=alice,ou=People,") + s.baseDn;
        QTest::newRow("dialog, root") << false << s.rootDn << s.rootPassword << false << valid << true;
        QTest::newRow("dialog, user") << false << alice << TestServer::samplePassword() << false << valid << true;
        // 49 is the LDAP result code for invalid credentials. The server was reached and refused
        // the bind, which must read differently from the last row, where no connection came about.
        QTest::newRow("dialog, wrong password (49)") << false << alice << "wrong" << false << invalid << false;
        QTest::newRow("wizard, root") << true << s.rootDn << s.rootPassword << false << valid << true;
        QTest::newRow("wizard, wrong password (49)") << true << s.rootDn << "wrong" << false << invalid << false;
        QTest::newRow("dialog, refused port") << false << s.rootDn << s.rootPassword << true << "Connect Error" << false;
    }
    void checkCredentials()
    {
        QFETCH(bool, wizard);
        QFETCH(QString, bindDn);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        QFETCH(QString, expected);
        QFETCH(bool, tick);
        LdapConnection live;
        live.connect(s.host, s.port);
        // Counted after the live connection is open, so the number expected at the end includes
        // it.
        const int before = openSockets();
        Editor e = editor(wizard, refused);
        e.bindDn->setText(bindDn);
        e.password->setText(password);
        QPushButton *button = e.checkCredentials;
        // Checked first because click() on a disabled button does nothing, and the wait below
        // would then fail without showing why.
        QVERIFY(button->isEnabled());
        button->click();
        if (!refused) // the outcome comes by a queued call: nothing waited
            QCOMPARE(button->text(), ConnectionEditorActions::bindingText());
        // Runs the event loop until the queued outcome has arrived, or fails when the time for it
        // runs out.
        QTRY_COMPARE(button->text(), expected);
        QVERIFY(hasImage(button, tick ? ResultMark::tickImage() : ResultMark::errorImage()));
        QCOMPARE(openSockets(), before);
        // The outcome belongs on the button; a message box is kept for missing input, as in
        // checkCredentialsNeedsDnAndPassword().
        QVERIFY(std::none_of(m_prompts.cbegin(), m_prompts.cend(),
                             [](const PromptRequest &r) { return r.kind == QLatin1String("MessageBox"); }));
        QVERIFY(live.isConnected());
    }

    // While the server keeps a test waiting, the editor still runs its
    // events and its button is off; the outcome comes once the server answers.
    void testsAnswerWhileTheServerIsStopped_data()
    {
        QTest::addColumn<bool>("fetch");
        QTest::newRow("Fetch Base DNs") << true;
        QTest::newRow("Check Credentials") << false;
    }
    void testsAnswerWhileTheServerIsStopped()
    {
        QFETCH(bool, fetch);
        QTemporaryDir dir;
        // A server of its own, because stopping the shared one would hold up the connections of
        // other tests.
        SecondServer second(dir.path());
        QVERIFY(second.server().isValid());
        auto record = std::make_shared<ConnectionDO>();
        record->setConnectionName(QStringLiteral("stopped"));
        record->setHostName(second.server().host);
        record->setPort(QString::number(second.server().port));
        record->setProtocol(QStringLiteral("LDAP v3"));
        record->setSimpleAuthentication(true);
        ConnectionPropertiesDialog dialog(nullptr, *store(), record);
        dialog.show();
        dialog.bindDnText()->setText(second.server().rootDn);
        dialog.passwordText()->setText(second.server().rootPassword);
        QPushButton *button = fetch ? dialog.fetchBaseDnsButton() : dialog.checkCredentialsButton();

        // The server process stands still while this object exists, and reset() lets it go on.
        // Declared after the server and the dialog, it is destroyed before them, so the server
        // runs again even when a check ends the test early.
        std::optional<SecondServer::Pause> pause(second.pid());
        // The stop takes effect with some delay; a click before it could still be answered and
        // would prove nothing.
        QTRY_VERIFY(second.isStopped());
        bool answered = false;
        bool offMeanwhile = false;
        // Fires 400 ms later and only if the event loop runs during the click. It is also what
        // wakes the server, so a form that waited without handling events would get no answer. The
        // button's state is noted at that moment, while the request is still pending.
        QTimer::singleShot(400, &dialog, [&] {
            answered = true;
            offMeanwhile = !button->isEnabled();
            pause.reset();
        });
        button->click();
        // No event loop has run here since the click returned, so a true value means that the
        // timer fired inside click().
        QVERIFY(answered);
        QVERIFY(offMeanwhile);
        // The button is on again as soon as the click returns, although the text of a credentials
        // check may still be on its way.
        QVERIFY(button->isEnabled());
        QTRY_COMPARE(button->text(), fetch ? ResultMark::countText(1) : LdapConnectionOpener::validCredentialsText());
    }

    // An LDAPS record goes through the certificate check; each button still
    // closes the connection it opened.
    void ldapsThroughTheTrustCheck_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        // Two forms and three buttons give six rows. The button is passed by name, since no form
        // exists yet when the table is built.
        for (const bool wizard : {false, true}) {
            const char *form = wizard ? "wizard" : "dialog";
            QTest::addRow("%s, test", form) << wizard << "test" << ResultMark::successText();
            QTest::addRow("%s, fetch", form) << wizard << "fetch" << ResultMark::countText(1);
            QTest::addRow("%s, credentials", form) << wizard << "credentials" << LdapConnectionOpener::validCredentialsText();
        }
    }
    void ldapsThroughTheTrustCheck()
    {
        QFETCH(bool, wizard);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        const int before = openSockets();
        Editor e = editor(wizard, false);
        QComboBox *port = wizard ? e.wizard->hostPage()->portCombo() : e.dialog->portCombo();
        QCheckBox *ssl = wizard ? e.wizard->hostPage()->sslCheck() : e.dialog->sslCheck();
        // TLS is ticked first and the port set after it, so the LDAPS port is the last word
        // whatever ticking does to the field.
        ssl->setChecked(true);
        port->setEditText(QString::number(s.ldapsPort));
        e.bindDn->setText(s.rootDn);
        e.password->setText(s.rootPassword);
        m_prompts.clear();
        QPushButton *pressed = button == QLatin1String("test") ? e.test : button == QLatin1String("fetch") ? e.fetch : e.checkCredentials;
        pressed->click();
        QTRY_COMPARE(pressed->text(), expected);
        QVERIFY(hasImage(pressed, ResultMark::tickImage()));
        // Asked the first time; accepted for the session after that.
        QVERIFY(std::count_if(m_prompts.cbegin(), m_prompts.cend(), [](const PromptRequest &r) {
                    // At most one and not exactly one: the row that comes first is asked, later
                    // rows find the certificate accepted for the session, and any row may also be
                    // run alone.
                    return r.kind == QLatin1String("UnknownCertificateDialog");
                }) <= 1);
        // The fetched list must have reached the combo too, not just the count on the button.
        if (button == QLatin1String("fetch"))
            QCOMPARE(e.baseDn->currentText(), s.baseDn);
        QCOMPARE(openSockets(), before);
    }

    void checkCredentialsNeedsDnAndPassword_data()
    {
        QTest::addColumn<QString>("bindDn");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("no DN") << "" << "x" << "Please enter BindDN" << "BindDN (userDN) must be specified";
        QTest::newRow("no password") << "cn=x" << "" << "Please enter Password" << "Password must be specified";
    }
    void checkCredentialsNeedsDnAndPassword()
    {
        QFETCH(QString, bindDn);
        QFETCH(QString, password);
        auto dialog = dialogFor();
        // Each row leaves one of the two fields empty, so the prompt has to name the missing one.
        dialog->bindDnText()->setText(bindDn);
        dialog->passwordText()->setText(password);
        dialog->checkCredentialsButton()->click();
        // One prompt and an unchanged caption show that the click ended at the missing field,
        // before any bind.
        QCOMPARE(m_prompts.size(), 1);
        // QTEST compares with the column of the given name in the current row, so no QFETCH is
        // needed for it.
        QTEST(m_prompts[0].title, "title");
        QTEST(m_prompts[0].message, "message");
        QCOMPARE(dialog->checkCredentialsButton()->text(), QStringLiteral("Check Credentials"));
    }

    // ---------------------------------------------------------- properties dialog

    void propertiesValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("problem");
        QTest::newRow("own name kept") << "fixture" << "h" << "389" << "LDAP v3" << "";
        // The first problem found is the one reported: this row has every field empty and names
        // the connection name, and the next has no host or port either but reports the name. The
        // order is name, name in use, host, port.
        QTest::newRow("empty name") << "" << "" << "" << "" << "Connection Name must be specified";
        QTest::newRow("saved name") << "taken" << "" << "" << "" << "Connection Name \"taken\" already exists";
        QTest::newRow("empty host") << "renamed" << "" << "" << "" << "Hostname must be specified";
        QTest::newRow("empty port") << "renamed" << "h" << "" << "" << "Port must be specified";
    }
    void propertiesValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, protocol);
        QFETCH(QString, problem);
        // The name has to be in the store before the dialog's fields are filled, since the check
        // runs as they change.
        saved(QStringLiteral("taken"));
        auto dialog = dialogFor();
        dialog->connectionNameText()->setText(name);
        dialog->hostNameCombo()->setEditText(host);
        dialog->portCombo()->setEditText(port);
        dialog->protocolCombo()->setCurrentText(protocol);
        // Taken out before the comparisons, so that one that fails can't leave the record to later
        // tests. The header keeps its message, as it is worked out again only when a field
        // changes.
        removeSaved(QStringLiteral("taken"));
        if (problem.isEmpty()) {
            QCOMPARE(dialog->header()->text(), QStringLiteral("Connection Properties for fixture"));
            QVERIFY(dialog->okButton()->isEnabled());
        } else {
            // The header doubles as the error line: it shows the problem in red in place of the
            // title, and OK stays off meanwhile.
            QCOMPARE(dialog->header()->text(), problem);
            QCOMPARE(dialog->header()->palette().color(QPalette::WindowText), QColor(Qt::red));
            QVERIFY(!dialog->okButton()->isEnabled());
            // Mending it brings the header and OK back.
            dialog->connectionNameText()->setText(QStringLiteral("fixture"));
            dialog->hostNameCombo()->setEditText(QStringLiteral("h"));
            dialog->portCombo()->setEditText(QStringLiteral("389"));
            dialog->protocolCombo()->setCurrentText(QStringLiteral("LDAP v3"));
            QCOMPARE(dialog->header()->text(), QStringLiteral("Connection Properties for fixture"));
            QVERIFY(dialog->header()->palette().color(QPalette::WindowText) != QColor(Qt::red));
            QVERIFY(dialog->okButton()->isEnabled());
        }
    }

    void numericFieldsRefuseLettersAndFallBackToZero()
    {
        auto dialog = dialogFor();
        QLineEdit *timeout = dialog->timeoutText();
        // The field has to be on the tab in front to be visible and take the keyboard focus.
        dialog->tabs()->setCurrentIndex(2);
        timeout->setText(QStringLiteral("15"));
        timeout->setFocus();
        // Puts the cursor behind the text without selecting it, so typing adds to 15. Of a, 7 and
        // b only the digit is taken, which gives 157.
        timeout->end(false);
        QTest::keyClicks(timeout, QStringLiteral("a7b"));
        QCOMPARE(timeout->text(), QStringLiteral("157"));
        timeout->selectAll();
        QTest::keyClick(timeout, Qt::Key_Backspace);
        // An emptied field turns into 0 at once, without waiting until the focus leaves it.
        QCOMPARE(timeout->text(), QStringLiteral("0"));
        dialog->entryCountLimitText()->setText(QStringLiteral("5"));
        // The same fallback has to work when the text is set by code, which passes by the keyboard
        // and its validator.
        dialog->entryCountLimitText()->setText(QString());
        QCOMPARE(dialog->entryCountLimitText()->text(), QStringLiteral("0"));
        // Ticking TLS leaves the port to the user.
        dialog->sslCheck()->setChecked(true);
        QCOMPARE(dialog->portCombo()->currentText(), QString::number(s.port));
    }

    void propertiesShowAndWriteTheRecord()
    {
        auto record = std::make_shared<ConnectionDO>();
        record->setConnectionName(QStringLiteral("edit me"));
        record->setHostName(QStringLiteral("ldap.example"));
        record->setPort(QStringLiteral("389"));
        record->setProtocol(QStringLiteral("LDAP v2"));
        record->setBindDN(QStringLiteral("cn=admin"));
        record->setAnonymousAuthentication(true);
        // These referral settings and the entry limit are not touched in the dialog; they are here
        // to show that OK writes them back as they were.
        record->setFinding(true);
        record->setAuthReferrals(true);
        record->setEntryCountLimit(QStringLiteral("50"));
        ConnectionDO edited;
        // The receiver is shared by all dialogs of the class, not tied to this one. It writes to a
        // local variable, so it is taken off again below before that variable ends.
        ConnectionPropertiesDialog::setRecordEditedReceiver([&](const ConnectionDO &r) { edited = r; });
        ConnectionPropertiesDialog dialog(nullptr, *store(), record);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("edit me"));
        QCOMPARE(dialog.protocolCombo()->currentText(), QStringLiteral("LDAP v2"));
        QVERIFY(dialog.anonymousAuthenticationRadio()->isChecked());
        // An anonymous connection needs no DN or password, so these controls start disabled;
        // choosing simple authentication below turns them on.
        QVERIFY(!dialog.bindDnText()->isEnabled());
        QVERIFY(!dialog.checkCredentialsButton()->isEnabled());
        dialog.simpleAuthenticationRadio()->setChecked(true);
        QVERIFY(dialog.bindDnText()->isEnabled() && dialog.savePasswordCheck()->isEnabled());

        dialog.connectionNameText()->setText(QStringLiteral("edited"));
        dialog.hostNameCombo()->setEditText(QStringLiteral("127.0.0.1"));
        dialog.portCombo()->setEditText(QStringLiteral("636"));
        dialog.sslCheck()->setChecked(true);
        dialog.baseDnCombo()->setEditText(s.baseDn);
        dialog.passwordText()->setText(QStringLiteral("pw"));
        dialog.connectNowCheck()->setChecked(true);
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(DialogCode::Ok));
        ConnectionPropertiesDialog::setRecordEditedReceiver({});

        QCOMPARE(record->getConnectionName(), QStringLiteral("edited"));
        QCOMPARE(record->getHostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(record->getPort(), QStringLiteral("636"));
        // The two kinds of authentication exclude each other: setting one has to clear the other
        // in the record.
        QVERIFY(record->isSsl() && record->isSimpleAuthentication() && !record->isAnonymousAuthentication());
        QCOMPARE(record->getBaseDn(), s.baseDn);
        QCOMPARE(record->getPassword(), QStringLiteral("pw"));
        QVERIFY(record->isFinding() && record->isAuthReferrals() && record->isConnectNow());
        QCOMPARE(record->getEntryCountLimit(), QStringLiteral("50"));
        // The receiver was handed the values after the edit, not those the dialog was opened with.
        QCOMPARE(edited.getConnectionName(), QStringLiteral("edited"));

        // A second dialog on the same record shows the other way out: typing alone changes nothing
        // in the record, and Cancel drops the new name.
        ConnectionPropertiesDialog again(nullptr, *store(), record);
        again.connectionNameText()->setText(QStringLiteral("not kept"));
        again.reject();
        QCOMPARE(again.result(), int(DialogCode::Cancel));
        QCOMPARE(record->getConnectionName(), QStringLiteral("edited"));
    }

    void openDialogAnswersWhetherTheRecordChanged()
    {
        auto record = saved(QStringLiteral("listed"));
        for (const bool ok : {true, false}) {
            // openDialog() doesn't return until the dialog closes, so the steps are queued
            // beforehand. The dialog's own event loop runs them once it is open and finds it as
            // the active modal window.
            QTimer::singleShot(0, this, [ok] {
                auto *dialog = qobject_cast<ConnectionPropertiesDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->hostNameCombo()->setEditText(ok ? QStringLiteral("kept.example") : QStringLiteral("dropped.example"));
                if (ok)
                    dialog->okButton()->click();
                else
                    dialog->reject();
            });
            QCOMPARE(ConnectionPropertiesDialog::openDialog(nullptr, *store(), record), ok);
            // In both rounds the host is kept.example: the first writes it with OK, the second
            // types dropped.example and cancels.
            QCOMPARE(record->getHostName(), QStringLiteral("kept.example"));
        }
        removeSaved(QStringLiteral("listed"));
    }

    void untickingSavePasswordForgetsIt()
    {
        // The keychain is reached over the session bus, so without one this test is skipped and
        // not failed.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus: run the tests through scripts/test");
        const QString name = QStringLiteral("remembered");
        auto record = saved(name);
        record->setBindDN(s.rootDn);
        record->setSimpleAuthentication(true);
        record->setSavePassword(true);
        record->setPassword(QStringLiteral("Kept-1"));
        store()->saveAsync();
        // The save runs in the background; a look into the keychain before it has finished could
        // still find the old state.
        store()->waitForSaves();
        KeychainSecretStore keychain;
        QString secret;
        // The secret is filed under "connection:" and the connection's name.
        QCOMPARE(keychain.readSecret(QStringLiteral("connection:") + name, &secret), SecretStore::Status::Ok);
        QCOMPARE(secret, QStringLiteral("Kept-1"));

        {
            ConnectionPropertiesDialog dialog(nullptr, *store(), record);
            QVERIFY(dialog.savePasswordCheck()->isChecked());
            QCOMPARE(dialog.passwordText()->text(), QStringLiteral("Kept-1"));
            dialog.savePasswordCheck()->setChecked(false);
            dialog.okButton()->click();
        }
        QVERIFY(!record->isSavePassword());
        QCOMPARE(record->getPassword(), QStringLiteral("Kept-1")); // this session still has it
        store()->saveAsync();
        store()->waitForSaves();
        // The entry itself must be gone: an empty secret left behind would read as Ok and not as
        // NotFound.
        QCOMPARE(keychain.readSecret(QStringLiteral("connection:") + name, &secret), SecretStore::Status::NotFound);
        {
            // A second store on the same folder reads what was written, as after a restart. The
            // shared store can't show this, since its record still holds the password in memory.
            SettingsStore reloaded(CertManager::settingsFolder(), std::make_shared<KeychainSecretStore>());
            const ConnectionPtr back = reloaded.findConnection(name);
            QVERIFY(back);
            QVERIFY(!back->isSavePassword());
            QVERIFY(back->getPassword().isEmpty());
        }
        removeSaved(name);
    }

    // ---------------------------------------------------------- wizard

    void wizardProposesTheFirstFreeName()
    {
        // With 1 and 2 taken the lowest free number is 3. The names must be in the store before
        // the wizard is made, because it proposes a name as it opens.
        saved(QStringLiteral("New Connection 1"));
        saved(QStringLiteral("New Connection 2"));
        NewConnectionWizard wizard(nullptr, *store());
        QCOMPARE(wizard.hostPage()->connectionNameText()->text(), QStringLiteral("New Connection 3"));
        QCOMPARE(wizard.hostPage()->portCombo()->currentText(), QStringLiteral("389"));
        QCOMPARE(wizard.hostPage()->protocolCombo()->currentText(), QStringLiteral("LDAP v3"));
        removeSaved(QStringLiteral("New Connection 1"));
        removeSaved(QStringLiteral("New Connection 2"));
    }

    void wizardHostPageCompleteOnlyWhenChecksPass()
    {
        saved(QStringLiteral("taken"));
        NewConnectionWizard wizard(nullptr, *store());
        wizard.show();
        ConnectionHostPage *page = wizard.hostPage();
        QAbstractButton *finish = wizard.button(QWizard::FinishButton);
        // A new wizard already has a name, a port and a protocol, so the host is the one thing
        // missing.
        QVERIFY(!page->isComplete());
        QCOMPARE(page->subTitle(), QStringLiteral("Hostname must be specified"));
        QVERIFY(!finish->isEnabled());
        page->hostNameCombo()->setEditText(s.host);
        QVERIFY(page->isComplete());
        QCOMPARE(page->subTitle(), ConnectionHostPage::descriptionText());
        // Finish is available from the first page as soon as the host page is complete; the later
        // pages can be left as they are.
        QVERIFY(finish->isEnabled());
        page->connectionNameText()->setText(QStringLiteral("taken"));
        QVERIFY(!page->isComplete());
        QCOMPARE(page->errorMessage(), QStringLiteral("Connection Name \"taken\" already exists"));
        // The page's subtitle carries the problem in place of the description, so both have to
        // give the same text.
        QCOMPARE(page->subTitle(), page->errorMessage());
        QVERIFY(!finish->isEnabled());
        // A faulty host page makes the credentials page incomplete as well, so the wizard can't be
        // finished from there either.
        QVERIFY(!wizard.credentialsPage()->isComplete());
        page->connectionNameText()->setText(QString());
        QCOMPARE(page->subTitle(), QStringLiteral("Connection Name must be specified"));
        page->connectionNameText()->setText(QStringLiteral("free"));
        page->portCombo()->setEditText(QString());
        QCOMPARE(page->subTitle(), QStringLiteral("Port must be specified"));
        page->portCombo()->setEditText(QStringLiteral("389"));
        // Protocol offers its two choices and takes no typing.
        QComboBox *protocol = page->protocolCombo();
        QVERIFY(!protocol->isEditable());
        QCOMPARE(protocol->count(), 2);
        protocol->setFocus();
        // A list that can't be edited takes typed letters as a search among its items. No item
        // begins like this text, and whatever is chosen must still be one of the two.
        QTest::keyClicks(protocol, QStringLiteral("secret"));
        QVERIFY2(QStringList({"LDAP v3", "LDAP v2"}).contains(protocol->currentText()), qPrintable(protocol->currentText()));
        protocol->setCurrentText(QStringLiteral("LDAP v3"));

        // A name taken after the last check still blocks Finish.
        QVERIFY(finish->isEnabled());
        // Added behind the page's back: no field changes, so the page isn't checked again and
        // Finish stays on. performFinish() has to look up the name itself, and on a clash it
        // returns false and makes no record.
        saved(QStringLiteral("free"));
        QVERIFY(!wizard.performFinish());
        QVERIFY(!wizard.createdRecord());
        removeSaved(QStringLiteral("free"));
        removeSaved(QStringLiteral("taken"));
    }

    // Types a port as a user does (the field's text replaced key by key)
    // and leaves the field.
    static void typePort(ConnectionHostPage *page, const QString &port)
    {
        QLineEdit *field = page->portCombo()->lineEdit();
        field->setFocus();
        // Selecting the text first lets the first key replace the port that the wizard filled in.
        field->selectAll();
        QTest::keyClicks(field, port);
        // Tab moves the focus on, which is the sign that the port is complete; the events are then
        // run so that whatever follows from leaving the field can happen.
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // The tip comes once the port is typed, not at its first digit, so every
    // digit stays in the field; once per page, never with TLS ticked or the
    // tip turned off.
    void sslTipWaitsUntilThePortIsTyped()
    {
        Prompts::setAnswerer({}); // the real tip, as a user sees it
        // The choice is a stored preference, so it is set here and doesn't depend on what earlier
        // tests did.
        store()->preferences().showSSLTip = true;
        NewConnectionWizard wizard(nullptr, *store());
        wizard.show();
        // Key presses and focus changes are reliable only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        ConnectionHostPage *page = wizard.hostPage();
        // Counts the tips on screen. A closed one may still exist as an object, so the visibility
        // is checked as well.
        const auto shownTips = [] {
            int shown = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                shown += qobject_cast<SslPortTipDialog *>(w) && w->isVisible();
            return shown;
        };

        QLineEdit *field = page->portCombo()->lineEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("27479"));
        // A tip that came up at the first digit could take the keyboard, and the field would be
        // left with a part of the number.
        QCOMPARE(field->text(), QStringLiteral("27479"));
        QVERIFY(!page->sslTipShown());
        QCOMPARE(shownTips(), 0);
        QTest::keyClick(field, Qt::Key_Tab);
        // Waits, since the tip need not be up at the moment the Tab key has been handled.
        QTRY_COMPARE(shownTips(), 1);
        QCOMPARE(page->portCombo()->currentText(), QStringLiteral("27479"));
        QVERIFY(page->sslTipShown());
        // The tip takes no key: the wizard keeps the keyboard, in the field
        // after the port, and it takes no dialog's modality either.
        QVERIFY(!QApplication::activeModalWidget());
        // If the tip were active, what the user types next would go to it and not to the wizard.
        QCOMPARE(QApplication::activeWindow(), &wizard);
        QVERIFY(wizard.isAncestorOf(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget() != field);
        SslPortTipDialog *tip = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<SslPortTipDialog *>(w); found && found->isVisible())
                tip = found;
        QVERIFY(tip);
        QTest::mouseClick(tip->button(DialogCode::Ok), Qt::LeftButton);
        QTRY_COMPARE(shownTips(), 0);
        // The same page with another port: the tip has been shown once and must not come back.
        typePort(page, QStringLiteral("636"));
        // Checking for nothing needs some time: a tip that is still queued gets 50 ms to appear
        // before the count.
        QTest::qWait(50);
        QCOMPARE(shownTips(), 0);

        NewConnectionWizard withTls(nullptr, *store());
        withTls.show();
        QVERIFY(QTest::qWaitForWindowActive(&withTls));
        // Ticked before the port is typed, because a user who has chosen TLS needs no tip about
        // it.
        withTls.hostPage()->sslCheck()->setChecked(true);
        typePort(withTls.hostPage(), QStringLiteral("636"));
        // Turned off before the next wizard is made. The preference stays off in the shared store
        // after this test.
        store()->preferences().showSSLTip = false;
        NewConnectionWizard tipOff(nullptr, *store());
        tipOff.show();
        QVERIFY(QTest::qWaitForWindowActive(&tipOff));
        typePort(tipOff.hostPage(), QStringLiteral("636"));
        QTest::qWait(50);
        QCOMPARE(shownTips(), 0);
        // Not only is no tip in sight, neither page has noted one as shown.
        QVERIFY(!withTls.hostPage()->sslTipShown() && !tipOff.hostPage()->sslTipShown());
    }

    void wizardSavesTheConnectionAndConnectsNow()
    {
        // Declared before the wizard and so destroyed after it, which keeps the folder valid for
        // as long as the wizard may use it.
        QTabWidget folder;
        ConnectionPtr listed;
        auto wizard = wizardFor(false, &folder);
        wizard->setConnectionAddedReceiver([&](const ConnectionPtr &r) { listed = r; });
        // Read before Finish, as this proposed name is the key for finding the tab and the saved
        // record afterwards.
        const QString name = wizard->hostPage()->connectionNameText()->text();
        ConnectionCredentialsPage *credentials = wizard->credentialsPage();
        credentials->simpleAuthenticationRadio()->setChecked(true);
        credentials->bindDnText()->setText(s.rootDn);
        credentials->passwordText()->setText(s.rootPassword);
        // This one click saves the record, tells the receiver, closes the wizard and opens the
        // session.
        wizard->button(QWizard::FinishButton)->click();

        QVERIFY(!wizard->isVisible());
        QVERIFY(wizard->connectedNow());
        // Comparing the pointers shows that the receiver got the very record that the wizard made
        // and not a copy; the session tab below has to share it too.
        QVERIFY(listed && listed == wizard->createdRecord());
        ConnectionSessionTab *session = ConnectionSessionTab::findInFolder(&folder, name);
        QVERIFY(session);
        QVERIFY(session->connection() == listed);
        QVERIFY(session->ldapConnection() && session->ldapConnection()->isConnected());
        // The session runs as the bind DN entered on the credentials page.
        QCOMPARE(session->identityText(), s.rootDn);
        QCOMPARE(store()->getCurrentConnectionName(), name);
        QCOMPARE(store()->getRecentHostNames().value(0), s.host);
        QVERIFY(store()->connectionExists(name));

        // The settings file has it, with the wizard's defaults, after a restart.
        store()->waitForSaves();
        SettingsStore reloaded(CertManager::settingsFolder(), std::make_shared<KeychainSecretStore>());
        const ConnectionPtr back = reloaded.findConnection(name);
        QVERIFY(back);
        QCOMPARE(back->getHostName(), s.host);
        QCOMPARE(back->getPort(), QString::number(s.port));
        QCOMPARE(back->getProtocol(), QStringLiteral("LDAP v3"));
        QCOMPARE(back->getBindDN(), s.rootDn);
        // Nothing in this test sets the filter, the limit or the timeout, so these are the
        // wizard's defaults, as are the referral choices below. Connect now is on by default too,
        // which is why the session opened.
        QCOMPARE(back->getFilter(), QStringLiteral("(objectclass=*)"));
        QCOMPARE(back->getEntryCountLimit(), QStringLiteral("1000"));
        QCOMPARE(back->getTimeout(), QStringLiteral("0"));
        QVERIFY(back->isNever() && back->isAnonymousReferrals() && back->isEnableReferals() && back->isConnectNow());
        QVERIFY(back->isSimpleAuthentication() && !back->isSavePassword() && !back->isSsl());
        QVERIFY(back->getPassword().isEmpty()); // not asked to keep it
    }

    void wizardConnectNowFailureIsReportedAndTheRecordKept()
    {
        QTabWidget folder;
        // The authentication choice is left as the wizard has it; the connection fails before any
        // bind.
        auto wizard = wizardFor(true, &folder);
        const QString name = wizard->hostPage()->connectionNameText()->text();
        wizard->button(QWizard::FinishButton)->click();
        QVERIFY(!wizard->isVisible()); // the wizard closes in every case
        QCOMPARE(folder.count(), 0);
        // The save doesn't depend on the connection: the record stays, so the user can mend the
        // port and need not enter everything again.
        QVERIFY(store()->connectionExists(name));
        const auto errors = std::count_if(m_prompts.cbegin(), m_prompts.cend(), [](const PromptRequest &r) {
            return r.kind == QLatin1String("StatusErrorDialog") && r.title == QLatin1String("Connection Error");
        });
        // Exactly one error dialog, so that a single failure isn't reported twice.
        QCOMPARE(errors, 1);
    }

    void wizardWithoutConnectNowOnlySaves()
    {
        QTabWidget folder;
        auto wizard = wizardFor(false, &folder);
        // Connect now is ticked by default, so it has to be cleared here.
        wizard->optionsPage()->connectNowCheck()->setChecked(false);
        wizard->button(QWizard::FinishButton)->click();
        // The server is reachable in this test, so an empty folder means that no connection was
        // tried and not that one failed.
        QCOMPARE(folder.count(), 0);
        QVERIFY(!wizard->connectedNow());
        QVERIFY(store()->connectionExists(wizard->createdRecord()->getConnectionName()));
    }
};

// Widgets need a full QApplication, which this macro creates; the variant without a GUI would not
// do here.
QTEST_MAIN(TestConnectionEditors)
#include "tst_ConnectionEditors.moc"
