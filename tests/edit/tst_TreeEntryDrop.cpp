/*
 * Sends drag events into the directory trees of open sessions and checks what a tree answers, what
 * is asked afterwards and what the LDAP server then holds. One admin connection, one test subtree
 * and one tab folder are set up once and shared by the tests. A drag goes from
 * EntryTreeDrag::begin() through enter, move and drop events to EntryTreeDrag::end() with no wait
 * in between. The question and the job come later, so the tests wait for them before they look at
 * the server through m_admin. Prompts are recorded in m_asked and answered with m_answer, and
 * init() resets both before each test and each data row.
 */
#include "edit/TreeEntryDrop.h"
#include "edit/TreeEntryJobs.h"

#include "browse/DeleteMoveConfirmDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTreeDrag.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/SearchTabRequest.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"

#include "FixtureSession.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"
#include "TreeTestHelpers.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TreeTestHelpers;

// Entries dragged in a session's tree and dropped onto another of its items,
// against this test's own subtree on the fixture. The drag's start is the
// program's (EntryTreeDrag::begin, as the tree's own drag start calls it);
// the pointer's part is played by drag events sent to the tree, since the
// offscreen platform ends every drag at once. Every question is answered
// through the prompt seam.
class TestTreeEntryDrop : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTemporaryDir m_dir;
    // Owns the store that MorrickMainApp::settingsStore points to during the run. It is declared
    // before m_folder, so the tabs in the folder are destroyed before the store is.
    std::unique_ptr<SettingsStore> m_settings;
    QTabWidget m_folder;
    // The tests' own view of the fixture server, apart from the sessions under test: entries are
    // added through it and results are read back through it. It must outlive m_tree, which was
    // built on it.
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    QList<PromptRequest> m_asked;
    // The button index given to every recorded prompt: 0 confirms, 1 declines.
    int m_answer = 0;
    // Built by the first dropDecision() row that runs and kept for the later ones, so it is
    // deleted in cleanupTestCase() and not by the test.
    ConnectionSessionTab *m_decisionTab = nullptr;
    // Maps the short keys of the dropDecision() rows ("p", "a", "b", "c") to the DNs created for
    // them. It is a member because the entries are created once but looked up in every row.
    QHash<QString, QString> m_decisionDns;

    // What the tree answered to a drag over an item and the drop there.
    struct Answer
    {
        // The defaults describe a refusal at every stage, which is also what dragAndDrop() returns
        // when no drag could be started.
        bool entered = false;
        bool moveAccepted = false;
        Qt::DropAction moveAction = Qt::IgnoreAction;
        bool dropAccepted = false;
        Qt::DropAction dropAction = Qt::IgnoreAction;
    };

    ConnectionSessionTab *openSession(const QString &name, const ConnectionPtr &given = {})
    {
        // The name is used only when no record is given; a given record brings its own server and
        // base.
        ConnectionPtr record = given ? given : fixtureRecord(name, m_tree->dn());
        ConnectionSessionTab *tab = openFixtureSession(record, &m_folder, &m_folder);
        m_folder.setCurrentWidget(tab);
        DirectoryTreeModel *model = tab->browser()->treeModel();
        // On failure QTRY_VERIFY leaves the function with a plain return, which a function
        // returning a value cannot contain. The lambda gives it a void function to leave, so a
        // timeout is recorded as a failure while openSession() still returns the tab.
        [&] { QTRY_VERIFY(model->topLevelCount() >= 1 && model->topLevelItem(0)->alreadyExpanded); }();
        return tab;
    }

    // Where the pointer is over target (or below every item without one).
    static QPoint pointAt(DirectoryBrowser *view, DirectoryTreeItem *target)
    {
        QTreeView *tree = view->tree();
        // Three pixels above the viewport's lower edge is free of items only while the tree is too
        // short to fill the viewport, which the size given to m_folder allows for.
        if (!target)
            return QPoint(5, tree->viewport()->height() - 3);
        const QModelIndex index = view->treeModel()->indexOf(target);
        // visualRect() is in viewport coordinates and changes with scrolling, so the item is
        // scrolled into view before its rectangle is read.
        tree->scrollTo(index);
        return tree->visualRect(index).center();
    }

    // The pointer enters the tree over target with data, moves there and
    // releases, the keys held as given.
    static Answer dragOnto(DirectoryBrowser *view, DirectoryTreeItem *target, const QMimeData *data,
                           Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The events go to the viewport, since a scroll area's drag and drop events arrive there
        // and their positions are relative to it.
        QWidget *port = view->tree()->viewport();
        const QPoint at = pointAt(view, target);
        // Both actions are offered each time, so whether a drop becomes a copy or a move is
        // decided by the keys and the tree, not by what the source permits.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        Answer answer;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, keys);
        // sendEvent() delivers at once, so the accepted flag and the action can be read directly
        // after it. Move and drop are sent even after a refused enter, which makes the tree answer
        // each of the three on its own.
        QCoreApplication::sendEvent(port, &enter);
        answer.entered = enter.isAccepted();
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(port, &move);
        answer.moveAccepted = move.isAccepted();
        answer.moveAction = move.dropAction();
        QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(port, &drop);
        answer.dropAccepted = drop.isAccepted();
        answer.dropAction = drop.dropAction();
        return answer;
    }

    // A whole drag of items in view onto target in targetView, from its
    // start to its end.
    static Answer dragAndDrop(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items,
                              DirectoryBrowser *targetView, DirectoryTreeItem *target,
                              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        select(view, items);
        // begin() hands over ownership of the data. It is freed when this function returns, before
        // the event loop runs again, so the question and the job that follow a drop cannot depend
        // on it.
        std::unique_ptr<QMimeData> data(EntryTreeDrag::begin(view, items));
        if (!data)
            return {};
        const Answer answer = dragOnto(targetView, target, data.get(), keys);
        // The drag must be ended before the caller waits, because the question about a drop is put
        // only when the drag is over.
        EntryTreeDrag::end();
        return answer;
    }

    void installAnswerer()
    {
        // The prompt is recorded before it is answered, so a declined question is found in m_asked
        // too. The closure holds this, which is why cleanupTestCase() removes it before the test
        // object goes.
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_asked << r;
            return m_answer;
        });
    }

    QStringList askedOf(const QString &kind) const
    {
        QStringList found;
        for (const PromptRequest &r : m_asked)
            if (r.kind == kind)
                found << r.message;
        return found;
    }
    // The questions asked, without the entries they name.
    QStringList questionsOf(const QString &kind) const
    {
        QStringList found;
        // Keeps the text before the first blank line: a question followed by a blank line and
        // "ou=mover,..." yields the question alone. A message without a blank line is kept whole.
        for (const QString &message : askedOf(kind))
            found << message.section(QStringLiteral("\n\n"), 0, 0);
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // Writing to a connection the server has closed raises SIGPIPE, which by default ends the
        // process, so this is set before the first connection is opened.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        m_settings = makeTestSettings(m_dir.path());
        quietStartup(m_settings->preferences());
        // A plain pointer to the store m_settings owns; it is set before any session is opened and
        // cleared again in cleanupTestCase().
        MorrickMainApp::settingsStore = m_settings.get();
        connectAsRoot(m_admin, s);
        // The subtree is created through m_admin, so it has to follow the connect.
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-dnd"));
        installAnswerer();
        m_folder.resize(1000, 700);
        m_folder.show();
        // The drags rely on item rectangles and the viewport's height, so the tests wait until the
        // window is really laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&m_folder));
    }
    void cleanupTestCase()
    {
        // The shared tab goes first, while the settings store is still published. Deleting a null
        // pointer is harmless if no dropDecision() row ran.
        delete m_decisionTab;
        Prompts::setAnswerer({});
        m_tree.reset();
        MorrickMainApp::settingsStore = nullptr;
        MorrickMainApp::currentSession = nullptr;
    }
    // Qt Test runs this before every test function and every data row, so a test may switch a
    // preference off without restoring it.
    void init()
    {
        m_asked.clear();
        m_answer = 0;
        m_settings->preferences().confirmMove = true;
        m_settings->preferences().confirmCopy = true;
        m_settings->preferences().enableDragNDrop = true;
    }

    // Over which item a drop is taken, and as what; only the current drag
    // of an entry tree counts. Every drop taken is declined at its
    // question, so nothing is written.
    void dropDecision_data()
    {
        // "data" chooses what is dropped: the drag's own data, plain text, data of a superseded
        // drag, or our type with different content. "dragged" and "target" hold keys of
        // m_decisionDns, where "RootDSE" means the item without a DN and an empty target means no
        // item.
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("action");

        const int none = Qt::IgnoreAction;
        const int move = Qt::MoveAction;
        const int copy = Qt::CopyAction;
        QTest::newRow("onto itself") << "drag" << QStringList{"a"} << "a" << false << none;
        QTest::newRow("onto itself, Ctrl") << "drag" << QStringList{"a"} << "a" << true << none;
        QTest::newRow("onto its child") << "drag" << QStringList{"a"} << "c" << false << none;
        QTest::newRow("onto its child, Ctrl") << "drag" << QStringList{"a"} << "c" << true << none;
        QTest::newRow("onto its parent") << "drag" << QStringList{"a"} << "p" << false << move;
        QTest::newRow("onto its parent, Ctrl") << "drag" << QStringList{"a"} << "p" << true << copy;
        QTest::newRow("onto a sibling") << "drag" << QStringList{"a"} << "b" << false << move;
        QTest::newRow("onto a sibling, Ctrl") << "drag" << QStringList{"a"} << "b" << true << copy;
        // Entry a alone cannot go onto itself, but with b in the selection the drop is taken,
        // since b can go under a.
        QTest::newRow("several onto one of them") << "drag" << QStringList{"a", "b"} << "a" << false << move;
        // The parent of c is listed second, so a check that looked only at the first dragged item
        // would let this drop through.
        QTest::newRow("several, onto a child of one") << "drag" << QStringList{"b", "a"} << "c" << false << none;
        QTest::newRow("onto an item without a DN") << "drag" << QStringList{"a"} << "RootDSE" << false << none;
        QTest::newRow("beside every item") << "drag" << QStringList{"a"} << "" << false << none;
        QTest::newRow("text of another program") << "foreign" << QStringList{"a"} << "b" << false << none;
        QTest::newRow("data of an earlier drag, in a later one") << "stale" << QStringList{"a"} << "b" << false << none;
        QTest::newRow("our type, another token") << "forged" << QStringList{"a"} << "b" << false << none;
    }
    void dropDecision()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, dragged);
        QFETCH(QString, target);
        QFETCH(bool, ctrl);
        QFETCH(int, action);
        const int none = Qt::IgnoreAction;
        const int move = Qt::MoveAction;
        const int copy = Qt::CopyAction;

        QHash<QString, QString> &dns = m_decisionDns;
        // The entries and the session are made once, by whichever row runs first, so a single row
        // can also be run by itself. The tree holds p with a and b below it, and c below a.
        if (!m_decisionTab) {
            dns["p"] = m_tree->addOu("p", m_tree->dn());
            dns["a"] = m_tree->addOu("a", dns["p"]);
            dns["b"] = m_tree->addOu("b", dns["p"]);
            dns["c"] = m_tree->addPerson("c", dns["a"]);
            m_decisionTab = openSession(QStringLiteral("decision"));
            // An item that stands for no entry, as an empty base DN shows.
            m_decisionTab->browser()->treeModel()->addRootItem(QString());
        }
        DirectoryBrowser *view = m_decisionTab->browser();
        auto itemOf = [&](const QString &key) -> DirectoryTreeItem * {
            // The item without a DN was added after the session's own base, so it is the last
            // top-level item.
            if (key == QLatin1String("RootDSE"))
                return view->treeModel()->topLevelItem(view->treeModel()->topLevelCount() - 1);
            return key.isEmpty() ? nullptr : shownItem(view, dns.value(key));
        };
        QList<DirectoryTreeItem *> items;
        for (const QString &key : dragged)
            items << itemOf(key);
        DirectoryTreeItem *onto = itemOf(target);
        // A missing item is an error unless the row asks for none, so a failed lookup cannot pass
        // for a refused drop.
        QVERIFY(!items.contains(nullptr) && (onto || target.isEmpty()));
        // Counted after the setup, so the comparison at the end covers this row's drop alone.
        const int before = countSubtree(m_admin, m_tree->dn());

        select(view, items);
        std::unique_ptr<QMimeData> mime(EntryTreeDrag::begin(view, items));
        QVERIFY(mime);
        QCOMPARE(mime->text(), items.first()->text);
        if (data == QLatin1String("foreign")) {
            // The drag begun above has not been ended, so the row shows that a drag in progress
            // does not make unrelated data acceptable.
            mime = std::make_unique<QMimeData>();
            mime->setText(QStringLiteral("ou=b"));
        } else if (data == QLatin1String("forged")) {
            // The text stays and only the bytes under the program's own type are replaced, so
            // having that type is not enough for a drop to be taken.
            mime->setData(EntryTreeDrag::mimeType(), QByteArrayLiteral("not-the-drag"));
        }
        std::unique_ptr<QMimeData> later;
        // A second drag begins while mime still holds the data of the first, and it is the first
        // that gets dropped below. Both objects stay alive until the end of the row.
        if (data == QLatin1String("stale"))
            later.reset(EntryTreeDrag::begin(view, items));
        m_answer = 1; // No
        const Answer answer = dragOnto(view, onto, mime.get(), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EntryTreeDrag::end();

        // Entering is decided by the data alone, the drop by the target too. For "onto itself" the
        // tree is entered, yet both the move and the drop are refused.
        QCOMPARE(answer.entered, data == QLatin1String("drag"));
        QCOMPARE(answer.moveAccepted, action != none);
        QCOMPARE(answer.dropAccepted, action != none);
        // A drop event carries a proposed action even when nobody accepts it, so the action is
        // compared only for a drop that was taken.
        if (action != none) {
            QCOMPARE(int(answer.moveAction), action);
            QCOMPARE(int(answer.dropAction), action);
        }
        // A drop taken asks once the drag is over, and only then.
        QVERIFY(askedOf("DeleteMoveConfirmDialog").isEmpty());
        // Runs the event loop so that a pending question can appear. Refused rows wait just as
        // long, which gives a question that should not come the time to show up.
        QTest::qWait(30);
        const QStringList expected = action == move   ? QStringList{DeleteMoveConfirmDialog::moveMessage()}
                                     : action == copy ? QStringList{DeleteMoveConfirmDialog::copyMessage()}
                                                      : QStringList{};
        QCOMPARE(questionsOf("DeleteMoveConfirmDialog"), expected);
        QVERIFY(!jobWindowOpen());
        QCOMPARE(countSubtree(m_admin, m_tree->dn()), before);
    }

    // A move runs after Yes (No leaves everything), the source's item goes
    // and the entry with its subtree stands under the target.
    void dragMovesAfterConfirmation()
    {
        const QString mover = m_tree->addOu("mover", m_tree->dn());
        m_tree->addPerson("m1", mover);
        const QString dest = m_tree->addOu("dest", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("move"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *source = shownItem(view, mover);
        DirectoryTreeItem *target = shownItem(view, dest);
        QVERIFY(source && target);
        // The item is expected to be deleted by the move, so its id is kept to ask the model for
        // it without touching the pointer.
        const quint64 sourceId = source->id();

        m_answer = 1;
        Answer answer = dragAndDrop(view, {source}, view, target);
        // The tree accepts the drop before the question is put, so even a move that is then
        // declined reports MoveAction.
        QVERIFY(answer.dropAccepted && answer.dropAction == Qt::MoveAction);
        // The question names what it is about.
        QTRY_COMPARE(askedOf("DeleteMoveConfirmDialog"),
                     QStringList{DeleteMoveConfirmDialog::moveMessage() + QStringLiteral("\n\n")
                                 + TreeEntryJobs::selectionText({mover})});
        // Gives a job started in spite of the No time to do its work before the server is checked.
        QTest::qWait(50);
        QVERIFY(TestTree::exists(m_admin, mover));
        QVERIFY(!TestTree::exists(m_admin, QStringLiteral("ou=mover,") + dest));

        m_answer = 0;
        // Since the first drop was declined, source and target are still the same items and can be
        // dragged again.
        answer = dragAndDrop(view, {source}, view, target);
        QVERIFY(answer.dropAccepted && answer.dropAction == Qt::MoveAction);
        // The child m1 is looked for rather than ou=mover itself, because its arrival shows that
        // the subtree came along.
        QTRY_VERIFY(TestTree::exists(m_admin, QStringLiteral("cn=m1,ou=mover,") + dest));
        QTRY_VERIFY(!TestTree::exists(m_admin, mover));
        QTRY_VERIFY(!view->treeModel()->itemById(sourceId));
        // The tab is deleted below, so the job has to be finished first.
        QTRY_VERIFY(!jobWindowOpen());
        // One question for the declined drop and one for the confirmed one.
        QCOMPARE(askedOf("DeleteMoveConfirmDialog").size(), 2);
        delete tab;
    }

    // With Ctrl the entry is copied and stays; with the confirmation off
    // the copy starts without a question.
    void ctrlDragCopies()
    {
        const QString original = m_tree->addPerson("original", m_tree->dn());
        const QString first = m_tree->addOu("copies1", m_tree->dn());
        const QString second = m_tree->addOu("copies2", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("copy"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *source = shownItem(view, original);
        QVERIFY(source && shownItem(view, first) && shownItem(view, second));

        Answer answer = dragAndDrop(view, {source}, view, shownItem(view, first), Qt::ControlModifier);
        QVERIFY(answer.dropAccepted && answer.dropAction == Qt::CopyAction);
        QTRY_VERIFY(TestTree::exists(m_admin, QStringLiteral("cn=original,") + first));
        QCOMPARE(questionsOf("DeleteMoveConfirmDialog"), QStringList{DeleteMoveConfirmDialog::copyMessage()});

        // Forgets the first copy's question, so the check for an empty list further down speaks
        // for the second copy only.
        m_asked.clear();
        // Changed while the session is open, so the confirmation setting has to take effect at the
        // next drop and not only in a new tab.
        m_settings->preferences().confirmCopy = false;
        QTRY_VERIFY(!jobWindowOpen());
        answer = dragAndDrop(view, {shownItem(view, original)}, view, shownItem(view, second), Qt::ControlModifier);
        QVERIFY(answer.dropAccepted && answer.dropAction == Qt::CopyAction);
        QTRY_VERIFY(TestTree::exists(m_admin, QStringLiteral("cn=original,") + second));
        QVERIFY(TestTree::exists(m_admin, original));
        QVERIFY(shownItem(view, original));
        QVERIFY(m_asked.isEmpty());
        QTRY_VERIFY(!jobWindowOpen());
        delete tab;
    }

    // Dropped onto another connection's tree, the entry goes to that tree's
    // server, whichever session the main window has current; the source
    // goes from its own server and tree. No question with the confirmation
    // off.
    void dropUsesTheTreesOwnSession()
    {
        QTemporaryDir dir;
        // The second server is given a path inside dir, which is declared first and therefore
        // removed only after the server object is gone.
        SecondServer second(dir.path() + QStringLiteral("/second"), true);
        QVERIFY(second.server().isValid());
        LdapConnection other;
        openWithBase(other, second.server());

        const QString traveller = m_tree->addOu("traveller", m_tree->dn());
        m_tree->addPerson("t1", traveller);
        ConnectionSessionTab *from = openSession(QStringLiteral("from"));
        ConnectionPtr record = secondServerRecord(QStringLiteral("to"), second.server());
        ConnectionSessionTab *to = openSession(QStringLiteral("to"), record);
        // Makes the source's session the current one, so a drop that used the current session
        // instead of the target tree's would write to the wrong server.
        MorrickMainApp::currentSession = from;
        m_settings->preferences().confirmMove = false;

        DirectoryTreeItem *source = shownItem(from->browser(), traveller);
        QVERIFY(source);
        const quint64 sourceId = source->id();
        // The same DN could exist on either server, so it is looked for on both below: present
        // through other, absent through m_admin.
        const QString landed = QStringLiteral("ou=traveller,") + s.baseDn;
        const Answer answer =
            dragAndDrop(from->browser(), {source}, to->browser(), to->browser()->treeModel()->topLevelItem(0));
        QVERIFY(answer.dropAccepted && answer.dropAction == Qt::MoveAction);
        QTRY_VERIFY(TestTree::exists(other, QStringLiteral("cn=t1,") + landed));
        QTRY_VERIFY(!TestTree::exists(m_admin, traveller));
        QVERIFY(!TestTree::exists(m_admin, landed));
        QTRY_VERIFY(!from->browser()->treeModel()->itemById(sourceId));
        QVERIFY(m_asked.isEmpty());
        QTRY_VERIFY(!jobWindowOpen());
        // Cleared before the tab it points to is deleted.
        MorrickMainApp::currentSession = nullptr;
        delete to;
        delete from;
    }

    // A drop the server refuses (onto an anonymous session's tree) is
    // reported in the real error dialog under the jobs' error text, a move's
    // as a copy's; the source stays.
    void refusedDropIsReported_data()
    {
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("move") << false;
        QTest::newRow("copy") << true;
    }
    void refusedDropIsReported()
    {
        QFETCH(bool, ctrl);
        // Both rows work in the same subtree, so each uses names of its own.
        const QString kept = m_tree->addOu(ctrl ? "keptcopy" : "keptmove", m_tree->dn());
        const QString dest = m_tree->addOu(ctrl ? "nocopy" : "nomove", m_tree->dn());
        // With both confirmations off, the error dialog is the first thing to come up after the
        // drop.
        m_settings->preferences().confirmMove = false;
        m_settings->preferences().confirmCopy = false;
        ConnectionSessionTab *from = openSession(QStringLiteral("bound"));
        ConnectionPtr anonymous = fixtureRecord(QStringLiteral("anonymous"), m_tree->dn());
        anonymous->setBindDN({});
        anonymous->setPassword({});
        ConnectionSessionTab *to = openSession(QStringLiteral("anonymous"), anonymous);
        DirectoryTreeItem *source = shownItem(from->browser(), kept);
        DirectoryTreeItem *target = shownItem(to->browser(), dest);
        QVERIFY(source && target);

        // Without an answerer the real dialog opens, which is what this test wants to read.
        Prompts::setAnswerer({});
        QString shown;
        // Has to be in place before the drop: the dialog opens while the checks below wait, and
        // its text is stored in shown.
        closeNextDialog<StatusErrorDialog>(this, &shown);
        const Answer answer = dragAndDrop(from->browser(), {source}, to->browser(), target,
                                          ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // The tree takes the drop although the server will refuse the write; the refusal is known
        // only once the job runs.
        QVERIFY(answer.dropAccepted);
        QTRY_COMPARE(shown, QStringLiteral("Error occured while copying entry(es)"));
        QTRY_VERIFY(!jobWindowOpen());
        QVERIFY(TestTree::exists(m_admin, kept));
        QVERIFY(!TestTree::exists(m_admin, QStringLiteral("ou=%1,%2").arg(ctrl ? "keptcopy" : "keptmove", dest)));
        // init() resets the answer but not the answerer, so it is put back here for the tests that
        // follow.
        installAnswerer();
        delete to;
        delete from;
    }

    // The mouse starts the drag of the selected entries with their data;
    // once the platform's drag is over (at once, offscreen) that data is
    // stale. An item without a DN starts no drag.
    void mouseStartsTheDrag()
    {
        const QString leaf = m_tree->addPerson("dragged", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("gesture"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *item = shownItem(view, leaf);
        QVERIFY(item);
        // Returns the drag that a press, two moves and a release on the item create, or null if
        // none started. QPointer is used because the next call deletes the earlier drag, which
        // turns pointers kept from before into null.
        auto gesture = [view](DirectoryTreeItem *on) -> QPointer<QDrag> {
            // Leftover drags are removed first, so the one found at the end can only come from
            // this gesture.
            for (QDrag *old : view->tree()->findChildren<QDrag *>())
                delete old;
            const QPoint at = pointAt(view, on);
            QTest::mousePress(view->tree()->viewport(), Qt::LeftButton, {}, at);
            // An item view takes the first move as the beginning of a possible drag and starts it
            // on a later one beyond the start distance, so a single move would not do.
            QTest::mouseMove(view->tree()->viewport(), at + QPoint(0, 30));
            QTest::mouseMove(view->tree()->viewport(), at + QPoint(0, 60));
            QTest::mouseRelease(view->tree()->viewport(), Qt::LeftButton, {}, at + QPoint(0, 60));
            return view->tree()->findChild<QDrag *>();
        };
        QPointer<QDrag> drag = gesture(item);
        QVERIFY(drag && drag->mimeData());
        QCOMPARE(drag->mimeData()->text(), QStringLiteral("cn=dragged"));
        QVERIFY(drag->mimeData()->hasFormat(EntryTreeDrag::mimeType()));
        // The data still has the right type here, but its drag is over, so it no longer matches
        // and the tree refuses it at the enter.
        QVERIFY(!EntryTreeDrag::matching(drag->mimeData(), view->tree()));
        QVERIFY(!dragOnto(view, view->treeModel()->topLevelItem(0), drag->mimeData()).entered);

        DirectoryTreeItem *rootDse = view->treeModel()->addRootItem(QString());
        QVERIFY(!gesture(rootDse));
        delete tab;
    }

    // Only the session's own tree, and only when the setting was on as its
    // tab was built: search results trees neither drag nor take drops.
    void onlyTheSessionsTree()
    {
        const QString leaf = m_tree->addPerson("found", m_tree->dn());
        const QString other = m_tree->addPerson("other", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("results"));
        QVERIFY(tab->browser()->tree()->dragEnabled() && tab->browser()->tree()->acceptDrops());
        SearchTabRequest request;
        request.baseDn = m_tree->dn();
        request.tabTitle = QStringLiteral("  Search Results ");
        request.filter = QStringLiteral("(cn=found)");
        auto *results = qobject_cast<DirectoryBrowser *>(tab->openSearchTab(request));
        QVERIFY(results);
        // The search fills its tree after openSearchTab() has returned, so the result is waited
        // for.
        QTRY_VERIFY(findItem(results->treeModel(), leaf));
        QVERIFY(!results->tree()->dragEnabled() && !results->tree()->acceptDrops());
        DirectoryTreeItem *source = shownItem(tab->browser(), other);
        QVERIFY(source);
        // The drag comes from a tree that does allow dragging, so the refusal is the results
        // tree's own.
        QVERIFY(!dragAndDrop(tab->browser(), {source}, results, findItem(results->treeModel(), leaf)).entered);
        delete tab;

        // Set before the next session is opened, because the setting is read while the tab is
        // built.
        m_settings->preferences().enableDragNDrop = false;
        tab = openSession(QStringLiteral("off"));
        QVERIFY(!tab->browser()->tree()->dragEnabled() && !tab->browser()->tree()->acceptDrops());
        DirectoryTreeItem *item = shownItem(tab->browser(), other);
        // The drag is begun by direct call, past the disabled mouse gesture, to show that the tree
        // refuses the drop as well.
        QVERIFY(!dragAndDrop(tab->browser(), {item}, tab->browser(), shownItem(tab->browser(), leaf)).entered);
        QTest::qWait(30);
        QVERIFY(m_asked.isEmpty());
        delete tab;
    }
};

// Creates the application object before the test object, which the QTabWidget member needs: a
// widget cannot be constructed without a QApplication.
QTEST_MAIN(TestTreeEntryDrop)
#include "tst_TreeEntryDrop.moc"
