/*
 * Runs the subtree walk and the subtree delete without any window, against a live LDAP server, and
 * checks how an entry is judged to have children. A job takes a connection, a top DN, an operation
 * and a session: entries, steps and log lines go to the RecordingOperation, server errors through
 * the session's callback into m_errors. run() does the work before it returns, so the checks
 * follow directly. Hooks in the operation raise its stop flag in the middle of a job, which the
 * job sees through isCancelled.
 */
#include "browse/EntryChildTests.h"
#include "edit/SubtreeCopyJob.h"
#include "edit/SubtreeDeleteJob.h"
#include "ldap/LdapConnection.h"

#include "RootConnection.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QTest>

#include <atomic>
#include <functional>

namespace {

// A subtree job as the workers see it: it records what they report and
// stops when a test's hook says so.
class RecordingOperation : public SubtreeOperation
{
public:
    // The flag is what isDeleteJob answers. It decides whether the deleter gives progress steps
    // and writes the log out on the way.
    explicit RecordingOperation(bool deleteJob = false) : m_deleteJob(deleteJob) {}

    // In the order of the calls and with repeats kept, since an entry with children is reported
    // twice.
    QList<NamePair> reports;
    QStringList statusTexts;
    QStringList incompleteLevels;
    QList<QPair<QString, int>> steps;
    // The jobs write here through the pointer from logBuffer. flushLog moves the text to
    // flushedLogs, so a line is in one of the two places, not both.
    QString log;
    QStringList flushedLogs;
    // Raised by a test's hook or by finish(), and read by the job through isCancelled.
    std::atomic<bool> stop{false};
    // The hooks run after the call has been recorded, so a stop raised in one still leaves that
    // report or step in the lists.
    std::function<void()> onReport;
    std::function<void()> onStep;

    void entryReported(const NamePair &pair) override
    {
        reports.append(pair);
        if (onReport)
            onReport();
    }
    void stepDone(const QString &dn, int count) override
    {
        steps.append({dn, count});
        if (onStep)
            onStep();
    }
    bool isCancelled() const override { return stop.load(); }
    void finish() override { stop = true; }
    // There is no window in these tests; answering true would tell the job that its window had
    // been closed.
    bool isProgressWindowGone() const override { return false; }
    void postStatusText(const QString &text) override { statusTexts.append(text); }
    // Counts before returning, so the first entry gets number 1, as the status texts expect.
    int nextEntryNumber() override { return ++m_entryNumber; }
    QString *logBuffer() override { return &log; }
    void flushLog() override
    {
        flushedLogs.append(log);
        log.clear();
    }
    bool isDeleteJob() const override { return m_deleteJob; }
    void levelIncomplete(const QString &dn) override { incompleteLevels << dn; }

    QStringList reportedDns() const
    {
        QStringList dns;
        for (const NamePair &p : reports)
            dns << p.first;
        return dns;
    }
    // The DNs of the "Deleted Entry" lines, flushed or not, in order.
    QStringList deletedDns() const
    {
        QStringList dns;
        // Flushed text comes before the text still in the buffer, which keeps the order in which
        // the lines were written.
        for (const QString &line : (flushedLogs.join(QString()) + log).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(QLatin1String("Deleted Entry: "));
            // The marker is 15 characters long and the DN follows it. A line without the marker
            // gives an empty string instead of being skipped, so an unexpected line upsets the
            // counts in the tests.
            dns << (at < 0 ? QString() : line.mid(at + 15));
        }
        return dns;
    }

private:
    bool m_deleteJob;
    int m_entryNumber = 0;
};

} // namespace

