/*
 * Runs the delete, copy and move jobs on subtrees of a slapd fixture and compares the directory
 * before and after. A test builds a row of its own under the shared test tree, opens one or two
 * session tabs, takes a snapshot over the root connection, runs the job to its end and takes
 * another. The verify helpers then compare the snapshots by normalised DN. Prompts go to an
 * answerer that records them in m_asked and replies through m_answer, except in the test that
 * wants the real dialogs. Relays and a second server supply the faults and the foreign targets.
 */
#include "edit/CopyEntriesJob.h"
#include "edit/DeleteSubtreeJob.h"
#include "edit/TreeEntryJobs.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"

#include "FixtureSession.h"
#include "LdapRelay.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"
#include "TreeTestHelpers.h"

#include <QApplication>
#include <QMap>
#include <QTimer>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <thread>

using namespace TreeTestHelpers;

namespace {

// What a subtree holds, read with aliases never followed: each entry's
// user attributes as one comparable text, and its entryUUID.
struct Snapshot
{
    // The three maps are filled together under the same keys, so an entry found in one can be
    // looked up in the others.
    QMap<QString, QString> attributes; // normalised DN -> attributes
    QMap<QString, QString> uuids;      // normalised DN -> entryUUID
    QMap<QString, QString> dns;        // normalised DN -> DN as the server writes it
};

QString key(const QString &dn)
{
    // A DN that cannot be normalised still gets a usable key, its lower-case text, so that no
    // entry drops out of a snapshot.
    return LdapDn::normalize(dn).value_or(dn.toLower());
}

// Attribute order, value order and the case of attribute names do not matter to a directory, so
// they are evened out. Base64 keeps binary values comparable and free of the separators:
// description with the values two and one becomes description=b25l,dHdv. entryUUID is left out
// because a copy gets a new one; snapshot() keeps it apart.
QString canonical(const LdapEntry &entry)
{
    QStringList parts;
    for (const LdapAttribute &a : entry.attributes()) {
        if (a.name().compare(QLatin1String("entryUUID"), Qt::CaseInsensitive) == 0)
            continue;
        QStringList values;
        for (const QByteArray &v : a.values())
            values << QString::fromLatin1(v.toBase64());
        values.sort();
        parts << a.name().toLower() + u'=' + values.join(u',');
    }
    parts.sort();
    return parts.join(u';');
}

Snapshot snapshot(LdapConnection &connection, const QString &base)
{
    Snapshot s;
    LdapSearchConstraints never;
    // A followed alias would show up as its target, and the comparison would miss what became of
    // the alias itself.
    never.dereference = LdapSearchConstraints::DerefNever;
    try {
        // The asterisk asks for user attributes only; entryUUID is operational and has to be
        // named.
        LdapSearchResults r = connection.search(base, LdapConnection::ScopeSubtree, {},
                                                {QStringLiteral("*"), QStringLiteral("entryUUID")}, false, never);
        while (r.hasMore()) {
            const LdapEntry e = r.next();
            const LdapAttribute *uuid = e.attribute(QStringLiteral("entryUUID"));
            s.attributes.insert(key(e.dn()), canonical(e));
            s.uuids.insert(key(e.dn()), uuid ? uuid->stringValue() : QString());
            s.dns.insert(key(e.dn()), e.dn());
        }
    } catch (const LdapException &e) {
        // A base that does not exist gives an empty snapshot. Other errors go on to the caller, so
        // that a failed read is not taken for an empty subtree.
        if (e.resultCode() != LdapResultCode::NoSuchObject)
            throw;
    }
    return s;
}

// Both arguments must be keys made by key(). The comma makes the suffix begin at an RDN, so a name
// that merely ends in the same characters does not count as below.
bool isAtOrBelow(const QString &dnKey, const QString &topKey)
{
    return dnKey == topKey || dnKey.endsWith(u',' + topKey);
}

} // namespace

