/*
 * Drives eight user actions against a slapd fixture through a relay that can delay responses, and
 * checks that the user interface stays live, that the outcome is unchanged and that a cancel
 * reaches the server. action() opens a fresh session at no delay and hands back closures; the
 * table test starts them, polls for the end and compares results across a quick, a slow and a
 * cancelled run. The relay and the tab widget are rebuilt around each test row, while the admin
 * connection and its test tree last for the whole run. A last test closes a session while its read
 * is still waiting.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTableView.h"
#include "connections/SettingsStore.h"
#include "connections/RebindDialog.h"
#include "edit/AddAttributesDialog.h"
#include "edit/EntryPropertiesDialog.h"
#include "edit/NewEntryWizard.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "shell/MorrickMainApp.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"
#include "ui/DialogCode.h"
#include "ui/JobProgressWindow.h"
#include "ui/Prompts.h"

#include "EditTestHelpers.h"
#include "FixtureSession.h"
#include "LdapRelay.h"
#include "ModalDialogs.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

// Every request a user's action makes of a slow server runs off the
// user-interface thread: through a relay that holds each response back two
// seconds, a 50 ms timer of this thread keeps ticking through the whole
// wait, the action ends as it does without the delay, and a cancel in the
// middle abandons the request at the server.
class TestUiLatency : public QObject
{
    Q_OBJECT

    static constexpr int DelayMs = 2000;

    const TestServer &s = TestServer::shared();
    // Declared before the settings made from its path, so the directory is removed only after the
    // store has been destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_settings;
    QLineEdit m_status;
    QLabel m_itemCount;
    QLabel m_entryInfo;
    std::unique_ptr<LdapRelay> m_relay;
    std::unique_ptr<QTabWidget> m_folder;
    // Connected straight to the server and not through the relay, so preparing entries and
    // checking stored values is never delayed. The tree below works through this connection and is
    // declared after it to be destroyed first.
    std::unique_ptr<LdapConnection> m_admin;
    std::unique_ptr<TestTree> m_tree;
    // Numbers the entries made for "Add New Attributes". One table row calls action() three times,
    // giving added1, added2 and added3, so no run meets the value stored by an earlier one.
    int m_added = 0;

    // What a row of the table does: its start (the session's first level
    // read, at no delay), whether it has ended, what it ended with, and the
    // cancel of its wait.
    struct Action
    {
        // Left empty when the session could not be prepared; the test checks this before calling
        // anything else.
        std::function<void()> start;
        // Polled from the event loop, so it only looks at state and must not block.
        std::function<bool()> done;
        // An empty string means nothing arrived, which the test rejects for the quick run.
        std::function<QString()> result;
        std::function<void()> cancel;
    };

    QString alice() const { return QStringLiteral("uid=alice,ou=People,") + s.baseDn; }

    // A session through the relay, as the sample user when asUser (the
    // fixture refuses that user the schema); its first level read.
    ConnectionSessionTab *openSession(bool asUser = false)
    {
        // The record is pointed at the relay's port before the session opens, so all of the
        // session's traffic passes through the delay.
        ConnectionPtr record = fixtureRecord(QStringLiteral("slow"), s.baseDn);
        record->setPort(QString::number(m_relay->port()));
        record->setTimeout(QStringLiteral("0"));
        if (asUser) {
            record->setBindDN(QStringLiteral("uid=mallory,ou=People,") + s.baseDn);
            record->setPassword(TestServer::samplePassword());
        }
        auto *session = openFixtureSession(record, m_folder.get(), m_folder.get());
        m_folder->setCurrentWidget(session);
        // The outcome of this wait is dropped: after 30 seconds without an expanded root the
        // session is returned all the same, so a caller that needs the tree has to check it, as
        // the tree click does.
        DirectoryTreeModel *model = session->browser()->treeModel();
        (void)QTest::qWaitFor([model] { return model->topLevelCount() == 1 && model->topLevelItem(0)->alreadyExpanded; },
                              30000);
        return session;
    }

    // Searches direct children only, by exact text. The pointer still belongs to the parent item;
    // null means no match, which also happens while the level is unread.
    static DirectoryTreeItem *child(const DirectoryTreeItem *item, const QString &text)
    {
        for (const auto &c : item->children())
            if (c->text == text)
                return c.get();
        return nullptr;
    }

    // Cancel of the job window with that title, once it shows.
    static std::function<void()> cancelWindow(const QString &title)
    {
        // The title is captured by value because the closure runs long after this function has
        // returned. If no window shows within 5 seconds nothing is clicked, and the test then
        // fails on the abandon that never comes.
        return [title] {
            JobProgressWindow *window = nullptr;
            if (QTest::qWaitFor([&] { return (window = progressWindow(title)) != nullptr; }, 5000))
                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        };
    }

    // The number of attribute types in the session's schema; empty for none.
    static QString namesOf(ConnectionSessionTab *session)
    {
        // Zero becomes an empty string rather than "0", so an unread schema cannot pass for a
        // result.
        const qsizetype names = session->schemaCache()->getAttributeNames().size();
        return names ? QString::number(names) : QString();
    }

    // Clicks the centre of an item with a real mouse event, which needs the tree to be visible.
    // The loop climbs from the tree to the window and selects the page at each tab widget on the
    // way. A QTabWidget keeps its pages in an inner stacked widget, so it is the grandparent of a
    // page, hence the two parentWidget() steps.
    static void clickItem(QTreeView *tree, const QModelIndex &index)
    {
        // The tree's page of the session shown first.
        for (QWidget *w = tree; w && w->parentWidget(); w = w->parentWidget())
            if (auto *pages = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()); pages && pages->indexOf(w) >= 0)
                pages->setCurrentWidget(w);
        // Lets the page switch be laid out first; visualRect() below depends on the final
        // geometry.
        QApplication::processEvents();
        // An item outside the viewport would have a rectangle that the click cannot hit.
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }

    // The row's action on a fresh session.
    Action action(const QString &name)
    {
        // The names compared here must match the strings in the test's data table. All preparation
        // happens now, while the relay adds no delay; only what start does is measured.
        if (name == QLatin1String("tree click")) {
            ConnectionSessionTab *session = openSession();
            DirectoryBrowser *browser = session->browser();
            DirectoryTreeItem *people = browser->treeModel()->topLevelCount() == 1
                                            ? child(browser->treeModel()->topLevelItem(0), QStringLiteral("ou=People"))
                                            : nullptr;
            if (!people)
                return {};
            browser->tree()->expand(browser->treeModel()->indexOf(people));
            // On a loaded machine the level's rows may come after it counts as expanded.
            DirectoryTreeItem *alice = nullptr;
            (void)QTest::qWaitFor([&] {
                return people->alreadyExpanded && (alice = child(people, QStringLiteral("uid=alice")));
            }, 30000);
            if (!alice)
                return {};
            const QModelIndex index = browser->treeModel()->indexOf(alice);
            // "Not waiting" is equally true of a request that never began, so it is the non-empty
            // result below that shows the entry was read.
            return {[browser, index] { clickItem(browser->tree(), index); },
                    [browser] { return !browser->entryRequest()->isWaiting(); },
                    [browser] {
                        // DN and row count together, so the slow run has to show the same entry
                        // with as many rows as the quick one.
                        const int rows = int(browser->table()->rowModel()->rows().size());
                        return rows ? browser->currentDn() + u' ' + QString::number(rows) : QString();
                    },
                    cancelWindow(QStringLiteral("Reading Entry"))};
        }
        if (name == QLatin1String("SQL tab's tree click")) {
            ConnectionSessionTab *session = openSession();
            SqlTab *tab = SqlWorkspace::of(session)->buildSqlTab();
            // Alice is added as a root item directly, so no level has to be read before the click.
            const QModelIndex index = tab->treeModel()->indexOf(tab->treeModel()->addRootItem(alice()));
            return {[tab, index] { clickItem(tab->tree(), index); },
                    [tab] { return !tab->entryRead()->isWaiting(); },
                    [tab] {
                        const int names = tab->attributeNameList()->count();
                        return names ? QString::number(names) : QString();
                    },
                    cancelWindow(QStringLiteral("Reading Entry"))};
        }
        if (name == QLatin1String("Schema View")) {
            // Refused at the open; readable once bound as the manager.
            ConnectionSessionTab *session = openSession(true);
            // The new bind goes over the session's own connection, so the schema read that follows
            // the tab click runs with the manager's rights.
            UiHandoff::runAnswering([&] { session->ldapConnection()->bind(3, s.rootDn, s.rootPassword.toUtf8()); });
            // The cancel of this row deletes the session. The guarded pointer then turns null,
            // which done and result both allow for.
            QPointer<ConnectionSessionTab> tab(session);
            return {[session] {
                        QTabBar *bar = session->innerFolder()->tabBar();
                        const int at = session->innerFolder()->indexOf(session->schemaTab());
                        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(at).center());
                    },
                    [tab] { return !tab || !tab->session()->isReadingSchema(); },
                    [tab] { return tab ? namesOf(tab) : QString(); },
                    [this, tab] { m_folder->removeTab(m_folder->indexOf(tab)); delete tab.data(); }};
        }
        if (name == QLatin1String("session open")) {
            // The session exists only once start has run. The closures share this one cell, so the
            // pointer that start stores is seen by the other three, even through copies of the
            // std::function objects.
            auto shown = std::make_shared<QPointer<ConnectionSessionTab>>();
            return {[this, shown] {
                        ConnectionPtr record = fixtureRecord(QStringLiteral("slow open"), s.baseDn);
                        record->setPort(QString::number(m_relay->port()));
                        ConnectionAttempt attempt(*record);
                        LdapConnectionOpener().openConnection(attempt, false, false);
                        *shown = new ConnectionSessionTab(m_folder.get(), record, m_folder.get(),
                                                          attempt.takeConnection());
                    },
                    [shown] { return *shown && !(*shown)->session()->isReadingSchema(); },
                    [shown] { return namesOf(*shown); },
                    [this, shown] {
                        (void)QTest::qWaitFor([shown] { return !shown->isNull(); }, 10000);
                        // Deleting the session while it reads its schema is the cancel here. If
                        // the wait above ran out the pointer is null, and deleting null does
                        // nothing.
                        delete shown->data();
                    }};
        }
        if (name == QLatin1String("Entry Properties")) {
            ConnectionSessionTab *session = openSession();
            auto seen = std::make_shared<QString>();
            return {[session, seen, this] {
                        // Set up before openFor(), because the handler has to be in place when the
                        // modal dialog appears. It copies one field into the shared string and
                        // rejects the dialog; that string becoming non-empty is what ends the
                        // action.
                        whenModalShows<EntryPropertiesDialog>(session, [seen](EntryPropertiesDialog *dialog) {
                            *seen = dialog->fieldText(QStringLiteral("Creator's Name:"));
                            dialog->reject();
                        });
                        EntryPropertiesDialog::openFor(session, session->session(), session->browser()->context(),
                                                       alice(), 0);
                    },
                    [seen] { return !seen->isEmpty(); }, [seen] { return *seen; },
                    cancelWindow(QStringLiteral("Reading Entry"))};
        }
        if (name == QLatin1String("New Entry like this")) {
            ConnectionSessionTab *session = openSession();
            // Filled by start. The action counts as done once the wizard stands on its Dn screen,
            // and only then does result read the first RDN value from it.
            auto wizard = std::make_shared<QPointer<NewEntryWizard>>();
            return {[session, wizard, this] {
                        *wizard = EntryCreationCommands::openNewEntryWizard(session, NewEntryWizard::existingScreen(),
                                                                             QStringLiteral("ou=People,") + s.baseDn,
                                                                             alice());
                    },
                    [wizard] { return *wizard && (*wizard)->screen() == NewEntryWizard::Screen::Dn; },
                    [wizard] { return (*wizard)->rdnValueField(0)->text(); },
                    cancelWindow(QStringLiteral("Reading Entry"))};
        }
        if (name == QLatin1String("Rebind")) {
            ConnectionSessionTab *session = openSession();
            auto dialog = std::make_shared<QPointer<RebindDialog>>();
            // WA_DeleteOnClose destroys the dialog when it closes, which nulls the guarded
            // pointer; done watches for exactly that. The binder is set before the OK click, which
            // sets off the rebind.
            return {[session, dialog, this] {
                        *dialog = new RebindDialog(session, *session->connection(), *session->ldapConnection(), alice(),
                                                   TestServer::samplePassword());
                        (*dialog)->setAttribute(Qt::WA_DeleteOnClose);
                        (*dialog)->setBinder(session->rebinder());
                        (*dialog)->show();
                        QTest::mouseClick((*dialog)->button(DialogCode::Ok), Qt::LeftButton);
                    },
                    [dialog] { return dialog->isNull(); },
                    [session] { return session->identityText(); },
                    [dialog] {
                        // The dialog may already have closed by itself, in which case there is no
                        // button left to click.
                        if (*dialog)
                            QTest::mouseClick((*dialog)->button(DialogCode::Cancel), Qt::LeftButton);
                    }};
        }
        if (name == QLatin1String("Add New Attributes")) {
            ConnectionSessionTab *session = openSession();
            // A new person for each call, created over the admin connection. The DN differs
            // between runs but the description added is the same, so the results can still be
            // compared.
            const QString dn = m_tree->addPerson(QStringLiteral("added%1").arg(++m_added), m_tree->dn());
            auto dialog = std::make_shared<QPointer<AddAttributesDialog>>();
            return {[session, dialog, dn] {
                        *dialog = new AddAttributesDialog(session, session->session(), session->browser()->context(),
                                                          EditTestHelpers::rowsOf(session, dn), dn);
                        (*dialog)->show();
                        (*dialog)->chooseNames({QStringLiteral("description")});
                        // Moves on from the chosen names to their values; the table filled next
                        // belongs to that step.
                        QTest::mouseClick((*dialog)->nextButton(), Qt::LeftButton);
                        EditTestHelpers::fill((*dialog)->valueTable(), QStringLiteral("description"),
                                              QStringLiteral("added"));
                        // The Submit button is found by its text, trimmed of surrounding spaces.
                        // The values are later read back over the admin connection, so the result
                        // shows what the server stored and not what the dialog displayed.
                        for (QPushButton *button : (*dialog)->findChildren<QPushButton *>())
                            if (button->text().trimmed() == QLatin1String("Submit"))
                                QTest::mouseClick(button, Qt::LeftButton);
                    },
                    [dialog] { return dialog->isNull(); },
                    [this, dn] { return EditTestHelpers::valuesOf(*m_admin, dn, QStringLiteral("description")).join(u','); },
                    [dialog] {
                        if (*dialog)
                            (*dialog)->close();
                    }};
        }
        // An unknown name gives an action with no start, which the test reports as a session that
        // did not open.
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket whose other end has closed raises SIGPIPE, which by default would
        // end the whole test process.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        // A failure in initTestCase() makes Qt Test skip all the test functions.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_home.path());
        // These globals point at members of this object and are set before any session is opened.
        MorrickMainApp::settingsStore = m_settings.get();
        MorrickMainApp::statusText = &m_status;
        MorrickMainApp::itemCountLabel = &m_itemCount;
        MorrickMainApp::entryInfoLabel = &m_entryInfo;
        // Answers each prompt with OK, so that no question box stops a run with nobody there to
        // click.
        Prompts::setAnswerer([](const PromptRequest &) { return int(DialogCode::Ok); });
        m_admin = std::make_unique<LdapConnection>();
        m_admin->connect(s.host, s.port);
        m_admin->bind(3, s.rootDn, s.rootPassword.toUtf8());
        m_tree = std::make_unique<TestTree>(*m_admin, QStringLiteral("test-latency"));
    }

    void init()
    {
        MorrickMainApp::maxResultsText = QStringLiteral("1000");
        // A new relay for each row keeps a delay from leaking: a failed check returns early and
        // skips the reset at the end of the test.
        m_relay = std::make_unique<LdapRelay>(s.host, s.port);
        m_folder = std::make_unique<QTabWidget>();
        m_folder->resize(1200, 800);
        m_folder->show();
        // Simulated clicks and item rectangles need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_folder.get()));
    }

    void cleanup()
    {
        // The sessions in the folder are connected through the relay, so they go first.
        m_folder.reset();
        m_relay.reset();
    }

    void cleanupTestCase()
    {
        // Released while the admin connection it works through is still open.
        m_tree.reset();
        Prompts::setAnswerer({});
        MorrickMainApp::settingsStore = nullptr;
    }

    void slowServerLeavesTheWindowAnswering_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"tree click", "SQL tab's tree click", "Schema View", "session open", "Entry Properties",
                                 "New Entry like this", "Rebind", "Add New Attributes"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Runs the named action three times, each on its own session: undelayed, delayed, then delayed
    // and cancelled. The delay is switched on only after action() returns, so opening the session
    // is never slowed.
    void slowServerLeavesTheWindowAnswering()
    {
        QFETCH(QString, name);
        // Without delay: the result to compare with.
        Action quick = action(name);
        QVERIFY2(quick.start, "the session did not open");
        quick.start();
        QTRY_VERIFY_WITH_TIMEOUT(quick.done(), 10000);
        const QString expected = quick.result();
        // Without this check two empty results would compare equal and the slow run would prove
        // nothing.
        QVERIFY(!expected.isEmpty());

        // Each response two seconds late: the timer ticks all along.
        Action slow = action(name);
        QVERIFY2(slow.start, "the session did not open");
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // Started before the action, so time spent inside start() itself counts too.
        ticker.start(50);
        m_relay->setResponseDelay(DelayMs);
        slow.start();
        QTRY_VERIFY_WITH_TIMEOUT(slow.done(), 30000);
        // One delay of 2000 ms has room for 40 ticks of 50 ms; 30 leaves some slack for a busy
        // machine. A blocked thread would fall far short, since a QTimer does not make up for
        // timeouts it missed.
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
        QCOMPARE(slow.result(), expected);

        // A cancel in the middle abandons the request.
        m_relay->setResponseDelay(0);
        Action cancelled = action(name);
        QVERIFY2(cancelled.start, "the session did not open");
        m_relay->setResponseDelay(DelayMs);
        // Counted before the start, so abandons sent earlier through this relay are not mistaken
        // for the one expected here.
        const int abandons = m_relay->abandonsPassed();
        cancelled.start();
        // Halfway through the 2000 ms delay: the request is out and its response still held back.
        QTest::qWait(1000);
        cancelled.cancel();
        // Polled, because the abandon travels to the relay after the cancel has returned.
        QTRY_VERIFY2_WITH_TIMEOUT(m_relay->abandonsPassed() > abandons, "no abandon reached the server", 10000);
        m_relay->setResponseDelay(0);
    }

    // Closing a session whose read waits on a silent server goes on at once.
    void closingASessionWithAWaitingReadGoesOnAtOnce()
    {
        // A guarded pointer, which would turn null if the session were destroyed.
        QPointer<ConnectionSessionTab> session = openSession();
        // At 60 seconds, no response can arrive in time to end the read, so only the close can.
        m_relay->setResponseDelay(60000);
        const int abandons = m_relay->abandonsPassed();
        session->browser()->showEntry(alice());
        // Gives the request time to go out; the next check confirms that it is still pending.
        QTest::qWait(300);
        QVERIFY(session->browser()->entryRequest()->isWaiting());
        QElapsedTimer clock;
        clock.start();
        session->closeConnection();
        // Only closeConnection() is timed. Had it waited for the response, it would have taken
        // close to a minute.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(session->isConnectionClosed());
        QTRY_VERIFY(m_relay->abandonsPassed() > abandons);
        m_relay->setResponseDelay(0);
    }
};

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUiLatency)
#include "tst_UiLatency.moc"
