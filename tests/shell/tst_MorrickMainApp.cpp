/*
 * Drives the main window and its static members from Qt Test, with the settings kept in a
 * temporary home folder. Before each test a new settings store is built and its raw pointer is put
 * in a static member of the window class, so that has to happen before a window is made. The tests
 * then act on the window's static actions, labels and sessions, while installed callbacks stand in
 * for the user's answers and for the start-up openers. Cleanup closes the window, waits for
 * background saves and clears the statics before the store they point to is destroyed.
 */
#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "certs/CertificateViewerDialog.h"
#include "connections/SettingsStore.h"
#include "platform/SecretStore.h"
#include "shell/ConfirmExitDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/FontPreferenceDialog.h"
#include "shell/FontPreferencePage.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferenceStore.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "MemorySecrets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The secret store of a desktop without one: every call fails.
class AbsentSecrets : public SecretStore
{
public:
    Status writeSecret(const QString &, const QString &) override { return Status::Unavailable; }
    // The result pointer is left untouched, so a caller has only the status to go by.
    Status readSecret(const QString &, QString *) override { return Status::Unavailable; }
    Status removeSecret(const QString &) override { return Status::Unavailable; }
};

// The settings store's message box once it is up (the window does not wait
// on it), closed with OK; its text, or nothing when none came.
QString closeNoticeBox(int waitMs = 5000)
{
    // qWaitFor keeps the event loop running while it polls, so a box opened by a queued call can
    // still come up. Its own result is dropped because a null box already says that none came.
    QMessageBox *box = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("settingsNotice") && w->isVisible())
                box = qobject_cast<QMessageBox *>(w);
        return box != nullptr;
    }, waitMs);
    if (!box)
        return QString();
    // Title and text are joined with a bar so that a caller can compare both at once. They are
    // read before the click, since the click closes the box.
    const QString text = box->windowTitle() + QLatin1Char('|') + box->text();
    box->button(QMessageBox::Ok)->click();
    return text;
}

// Builds a connection without contacting a server. The limit of 500 set here is what tabStatus
// later expects as the maximum result count, and the bind DN stays empty unless a test needs an
// identity.
ConnectionPtr record(const QString &name, const QString &bindDn = QString())
{
    auto connection = std::make_shared<ConnectionDO>();
    connection->setConnectionName(name);
    connection->setHostName(QStringLiteral("127.0.0.1"));
    connection->setBindDN(bindDn);
    connection->setEntryCountLimit(QStringLiteral("500"));
    return connection;
}

} // namespace

class TestMorrickMainApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startupChoice_data();
    void startupChoice();
    void closingWithoutSessionsNeverAsks();
    void confirmExitCancelKeepsEverything();
    void confirmExitDialogCheckBox();
    void sessionsAreClosedByTheirTab();
    void tabStatus();
    void statusFieldShowsItsTextWhole();
    void lockShowsTheServerCertificate();
    void maxResults();
    void bottomPane();
    void fontChoiceIsWrittenAndRestored();
    void resultTableEditing();
    void unreadableSettingsAreShownInAMessageBox();
    void missingSecretStoreIsShownOncePerRun();

private:
    MorrickMainApp *makeWindow();
    // The backup and the set-aside corrupt file are found by adding ".bak" and ".corrupt" to this
    // path.
    QString settingsFile() const { return CertManager::settingsFolder() + "/connections.dat"; }

    // Declared before the store, so it is destroyed after it and the folder outlasts whatever
    // still writes there.
    QTemporaryDir m_home;
    // Owns the store, while MorrickMainApp::settingsStore only borrows it. A test that replaces
    // the store must set that pointer again before it makes a window.
    std::unique_ptr<SettingsStore> m_store;
    // Owned by the test object and deleted in cleanup(); null while no window exists.
    MorrickMainApp *m_window = nullptr;
};

