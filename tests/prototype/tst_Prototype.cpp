/*
 * Drives the prototype browser window, its connect and Preferences windows and a few helper
 * programs, and reads the results back from trees, tables and menus. Most of it runs against a
 * shared slapd fixture; fixture() gives a record for that server, which tests alter to reach a
 * dead port or a relay. The first tree level is read after construction, from the event loop, so
 * checks on the tree first wait for isTreeFilled. The home folder, the settings store and the
 * installed hooks are shared by the tests, which makes cleaning up after a change part of a test's
 * work.
 */
#include "certs/CertManager.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/Preferences.h"
#include "connections/SessionTabs.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "prototype/PrototypeDirectory.h"
#include "prototype/ShapedWindows.h"
#include "prototype/TestLdap.h"
#include "shell/PreferencesDialog.h"
#include "shell/PrototypeCommands.h"
#include "ui/ImageCache.h"
#include "ui/StatusErrorDialog.h"

#include "LdapRelay.h"
#include "LinkClick.h"
#include "ModalDialogs.h"
#include "TestServer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Returns the first child with exactly this text, or null. Siblings can share a text, as the two
// ou=People entries below do, and the later one is then out of reach here.
QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &text)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

// Flattens a two-column table into strings such as "uid=alice", so that a row can be compared in
// one go. Both cells of a row must hold an item, since item() gives null for a cell without one.
QStringList rowsOf(QStandardItemModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->item(r, 0)->text() + QLatin1Char('=') + model->item(r, 1)->text();
    return rows;
}

// A separator becomes "-", so a comparison covers the grouping of a menu as well as its texts.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

