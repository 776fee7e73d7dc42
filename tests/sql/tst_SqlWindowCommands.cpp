/*
 * Drives one main window by its actions, shortcuts and widgets, and reads back tabs, tool bars,
 * history, files and server entries. initTestCase builds the settings store and the window that
 * the tests share; each test opens a session of its own and closes it at the end, so the next one
 * starts without any. Prompts are answered by a function that records them, which keeps message
 * boxes from blocking a test. Replies from the server arrive later than the command that asked for
 * them, so the tests wait for them before they compare.
 */
#include "certs/CertManager.h"
#include "connections/SettingsStore.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/SqlWindowCommands.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"

#include "MainWindowFixture.h"
#include "FixtureSession.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

// The main window's SQL commands against the test server: the SQL window
// command opens the current session's SQL tab with the SQL editing tools,
// Run (F3) sends the editor's statement into a results tab, and the
// commands follow the tab that is shown.
class TestSqlWindowCommands : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();

    // Serves as the certificate folder and as the working directory. QTemporaryDir deletes it with
    // its content when the test object goes.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    // Collects each prompt request in order. It is not emptied between tests, so a test that
    // counts prompts has to clear it first.
    QList<PromptRequest> m_prompts;
    // What the answerer returns to each prompt. The tests share it, so one that sets Cancel must
    // put Ok back, or later questions would be turned down too.
    int m_answer = DialogCode::Ok;

    static bool enabled(const char *id) { return MorrickMainApp::action(QString::fromLatin1(id))->isEnabled(); }
    // isVisible() is true only while the window around the tool bar is shown as well, so these
    // checks depend on the show() in initTestCase.
    static bool shown(const char *toolBar) { return MorrickMainApp::toolBar(QString::fromLatin1(toolBar))->isVisible(); }

    ConnectionSessionTab *openSession(const QString &name)
    {
        return openFixtureSession(fixtureRecord(name, s.baseDn, QStringLiteral("1000")), m_window,
                                  MorrickMainApp::connectionTabFolder);
    }

    static QWidget *currentInnerTab(ConnectionSessionTab *session) { return session->innerFolder()->currentWidget(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // On POSIX systems, writing to a socket the other side has closed raises SIGPIPE, which
        // ends the process by default. Ignored, the write reports an error instead.
        LdapConnection::ignoreSigpipe();
        CertManager::setHomeFolder(m_home.path());
        QVERIFY(QDir::setCurrent(m_home.path()));
        SessionLog::setLogToFileSource([] { return false; });
        m_store = openMainWindowStore();
        m_store->preferences().showSearchToolBar = true;
        // The answerer holds this test object by pointer, so it must be taken out again before the
        // object goes; cleanupTestCase does that first.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts.append(request);
            return m_answer;
        });
        // enabled() uses the action it finds by id without checking it, so the SQL actions have to
        // exist before the first test asks for them.
        SqlWindowCommands::install();
        m_window = new MorrickMainApp;
        m_window->resize(1400, 900);
        m_window->show();
        // Shortcuts sent to the window and the visibility checks need a window that is really on
        // the screen, not just one that was asked to show.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        closeMainWindow(m_window, m_store);
    }

    // Qt Test runs the slots in the order they are declared, and this one relies on coming early:
    // it does not clear m_prompts, yet expects it to be empty after the first run of a statement.
    void sqlWindowAndRunFollowTheSession()
    {
        // No session: nothing to open an SQL tab in, nothing to run.
        QVERIFY(!enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
        // Tool bars are looked up by id. "8" carries the SQL editing tools and "7" the quick
        // search, and the checks below expect at most one of the two at a time.
        QVERIFY(!shown("8"));

        ConnectionSessionTab *session = openSession(QStringLiteral("Sql commands"));
        QVERIFY(enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
        QVERIFY(shown("7"));

        // Ctrl+W reaches the SQL window command: the SQL tab, its tools in
        // place of the quick search.
        QTest::keyClick(m_window, Qt::Key_W, Qt::ControlModifier);
        SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
        QVERIFY(tab);
        QCOMPARE(currentInnerTab(session), tab);
        QCOMPARE(session->innerFolder()->tabText(session->innerFolder()->indexOf(tab)), SqlTab::title());
        QVERIFY(shown("8"));
        QVERIFY(!shown("7"));
        QVERIFY(!shown("10"));
        QCOMPARE(m_window->toolBarArea(MorrickMainApp::toolBar(QStringLiteral("8"))), Qt::TopToolBarArea);
        QVERIFY(enabled("RunSqlAction"));
        QVERIFY(!enabled("UndoTypingAction"));
        // The navigation history names a place by kind and title. This entry for the SQL tab is
        // the one that the Back action returns to further down.
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Tab: ") + SqlTab::title());

        // The command again shows the same tab.
        MorrickMainApp::action("SqlWindowAction")->trigger();
        QCOMPARE(SqlWorkspace::of(session)->sqlTab(), tab);

        tab->editor()->setFocus();
        QTest::keyClicks(tab->editor(), QStringLiteral("select cn, mail from ou=People,") + s.baseDn
                                            + QStringLiteral(" where uid='a*'"));
        // The same action was off while the editor was empty. Typing gives the document something
        // to undo, which is what switches it on.
        QVERIFY(enabled("UndoTypingAction"));
        MorrickMainApp::action("UndoTypingAction")->trigger();
        QVERIFY(enabled("RedoTypingAction"));
        MorrickMainApp::action("RedoTypingAction")->trigger();
        // Undo may take back the typed characters in one step or several, as the editor merges
        // them. Undo followed by redo has to restore the end of the text either way.
        QVERIFY(tab->editor()->toPlainText().endsWith(QStringLiteral("where uid='a*'")));

        // F3 runs it: a results tab with the fixture's one matching person.
        const int tabs = session->innerFolder()->count();
        QTest::keyClick(m_window, Qt::Key_F3);
        // The results tab is there as soon as the key press returns. Its entries come later, which
        // is why the title of the root item is waited for below.
        QCOMPARE(session->innerFolder()->count(), tabs + 1);
        auto *results = qobject_cast<SqlResultsTab *>(currentInnerTab(session));
        QVERIFY(results);
        QTRY_COMPARE(results->rootItem()->text, QStringLiteral("Search Results (1)"));
        QVERIFY(m_prompts.isEmpty());
        // The history puts the newest row first, so first() is the statement that was just run.
        QCOMPARE(m_store->getSqlHistory().first().connectionName, QStringLiteral("Sql commands"));
        QCOMPARE(m_store->getSqlHistory().first().results, QStringLiteral("1 item(s) displayed"));

        // A results tab is an entry view: the quick search is back and the
        // editor's commands rest.
        QVERIFY(!shown("8"));
        QVERIFY(shown("7"));
        QVERIFY(!enabled("RunSqlAction"));
        QVERIFY(!enabled("UndoTypingAction"));

        // Back to the SQL tab: Run again.
        MorrickMainApp::action("BackAction")->trigger();
        QCOMPARE(currentInnerTab(session), tab);
        QVERIFY(enabled("RunSqlAction"));
        QVERIFY(shown("8"));

        // The Schema View has neither kind of tools.
        session->innerFolder()->setCurrentWidget(session->schemaTab());
        QVERIFY(!shown("8"));
        QVERIFY(!shown("7"));
        QVERIFY(!shown("10"));
        session->innerFolder()->setCurrentWidget(session->tableViewTab());
        QVERIFY(shown("7"));

        // Without a session there is no SQL editing tool bar left.
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
        QVERIFY(!shown("8"));
        QVERIFY(!enabled("SqlWindowAction"));
        QVERIFY(!enabled("RunSqlAction"));
    }

    void resultsTabCountsAndHistory()
    {
        ConnectionSessionTab *session = openSession(QStringLiteral("Sql results"));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
        tab->editor()->setPlainText(QStringLiteral("select cn from ou=People,") + s.baseDn
                                    + QStringLiteral(" where sn='M*'"));
        MorrickMainApp::action("RunSqlAction")->trigger();
        auto *results = qobject_cast<SqlResultsTab *>(currentInnerTab(session));
        QVERIFY(results);
        // The number of matches is not fixed here, so the wait looks for the start of the title
        // only. The count is then taken from the children of the root item.
        QTRY_VERIFY(results->rootItem()->text.startsWith(QStringLiteral("Search Results (")));
        const int found = int(results->rootItem()->children().size());
        // The steps below select the first child, so at least one match is a precondition for
        // them.
        QVERIFY(found >= 1);

        // The root counts its entries in the status line and becomes the
        // current place; an entry shows the statement's columns only.
        const QModelIndex root = results->treeModel()->indexOf(results->rootItem());
        results->tree()->setCurrentIndex(root);
        // The label uses the singular for exactly one entry: 1 gives "1 Item" and 3 gives "3
        // Items".
        QCOMPARE(MorrickMainApp::itemCountLabel->text(),
                 QString::number(found) + (found == 1 ? QStringLiteral(" Item") : QStringLiteral(" Items")));
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Entry: ") + results->rootItem()->text);
        results->tree()->setCurrentIndex(results->treeModel()->index(0, 0, root));
        QVERIFY(requestDone(results->entryRead()));
        QVERIFY(MorrickMainApp::itemCountLabel->text().isEmpty());
        // An empty table would let the loop below pass without checking anything, so rows are
        // waited for first.
        QTRY_VERIFY(results->rowModel()->rowCount() > 0);
        for (const AttributeRow &row : results->rowModel()->rows())
            QCOMPARE(row.attributeName, QStringLiteral("cn"));

        // Closing it goes back to the SQL tab, and its places go with it.
        session->closeInnerTab(session->innerFolder()->indexOf(results));
        QCOMPARE(currentInnerTab(session), tab);
        // Places that outlived their tab would let Back lead to a view that is gone, so no "Entry:
        // " place may be left over.
        for (const NavigationPlace &place : MorrickMainApp::history.backPlaces())
            QVERIFY2(!place.key.startsWith(QStringLiteral("Entry: ")), qPrintable(place.key));
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    }

    void resultsTableEditsValues()
    {
        // A second connection, bound as the root DN with protocol version 3, prepares the entry
        // and later reads it back independently of the session under test.
        LdapConnection admin;
        admin.connect(s.host, s.port);
        admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        TestTree tree(admin, QStringLiteral("test-sqlwindowedit"));
        const QString dn = tree.addPerson(QStringLiteral("edit-me"), tree.dn(),
                                          {LdapAttribute(QStringLiteral("description"), QStringLiteral("old"))});
        ConnectionSessionTab *session = openSession(QStringLiteral("Sql edit"));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlWorkspace::of(session)->sqlTab()->editor()->setPlainText(QStringLiteral("select cn, description from ")
                                                                     + tree.dn() + QStringLiteral(" where cn='edit-me'"));
        MorrickMainApp::action("RunSqlAction")->trigger();
        auto *results = qobject_cast<SqlResultsTab *>(currentInnerTab(session));
        QVERIFY(results);
        QTRY_COMPARE(results->rootItem()->text, QStringLiteral("Search Results (1)"));
        const QModelIndex root = results->treeModel()->indexOf(results->rootItem());
        results->tree()->setCurrentIndex(results->treeModel()->index(0, 0, root));
        QVERIFY(requestDone(results->entryRead()));
        // Makes sure the table belongs to the prepared entry before a value in it is changed.
        QCOMPARE(results->shownDn(), dn);

        // The value cell edits in place, as in the Table View, and the table
        // then shows what the server holds.
        const auto valueCell = [results](const QString &text) {
            // Column 0 holds the attribute name and column 1 the value. The lookup is repeated at
            // each call because the rows are read again after an edit, and an invalid index means
            // that no such row is there at the moment.
            const QAbstractItemModel *model = results->table()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data().toString() == QLatin1String("description")
                    && model->index(r, 1).data().toString() == text)
                    return model->index(r, 1);
            return QModelIndex();
        };
        QVERIFY(valueCell(QStringLiteral("old")).isValid());
        // The edit command takes no index and works on the selection, so the whole row is selected
        // first and an older selection is dropped.
        results->table()->selectionModel()->select(valueCell(QStringLiteral("old")),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        results->table()->editSelectedValues();
        QLineEdit *editor = nullptr;
        // The viewport can hold more than one line edit. The one that is visible is the in-place
        // editor which has just been opened.
        for (QLineEdit *shownEditor : results->table()->viewport()->findChildren<QLineEdit *>())
            if (shownEditor->isVisible())
                editor = shownEditor;
        QVERIFY(editor);
        editor->setText(QStringLiteral("new"));
        // Return commits the text. The write and the new read follow on their own time, so the
        // changed cell is waited for.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(valueCell(QStringLiteral("new")).isValid());
        // Reading through the other connection shows that the value reached the server and was not
        // just changed in the table.
        const LdapEntry stored = admin.read(dn, {QStringLiteral("description")});
        QCOMPARE(stored.attributes().find(QStringLiteral("description"))->stringValues(), QStringList{"new"});
        for (const AttributeRow &row : results->rowModel()->rows())
            QVERIFY(row.attributeName == QLatin1String("cn") || row.attributeName == QLatin1String("description"));
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    }

    // The steps build on each other: the editor's text, its unsaved state, the file it is bound to
    // and m_answer all carry over from one to the next, so they cannot be reordered freely.
    void sqlFiles()
    {
        ConnectionSessionTab *session = openSession(QStringLiteral("Sql files"));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlWorkspace *workspace = SqlWorkspace::of(session);
        SqlTab *tab = workspace->sqlTab();
        for (const char *id : {"OpenSqlFileAction", "SaveSqlAction", "SaveSqlAsAction"})
            QVERIFY2(enabled(id), id);
        QTemporaryDir dir;
        // QVERIFY leaves the function with a plain return on failure, so this lambda must return
        // nothing.
        const auto write = [&dir](const char *name, const QByteArray &text) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // A file that cannot be opened reads as empty, so a missing file fails the comparison with
        // the expected text.
        const auto read = [&dir](const char *name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        write("a.sql", "select cn from ou=a\n");
        write("b.sql", "delete from ou=b\n");
        m_prompts.clear();

        // Nothing unsaved: the file loads without a question.
        workspace->openSqlFile(dir.filePath("a.sql"));
        QCOMPARE(tab->editor()->toPlainText(), QStringLiteral("select cn from ou=a\n"));
        QVERIFY(m_prompts.isEmpty());

        // Unsaved changes: Cancel keeps them and the file, OK loads the other.
        tab->editor()->moveCursor(QTextCursor::End);
        tab->editor()->insertPlainText(QStringLiteral("where cn='x'"));
        m_answer = DialogCode::Cancel;
        workspace->openSqlFile(dir.filePath("b.sql"));
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("Are you sure?"));
        QCOMPARE(m_prompts.first().message, QStringLiteral("You have unsaved changes, if you wish to leave and "
                                                           "discard the unsaved changes, click OK"));
        QVERIFY(tab->editor()->toPlainText().endsWith(QStringLiteral("where cn='x'")));

        // Save writes back to the file the text came from.
        MorrickMainApp::action("SaveSqlAction")->trigger();
        // The first line of a.sql ends with a line feed, so the inserted words stand on the second
        // line. The bytes match exactly, with no line feed added at the end.
        QCOMPARE(read("a.sql"), QByteArray("select cn from ou=a\nwhere cn='x'"));
        m_prompts.clear();
        workspace->openSqlFile(dir.filePath("b.sql"));
        // m_answer is still Cancel here. A question would therefore have kept the old text, so
        // loading b.sql also shows that saving cleared the unsaved state.
        QVERIFY(m_prompts.isEmpty());
        QCOMPARE(tab->editor()->toPlainText(), QStringLiteral("delete from ou=b\n"));

        // A file that cannot be written is reported and the text stays.
        const QString unwritable = dir.filePath(QStringLiteral("missing/c.sql"));
        // The folder "missing" was never created, so opening the file fails whatever rights the
        // user running the test has.
        workspace->writeSqlFile(unwritable);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("Error"));
        // The reason after the semicolon comes from the system and can differ, so only the start
        // of the message is compared.
        QVERIFY2(m_prompts.first().message.startsWith(QStringLiteral("Can't save file ") + unwritable + "; "),
                 qPrintable(m_prompts.first().message));
        QCOMPARE(tab->editor()->toPlainText(), QStringLiteral("delete from ou=b\n"));

        // A file that cannot be read is reported and binds nothing: the next
        // Save asks for a file instead of writing to that one.
        m_prompts.clear();
        const QString unreadable = dir.filePath(QStringLiteral("gone.sql"));
        workspace->openSqlFile(unreadable);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("Error"));
        QCOMPARE(tab->editor()->toPlainText(), QString());
        tab->editor()->insertPlainText(QStringLiteral("select cn from ou=c"));
        bool asked = false;
        // The file dialog runs its own event loop inside trigger(), which returns only after the
        // dialog is closed. The timer fires within that loop, notes the dialog and rejects it;
        // without it the test would hang here.
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [&asked] {
            if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                asked = true;
                files->reject();
            }
        });
        poll->start();
        MorrickMainApp::action("SaveSqlAction")->trigger();
        poll->stop();
        poll->deleteLater();
        QVERIFY(asked);
        QVERIFY(!QFile::exists(unreadable));

        // Closing the tab with unsaved changes asks first; Cancel keeps it.
        m_prompts.clear();
        tab->editor()->insertPlainText(QStringLiteral("x"));
        session->closeInnerTab(session->innerFolder()->indexOf(tab));
        QCOMPARE(m_prompts.size(), 1);
        // m_answer is still Cancel from above, so the one question keeps the tab in place. With Ok
        // the second attempt removes it.
        QVERIFY(session->innerFolder()->indexOf(tab) >= 0);
        m_answer = DialogCode::Ok;
        session->closeInnerTab(session->innerFolder()->indexOf(tab));
        QCOMPARE(session->innerFolder()->indexOf(tab), -1);
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    }

    void treeRefreshReadsAgain()
    {
        LdapConnection admin;
        admin.connect(s.host, s.port);
        admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        TestTree subtree(admin, QStringLiteral("test-sqlwindowrefresh"));
        subtree.addPerson(QStringLiteral("first"), subtree.dn());
        ConnectionSessionTab *session = openSession(QStringLiteral("Sql refresh"));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
        DirectoryTreeModel *model = tab->treeModel();
        const QModelIndex base = model->index(0, 0);
        QTRY_VERIFY(model->rowCount(base) > 0);
        QModelIndex ou;
        // The entry is found by its DN, since its row depends on whatever else the fixture holds
        // below the base.
        for (int r = 0; r < model->rowCount(base); ++r)
            if (model->item(model->index(r, 0, base))->childDn == subtree.dn())
                ou = model->index(r, 0, base);
        QVERIFY(ou.isValid());
        tab->tree()->expand(ou);
        QTRY_COMPARE(model->rowCount(ou), 1);

        // Added through the other connection, so the tree goes on showing one child until F5 makes
        // it read the level again.
        subtree.addPerson(QStringLiteral("second"), subtree.dn());
        tab->tree()->setCurrentIndex(ou);
        tab->tree()->setFocus();
        QTest::keyClick(tab->tree(), Qt::Key_F5);
        QTRY_COMPARE(model->rowCount(ou), 2);
        // Making the entry current also reads its attributes, and the list then has to offer ou,
        // by which the entry is named.
        QTRY_VERIFY(!tab->attributeNameList()->findItems(QStringLiteral("ou"), Qt::MatchExactly).isEmpty());
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    }

    void dragAndDrop()
    {
        ConnectionSessionTab *session = openSession(QStringLiteral("Sql drag"));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
        // The views are of different widget types, so the list spells out their common base class.
        for (const QAbstractItemView *view : std::initializer_list<const QAbstractItemView *>{
                 tab->tree(), tab->statementList(), tab->operatorList(), tab->attributeNameList(),
                 tab->attributeValueList()})
            QVERIFY(tab->isDragSource(view));

        // What a drag carries: the first selected item; the tree's as its DN.
        QCOMPARE(tab->dragText(tab->operatorList()), QString());
        tab->operatorList()->setCurrentRow(1);
        QCOMPARE(tab->dragText(tab->operatorList()), tab->operatorList()->item(1)->text());
        QTRY_VERIFY(tab->treeModel()->rowCount(tab->treeModel()->index(0, 0)) > 0);
        const QModelIndex first = tab->treeModel()->index(0, 0, tab->treeModel()->index(0, 0));
        tab->tree()->setCurrentIndex(first);
        // The tree shows short names, but a statement needs the full DN, so that is what the drag
        // carries.
        QCOMPARE(tab->dragText(tab->tree()), tab->treeModel()->item(first)->childDn);

        // A drop lands at the caret, not where it was dropped.
        tab->editor()->setPlainText(QStringLiteral("select  from x"));
        QTextCursor caret = tab->editor()->textCursor();
        caret.setPosition(7);
        tab->editor()->setTextCursor(caret);
        QMimeData data;
        data.setText(QStringLiteral("cn"));
        QWidget *viewport = tab->editor()->viewport();
        // The point lies near the top left corner, so a drop that went by the mouse position would
        // land ahead of the caret, which stands at 7.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        // Move is offered as well. The editor must settle for Copy, so that the source keeps its
        // item.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Position 7 lies between the two blanks after "select". The drop puts a blank and "cn"
        // there, which gives two blanks before the word and one after it.
        QCOMPARE(tab->editor()->toPlainText(), QStringLiteral("select  cn from x"));

        // With dragging switched off, a new SQL tab has no drag sources, and
        // the editor still takes drops.
        m_store->preferences().enableDragNDrop = false;
        // The old tab is closed because the preference is expected to show in a newly built one.
        // m_answer is Ok again, so a question about unsaved text would not hold the tab.
        session->closeInnerTab(session->innerFolder()->indexOf(tab));
        MorrickMainApp::action("SqlWindowAction")->trigger();
        SqlTab *again = SqlWorkspace::of(session)->sqlTab();
        QVERIFY(again && again != tab);
        QVERIFY(!again->isDragSource(again->tree()));
        QVERIFY(!again->isDragSource(again->attributeValueList()));
        QDragEnterEvent enterAgain(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(again->editor()->viewport(), &enterAgain);
        QDropEvent dropAgain(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(again->editor()->viewport(), &dropAgain);
        // In an empty editor the dropped word gets no blank in front, unlike in the first drop.
        QCOMPARE(again->editor()->toPlainText(), QStringLiteral("cn"));
        // The settings store is shared by the tests, so the preference is switched back on.
        m_store->preferences().enableDragNDrop = true;
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
    }
};

QTEST_MAIN(TestSqlWindowCommands)
#include "tst_SqlWindowCommands.moc"