void TestMorrickMainApp::initTestCase()
{
    // Must come before the first init(), which deletes the settings folder recursively: the path
    // has to lie in the temporary home by then, not in the user's own.
    CertManager::setHomeFolder(m_home.path());
    QVERIFY(QDir::setCurrent(m_home.path()));
    // With a fixed clock, nothing the session log takes from the time differs between runs.
    SessionLog::setClock([] { return QDateTime(QDate(2027, 2, 3), QTime(16, 5, 9)); });
}

void TestMorrickMainApp::init()
{
    // Files of the previous test would change the next one: confirmExitCancelKeepsEverything, for
    // example, relies on no settings file being there at the start.
    QDir(CertManager::settingsFolder()).removeRecursively();
    CertManager::ensureSettingsFolder();
    m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
    m_store->preferences().logToFile = false;
    // Closing a window with open sessions would otherwise bring up a question; the tests about
    // that question turn it back on themselves.
    m_store->preferences().showConfirmExit = false;
    MorrickMainApp::settingsStore = m_store.get();
}

void TestMorrickMainApp::cleanup()
{
    // The answerers capture locals of the test by reference, and those are gone by now. The
    // answerer is removed first so that closing the window cannot call into them.
    Prompts::setAnswerer({});
    // A test may have left this on, and then the close below could stop at a question nobody
    // answers.
    m_store->preferences().showConfirmExit = false;
    // Some tests, such as confirmExitDialogCheckBox, never make a window. Others have already
    // closed theirs, so closeWindow() also runs on a closed one.
    if (m_window) {
        m_window->closeWindow();
        delete m_window;
        m_window = nullptr;
    }
    // Background saves need the store, so they have to finish before it is destroyed below.
    m_store->waitForSaves();
    MorrickMainApp::settingsStore = nullptr;
    MorrickMainApp::openSessions.clear();
    // These callbacks also hold references to locals of startupChoice, so they must not survive
    // into the next test.
    MorrickMainApp::welcomeTabBuilder = nullptr;
    MorrickMainApp::openConnectionWindowFactory = nullptr;
    MorrickMainApp::newConnectionWizardOpener = nullptr;
    MorrickMainApp::openConnectionDialogShowing = false;
    m_store.reset();
}

// Keeps the new window in m_window for cleanup() to delete. An earlier window has to be deleted by
// the test first, because the pointer is simply overwritten.
MorrickMainApp *TestMorrickMainApp::makeWindow()
{
    m_window = new MorrickMainApp;
    m_window->show();
    return m_window;
}

// Each row gives the three start-up preferences and the one thing that should open. The order of
// precedence is welcome, dialog, wizard: the third row sets both dialog and wizard and expects
// only the dialog.
void TestMorrickMainApp::startupChoice_data()
{
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<bool>("connectionDialog");
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<QString>("shown");
    QTest::newRow("welcome tab") << true << false << false << "welcome";
    QTest::newRow("welcome wins over the dialog") << true << true << false << "welcome";
    QTest::newRow("open connection dialog") << false << true << true << "dialog";
    QTest::newRow("new connection wizard") << false << false << true << "wizard";
    QTest::newRow("nothing") << false << false << false << "";
}

