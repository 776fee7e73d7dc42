/*
 * Checks how the attribute rows of a new entry become directory entries, and how a job adds a
 * numbered series of them to a slapd fixture. The building tests call EntryEditHelper alone and
 * compare DNs, attributes and error texts. The two job tests run CreateEntriesJob on a shared
 * session tab and read the server back over a separate root connection, each under an ou of its
 * own. initTestCase has to open that connection before it makes the test tree and the tab. The job
 * reports by signals, so its tests wait in the event loop.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryEditHelper.h"
#include "edit/CreateEntriesJob.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "session/SessionLog.h"
#include "ui/SessionLogView.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/ErrorReporter.h"
#include "ui/StatusErrorDialog.h"

#include "EditTestHelpers.h"
#include "FixtureSession.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

AttributeRow row(const QString &name, const QString &value, bool required = false)
{
    // The last argument is taken from the value here, so it fits whatever text a test passes.
    return AttributeRow(name, value, required, QStringLiteral("Text"), std::nullopt, int(value.size()));
}

// The order counts: missingRequiredValuesAreListedAndNothingBuilt clears the sn value as rows[2].
// The description row is blank and not required, so it raises no error and adds no value to the
// entry.
QList<AttributeRow> personRows(const QString &cn)
{
    return {row(QStringLiteral("objectClass"), QStringLiteral("person"), true),
            row(QStringLiteral("cn"), cn, true), row(QStringLiteral("sn"), QStringLiteral("Smith"), true),
            row(QStringLiteral("description"), QString())};
}

} // namespace

class TestCreateEntriesJob : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared before m_tree, which is built on it, so that it is destroyed after the tree.
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    ConnectionSessionTab *m_session = nullptr;
    QPlainTextEdit m_logView;
    const AttributeTypeLookup m_lookup{nullptr, nullptr};

    // The count includes the entry as typed: 3 gives that entry and two numbered ones, the last
    // with the prefix user2. The DN passed in is the unnumbered one; the names, values and parent
    // go along because a numbered entry needs a DN built from its own values.
    QList<LdapEntry> series(const QString &parent, const QString &cn, int count)
    {
        QList<LdapEntry> entries;
        const QStringList names{QStringLiteral("cn")};
        EntryEditHelper::buildNewEntries(entries, m_lookup, personRows(cn),
                                         EntryEditHelper::newEntryDn(names, {cn}, parent), count,
                                         QStringLiteral("user"), names, {cn}, parent);
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a connection the server has closed raises SIGPIPE, which by default ends the
        // process.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // The tree is built on m_admin, so the connection must be open first. The log view comes
        // last because it needs the session's log.
        connectAsRoot(m_admin, s);
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-create-entries"));
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("create job"), s.baseDn), &m_folder, &m_folder);
        SessionLogView::attach(m_session->sessionLog(), &m_logView);
    }
    // reset() does nothing when initTestCase returned before the tree was made.
    void cleanupTestCase() { m_tree.reset(); }

    void newEntryDnEscapesEachValue_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("dn");
        QTest::newRow("comma") << QStringList{"cn"} << QStringList{"Smith, John"} << QString()
                               << QStringLiteral("cn=Smith\\, John,ou=p,o=x");
        QTest::newRow("plus and equals") << QStringList{"cn"} << QStringList{"a+b=c"} << QString()
                                         << QStringLiteral("cn=a\\+b\\=c,ou=p,o=x");
        QTest::newRow("multi-valued") << QStringList{"cn", "sn"} << QStringList{"jo", "doe"} << QString()
                                      << QStringLiteral("cn=jo+sn=doe,ou=p,o=x");
        // The empty name is skipped along with its value, and the prefix goes before each
        // remaining value ahead of the escaping: p1 and "Smith, J" give p1Smith\, J, and s gives
        // p1s.
        QTest::newRow("numbered") << QStringList{"cn", "", "sn"} << QStringList{"Smith, J", "", "s"}
                                  << QStringLiteral("p1") << QStringLiteral("cn=p1Smith\\, J+sn=p1s,ou=p,o=x");
    }
    void newEntryDnEscapesEachValue()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QString, prefix);
        QFETCH(QString, dn);
        const QString built = EntryEditHelper::newEntryDn(names, values, QStringLiteral("ou=p,o=x"), prefix);
        QCOMPARE(built, dn);
        // Always one RDN under the parent, whatever the values hold.
        QCOMPARE(LdapDn::parse(built)->size(), 3);
    }

    void missingRequiredValuesAreListedAndNothingBuilt()
    {
        QList<LdapEntry> entries;
        QList<AttributeRow> rows = personRows(QString());
        // With cn blank already, two required values are now missing. Both must be named in one
        // message, in row order, and the blank description must not be, since it is not required.
        rows[2].valueText.clear();
        try {
            EntryEditHelper::buildEntry(entries, m_lookup, rows, QStringLiteral("cn=x,o=y"));
            QFAIL("no exception");
        } catch (const LdapException &e) {
            QCOMPARE(e.resultCode(), 19);
            QCOMPARE(e.message(), QStringLiteral("\n Please provide the value for attribute:cn\n"
                                                 " Please provide the value for attribute:sn\n"));
        }
        QVERIFY(entries.isEmpty());
    }

    void rowsOfOneNameMakeOneAttributeAndClassesGiveTheKind()
    {
        QList<LdapEntry> entries;
        QList<AttributeRow> rows = personRows(QStringLiteral("x"));
        rows << row(QStringLiteral("description"), QStringLiteral("one"))
             << row(QStringLiteral("description"), QStringLiteral("two"));
        QCOMPARE(EntryEditHelper::buildEntry(entries, m_lookup, rows, QStringLiteral("cn=x,o=y")),
                 EntryEditHelper::EntryKind::User);
        // Three description rows went in, the blank one of personRows and these two; just the two
        // with text become values, in row order.
        QCOMPARE(entries.first().attribute(QStringLiteral("description"))->stringValues(),
                 (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        const QList<AttributeRow> group{row(QStringLiteral("objectClass"), QStringLiteral("groupOfUniqueNames"))};
        QCOMPARE(EntryEditHelper::buildEntry(entries, m_lookup, group, QStringLiteral("cn=g,o=y")),
                 EntryEditHelper::EntryKind::Group);
    }

    // The prefix is put before the naming value and the result escaped for the DN, while the
    // attribute keeps the plain text: user2Smith\, John in the DN, "user2Smith, John" in cn. sn is
    // no naming attribute here and stays the same in the whole series.
    void seriesKeepsTheTypedEntryAndNumbersTheOthers()
    {
        const QList<LdapEntry> entries = series(QStringLiteral("ou=p,o=x"), QStringLiteral("Smith, John"), 3);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].dn(), QStringLiteral("cn=Smith\\, John,ou=p,o=x"));
        QCOMPARE(entries[0].attribute(QStringLiteral("cn"))->stringValues(), QStringList{QStringLiteral("Smith, John")});
        QCOMPARE(entries[2].dn(), QStringLiteral("cn=user2Smith\\, John,ou=p,o=x"));
        QCOMPARE(entries[2].attribute(QStringLiteral("cn"))->stringValues(),
                 QStringList{QStringLiteral("user2Smith, John")});
        QCOMPARE(entries[2].attribute(QStringLiteral("sn"))->stringValues(), QStringList{QStringLiteral("Smith")});
    }

    void seriesOfThirtyIsAddedLoggedAndShownInTheTree()
    {
        const QString parent = m_tree->addOu(QStringLiteral("thirty"), m_tree->dn());
        DirectoryBrowser *browser = m_session->browser();
        DirectoryTreeItem *parentItem = browser->treeModel()->addRootItem(parent);
        // Leaves just this job's lines in the view, so that they can be counted below.
        m_logView.clear();
        QWidget wizard;
        wizard.show();
        // What the server holds each time an item comes into the tree.
        QList<int> onServer;
        // Runs while the row is being inserted, so the count tells how far the job had come at
        // that moment. Rows under other items are left out, since only the new entries' parent is
        // of interest.
        connect(browser->treeModel(), &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &under) {
            if (browser->treeModel()->item(under) == parentItem)
                onServer << EditTestHelpers::countBelow(m_admin, parent);
        });
        // Nothing here starts the job, as it gets going by itself. The spies are connected
        // straight after construction, before the event loop runs again in done.wait().
        auto *job = new CreateEntriesJob(nullptr, series(parent, QStringLiteral("Smith, John"), 30),
                                         m_session->session(), browser, false, true, &wizard, parent);
        QSignalSpy created(job, &CreateEntriesJob::entriesCreated);
        QSignalSpy done(job, &BackgroundJob::finished);
        QVERIFY(done.wait(20000));
        // Gives events still queued after finished() time to run before the tree, the log and the
        // wizard are examined.
        QTest::qWait(50);
        QCOMPARE(created.count(), 1);
        QCOMPARE(EditTestHelpers::countBelow(m_admin, parent), 30);
        QVERIFY(TestTree::exists(m_admin, QStringLiteral("cn=Smith\\, John,") + parent));
        QCOMPARE(int(parentItem->children().size()), 30);
        // One tree update after the 25th entry, one at the end.
        QCOMPARE(onServer.size(), 30);
        // Items 0 to 24 came in when 25 entries were on the server, and the other five when all 30
        // were. An update after each entry would give 1 first, a single update at the end 30.
        QCOMPARE(onServer.first(), 25);
        QCOMPARE(onServer.at(24), 25);
        QCOMPARE(onServer.last(), 30);
        // The lambda refers to locals of this function, but its context object lives on, so a
        // later insertion would write to a list that is gone.
        disconnect(browser->treeModel(), &QAbstractItemModel::rowsInserted, this, nullptr);
        QCOMPARE(parentItem->children().front()->itemType, DirectoryTreeItem::Kind::User);
        const QStringList lines = m_logView.toPlainText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 30);
        // The first entry has no number, so the thirtieth is user29.
        QVERIFY(lines.last().endsWith(QStringLiteral("Created Entry: cn=user29Smith\\, John,") + parent));
        // The last entry is shown, and the wizard closed.
        QCOMPARE(browser->currentDn(), QStringLiteral("cn=user29Smith\\, John,") + parent);
        QVERIFY(!wizard.isVisible());
    }

    // The job stops at the first refusal: entries 1 to 9 are added, the tenth is refused, the last
    // two are not tried. With the tenth added beforehand the server holds 9 + 1 = 10 entries. The
    // wizard stays open.
    void refusedEntryKeepsWhatWasAddedAndShowsTheRealErrorDialog()
    {
        const QString parent = m_tree->addOu(QStringLiteral("refused"), m_tree->dn());
        QList<LdapEntry> entries = series(parent, QStringLiteral("p"), 12);
        // The tenth entry exists already.
        m_admin.add(entries[9]);
        QWidget wizard;
        wizard.show();
        QString shown;
        // The error dialog is modal and has an event loop of its own, so a timer must find and
        // close it while the test waits below. It polls until the dialog is there.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<StatusErrorDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            // The title comes first because the check below expects the text to start with it. All
            // of it is read before close(), while the dialog and its labels surely exist.
            QStringList texts{dialog->windowTitle()};
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
            shown = texts.join(u'\n');
            dialog->close();
        });
        timer->start();
        auto *job = new CreateEntriesJob(nullptr, entries, m_session->session(), m_session->browser(), false, false,
                                         &wizard, parent);
        QSignalSpy failed(job, &CreateEntriesJob::createFailed);
        QVERIFY(failed.wait(20000));
        QVERIFY2(shown.startsWith(ErrorReporter::entryErrorTitle()), qPrintable(shown));
        QVERIFY2(shown.contains(ErrorReporter::entryExistsMessage()), qPrintable(shown));
        QCOMPARE(EditTestHelpers::countBelow(m_admin, parent), 10);
        QVERIFY(wizard.isVisible());
    }
};

// The test object has widgets as members, so an application object must exist before it; this
// macro creates one.
QTEST_MAIN(TestCreateEntriesJob)
#include "tst_CreateEntriesJob.moc"
