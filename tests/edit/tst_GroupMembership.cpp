/*
 * Runs the group dialogs, tabs and update jobs as a user would and checks the result against a
 * real slapd server. One admin connection builds a small subtree of people and groups and later
 * reads back what the server holds, while the dialogs work through sessions of their own, so each
 * result is checked independently of the code under test. Most tests open a dialog, wait for its
 * loaded signal, start a change, wait for the job to end, and then compare tables, stored values,
 * prompts and log lines. The named entries are shared by all tests, so a test that changes one has
 * to put it back. Prompts are normally answered by a recording lambda, and a few tests let the
 * real error dialog open and close it from a timer.
 */
#include "browse/AttributePropertiesDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableView.h"
#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "edit/EntryPropertiesDialog.h"
#include "ldap/LdapDn.h"
#include "edit/GroupDirectory.h"
#include "edit/GroupMembersDialog.h"
#include "edit/GroupMembersTab.h"
#include "edit/GroupMembershipDialog.h"
#include "edit/GroupTable.h"
#include "edit/GroupUpdateJob.h"
#include "edit/MemberOfTab.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapUrl.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "ui/SessionLogView.h"
#include "ui/DialogCode.h"
#include "ui/JobProgressWindow.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"

#include "FixtureSession.h"
#include "LdapRelay.h"
#include "ModalDialogs.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// Group memberships shown and changed on both sides against slapd: the
// fixture's schema knows all four link attributes (a test schema), a second
// server only uniqueMember, and a session without schema none.
class TestGroupMembership : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // The order of these members matters, because they are destroyed in reverse: the session and
    // the tree go before the admin connection the tree was built on, and the settings go before
    // the directory whose path they were made with.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_settings;
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    std::unique_ptr<DirectorySession> m_session;
    QPlainTextEdit m_logView;
    QWidget m_window;
    // The prompts raised so far in the running test. init() empties it, so an empty list at the
    // end means that nothing was asked and no error was reported through a prompt.
    QList<PromptRequest> m_asked;
    QString m_member;      // a person that may list its groups
    QString m_other;       // a person in no group
    QString m_linked;      // a group that may list its equivalents
    QString m_unlinked;    // a group without the link class
    QString m_names;       // a groupOfNames listing m_member in capitals
    QString m_comma;       // a group whose name holds an escaped comma

    // The settings are handed over as a plain pointer that m_settings keeps owning, so a dialog
    // given this context must not outlive the test object. The limit of 1000 is far above the
    // number of groups here, so lists come back whole unless a test puts in a smaller limit.
    BrowseContext context() const
    {
        BrowseContext c;
        c.settings = m_settings.get();
        c.maxResultsText = [] { return QStringLiteral("1000"); };
        return c;
    }

    // Opens a session the way the program does, from a connection record. A port of 0 means the
    // server's own port; tests pass a relay's port instead, so that this session's traffic runs
    // through the relay while m_admin still talks to the server directly.
    static std::unique_ptr<DirectorySession> openSession(const TestServer &server, const QString &bindDn,
                                                         const QString &password, int port = 0)
    {
        auto record = fixtureRecord(QStringLiteral("groups"), server.baseDn);
        record->setHostName(server.host);
        record->setPort(QString::number(port ? port : server.port));
        record->setBindDN(bindDn);
        record->setPassword(password);
        ConnectionAttempt attempt(*record);
        LdapConnectionOpener().openConnection(attempt, false, false);
        auto session = std::make_unique<DirectorySession>(record, attempt.takeConnection());
        // The schema arrives while the event loop runs, hence the wait. Its result is dropped on
        // purpose: a session that gets no schema is still returned once the wait times out, and
        // callers that depend on the schema check isKnownAttribute themselves.
        session->loadSchema();
        (void)QTest::qWaitFor([&] { return session->schemaCache()->schema() != nullptr; });
        return session;
    }

    // Creates an entry directly under the test subtree through the admin connection and returns
    // its DN. The rdn is pasted in as it stands, so a comma inside the name must already be
    // escaped by the caller, while the attribute values are given unescaped.
    QString add(const QString &rdn, const QStringList &classes, const QList<LdapAttribute> &more)
    {
        const QString dn = rdn + u',' + m_tree->dn();
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), classes));
        for (const LdapAttribute &a : more)
            entry.attributes().insert(a);
        m_admin.add(entry);
        return dn;
    }

    // Reads one attribute past the dialogs, straight from the server. An attribute the entry lacks
    // gives an empty list, which is what tests compare with after a remove. Sorting makes the
    // result independent of the order in which the server sends the values.
    QStringList values(const QString &dn, const QString &attribute)
    {
        const LdapEntry entry = m_admin.read(dn, {attribute});
        const LdapAttribute *a = entry.attributes().find(attribute);
        QStringList list = a ? a->stringValues() : QStringList();
        list.sort();
        return list;
    }

    // Every value of every entry of the test subtree, one
    // "dn|attribute|value" line each (names in lower case), sorted.
    QStringList snapshot()
    {
        // Only the DN and the attribute name are put in lower case. The value keeps its spelling,
        // so a DN written with other capitals still shows up as a change, and expected lines must
        // be built the same way.
        QStringList lines;
        LdapSearchResults results = m_admin.search(m_tree->dn(), LdapConnection::ScopeSubtree, {}, {}, false);
        while (results.hasMore()) {
            const LdapEntry entry = results.next();
            for (const LdapAttribute &attribute : entry.attributes())
                for (const QString &value : attribute.stringValues())
                    lines << entry.dn().toLower() + u'|' + attribute.name().toLower() + u'|' + value;
        }
        lines.sort();
        return lines;
    }

    // What changed since before: "+line" for a new value, "-line" for one gone.
    QStringList changesSince(const QStringList &before)
    {
        // A value replaced by another gives two lines, one with "-" for the old and one with "+"
        // for the new. An empty result therefore means that the subtree is back to exactly the
        // values it had. The final sort lets callers compare with a sorted list of expected lines.
        const QStringList after = snapshot();
        QStringList changes;
        for (const QString &line : after)
            if (!before.contains(line))
                changes << u'+' + line;
        for (const QString &line : before)
            if (!after.contains(line))
                changes << u'-' + line;
        changes.sort();
        return changes;
    }

    // The time stamp is cut off by length, measured on a prefix made now, so this works as long as
    // all prefixes are equally long. What is left can be compared word for word.
    QStringList logLines() const
    {
        QStringList lines;
        for (const QString &line : m_logView.toPlainText().split(u'\n', Qt::SkipEmptyParts))
            lines << line.mid(SessionLog::timestampPrefix().size());
        return lines;
    }

    // Sorted, so tests compare which rows a table holds and not the order in which it shows them.
    static QStringList dnsOf(const GroupTable *table)
    {
        QStringList dns;
        for (const GroupRow &row : table->rows())
            dns << row.dn;
        dns.sort();
        return dns;
    }

    // A click inside the row's link, as its user clicks it.
    static bool clickLink(GroupTable *table, const QString &dn)
    {
        // An empty rectangle means there is no link to click for this DN; that is returned as
        // false so the caller's QVERIFY fails at the click and not later on a missing effect. True
        // says only that the click was sent: the job it starts still has to be waited for.
        const QRect link = table->linkRect(dn);
        if (link.isEmpty())
            return false;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, link.center());
        return true;
    }

    // Returns null while no progress window is on screen, so it can be polled until one appears.
    // The window belongs to no test variable, which is why it is searched for among the
    // application's top-level widgets.
    static JobProgressWindow *visibleJobWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<JobProgressWindow *>(w); window && window->isVisible())
                return window;
        return nullptr;
    }

    // Used to wait until a change started by a click is over, when the test holds no pointer to
    // the job. Hidden windows do not count, since a window may still exist for a moment after it
    // has closed.
    static bool anyJobWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<JobProgressWindow *>(w) && w->isVisible())
                return true;
        return false;
    }

    // Waits for the job to end: true when it made its change.
    static bool finished(GroupUpdateJob *job)
    {
        // The job deletes itself when it ends, so the QPointer turning null is the sign of the
        // end, for success and failure alike; only the changed signal tells them apart. Call this
        // with the pointer just returned by a tab, before the event loop runs again, or the job
        // could end before the connection is made. A job that is still alive after ten seconds
        // gives a warning.
        bool changed = false;
        QPointer<GroupUpdateJob> alive(job);
        QObject::connect(job, &GroupUpdateJob::changed, job, [&changed] { changed = true; });
        if (!QTest::qWaitFor([&] { return alive.isNull(); }, 10000))
            qWarning("the job did not end");
        return changed;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket whose other end is closed raises SIGPIPE, which by default ends the
        // whole process. Some tests here cut a connection on purpose, so this has to come before
        // the first connection.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_home.path());
        m_admin.connect(s.host, s.port, 5000);
        m_admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        // The tree needs the bound admin connection, and add() takes its parent DN from the tree,
        // so the entries below can only be created after this line.
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-groups"));
        // The extra class groupLinks is what lets an entry hold the link attributes. This person
        // has it and the next one does not, which gives the tests one of each kind.
        const QStringList person{QStringLiteral("person"), QStringLiteral("groupLinks")};
        m_member = add(QStringLiteral("cn=Mia Member"), person,
                       {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Mia Member")),
                        LdapAttribute(QStringLiteral("sn"), QStringLiteral("Member"))});
        m_other = add(QStringLiteral("cn=Otto"), {QStringLiteral("person")},
                      {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Otto")),
                       LdapAttribute(QStringLiteral("sn"), QStringLiteral("Otto"))});
        // Both group classes require at least one member, so each group starts with this DN, for
        // which no entry is added here. It stays behind when a test removes the real member, and
        // the group remains valid.
        const QString seed = QStringLiteral("cn=seed,") + m_tree->dn();
        m_linked = add(QStringLiteral("cn=Linked"), {QStringLiteral("groupOfUniqueNames"), QStringLiteral("groupLinks")},
                       {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Linked")),
                        LdapAttribute(QStringLiteral("uniqueMember"), seed)});
        m_unlinked = add(QStringLiteral("cn=Unlinked"), {QStringLiteral("groupOfUniqueNames")},
                         {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Unlinked")),
                          LdapAttribute(QStringLiteral("uniqueMember"), seed)});
        // The member is stored in capitals, so this group is found for the person only if DNs are
        // compared without regard to case.
        m_names = add(QStringLiteral("cn=Names"), {QStringLiteral("groupOfNames")},
                      {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Names")),
                       LdapAttribute(QStringLiteral("member"), m_member.toUpper())});
        // The backslash is doubled only for C++: the name sent is "cn=Smith\, Team", while the cn
        // value beside it holds the plain comma.
        m_comma = add(QStringLiteral("cn=Smith\\, Team"), {QStringLiteral("groupOfNames")},
                      {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Smith, Team")),
                       LdapAttribute(QStringLiteral("member"), seed)});

        m_session = openSession(s, s.rootDn, s.rootPassword);
        // openSession() does not tell whether the schema came. If it is missing, this check stops
        // the run here instead of letting the tests fail one by one for an unclear reason.
        QVERIFY(m_session->schemaCache()->isKnownAttribute(QStringLiteral("equivalentToMe")));
        // Only this session's log is shown in m_logView. What the extra sessions opened inside
        // tests write to their logs does not reach logLines().
        SessionLogView::attach(m_session->sessionLog(), &m_logView);
        m_window.resize(600, 400);
        m_window.show();
    }

    void cleanupTestCase()
    {
        // The answerer holds a pointer to this object, so it is taken out before the object goes.
        // The session is closed next, and the tree is dropped while the admin connection it was
        // built on still exists.
        Prompts::setAnswerer({});
        m_session.reset();
        m_tree.reset();
    }

    void init()
    {
        m_asked.clear();
        m_logView.clear();
        // Each prompt is recorded and answered with Ok at once, so no dialog blocks the run. It is
        // set anew before every test because several tests replace it, either to fill in a picker
        // or, with an empty answerer, to let the real dialog open.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return int(DialogCode::Ok);
        });
    }

    void cleanup()
    {
        // A progress window left over from one test would be taken for the next test's own by
        // visibleJobWindow() and anyJobWindow(). The short wait afterwards lets the event loop
        // handle what the closing has queued.
        QTRY_VERIFY(!anyJobWindow());
        QTest::qWait(20);
    }

    // The equality terms find groupOfNames groups (a prefix term on
    // objectClass matches nothing on slapd), and membership ignores case.
    void memberOfListsTheEntrysGroups()
    {
        GroupMembershipDialog dialog(&m_window, m_session.get(), context(), m_member);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("User Group Membership"));
        MemberOfTab *tab = dialog.tab();
        QCOMPARE(tab->dnField()->text(), m_member);
        // The dialog was never shown, so isVisible() would be false for everything in it.
        // isVisibleTo(tab) asks whether the button would show if the tab did, which is what
        // matters here.
        QVERIFY(tab->stopButton()->isVisibleTo(tab));
        // The read already runs, but its end is delivered through the event loop, which has not
        // run since the dialog was made. A spy created here therefore cannot miss the signal; one
        // created after a wait could.
        QSignalSpy loaded(tab, &MemberOfTab::loaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(dnsOf(tab->memberTable()), QStringList{m_names});
        // These are tested one by one and not as a full list, since the server holds more groups
        // than the ones named. Two of them lie under ou=Groups, outside the test subtree, so the
        // search must reach beyond the entry's own branch.
        const QStringList available = dnsOf(tab->availableTable());
        for (const QString &group : {m_linked, m_unlinked, QStringLiteral("cn=Staff,ou=Groups,") + s.baseDn,
                                     QStringLiteral("cn=Admins,ou=Groups,") + s.baseDn})
            QVERIFY2(available.contains(group), qPrintable(group));
        QVERIFY(!tab->stopButton()->isVisibleTo(tab));
        QVERIFY(!tab->progressBar()->isVisibleTo(tab));
        // A name is the whole first RDN as the tree shows it: slapd sends
        // the comma escaped in hex, it reads "\,".
        QStringList commaNames;
        // The row is found with sameDn() because the server's spelling of this DN differs from the
        // one it was created with; a plain string comparison would find nothing.
        for (const GroupRow &row : tab->availableTable()->rows())
            if (GroupDirectory::sameDn(row.dn, m_comma))
                commaNames << row.name;
        QCOMPARE(commaNames.size(), 1);
        QCOMPARE(commaNames.first(), QStringLiteral("cn=Smith\\, Team"));
        // Without the C++ escapes the input is "cn=a\\2Cb\,c\2cd,o=x". The first two backslashes
        // are one escaped backslash, so the "2C" after them is plain text and stays. "\," stays
        // too, and "\2c" is a hex escape for a comma and becomes "\,". The name ends at the
        // unescaped comma before "o=x".
        QCOMPARE(GroupDirectory::rowName(QStringLiteral("cn=a\\\\2Cb\\,c\\2cd,o=x")), QStringLiteral("cn=a\\\\2Cb\\,c\\,d"));
        QCOMPARE(tab->memberTable()->linkText(), QStringLiteral("Remove"));
        QCOMPARE(tab->availableTable()->linkText(), QStringLiteral("Add to Entry"));

        // An entry in no group: every group is available.
        GroupMembershipDialog none(&m_window, m_session.get(), context(), m_other);
        QSignalSpy noneLoaded(none.tab(), &MemberOfTab::loaded);
        QVERIFY(noneLoaded.wait(5000));
        QVERIFY(none.tab()->memberTable()->rows().isEmpty());
        // Every group is in exactly one of the two tables. The first person has one group on the
        // member side, so with N groups available there, a person in no group must see N + 1.
        QCOMPARE(none.tab()->availableTable()->rows().size(), tab->availableTable()->rows().size() + 1);
    }

    // More groups than "Max Results:": the groups read are shown, with the
    // notice that the list stops at the limit; after Stop, that it is
    // incomplete.
    void memberOfShowsWhereTheListStops()
    {
        BrowseContext limited = context();
        limited.maxResultsText = [] { return QStringLiteral("3"); };
        GroupMembershipDialog dialog(&m_window, m_session.get(), limited, m_member);
        MemberOfTab *tab = dialog.tab();
        QVERIFY(!tab->notice()->isVisibleTo(tab));
        QSignalSpy loaded(tab, &MemberOfTab::loaded);
        QVERIFY(loaded.wait(5000));
        QVERIFY(m_asked.isEmpty());
        // Which three groups the server sends first is not fixed, so only the sum of both tables
        // is checked. Reaching the limit is a notice in the tab and not an error, hence the empty
        // list of prompts above.
        QCOMPARE(tab->memberTable()->rows().size() + tab->availableTable()->rows().size(), 3);
        QVERIFY(tab->notice()->isVisibleTo(tab));
        QCOMPARE(tab->notice()->text(), QStringLiteral("Displaying first 3 Groups - Size Limit Exceeded"));

        // The server holds back its answer until Stop.
        LdapRelay relay(s.host, s.port);
        auto session = openSession(s, s.rootDn, s.rootPassword, relay.port());
        // Armed only after the session is open, so that connecting, binding and reading the schema
        // pass the relay freely. From here on no answer comes through, and the dialog's read hangs
        // until it is stopped.
        relay.arm(0, LdapRelay::After::Stall);
        GroupMembershipDialog stopped(&m_window, session.get(), context(), m_member);
        stopped.show();
        QSignalSpy stoppedLoaded(stopped.tab(), &MemberOfTab::loaded);
        // Proves that the read really is held up. Without this the click on Stop could come after
        // a finished list, and the test would say nothing about stopping.
        QVERIFY(!stoppedLoaded.wait(200));
        QTest::mouseClick(stopped.tab()->stopButton(), Qt::LeftButton);
        QVERIFY(stoppedLoaded.wait(5000));
        QVERIFY(m_asked.isEmpty());
        QVERIFY(stopped.tab()->notice()->isVisibleTo(stopped.tab()));
        QCOMPARE(stopped.tab()->notice()->text(), QStringLiteral("Fetching stopped - the list of groups is incomplete"));

        // A whole list says nothing.
        GroupMembershipDialog whole(&m_window, m_session.get(), context(), m_member);
        QSignalSpy wholeLoaded(whole.tab(), &MemberOfTab::loaded);
        QVERIFY(wholeLoaded.wait(5000));
        QVERIFY(!whole.tab()->notice()->isVisibleTo(whole.tab()));
    }

    void membersTabListsAGroupsMembers()
    {
        GroupMembersDialog dialog(&m_window, m_session.get(), context(), m_names);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add/Remove Members"));
        GroupMembersTab *tab = dialog.tab();
        // One button serves two purposes: it stops the read while it runs and adds a member
        // afterwards. Its text is how the tests tell the two states apart.
        QCOMPARE(tab->actionButton()->text(), QStringLiteral("Stop Fetching"));
        QSignalSpy loaded(tab, &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        // The value as the server holds it: in capitals (slapd writes the
        // types in lower case).
        QCOMPARE(tab->table()->rows().size(), 1);
        const GroupRow member = tab->table()->rows().first();
        // Compared as a DN, the stored value equals the person's DN in spite of its capitals. The
        // next two checks show that the row still displays the server's spelling and not a tidied
        // one.
        QVERIFY(GroupDirectory::sameDn(member.dn, m_member));
        QVERIFY(member.dn.contains(QLatin1String("MIA MEMBER,ou=TEST-GROUPS")));
        QCOMPARE(member.name, QStringLiteral("cn=MIA MEMBER"));
        QCOMPARE(tab->actionButton()->text(), QStringLiteral("Add"));
        QVERIFY(tab->actionButton()->isVisibleTo(tab));
        QVERIFY(!tab->progressBar()->isVisibleTo(tab));

        // Ctrl+C and the menu copy only the first selected row.
        GroupMembersDialog staff(&m_window, m_session.get(), context(), QStringLiteral("cn=Staff,ou=Groups,") + s.baseDn);
        QSignalSpy staffLoaded(staff.tab(), &GroupMembersTab::loaded);
        QVERIFY(staffLoaded.wait(5000));
        GroupTable *table = staff.tab()->table();
        QCOMPARE(table->rows().size(), 3);
        // All three rows are selected, yet the clipboard must hold a single line: the first row's
        // name, a tab and its DN.
        table->selectAll();
        staff.show();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("uid=alice\tuid=alice,ou=People,") + s.baseDn);
        QStringList items;
        for (QAction *a : table->contextMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The tab character in the last item separates the menu text from the shortcut shown at
        // the right edge. The position in this list also matters below, where index 1 is the
        // action that copies only the DN.
        QCOMPARE(items, (QStringList{"Copy Entry Name", "Copy Dn", "-", "Copy Text\tCtrl+C"}));
        table->contextMenu()->actions().at(1)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("uid=alice,ou=People,") + s.baseDn);
    }

    // "Stop Fetching" abandons the read; the dialog stays usable, and a
    // dialog closed while its read runs receives nothing.
    void stoppingAndClosingDuringTheRead()
    {
        {
            GroupMembershipDialog dialog(&m_window, m_session.get(), context(), m_member);
            QSignalSpy loaded(dialog.tab(), &MemberOfTab::loaded);
            // Clicked before the event loop has run, so the read cannot have reported yet. The
            // button and the progress bar must disappear at once, within the click itself, while
            // the loaded signal still comes later and ends the loading state.
            dialog.tab()->stopButton()->click();
            QVERIFY(!dialog.tab()->stopButton()->isVisibleTo(dialog.tab()));
            QVERIFY(!dialog.tab()->progressBar()->isVisibleTo(dialog.tab()));
            QVERIFY(loaded.wait(5000));
            QVERIFY(!dialog.tab()->isLoading());
        }
        {
            // The block ends right after the click, so the dialog is destroyed while its abandoned
            // read may still be running.
            GroupMembersDialog dialog(&m_window, m_session.get(), context(), m_names);
            dialog.tab()->actionButton()->click();
            QVERIFY(!dialog.tab()->actionButton()->isVisibleTo(dialog.tab()));
        }
        // Each dialog is a temporary that is built and destroyed in one statement, with no event
        // loop between. The wait after the loop gives late results time to arrive; one delivered
        // to a dialog that is gone would crash the test or raise a prompt.
        for (int i = 0; i < 5; ++i)
            GroupMembershipDialog(&m_window, m_session.get(), context(), m_member);
        QTest::qWait(200);
        QVERIFY(m_asked.isEmpty());
    }

    // All four attributes known: the member entry gets two values, then the
    // group two; a remove takes all four back. The tables follow.
    void joinAndLeaveFromTheMemberOfTab()
    {
        GroupMembershipDialog dialog(&m_window, m_session.get(), context(), m_member);
        dialog.show(); // its links are clicked as a user clicks them
        MemberOfTab *tab = dialog.tab();
        QSignalSpy loaded(tab, &MemberOfTab::loaded);
        QVERIFY(loaded.wait(5000));
        // finished() returns only when the job is gone, so the server values and both tables can
        // be checked directly afterwards, without retries.
        QVERIFY(finished(tab->joinGroup({QStringLiteral("cn=Linked"), m_linked})));
        QCOMPARE(values(m_member, QStringLiteral("groupMembership")), QStringList{m_linked});
        QCOMPARE(values(m_member, QStringLiteral("securityEquals")), QStringList{m_linked});
        QVERIFY(values(m_linked, QStringLiteral("uniqueMember")).contains(m_member));
        QCOMPARE(values(m_linked, QStringLiteral("equivalentToMe")), QStringList{m_member});
        QVERIFY(dnsOf(tab->memberTable()).contains(m_linked));
        QVERIFY(!dnsOf(tab->availableTable()).contains(m_linked));
        // init() cleared the log view, so comparing the whole list also proves that the join wrote
        // one line and not several. The retry is there because the view may follow the job a
        // little later.
        QTRY_COMPARE(logLines(), QStringList{"Added Entry: " + m_member + " to the Group: " + m_linked});

        // Through the row's own link, from the keyboard: Space on its cell.
        GroupTable *members = tab->memberTable();
        members->setFocus();
        // The link has no widget of its own. The middle of its rectangle leads to the cell that
        // holds it, and making that cell current is what lets the Space key act on it.
        members->setCurrentIndex(members->indexAt(members->linkRect(m_linked).center()));
        QTest::keyClick(members, Qt::Key_Space);
        // No job pointer is at hand here, so each effect is polled. The order follows the order of
        // the writes: the person's values go first, both in one step, which is why securityEquals
        // is checked without a retry; the group's values follow.
        QTRY_VERIFY(values(m_member, QStringLiteral("groupMembership")).isEmpty());
        QVERIFY(values(m_member, QStringLiteral("securityEquals")).isEmpty());
        QTRY_COMPARE(values(m_linked, QStringLiteral("uniqueMember")), QStringList{QStringLiteral("cn=seed,") + m_tree->dn()});
        QTRY_VERIFY(values(m_linked, QStringLiteral("equivalentToMe")).isEmpty());
        QTRY_VERIFY(dnsOf(tab->availableTable()).contains(m_linked));
        QVERIFY(!dnsOf(tab->memberTable()).contains(m_linked));
        QTRY_COMPARE(logLines().last(), "Removed Entry: " + m_member + " from the Group " + m_linked);
        QVERIFY(m_asked.isEmpty());
    }

    // "Add" takes the DN picked in the DN picker; "Remove" links remove.
    void addAndRemoveFromTheMembersTab()
    {
        GroupMembersDialog dialog(&m_window, m_session.get(), context(), m_linked);
        dialog.show(); // its links are clicked as a user clicks them
        GroupMembersTab *tab = dialog.tab();
        QSignalSpy loaded(tab, &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        // Stands in for the DN picker: it puts the chosen DN into the combo box, as the real
        // picker would, and answers Ok. The tab then reads the DN from there. Other prompts are
        // only recorded and accepted.
        Prompts::setAnswerer([this, tab](const PromptRequest &request) {
            m_asked << request;
            if (request.kind == QLatin1String("DirectoryTreeBrowseDialog"))
                tab->chosenDnCombo()->addItem(m_member);
            return int(DialogCode::Ok);
        });
        tab->actionButton()->click();
        QTRY_VERIFY(dnsOf(tab->table()).contains(m_member));
        QTRY_VERIFY(values(m_linked, QStringLiteral("equivalentToMe")).contains(m_member));
        // No retry is needed: the person's side is written before the group's side, and the line
        // above has already seen the group's value.
        QCOMPARE(values(m_member, QStringLiteral("groupMembership")), QStringList{m_linked});
        // The add must be completely over before the next step, or its own window would be
        // mistaken for one opened by the click beside the link.
        QTRY_VERIFY(!anyJobWindow());

        // A click beside the link's text (on the DN) changes nothing.
        const QRect link = tab->table()->linkRect(m_member);
        // Moves left from the link's middle by its width plus 20 pixels. For a link 60 pixels wide
        // that is 80 to the left, about 50 pixels outside the link's left edge but still on the
        // same row.
        QTest::mouseClick(tab->table()->viewport(), Qt::LeftButton, {}, link.center() - QPoint(link.width() + 20, 0));
        // Gives a job started by mistake time to show its window; checking at once would pass even
        // if the click had started one.
        QTest::qWait(100);
        QVERIFY(!anyJobWindow());
        QVERIFY(dnsOf(tab->table()).contains(m_member));

        QVERIFY(clickLink(tab->table(), m_member));
        QTRY_VERIFY(!dnsOf(tab->table()).contains(m_member));
        QTRY_VERIFY(values(m_member, QStringLiteral("groupMembership")).isEmpty());
        QTRY_VERIFY(values(m_linked, QStringLiteral("equivalentToMe")).isEmpty());
    }

    // A group of many members: adding one and removing it each send one
    // modify of that one value, never the list; the other members stay.
    void oneMemberChangeSendsOneValue()
    {
        QStringList crowd;
        // The number is padded to three digits, so the names run from p000 to p299 and none is a
        // prefix of another.
        for (int i = 0; i < 300; ++i)
            crowd << QStringLiteral("cn=p%1,").arg(i, 3, 10, QLatin1Char('0')) + m_tree->dn();
        const QString group = add(QStringLiteral("cn=Crowd"), {QStringLiteral("groupOfUniqueNames")},
                                  {LdapAttribute(QStringLiteral("uniqueMember"), crowd)});
        crowd.sort();
        // Only this dialog's session goes through the relay. The admin connection that created the
        // group and reads it back does not, so its requests are not counted.
        LdapRelay relay(s.host, s.port);
        auto session = openSession(s, s.rootDn, s.rootPassword, relay.port());
        GroupMembersDialog dialog(&m_window, session.get(), context(), group);
        dialog.show();
        GroupMembersTab *tab = dialog.tab();
        QSignalSpy loaded(tab, &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(tab->table()->rows().size(), 300);
        Prompts::setAnswerer([this, tab](const PromptRequest &request) {
            if (request.kind == QLatin1String("DirectoryTreeBrowseDialog"))
                tab->chosenDnCombo()->addItem(m_other);
            return int(DialogCode::Ok);
        });
        tab->actionButton()->click();
        QTRY_VERIFY(dnsOf(tab->table()).contains(m_other));
        QTRY_VERIFY(!anyJobWindow());
        QCOMPARE(values(group, QStringLiteral("uniqueMember")).size(), 301);
        QVERIFY(clickLink(tab->table(), m_other));
        QTRY_VERIFY(!dnsOf(tab->table()).contains(m_other));
        QTRY_VERIFY(!anyJobWindow());
        QCOMPARE(values(group, QStringLiteral("uniqueMember")), crowd);
        const std::vector<LdapRelay::Modify> sent = relay.modifiesPassed();
        // One modify for the add and one for the remove. The count is exact because neither entry
        // has the class groupLinks: the person's side has nothing to write, and the group gets its
        // member attribute alone.
        QCOMPARE(int(sent.size()), 2);
        for (const LdapRelay::Modify &modify : sent) {
            QCOMPARE(modify.dn, group);
            QCOMPARE(modify.values, 1);
        }
    }

    // Each side gets only what its entry's classes allow: the group its own
    // class's member attribute (and equivalentToMe with the link class), the
    // person groupMembership and securityEquals only with the link class.
    // Nothing else on the server changes, and the remove takes all of it back.
    void membershipWritesWhatEachEntryAllows_data()
    {
        // The expected attribute names are in lower case because they are compared with snapshot
        // lines, which have names in lower case. memberAttribute keeps its normal spelling, as it
        // is used to create the group. fromMemberOf chooses the dialog from which the change is
        // made.
        QTest::addColumn<QStringList>("groupClasses");
        QTest::addColumn<QString>("memberAttribute");
        QTest::addColumn<bool>("linkedPerson");
        QTest::addColumn<bool>("fromMemberOf");
        QTest::addColumn<QStringList>("groupGets");
        QTest::addColumn<QStringList>("personGets");
        const QStringList none;
        const QStringList links{QStringLiteral("groupmembership"), QStringLiteral("securityequals")};
        QTest::newRow("groupOfNames, plain person")
            << QStringList{"groupOfNames"} << "member" << false << false << QStringList{"member"} << none;
        QTest::newRow("groupOfUniqueNames, plain person")
            << QStringList{"groupOfUniqueNames"} << "uniqueMember" << false << false << QStringList{"uniquemember"}
            << none;
        QTest::newRow("groupOfNames, linked person, from the entry")
            << QStringList{"groupOfNames"} << "member" << true << true << QStringList{"member"} << links;
        QTest::newRow("linked groupOfNames, plain person, from the entry")
            << QStringList{"groupOfNames", "groupLinks"} << "member" << false << true
            << QStringList{"equivalenttome", "member"} << none;
        QTest::newRow("linked groupOfUniqueNames, linked person")
            << QStringList{"groupOfUniqueNames", "groupLinks"} << "uniqueMember" << true << false
            << QStringList{"equivalenttome", "uniquemember"} << links;
    }

    void membershipWritesWhatEachEntryAllows()
    {
        QFETCH(QStringList, groupClasses);
        QFETCH(QString, memberAttribute);
        QFETCH(bool, linkedPerson);
        QFETCH(bool, fromMemberOf);
        QFETCH(QStringList, groupGets);
        QFETCH(QStringList, personGets);
        // The row's description contains commas and blanks. Its hash is a plain number, which
        // makes a name that needs no escaping and differs from row to row.
        const QString tag = QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
        const QString seed = QStringLiteral("cn=seed,") + m_tree->dn();
        const QString group = add(QStringLiteral("cn=group ") + tag, groupClasses,
                                  {LdapAttribute(QStringLiteral("cn"), QStringLiteral("group ") + tag),
                                   LdapAttribute(memberAttribute, seed)});
        QStringList personClasses{QStringLiteral("person")};
        if (linkedPerson)
            personClasses << QStringLiteral("groupLinks");
        const QString person = add(QStringLiteral("cn=person ") + tag, personClasses,
                                   {LdapAttribute(QStringLiteral("cn"), QStringLiteral("person ") + tag),
                                    LdapAttribute(QStringLiteral("sn"), tag)});
        // Taken after both entries exist, so their creation is not counted as a change and only
        // what the dialogs write appears later.
        const QStringList before = snapshot();
        QStringList expected;
        // For a group that gets its uniqueMember value this builds "+cn=group
        // 123,...|uniquemember|cn=person 123,...": the DN in front is in lower case like a
        // snapshot line, and the value keeps its spelling.
        for (const QString &attribute : groupGets)
            expected << u'+' + group.toLower() + u'|' + attribute + u'|' + person;
        for (const QString &attribute : personGets)
            expected << u'+' + person.toLower() + u'|' + attribute + u'|' + group;
        expected.sort();

        if (fromMemberOf) {
            GroupMembershipDialog dialog(&m_window, m_session.get(), context(), person);
            MemberOfTab *tab = dialog.tab();
            QSignalSpy loaded(tab, &MemberOfTab::loaded);
            QVERIFY(loaded.wait(5000));
            const AvailableGroupRow row{GroupDirectory::rowName(group), group};
            QVERIFY(dnsOf(tab->availableTable()).contains(group));
            // The join has to end before the snapshot is compared and before the leave starts.
            // Comparing between the two shows exactly what the join alone wrote.
            QVERIFY(finished(tab->joinGroup(row)));
            QCOMPARE(changesSince(before), expected);
            QVERIFY(dnsOf(tab->memberTable()).contains(group));
            QVERIFY(finished(tab->leaveGroup(row)));
            QVERIFY(dnsOf(tab->availableTable()).contains(group));
        } else {
            GroupMembersDialog dialog(&m_window, m_session.get(), context(), group);
            GroupMembersTab *tab = dialog.tab();
            QSignalSpy loaded(tab, &GroupMembersTab::loaded);
            QVERIFY(loaded.wait(5000));
            Prompts::setAnswerer([this, tab, person](const PromptRequest &request) {
                m_asked << request;
                if (request.kind == QLatin1String("DirectoryTreeBrowseDialog"))
                    tab->chosenDnCombo()->addItem(person);
                return int(DialogCode::Ok);
            });
            tab->actionButton()->click();
            QTRY_VERIFY(dnsOf(tab->table()).contains(person));
            // The table may show the new member before everything is written. The snapshot is
            // taken only once the progress window has gone.
            QTRY_VERIFY(!anyJobWindow());
            QCOMPARE(changesSince(before), expected);
            QVERIFY(finished(tab->removeMember({GroupDirectory::rowName(person), person})));
            QVERIFY(!dnsOf(tab->table()).contains(person));
        }
        QCOMPARE(changesSince(before), QStringList());
        // Picking the DN is the only question allowed. Any other prompt means that an error was
        // reported on the way, and its text is printed as the reason for the failure.
        for (const PromptRequest &request : std::as_const(m_asked))
            QVERIFY2(request.kind == QLatin1String("DirectoryTreeBrowseDialog"), qPrintable(request.message));
        m_admin.remove(group);
        m_admin.remove(person);
    }

    // The group side of an add fails (the group lists the member already):
    // the member side written first is taken back. The real error dialog
    // opens and is closed by a timer.
    void aFailedGroupSideUndoesTheMemberSide()
    {
        // Written by the admin on the group only, so the two sides disagree: the person does not
        // list the group yet and can be changed, but the server refuses to add a value to the
        // group that it already has.
        m_admin.modify(m_unlinked, {LdapModification(LdapModification::Add,
                                                     LdapAttribute(QStringLiteral("uniqueMember"), m_member))});
        const QStringList before = snapshot();
        // With no answerer the real error dialog opens and runs its own event loop inside the job.
        // The timer keeps firing in that loop, finds the dialog as the active modal widget, notes
        // its title and closes it; without it the test would hang.
        Prompts::setAnswerer({});
        QString title;
        auto *closer = new QTimer(this);
        closer->setInterval(20);
        connect(closer, &QTimer::timeout, this, [&] {
            if (auto *error = qobject_cast<StatusErrorDialog *>(QApplication::activeModalWidget())) {
                title = error->windowTitle();
                error->reject();
            }
        });
        closer->start();
        GroupMembershipDialog dialog(&m_window, m_session.get(), context(), m_member);
        QSignalSpy loaded(dialog.tab(), &MemberOfTab::loaded);
        QVERIFY(loaded.wait(5000));
        GroupUpdateJob *job = dialog.tab()->joinGroup({QStringLiteral("cn=Unlinked"), m_unlinked});
        // Placed between starting the job and waiting for it, since the job object is gone once
        // finished() returns.
        QSignalSpy failed(job, &GroupUpdateJob::changeFailed);
        QVERIFY(!finished(job));
        closer->stop();
        delete closer;
        QCOMPARE(failed.size(), 1);
        QCOMPARE(title, QStringLiteral("Unable to modify the group associations"));
        // Equal to the state before the join, so the person's values that were written first have
        // been taken back.
        QCOMPARE(changesSince(before), QStringList());
        QVERIFY(values(m_member, QStringLiteral("groupMembership")).isEmpty());
        // The group is listed because the server already held the membership when the dialog
        // loaded, not because of the failed join.
        QVERIFY(dnsOf(dialog.tab()->memberTable()).contains(m_unlinked));
        QTRY_COMPARE(logLines().size(), 1);
        QVERIFY(logLines().first().startsWith(QLatin1String("Error: ")));
        // Takes back the value put in at the start, as this group is shared with other tests.
        m_admin.modify(m_unlinked, {LdapModification(LdapModification::Delete,
                                                     LdapAttribute(QStringLiteral("uniqueMember"), m_member))});
    }

    // Cancel cannot call back a change under way; when it then fails, the
    // failure is still reported (the real dialog, closed by a timer) and
    // nothing was written.
    void aFailureAfterCancelIsReported()
    {
        // Held by pointer so that it can be destroyed in the middle of the test: that cuts the
        // connection and makes the stalled request fail at a moment the test chooses.
        auto relay = std::make_unique<LdapRelay>(s.host, s.port);
        auto session = openSession(s, s.rootDn, s.rootPassword, relay->port());
        GroupMembersDialog dialog(&m_window, session.get(), context(), m_linked);
        QSignalSpy loaded(dialog.tab(), &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        const QStringList before = snapshot();
        // The group's classes come back, the member's never do.
        relay->arm(1, LdapRelay::After::Stall);
        Prompts::setAnswerer({});
        GroupUpdateJob *job = dialog.tab()->addMember(m_member);
        QSignalSpy failed(job, &GroupUpdateJob::changeFailed);
        QPointer<GroupUpdateJob> alive(job);
        JobProgressWindow *window = nullptr;
        QTRY_VERIFY((window = visibleJobWindow()) != nullptr);
        // The click closes the progress window, but the job lives on, as it still waits for the
        // answer held back by the relay. That gives the case to be tested: a failure that comes
        // when the user no longer sees a window.
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!anyJobWindow());
        QString title;
        // Set up before the connection is cut, because the error dialog can open as soon as the
        // event loop runs again.
        QTimer *closer = whenModalShows<StatusErrorDialog>(this, [&title](StatusErrorDialog *error) {
            title = error->windowTitle();
            error->reject();
        });
        // Drops the connection under the waiting job. The job then fails, reports it and deletes
        // itself, which the next line waits for.
        relay.reset();
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 10000);
        delete closer;
        QCOMPARE(failed.size(), 1);
        QCOMPARE(title, QStringLiteral("Unable to modify the group associations"));
        QCOMPARE(changesSince(before), QStringList());
        QVERIFY(!dnsOf(dialog.tab()->table()).contains(m_member));
    }

    // A remove whose member side is missing fails there; the group keeps
    // the member.
    void aRemoveWithoutTheMemberSideLeavesTheGroup()
    {
        // The group lists the person, but the person does not list the group. Since the person has
        // the link class, the remove starts by deleting values that are not there; the server
        // refuses that, and the group's step is not reached.
        m_admin.modify(m_linked, {LdapModification(LdapModification::Add,
                                                   LdapAttribute(QStringLiteral("uniqueMember"), m_member))});
        GroupMembersDialog dialog(&m_window, m_session.get(), context(), m_linked);
        QSignalSpy loaded(dialog.tab(), &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        QVERIFY(dnsOf(dialog.tab()->table()).contains(m_member));
        QVERIFY(!finished(dialog.tab()->removeMember({QStringLiteral("cn=Mia Member"), m_member})));
        QVERIFY(values(m_linked, QStringLiteral("uniqueMember")).contains(m_member));
        QVERIFY(dnsOf(dialog.tab()->table()).contains(m_member));
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Unable to modify the group associations"));
        // Must be undone, as a later test expects this group to hold the seed member alone.
        m_admin.modify(m_linked, {LdapModification(LdapModification::Delete,
                                                   LdapAttribute(QStringLiteral("uniqueMember"), m_member))});
    }

    // A read the server refuses is reported and ends the loading.
    void aRefusedReadIsReported()
    {
        // This account can log in but is refused when it reads the group, so the failure comes
        // from the read and not from opening the session.
        auto oscar = openSession(s, QStringLiteral("uid=oscar,ou=People,") + s.baseDn, TestServer::samplePassword());
        GroupMembersDialog dialog(&m_window, oscar.get(), context(), QStringLiteral("cn=Staff,ou=Groups,") + s.baseDn);
        QSignalSpy loaded(dialog.tab(), &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        // The prompt may come just after the loaded signal, hence the retry. Even after a refusal
        // the tab ends its loading and goes back to "Add" with an empty table, so the dialog is
        // not stuck.
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Error"));
        QCOMPARE(m_asked.first().message, QStringLiteral("Error Occured while listing groups"));
        QVERIFY(dialog.tab()->table()->rows().isEmpty());
        QCOMPARE(dialog.tab()->actionButton()->text(), QStringLiteral("Add"));
    }

    // A session without schema knows none of the four: nothing is sent.
    void aSchemaThatKnowsNoneSendsNothing()
    {
        auto blind = openSession(s, QStringLiteral("uid=mallory,ou=People,") + s.baseDn, TestServer::samplePassword());
        // Makes sure the session really lacks the attribute; with a schema the add below could
        // succeed and the test would prove something else.
        QVERIFY(!blind->schemaCache()->isKnownAttribute(QStringLiteral("uniqueMember")));
        GroupMembersDialog dialog(&m_window, blind.get(), context(), m_linked);
        QSignalSpy loaded(dialog.tab(), &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        // The job ends without its changed signal: it finds no attribute it may write and says so,
        // naming the member attribute in lower case. The value check at the end confirms that the
        // group was left alone.
        QVERIFY(!finished(dialog.tab()->addMember(m_member)));
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Unable to modify the group associations"));
        QCOMPARE(m_asked.first().message, QStringLiteral("No uniquemember attribute available"));
        QCOMPARE(values(m_linked, QStringLiteral("uniqueMember")), QStringList{QStringLiteral("cn=seed,") + m_tree->dn()});
    }

    // A plain server knows only uniqueMember: the group alone gets one
    // modification (the member, which does not even exist, is not touched).
    void aSchemaThatKnowsOnlyUniqueMemberWritesTheGroup()
    {
        // Declared before the server, and so destroyed after it: the server has stopped before its
        // directory is deleted.
        QTemporaryDir dir;
        SecondServer plain(dir.filePath(QStringLiteral("plain")), false, {QStringLiteral("--without-group-schema")});
        QVERIFY(plain.server().isValid());
        auto session = openSession(plain.server(), plain.server().rootDn, plain.server().rootPassword);
        QVERIFY(session->schemaCache()->isKnownAttribute(QStringLiteral("uniqueMember")));
        QVERIFY(!session->schemaCache()->isKnownAttribute(QStringLiteral("groupMembership")));
        const QString group = QStringLiteral("cn=Admins,ou=Groups,") + plain.server().baseDn;
        // No entry with this DN is expected on the server. The add works nevertheless, because
        // without the link attributes in the schema the job has no reason to write to the member's
        // entry.
        const QString ghost = QStringLiteral("uid=ghost,ou=People,") + plain.server().baseDn;
        GroupMembersDialog dialog(&m_window, session.get(), context(), group);
        QSignalSpy loaded(dialog.tab(), &GroupMembersTab::loaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(dialog.tab()->table()->rows().size(), 2);
        QVERIFY(finished(dialog.tab()->addMember(ghost)));
        QVERIFY(m_asked.isEmpty());
        // m_admin is connected to the shared server and cannot see this one, so the result is read
        // over a connection of its own.
        LdapConnection admin;
        admin.connect(plain.server().host, plain.server().port, 5000);
        admin.bind(3, plain.server().rootDn, plain.server().rootPassword.toUtf8());
        const LdapEntry entry = admin.read(group, {QStringLiteral("uniqueMember")});
        QVERIFY(entry.attributes().find(QStringLiteral("uniqueMember"))->stringValues().contains(ghost));
        QCOMPARE(dialog.tab()->table()->rows().size(), 3);
    }

    void entryPropertiesShowTheEntry()
    {
        const QString spaced = add(QStringLiteral("cn=Lee\\, Ann Marie"), {QStringLiteral("person")},
                                   {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Lee, Ann Marie")),
                                    LdapAttribute(QStringLiteral("sn"), QStringLiteral("Lee"))});
        QList<AttributeRow> rows;
        // The third argument decides whether a row counts as required, and the last is its size in
        // bytes. The sizes add up to 6 + 14 + 0 + 15 + 4 = 39 plus the length of the root DN, the
        // total expected below. A row without a value still counts as an attribute: two required
        // and four optional make six.
        rows << AttributeRow(QStringLiteral("objectClass"), QStringLiteral("person"), true, {}, {}, 6)
             << AttributeRow(QStringLiteral("cn"), QStringLiteral("Lee, Ann Marie"), true, {}, {}, 14)
             << AttributeRow(QStringLiteral("description"), QString(), false, {}, {}, 0)
             << AttributeRow(QStringLiteral("CreateTimestamp"), QStringLiteral("20261231103000Z"), false, {}, {}, 15)
             << AttributeRow(QStringLiteral("creatorsName"), s.rootDn, false, {}, {}, int(s.rootDn.size()))
             << AttributeRow(QStringLiteral("modifiersName"), QStringLiteral("cn=x"), false, {}, {}, 4);
        // A name the server writes with hex escapes reads as the tree shows it.
        const QString doe = add(QStringLiteral("cn=Doe\\2C J\\C3\\B6hn"), {QStringLiteral("person")},
                                {LdapAttribute(QStringLiteral("cn"), QStringLiteral("Doe, J\u00f6hn")),
                                 LdapAttribute(QStringLiteral("sn"), QStringLiteral("Doe"))});
        // All rows but the last are reused; the last one, the modifier's name, is replaced by the
        // DN with the hex escapes.
        QList<AttributeRow> doeRows = rows.mid(0, rows.size() - 1);
        doeRows << AttributeRow(QStringLiteral("modifiersName"), doe, false, {}, {}, int(doe.size()));
        QCOMPARE(EntryPropertiesDialog(&m_window, doe, doeRows, m_session.get(), context()).fieldText("Modifier's Name"),
                 LdapDn::displayForm(doe));
        QVERIFY(LdapDn::displayForm(doe).startsWith(QStringLiteral("cn=Doe\\, J\u00f6hn,")));
        m_admin.remove(doe);
        EntryPropertiesDialog dialog(&m_window, spaced, rows, m_session.get(), context());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Entry Properties"));
        QCOMPARE(dialog.fieldText("Create Timestamp:"), QStringLiteral("20261231103000Z"));
        QCOMPARE(dialog.fieldText("Creator's Name:"), s.rootDn);
        // No row was given for this attribute, so the field is empty. Likewise the number of
        // subentries is shown as not checked, since nothing has counted them.
        QCOMPARE(dialog.fieldText("Modify Timestamp:"), QString());
        QCOMPARE(dialog.fieldText("Modifier's Name"), QStringLiteral("cn=x"));
        QCOMPARE(dialog.fieldText("Entry Size:"), QString::number(39 + s.rootDn.size()) + " bytes");
        QCOMPARE(dialog.fieldText("Subentries:"), QStringLiteral("Not Checked"));
        QCOMPARE(dialog.fieldText("No. of Req. Attributes:"), QStringLiteral("2"));
        QCOMPARE(dialog.fieldText("No. of Opt. Attributes:"), QStringLiteral("4"));
        QCOMPARE(dialog.fieldText("Total No. of Attributes:"), QStringLiteral("6"));
        // Blanks and the backslash of the escaped comma are percent-escaped.
        const QString url = dialog.fieldText("URL:  ");
        // QString::arg() also takes "%5" and "%20" in this text for place markers. It replaces the
        // lowest number first, so two arguments fill just %1 and %2 and the percent escapes
        // survive; a third argument would overwrite "%5".
        QCOMPARE(url, QStringLiteral("ldap://%1:%2/cn=Lee%5C,%20Ann%20Marie,ou=test-groups,dc=example,dc=com")
                          .arg(s.host)
                          .arg(s.port));
        // Parsing the URL must give back the DN exactly, with its backslash and blanks, so the
        // escaping loses nothing.
        QCOMPARE(LdapUrl::parse(url)->dn(), spaced);
        QCOMPARE(dialog.tabs()->tabText(1), QStringLiteral("Member of"));
        // The second tab depends on the entry: a person gets the list of its groups, while the
        // group opened below gets the list of its members.
        QSignalSpy loaded(qobject_cast<MemberOfTab *>(dialog.tabs()->widget(1)), &MemberOfTab::loaded);
        QVERIFY(loaded.wait(5000));

        // A group read from the server: its members tab, and a counted subtree.
        QMap<QString, QString> seen;
        // The dialog opens once the entry was read on a worker.
        whenModalShows<EntryPropertiesDialog>(this, [&](EntryPropertiesDialog *shown) {
            for (const char *label : {"Subentries:", "Create Timestamp:", "Creator's Name:"})
                seen.insert(QString::fromLatin1(label), shown->fieldText(QString::fromLatin1(label)));
            seen.insert(QStringLiteral("tab"), shown->tabs()->tabText(1));
            seen.insert(QStringLiteral("tabs"), QString::number(shown->tabs()->count()));
            shown->reject();
        });
        EntryPropertiesDialog::openFor(&m_window, m_session.get(), context(), m_names, 0);
        // openFor() returns before the entry has been read, so the first check waits until the
        // callback has filled the map. The tab names were stored in the same callback and need no
        // further waiting.
        QTRY_COMPARE(seen.value("Subentries:"), QStringLiteral("0"));
        QVERIFY(!seen.value("Create Timestamp:").isEmpty());
        QCOMPARE(seen.value("Creator's Name:"), s.rootDn);
        QCOMPARE(seen.value("tab"), QStringLiteral("Add/Remove Members"));
        QCOMPARE(seen.value("tabs"), QStringLiteral("2"));
    }

    // The Table View's "Properties" shows the first selected row with its
    // attribute type's details from the schema.
    void attributePropertiesFromTheTableView()
    {
        DirectoryBrowser browser(m_session.get(), context(), &m_window);
        browser.showEntry(m_member);
        // The table is filled from the entry's read, so rows can only be looked up once that
        // request is done.
        QVERIFY(requestDone(browser.entryRequest()));
        EntryTableView *table = browser.table();
        const QAbstractItemModel *model = table->model();
        // The person was created without a description. The row is there all the same because the
        // table also offers attributes the entry may have, which gives a case with an empty value
        // and a size of 0 bytes.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == QLatin1String("description"))
                table->selectRow(r);
        auto *menu = table->findChild<EntryTableMenu *>();
        QVERIFY(menu->action(QStringLiteral("Properties"))->isEnabled());
        QMap<QString, QString> seen;
        QList<bool> ticks;
        // Queued before the menu action is triggered, because trigger() does not return while the
        // modal dialog is open. The timer fires inside the dialog's event loop, waits for the
        // dialog to become active, reads it and closes it. If no dialog comes, seen stays empty
        // and the comparisons fail.
        QTimer::singleShot(0, this, [&] {
            if (!QTest::qWaitFor(
                    [] { return qobject_cast<AttributePropertiesDialog *>(QApplication::activeModalWidget()); }))
                return;
            auto *dialog = qobject_cast<AttributePropertiesDialog *>(QApplication::activeModalWidget());
            seen.insert(QStringLiteral("title"), dialog->windowTitle());
            for (const char *label : {"Name:", "Value:", "Type:", "Size:", "Syntax OID:", "Syntax Desc.:", "Usage:"})
                seen.insert(QString::fromLatin1(label), dialog->fieldText(QString::fromLatin1(label)));
            // Each row of the flag table has the flag's name in the first column and its state as
            // a bool under Qt::UserRole in the second. The order of the rows is part of what is
            // checked.
            for (int r = 0; r < dialog->flagTable()->rowCount(); ++r) {
                seen.insert(QStringLiteral("flag%1").arg(r), dialog->flagTable()->item(r, 0)->text());
                ticks << dialog->flagTable()->item(r, 1)->data(Qt::UserRole).toBool();
            }
            dialog->reject();
        });
        menu->action(QStringLiteral("Properties"))->trigger();
        QCOMPARE(seen.value("title"), QStringLiteral("Attribute Properties"));
        QCOMPARE(seen.value("Name:"), QStringLiteral("description"));
        QCOMPARE(seen.value("Value:"), QString());
        QCOMPARE(seen.value("Size:"), QStringLiteral("0 bytes"));
        QCOMPARE(seen.value("Syntax OID:"), QStringLiteral("1.3.6.1.4.1.1466.115.121.1.15"));
        QCOMPARE(seen.value("Usage:"), QStringLiteral("USER_APPLICATIONS"));
        QCOMPARE(seen.value("flag0"), QStringLiteral("Modifiable"));
        QCOMPARE(seen.value("flag1"), QStringLiteral("Collective"));
        QCOMPARE(seen.value("flag2"), QStringLiteral("Single Valued"));
        // In the order of the flags above: the attribute can be modified, is not collective, and
        // may have more than one value.
        QCOMPARE(ticks, (QList<bool>{true, false, false}));
    }
};

// QTEST_MAIN creates the QApplication before the test object, which the widgets among its members
// need. The moc output is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestGroupMembership)
#include "tst_GroupMembership.moc"