void TestMorrickMainApp::startupChoice()
{
    QFETCH(bool, welcome);
    QFETCH(bool, connectionDialog);
    QFETCH(bool, wizard);
    QFETCH(QString, shown);
    Preferences &preferences = m_store->preferences();
    preferences.showWelcomeScreen = welcome;
    preferences.showConnectionDialog = connectionDialog;
    preferences.showNewConnectionWizard = wizard;
    // Collects every opener that ran. Since the whole list is compared, a second opener running
    // beside the expected one makes the row fail too.
    QStringList opened;
    MorrickMainApp::welcomeTabBuilder = [&](QTabWidget *folder) {
        opened << "welcome";
        auto *tab = new QWidget;
        folder->addTab(tab, "Welcome");
        return tab;
    };
    // Lives on the stack; the factory only lends out its address.
    QWidget dialog;
    MorrickMainApp::openConnectionWindowFactory = [&](QWidget *) {
        opened << "dialog";
        return &dialog;
    };
    MorrickMainApp::newConnectionWizardOpener = [&](QWidget *) { opened << "wizard"; };
    MorrickMainApp *window = makeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Vantrel - Peltar"));
    QVERIFY(!MorrickMainApp::action("RebindAction")->isEnabled());
    // The opener may run from the event loop after the window is shown, so the comparison is
    // retried until it holds or times out.
    QTRY_COMPARE(opened, shown.isEmpty() ? QStringList() : QStringList{shown});
    // The tab folder is visible for the welcome tab and also for the wizard. With the dialog or
    // with nothing it is hidden, and its holder is painted grey instead.
    const bool folderShown = shown == "welcome" || shown == "wizard";
    QCOMPARE(MorrickMainApp::connectionTabFolder->isVisible(), folderShown);
    QCOMPARE(MorrickMainApp::tabFolderHolder->styleSheet().contains("rgb(128, 128, 128)"), !folderShown);
    QCOMPARE(MorrickMainApp::openConnectionDialogShowing, shown == "dialog");
}

void TestMorrickMainApp::closingWithoutSessionsNeverAsks()
{
    m_store->preferences().showConfirmExit = true;
    int asked = 0;
    // The comma operator counts the question and then answers Cancel, so a question asked by
    // mistake shows up twice: in the count and in a refused close().
    Prompts::setAnswerer([&](const PromptRequest &) { return ++asked, int(DialogCode::Cancel); });
    MorrickMainApp *window = makeWindow();
    QVERIFY(window->close());
    QCOMPARE(asked, 0);
    // Closing writes the settings in the background; reading them back before the save is done
    // could find no file or an older one.
    m_store->waitForSaves();
    SettingsStore::LoadReport report;
    SettingsStore::loadPreferences(settingsFile(), settingsFile() + ".bak", &report);
    // Loading from the main file, not from the ".bak" fallback, shows that the file written at
    // closing can be read.
    QCOMPARE(report.loadedFrom, settingsFile());
    QVERIFY(report.unreadable.isEmpty());
}

void TestMorrickMainApp::confirmExitCancelKeepsEverything()
{
    m_store->preferences().showConfirmExit = true;
    QList<PromptRequest> asked;
    // Captured by reference, so changing it further down makes the same answerer say Cancel to the
    // first close and OK to the second.
    int answer = DialogCode::Cancel;
    Prompts::setAnswerer([&](const PromptRequest &request) {
        asked << request;
        return answer;
    });
    MorrickMainApp *window = makeWindow();
    auto *session = new ConnectionSessionTab(record("Main"));
    bool disconnected = false;
    // The callback runs when the session is disconnected, which lets the test see it without a
    // server.
    session->setDisconnector([&] { disconnected = true; });
    MorrickMainApp::addSession(session);

    QVERIFY(!window->close());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Confirm Exit"));
    QVERIFY(window->isVisible());
    QVERIFY(!disconnected);
    // Waiting first gives the next check its meaning: a missing file then means that no save was
    // started, not that one is still under way.
    m_store->waitForSaves();
    QVERIFY(!QFileInfo::exists(settingsFile()));

    answer = DialogCode::Ok;
    QVERIFY(window->close());
    QVERIFY(disconnected);
    m_store->waitForSaves();
    QVERIFY(QFileInfo::exists(settingsFile()));
    QVERIFY(MorrickMainApp::openSessions.isEmpty());
}