// What the delete, copy and move jobs must never do, against subtrees of
// this test's own on the fixture: follow an alias out of the selection,
// take two sessions of one server for two servers, overwrite what they
// copied or what they move, delete what they did not copy. Each scenario
// reads the server back: every selected entry is intact at its source or
// whole at its target, and nothing outside the selection changed.
class TestEntryJobSafety : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTemporaryDir m_dir;
    // Made from the path of m_dir, and published as a raw pointer in MorrickMainApp::settingsStore
    // until cleanupTestCase clears that.
    std::unique_ptr<SettingsStore> m_settings;
    QTabWidget m_folder;
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    // The prompts recorded since init(), in the order they came.
    QList<PromptRequest> m_asked;
    // When empty, the answerer replies 0 to every prompt. A test sets it before it runs its job.
    std::function<int(const PromptRequest &)> m_answer;
    // Raised by rowRoot(). Tests with a second server also use it to name their ou there, so
    // rowRoot() has to be called first.
    int m_rows = 0;
    QTemporaryDir m_secondDir;
    // Started at first need and kept for later rows, which is why each row adds its own ou there.
    // Its files lie under m_secondDir, declared earlier and therefore removed later.
    std::unique_ptr<SecondServer> m_second;
    LdapConnection m_secondAdmin;

    // The second server, started once, with the fixture's base entry.
    const TestServer *secondServer()
    {
        if (!m_second) {
            m_second = std::make_unique<SecondServer>(m_secondDir.path() + QStringLiteral("/second"), true);
            if (!m_second->server().isValid())
                return nullptr;
            openWithBase(m_secondAdmin, m_second->server());
        }
        return &m_second->server();
    }

    ConnectionSessionTab *openSession(const ConnectionPtr &record)
    {
        ConnectionSessionTab *tab = openFixtureSession(record, &m_folder, &m_folder);
        DirectoryTreeModel *model = tab->browser()->treeModel();
        // QTRY_VERIFY leaves the function with a plain return when it fails, which a function
        // returning a pointer cannot have; the lambda gives it a void one. After a failure the
        // test is marked as failed, but the tab is still returned.
        [&] { QTRY_VERIFY(model->topLevelCount() >= 1); }();
        return tab;
    }

    // At most one of the three flags is set. In LDAP 0 means never dereferencing, so the default
    // sets none of them.
    ConnectionPtr record(const QString &name, int dereference = 0)
    {
        ConnectionPtr r = fixtureRecord(name, m_tree->dn());
        r->setSearching(dereference == LdapSearchConstraints::DerefSearching);
        r->setFinding(dereference == LdapSearchConstraints::DerefFinding);
        r->setAlways(dereference == LdapSearchConstraints::DerefAlways);
        return r;
    }

    // Runs a job to its end.
    static bool run(SubtreeJob *job)
    {
        // The job deletes itself when it is done, and the guarded pointer then turns null. Waiting
        // in the event loop lets the job's prompts be answered meanwhile. False means the job
        // still existed after 60 seconds. The caller must not touch the job afterwards.
        QPointer<SubtreeJob> running(job);
        job->start();
        return QTest::qWaitFor([&] { return running.isNull(); }, 60000);
    }

    // The messages of one kind of prompt, in the order asked; empty if there was none.
    QStringList askedOf(const QString &kind) const
    {
        QStringList found;
        for (const PromptRequest &r : m_asked)
            if (r.kind == kind)
                found << r.message;
        return found;
    }

    // A subtree of this row's own under the test's tree.
    QString rowRoot() { return m_tree->addOu(QStringLiteral("row%1").arg(++m_rows), m_tree->dn()); }

    QString addAlias(const QString &cn, const QString &parentDn, const QString &aliasedDn)
    {
        const QString dn = QStringLiteral("cn=%1,%2").arg(cn, parentDn);
        LdapEntry alias(dn);
        // The alias class does not allow cn, so extensibleObject is added to let the entry be
        // named by it.
        alias.attributes().insert(LdapAttribute("objectClass", QStringList{"alias", "extensibleObject"}));
        alias.attributes().insert(LdapAttribute("cn", cn));
        alias.attributes().insert(LdapAttribute("aliasedObjectName", aliasedDn));
        m_admin.add(alias);
        return dn;
    }

    // Every entry outside the selection (the subtrees at sources) is as it
    // was, entryUUID too, apart from those at or below the targets given.
    static void verifyOutsideUnchanged(const Snapshot &before, const Snapshot &after, const QStringList &sources,
                                       const QStringList &targets = {})
    {
        // The first pass looks for entries gone, changed or replaced, the second for new ones.
        // Only the sources are exempt from the first pass: what lay below a target before the job
        // must still be there unchanged. With no sources and no targets the two snapshots must
        // hold the same entries. A failure in here leaves just this helper, so the calling test
        // runs on but counts as failed.
        QStringList sourceKeys, targetKeys;
        for (const QString &dn : sources)
            sourceKeys << key(dn);
        for (const QString &dn : targets)
            targetKeys << key(dn);
        const auto inside = [](const QString &dnKey, const QStringList &tops) {
            return std::any_of(tops.begin(), tops.end(), [&](const QString &t) { return isAtOrBelow(dnKey, t); });
        };
        for (auto it = before.attributes.begin(); it != before.attributes.end(); ++it) {
            if (inside(it.key(), sourceKeys))
                continue;
            QVERIFY2(after.attributes.contains(it.key()), qPrintable("gone: " + it.key()));
            QVERIFY2(after.attributes.value(it.key()) == it.value(), qPrintable("changed: " + it.key()));
            // Equal attributes under another entryUUID mean that the entry was deleted and added
            // again.
            QVERIFY2(after.uuids.value(it.key()) == before.uuids.value(it.key()), qPrintable("replaced: " + it.key()));
        }
        for (auto it = after.attributes.begin(); it != after.attributes.end(); ++it)
            QVERIFY2(before.attributes.contains(it.key()) || inside(it.key(), sourceKeys)
                         || inside(it.key(), targetKeys),
                     qPrintable("new outside the targets: " + it.key()));
    }

    // The selected subtree at source is whole under targetParent (same
    // user attributes, entry by entry), read over target.
    static void verifyWholeAt(const Snapshot &before, const QString &source, const QString &targetParent,
                              const Snapshot &target)
    {
        // An entry's place at the target is its key with the source's parent exchanged for the
        // target parent. For source ou=sel,ou=row1 and target ou=dest,ou=row1, the key
        // cn=s1,ou=sel,ou=row1 is cut to "cn=s1,ou=sel," and becomes cn=s1,ou=sel,ou=dest,ou=row1.
        // With the source's own parent as targetParent the keys stay as they are, and the check
        // becomes one that the source is untouched.
        const QString sourceKey = key(source);
        const QString parentKey = key(CopyEntriesJob::parentOf(source));
        const QString targetKey = key(targetParent);
        for (auto it = before.attributes.begin(); it != before.attributes.end(); ++it) {
            if (!isAtOrBelow(it.key(), sourceKey))
                continue;
            const QString moved = it.key().left(it.key().size() - parentKey.size()) + targetKey;
            QVERIFY2(target.attributes.contains(moved), qPrintable("not at the target: " + moved));
            QVERIFY2(target.attributes.value(moved) == it.value(), qPrintable("differs at the target: " + moved));
        }
    }

    // The invariant: every entry the sources held is intact at its source
    // or whole under targetParent (read over target), and an entry the
    // sources hold now that they did not hold before is still there.
    static void verifyEachEntryKept(const Snapshot &before, const QStringList &sources, const QString &targetParent,
                                    const Snapshot &sourceAfter, const Snapshot &target, int *movedCount = nullptr)
    {
        int moved = 0;
        for (const QString &source : sources) {
            const QString sourceKey = key(source);
            const QString parentKey = key(CopyEntriesJob::parentOf(source));
            for (auto it = before.attributes.begin(); it != before.attributes.end(); ++it) {
                if (!isAtOrBelow(it.key(), sourceKey))
                    continue;
                const QString there = it.key().left(it.key().size() - parentKey.size()) + key(targetParent);
                // value() gives an empty text for a missing entry. That cannot equal the text of
                // an existing one, which at least holds its objectClass, so no separate check for
                // presence is needed.
                const bool intact = sourceAfter.attributes.value(it.key()) == it.value();
                const bool whole = target.attributes.value(there) == it.value();
                QVERIFY2(intact || whole, qPrintable("lost: " + it.key()));
                // Counts what is gone from the source, one per entry and summed over all sources,
                // whether or not it was found whole at the target.
                moved += !sourceAfter.attributes.contains(it.key());
            }
        }
        if (movedCount)
            *movedCount = moved;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        m_settings = makeTestSettings(m_dir.path());
        quietStartup(m_settings->preferences());
        // The jobs and tabs run here without the application that would otherwise provide the
        // settings, so the global pointer is set before the first session opens.
        MorrickMainApp::settingsStore = m_settings.get();
        connectAsRoot(m_admin, s);
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-jobsafety"));
        // Keeps the prompts from opening dialogs that would wait for a user. m_answer is looked up
        // at each prompt, so a test can set it without installing an answerer again.
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_asked << r;
            return m_answer ? m_answer(r) : 0;
        });
    }
    void cleanupTestCase()
    {
        // The second server is stopped before its directory goes. The answerer and the settings
        // pointer are cleared because both refer to members of this object, which is about to be
        // destroyed.
        m_second.reset();
        Prompts::setAnswerer({});
        m_tree.reset();
        MorrickMainApp::settingsStore = nullptr;
    }
    // Qt Test calls this before every data row. An answer left from an earlier row may refer to
    // locals of a function that has returned, so it must not survive.
    void init()
    {
        m_asked.clear();
        m_answer = nullptr;
    }

    // An alias inside the selection is the entry it is, whatever the
    // connection says about dereferencing: its target's subtree is never
    // walked, read, copied or deleted through it.
    void aliasesAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("dereference");
        // With true the alias entry itself is selected instead of the subtree around it. Copy and
        // move rows need false, because their check looks for the alias under ou=sel at the
        // destination.
        QTest::addColumn<bool>("aliasAlone");
        QTest::newRow("delete subtree, Always") << "delete" << int(LdapSearchConstraints::DerefAlways) << false;
        QTest::newRow("delete subtree, Searching") << "delete" << int(LdapSearchConstraints::DerefSearching) << false;
        QTest::newRow("delete the alias, Finding") << "delete" << int(LdapSearchConstraints::DerefFinding) << true;
        QTest::newRow("delete the alias, Always") << "delete" << int(LdapSearchConstraints::DerefAlways) << true;
        QTest::newRow("copy subtree, Finding") << "copy" << int(LdapSearchConstraints::DerefFinding) << false;
        QTest::newRow("copy subtree, Always") << "copy" << int(LdapSearchConstraints::DerefAlways) << false;
        QTest::newRow("move subtree, Always") << "move" << int(LdapSearchConstraints::DerefAlways) << false;
        QTest::newRow("move subtree, Searching") << "move" << int(LdapSearchConstraints::DerefSearching) << false;
    }
    void aliasesAreNeverFollowed()
    {
        QFETCH(QString, job);
        QFETCH(int, dereference);
        QFETCH(bool, aliasAlone);
        const QString root = rowRoot();
        // The alias's target lies outside the selection but inside the row, so the snapshots cover
        // it. If a job deleted through the alias, these entries would be reported as gone.
        const QString target = m_tree->addOu("target", root);
        for (int i = 0; i < 4; ++i)
            m_tree->addPerson(QStringLiteral("t%1").arg(i), target);
        const QString selection = m_tree->addOu("sel", root);
        m_tree->addPerson("s1", selection);
        const QString alias = addAlias("link", selection, target);
        const QString dest = m_tree->addOu("dest", root);
        const QString source = aliasAlone ? alias : selection;

        // Just the session under test gets the dereferencing setting; the snapshots are read over
        // m_admin with aliases never followed.
        ConnectionSessionTab *tab = openSession(record(QStringLiteral("alias"), dereference));
        const TreeJobPrompts prompts = TreeEntryJobs::standardPrompts(nullptr, tab->sessionLog());
        const Snapshot before = snapshot(m_admin, root);
        SubtreeJob *running = nullptr;
        if (job == QLatin1String("delete"))
            running = new DeleteSubtreeJob(nullptr, tab->session(), {source}, DeleteSubtreeJob::menuTexts(), prompts);
        else if (job == QLatin1String("copy"))
            running = new CopyEntriesJob(nullptr, tab->session(), {source}, tab->session(), dest,
                                         CopyEntriesJob::menuTexts(), prompts);
        else
            running = new MoveEntriesJob(nullptr, tab->session(), {source}, tab->session(), dest,
                                         MoveEntriesJob::menuTexts(), prompts);
        QVERIFY(run(running));
        const Snapshot after = snapshot(m_admin, root);

        QVERIFY2(askedOf("StatusErrorDialog").isEmpty(), qPrintable(askedOf("StatusErrorDialog").join(u'\n')));
        verifyOutsideUnchanged(before, after, {source}, {dest});
        if (job == QLatin1String("delete")) {
            QVERIFY(!TestTree::exists(m_admin, source));
        } else {
            verifyWholeAt(before, source, dest, after);
            const QString copied = QStringLiteral("cn=link,ou=sel,") + dest;
            // The copy must still be an alias and name the old target, not a copy of what the
            // alias points to.
            QCOMPARE(aliasedNameOf(copied), target);
            if (job == QLatin1String("move"))
                QVERIFY(!TestTree::exists(m_admin, source));
            else
                verifyWholeAt(before, source, CopyEntriesJob::parentOf(source), after);
        }
        delete tab;
    }

    // Host aliases and a second listener do not make a second server: the
    // entry at the source's DN has one entryUUID whichever way it is read.
    void sameServerDecision_data()
    {
        QTest::addColumn<QString>("otherHost");
        QTest::addColumn<QString>("through"); // "server", "relay", "second"
        QTest::addColumn<bool>("same");
        QTest::newRow("localhost and 127.0.0.1") << "localhost" << "server" << true;
        QTest::newRow("another port of one server") << "127.0.0.1" << "relay" << true;
        QTest::newRow("localhost on another port") << "localhost" << "relay" << true;
        QTest::newRow("a second server") << "127.0.0.1" << "second" << false;
    }
    void sameServerDecision()
    {
        QFETCH(QString, otherHost);
        QFETCH(QString, through);
        QFETCH(bool, same);
        const QString root = rowRoot();
        const QString source = m_tree->addOu("src", root);
        const QString inside = m_tree->addOu("inside", source);
        // Passes requests on to the fixture from a port of its own, which makes one server look
        // like two.
        LdapRelay relay(s.host, s.port);
        QTemporaryDir dir;
        std::unique_ptr<SecondServer> second;
        ConnectionPtr other = record(QStringLiteral("other"));
        other->setHostName(otherHost);
        if (through == QLatin1String("relay")) {
            other->setPort(QString::number(relay.port()));
        } else if (through == QLatin1String("second")) {
            // A server for this row alone, declared before the tabs are opened and still running
            // when they are deleted at the end. It is given the base entry so that a session can
            // be opened on the same base DN.
            second = std::make_unique<SecondServer>(dir.path() + QStringLiteral("/second"), true);
            QVERIFY(second->server().isValid());
            LdapConnection secondAdmin;
            openWithBase(secondAdmin, second->server());
            other = secondServerRecord(QStringLiteral("other"), second->server());
            other->setBaseDn(s.baseDn);
        }
        ConnectionPtr mine = record(QStringLiteral("mine"));
        mine->setBaseDn(s.baseDn);
        ConnectionSessionTab *a = openSession(mine);
        ConnectionSessionTab *b = openSession(other);
        // The decision reads over the network: a worker's call.
        bool decided = !same;
        // join() blocks this thread, and with it the event loop, until the decision is made. The
        // references the lambda captures therefore stay valid.
        std::thread([&] { decided = CopyEntriesJob::isSameServer(a->session(), b->session(), source); }).join();
        QCOMPARE(decided, same);

        if (same) {
            // The move into its own subtree is refused whichever session
            // names the target; nothing changes.
            const Snapshot before = snapshot(m_admin, root);
            // The target lies below the source. Session b names the same server by another host or
            // port, so comparing the connection settings would miss that the entry is to move into
            // itself.
            QVERIFY(run(new MoveEntriesJob(nullptr, a->session(), {source}, b->session(), inside,
                                           MoveEntriesJob::menuTexts(),
                                           TreeEntryJobs::standardPrompts(nullptr, b->sessionLog()))));
            QCOMPARE(askedOf("MessageBox"), QStringList{"Cannot move an entry to its subentry\n DN: " + source});
            // No source or target is exempt, so the whole row must be as it was.
            verifyOutsideUnchanged(before, snapshot(m_admin, root), {});
        }
        delete b;
        delete a;
    }

    // Within one server a move is one Modify DN per selected entry, however
    // large the subtree: every entry keeps its entryUUID, createTimestamp
    // and the values the moving session cannot read.
    void moveWithinOneServerKeepsEverything()
    {
        const QString root = rowRoot();
        const QString big = m_tree->addOu("big", root);
        // The subtree is this large so that work done entry by entry would show clearly in the
        // request counts below.
        for (int i = 0; i < 1000; ++i)
            m_tree->addPerson(QStringLiteral("b%1").arg(i), big,
                              {LdapAttribute("userPassword", QStringLiteral("hidden%1").arg(i))});
        const QString small = m_tree->addOu("small", root);
        m_tree->addPerson("s", small);
        const QString dest = m_tree->addOu("dest", root);
        // Only the moving session goes through the relay. Setup and snapshots use the direct root
        // connection and do not disturb the counts.
        LdapRelay relay(s.host, s.port);
        ConnectionPtr through = record(QStringLiteral("relayed"));
        through->setPort(QString::number(relay.port()));
        ConnectionSessionTab *tab = openSession(through);
        // Read as root, since the moving session cannot see userPassword. The plus sign asks for
        // all operational attributes, of which only those fixed at creation are compared. A
        // missing one leaves an empty text in its place, so the two lists stay aligned.
        const auto operational = [this](const QString &dn) {
            const LdapEntry e = m_admin.read(dn, {"+", "userPassword"});
            QStringList kept;
            for (const char *name : {"entryUUID", "createTimestamp", "creatorsName", "userPassword"})
                kept << (e.attribute(QLatin1String(name)) ? e.attribute(QLatin1String(name))->stringValue() : QString());
            return kept;
        };
        const QString leaf = QStringLiteral("cn=b999,") + big;
        const QStringList bigBefore = operational(big), leafBefore = operational(leaf);
        const Snapshot before = snapshot(m_admin, root);
        // Opening the session has already caused searches, so only the increase counts. The
        // numbers are the LDAP request tags: 0x63 search, 0x6c Modify DN, 0x68 add, 0x4a delete.
        const int searchesBefore = relay.requestsSent(0x63);

        QVERIFY(run(new MoveEntriesJob(nullptr, tab->session(), {big, small}, tab->session(), dest,
                                       MoveEntriesJob::menuTexts(),
                                       TreeEntryJobs::standardPrompts(nullptr, tab->sessionLog()))));
        // Two entries were selected, with 1001 and 2 entries in their subtrees, and still two
        // Modify DN requests do. At most four searches are allowed, so neither subtree can have
        // been walked entry by entry.
        QCOMPARE(relay.requestsSent(0x6c), 2);
        QCOMPARE(relay.requestsSent(0x68), 0); // no add
        QCOMPARE(relay.requestsSent(0x4a), 0); // no delete
        QVERIFY(relay.requestsSent(0x63) - searchesBefore <= 4);
        QVERIFY2(m_asked.isEmpty(), qPrintable(m_asked.isEmpty() ? QString() : m_asked.first().message));
        const Snapshot after = snapshot(m_admin, root);
        verifyOutsideUnchanged(before, after, {big, small}, {dest});
        verifyWholeAt(before, big, dest, after);
        verifyWholeAt(before, small, dest, after);
        QVERIFY(!TestTree::exists(m_admin, big) && !TestTree::exists(m_admin, small));
        QCOMPARE(operational(QStringLiteral("ou=big,") + dest), bigBefore);
        // The last of the thousand leaves is compared too, as a copy could keep the top entry
        // right and still give those below new identities.
        QCOMPARE(operational(QStringLiteral("cn=b999,ou=big,") + dest), leafBefore);
        delete tab;
    }

    // A server that refuses the move in one request: the user is asked
    // before anything is copied, told that what the session cannot read is
    // not carried; No leaves everything as it was.
    void refusedMoveFallsBackOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("yes");
        QTest::newRow("unwilling to perform, Yes") << int(LdapResultCode::UnwillingToPerform) << true;
        QTest::newRow("affects multiple DSAs, No") << int(LdapResultCode::AffectsMultipleDsas) << false;
        QTest::newRow("not allowed on non-leaf, Yes") << int(LdapResultCode::NotAllowedOnNonLeaf) << true;
        QTest::newRow("protocol error, No") << int(LdapResultCode::ProtocolError) << false;
    }
    void refusedMoveFallsBackOnlyWhenTheUserSaysSo()
    {
        QFETCH(int, code);
        QFETCH(bool, yes);
        const QString root = rowRoot();
        const QString source = m_tree->addOu("src", root);
        m_tree->addPerson("c1", m_tree->addOu("inner", source));
        m_tree->addPerson("c2", source);
        const QString dest = m_tree->addOu("dest", root);
        LdapRelay relay(s.host, s.port);
        // The refusal is set before the session opens, so no Modify DN request of this session can
        // get through.
        relay.refuseModifyDn(code);
        ConnectionPtr through = record(QStringLiteral("refusing"));
        through->setPort(QString::number(relay.port()));
        ConnectionSessionTab *tab = openSession(through);
        // For the question 0 is Yes and 1 is No; other prompts get 0.
        m_answer = [yes](const PromptRequest &r) { return r.kind == QLatin1String("QuestionBox") && !yes ? 1 : 0; };
        const Snapshot before = snapshot(m_admin, root);
        QVERIFY(run(new MoveEntriesJob(nullptr, tab->session(), {source}, tab->session(), dest,
                                       MoveEntriesJob::menuTexts(),
                                       TreeEntryJobs::standardPrompts(nullptr, tab->sessionLog()))));
        const QStringList questions = askedOf("QuestionBox");
        // One question for the whole source, although it holds four entries.
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(source));
        QVERIFY(questions.first().contains(QLatin1String("Only what this connection can read is carried")));
        const Snapshot after = snapshot(m_admin, root);
        verifyOutsideUnchanged(before, after, {source}, {dest});
        if (yes) {
            verifyWholeAt(before, source, dest, after);
            QVERIFY(!TestTree::exists(m_admin, source));
            QVERIFY(askedOf("MessageBox").isEmpty());
        } else {
            verifyWholeAt(before, source, CopyEntriesJob::parentOf(source), after);
            // A count of 1 is the destination entry alone, so nothing was copied before the
            // question was answered No.
            QCOMPARE(countSubtree(m_admin, dest), 1);
            QCOMPARE(askedOf("MessageBox").size(), 1);
            QVERIFY(askedOf("MessageBox").first().endsWith(QLatin1Char('\n') + source));
        }
        delete tab;
    }

    // Every answer and fault a move can meet, each read back from both
    // servers afterwards.
    void moveNeverLosesAnEntry_data()
    {
        // The test also takes "refusing" here: one session used for both ends, through a relay
        // that turns down Modify DN and so brings on the copying way.
        QTest::addColumn<QString>("sessions"); // "one", "hostnames", "servers"
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("moved");        // entries gone from the source; -1: any
        QTest::addColumn<QString>("message");  // in the closing message; empty: none shown
        // The six entries are ou=src, ou=inner and c1 to c4. The alias row has a seventh.
        QTest::newRow("one session") << "one" << "" << 6 << "";
        QTest::newRow("two host names of one server") << "hostnames" << "" << 6 << "";
        QTest::newRow("two servers") << "servers" << "" << 6 << "";
        QTest::newRow("two servers, an alias inside, Always") << "servers" << "alias" << 7 << "";
        // Seven entries are selected, but the second ou=src would land on the DN of the first. The
        // conflict question is answered with Cancel for it, so six are moved and one stays.
        QTest::newRow("two servers, same-RDN sources, Yes To All") << "servers" << "same rdn" << 6 << "Not moved";
        QTest::newRow("one session, the target is another source") << "one" << "onto source" << 0 << "Not moved";
        QTest::newRow("one server copied, the target is another source") << "refusing" << "onto source" << 0
                                                                          << "Not moved";
        // Stopped at the conflict, when the first source may be copied but no delete has been
        // made: the entries then exist twice and none is gone.
        QTest::newRow("two servers, Cancel Move midway") << "servers" << "cancel" << 0
                                                         << "Copied under";
        QTest::newRow("two servers, the target stopped past the time limit") << "servers" << "stalled" << 0
                                                                              << "Not copied";
        // The late entry keeps ou=src from being deleted, as an entry with children cannot be
        // removed. The other five of the six go.
        QTest::newRow("two servers, entry added before the deletes") << "servers" << "added" << 5 << "cn=late";
        // The number in the fault is how many deletes get through before the connection is cut, so
        // as many entries are gone from the source.
        QTest::newRow("two servers, dropped after 1 delete") << "servers" << "drop 1" << 1 << "still in their old place";
        QTest::newRow("two servers, dropped after half") << "servers" << "drop 3" << 3 << "still in their old place";
        QTest::newRow("two servers, dropped after all but one") << "servers" << "drop 5" << 5
                                                                << "still in their old place";
        QTest::newRow("two servers, deletes refused by an access rule") << "servers" << "refused" << 0
                                                                        << "still in their old place";
        // A level that was not read completely must not be deleted, or entries the job never saw
        // could be lost; so nothing is moved.
        QTest::newRow("two servers, a level read in part") << "servers" << "limited" << 0 << "Not moved";
    }
    void moveNeverLosesAnEntry()
    {
        QFETCH(QString, sessions);
        QFETCH(QString, fault);
        QFETCH(int, moved);
        QFETCH(QString, message);
        const QString root = rowRoot();
        // Six entries, one with binary values.
        const QString source = m_tree->addOu("src", root);
        const QString inner = m_tree->addOu("inner", source);
        m_tree->addPerson("c1", inner);
        // All 256 byte values, including zero and bytes that are not valid UTF-8, so a copy that
        // treated values as text would differ.
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        m_tree->addPerson("c2", inner, {LdapAttribute("userPassword", QList<QByteArray>{bytes})});
        m_tree->addPerson("c3", source, {LdapAttribute("description", QStringList{"one", "two"})});
        m_tree->addPerson("c4", source);
        QStringList sources{source};
        if (fault == QLatin1String("alias"))
            addAlias("link", source, QStringLiteral("ou=People,") + s.baseDn);
        const QString other = m_tree->addOu("other", root);
        // A second source with the same RDN ou=src: both would get the same DN under the
        // destination, which brings up the conflict question.
        if (fault == QLatin1String("same rdn") || fault == QLatin1String("cancel"))
            sources << m_tree->addOu("src", other);
        // With these four, ou=src has seven direct children: inner, c3, c4 and c5 to c8. That is
        // more than the five entries a search returns to the account used for this row.
        if (fault == QLatin1String("limited"))
            for (int i = 5; i < 9; ++i)
                m_tree->addPerson(QStringLiteral("c%1").arg(i), source);

        // Where the entries go: a fresh place on the second server, or
        // under this row's root.
        QString dest;
        LdapConnection *targetAdmin = &m_admin;
        std::unique_ptr<LdapRelay> relay;
        ConnectionPtr from = record(QStringLiteral("from"), fault == QLatin1String("alias") ? 3 : 0);
        ConnectionPtr to = record(QStringLiteral("to"));
        if (sessions == QLatin1String("servers")) {
            const TestServer *second = secondServer();
            QVERIFY(second);
            // From here on the target is read over the second server's root connection; in the
            // other rows m_admin reads both ends.
            targetAdmin = &m_secondAdmin;
            dest = QStringLiteral("ou=row%1,%2").arg(m_rows).arg(s.baseDn);
            LdapEntry ou(dest);
            ou.attributes().insert(LdapAttribute("objectClass", QStringLiteral("organizationalUnit")));
            ou.attributes().insert(LdapAttribute("ou", QStringLiteral("row%1").arg(m_rows)));
            m_secondAdmin.add(ou);
            to = secondServerRecord(QStringLiteral("to"), *second);
            to->setBaseDn(dest);
        } else {
            dest = m_tree->addOu("dest", root);
        }
        if (sessions == QLatin1String("hostnames"))
            to->setHostName(QStringLiteral("localhost"));
        // The second source is already ou=src under the destination, just where the first one
        // would go. Moving the first onto it would overwrite an entry that is itself to be moved.
        if (fault == QLatin1String("onto source"))
            sources << m_tree->addOu("src", dest);
        if (fault.startsWith(QLatin1String("drop")) || sessions == QLatin1String("refusing")) {
            relay = std::make_unique<LdapRelay>(s.host, s.port);
            from->setPort(QString::number(relay->port()));
            if (sessions == QLatin1String("refusing")) {
                relay->refuseModifyDn(LdapResultCode::UnwillingToPerform);
                // Both ends share one record, and below one tab, so the refused Modify DN is met
                // within a single session.
                to = from;
            }
        }
        if (fault == QLatin1String("refused") || fault == QLatin1String("limited")) {
            // oscar reads everything, deletes nothing and reads five
            // entries a search at most.
            from->setBindDN(QStringLiteral("uid=oscar,ou=People,") + s.baseDn);
            from->setPassword(TestServer::samplePassword());
        }
        if (fault == QLatin1String("stalled"))
            to->setTimeout(QStringLiteral("1"));
        if (fault == QLatin1String("added") || fault == QLatin1String("stalled")) {
            // An entry of that name on the target: its question comes
            // after the walk, before any delete.
            LdapEntry there(QStringLiteral("ou=src,") + dest);
            there.attributes().insert(LdapAttribute("objectClass", QStringLiteral("organizationalUnit")));
            there.attributes().insert(LdapAttribute("ou", QStringLiteral("src")));
            targetAdmin->add(there);
        }
        ConnectionSessionTab *a = openSession(from);
        ConnectionSessionTab *b = sessions == QLatin1String("one") || sessions == QLatin1String("refusing")
                                      ? a
                                      : openSession(to);
        // Armed after the tabs are open. 0x4a is the LDAP delete request, and "drop 3" from
        // position 5 on gives 3.
        if (relay && fault.startsWith(QLatin1String("drop")))
            relay->cutAfterRequests(0x4a, fault.mid(5).toInt());
        QString late;
        std::unique_ptr<SecondServer::Pause> pause;
        // Beyond answering, this places the faults: the overwrite question comes at a known point
        // of the job, so the target is stopped or the late entry added exactly there.
        m_answer = [&](const PromptRequest &r) {
            // The target stops answering once the walk is done.
            if (r.kind == QLatin1String("OverwriteConfirmDialog") && fault == QLatin1String("stalled") && !pause) {
                pause = std::make_unique<SecondServer::Pause>(m_second->pid());
                // A stop takes effect a little after it is requested. Without this wait the server
                // could still answer the next request.
                if (!QTest::qWaitFor([&] { return m_second->isStopped(); }, 5000))
                    qWarning("the second server did not stop");
            }
            if (r.kind == QLatin1String("OverwriteConfirmDialog")) {
                // Added once, even if the question comes again, and over the root connection, so
                // the job does not learn of it from its own session.
                if (fault == QLatin1String("added") && late.isEmpty())
                    late = m_tree->addPerson("late", source);
                return int(TreeJobPrompts::YesToAll);
            }
            // No new names: a source kept is easier to read back. "Cancel
            // Move" stops the job there.
            if (r.kind == QLatin1String("DnConflictDialog"))
                return int(fault == QLatin1String("cancel") ? TreeJobPrompts::Abort : TreeJobPrompts::Cancel);
            return 0;
        };

        // Taken after all the setup, so that the planted entries and the extra sources belong to
        // the state that must be kept.
        const Snapshot before = snapshot(m_admin, root);
        const Snapshot targetBefore = snapshot(*targetAdmin, dest);
        QVERIFY(run(new MoveEntriesJob(nullptr, a->session(), sources, b->session(), dest,
                                       MoveEntriesJob::menuTexts(),
                                       TreeEntryJobs::standardPrompts(nullptr, b->sessionLog()))));
        // The target must run again before it can be read back, or the snapshot below would get no
        // answer.
        pause.reset();
        const Snapshot after = snapshot(m_admin, root);
        const Snapshot target = snapshot(*targetAdmin, dest);

        // Nothing outside the selection changed, on either server.
        verifyOutsideUnchanged(before, after, sources, {dest});
        // With a single server the destination lies in this row and has been checked above. The
        // two excepted faults plant an ou=src at the target that the move has leave to overwrite.
        if (targetAdmin != &m_admin)
            for (auto it = targetBefore.attributes.begin(); it != targetBefore.attributes.end(); ++it)
                QVERIFY2(target.attributes.value(it.key()) == it.value() || fault == QLatin1String("added")
                             || fault == QLatin1String("stalled"),
                         qPrintable("changed on the target: " + it.key()));
        int gone = 0;
        verifyEachEntryKept(before, sources, dest, after, target, &gone);
        // The entry added after the walk was never copied, so the source holds its only copy.
        if (!late.isEmpty())
            QVERIFY(after.attributes.contains(key(late)));
        if (moved >= 0)
            QCOMPARE(gone, moved);
        const QStringList shown = askedOf("MessageBox");
        if (message.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        } else {
            // last() needs a list that is not empty, so this check has to come first.
            QVERIFY(!shown.isEmpty());
            QVERIFY2(shown.last().contains(message), qPrintable(shown.join(u'\n')));
        }
        // A stopped move says so, and names what exists twice.
        if (fault == QLatin1String("cancel"))
            QVERIFY(shown.last().startsWith(QLatin1String("The move was stopped.")));
        // In the rows with one session b is the same tab as a, which may be deleted only once.
        if (b != a)
            delete b;
        delete a;
    }

    // The delete phase's failure opens the real error dialog (once per
    // refused entry: each is closed and the job goes on), then the real
    // closing message.
    void refusedDeleteOpensTheRealDialogs()
    {
        const QString root = rowRoot();
        const QString source = m_tree->addOu("src", root);
        m_tree->addPerson("r1", source);
        const TestServer *second = secondServer();
        QVERIFY(second);
        const QString dest = QStringLiteral("ou=row%1,%2").arg(m_rows).arg(s.baseDn);
        LdapEntry ou(dest);
        ou.attributes().insert(LdapAttribute("objectClass", QStringLiteral("organizationalUnit")));
        ou.attributes().insert(LdapAttribute("ou", QStringLiteral("row%1").arg(m_rows)));
        m_secondAdmin.add(ou);
        ConnectionPtr from = record(QStringLiteral("oscar"));
        from->setBindDN(QStringLiteral("uid=oscar,ou=People,") + s.baseDn);
        from->setPassword(TestServer::samplePassword());
        // Its tree shows only this row: oscar reads five entries a search.
        from->setBaseDn(root);
        ConnectionPtr to = secondServerRecord(QStringLiteral("second"), *second);
        to->setBaseDn(dest);
        ConnectionSessionTab *a = openSession(from);
        ConnectionSessionTab *b = openSession(to);
        // Without an answerer the prompts open their real dialogs, which the timer below has to
        // close.
        Prompts::setAnswerer({});
        QStringList seen;
        QTimer closer;
        // Fires inside the event loop of a modal dialog as well, while run() is still waiting. The
        // class name is noted before closing, so the list shows which dialogs came and in what
        // order.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        closer.start(20);
        // The result is kept and checked only after the answerer is back. A failing check returns
        // at once and would leave later tests with real dialogs and nobody to close them.
        const bool ended = run(new MoveEntriesJob(nullptr, a->session(), {source}, b->session(), dest,
                                                  MoveEntriesJob::menuTexts(),
                                                  TreeEntryJobs::standardPrompts(nullptr, b->sessionLog())));
        // The job object may be gone before its last dialog has been dealt with, so the timer gets
        // a little longer.
        QTest::qWait(100);
        closer.stop();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_asked << r;
            return m_answer ? m_answer(r) : 0;
        });
        QVERIFY(ended);
        // There are two entries but just one error dialog, for r1: its parent, which still holds
        // r1, brings up none of its own. The message box is the closing message.
        QVERIFY2(seen == (QStringList{"StatusErrorDialog", "QMessageBox"}), qPrintable(seen.join(u',')));
        // The copy was complete and no delete succeeded, so ou=src and r1 exist on both servers.
        QCOMPARE(countSubtree(m_admin, source), 2);
        QCOMPARE(countSubtree(m_secondAdmin, QStringLiteral("ou=src,") + dest), 2);
        delete b;
        delete a;
    }

private:
    // The name an alias entry holds (read as the alias).
    QString aliasedNameOf(const QString &dn)
    {
        LdapSearchConstraints never;
        // A base search returns the entry at dn itself or nothing. When the entry or the attribute
        // is missing the result is an empty text, which matches no target DN.
        LdapSearchResults r = m_admin.search(dn, LdapConnection::ScopeBase, {}, {"aliasedObjectName"}, false, never);
        if (!r.hasMore())
            return {};
        const LdapEntry e = r.next();
        const LdapAttribute *a = e.attribute(QStringLiteral("aliasedObjectName"));
        return a ? a->stringValue() : QString();
    }
};

// The session tabs and dialogs are widgets, so the test needs the application object this macro
// creates.
QTEST_MAIN(TestEntryJobSafety)
#include "tst_EntryJobSafety.moc"
