/*
 * Drives the dialogs that open LDAP connections: clicks their buttons, types passwords and answers
 * modal prompts, then checks the tabs, sessions and settings that result. init() gives each run a
 * new settings store and tab widget; addRecord() fills the store and dialogOn() shows an
 * OpenConnectionDialog on it. A modal dialog blocks the code under test, so its answer is armed
 * beforehand, with whenModal() for a real widget or Prompts::setAnswerer() for a PromptRequest.
 * Successful opens go to the shared slapd fixture, while failures use wrong passwords, port 1 or a
 * server that never answers.
 */
#include "certs/CertManager.h"
#include "connections/CreateConnectionTask.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/NewConnectionWizard.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionPropertiesDialog.h"
#include "connections/ConnectionOptionsPage.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/DemoServerConnectDialog.h"
#include "connections/ServerConnectDialog.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "platform/SecretStore.h"
#include "platform/UiHandoff.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "connections/PasswordPromptDialog.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "ui/StatusErrorDialog.h"

#include "RawTcpServer.h"
#include "TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Stands for a desktop that keeps no secrets: a write is refused and a read finds nothing, so a
// password is there just as long as its record in memory holds it.
class NoSecrets : public SecretStore
{
public:
    Status writeSecret(const QString &, const QString &) override { return Status::Unavailable; }
    Status readSecret(const QString &, QString *) override { return Status::NotFound; }
    Status removeSecret(const QString &) override { return Status::Ok; }
};

// A secret store kept in memory that counts its reads, and can be made to
// answer as a desktop without one does.
class CountingSecrets : public SecretStore
{
public:
    // Keyed by the name the settings store chooses, such as "connection:kept".
    QHash<QString, QString> values;
    int reads = 0;
    bool available = true;

    Status writeSecret(const QString &key, const QString &secret) override
    {
        if (!available)
            return Status::Unavailable;
        values.insert(key, secret);
        return Status::Ok;
    }
    Status readSecret(const QString &key, QString *secret) override
    {
        // Counted before the availability check, so an attempt that ends in Unavailable counts as
        // a read as well.
        ++reads;
        if (!available)
            return Status::Unavailable;
        // The caller's string is left untouched when there is nothing to return.
        if (!values.contains(key))
            return Status::NotFound;
        *secret = values.value(key);
        return Status::Ok;
    }
    Status removeSecret(const QString &key) override
    {
        if (!available)
            return Status::Unavailable;
        // Removing a key that is not there does nothing and still reports Ok.
        values.remove(key);
        return Status::Ok;
    }
};

// Acts on the next modal dialog of type T once it is up (a user's answer to
// a dialog that blocks the code under test).
template <typename T>
QPointer<QTimer> whenModal(std::function<void(T *)> act)
{
    // The timer has no parent and deletes itself once it has acted. If the dialog never comes it
    // goes on ticking, so a caller for whom that can happen must delete it through the returned
    // QPointer, which turns null when the timer is gone.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The action is copied into the timer, but what it captured by reference is not: those locals
    // have to live until the dialog has been answered.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // A modal dialog of another type is ignored, so waits for different types can be armed
        // together, as passwordPrompt() does for the prompt and the error that follows it.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before acting, since the action may run the event loop and would otherwise
            // be started again. deleteLater() is used because the timer is still emitting its
            // signal.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
    return timer;
}