void TestMorrickMainApp::confirmExitDialogCheckBox()
{
    Preferences &preferences = m_store->preferences();
    // The box is ticked in both passes, but only OK may store it. After Cancel showConfirmExit is
    // still true, after OK it is false, which is what comparing with !confirm expresses.
    for (const bool confirm : {false, true}) {
        preferences.showConfirmExit = true;
        ConfirmExitDialog dialog(nullptr, preferences);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm Exit"));
        // openDialog() blocks in its own event loop, so the clicks are queued beforehand and run
        // once that loop has started.
        QTimer::singleShot(0, &dialog, [&dialog, confirm] {
            dialog.alwaysExitBox()->setChecked(true);
            for (QPushButton *button : dialog.findChildren<QPushButton *>())
                if (button->text() == (confirm ? "OK" : "Cancel"))
                    button->click();
        });
        QCOMPARE(dialog.openDialog(), confirm ? int(DialogCode::Ok) : int(DialogCode::Cancel));
        QCOMPARE(preferences.showConfirmExit, !confirm);
    }
    // Closing the dialog without either button counts as Cancel.
    ConfirmExitDialog closed(nullptr, preferences);
    QTimer::singleShot(0, &closed, [&closed] { closed.close(); });
    QCOMPARE(closed.openDialog(), int(DialogCode::Cancel));
}

void TestMorrickMainApp::sessionsAreClosedByTheirTab()
{
    MorrickMainApp *window = makeWindow();
    Q_UNUSED(window);
    QAction &search = *MorrickMainApp::action("RebindAction");
    // Both sessions carry the same name on purpose: a lookup by name could not tell them apart, so
    // closing has to go by the tab.
    auto *first = new ConnectionSessionTab(record("Same"));
    auto *second = new ConnectionSessionTab(record("Same"));
    // Counters rather than flags, so that a session disconnected twice is noticed as well.
    int firstClosed = 0, secondClosed = 0;
    first->setDisconnector([&] { ++firstClosed; });
    second->setDisconnector([&] { ++secondClosed; });
    MorrickMainApp::addSession(first);
    MorrickMainApp::addSession(second);
    QVERIFY(search.isEnabled());
    QTabWidget *folder = MorrickMainApp::connectionTabFolder;
    QCOMPARE(folder->count(), 2);

    // Closing the second tab closes the second session, not the first of that name.
    Q_EMIT folder->tabCloseRequested(1);
    QCOMPARE(secondClosed, 1);
    QCOMPARE(firstClosed, 0);
    QCOMPARE(MorrickMainApp::openSessions, QList<ConnectionSessionTab *>{first});
    QCOMPARE(MorrickMainApp::currentSession.data(), first);
    QVERIFY(folder->isVisible());
    // A name that no open session has yields null and closes nothing.
    QVERIFY(MorrickMainApp::closeSession(QStringLiteral("Welcome")) == nullptr);

    // Filled in by hand so that the clearing can be seen: when the last session goes, the window
    // returns to its grey, empty state with the action disabled.
    MorrickMainApp::statusText->setText("reading");
    MorrickMainApp::bindDnLabel->setText("cn=admin");
    Q_EMIT folder->tabCloseRequested(0);
    QCOMPARE(firstClosed, 1);
    QVERIFY(MorrickMainApp::openSessions.isEmpty());
    QVERIFY(!folder->isVisible());
    QVERIFY(MorrickMainApp::tabFolderHolder->styleSheet().contains("rgb(128, 128, 128)"));
    QVERIFY(!search.isEnabled());
    QVERIFY(MorrickMainApp::statusText->text().isEmpty());
    QVERIFY(MorrickMainApp::bindDnLabel->text().isEmpty());
}