// The subtree walker and deleter against subtrees of this test's own, and
// the child tests they decide by.
class TestSubtreeOperations : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }

    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    // Result codes in the order the session's callback received them; init() empties the list
    // before each test and data row.
    QList<int> m_errors;

    // With the default of 0 the tests read whole levels; another number cuts a level after that
    // many entries. The callback keeps this test object's pointer, so a session must not outlive
    // it.
    SubtreeSession session(int maxResults = 0)
    {
        LdapSearchConstraints constraints;
        constraints.maxResults = maxResults;
        return {constraints, [this](const LdapException &e, SubtreeOperation &) { m_errors << e.resultCode(); }};
    }

    // The children of dn in the order the server lists them.
    QStringList childrenOf(const QString &dn)
    {
        QStringList dns;
        // "1.1" is the LDAP way to ask for no attributes, as only the DNs are wanted.
        LdapSearchResults r = m_admin.search(dn, LdapConnection::ScopeOneLevel, {}, {"1.1"}, false);
        while (r.hasMore())
            dns << r.next().dn();
        return dns;
    }

    // R with A (children A1, A2) and the leaf B.
    struct Sample
    {
        QString r, a, a1, a2, b;
    };
    // Parents are added before their children, since a server takes an entry only below one that
    // exists. The name keeps the samples of different tests apart.
    Sample makeSample(const QString &name)
    {
        Sample s;
        s.r = m_tree->addOu(name, m_tree->dn());
        s.a = m_tree->addOu("A", s.r);
        s.a1 = m_tree->addPerson("A1", s.a);
        s.a2 = m_tree->addPerson("A2", s.a);
        s.b = m_tree->addPerson("B", s.r);
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server().isValid());
        connectAsRoot(m_admin, server());
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-entryread-subtree"));
    }
    void cleanupTestCase() { m_tree.reset(); }
    void init() { m_errors.clear(); }

    void childTests_data()
    {
        QTest::addColumn<QString>("entryFlags");      // null: absent
        QTest::addColumn<QString>("hasSubordinates"); // null: absent
        QTest::addColumn<bool>("children");
        QTest::addColumn<bool>("info");
        // The two attributes contradict each other here, and entryFlags wins: TRUE in the other
        // one does not make children.
        QTest::newRow("entryFlags decides alone") << "0" << "TRUE" << false << true;
        QTest::newRow("flags 4") << "4" << QString() << true << true;
        QTest::newRow("flags 5") << "5" << QString() << true << true;
        QTest::newRow("flags 7") << "7" << QString() << true << true;
        // The opposite contradiction. 12 is 8 + 4, and like 4, 5 and 7 it contains the 4, which 8
        // and 0 do not.
        QTest::newRow("flags 12") << "12" << "FALSE" << true << true;
        QTest::newRow("flags 8") << "8" << QString() << false << true;
        // Flags that cannot be read still count as information, with the answer "no children";
        // TRUE beside them is not consulted.
        QTest::newRow("flags not a number") << "four" << "TRUE" << false << true;
        // The value is present but empty, unlike the null QString() that stands for an absent
        // attribute.
        QTest::newRow("subordinates empty") << QString() << "" << false << true;
        QTest::newRow("subordinates FALSE") << QString() << "FALSE" << false << true;
        QTest::newRow("subordinates true") << QString() << "true" << true << true;
        QTest::newRow("subordinates TRUE") << QString() << "TRUE" << true << true;
        QTest::newRow("server says nothing") << QString() << QString() << false << false;
    }
    void childTests()
    {
        QFETCH(QString, entryFlags);
        QFETCH(QString, hasSubordinates);
        LdapEntry entry("cn=x");
        // isNull and not isEmpty, or the row with an empty hasSubordinates would become the same
        // case as an absent one.
        if (!entryFlags.isNull())
            entry.attributes().insert(LdapAttribute("entryFlags", entryFlags));
        if (!hasSubordinates.isNull())
            entry.attributes().insert(LdapAttribute("hasSubordinates", hasSubordinates));
        QFETCH(bool, children);
        QFETCH(bool, info);
        QCOMPARE(EntryChildTests::hasChildren(entry), children);
        QCOMPARE(EntryChildTests::hasChildInfo(entry), info);
    }

    void serverTellsWhichEntriesHaveChildren()
    {
        const Sample s = makeSample("probe");
        RecordingOperation op;
        // The optional is empty when the level could not be read, so it is tested before its size
        // is used.
        const std::optional<QList<LdapEntry>> level = EntryChildTests::readChildLevel(m_admin, s.r, session(), op);
        QVERIFY(level && level->size() == 2);
        for (const LdapEntry &e : *level) {
            QVERIFY(EntryChildTests::hasChildInfo(e));
            // A is the one child of R with entries below it; B must come out as a leaf.
            QCOMPARE(EntryChildTests::hasChildren(e), e.dn() == s.a);
        }
        // The size limit ends a level quietly with what was read.
        LdapSearchConstraints five;
        five.maxResults = 5;
        LdapSearchResults devices = m_admin.search("ou=Devices," + server().baseDn, LdapConnection::ScopeOneLevel,
                                                   {}, {"1.1"}, false, five);
        QCOMPARE(EntryChildTests::collectEntries(devices).size(), 5);
        QVERIFY(m_errors.isEmpty());
    }

    // Each entry with children is reported before its children and once
    // more after them, leaves once, the top last; only entries with
    // children are read.
    void walkReportsParentsBeforeChildren()
    {
        // The expected list follows the order the server gives, as siblings may come either way
        // round. With A first it is A, A1, A2, A, B, R: six reports for five entries.
        const Sample s = makeSample("walk");
        QStringList expected;
        for (const QString &child : childrenOf(s.r)) {
            if (child == s.a)
                expected << s.a << childrenOf(s.a) << s.a;
            else
                expected << child;
        }
        expected << s.r;

        RecordingOperation op;
        // The text after the operation is passed through unchanged as the second part of each
        // reported pair.
        SubtreeCopyJob walker(m_admin, s.r, op, "o=walk parent", session());
        QCOMPARE(walker.toString(), "Copies Entry " + s.r);
        QVERIFY(walker.run());
        QCOMPARE(op.reportedDns(), expected);
        for (const NamePair &p : op.reports)
            QCOMPARE(p.second, QStringLiteral("o=walk parent"));
        // Two reads for five entries: A1, A2 and B are known to be leaves and cost no search.
        QCOMPARE(op.statusTexts, QStringList({"Reading Entry# 1 : " + s.r, "Reading Entry# 2 : " + s.a}));

        QList<NamePair> firstReports;
        for (const NamePair &p : op.reports) {
            if (!firstReports.contains(p))
                firstReports << p;
        }
        QCOMPARE(firstReports.size(), 5);
        // The pairs looked up have an empty second part, while the recorded ones do not. They must
        // still match by DN alone, or both indexes would be -1 and the comparison would fail.
        QVERIFY(firstReports.indexOf(NamePair(s.a, {})) < firstReports.indexOf(NamePair(s.a1, {})));
        QCOMPARE(firstReports.last().first, s.r);

        RecordingOperation leafOp;
        // A leaf as the top is reported once, by itself.
        QVERIFY(SubtreeCopyJob(m_admin, s.b, leafOp, {}, session()).run());
        QCOMPARE(leafOp.reportedDns(), QStringList{s.b});
        QVERIFY(m_errors.isEmpty());
    }

    void deleteRemovesBottomUp_data()
    {
        QTest::addColumn<bool>("deleteJob");
        QTest::newRow("delete job") << true;
        QTest::newRow("move job") << false;
    }
    void deleteRemovesBottomUp()
    {
        QFETCH(bool, deleteJob);
        // Each data row deletes its own sample, so the rows do not depend on each other.
        const Sample s = makeSample(deleteJob ? "delete" : "move");
        RecordingOperation op(deleteJob);
        SubtreeDeleteJob deleter(m_admin, s.r, op, session());
        QCOMPARE(deleter.toString(), "Deletes Entry " + s.r);
        QVERIFY(deleter.run());

        QVERIFY(!TestTree::exists(m_admin, s.r));
        // A1, A2, A, B and R make five deletes, one request for each entry.
        QCOMPARE(op.deletesSent(), 5);
        QVERIFY(m_errors.isEmpty());
        const QStringList deleted = op.deletedDns();
        QCOMPARE(deleted.size(), 5);
        // A server refuses to delete an entry that has children, so both children of A must go
        // before A.
        QVERIFY(deleted.indexOf(s.a1) < deleted.indexOf(s.a) && deleted.indexOf(s.a2) < deleted.indexOf(s.a));
        QCOMPARE(deleted.last(), s.r);
        QVERIFY(op.log.startsWith(u'|'));
        // The delete job's progress step comes at its second delete, with
        // the log written out then; other jobs get none.
        if (deleteJob) {
            // The step names the second entry deleted but carries the count 1, the deletes
            // finished before it.
            QCOMPARE(op.steps, (QList<QPair<QString, int>>{{deleted.at(1), 1}}));
            QCOMPARE(op.flushedLogs.size(), 1);
            QCOMPARE(op.flushedLogs.first().count(QLatin1String("Deleted Entry: ")), 1);
        } else {
            QVERIFY(op.steps.isEmpty() && op.flushedLogs.isEmpty());
        }

        RecordingOperation leafOp;
        const QString leaf = m_tree->addPerson("single", m_tree->dn());
        QVERIFY(SubtreeDeleteJob(m_admin, leaf, leafOp, session()).run());
        QCOMPARE(leafOp.deletesSent(), 1);
        QVERIFY(!TestTree::exists(m_admin, leaf));
    }

    // More children than the session's maximum results: only the first ones
    // go, and the server's refusal of the parent is reported.
    void deleteBeyondMaxResultsReportsParent()
    {
        const QString r = m_tree->addOu("limited", m_tree->dn());
        for (const char *cn : {"c1", "c2", "c3"})
            m_tree->addPerson(cn, r);
        RecordingOperation op;
        // Two of the three children are read and deleted, then the parent is tried and refused
        // because one is left. run() still returns true: a refused delete is reported but does not
        // count as a failed run.
        QVERIFY(SubtreeDeleteJob(m_admin, r, op, session(2)).run());
        QCOMPARE(m_errors, QList<int>{LdapResultCode::NotAllowedOnNonLeaf});
        QCOMPARE(childrenOf(r).size(), 1);
        QCOMPARE(op.deletedDns().size(), 2);
        QVERIFY(!op.deletedDns().contains(r));
    }

    void missingEntryIsReportedNotLogged()
    {
        RecordingOperation op;
        const QString missing = "cn=missing," + m_tree->dn();
        // The server's refusal goes to the callback, and the log gets no line for an entry that
        // was not deleted.
        QVERIFY(SubtreeDeleteJob(m_admin, missing, op, session()).run());
        QCOMPARE(m_errors, QList<int>{LdapResultCode::NoSuchObject});
        QVERIFY(op.log.isEmpty());
    }

    // A level cut by the size limit is reported and marked incomplete, so a
    // move keeps it; the deleter goes on with what it read (the server then
    // refuses the parent).
    void walkReportsALevelCutShort()
    {
        const QString r = m_tree->addOu("cutwalk", m_tree->dn());
        for (const char *cn : {"c1", "c2", "c3"})
            m_tree->addPerson(cn, r);
        RecordingOperation op;
        QVERIFY(SubtreeCopyJob(m_admin, r, op, {}, session(2)).run());
        QCOMPARE(m_errors, QList<int>{LdapResultCode::SizeLimitExceeded});
        QCOMPARE(op.incompleteLevels, QStringList{r});
        // Two children read before the cut, and the parent after them.
        QCOMPARE(op.reports.size(), 3);

        // The same subtree without a limit, to show that the error and the mark came from the
        // limit and not from the entries.
        RecordingOperation whole;
        m_errors.clear();
        QVERIFY(SubtreeCopyJob(m_admin, r, whole, {}, session()).run());
        QVERIFY(m_errors.isEmpty() && whole.incompleteLevels.isEmpty());
    }

    // A stop between siblings: nothing further is reported or read.
    void stopMidWalk()
    {
        // X and Y each have a leaf, so without the stop the walk would have to read both of them.
        const QString r = m_tree->addOu("stopwalk", m_tree->dn());
        for (const char *ou : {"X", "Y"})
            m_tree->addPerson("leaf", m_tree->addOu(ou, r));
        RecordingOperation op;
        op.onReport = [&op] { op.stop = true; };
        QVERIFY(SubtreeCopyJob(m_admin, r, op, {}, session()).run());
        QCOMPARE(op.reports.size(), 1);
        // The one status text belongs to the top. The stop came at the first child's report,
        // before that child was read.
        QCOMPARE(op.statusTexts.size(), 1);

        RecordingOperation stopped;
        // Raised before the job starts: not even the top is read, and run() still returns true, as
        // a stop is not an error.
        stopped.stop = true;
        QVERIFY(SubtreeCopyJob(m_admin, r, stopped, {}, session()).run());
        QVERIFY(stopped.reports.isEmpty() && stopped.statusTexts.isEmpty());
    }

    // A stop at the delete job's progress step: the delete in hand is sent,
    // no further one.
    void stopMidDelete()
    {
        const QString r = m_tree->addOu("stopdelete", m_tree->dn());
        for (const char *cn : {"c1", "c2", "c3", "c4", "c5"})
            m_tree->addPerson(cn, r);
        RecordingOperation op(true);
        // The step comes at the second delete, so that one is still sent: two of the five children
        // go and three remain.
        op.onStep = [&op] { op.stop = true; };
        QVERIFY(SubtreeDeleteJob(m_admin, r, op, session()).run());
        QCOMPARE(op.deletesSent(), 2);
        QCOMPARE(childrenOf(r).size(), 3);
        // The parent stays because the job ended before reaching it, not because the server
        // refused; m_errors is empty.
        QVERIFY(TestTree::exists(m_admin, r));
        QVERIFY(m_errors.isEmpty());
    }

    // A read that cannot be sent ends the walk or deletion at once, reported.
    void failedReadEndsTheWork()
    {
        // Never connected, so the first search fails on the client. Unlike a stop or a refused
        // delete, this makes run() return false.
        LdapConnection closed;
        RecordingOperation walkOp;
        QVERIFY(!SubtreeCopyJob(closed, m_tree->dn(), walkOp, {}, session()).run());
        QVERIFY(walkOp.reports.isEmpty());
        // The level that could not be read is marked incomplete too, just as one cut short by a
        // limit is.
        QCOMPARE(walkOp.incompleteLevels, QStringList{m_tree->dn()});
        RecordingOperation deleteOp;
        QVERIFY(!SubtreeDeleteJob(closed, m_tree->dn(), deleteOp, session()).run());
        QVERIFY(deleteOp.log.isEmpty());
        // One error from the walk and one from the delete.
        QCOMPARE(m_errors.size(), 2);
        QVERIFY(TestTree::exists(m_admin, m_tree->dn()));
    }
};

// No widgets are used here, so a main without a GUI application is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(TestSubtreeOperations)
#include "tst_SubtreeOperations.moc"
