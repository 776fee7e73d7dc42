/*
 * Drives the tree's delete, rename, copy and move jobs, mostly by triggering items of
 * DirectoryTreeMenu and sometimes by starting a job directly, then compares the server, the tree
 * model, the prompts and the session log with what is expected. openSession gives a test its tab,
 * choose selects items and triggers a menu action, and m_admin looks at the server over its own
 * connection, so a check does not rest on the session under test. Prompts are recorded in
 * m_prompts and answered by m_answer; a test that wants a real dialog clears the answerer, arms a
 * timer to close the dialog, and installs the answerer again. Jobs go on after the menu call has
 * returned, so results are awaited with QTRY macros. Entries made under m_tree stay for later
 * tests, which is why tests use entry names of their own.
 */
#include "edit/CopyEntriesJob.h"
#include "edit/DeleteSubtreeJob.h"
#include "edit/RenameEntryJob.h"
#include "edit/TreeEntryJobs.h"

#include "browse/DeleteMoveConfirmDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "connections/RebindDialog.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/DirectoryTreeMenu.h"
#include "shell/MorrickMainApp.h"
#include "ui/JobProgressWindow.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"

#include "FixtureSession.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"
#include "TreeTestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace TreeTestHelpers;

// The tree's entry jobs through the tree's own menu, against subtrees of
// this test's own on the fixture (and its second server for copies between
// connections). Every question is answered through the prompt seam.
class TestTreeEntryJobs : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared ahead of m_settings: members are destroyed in reverse order, so the directory
    // outlasts the store that was made in it.
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    // Passed to openFixtureSession for the tabs. It is shown only by the tests that type into the
    // rename editor, which need real focus and key events.
    QTabWidget m_folder;
    // Bound as the root DN in initTestCase. It makes the entries, changes them behind the tree's
    // back and checks the outcome.
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    // One string for each prompt, "kind: message", in the order asked. init empties it, and some
    // tests empty it between two steps so that the next count starts at zero.
    QStringList m_prompts;
    // Looked up at each prompt, so a test can change it halfway without installing the answerer
    // again. While it is empty, the answer is 0.
    std::function<int(const PromptRequest &)> m_answer;
    // Receiver object for the log views of all tabs. Two sessions open in one test therefore write
    // into the same m_log.
    QObject m_logSink;
    QString m_log;

    // A session on the fixture whose tree starts at base (this test's own
    // subtree by default), its first level read; its log goes to m_log.
    ConnectionSessionTab *openSession(const QString &name, const QString &base = {}, bool bound = true)
    {
        // The default base needs m_tree, so initTestCase must have run first.
        ConnectionPtr record = fixtureRecord(name, base.isEmpty() ? m_tree->dn() : base);
        // Without a DN and a password the session is anonymous; moveRefusedByTheServer uses this
        // to have its write refused.
        if (!bound) {
            record->setBindDN({});
            record->setPassword({});
        }
        ConnectionSessionTab *tab = openFixtureSession(record, &m_folder, &m_folder);
        tab->sessionLog()->attachView(&m_logSink, [this](const QString &text) { m_log += text; });
        DirectoryTreeModel *model = tab->browser()->treeModel();
        // QTRY_VERIFY leaves the enclosing function with a plain return, which does not compile
        // where a pointer must be returned. The void lambda takes that return; after a failure
        // openSession still goes on and returns the tab.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->alreadyExpanded); }();
        return tab;
    }

    // Chooses a menu item for the items selected, as the user would.
    static bool choose(ConnectionSessionTab *tab, DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items,
                       const QString &name)
    {
        // The selection comes first, because the menu is built for it and enables its items by it.
        select(view, items);
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(tab, view));
        QAction *action = menu->findChild<QAction *>(name);
        // A missing item and a disabled one both give false, so a test that expects a refused
        // Paste writes !choose(...).
        if (!action || !action->isEnabled())
            return false;
        // The action's handler runs inside this call. A modal dialog it opens must be closed
        // before choose returns, so any timer that closes dialogs has to be started beforehand.
        action->trigger();
        return true;
    }

    // The base itself is counted: an entry with one child gives 2. A base that is no longer there
    // gives 0, as the checks after a move expect.
    int count(const QString &base) { return countSubtree(m_admin, base); }

    // Several values come back joined by '|'. A missing attribute gives a null string, which
    // differs from the non-empty texts the tests compare with.
    QString readValue(LdapConnection &c, const QString &dn, const QString &attribute)
    {
        const LdapAttribute *a = nullptr;
        LdapEntry e = c.read(dn);
        a = e.attribute(attribute);
        return a ? a->stringValues().join(u'|') : QString();
    }

    // Keeps the prompts of one kind, in order, and cuts the prefix off: for "MessageBox: Cannot
    // move" the kind has 10 letters, so the text from position 12 on, "Cannot move", is kept.
    QStringList promptsOf(const QString &kind) const
    {
        QStringList found;
        for (const QString &p : m_prompts)
            if (p.startsWith(kind + QStringLiteral(": ")))
                found << p.mid(kind.size() + 2);
        return found;
    }

    // Called again by each test that cleared the answerer to see a real dialog; otherwise the
    // following tests would meet real dialogs that nobody closes.
    void installAnswerer()
    {
        Prompts::setAnswerer([this](const PromptRequest &r) {
            // Recorded before the answer is worked out, so a prompt counts whatever m_answer
            // returns.
            m_prompts << r.kind + QStringLiteral(": ") + r.message;
            return m_answer ? m_answer(r) : 0;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without a server.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // Writing to a socket that the other end has closed raises SIGPIPE, which by default ends
        // the process; ignored, the write just returns an error.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        m_settings = makeTestSettings(m_dir.path());
        quietStartup(m_settings->preferences());
        // A plain pointer: m_settings keeps the ownership, and cleanupTestCase clears the pointer
        // before the store goes.
        MorrickMainApp::settingsStore = m_settings.get();
        m_admin.connect(s.host, s.port, 5000);
        // The bind must come before the TestTree below, which adds its entries over this
        // connection and needs the right to write.
        m_admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-treejobs"));
        installAnswerer();
    }
    void cleanupTestCase()
    {
        // The answerer's lambda holds this, so it is taken out before the test object is
        // destroyed.
        Prompts::setAnswerer({});
        // Let go here, while m_admin is still connected, because the tree works through that
        // connection.
        m_tree.reset();
        MorrickMainApp::settingsStore = nullptr;
    }
    // Qt Test calls this before each test function and before each data row. A test may therefore
    // change the preferences, m_answer or the clipboard without putting them back.
    void init()
    {
        m_prompts.clear();
        m_answer = nullptr;
        m_log.clear();
        m_settings->preferences().confirmDelete = true;
        m_settings->preferences().confirmMove = true;
        // The clipboard is shared by all menus and outlives the tabs. Left filled, it would let an
        // earlier test's Copy decide whether Paste is enabled in the next one.
        DirectoryTreeMenu::clipboard() = {};
    }

    // The enabling rules, for the first selected item.
    void menuEnabling_data()
    {
        // The kind is a keyword of this test: menuEnabling builds the selection from it. The two
        // lists hold object names of menu actions.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // Shared by the RootDSE and the unread entry rows. The results root does not use it,
        // because treeCopyEntryAsLdif is disabled there.
        const QStringList always{"treeCopyEntryAsLdif", "treeConnectionSettings"};
        QTest::newRow("RootDSE") << "RootDSE" << (always + QStringList{"treeRefresh"})
                                 << QStringList{"treeDelete", "treeRename", "treeExpand", "treeCut", "treeCopy",
                                                "treePaste",  "treeUp",     "treeCopyDn", "treeImport", "treeLdifImport",
                                                "treeRebind"};
        // A results root has no DN of its own, so what needs an entry, such as Delete, Copy DN or
        // Paste, has to be disabled.
        QTest::newRow("results root") << "results" << QStringList{"treeConnectionSettings"}
                                      << QStringList{"treeRefresh", "treeDelete", "treeCopyDn",
                                                     "treeCopyEntryAsLdif", "treePaste", "treeLdifImport"};
        // This row and the next one differ in hasEmptyChilds: an entry whose children are still
        // unread can be expanded, one that has been read cannot.
        QTest::newRow("unread entry") << "unread"
                                      << (always + QStringList{"treeDelete", "treeRename", "treeExpand", "treeCut",
                                                               "treeCopy", "treePaste", "treeUp", "treeCopyDn",
                                                               "treeRefresh", "treeImport", "treeLdifImport"})
                                      << QStringList{};
        QTest::newRow("read entry") << "read"
                                    << QStringList{"treeDelete", "treeRefresh", "treePaste", "treeAdvanced", "treeRebind",
                                                   "treeNewUser", "treeNewEntryLikeThis", "treeSearch",
                                                   "treeProperties", "treeEditGroupMembership"}
                                    << QStringList{"treeExpand", "treeAddRemoveMembers"};
        // treeAddRemoveMembers depends on the item's type: enabled here, disabled for the plain
        // entry of the row above.
        QTest::newRow("group") << "group" << QStringList{"treeDelete", "treeAddRemoveMembers"} << QStringList{};
        // The first item is an entry, a further one stands for none.
        QTest::newRow("entry and RootDSE") << "with RootDSE" << QStringList{"treeRename", "treeCopyDn"}
                                           << QStringList{"treeDelete", "treeCut", "treeCopy"};
        // Without a selection treeExpand and treeRefresh stay enabled, unlike on the RootDSE,
        // where treeExpand is disabled. The items that act on an entry are off.
        QTest::newRow("nothing selected") << "none" << QStringList{"treeExpand", "treeRefresh"}
                                          << QStringList{"treeDelete", "treeRename", "treeCopyDn", "treeCut"};
    }
    // Builds the selected items by hand and sets the fields that the rules look at, so each row
    // fixes its state exactly instead of depending on what the server returned. Nothing is
    // triggered; only the enabled flags are read.
    void menuEnabling()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        ConnectionSessionTab *tab = openSession(QStringLiteral("menu"));
        // Paste has something to paste (from elsewhere: not into itself).
        DirectoryTreeMenu::clipboard().source = tab->session();
        // Paste needs a source and at least one DN. This one lies outside m_tree, so the rule
        // against pasting an entry into itself does not decide the result.
        DirectoryTreeMenu::clipboard().dns = {QStringLiteral("ou=elsewhere,") + s.baseDn};
        // Set before the menu is built, because the rows expect treeConnectionSettings to be
        // enabled. The function opens nothing and returns false; the pointer is cleared again at
        // the end for the other tests.
        MorrickMainApp::connectionPropertiesEditor = [](QWidget *, const ConnectionPtr &) { return false; };
        // A browser of its own on the tab's session, so that its model holds the hand-made items
        // and not the tree that openSession has read.
        DirectoryBrowser view(tab->session(), tab->browseContext(), nullptr);
        DirectoryTreeModel *model = view.treeModel();
        DirectoryTreeItem *item = nullptr;
        if (kind == QLatin1String("RootDSE")) {
            // An empty DN stands for the RootDSE.
            item = model->addRootItem(QString());
        } else if (kind != QLatin1String("none")) {
            item = model->addRootItem(m_tree->dn());
            item->whatItem = QStringLiteral("Attribute");
            // True for "unread" only; the other kinds count as already read.
            item->hasEmptyChilds = kind == QLatin1String("unread");
            if (kind == QLatin1String("results")) {
                // The shape of a search result's top item: a caption with the number of hits,
                // marked as a root element and without a DN.
                item->text = QStringLiteral("Search Results (3)");
                item->rootElement = true;
                item->childDn.clear();
            }
            if (kind == QLatin1String("group"))
                item->itemType = DirectoryTreeItem::Kind::Group;
        }
        QList<DirectoryTreeItem *> chosen;
        if (item)
            chosen << item;
        // Appended second, so the entry stays the first item. The row expects Rename and Copy DN,
        // which go by the first item, to stay enabled, while Delete, Cut and Copy, which take the
        // whole selection, are disabled by the RootDSE.
        if (kind == QLatin1String("with RootDSE"))
            chosen << model->addRootItem(QString());
        select(&view, chosen);
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(tab, &view));
        for (const QString &name : enabled) {
            QAction *a = menu->findChild<QAction *>(name);
            QVERIFY2(a && a->isEnabled(), qPrintable(name));
        }
        // The action must exist and be disabled; an item that is missing from the menu fails the
        // check too.
        for (const QString &name : disabled) {
            QAction *a = menu->findChild<QAction *>(name);
            QVERIFY2(a && !a->isEnabled(), qPrintable(name));
        }
        MorrickMainApp::connectionPropertiesEditor = nullptr;
        delete tab;
    }

    // The items of other windows open them on the tree's session and
    // its selected entry.
    void menuOpensItsWindows_data()
    {
        // The first column is the action's object name, the second the class name that the opened
        // window reports through its meta object.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("New User") << "treeNewUser" << "NewEntryWizard";
        QTest::newRow("New Entry like this entry") << "treeNewEntryLikeThis" << "NewEntryWizard";
        QTest::newRow("Search") << "treeSearch" << "SearchDialog";
        QTest::newRow("Properties") << "treeProperties" << "EntryPropertiesDialog";
        QTest::newRow("Edit Group Membership") << "treeEditGroupMembership" << "GroupMembershipDialog";
    }
    void menuOpensItsWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        ConnectionSessionTab *tab = openSession(QStringLiteral("menu windows"));
        MorrickMainApp::openSessions.append(tab); // as the main window lists its sessions
        DirectoryBrowser view(tab->session(), tab->browseContext(), nullptr);
        DirectoryTreeItem *entry = view.treeModel()->addRootItem(m_tree->dn());
        entry->whatItem = QStringLiteral("Attribute");
        select(&view, {entry});
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(tab, &view));
        QAction *action = menu->findChild<QAction *>(item);
        QVERIFY(action && action->isEnabled());
        // Modal windows are seen and closed while they run, the others after.
        QStringList seen;
        // A modal dialog runs its own event loop inside trigger(), and timers go on firing there.
        // That is the one chance to note its class and close it; otherwise trigger() would not
        // return.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        // Must run before trigger(). It repeats every 20 ms, so a second modal dialog that follows
        // the first is closed as well.
        closer.start(20);
        action->trigger();
        // Windows that are not modal need the event loop to appear; the timer is still running in
        // case a modal one comes late.
        QTest::qWait(100);
        closer.stop();
        // What is visible now was opened without blocking. The window that holds the tab is left
        // out, because it may be showing and must stay open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != tab->window()) {
                seen << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        // Taken off the list before the check below, which leaves the function when it fails.
        MorrickMainApp::openSessions.removeAll(tab);
        QVERIFY2(seen.contains(window), qPrintable(seen.join(QLatin1Char(','))));
        delete tab;
    }

    // Copy DN gives the whole DN (the tree shows only the first RDN); Up
    // selects the parent.
    void copyDnAndUp()
    {
        // A child of the base, so that Up has a parent to go to and the full DN is longer than the
        // text in the tree.
        const QString leaf = m_tree->addPerson("dnleaf", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("copydn"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *item = shownItem(view, leaf);
        QVERIFY(item);
        // Shows that the copied text cannot come from the item's caption, which holds the RDN
        // alone.
        QCOMPARE(item->text, QStringLiteral("cn=dnleaf"));
        QVERIFY(choose(tab, view, {item}, "treeCopyDn"));
        QCOMPARE(QApplication::clipboard()->text(), leaf);
        QVERIFY(choose(tab, view, {item}, "treeUp"));
        const QModelIndexList selected = view->tree()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(view->treeModel()->item(selected.first())->childDn, m_tree->dn());

        // Rebind using this Entry asks the entry's password.
        Prompts::setAnswerer({});
        // A start value that no dialog would give: if the dialog never opens, the comparison below
        // fails instead of passing on empty text.
        QString dnShown = QStringLiteral("none");
        // Polls until the active modal window is a RebindDialog, then stops and deletes itself, so
        // it acts once.
        auto *timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [timer, &dnShown] {
            auto *dialog = qobject_cast<RebindDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            // The DN and the password are joined by '|'. The expected text ends in '|', which
            // means that the DN is filled in and the password left for the user to type.
            dnShown = dialog->userDnField()->text() + u'|' + dialog->passwordField()->text();
            dialog->close();
        });
        timer->start();
        // Returns only after the timer has closed the dialog, so dnShown, captured by reference,
        // is set by then and still alive.
        QVERIFY(choose(tab, view, {item}, "treeRebind"));
        QCOMPARE(dnShown, leaf + u'|');
        installAnswerer();
        delete tab;
    }

    // A subtree of more than 50 entries goes from server and tree, one log
    // line per entry; with the confirmation off nothing is asked.
    void deleteSubtreeFromTheMenu()
    {
        const QString big = m_tree->addOu("big", m_tree->dn());
        // 60 persons and the entry above them make 61 deletions, the number of log lines expected
        // below.
        for (int i = 0; i < 60; ++i)
            m_tree->addPerson(QStringLiteral("p%1").arg(i), big);
        const QString second = m_tree->addPerson("second", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("delete"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *item = shownItem(view, big);
        QVERIFY(item);
        // The item is destroyed when its entry is deleted, so its id is kept instead of the
        // pointer; itemById then gives null once the item is gone.
        const quint64 id = item->id();

        QVERIFY(choose(tab, view, {item}, "treeDelete"));
        // Compared without waiting, because the question is asked inside the menu call. The count
        // in the text is that of the selected entries: 1, although 61 will be deleted.
        QCOMPARE(promptsOf("DeleteMoveConfirmDialog"),
                 QStringList{DeleteMoveConfirmDialog::deleteMessage() + "\n\n1 selected entry:\n" + big});
        QTRY_VERIFY(!TestTree::exists(m_admin, big));
        QTRY_VERIFY(!view->treeModel()->itemById(id));
        // The log may lag behind the server and the tree, so the count is awaited. An entry
        // deleted or logged twice would push it past 61.
        QTRY_COMPARE(m_log.count(QLatin1String("Deleted Entry: ")), 61);
        QVERIFY(m_log.contains(QLatin1String("Deleted Entry: ") + big + QLatin1Char('\n')));
        // The first job's window must be gone before the second delete starts.
        QTRY_VERIFY(!jobWindowOpen());

        m_prompts.clear();
        m_settings->preferences().confirmDelete = false;
        QVERIFY(choose(tab, view, {shownItem(view, second)}, "treeDelete"));
        QTRY_VERIFY(!TestTree::exists(m_admin, second));
        // Checked only once the entry is gone, when a confirmation would already have been asked
        // and recorded.
        QVERIFY(m_prompts.isEmpty());
        delete tab;
    }

    // Cancel and the error report's Abort stop between entries: what is
    // left stays, and the parent is read again on its next expansion.
    void stoppedDeleteLeavesTheParentUnread()
    {
        // The holder has three children: one for the cancelled job and two for the aborted one. It
        // is the parent whose state is checked after each stop.
        const QString holder = m_tree->addOu("holder", m_tree->dn());
        const QString many = m_tree->addOu("many", holder);
        for (int i = 0; i < 60; ++i)
            m_tree->addPerson(QStringLiteral("m%1").arg(i), many);
        const QString gone = m_tree->addPerson("gone", holder);
        const QString kept = m_tree->addPerson("kept", holder);
        m_settings->preferences().confirmDelete = false;
        ConnectionSessionTab *tab = openSession(QStringLiteral("stopdelete"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *manyItem = shownItem(view, many);
        QVERIFY(manyItem);
        // The holder's item is looked up again by this id after the job, since a pointer to an
        // item may not survive changes to the tree.
        const quint64 holderId = view->treeModel()->findTreeItem(holder)->id();

        // The job deletes itself when it has ended, so the QPointer turning null is the sign that
        // it has finished.
        QPointer<DeleteSubtreeJob> job = TreeEntryJobs::startDelete(view, {manyItem});
        job->cancel();
        QTRY_VERIFY(job.isNull());
        // A server deletes only entries without children, so the top of a subtree goes last. Its
        // presence shows that the job stopped before the end.
        QVERIFY(TestTree::exists(m_admin, many));
        DirectoryTreeItem *holderItem = view->treeModel()->itemById(holderId);
        // The job may have deleted some children, so the tree's list can no longer be relied on.
        // The holder counts as unread again and is fetched on its next expansion.
        QVERIFY(holderItem && holderItem->hasEmptyChilds && !holderItem->alreadyExpanded);

        // A stale item (the entry went behind the tree's back) fails; Abort
        // ends the job before the next selected entry.
        DirectoryTreeItem *goneItem = shownItem(view, gone);
        DirectoryTreeItem *keptItem = shownItem(view, kept);
        QVERIFY(goneItem && keptItem);
        // Selected while it was there (the selection reads the entry).
        select(view, {goneItem, keptItem});
        m_admin.remove(gone);
        // 7 is the error report's Abort; any other prompt gets 0.
        m_answer = [](const PromptRequest &r) { return r.kind == QLatin1String("StatusErrorDialog") ? 7 : 0; };
        QVERIFY(choose(tab, view, {goneItem, keptItem}, "treeDelete"));
        QTRY_COMPARE(promptsOf("StatusErrorDialog").size(), 1);
        QTRY_VERIFY(!jobWindowOpen());
        // Time in which a job that wrongly went on would delete "kept"; without the wait the next
        // check could pass too early.
        QTest::qWait(50);
        QVERIFY(TestTree::exists(m_admin, kept));
        QVERIFY(view->treeModel()->itemById(holderId)->hasEmptyChilds);
        QVERIFY(m_log.contains(QLatin1String("Error:")));

        // The real report: its close box lets the job go on to the next entry.
        const QString stale = m_tree->addPerson("stale", holder);
        const QString next = m_tree->addPerson("next", holder);
        // The holder was left unread by the aborted job, so looking for the new entries reads its
        // children again and finds them.
        DirectoryTreeItem *staleItem = shownItem(view, stale);
        DirectoryTreeItem *nextItem = shownItem(view, next);
        QVERIFY(staleItem && nextItem);
        const quint64 nextId = nextItem->id();
        select(view, {staleItem, nextItem});
        m_admin.remove(stale);
        // From here the real dialogs open, since without an answerer nothing replies in their
        // place.
        Prompts::setAnswerer({});
        QString shown;
        // Armed before the delete starts. It closes the report and stores its text in shown, which
        // turning non-empty proves that the report was up.
        closeNextDialog<StatusErrorDialog>(this, &shown);
        QVERIFY(choose(tab, view, {staleItem, nextItem}, "treeDelete"));
        QTRY_VERIFY(!shown.isEmpty());
        // The contrast to Abort above: after the box is closed, the second selected entry is
        // deleted although the first one failed.
        QTRY_VERIFY(!TestTree::exists(m_admin, next));
        QTRY_VERIFY(!view->treeModel()->itemById(nextId));
        installAnswerer();
        delete tab;
    }

    // Enter renames; Escape and leaving the editor send nothing; a
    // refusal is shown in the real error dialog and the item keeps its name.
    void renameInPlace()
    {
        const QString leaf = m_tree->addPerson("r1", m_tree->dn());
        m_tree->addPerson("taken", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("rename"));
        DirectoryBrowser *view = tab->browser();
        // The rename editor reacts to keys and to losing the focus, and both need a window that is
        // really on the screen.
        m_folder.resize(800, 600);
        m_folder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_folder));
        DirectoryTreeItem *item = shownItem(view, leaf);
        QVERIFY(item);
        // A rename keeps the item and its id while the DN changes, so the id is what finds it
        // before and after.
        const quint64 id = item->id();

        QVERIFY(choose(tab, view, {item}, "treeRename"));
        // The editor is a child of the tree's viewport and is found by its object name. When it
        // closes it disappears from there, which is how the checks below see its end.
        auto *editor = view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename");
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("cn=r1"));
        editor->setText(QStringLiteral("cn=r9"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename"));
        // A rename sent by mistake would reach the server within this time, so the entry still
        // being there means something.
        QTest::qWait(100);
        QVERIFY(TestTree::exists(m_admin, leaf));

        QVERIFY(choose(tab, view, {item}, "treeRename"));
        editor = view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename");
        QVERIFY(editor);
        editor->setText(QStringLiteral("cn=r8"));
        // Moving the focus to the tree takes it from the editor, as a click elsewhere would; the
        // typed "cn=r8" must be dropped.
        view->tree()->setFocus();
        QTRY_VERIFY(!view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename"));
        QTest::qWait(100);
        QVERIFY(TestTree::exists(m_admin, leaf));

        QVERIFY(choose(tab, view, {item}, "treeRename"));
        editor = view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename");
        editor->setText(QStringLiteral("cn=r2"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Only the RDN changes: "cn=r1" under the base becomes "cn=r2" under the same base.
        const QString renamed = QStringLiteral("cn=r2,") + m_tree->dn();
        QTRY_VERIFY(TestTree::exists(m_admin, renamed));
        QVERIFY(!TestTree::exists(m_admin, leaf));
        // The server is changed first and the model follows, so this waits. The item found by the
        // old id has to carry the new DN.
        QTRY_COMPARE(view->treeModel()->itemById(id)->childDn, renamed);
        QCOMPARE(view->treeModel()->itemById(id)->text, QStringLiteral("cn=r2"));
        QTRY_VERIFY(m_log.contains(QLatin1String("Renamed Entry: ") + leaf + QLatin1String(" to ") + renamed));

        // The server refuses a name that is taken.
        Prompts::setAnswerer({});
        QString shown;
        closeNextDialog<StatusErrorDialog>(this, &shown);
        // Goes past the editor and starts the job with a name that a neighbour already has, so the
        // refusal comes from the server.
        QVERIFY(TreeEntryJobs::startRename(view, view->treeModel()->itemById(id), QStringLiteral("cn=taken"), true));
        QTRY_COMPARE(shown, RenameEntryJob::menuTexts().errorText);
        QTRY_VERIFY(!jobWindowOpen());
        // The refused rename must leave the DN of the last successful one on the item.
        QCOMPARE(view->treeModel()->itemById(id)->childDn, renamed);
        QVERIFY(m_log.contains(QLatin1String("Error: ")));
        installAnswerer();
        delete tab;
    }

    // One spelling of a DN whatever the server sent: the tree's text, Copy
    // DN and the rename's editor show RFC 4514 with the fewest escapes and
    // the letters as they are, and the rename takes that text back.
    void oneDnSpellingThatTheRenameTakes()
    {
        // The comma belongs to the value and is escaped in the DN; without the backslash it would
        // end the RDN. The cn attribute below holds the same value without an escape.
        const QString dn = QStringLiteral("cn=Doe\\, J\u00f6hn,") + m_tree->dn();
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("Doe, J\u00f6hn")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("Doe")));
        m_admin.add(entry);
        ConnectionSessionTab *tab = openSession(QStringLiteral("spelling"));
        DirectoryBrowser *view = tab->browser();
        m_folder.resize(800, 600);
        m_folder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_folder));
        DirectoryTreeItem *item = shownItem(view, dn);
        QVERIFY(item);
        const QString shown = QStringLiteral("cn=Doe\\, J\u00f6hn");
        QCOMPARE(item->text, shown);
        QVERIFY(choose(tab, view, {item}, "treeCopyDn"));
        // The base goes through displayForm too, because the copied DN is in the display spelling
        // over its whole length, not just in its first RDN.
        QCOMPARE(QApplication::clipboard()->text(), shown + QLatin1Char(',') + LdapDn::displayForm(m_tree->dn()));

        QVERIFY(choose(tab, view, {item}, "treeRename"));
        auto *editor = view->tree()->viewport()->findChild<QLineEdit *>("inPlaceRename");
        QVERIFY(editor);
        QCOMPARE(editor->text(), shown);
        // Puts the cursor at the end without a selection, so that the typed "s" is added to the
        // text and does not replace it.
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("s"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor's text, escape included, goes back as the new RDN: "cn=Doe\, Jöhn" with an
        // "s" typed after it. Read without its escape, the comma would split the value.
        const QString renamed = QStringLiteral("cn=Doe\\, J\u00f6hns,") + m_tree->dn();
        QTRY_VERIFY(TestTree::exists(m_admin, renamed));
        QVERIFY(!TestTree::exists(m_admin, dn));
        // The same item is checked: its text follows the rename, and the comma keeps its single
        // backslash.
        QTRY_COMPARE(item->text, shown + QLatin1Char('s'));
        delete tab;
    }

    // The windows opened on an entry take its DN in the tree's spelling
    // into their search base, whatever escapes the server wrote.
    void windowsTakeTheDnAsShown_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("Search") << "treeSearch" << "SearchDialog";
        QTest::newRow("LDIF Export") << "treeLdifExport" << "ExportWizard";
        QTest::newRow("CSV Export") << "treeCsvExport" << "ExportWizard";
    }
    void windowsTakeTheDnAsShown()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        // The same value as in the test above, with the comma and the ö written as hex pairs: \2C
        // is the comma and \C3\B6 the two UTF-8 bytes of the ö. Both spellings name one entry.
        const QString dn = QStringLiteral("cn=Doe\\2C J\\C3\\B6hn,") + m_tree->dn();
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("Doe, J\u00f6hn")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("Doe")));
        m_admin.add(entry);
        ConnectionSessionTab *tab = openSession(QStringLiteral("spelling windows"));
        MorrickMainApp::openSessions.append(tab);
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *entryItem = shownItem(view, dn);
        QVERIFY(entryItem);
        QStringList bases;
        QTimer closer;
        // Works for modal and other windows alike, as it goes through all top-level windows and
        // picks those whose class name is the expected one.
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || QString::fromLatin1(w->metaObject()->className()) != window)
                    continue;
                // The search base is one of several combo boxes in the window, so the texts of all
                // are collected and the check looks for the expected one among them.
                for (QComboBox *combo : w->findChildren<QComboBox *>())
                    bases << combo->currentText();
                w->close();
            }
        });
        closer.start(20);
        QVERIFY(choose(tab, view, {entryItem}, item));
        QTRY_VERIFY(!bases.isEmpty());
        closer.stop();
        // The list, the tab and the entry are cleaned up before the last check, which may leave
        // the function. The next row adds the same DN again and would fail if the entry were still
        // there.
        MorrickMainApp::openSessions.removeAll(tab);
        delete tab;
        m_admin.remove(dn);
        QVERIFY2(bases.contains(QStringLiteral("cn=Doe\\, J\u00f6hn,") + LdapDn::displayForm(m_tree->dn())),
                 qPrintable(bases.join(QLatin1Char('|'))));
    }

    // The entry jobs' questions and messages name a DN as the tree shows it.
    void jobMessagesNameTheDnAsShown()
    {
        // An organizational unit this time, so that it can have a child: the refused move into the
        // own subtree needs one.
        LdapEntry entry(QStringLiteral("ou=Doe\\2C J\\C3\\B6hn,") + m_tree->dn());
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("Doe, J\u00f6hn")));
        m_admin.add(entry);
        // As the server writes it, so that the tree's items are found by it.
        const QString doe = m_admin.read(entry.dn()).dn();
        const QString inner = m_tree->addOu("in", doe);
        ConnectionSessionTab *tab = openSession(QStringLiteral("spelling jobs"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *doeItem = shownItem(view, doe);
        QVERIFY(doeItem && shownItem(view, inner));
        const QString shown = QStringLiteral("ou=Doe\\, J\u00f6hn,") + LdapDn::displayForm(m_tree->dn());
        // Makes sure that the expected spelling is the one displayForm gives, so a mismatch in the
        // messages below is the job's doing.
        QCOMPARE(LdapDn::displayForm(doe), shown);

        // One Cut serves both pastes below: a refused move leaves the clipboard filled.
        QVERIFY(choose(tab, view, {doeItem}, "treeCut"));
        QVERIFY(choose(tab, view, {shownItem(view, inner)}, "treePaste"));
        // The target is the child of the entry being moved. The message must carry the shown
        // spelling, not the server's.
        QTRY_COMPARE(promptsOf("MessageBox"), QStringList{"Cannot move an entry to its subentry\n DN: " + shown});
        // The entry is pasted onto itself, which has a message of its own.
        QVERIFY(choose(tab, view, {shownItem(view, doe)}, "treePaste"));
        QTRY_COMPARE(promptsOf("MessageBox").size(), 2);
        QCOMPARE(promptsOf("MessageBox").last(),
                 "Cannot move entry DN: " + shown + "\n The destination is the same as the source");
        QTRY_VERIFY(!jobWindowOpen());
        QCOMPARE(TreeEntryJobs::selectionText({doe}), "1 selected entry:\n" + shown);
        // The entry and its one child are still there, so neither refused move has taken anything
        // away.
        QCOMPARE(count(doe), 2);
        delete tab;
        // The child goes first, because the server does not delete an entry that has children.
        m_admin.remove(inner);
        m_admin.remove(doe);
    }

    // An entry with children: its expanded item reads its children again
    // under the new name; an entry right under the root is named by its RDN
    // alone; code 66 gets the advice.
    void renameNonLeaf()
    {
        const QString parent = m_tree->addOu("p", m_tree->dn());
        m_tree->addPerson("child", parent);
        ConnectionSessionTab *tab = openSession(QStringLiteral("renameparent"));
        DirectoryBrowser *view = tab->browser();
        // Showing the child expands its parent, which is the state this test needs; it is
        // confirmed below.
        QVERIFY(shownItem(view, QStringLiteral("cn=child,") + parent));
        DirectoryTreeItem *item = view->treeModel()->findTreeItem(parent);
        const quint64 id = item->id();
        QVERIFY(view->tree()->isExpanded(view->treeModel()->indexOf(item)));
        QVERIFY(TreeEntryJobs::startRename(view, item, QStringLiteral("ou=q"), true));
        const QString moved = QStringLiteral("ou=q,") + m_tree->dn();
        QTRY_VERIFY(TestTree::exists(m_admin, moved));
        // The children's DNs end in the parent's old name, so the items have to be read again; the
        // child must turn up under "ou=q".
        QTRY_VERIFY(view->treeModel()->findTreeItem(QStringLiteral("cn=child,") + moved));
        QVERIFY(!view->treeModel()->findTreeItem(QStringLiteral("cn=child,") + parent));
        QCOMPARE(view->treeModel()->itemById(id)->childDn, moved);

        // With an empty parent the result is the RDN without a trailing comma; with a parent the
        // two are joined by one.
        QCOMPARE(RenameEntryJob::newDnOf(QStringLiteral("dc=b"), QString()), QStringLiteral("dc=b"));
        QCOMPARE(RenameEntryJob::newDnOf(QStringLiteral("cn=b"), QStringLiteral("ou=x")), QStringLiteral("cn=b,ou=x"));
        // Only the text is checked here; no refusal is provoked on the server.
        QVERIFY(RenameEntryJob::nonLeafAdvice().startsWith(QLatin1String("Not Allowed on Non-leaf \n\n")));
        delete tab;
    }

    // Copy and Paste into the source's own parent: a new name is asked for
    // and goes into the entry too; the children follow under it; a value
    // with a comma stays one RDN. Cancel Copy stops the job.
    void copyIntoTheSameParent()
    {
        const QString src = m_tree->addOu("src", m_tree->dn());
        const QString sub = m_tree->addOu("sub", src);
        m_tree->addPerson("x", sub);
        // The comma is part of the value, so a copy that split the name at commas would make two
        // RDNs of it.
        const QString comma = QStringLiteral("cn=a\\, b,") + m_tree->dn();
        LdapEntry commaEntry(comma);
        commaEntry.attributes().insert(LdapAttribute("objectClass", QStringLiteral("person")));
        commaEntry.attributes().insert(LdapAttribute("cn", QStringLiteral("a, b")));
        commaEntry.attributes().insert(LdapAttribute("sn", QStringLiteral("b")));
        m_admin.add(commaEntry);
        ConnectionSessionTab *tab = openSession(QStringLiteral("copysame"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *base = view->treeModel()->findTreeItem(m_tree->dn());
        QVERIFY(choose(tab, view, {shownItem(view, src), shownItem(view, comma)}, "treeCopy"));
        // The target is the parent of both sources, so each copy would get the DN of its own
        // source. That is what brings up the question for a new name.
        QVERIFY(choose(tab, view, {base}, "treePaste"));
        // m_answer is empty, so the question gets 0 and the copy goes on under the offered name:
        // "src" becomes "Copy of src".
        const QString copy = QStringLiteral("ou=Copy of src,") + m_tree->dn();
        QTRY_VERIFY(!jobWindowOpen());
        QTRY_VERIFY(TestTree::exists(m_admin, QStringLiteral("cn=x,ou=sub,") + copy));
        // The naming attribute has to change with the DN, because the server expects an entry to
        // hold the value that its RDN names.
        QCOMPARE(readValue(m_admin, copy, "ou"), QStringLiteral("Copy of src"));
        const QString commaCopy = QStringLiteral("cn=Copy of a\\, b,") + m_tree->dn();
        QVERIFY2(TestTree::exists(m_admin, commaCopy), qPrintable(m_log + m_prompts.join(u'\n')));
        QCOMPARE(readValue(m_admin, commaCopy, "cn"), QStringLiteral("Copy of a, b"));
        // Once for each selected source, none for the children.
        QCOMPARE(promptsOf("DnConflictDialog").size(), 2);
        QCOMPARE(promptsOf("DnConflictDialog").first(), "Enter a new name for entry DN: '" + src + "'");
        // The source keeps its three entries: src, sub and x.
        QCOMPARE(count(src), 3);
        // The expanded target shows the copies, selected.
        QTRY_VERIFY(view->treeModel()->findTreeItem(copy));
        QCOMPARE(view->tree()->selectionModel()->selectedRows().size(), 2);
        // Three entries of src and the one with the comma: 4 lines.
        QTRY_COMPARE(m_log.count(QLatin1String("Copied Entry ")), 4);

        m_prompts.clear();
        // For the question about the name 7 is Cancel Copy; other prompts would get 0.
        m_answer = [](const PromptRequest &r) { return r.kind == QLatin1String("DnConflictDialog") ? 7 : 0; };
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(src)}, "treeCopy"));
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(m_tree->dn())}, "treePaste"));
        QTRY_COMPARE(promptsOf("DnConflictDialog").size(), 1);
        QTRY_VERIFY(!jobWindowOpen());
        // The job ended at the name question, so it never came to the entries that already exist.
        // The counts below show that nothing was added.
        QVERIFY(promptsOf("OverwriteConfirmDialog").isEmpty());
        QCOMPARE(count(copy), 3);
        QCOMPARE(m_log.count(QLatin1String("Copied Entry ")), 4);
        delete tab;
    }

    // To the second server: no name question, existing entries get the
    // overwrite question, Yes To All holds for the rest, No skips a subtree.
    void copyToAnotherServer()
    {
        QTemporaryDir dir;
        // Runs in a directory of its own. The directory is declared first, so it is removed only
        // after the server object has been destroyed.
        SecondServer second(dir.path() + QStringLiteral("/second"), true);
        QVERIFY(second.server().isValid());
        LdapConnection other;
        // A direct connection to the second server, used for changing and checking the target
        // apart from the tab under test.
        openWithBase(other, second.server());

        const QString src = m_tree->addOu("far", m_tree->dn());
        m_tree->addPerson("f1", m_tree->addOu("inner", src));
        m_tree->addPerson("f2", src);
        ConnectionSessionTab *from = openSession(QStringLiteral("from"));
        ConnectionPtr record = secondServerRecord(QStringLiteral("to"), second.server());
        ConnectionSessionTab *to = openFixtureSession(record, &m_folder, &m_folder);
        // The second tab was not opened by openSession, so its log is attached here; the job's
        // lines are looked for in m_log.
        to->sessionLog()->attachView(&m_logSink, [this](const QString &text) { m_log += text; });
        QTRY_VERIFY(to->browser()->treeModel()->topLevelCount() == 1);
        DirectoryTreeItem *target = to->browser()->treeModel()->topLevelItem(0);
        const QString copied = QStringLiteral("ou=far,") + s.baseDn;

        QVERIFY(choose(from, from->browser(), {shownItem(from->browser(), src)}, "treeCopy"));
        QVERIFY(choose(to, to->browser(), {target}, "treePaste"));
        QTRY_VERIFY(!jobWindowOpen());
        QTRY_VERIFY(TestTree::exists(other, QStringLiteral("cn=f1,ou=inner,") + copied));
        QVERIFY(TestTree::exists(other, QStringLiteral("cn=f2,") + copied));
        // The DN was free on the other server, so neither a new name nor an overwrite had to be
        // asked for.
        QVERIFY(m_prompts.isEmpty());

        // Changed on the target, then copied again with Yes To All.
        other.modify(QStringLiteral("cn=f2,") + copied,
                     {LdapModification(LdapModification::Replace, LdapAttribute("sn", QStringLiteral("changed")))});
        m_answer = [](const PromptRequest &r) {
            return r.kind == QLatin1String("OverwriteConfirmDialog") ? 9997 : 0;
        };
        // Copy leaves the clipboard filled, so the same source can be pasted again without a
        // second Copy.
        QVERIFY(choose(to, to->browser(), {to->browser()->treeModel()->topLevelItem(0)}, "treePaste"));
        // Four entries exist already, far, inner, f1 and f2, but one question is recorded, for the
        // top one. 9997 is Yes To All and covers the others.
        QTRY_COMPARE(promptsOf("OverwriteConfirmDialog"),
                     QStringList{"Ldap entry DN: " + copied + " already exists, Overwrite?"});
        QTRY_VERIFY(!jobWindowOpen());
        // The value "changed" has been replaced by the source's own, which shows that the
        // overwrite reached down to a child.
        QTRY_COMPARE(readValue(other, QStringLiteral("cn=f2,") + copied, "sn"), QStringLiteral("f2"));
        QCOMPARE(count(src), 4);

        // No: the subtree stays as it is on the target.
        m_prompts.clear();
        other.modify(QStringLiteral("cn=f2,") + copied,
                     {LdapModification(LdapModification::Replace, LdapAttribute("sn", QStringLiteral("changed")))});
        // 9996 is No. One question has to be enough, because refusing the top entry leaves out
        // everything below it.
        m_answer = [](const PromptRequest &r) {
            return r.kind == QLatin1String("OverwriteConfirmDialog") ? 9996 : 0;
        };
        QVERIFY(choose(to, to->browser(), {to->browser()->treeModel()->topLevelItem(0)}, "treePaste"));
        QTRY_COMPARE(promptsOf("OverwriteConfirmDialog").size(), 1);
        QTRY_VERIFY(!jobWindowOpen());
        QTRY_VERIFY(m_log.contains(QLatin1String("Skipping Entry ") + copied));
        // The changed value survives, so the skipped subtree was not written to.
        QCOMPARE(readValue(other, QStringLiteral("cn=f2,") + copied, "sn"), QStringLiteral("changed"));
        delete to;
        delete from;
    }

    // Code that copies (drag and drop will) calls the job with DNs. An
    // entry that cannot be read is reported in the log and at the end; an
    // overwrite that would land on the source itself is refused.
    void copyFromCode()
    {
        const QString src = m_tree->addOu("code", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("code"));
        const QString missing = QStringLiteral("ou=missing,") + m_tree->dn();
        // The standard prompts still go through the answerer, so the questions of a job started
        // from code are recorded as well.
        TreeJobPrompts prompts = TreeEntryJobs::standardPrompts(nullptr, tab->sessionLog());
        auto *job = new CopyEntriesJob(nullptr, tab->session(), {missing}, tab->session(), m_tree->dn(),
                                       CopyEntriesJob::menuTexts(), prompts);
        // The job deletes itself at its end; the plain pointer must not be used after that, and
        // the QPointer tells when.
        QPointer<CopyEntriesJob> running(job);
        job->start();
        QTRY_VERIFY(running.isNull());
        // One report while the job runs, then one closing message that lists the DNs it could not
        // read.
        QCOMPARE(promptsOf("StatusErrorDialog").size(), 1);
        QCOMPARE(promptsOf("MessageBox"), QStringList{"These entries could not be read and were not copied:\n" + missing});
        QTRY_VERIFY(m_log.contains(QLatin1String("Error: Entry ") + missing + QLatin1String(" could not be read")));

        // A new name that is the source's own in other letters.
        prompts.askNewName = [](const QString &dn, const QString &, QString &newDn) {
            newDn = dn.toUpper();
            return int(TreeJobPrompts::Ok);
        };
        // Overwriting is allowed here, so what keeps the source from being overwritten by itself
        // is the job's own comparison.
        prompts.askOverwrite = [](const QString &) { return int(TreeJobPrompts::Yes); };
        job = new CopyEntriesJob(nullptr, tab->session(), {src}, tab->session(), m_tree->dn(),
                                 CopyEntriesJob::menuTexts(), prompts);
        running = job;
        job->start();
        QTRY_VERIFY(running.isNull());
        QVERIFY(TestTree::exists(m_admin, src));
        QTRY_VERIFY(m_log.contains(QLatin1String("Skipping Entry ")));
        QVERIFY(CopyEntriesJob::isSameServer(tab->session(), tab->session(), src));
        delete tab;
    }

    // Paste after Cut moves; the refusals of moving into the own subtree
    // and onto itself; a source whose copy was skipped stays with its
    // parents and is named.
    void moveEntries()
    {
        // Three entries, mv, in and c1: the number to be found afterwards wherever the subtree is.
        const QString mv = m_tree->addOu("mv", m_tree->dn());
        const QString inner = m_tree->addOu("in", mv);
        m_tree->addPerson("c1", inner);
        const QString dest = m_tree->addOu("dest", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("move"));
        DirectoryBrowser *view = tab->browser();
        DirectoryTreeItem *mvItem = shownItem(view, mv);
        QVERIFY(shownItem(view, inner) && shownItem(view, dest));

        // The clipboard filled here lasts through both refused pastes and is used up by the
        // successful one.
        QVERIFY(choose(tab, view, {mvItem}, "treeCut"));
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(inner)}, "treePaste"));
        QTRY_COMPARE(promptsOf("MessageBox"), QStringList{"Cannot move an entry to its subentry\n DN: " + mv});
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(mv)}, "treePaste"));
        QTRY_COMPARE(promptsOf("MessageBox").size(), 2);
        QCOMPARE(promptsOf("MessageBox").last(),
                 "Cannot move entry DN: " + mv + "\n The destination is the same as the source");
        QTRY_VERIFY(!jobWindowOpen());
        QCOMPARE(count(mv), 3);

        m_prompts.clear();
        // A moved entry gets a new item under its target, so the item with this id has to vanish.
        const quint64 mvId = view->treeModel()->findTreeItem(mv)->id();
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(dest)}, "treePaste"));
        const QString moved = QStringLiteral("ou=mv,") + dest;
        QTRY_VERIFY(!TestTree::exists(m_admin, mv));
        QCOMPARE(count(moved), 3);
        QTRY_VERIFY(!view->treeModel()->itemById(mvId));
        // Asked first, naming the entry; once moved, nothing is left to paste.
        QCOMPARE(m_prompts, QStringList{"DeleteMoveConfirmDialog: " + DeleteMoveConfirmDialog::moveMessage() + "\n\n"
                                        + TreeEntryJobs::selectionText({mv})});
        QTRY_VERIFY(!DirectoryTreeMenu::clipboard().source && DirectoryTreeMenu::clipboard().dns.isEmpty());
        // With the clipboard emptied, Paste is disabled and choose gives false.
        QVERIFY(!choose(tab, view, {view->treeModel()->findTreeItem(m_tree->dn())}, "treePaste"));

        // Back again, with an entry of that name in the way and "No".
        const QString blocker = m_tree->addOu("mv", m_tree->dn());
        m_answer = [](const PromptRequest &r) {
            return r.kind == QLatin1String("OverwriteConfirmDialog") ? 9996 : 0;
        };
        // Filled by hand the way a Cut would leave it, and pasted without the menu.
        DirectoryTreeMenu::clipboard() = {tab->session(), view, {moved}, true};
        DirectoryTreeMenu::paste(view, view->treeModel()->findTreeItem(m_tree->dn()));
        QTRY_COMPARE(promptsOf("MessageBox").size(), 1);
        // The message ends with the DN of the source that was left in place.
        QVERIFY(promptsOf("MessageBox").first().endsWith(QLatin1Char('\n') + moved));
        QTRY_VERIFY(!jobWindowOpen());
        // Neither side has changed: the source still has its three entries and the blocker is
        // still alone.
        QCOMPARE(count(moved), 3);
        QCOMPARE(count(blocker), 1);
        delete tab;
    }

    // Paste after Copy goes where a drop of the entry may go: not onto the
    // entry itself, nor into its direct child.
    void pasteAfterCopyGoesWhereADropMay()
    {
        const QString nest = m_tree->addOu("nest", m_tree->dn());
        const QString kid = m_tree->addOu("kid", nest);
        ConnectionSessionTab *tab = openSession(QStringLiteral("nest"));
        DirectoryBrowser *view = tab->browser();
        QVERIFY(shownItem(view, kid));
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(nest)}, "treeCopy"));
        QVERIFY(!choose(tab, view, {view->treeModel()->findTreeItem(nest)}, "treePaste"));
        QVERIFY(!choose(tab, view, {view->treeModel()->findTreeItem(kid)}, "treePaste"));
        // Calls paste directly, past the disabled menu item, so paste itself has to refuse the
        // target as well.
        DirectoryTreeMenu::paste(view, view->treeModel()->findTreeItem(kid));
        // A paste that wrongly started a job would show its window or new entries by now.
        QTest::qWait(100);
        QVERIFY(!jobWindowOpen());
        QCOMPARE(count(nest), 2);
        QVERIFY(m_prompts.isEmpty());
        // Its parent takes it, under a new name.
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(m_tree->dn())}, "treePaste"));
        // The child was copied along with its parent and lies under the new name.
        QTRY_VERIFY(TestTree::exists(m_admin, QStringLiteral("ou=kid,ou=Copy of nest,") + m_tree->dn()));
        QCOMPARE(count(nest), 2);
        delete tab;
    }

    // A table that shows a moved entry shows it at its new place; one that
    // shows a deleted entry shows nothing.
    void tablesFollowMovedAndDeletedEntries()
    {
        const QString moving = m_tree->addOu("following", m_tree->dn());
        const QString child = m_tree->addPerson("fc", moving);
        const QString dest = m_tree->addOu("followdest", m_tree->dn());
        ConnectionSessionTab *tab = openSession(QStringLiteral("follow"));
        DirectoryBrowser *view = tab->browser();
        QVERIFY(shownItem(view, child) && shownItem(view, dest));
        // Cut comes before showEntry because choosing a menu item selects the entry, and the
        // selection would change what the table shows.
        QVERIFY(choose(tab, view, {view->treeModel()->findTreeItem(moving)}, "treeCut"));
        view->showEntry(child);
        QVERIFY(requestDone(view->entryRequest()));
        QCOMPARE(view->currentDn(), child);
        // Called directly and not through choose, which would select the target and take the child
        // out of the table.
        DirectoryTreeMenu::paste(view, view->treeModel()->findTreeItem(dest));
        const QString moved = QStringLiteral("ou=following,") + dest;
        // The table shows a child of the moved entry, so its DN has to be worked out from the
        // parent's move: the part above "cn=fc" is replaced by the new place.
        QTRY_COMPARE(view->currentDn(), QStringLiteral("cn=fc,") + moved);
        QTRY_VERIFY(!jobWindowOpen());

        DirectoryTreeItem *movedItem = shownItem(view, moved);
        QVERIFY(movedItem);
        // Choosing the item selects it, so the table shows the very entry that is then deleted.
        QVERIFY(choose(tab, view, {movedItem}, "treeDelete"));
        QTRY_VERIFY(!TestTree::exists(m_admin, moved));
        QTRY_VERIFY(view->currentDn().isEmpty());
        delete tab;
    }

    // A session that cannot read a level whole (the server's limit for
    // this user cuts its one-level reads) still moves the whole subtree
    // within one server: the move is one request, and the server carries
    // everything below.
    void moveWithinOneServerIsOneRequest()
    {
        const QString wide = m_tree->addOu("wide", m_tree->dn());
        // Seven persons and their parent make the 8 entries expected at the target.
        for (int i = 0; i < 7; ++i)
            m_tree->addPerson(QStringLiteral("w%1").arg(i), wide);
        const QString dest = m_tree->addOu("widedest", m_tree->dn());
        ConnectionPtr record = fixtureRecord(QStringLiteral("limited"), m_tree->dn());
        // The source session binds as the user with the limited reads; the target session binds as
        // usual.
        record->setBindDN(QStringLiteral("uid=oscar,ou=People,") + s.baseDn);
        record->setPassword(TestServer::samplePassword());
        ConnectionSessionTab *from = openFixtureSession(record, &m_folder, &m_folder);
        ConnectionSessionTab *to = openSession(QStringLiteral("unlimited"));
        TreeJobPrompts prompts = TreeEntryJobs::standardPrompts(nullptr, to->sessionLog());
        auto *job = new MoveEntriesJob(nullptr, from->session(), {wide}, to->session(), dest,
                                       MoveEntriesJob::menuTexts(), prompts);
        QPointer<MoveEntriesJob> running(job);
        job->start();
        QTRY_VERIFY(running.isNull());
        // A job that read the level in order to copy it would have met the limit and reported it.
        QVERIFY(promptsOf("StatusErrorDialog").isEmpty() && promptsOf("MessageBox").isEmpty());
        QCOMPARE(count(wide), 0);
        QCOMPARE(count(QStringLiteral("ou=wide,") + dest), 8);
        // The log names the top entry's move; the children went with it on the server.
        QTRY_VERIFY(m_log.contains(QLatin1String("Moved Entry ") + wide + QLatin1String(" to ou=wide,") + dest));
        delete to;
        delete from;
    }

    // The server refuses the move (an anonymous target session): the real
    // error dialog opens, and nothing of the source is deleted.
    void moveRefusedByTheServer()
    {
        const QString kept = m_tree->addOu("keptsrc", m_tree->dn());
        m_tree->addPerson("k1", kept);
        const QString dest = m_tree->addOu("nodest", m_tree->dn());
        ConnectionSessionTab *from = openSession(QStringLiteral("movefrom"));
        ConnectionSessionTab *to = openSession(QStringLiteral("moveto"), {}, false);
        QVERIFY(choose(from, from->browser(), {shownItem(from->browser(), kept)}, "treeCut"));
        // The answerer is cleared on the next line, so a confirmation would open as a real dialog
        // and hold up the paste. It is switched off instead.
        m_settings->preferences().confirmMove = false;
        Prompts::setAnswerer({});
        QString shown;
        // Armed before the paste, so the report is closed as soon as it opens and its text can be
        // compared.
        closeNextDialog<StatusErrorDialog>(this, &shown);
        QVERIFY(choose(to, to->browser(), {shownItem(to->browser(), dest)}, "treePaste"));
        QTRY_COMPARE(shown, MoveEntriesJob::menuTexts().errorText);
        QTRY_VERIFY(!jobWindowOpen());
        // Leaves time for a deletion that would wrongly follow the refusal; only then do the
        // counts tell anything.
        QTest::qWait(50);
        QCOMPARE(count(kept), 2);
        QCOMPARE(count(dest), 1);
        QVERIFY(from->browser()->treeModel()->findTreeItem(kept));
        // One server: the move was one request, which the server refused.
        QVERIFY(m_log.contains(QLatin1String("Error:Error Occured while moving entry DN:") + kept));
        // The job must not fall back to copying entry by entry after the refusal.
        QVERIFY(!m_log.contains(QLatin1String("Copied Entry ")));
        installAnswerer();
        delete to;
        delete from;
    }

    // A job works on the sessions it was started with: closing the source
    // stops it and says so.
    void closedSessionStopsTheJob()
    {
        const QString src = m_tree->addOu("closing", m_tree->dn());
        // Enough entries that the job has not finished when the source is closed.
        for (int i = 0; i < 60; ++i)
            m_tree->addPerson(QStringLiteral("z%1").arg(i), src);
        const QString dest = m_tree->addOu("closingdest", m_tree->dn());
        ConnectionSessionTab *from = openSession(QStringLiteral("closingfrom"));
        ConnectionSessionTab *to = openSession(QStringLiteral("closingto"));
        TreeJobPrompts prompts = TreeEntryJobs::standardPrompts(nullptr, to->sessionLog());
        auto *job = new MoveEntriesJob(nullptr, from->session(), {src}, to->session(), dest,
                                       MoveEntriesJob::menuTexts(), prompts);
        QPointer<MoveEntriesJob> running(job);
        job->start();
        // Closed right after start, before this function lets the event loop run again, so the job
        // meets the closed session while it still has work to do.
        from->closeConnection();
        QTRY_VERIFY(running.isNull());
        QCOMPARE(promptsOf("MessageBox"), QStringList{"The connection \"closingfrom\" was closed: the job stopped."});
        // All 60 persons and their parent are still at the source: the stopped move has deleted
        // nothing.
        QCOMPARE(count(src), 61);
        delete to;
        delete from;
    }
};

// Makes a QApplication, which the widgets need, and runs the private slots as tests. The moc
// output is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestTreeEntryJobs)
#include "tst_TreeEntryJobs.moc"