void TestMorrickMainApp::tabStatus()
{
    makeWindow();
    auto *tls = new ConnectionSessionTab(record("Secure", "cn=admin,dc=example,dc=com"));
    // The bytes are no real certificate, yet they are enough to enable the lock; the content
    // matters only once the viewer is opened, as lockShowsTheServerCertificate shows.
    tls->setServerCertificate(QByteArray("der"));
    auto *plain = new ConnectionSessionTab(record("Anonymous"));
    MorrickMainApp::addSession(tls);
    QVERIFY(MorrickMainApp::sslIndicator->isEnabled());
    QVERIFY(!MorrickMainApp::sslIndicator->icon().isNull());
    QCOMPARE(MorrickMainApp::bindDnLabel->text(), QStringLiteral("cn=admin,dc=example,dc=com"));
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("500"));
    MorrickMainApp::addSession(plain);
    // Adding a session makes it the current one, so the lock now follows the plain session and
    // loses both its icon and its enabled state.
    QVERIFY(!MorrickMainApp::sslIndicator->isEnabled());
    QVERIFY(MorrickMainApp::sslIndicator->icon().isNull());
    // The status line shows the identity the session has, never a previous one.
    QCOMPARE(MorrickMainApp::bindDnLabel->text(), QStringLiteral("Anonymous"));
    QVERIFY(!MorrickMainApp::userIconLabel->pixmap().isNull());
    // Switching tabs leaves nothing of the other session's entry in the status line.
    MorrickMainApp::entryInfoLabel->setText("cn=device001,ou=Devices");
    MorrickMainApp::itemCountLabel->setText("Size Limit Exceeded");
    QVERIFY(MorrickMainApp::selectConnectionTab("Secure"));
    QCOMPARE(MorrickMainApp::currentSession.data(), tls);
    QVERIFY(MorrickMainApp::entryInfoLabel->text().isEmpty());
    QVERIFY(MorrickMainApp::itemCountLabel->text().isEmpty());
    QVERIFY(!MorrickMainApp::selectConnectionTab("Nothing"));
}

void TestMorrickMainApp::statusFieldShowsItsTextWhole()
{
    makeWindow();
    // The layout gives the field its final height only when the window is really shown, so
    // measuring earlier would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QLineEdit *status = MorrickMainApp::statusText;
    QVERIFY(status);
    // Brackets and letters with descenders reach furthest up and down, so they are the first to be
    // cut off in a field that is too low.
    status->setText(QStringLiteral("Search Results (1000+) gjpqy"));
    QVERIFY2(status->height() >= status->sizeHint().height(),
             qPrintable(QStringLiteral("%1 < %2").arg(status->height()).arg(status->sizeHint().height())));
    QVERIFY(status->height() >= 20);
}

// The status line's lock opens the current session's server certificate in
// the certificate viewer; a plain session's lock is off.
void TestMorrickMainApp::lockShowsTheServerCertificate()
{
    makeWindow();
    const QByteArray der = CertManager::testCertificate();
    auto *tls = new ConnectionSessionTab(record("Secure"));
    tls->setServerCertificate(der);
    MorrickMainApp::addSession(tls);
    QString title;
    QString shown;
    // The viewer is modal and click() returns only after it closes. This timer ticks inside the
    // viewer's event loop, reads its fields and rejects it; ticks that find no viewer do nothing.
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [&] {
        auto *viewer = qobject_cast<CertificateViewerDialog *>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        title = viewer->fileName();
        shown = viewer->issuedTo()->text();
        viewer->reject();
    });
    closer.start(10);
    QVERIFY(MorrickMainApp::sslIndicator->isEnabled());
    MorrickMainApp::sslIndicator->click();
    // The title is the subject DN followed by the serial number in brackets, both taken from the
    // same bytes the session was given.
    QCOMPARE(title, CertUtil::subjectDn(der) + QStringLiteral(" (") + CertUtil::serialNumber(der) + QLatin1Char(')'));
    QCOMPARE(shown, QStringLiteral("CN=Test Certificate"));

    MorrickMainApp::addSession(new ConnectionSessionTab(record("Plain")));
    title.clear();
    MorrickMainApp::sslIndicator->click();
    // Leaves the 10 ms timer several ticks to find a viewer, had the disabled lock opened one; the
    // title staying empty shows that it did not.
    QTest::qWait(50);
    QVERIFY(title.isEmpty());

    // What the viewer cannot read is said in a message; the window goes on.
    auto *odd = new ConnectionSessionTab(record("Odd"));
    odd->setServerCertificate(QByteArray("not a certificate"));
    MorrickMainApp::addSession(odd);
    QStringList said;
    // append() returns nothing, so the comma operator is used to record the title and still answer
    // OK.
    Prompts::setAnswerer([&said](const PromptRequest &r) { return said.append(r.title), int(DialogCode::Ok); });
    MorrickMainApp::sslIndicator->click();
    Prompts::setAnswerer({});
    QCOMPARE(said, QStringList{"Certificate Error"});
}