// findChildren() searches the whole tree below the widget, so labels in nested layouts and child
// widgets are included.
QString labelsOf(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>())
        texts << l->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class TestOpenConnectionDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // One folder for the whole run, holding the settings folders and the session logs. It is
    // declared before the store and the tabs and is therefore removed after them.
    QTemporaryDir m_work;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<QTabWidget> m_folder;

    // An empty port stands for the fixture's port. The returned pointer is the same object as the
    // one in the store, so a test can look at it for changes made by a dialog.
    ConnectionPtr addRecord(const QString &name, const QString &bindDn, const QString &password,
                            const QString &port = {})
    {
        auto r = std::make_shared<ConnectionDO>();
        r->setConnectionName(name);
        r->setHostName(s.host);
        r->setPort(port.isEmpty() ? QString::number(s.port) : port);
        r->setProtocol(QStringLiteral("LDAP v3"));
        r->setBaseDn(s.baseDn);
        r->setBindDN(bindDn);
        r->setPassword(password);
        r->setTimeout(QStringLiteral("0"));
        r->setEntryCountLimit(QStringLiteral("100"));
        r->setFilter(QStringLiteral("(objectclass=*)"));
        // Appended to the list in memory without a save; nothing is written to the settings folder
        // here.
        m_store->preferences().connectionsVector.append(r);
        return r;
    }

    std::unique_ptr<OpenConnectionDialog> dialogOn(const QString &name)
    {
        // Set before the dialog is built, because the dialog picks its initial selection from this
        // name. An empty or unknown name leaves nothing selected.
        m_store->setCurrentConnectionName(name);
        auto d = std::make_unique<OpenConnectionDialog>(nullptr, *m_store, m_folder.get());
        d->show();
        return d;
    }

    static QString logText(ConnectionSessionTab *session)
    {
        // The log is written in the background; without this wait the file could be read before
        // the expected line is in it.
        session->sessionLog()->waitForBackgroundWork();
        QFile file(session->sessionLog()->filePath());
        // A file that cannot be opened gives an empty string, so a caller looking for a line in it
        // fails its check.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The session still answers on its own connection.
    static bool stillWorks(ConnectionSessionTab *session)
    {
        bool works = false;
        // The callable writes to a local by reference, and the result is returned straight after,
        // so it must have finished when runAnswering() returns. LdapException is caught inside it
        // and leaves the result false.
        UiHandoff::runAnswering([&] {
            try {
                // The root DSE is named by the empty DN, so a good answer has an empty name too;
                // isNull() tells that apart from no name at all.
                works = session->ldapConnection()->isConnected() && !session->ldapConnection()->rootDse().dn().isNull();
            } catch (const LdapException &) {
            }
        });
        return works;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection::ignoreSigpipe();
        // Session logs go to "logs" in the settings folder.
        CertManager::setHomeFolder(m_work.path());
        // Makes sessions write their log to a file, which logText() reads back.
        SessionLog::setLogToFileSource([] { return true; });
        ConnectWindowTabs::install();
    }

    void init()
    {
        // A settings folder per test: a deletion saves the settings file.
        static int run = 0;
        // Qt Test calls init() for every data row as well, so the counter gives each row its own
        // folder: settings-1, settings-2 and so on.
        m_store = std::make_unique<SettingsStore>(m_work.path() + QStringLiteral("/settings-%1").arg(++run),
                                                  std::make_shared<NoSecrets>());
        m_store->preferences().variable1 = true; // no sample connections
        m_folder = std::make_unique<QTabWidget>();
        m_folder->show();
    }

    void cleanup()
    {
        // The answerers set by the slots capture locals by reference, and those are gone by now.
        Prompts::setAnswerer({});
        // The tabs and their sessions go while the store still exists, and the store goes after
        // its background saves have finished.
        m_folder.reset();
        m_store->waitForSaves();
        m_store.reset();
    }

    void initialSelection_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("selected");
        QTest::newRow("unset") << "" << false;
        // A name that matches no record must behave like no name at all: no selection and empty
        // fields.
        QTest::newRow("unknown name") << "nobody" << false;
        QTest::newRow("saved") << "bound" << true;
    }
    void initialSelection()
    {
        QFETCH(QString, current);
        QFETCH(bool, selected);
        addRecord(QStringLiteral("anon"), {}, {});
        addRecord(QStringLiteral("bound"), s.rootDn, s.rootPassword);
        auto d = dialogOn(current);
        QCOMPARE(bool(d->selectedRecord()), selected);
        QCOMPARE(d->hostText()->text(), selected ? s.host : QString());
        QCOMPARE(d->userDnText()->text(), selected ? s.rootDn : QString());
        QCOMPARE(d->passwordText()->text(), selected ? s.rootPassword : QString());
        QVERIFY(!d->progressBar()->isVisible());
    }

    void opensSavedConnectionOnce_data()
    {
        QTest::addColumn<bool>("withDn");
        QTest::newRow("bind DN with saved password") << true;
        QTest::newRow("anonymous") << false;
    }
    void opensSavedConnectionOnce()
    {
        QFETCH(bool, withDn);
        addRecord(QStringLiteral("fixture"), withDn ? s.rootDn : QString(), withDn ? s.rootPassword : QString());
        auto d = dialogOn(QStringLiteral("fixture"));
        d->button(QStringLiteral("Connect"))->click();
        // Checked before the event loop runs again, so the text has to be set within the click
        // itself, with the open following later.
        QCOMPARE(d->statusLabel()->text(), QStringLiteral("Connecting, please wait.."));
        // The tab appears from the event loop, which this macro keeps running until the count fits
        // or its time is up.
        QTRY_COMPARE(m_folder->count(), 1);
        QVERIFY(!d->isVisible());
        auto *session = ConnectionSessionTab::fromTab(m_folder->currentWidget());
        QVERIFY(session);
        QCOMPARE(m_folder->tabText(0), QStringLiteral("fixture"));
        QCOMPARE(session->identityText(), withDn ? s.rootDn : QStringLiteral("Anonymous"));
        QCOMPARE(session->innerFolder()->tabText(0), QStringLiteral("  Table View "));
        QCOMPARE(session->innerFolder()->tabText(1), QStringLiteral("  Schema View "));
        QVERIFY(logText(session).contains(QStringLiteral("|  Connected to 127.0.0.1:%1").arg(s.port)));

        // Again: the open tab is selected, no second connection is made.
        m_folder->addTab(new QWidget, QStringLiteral("other"));
        // Moves away from the session's tab; otherwise the check that it gets selected again would
        // pass without anything happening.
        m_folder->setCurrentIndex(1);
        auto again = dialogOn(QStringLiteral("fixture"));
        again->connectSelected();
        // Two tabs are the session and "other"; a second connection would have made three.
        QCOMPARE(m_folder->count(), 2);
        QCOMPARE(m_folder->currentWidget(), session);
        QVERIFY(!again->isVisible());
    }

    // A server that accepts and never answers: the window's Cancel (or
    // Escape) ends the bind under way at once, and the window goes then.
    void closingEndsTheOpenUnderWay_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void closingEndsTheOpenUnderWay()
    {
        QFETCH(bool, escape);
        RawTcpServer silent(RawTcpServer::silent);
        addRecord(QStringLiteral("silent"), s.rootDn, s.rootPassword, QString::number(silent.port()));
        auto d = dialogOn(QStringLiteral("silent"));
        d->button(QStringLiteral("Connect"))->click();
        // Half a second lets the open get as far as waiting for the silent server. With the dialog
        // as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(500, d.get(), [&] {
            QVERIFY(d->isVisible());
            if (escape)
                QTest::keyClick(d.get(), Qt::Key_Escape);
            else
                d->button(QStringLiteral("Cancel"))->click();
        });
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
        // The close is asked for about 500 ms after the click, so this leaves some 2.5 s for it.
        // The wait above allows 5 s, so a slow close still gets here and is reported with its
        // time.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // The window going is not enough: the server must see the socket closed as well.
        QTRY_VERIFY(silent.clientHungUp());
        // Gives a late tab or error dialog time to show up before the two checks that there is
        // none.
        QTest::qWait(100);
        QCOMPARE(m_folder->count(), 0);
        QVERIFY(!QApplication::activeModalWidget()); // no error dialog for a cancel
    }

    void panelEditsAreUsedAndKept()
    {
        // The record starts with port 1, where nothing is expected to listen, so the open can
        // succeed just with the port typed into the panel.
        ConnectionPtr r = addRecord(QStringLiteral("edited"), {}, {}, QStringLiteral("1"));
        auto d = dialogOn(QStringLiteral("edited"));
        d->portText()->setText(QString::number(s.port));
        d->connectSelected();
        QCOMPARE(m_folder->count(), 1);
        QCOMPARE(r->getPort(), QString::number(s.port));
    }

    void passwordPrompt_data()
    {
        QTest::addColumn<QString>("answer"); // "cancel", "skip", or a password
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("identity");
        QTest::newRow("cancel keeps the window") << "cancel" << 0 << "";
        QTest::newRow("wrong password") << "wrong" << 0 << "";
        QTest::newRow("right password") << "secret" << 1 << "uid=alice,ou=People,dc=example,dc=com";
        // Going on without a password opens an anonymous session although the record has a bind
        // DN.
        QTest::newRow("continue without password") << "skip" << 1 << "Anonymous";
    }
    void passwordPrompt()
    {
        QFETCH(QString, answer);
        QFETCH(int, tabs);
        QFETCH(QString, identity);
        const QString alice = QStringLiteral("uid=alice,ou=People,dc=example,dc=com");
        ConnectionPtr r = addRecord(QStringLiteral("alice"), alice, {});
        auto d = dialogOn(QStringLiteral("alice"));
        bool prompted = false;
        // Armed before the click, because the prompt blocks in its own event loop, where the timer
        // still fires.
        whenModal<PasswordPromptDialog>([&](PasswordPromptDialog *prompt) {
            prompted = true;
            QCOMPARE(prompt->userDnField()->text(), alice);
            if (answer == QLatin1String("cancel"))
                prompt->close();
            else if (answer == QLatin1String("skip"))
                prompt->continueButton()->click();
            else {
                QTest::keyClicks(prompt->passwordField(), answer);
                prompt->button(DialogCode::Ok)->click();
            }
        });
        QString errorShown;
        // Armed for this row alone: in the others no error dialog comes, and the timer would
        // outlive the locals its action refers to.
        if (answer == QLatin1String("wrong")) {
            whenModal<StatusErrorDialog>([&](StatusErrorDialog *error) {
                // The title goes first, on its own line, so that the startsWith() check below
                // tests the title and the contains() check the labels.
                errorShown = error->windowTitle() + QLatin1Char('\n') + labelsOf(error);
                error->close();
            });
        }
        d->button(QStringLiteral("Connect"))->click();
        QTRY_VERIFY(prompted);
        if (answer == QLatin1String("wrong")) {
            QTRY_VERIFY(!errorShown.isEmpty());
            QVERIFY(errorShown.startsWith(QStringLiteral("Connection Error\n")));
            QVERIFY2(errorShown.contains(QStringLiteral("Invalid Credentials")), qPrintable(errorShown));
        }
        QTRY_COMPARE(m_folder->count(), tabs);
        // The window stays open exactly when no session was opened, so the user can try again.
        QCOMPARE(d->isVisible(), tabs == 0);
        if (tabs == 0) {
            // After a failed or cancelled open the progress bar and the status text must be back
            // in their idle state.
            QVERIFY(!d->progressBar()->isVisible());
            QCOMPARE(d->statusLabel()->text(), QString());
            return;
        }
        auto *session = ConnectionSessionTab::fromTab(m_folder->widget(0));
        QCOMPARE(session->identityText(), identity);
        // Going on without a password leaves the record's DN alone.
        QCOMPARE(r->getBindDN(), alice);
    }

    // A remembered password is read from the secret store when the
    // connection is opened, not when the settings load; without a secret
    // store the user is asked for it.
    void rememberedPasswordIsReadWhenConnecting_data()
    {
        QTest::addColumn<bool>("secretStore");
        QTest::newRow("secret store") << true;
        QTest::newRow("no secret store") << false;
    }
    void rememberedPasswordIsReadWhenConnecting()
    {
        QFETCH(bool, secretStore);
        const QString folder = m_work.path() + QStringLiteral("/remembered-%1").arg(secretStore);
        auto secrets = std::make_shared<CountingSecrets>();
        {
            // Plays an earlier run of the program: it saves the record with its password, and the
            // end of the scope destroys it before another store opens the same folder.
            SettingsStore last(folder, secrets);
            ConnectionPtr r = addRecord(QStringLiteral("kept"), s.rootDn, {});
            // addRecord() has put the record in the store made by init(), which is not the one
            // under test, so it is taken out again.
            m_store->preferences().connectionsVector.removeAll(r);
            r->setSavePassword(true);
            r->setPassword(s.rootPassword);
            last.saveConnectionAsync(r);
        }
        QVERIFY(secrets->values.contains(QStringLiteral("connection:kept")));
        // From here on, reads count just for the second store and the dialog.
        secrets->reads = 0;
        // Switched after the save, so the password is in the secret store in both rows and they
        // differ just in whether it can be reached.
        secrets->available = secretStore;

        m_store = std::make_unique<SettingsStore>(folder, secrets);
        const ConnectionPtr kept = m_store->findConnection(QStringLiteral("kept"));
        QVERIFY(kept->getPassword().isEmpty());
        auto d = dialogOn(QStringLiteral("kept"));
        // Neither loading the settings nor showing the selected record may touch the secret store.
        QCOMPARE(secrets->reads, 0);
        QVERIFY(d->passwordText()->text().isEmpty());

        bool prompted = false;
        // The pointer is kept because the row with a secret store expects no prompt, and the timer
        // would then never delete itself.
        QPointer<QTimer> answering = whenModal<PasswordPromptDialog>([&](PasswordPromptDialog *prompt) {
            prompted = true;
            QTest::keyClicks(prompt->passwordField(), s.rootPassword);
            prompt->button(DialogCode::Ok)->click();
        });
        d->button(QStringLiteral("Connect"))->click();
        QTRY_COMPARE(m_folder->count(), 1);
        delete answering.data(); // still waiting when no prompt came
        QCOMPARE(prompted, !secretStore);
        // One read in both rows: the open asks the secret store once, and the user is prompted
        // after that read fails.
        QCOMPARE(secrets->reads, 1);
        QCOMPARE(ConnectionSessionTab::fromTab(m_folder->widget(0))->identityText(), s.rootDn);
    }

    // The wizard's new record joins the table at once, selected, both from
    // the New button and from the menu.
    void newConnectionIsListedAndSelected()
    {
        // The store the dialog is given, which its wizard saves into.
        SettingsStore *store = SettingsStore::getInstance();
        // init() sets this for m_store alone, so the shared instance needs it too, or sample
        // connections could upset the row counts below.
        store->preferences().variable1 = true;
        ConnectionPtr older = addRecord(QStringLiteral("older"), {}, {});
        // addRecord() appends to m_store, so the record is moved to the store this dialog shows.
        m_store->preferences().connectionsVector.removeAll(older);
        store->preferences().connectionsVector.append(older);
        // Starting on another record makes the later selection of the new one a real change.
        store->setCurrentConnectionName(QStringLiteral("older"));
        auto d = std::make_unique<OpenConnectionDialog>(nullptr, *store, m_folder.get());
        d->show();
        QString created;
        const auto finishWizard = [&](NewConnectionWizard *wizard) {
            // The name is the one the wizard proposes, so the test does not depend on its wording.
            created = wizard->hostPage()->connectionNameText()->text();
            QCOMPARE(wizard->windowTitle(), QStringLiteral("New Ldap Connection"));
            wizard->hostPage()->hostNameCombo()->setEditText(QStringLiteral("new.example"));
            // With the box unchecked, finishing is to leave a record and no attempt to connect to
            // new.example.
            wizard->optionsPage()->connectNowCheck()->setChecked(false);
            wizard->button(QWizard::FinishButton)->click();
        };
        whenModal<NewConnectionWizard>(finishWizard);
        d->button(QStringLiteral("New"))->click();
        // click() returns after the wizard has closed, so no waiting is needed. An empty name
        // would mean that the wizard never came up.
        QVERIFY(!created.isEmpty());
        QVERIFY(d->isVisible());
        QCOMPARE(d->connectionsTable()->model()->rowCount(), 2);
        QVERIFY(d->selectedRecord());
        QCOMPARE(d->selectedRecord()->getConnectionName(), created);
        QCOMPARE(d->hostText()->text(), QStringLiteral("new.example"));
        QCOMPARE(d->selectedConnectionName(), created);

        // The record is the saved one: Refresh keeps it listed and selected.
        d->button(QStringLiteral("Refresh"))->click();
        QCOMPARE(d->connectionsTable()->model()->rowCount(), 2);
        QCOMPARE(d->selectedRecord()->getConnectionName(), created);
        QVERIFY(store->connectionExists(created));
        // cleanup() waits for m_store alone, so the saves of the shared instance have to be waited
        // for here.
        store->waitForSaves();
    }

    // Delete and Refresh follow the record as Configure left it: a renamed
    // record is deleted under its new name, and a Refresh after a Delete
    // selects nothing rather than another row.
    void deleteAndRefreshAfterARename()
    {
        addRecord(QStringLiteral("first"), {}, {});
        // The middle one of three is renamed and deleted, so there are rows on both sides that a
        // wrong selection could land on.
        addRecord(QStringLiteral("second"), {}, {});
        addRecord(QStringLiteral("third"), {}, {});
        auto d = dialogOn(QStringLiteral("second"));
        whenModal<ConnectionPropertiesDialog>([](ConnectionPropertiesDialog *properties) {
            properties->connectionNameText()->setText(QStringLiteral("renamed"));
            properties->okButton()->click();
        });
        d->button(QStringLiteral("Configure"))->click();
        QCOMPARE(d->selectedRecord()->getConnectionName(), QStringLiteral("renamed"));
        // The stored current name has to follow the rename, or it would point to a record that no
        // longer exists.
        QCOMPARE(m_store->getCurrentConnectionName(), QStringLiteral("renamed"));

        QString asked;
        // No answerer is set in this slot, so the question arrives as a real QMessageBox and is
        // answered through its button.
        whenModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Yes)->click();
        });
        d->button(QStringLiteral("Delete"))->click();
        QCOMPARE(asked, QStringLiteral("Delete Confirmation|") + OpenConnectionDialog::deleteQuestion("renamed"));
        QVERIFY(!m_store->connectionExists(QStringLiteral("renamed")));
        QCOMPARE(d->connectionsTable()->model()->rowCount(), 2);
        QVERIFY(d->hostText()->text().isEmpty());

        d->button(QStringLiteral("Refresh"))->click();
        QCOMPARE(d->connectionsTable()->model()->rowCount(), 2);
        QVERIFY(!d->selectedRecord());
        QVERIFY(d->hostText()->text().isEmpty());
    }

    void noSelection()
    {
        addRecord(QStringLiteral("one"), {}, {});
        auto d = dialogOn(QString());
        PromptRequest seen;
        // The answerer keeps a copy of the request and answers at once, so no dialog has to be
        // closed.
        Prompts::setAnswerer([&](const PromptRequest &request) {
            seen = request;
            return 0;
        });
        d->startConnect();
        // The prompt is not raised within startConnect() for certain, so the event loop runs until
        // the title arrives.
        QTRY_COMPARE(seen.title, QStringLiteral("No Connection Selected"));
        QCOMPARE(seen.message, QStringLiteral("Please select a connection"));
        QVERIFY(!d->progressBar()->isVisible());
        QVERIFY(d->isVisible());
    }

    void deleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("no") << int(DialogCode::No) << false;
        QTest::newRow("yes") << int(DialogCode::Yes) << true;
    }
    void deleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        addRecord(QStringLiteral("keep"), {}, {});
        addRecord(QStringLiteral("gone"), {}, {});
        auto d = dialogOn(QStringLiteral("gone"));
        PromptRequest seen;
        Prompts::setAnswerer([&](const PromptRequest &request) {
            seen = request;
            return answer;
        });
        d->button(QStringLiteral("Delete"))->click();
        QCOMPARE(seen.title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(seen.message, QStringLiteral("Are you sure to delete the connection\" gone\""));
        QCOMPARE(m_store->connectionExists(QStringLiteral("gone")), !removed);
        // "No" keeps both rows and the panel's host; "Yes" leaves one row and clears the panel.
        QCOMPARE(d->connectionsTable()->model()->rowCount(), removed ? 1 : 2);
        QCOMPARE(d->hostText()->text(), removed ? QString() : s.host);
    }

    void portSortsAsText()
    {
        addRecord(QStringLiteral("a"), {}, {}, QStringLiteral("389"));
        addRecord(QStringLiteral("b"), {}, {}, QStringLiteral("1000"));
        addRecord(QStringLiteral("C"), {}, {}, QStringLiteral("636"));
        auto d = dialogOn(QString());
        QAbstractItemModel *model = d->connectionsTable()->model();
        // As text the order is "1000", "389", "636", since '1' < '3' < '6'. Compared as numbers,
        // 389 would come first and 1000 last.
        d->connectionsTable()->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("1000"));
        QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("636"));
        d->connectionsTable()->sortByColumn(0, Qt::DescendingOrder);
        // Names are sorted without regard to case: "C" ranks above "b" and "a". By character code
        // it would be the lowest of the three and come last here.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("C"));
    }

    void columnHeadersAreWhole()
    {
        addRecord(QStringLiteral("a rather long connection name"), {}, {}, QStringLiteral("10389"));
        auto d = dialogOn(QString());
        // Column widths are measured after the window is on screen, when the layout has given the
        // table its real size.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView, hence
        // the cast to the base class further down.
        QTableView *table = d->connectionsTable();
        const QHeaderView *header = table->horizontalHeader();
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            QVERIFY2(table->columnWidth(c) >= header->sectionSizeHint(c),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(c).arg(table->columnWidth(c)).arg(header->sectionSizeHint(c))));
            total += table->columnWidth(c);
        }
        // The port's numbers are whole too.
        QVERIFY(table->columnWidth(2) >= static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(2));
        // The columns together must fit the visible width, with one pixel of tolerance, so that
        // whole headers are not bought with sideways scrolling.
        QVERIFY2(total <= table->viewport()->width() + 1, qPrintable(QString::number(total)));
    }

    // Tests of a server and failed opens close only what they opened.
    void testsNeverTouchAnOpenSession()
    {
        ConnectionPtr r = addRecord(QStringLiteral("live"), s.rootDn, s.rootPassword);
        // The dialog is a temporary destroyed at the end of this statement, so the session also
        // has to survive the dialog that opened it.
        dialogOn(QStringLiteral("live"))->connectSelected();
        auto *live = ConnectionSessionTab::fromTab(m_folder->widget(0));
        QVERIFY(live && stillWorks(live));

        ConnectionAttempt check(*r);
        // The second argument asks for a credentials check, made with the same DN and password as
        // the live session. It must close its own connection and not the live one.
        LdapConnectionOpener().openConnection(check, true, false);
        QCOMPARE(check.credentialsCheckResult().value_or(QString()), LdapConnectionOpener::validCredentialsText());
        QVERIFY(stillWorks(live));

        // Answers the error prompt of the failing open below, which would otherwise wait for a
        // user.
        Prompts::setAnswerer([](const PromptRequest &) { return 0; });
        // Port 1 makes this open fail; the tab count must stay at 1 and the first session must go
        // on answering.
        DemoServerConnectDialog failing(nullptr, s.host, QStringLiteral("1"), false, m_folder.get());
        failing.exec();
        QCOMPARE(m_folder->count(), 1);
        QVERIFY(stillWorks(live));

        DemoServerConnectDialog demo(nullptr, s.host, QString::number(s.port), false, m_folder.get());
        QCOMPARE(demo.exec(), int(DialogCode::Ok));
        // Same server as the live session, but a tab of its own: an open saved connection is not
        // taken for the test server's tab.
        QCOMPARE(m_folder->count(), 2);
        QCOMPARE(m_folder->tabText(1), QStringLiteral("public Server - 127.0.0.1:%1").arg(s.port));
        QVERIFY(stillWorks(live));
        QVERIFY(stillWorks(ConnectionSessionTab::fromTab(demo.session())));

        // The test server's tab is open: only selected.
        m_folder->setCurrentIndex(0);
        DemoServerConnectDialog again(nullptr, s.host, QString::number(s.port), false, m_folder.get());
        QCOMPARE(again.exec(), int(DialogCode::Ok));
        QCOMPARE(m_folder->count(), 2);
        QCOMPARE(m_folder->currentIndex(), 1);
        // No session was made by this dialog, so it has none to hand out, although exec() still
        // returns Ok.
        QVERIFY(!again.session());
    }

    void serverConnectDialog()
    {
        ConnectionPtr r = addRecord(QStringLiteral("listed"), s.rootDn, s.rootPassword);
        ServerConnectDialog dialog(nullptr, r, m_folder.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ldap Server Connection - listed"));
        QCOMPARE(dialog.exec(), int(DialogCode::Ok));
        QVERIFY(dialog.isFinished());
        QCOMPARE(m_folder->count(), 1);
        QVERIFY(logText(ConnectionSessionTab::fromTab(dialog.session()))
                    .contains(QStringLiteral("Connected to 127.0.0.1:%1").arg(s.port)));
        // Cancel after the connect finished leaves the session's connection alone.
        dialog.reject();
        // A reject() after the end must not count as a cancel, since cancelling would end the
        // connection that the session tab now uses.
        QVERIFY(!dialog.isCancelled());
        QVERIFY(stillWorks(ConnectionSessionTab::fromTab(dialog.session())));

        ConnectionPtr bad = addRecord(QStringLiteral("bad"), s.rootDn, QStringLiteral("wrong"));
        QList<PromptRequest> errors;
        Prompts::setAnswerer([&](const PromptRequest &request) {
            errors << request;
            return 0;
        });
        ServerConnectDialog failing(nullptr, bad, m_folder.get());
        QCOMPARE(failing.exec(), int(DialogCode::Cancel));
        // The error may be raised after exec() has returned, so it is waited for; exactly one is
        // expected.
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.first().title, QStringLiteral("Connection Error"));
        QCOMPARE(errors.first().details, QStringLiteral("Invalid Credentials"));
        // The one tab is from the successful open above; the failed one added none.
        QCOMPARE(m_folder->count(), 1);
    }

    // A saved connection whose password is not remembered: the user is
    // asked for it before the bind, and Cancel there ends the open.
    void serverConnectDialogAsksForAMissingPassword()
    {
        ConnectionPtr r = addRecord(QStringLiteral("unremembered"), s.rootDn, {});
        // Closing the prompt counts as a cancel: exec() returns Cancel and no tab is made.
        whenModal<PasswordPromptDialog>([](PasswordPromptDialog *prompt) { prompt->close(); });
        ServerConnectDialog cancelled(nullptr, r, m_folder.get());
        QCOMPARE(cancelled.exec(), int(DialogCode::Cancel));
        QCOMPARE(m_folder->count(), 0);

        // The same record is used again, so this also shows that the cancelled attempt does not
        // stop the next one from asking.
        whenModal<PasswordPromptDialog>([this](PasswordPromptDialog *prompt) {
            QCOMPARE(prompt->userDnField()->text(), s.rootDn);
            QTest::keyClicks(prompt->passwordField(), s.rootPassword);
            prompt->button(DialogCode::Ok)->click();
        });
        ServerConnectDialog dialog(nullptr, r, m_folder.get());
        QCOMPARE(dialog.exec(), int(DialogCode::Ok));
        QCOMPARE(m_folder->count(), 1);
        QCOMPARE(ConnectionSessionTab::fromTab(dialog.session())->identityText(), s.rootDn);
    }

    void createConnectionTask()
    {
        ConnectionPtr r = addRecord(QStringLiteral("new one"), {}, {});
        QProgressDialog monitor;
        // Run directly on this thread with a progress dialog that is not cancelled, so the tab is
        // there when run() returns.
        CreateConnectionTask(r, nullptr, m_folder.get()).run(monitor);
        QCOMPARE(m_folder->count(), 1);
        QCOMPARE(m_folder->tabText(0), QStringLiteral("new one"));

        ConnectionPtr other = addRecord(QStringLiteral("cancelled one"), {}, {});
        QProgressDialog cancelled;
        // Cancelled before the run starts, so the task must notice it without any event arriving
        // in between.
        cancelled.cancel();
        QElapsedTimer clock;
        clock.start();
        try {
            CreateConnectionTask(other, nullptr, m_folder.get()).run(cancelled);
            QFAIL("a cancelled run must end in an interruption");
        } catch (const InterruptedException &e) {
            // The exception carries the text meant for the user, so its wording is checked along
            // with its type.
            QCOMPARE(QString::fromStdString(e.what()), CreateConnectionTask::cancelledText());
        }
        QVERIFY(clock.elapsed() < 250); // the wait ended early
        // Still the one tab of the first run: the cancelled task must not have opened a session.
        QCOMPARE(m_folder->count(), 1);
    }
};

// A QApplication is needed for the widgets used throughout; the moc include belongs after the
// class, which is defined in this .cpp.
QTEST_MAIN(TestOpenConnectionDialog)
#include "tst_OpenConnectionDialog.moc"