class TestPrototype : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Becomes the home folder in initTestCase. QTemporaryDir deletes it along with the test
    // object, after the last test.
    QTemporaryDir m_home;

    // Gives a fresh copy on each call, so a test can change the port or the base DN without
    // touching the shared server. Fields not set here keep their defaults.
    PrototypeServer fixture() const
    {
        PrototypeServer server;
        server.host = s.host;
        server.port = s.port;
        server.baseDn = s.baseDn;
        return server;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When initTestCase fails, QTest skips the test functions, so the ones below need no check
        // of the shared fixture.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // A write to a socket whose peer has gone raises SIGPIPE, which by default would end the
        // whole run.
        LdapConnection::ignoreSigpipe();
        // Set before ensureSettingsFolder(), so that the settings folder is made under the
        // temporary home.
        CertManager::setHomeFolder(m_home.path());
        QVERIFY(CertManager::ensureSettingsFolder());
    }

    // The server comes from "prototype.properties"; what it lacks keeps the
    // built-in value, a port that is no port too.
    void serverSettings()
    {
        // The settings file does not exist yet, so this is the built-in host.
        QCOMPARE(PrototypeServer::load().host, QStringLiteral("localhost"));
        QFile file(PrototypeServer::settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("testHost=ldap.test\ntestPort=twelve\ntestBaseDn=o=test\n");
        // Closing flushes QFile's buffer; load() opens the file by itself and could otherwise miss
        // the text.
        file.close();
        const PrototypeServer read = PrototypeServer::load();
        QCOMPARE(read.host, QStringLiteral("ldap.test"));
        QCOMPARE(read.port, 389);
        // The value contains an equals sign too: the key ends at the first one, and "o=test" is
        // kept whole.
        QCOMPARE(read.baseDn, QStringLiteral("o=test"));
        // A file left behind would change what a later load() returns in the same home folder.
        QFile::remove(PrototypeServer::settingsFile());
    }

    // A name without a comma is its own first RDN, and an empty name gives an empty one. Of the
    // referral modes, "off" yields no handler, which is a valid answer and not an error, while an
    // unknown word throws.
    void firstRdnAndReferralModes()
    {
        QCOMPARE(PrototypeDirectory::firstRdn(QStringLiteral("cn=a,ou=b")), QStringLiteral("cn=a"));
        QCOMPARE(PrototypeDirectory::firstRdn(QStringLiteral("ou=b")), QStringLiteral("ou=b"));
        QCOMPARE(PrototypeDirectory::firstRdn(QString()), QString());
        QVERIFY(!PrototypeDirectory::referralHandlerFor(QStringLiteral("off")));
        QVERIFY(PrototypeDirectory::referralHandlerFor(QStringLiteral("rebind")));
        QVERIFY(PrototypeDirectory::referralHandlerFor(QStringLiteral("BIND")));
        try {
            PrototypeDirectory::referralHandlerFor(QStringLiteral("maybe"));
            QFAIL("an unknown mode was taken");
        } catch (const std::exception &e) {
            // Just the end of the message is fixed, so other text may stand before it.
            QVERIFY(QString::fromUtf8(e.what()).endsWith(QLatin1String("Invalid Referral Following Argument: \"maybe\"")));
        }
    }

    // The window against the fixture: the tree reads each level once, a
    // selected entry shows its values, the schema tree its four kinds.
    void browsesTheFixture()
    {
        TestLdap window(fixture());
        window.show();
        // The window shows before the server is read.
        QTRY_VERIFY(window.isTreeFilled());
        QCOMPARE(window.windowTitle(), QStringLiteral("Prototype Browser"));
        QCOMPARE(window.connectionFolder()->currentIndex(), window.welcomeIndex());
        QCOMPARE(window.connectionFolder()->tabText(0), QStringLiteral(" %1 ").arg(s.host));

        QTreeWidgetItem *root = window.entryTree()->topLevelItem(0);
        QCOMPARE(root->text(0), s.baseDn);
        QVERIFY(root->isExpanded());
        QTreeWidgetItem *people = childNamed(root, QStringLiteral("ou=People"));
        QVERIFY2(people, qPrintable(childTexts(root).join(QLatin1Char('|'))));
        // The level goes on past the referral ou=Remote, which is followed
        // to ou=People: that entry comes twice, and ou=Devices after it too.
        QVERIFY2(childNamed(root, QStringLiteral("ou=Devices")), qPrintable(childTexts(root).join(QLatin1Char('|'))));
        QCOMPARE(childTexts(root).count(QStringLiteral("ou=People")), 2);
        QCOMPARE(people->childCount(), 1); // the placeholder
        // The level is read inside this call: alice is looked up right after it, with no turn of
        // the event loop between.
        people->setExpanded(true);
        QTreeWidgetItem *alice = childNamed(people, QStringLiteral("uid=alice"));
        QVERIFY2(alice, qPrintable(childTexts(people).join(QLatin1Char('|'))));
        QCOMPARE(people->data(0, TestLdap::AlreadyExpandedRole), QVariant(true));
        // Expanding again reads nothing: a child removed here stays removed.
        const int read = people->childCount();
        // takeChild() detaches the item and hands it to the caller, hence the delete. The last
        // child must not be alice, whose pointer is used again below.
        delete people->takeChild(read - 1);
        people->setExpanded(false);
        people->setExpanded(true);
        QCOMPARE(people->childCount(), read - 1);

        // Selecting fills the attribute table before the call returns, so the rows are checked
        // without waiting.
        window.entryTree()->setCurrentItem(alice);
        QVERIFY(rowsOf(window.attributeRows()).contains(QStringLiteral("uid=alice")));

        // The schema may arrive later than the first tree level, so it needs a wait of its own.
        QTRY_VERIFY(window.directory().schemaLoaded());
        QTreeWidgetItem *schema = window.schemaTree()->topLevelItem(0);
        QCOMPARE(schema->text(0), QStringLiteral("schema"));
        QCOMPARE(childTexts(schema), (QStringList{"attributeTypes", "objectClasses", "matchingRules", "Syntax"}));
        QTreeWidgetItem *types = schema->child(0);
        window.schemaTree()->setCurrentItem(types);
        // A kind, unlike one of its elements, is described by a single row with its name.
        QCOMPARE(rowsOf(window.schemaRows()), QStringList{"Name=attributeTypes"});
        types->setExpanded(true);
        QTreeWidgetItem *cn = childNamed(types, QStringLiteral("cn"));
        QVERIFY(cn);
        window.schemaTree()->setCurrentItem(cn);
        const QStringList described = rowsOf(window.schemaRows());
        QVERIFY2(described.contains(QStringLiteral("Name=cn")) && described.contains(QStringLiteral("ID=2.5.4.3")),
                 qPrintable(described.join(QLatin1Char('|'))));
        // The "schema" root leaves the table as it was.
        window.schemaTree()->setCurrentItem(schema);
        QCOMPARE(rowsOf(window.schemaRows()), described);
        window.close();
    }

    // The connect windows' connections are shown in the connection tab, in
    // place of the one it had: here Open Connection, from the tool button
    // that opens it. Where no window can show one, the user is told.
    void connectWindowsShowTheirConnection()
    {
        TestLdap::installSessionTabs(); // as the program does at start-up
        SettingsStore *settings = SettingsStore::getInstance();
        auto record = std::make_shared<ConnectionDO>();
        record->setConnectionName(QStringLiteral("prototype fixture"));
        record->setHostName(s.host);
        record->setPort(QString::number(s.port));
        record->setProtocol(QStringLiteral("LDAP v3"));
        record->setBaseDn(QStringLiteral("ou=People,") + s.baseDn);
        record->setTimeout(QStringLiteral("0"));
        record->setEntryCountLimit(QStringLiteral("100"));
        settings->preferences().connectionsVector.append(record);
        // The test picks nothing in the dialog; the record made current here is the one that
        // Connect is expected to open.
        settings->setCurrentConnectionName(record->getConnectionName());

        PrototypeServer down = fixture();
        down.port = 1; // nothing listens there
        TestLdap window(down);
        window.show();
        // "Filled" means that the first read has ended, whatever came of it. With the dead port it
        // becomes true as well, and the root has no children.
        QTRY_VERIFY(window.isTreeFilled());
        QCOMPARE(window.entryTree()->topLevelItem(0)->childCount(), 0);
        // Clicks the tool button whose tip is "Cut", then looks for the visible dialog among the
        // top-level widgets and returns it, or null. The dialog has to open without blocking,
        // since the search starts after the click has returned. A QPointer is used because the
        // dialog may be deleted once it closes.
        const auto openConnectionWindow = [&]() -> QPointer<OpenConnectionDialog> {
            for (QToolButton *b : window.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->findChildren<QToolButton *>())
                if (b->toolTip() == QLatin1String("Cut"))
                    QTest::mouseClick(b, Qt::LeftButton);
            OpenConnectionDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<OpenConnectionDialog *>(w); d && d->isVisible())
                    dialog = d;
            return dialog;
        };
        QPointer<OpenConnectionDialog> dialog = openConnectionWindow();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->button(QStringLiteral("Connect")), Qt::LeftButton);
        // QTRY_VERIFY evaluates directory() anew on each try, so the check follows the window when
        // the failed directory is replaced by the new connection's.
        QTRY_VERIFY(window.directory().isConnected());
        QCOMPARE(window.connectionFolder()->currentWidget(), window.connectionTab());
        QCOMPARE(window.connectionFolder()->tabText(0), QStringLiteral(" %1 ").arg(s.host));
        QTreeWidgetItem *root = window.entryTree()->topLevelItem(0);
        // The root has moved from the fixture's base DN to the record's, which shows that the tree
        // was rebuilt from the new connection.
        QCOMPARE(root->text(0), QStringLiteral("ou=People,") + s.baseDn);
        QVERIFY2(childNamed(root, QStringLiteral("uid=alice")), qPrintable(childTexts(root).join(QLatin1Char('|'))));
        window.entryTree()->setCurrentItem(childNamed(root, QStringLiteral("uid=alice")));
        QVERIFY(rowsOf(window.attributeRows()).contains(QStringLiteral("uid=alice")));
        QTRY_VERIFY(window.directory().schemaLoaded());
        // Both ends count as closed: a deleted dialog, which turns the QPointer null, and one that
        // is merely hidden.
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        // Open again: the tab showing it is selected, nothing new is opened.
        window.connectionFolder()->setCurrentIndex(window.welcomeIndex());
        // Kept for comparing addresses: the same address afterwards means that the window still
        // has the directory it had before the second Connect.
        PrototypeDirectory *shown = &window.directory();
        dialog = openConnectionWindow();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->button(QStringLiteral("Connect")), Qt::LeftButton);
        QTRY_COMPARE(window.connectionFolder()->currentWidget(), window.connectionTab());
        QCOMPARE(&window.directory(), shown);

        // A window that has no place for it: the bound connection is closed
        // and the error says so.
        QTabWidget elsewhere;
        QString shownError;
        // Set up before the click, because a modal dialog can hold the code that opens it until
        // someone dismisses it. The handler collects the label texts and then rejects the dialog.
        whenModalShows<StatusErrorDialog>(this, [&](StatusErrorDialog *error) {
            for (const QLabel *label : error->findChildren<QLabel *>())
                shownError += label->text();
            error->reject();
        });
        OpenConnectionDialog other(nullptr, *settings, &elsewhere);
        other.show();
        QTest::mouseClick(other.button(QStringLiteral("Connect")), Qt::LeftButton);
        // A label may hold rich text, where characters such as & or < in the message are escaped,
        // so both spellings are accepted.
        QTRY_VERIFY2(shownError.contains(SessionTabs::notShownText(record->getConnectionName()).toHtmlEscaped())
                         || shownError.contains(SessionTabs::notShownText(record->getConnectionName())),
                     qPrintable(shownError));
        QCOMPARE(elsewhere.count(), 0);
        // The settings store lives as long as the process, so the record would otherwise still be
        // there for the tests that follow.
        settings->preferences().connectionsVector.removeAll(record);
        window.close();
    }

    // A level holds at most 200 children, sorted.
    void aLevelStopsAt200()
    {
        QTemporaryDir dir;
        // A server of its own keeps the 206 entries added here, one unit and 205 devices, out of
        // the shared fixture whose children other tests look at.
        SecondServer second(dir.path() + QStringLiteral("/slapd"));
        QVERIFY(second.server().isValid());
        LdapConnection admin;
        admin.connect(second.server().host, second.server().port);
        admin.bind(3, second.server().rootDn, second.server().rootPassword.toUtf8());
        const QString many = QStringLiteral("ou=Many,") + second.server().baseDn;
        LdapAttributeSet unit;
        unit.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
        unit.insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("Many")));
        // The unit goes in before the devices, since LDAP refuses an entry whose parent does not
        // exist.
        admin.add(LdapEntry(many, unit));
        // 205 is five more than a level may hold, so a missing limit would show as a wrong count.
        for (int i = 0; i < 205; ++i) {
            LdapAttributeSet device;
            device.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("device")));
            // Zero-padded to three digits, d000 to d204, so that text order and number order
            // agree.
            device.insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0'))));
            admin.add(LdapEntry(QStringLiteral("cn=d%1,").arg(i, 3, 10, QLatin1Char('0')) + many, device));
        }
        PrototypeServer server;
        server.host = second.server().host;
        server.port = second.server().port;
        server.baseDn = many;
        // The window is not shown in this test: the tree fills as soon as the event loop turns.
        TestLdap window(server);
        QTRY_VERIFY(window.isTreeFilled());
        QTreeWidgetItem *root = window.entryTree()->topLevelItem(0);
        QCOMPARE(root->childCount(), PrototypeDirectory::MaxChildren);
        const QStringList texts = childTexts(root);
        // Comparing with a sorted copy of the same texts checks the order and leaves open which
        // 200 of the 205 were kept.
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(texts, sorted);
    }

    // A server that stops answering holds neither the window's opening (it
    // paints and answers while the first level is read) nor its close.
    void aSilentServerHoldsNeitherOpenNorClose()
    {
        LdapRelay relay(s.host, s.port);
        // Sixty seconds lies far beyond the ten that the test waits, so no answer from the server
        // can end the read in time.
        relay.setResponseDelay(60000);
        PrototypeServer server = fixture();
        server.port = relay.port();
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // Ticks show that the event loop keeps turning. At 50 ms, the two seconds before the close
        // give about 40, and the limit of 30 leaves room for a slow machine; a read that blocked
        // this thread would hold the count far lower.
        ticker.start(50);
        auto window = std::make_unique<TestLdap>(server);
        window->show();
        QElapsedTimer clock;
        qint64 closed = -1;
        // Closes the window in the middle of the read. A QVERIFY that fails in here leaves just
        // the lambda; closed then stays at -1, which the range check below turns down.
        QTimer::singleShot(2000, this, [&] {
            QVERIFY(!window->isTreeFilled());
            clock.start();
            window->close();
            closed = clock.elapsed();
        });
        // The read ends with no answer, so the tree counts as filled while its root is empty.
        QTRY_VERIFY_WITH_TIMEOUT(window->isTreeFilled(), 10000);
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
        QVERIFY2(closed >= 0 && closed < 1000, qPrintable(QString::number(closed)));
        QCOMPARE(window->entryTree()->topLevelItem(0)->childCount(), 0);
        window.reset();
        // The clock has run since just before close(), so the three seconds cover the close, the
        // end of the read and the destructor together. Waiting for the delayed answer in one of
        // them would break the limit.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // With no server the window still opens on its welcome page and closes.
    void opensWithTheServerDown()
    {
        PrototypeServer server = fixture();
        server.port = 1; // nothing listens there
        auto window = std::make_unique<TestLdap>(server);
        window->show();
        QTRY_VERIFY(window->isTreeFilled());
        QCOMPARE(window->connectionFolder()->currentIndex(), window->welcomeIndex());
        QCOMPARE(window->entryTree()->topLevelItem(0)->childCount(), 0);
        QVERIFY(!window->directory().isConnected());
        window->close();
        // Destroys the window inside the test, so that a hang or crash in its destructor shows up
        // here.
        window.reset();
    }

    // Menus and texts are there once the window is constructed, so this test neither shows it nor
    // waits for the tree.
    void menusWelcomeAndSqlText()
    {
        TestLdap window(fixture());
        QStringList entryMenu = actionTexts(window.entryTreeMenu());
        // The first nine texts and the last one are fixed; the middle of the menu may change
        // without breaking the test.
        QCOMPARE(entryMenu.mid(0, 9), (QStringList{"New Entry", "-", "Searc&h", "-", "Cut", "&Copy", "Paste", "-",
                                                   "Copy DN"}));
        QCOMPARE(entryMenu.last(), QStringLiteral("Prop&erties"));
        const QStringList tableMenu = actionTexts(window.attributeTableMenu());
        // The two dashes in a row are two separators with nothing between them. Joining the texts
        // makes their order part of the check.
        QVERIFY(tableMenu.join(QLatin1Char('|')).contains(QLatin1String("Select &All|-|-|Reload Attributes")));
        QStringList tips;
        // Buttons without a tip are passed over, since a QToolBar can own tool buttons of its own,
        // such as the one for overflow, and they would shift the first four.
        for (QToolButton *b : window.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->findChildren<QToolButton *>())
            if (!b->toolTip().isEmpty())
                tips << b->toolTip();
        QCOMPARE(tips.mid(0, 4), (QStringList{"New Browser", "Close Browser", "Cut", "Copy"}));

        // A fresh Preferences object supplies the expected host and port, so the texts are checked
        // against the built-in values and not against stored settings.
        const Preferences defaults;
        QCOMPARE(window.testConnection1Link()->text(),
                 QStringLiteral("<a href=\"#\">Test Connection to a public ldap server (%1:%2)</a>")
                     .arg(defaults.testServer1HostName, defaults.testServer1Port));
        QCOMPARE(window.testServer1Text()->text(),
                 QStringLiteral("Creates a non-ssl connection to %1 , if the server is available.")
                     .arg(defaults.testServer1HostName));
        QCOMPARE(window.testServer2Text()->text(),
                 QStringLiteral("Creates a SSL connection to %1 server, if the server is available.")
                     .arg(defaults.testServer2HostName));

        // The SQL text's menu follows the text.
        auto enabled = [&](const QString &text) {
            // Brings the menu up to date on each call before looking for the action. An action
            // that is missing gives false too, so it is the checks expecting true that prove it
            // exists.
            window.updateSqlTextMenu();
            for (QAction *a : window.sqlTextMenu()->actions())
                if (a->text() == text)
                    return a->isEnabled();
            return false;
        };
        QVERIFY(!enabled(QStringLiteral("Copy")));
        QVERIFY(!enabled(QStringLiteral("Select All")));
        QVERIFY(!enabled(QStringLiteral("Undo")));
        // Typed key by key, because setPlainText() would clear the undo history and leave Undo
        // disabled.
        QTest::keyClicks(window.sqlText(), QStringLiteral("select"));
        QVERIFY(enabled(QStringLiteral("Select All")));
        QVERIFY(enabled(QStringLiteral("Undo")));
        // Copy depends on a selection, not merely on there being text.
        window.sqlText()->selectAll();
        QVERIFY(enabled(QStringLiteral("Copy")));
        QCOMPARE(window.maxResultsText()->text(), QStringLiteral("1000"));
    }

    // Options opens the Preferences window on the last page, a double click
    // on a test server's text on its Test Connections page.
    void optionsAndConfigurersOpenPreferences()
    {
        PrototypeCommands::install(); // as the program does at start-up
        TestLdap window(fixture());
        window.show();
        auto openedKey = [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<PreferencesDialog *>(w); dialog && dialog->isVisible()) {
                    const QString key = dialog->currentKey();
                    dialog->close();
                    return key;
                }
            return QStringLiteral("<none>");
        };
        QVERIFY(LinkClick::click(window.optionsLink()));
        QVERIFY(openedKey() != QLatin1String("<none>"));
        QTest::mouseDClick(window.testServer1Text(), Qt::LeftButton);
        QCOMPARE(openedKey(), PreferencesDialog::testConnectionsKey());
        // The opener is static and outlives this window, so it is put back to null for the tests
        // after this one.
        TestLdap::preferencesOpener = nullptr;
    }

    // Runs the helper programs as child processes and compares their output byte for byte, line
    // end included.
    void developerPrograms()
    {
        QProcess test;
        test.start(QStringLiteral(PELTAR_DEV_TEST));
        // Also false when the program could not be started, so a wrong path fails here and not in
        // the comparison.
        QVERIFY(test.waitForFinished());
        QCOMPARE(test.readAllStandardOutput(), QByteArray("ThisFileName____________\n"));

        // The zone is passed through the child's TZ variable, which leaves the zone of the test
        // process as it is.
        auto dateIn = [](const char *zone) {
            QProcess date;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
            date.setProcessEnvironment(env);
            date.start(QStringLiteral(PELTAR_DEV_TESTDATE));
            date.waitForFinished();
            return date.readAllStandardOutput();
        };
        QCOMPARE(dateIn("UTC"), QByteArray("1203465600000\n"));
        // The same local time comes earlier in Tokyo, which is nine hours ahead of UTC:
        // 1203465600000 - 1203433200000 = 32400000 ms, or 9 hours.
        QCOMPARE(dateIn("Asia/Tokyo"), QByteArray("1203433200000\n"));

        // The encrypter's round trip says nothing when it works.
        QProcess encrypt;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // setHomeFolder() changed this process alone; a child process has to be given the
        // temporary home through its environment.
        env.insert(QStringLiteral("HOME"), m_home.path());
        encrypt.setProcessEnvironment(env);
        encrypt.start(QStringLiteral(PELTAR_DEV_TESTENCRYPT));
        QVERIFY(encrypt.waitForFinished());
        QCOMPARE(encrypt.exitCode(), 0);
        // Both streams are joined, so a message on either one fails the test.
        QCOMPARE(encrypt.readAllStandardOutput() + encrypt.readAllStandardError(), QByteArray());
    }

    // Checks the masks that cut the windows to shape: pixels outside a mask do not belong to the
    // window.
    void shapedWindows()
    {
        const QImage splash = ImageCache::read(QStringLiteral("images/VantrelBrowser_435x260.bmp"));
        QVERIFY(!splash.isNull());
        // A bitmap whose left half is the cut colour: only the right half is window.
        QImage image(40, 10, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixelColor(x, y, ShapedImageWindow::cutColour());
        ShapedImageWindow shaped(image);
        // The window is taller than its image, 34 rows against 10, but the mask below stays within
        // the image's rows.
        QCOMPARE(shaped.size(), QSize(40, 34));
        // Columns 0 to 19 have the cut colour and drop out, which leaves x from 20 to 39 and y
        // from 0 to 9.
        QCOMPARE(shaped.mask().boundingRect(), QRect(20, 0, 20, 10));
        shaped.show();
        QTest::keyClick(&shaped, Qt::Key_Escape);
        QVERIFY(!shaped.isVisible());

        PixelGridWindow grid(splash);
        QCOMPARE(grid.size(), QSize(199, 199));
        // (0, 0) and (198, 198) are the first and last pixel of a 199 by 199 window and belong to
        // it; the two points tested after them, which have odd coordinates, are holes.
        QVERIFY(grid.mask().contains(QPoint(0, 0)));
        QVERIFY(grid.mask().contains(QPoint(198, 198)));
        QVERIFY(!grid.mask().contains(QPoint(1, 0)));
        QVERIFY(!grid.mask().contains(QPoint(5, 7)));
    }
};

// Widgets need the QApplication that QTEST_MAIN makes; the guiless variant would provide just a
// QCoreApplication.
QTEST_MAIN(TestPrototype)
#include "tst_Prototype.moc"