void TestMorrickMainApp::maxResults()
{
    makeWindow();
    auto *session = new ConnectionSessionTab(record("Limits"));
    MorrickMainApp::addSession(session);
    QLineEdit field;
    // The static pointer refers to a local field here, so it is set back to null at the end of the
    // test.
    MorrickMainApp::maxResultsField = &field;
    MorrickMainApp::restrictTextInput(&field);
    // The letter is dropped and the digits pass: "12a3" becomes "123". Each accepted edit goes on
    // to the shared text and to the current session's connection.
    QTest::keyClicks(&field, "12a3");
    QCOMPARE(field.text(), QStringLiteral("123"));
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("123"));
    QCOMPARE(session->connection()->getEntryCountLimit(), QStringLiteral("123"));
    // An emptied field turns into "0", so the limit never becomes an empty string this way.
    field.clear();
    QCOMPARE(field.text(), QStringLiteral("0"));
    // A number too large for a signed 32-bit integer is cut to the greatest one, 2147483647, in
    // the field and in the connection alike.
    field.setText("99999999999999999999999");
    QCOMPARE(field.text(), QStringLiteral("2147483647"));
    QCOMPARE(session->connection()->getEntryCountLimit(), QStringLiteral("2147483647"));

    // Text that is no number, a negative number and an empty string are ignored, and the last
    // limit stays. This differs from emptying the field, which gives "0".
    MorrickMainApp::setMaxResults("abc");
    MorrickMainApp::setMaxResults("-5");
    MorrickMainApp::setMaxResults("");
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("2147483647"));
    // This is 2 to the power of 32, which would wrap to 0 if it were merely cut to 32 bits; the
    // greatest value is expected instead.
    MorrickMainApp::setMaxResults("4294967296");
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("2147483647"));
    MorrickMainApp::setMaxResults("2000");
    QCOMPARE(MorrickMainApp::maxResultsText, QStringLiteral("2000"));
    // A limit set from code is written back to the field, so the two stay the same.
    QCOMPARE(field.text(), QStringLiteral("2000"));
    MorrickMainApp::maxResultsField = nullptr;
}

void TestMorrickMainApp::bottomPane()
{
    makeWindow();
    auto *session = new ConnectionSessionTab(record("Pane"));
    MorrickMainApp::addSession(session);
    // Logged before the console tab exists, so the tab has to show earlier output when it opens,
    // not just what follows.
    session->sessionLog()->log("|x|  Connected to 127.0.0.1:389\n");
    MorrickMainApp::toggleConsoleTab();
    QVERIFY(session->consoleTab);
    // The spaces around the title are part of the tab text and count in the comparison.
    QCOMPARE(session->bottomFolder()->tabText(0), QStringLiteral(" Console  "));
    QTRY_COMPARE(session->logViewer->toPlainText(), QStringLiteral("|x|  Connected to 127.0.0.1:389\n"));
    MorrickMainApp::toggleConsoleTab();
    QVERIFY(!session->consoleTab);
    QCOMPARE(session->bottomFolder()->count(), 0);

    // Opens both tabs at once with the console in front; the second call removes both and hides
    // the folder. The button's tooltip names what the next click will do.
    MorrickMainApp::toggleBottomTabs();
    QVERIFY(session->consoleTab && session->connectionsTab);
    QVERIFY(session->bottomFolder()->isVisible());
    QCOMPARE(session->bottomFolder()->currentWidget(), session->consoleTab.data());
    QCOMPARE(MorrickMainApp::bottomTabsButton->toolTip(), QStringLiteral("Hide Bottom Tabs"));
    QVERIFY(session->consoleShown && session->connectionsShown);
    MorrickMainApp::toggleBottomTabs();
    QVERIFY(!session->consoleTab && !session->connectionsTab);
    QVERIFY(!session->bottomFolder()->isVisible());
    QCOMPARE(MorrickMainApp::bottomTabsButton->toolTip(), QStringLiteral("Show Bottom Tabs"));

    MorrickMainApp::toggleConnectionsList();
    QVERIFY(session->connectionsTab);
    QCOMPARE(session->bottomFolder()->tabText(0), QStringLiteral(" Connections  "));
    // Brings up the console and takes away the connections tab, unlike toggleBottomTabs(), which
    // handles the two together.
    MorrickMainApp::toggleLogWindow();
    QVERIFY(session->consoleTab);
    QVERIFY(!session->connectionsTab);
}

void TestMorrickMainApp::fontChoiceIsWrittenAndRestored()
{
    MorrickMainApp *window = makeWindow();
    auto *session = new ConnectionSessionTab(record("Sql"));
    QPlainTextEdit editor;
    // The editor stays owned by the test; the session is only told where to apply the font.
    session->setSqlTextWidget(&editor);
    MorrickMainApp::addSession(session);
    QCOMPARE(MorrickMainApp::fontStore->path(), CertManager::settingsFolder() + "/morrickfont.properties");

    // Confirming without a change writes nothing.
    {
        FontPreferenceDialog dialog(window, MorrickMainApp::fontStore);
        dialog.okPressed();
    }
    // The dialog above was confirmed with its font unchanged, so the file must not even be
    // created.
    QVERIFY(!QFileInfo::exists(MorrickMainApp::fontSettingsFile()));

    QFont chosen("DejaVu Sans Mono", 13);
    chosen.setBold(true);
    {
        FontPreferenceDialog dialog(window, MorrickMainApp::fontStore);
        dialog.page()->setChosenFont(chosen);
        dialog.okPressed();
    }
    QCOMPARE(MorrickMainApp::sqlEditorFont, std::optional<QFont>(chosen));
    QCOMPARE(editor.font(), chosen);
    QFile file(MorrickMainApp::fontSettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The file holds one line, the key "font" with the text form of QFont, which can be turned
    // back into the same font at the next start.
    QCOMPARE(content, "font=" + chosen.toString().toLatin1() + "\n");

    QFont second("DejaVu Sans", 9);
    {
        FontPreferenceDialog dialog(window, MorrickMainApp::fontStore);
        dialog.page()->setChosenFont(second);
        dialog.okPressed();
    }
    // The first choice had no chosen font to replace; the second replaced the first, which makes
    // one superseded font.
    QCOMPARE(MorrickMainApp::supersededFonts.size(), 1);

    // A restart reads the file and applies the font.
    m_window->closeWindow();
    delete m_window;
    // Cleared at once, since makeWindow() below stores a new window here and cleanup() must not
    // delete the old one again.
    m_window = nullptr;
    // Closing also resets the static font, so the value found after the restart can only have come
    // from the file.
    QVERIFY(!MorrickMainApp::sqlEditorFont);
    makeWindow();
    QCOMPARE(MorrickMainApp::sqlEditorFont, std::optional<QFont>(second));
}

void TestMorrickMainApp::resultTableEditing()
{
    QStandardItemModel model(2, 2);
    QTableView table;
    table.setModel(&model);
    // Only a double click is given as an edit trigger, so the Return key that opens an editor
    // below is handled by what this call installs.
    MorrickMainApp::installTableEditing(&table, QAbstractItemView::DoubleClicked);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setFocus();
    table.setCurrentIndex(model.index(0, 0));
    // While a cell is being edited the focus is on the line edit of the item delegate; otherwise
    // it is on the table or elsewhere.
    auto editing = [] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; };
    QVERIFY(!editing());
    QTest::keyClick(&table, Qt::Key_Return);
    QVERIFY(editing());
    QTest::keyClicks(QApplication::focusWidget(), "uid");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("uid"));
    // Tab moved on to the next cell and edits it.
    QCOMPARE(table.currentIndex(), model.index(0, 1));
    // The editor of the next cell may be opened by a queued call, so pending events are handled
    // before looking for it.
    QCoreApplication::processEvents();
    QVERIFY(editing());
    QTest::keyClicks(QApplication::focusWidget(), "alice");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(model.index(0, 1).data().toString(), QStringLiteral("alice"));

    QWidget composite;
    composite.resize(300, 200);
    QTableView one(&composite);
    QStandardItemModel column(3, 1);
    one.setModel(&column);
    MorrickMainApp::fitFirstColumn(&composite, &one);
    QCOMPARE(one.size(), QSize(300, 200));
    // The single column fills the table inside its frame: with a frame 1 pixel wide, a table of
    // 300 leaves 298.
    QCOMPARE(one.columnWidth(0), 300 - 2 * one.frameWidth());
}


void TestMorrickMainApp::unreadableSettingsAreShownInAMessageBox()
{
    // Last run's settings went to the backup; the file itself was cut short.
    Preferences last;
    last.connectionsVector.append(record("Kept"));
    const QByteArray good = SettingsStore::encodePreferences(last);
    QFile bak(settingsFile() + ".bak");
    QVERIFY(bak.open(QIODevice::WriteOnly));
    bak.write(good);
    bak.close();
    QFile truncated(settingsFile());
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    // Half of the encoded bytes are a file that exists but cannot be decoded, which forces the
    // fallback to the backup.
    truncated.write(good.left(good.size() / 2));
    truncated.close();

    // Built only now, when both files are in place, because init() made its store on an empty
    // folder. The static pointer must then be renewed, as the old store dies with this assignment.
    m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
    m_store->preferences().logToFile = false;
    m_store->preferences().showConfirmExit = false;
    MorrickMainApp::settingsStore = m_store.get();
    // The backup has been loaded before any window exists, so the notice has to be kept until
    // there is a window to show it.
    QVERIFY(m_store->connectionExists("Kept"));
    makeWindow();
    const QString shown = closeNoticeBox();
    QVERIFY2(shown.startsWith(SettingsStore::unreadableSettingsTitle() + "|"), qPrintable(shown));
    // The message names both the path the unreadable file was moved or copied to and the backup
    // that was used in its place.
    QVERIFY(shown.contains(settingsFile() + ".corrupt"));
    QVERIFY(shown.contains("loaded from \"" + settingsFile() + ".bak\""));
}

void TestMorrickMainApp::missingSecretStoreIsShownOncePerRun()
{
    // Last run kept a password; this desktop has no secret store.
    auto remembered = record("Remembered", "cn=admin,dc=example,dc=com");
    remembered->setSavePassword(true);
    remembered->setPassword("kept-before");
    m_store->saveConnectionAsync(remembered);
    // The connection must be on disk before the next store is built, or that store would not find
    // it.
    m_store->waitForSaves();
    m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<AbsentSecrets>());
    m_store->preferences().logToFile = false;
    m_store->preferences().showConfirmExit = false;
    MorrickMainApp::settingsStore = m_store.get();
    makeWindow();
    // Nothing is read at start-up, so there is nothing to tell yet.
    QVERIFY(closeNoticeBox(300).isEmpty());

    // Saving a connection with a password to keep is the first thing that needs the secret store,
    // so this is where the notice appears.
    auto first = record("First", "cn=admin,dc=example,dc=com");
    first->setSavePassword(true);
    first->setPassword("typed-1");
    m_store->saveConnectionAsync(first);
    const QString shown = closeNoticeBox();
    QCOMPARE(shown, SettingsStore::secretStoreUnavailableTitle() + "|" + SettingsStore::secretStoreUnavailableNotice());

    auto second = record("Second", "cn=admin,dc=example,dc=com");
    second->setSavePassword(true);
    second->setPassword("typed-2");
    m_store->saveConnectionAsync(second);
    // Another password and a full save run into the same missing store, yet no second box may come
    // up in this run.
    m_store->saveAsync();
    QVERIFY(closeNoticeBox(300).isEmpty());
    m_store->waitForSaves();
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestMorrickMainApp)
#include "tst_MorrickMainApp.moc"
