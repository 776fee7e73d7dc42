/*
 * Drives the SQL tab of a real session against the fixture's directory server and reads the
 * results from the clipboard, the editor and the history dialog. initTestCase prepares a history
 * file, publishes the settings store and opens one session, which the tests then share; a test
 * therefore sets the editor text, selection or clipboard it depends on before it acts. Entries for
 * the template test are written over a separate admin connection. Reads from the server run
 * asynchronously, so the tests wait for them before they use the rows.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "connections/HistoryListDO.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "edit/AttributeSelectionDialog.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/DirectoryTreeMenu.h"
#include "shell/MorrickMainApp.h"
#include "sql/workspace/SqlHistoryDialog.h"
#include "sql/workspace/SqlStatementTemplateMenu.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"
#include "ui/Prompts.h"

#include "FixtureSession.h"
#include "LinkClick.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeView>

#include <memory>

// The SQL tab's statement templates (also in the session tree's menu) and
// its SQL History dialog, on the fixture's directory.
class tst_SqlTabTools : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared before m_settings so that it is destroyed after it: the directory with the settings
    // and history files is still there while the store goes away.
    QTemporaryDir m_settingsDir;
    // Owned here, while MorrickMainApp::settingsStore holds only the bare pointer. That pointer
    // has to be cleared before this member is destroyed.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QTabWidget> m_folder;
    // A plain pointer into the folder's session. Nothing deletes it directly, and it must not be
    // used once cleanupTestCase has reset m_folder.
    ConnectionSessionTab *m_session = nullptr;
    // A second connection, bound as the root DN, through which TestTree adds its entries
    // independently of the session under test.
    std::unique_ptr<LdapConnection> m_admin;

    SqlWorkspace *workspace() { return SqlWorkspace::of(m_session); }
    // Called again for each use instead of being kept. The tests rely on getting the same tab each
    // time: an index from treeItem is selected in a view fetched by another call.
    SqlTab *tab() { return workspace()->buildSqlTab(); }

    // The item of dn, a top-level item of its own in the SQL tab's tree.
    QModelIndex treeItem(const QString &dn)
    {
        return tab()->treeModel()->indexOf(tab()->treeModel()->addRootItem(dn));
    }

    // Chooses the menu item of that text (in a submenu when given).
    static void choose(QMenu &menu, const QString &submenu, const QString &item)
    {
        // The QVERIFY2 and QFAIL in this helper return from the helper only. The test is marked as
        // failed, but the caller runs on with its next line.
        QMenu *in = &menu;
        if (!submenu.isEmpty()) {
            in = nullptr;
            for (QAction *action : menu.actions())
                if (action->text() == submenu)
                    in = action->menu();
            QVERIFY2(in, qPrintable(submenu));
        }
        for (QAction *action : in->actions())
            if (action->text() == item) {
                // Triggers the action directly, so the menu never has to be shown. The first match
                // ends the search, and the failure below is reached only when no text matched.
                action->trigger();
                return;
            }
        QFAIL(qPrintable(item));
    }

private Q_SLOTS:
    // The order matters: the history file is written and the store published before the session
    // opens. When a check fails here, QtTest runs none of the test functions.
    void initTestCase()
    {
        // By default SIGPIPE ends the whole process when it writes to a socket the other side has
        // closed.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_settingsDir.path());
        // A statement of an earlier run, in the history file not read yet.
        HistoryListDO earlier;
        // This statement is the older one of the two that the history test expects. Its time,
        // 09:15, sorts before the 10:02 added there, and "old" is looked for in column 1.
        earlier.sqlHistoryList << SqlHistoryDO(QStringLiteral("09:15"), QStringLiteral("old"),
                                               QStringLiteral("select cn from dc=earlier"), QStringLiteral("3 item(s) displayed"),
                                               QStringLiteral("Working"));
        QFile file(m_settings->historyFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SettingsStore::encodeHistory(earlier));
        // Closing flushes the written bytes, so whoever opens the file next finds the whole
        // history.
        file.close();
        MorrickMainApp::settingsStore = m_settings.get();
        // Answers prompts from code with 0, as no one is there to click a button during the run.
        Prompts::setAnswerer([](const PromptRequest &) { return 0; });

        m_folder = std::make_unique<QTabWidget>();
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("sqltools"), s.baseDn, QStringLiteral("1000")),
                                       m_folder.get(), m_folder.get());
        m_folder->resize(1200, 800);
        // Later tests send clicks and keys to widgets inside this window, so it is shown, and at a
        // size that gives them room.
        m_folder->show();
        m_admin = std::make_unique<LdapConnection>();
        m_admin->connect(s.host, s.port);
        m_admin->bind(3, s.rootDn, s.rootPassword.toUtf8());
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        // The folder goes first, while settingsStore still points to a live store for anything the
        // session does on its way out. The store itself is destroyed later, with the test object.
        m_folder.reset();
        MorrickMainApp::settingsStore = nullptr;
    }

    void templatesCopyTheSelectedEntries()
    {
        // A container entry of its own keeps John and Jane apart from the other entries of the
        // directory.
        TestTree tree(*m_admin, QStringLiteral("test-sqltools-templates"));
        const QString john = tree.addPerson(QStringLiteral("John"), tree.dn(),
                                            {LdapAttribute(QStringLiteral("description"), QStringLiteral("it's"))});
        const QString jane = tree.addPerson(QStringLiteral("Jane"), tree.dn());
        QTreeView *view = tab()->tree();
        // Jane is both added and selected before John, and her statement comes first in the
        // two-item text below.
        const QModelIndex janeItem = treeItem(jane);
        const QModelIndex johnItem = treeItem(john);
        view->selectionModel()->select(janeItem, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The rows are those of the item selected last.
        view->selectionModel()->setCurrentIndex(johnItem, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Making John current starts the read of his entry. Without this wait the templates could
        // run before the rows have arrived and would copy nothing.
        QVERIFY(requestDone(tab()->entryRead()));
        QCOMPARE(view->selectionModel()->selectedRows().size(), 2);

        QMenu menu;
        // The menu is built once, with two items selected, and used again after the selection has
        // changed. The source is therefore asked when an action is triggered, not when the menu is
        // built.
        SqlStatementTemplateMenu::addTo(&menu, tab()->templateSource());
        QStringList titles;
        for (QAction *action : menu.actions())
            titles << action->text();
        // Copy Insert Statement is an item of its own, while the other three open submenus with
        // the scopes. This is why choose gets an empty submenu name for it.
        QCOMPARE(titles, (QStringList{"Copy Select Statement", "Copy Update Statement", "Copy Insert Statement",
                                      "Copy Delete Statement"}));

        QClipboard *clipboard = QApplication::clipboard();
        choose(menu, QStringLiteral("Copy Select Statement"), QStringLiteral("Select this record only - basescope"));
        QCOMPARE(clipboard->text(), QStringLiteral("SELECT FROM ") + jane + QStringLiteral("\nbasescope\n\nSELECT FROM ")
                                        + john + QStringLiteral("\nbasescope\n\n"));

        // Only the selection shrinks. John stays the current item, so the rows already read still
        // belong to him and no new read is awaited.
        view->selectionModel()->select(johnItem, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        choose(menu, QStringLiteral("Copy Update Statement"),
               QStringLiteral("Update this record and all children - subtreescope"));
        // objectClass is missing here but present in the Insert text below, both made from the
        // same rows. The values come in the order in which the entry returned them.
        QCOMPARE(clipboard->text(), QStringLiteral("UPDATE ") + john
                                        + QStringLiteral(" SET \ncn='John',\nsn='John',\ndescription='it's'\nsubtreescope\n\n"));
        choose(menu, QString(), QStringLiteral("Copy Insert Statement"));
        QCOMPARE(clipboard->text(), QStringLiteral("INSERT INTO  ") + john
                                        + QStringLiteral(" \n(objectClass,cn,sn,description) \n VALUES('person','John','John','it's')\n"));
        choose(menu, QStringLiteral("Copy Delete Statement"),
               QStringLiteral("Delete immediate children only - onelevelscope"));
        QCOMPARE(clipboard->text(), QStringLiteral("DELETE FROM ") + john + QStringLiteral("\nonelevelscope\n\n"));

        // An entry that could not be read gives no rows and copies nothing.
        clipboard->setText(QStringLiteral("kept"));
        // The item exists in the tree model only, as no entry of this name was added under the
        // container. Something is selected, then, but the read brings no rows.
        view->setCurrentIndex(treeItem(QStringLiteral("cn=missing,") + tree.dn()));
        // Must be true for a failed read as well: the wait is for the end of the request, not for
        // its success.
        QVERIFY(requestDone(tab()->entryRead()));
        choose(menu, QStringLiteral("Copy Select Statement"), QStringLiteral("Select this record only - basescope"));
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
        // Nor does a choice with nothing selected.
        view->selectionModel()->clearSelection();
        choose(menu, QString(), QStringLiteral("Copy Insert Statement"));
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
    }

    void sessionTreeMenuOffersTheTemplates()
    {
        DirectoryBrowser *browser = m_session->browser();
        browser->loadBaseDnLevel();
        // The level is loaded asynchronously, so this runs the event loop until rows turn up or
        // the time is over.
        QTRY_VERIFY(browser->treeModel()->rowCount() > 0);
        QModelIndex base;
        // The tree may show more than one top-level item, so the fixture's base is looked up by
        // its DN and not taken from row 0.
        for (int row = 0; row < browser->treeModel()->rowCount(); ++row)
            if (browser->treeModel()->item(browser->treeModel()->index(row, 0))->childDn == s.baseDn)
                base = browser->treeModel()->index(row, 0);
        QVERIFY(base.isValid());
        browser->tree()->selectionModel()->select(base, QItemSelectionModel::ClearAndSelect);
        // Selecting alone is not enough: the templates need the rows of the entry shown, so it is
        // read here and awaited before the menu is built.
        browser->showEntry(s.baseDn);
        QVERIFY(requestDone(browser->entryRequest()));
        // The caller owns the built menu. It has to live as long as the action found inside it is
        // used.
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(m_session, browser));
        // Found by object name, so the lookup does not depend on the label, which is compared
        // separately.
        QAction *advanced = menu->findChild<QAction *>(QStringLiteral("treeAdvanced"));
        QVERIFY(advanced && advanced->menu());
        QCOMPARE(advanced->text(), QStringLiteral("Advanced"));
        QVERIFY(advanced->isEnabled());
        choose(*advanced->menu(), QStringLiteral("Copy Select Statement"),
               QStringLiteral("Select this record and all children - subtreescope"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("SELECT FROM ") + s.baseDn + "\nsubtreescope\n\n");
    }

    // The attribute picker offers the schema's names and puts the ticked
    // ones, joined by commas, at the end of the statement; Cancel adds nothing.
    void attributeListAddsToTheEnd_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void attributeListAddsToTheEnd()
    {
        QFETCH(bool, accept);
        QPlainTextEdit *editor = tab()->editor();
        editor->setPlainText(QStringLiteral("select  from dc=x"));
        QTextCursor caret = editor->textCursor();
        // Position 7 lies between the two blanks after "select", where a column list would belong.
        // The names are nevertheless expected at the very end, giving "dc=xcn,sn", so the caret
        // plays no part.
        caret.setPosition(7);
        editor->setTextCursor(caret);
        int offered = 0;
        // The picker is modal and the click below returns only after it has closed. The timer is
        // therefore set up first and fires inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto *picker = qobject_cast<AttributeSelectionDialog *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            // Counted while the dialog is open, as it may be gone after the click. If no picker is
            // found, offered stays 0 and the check after the click fails too.
            offered = picker->table()->model()->rowCount();
            picker->tick({QStringLiteral("cn"), QStringLiteral("sn")});
            // The names are ticked in both cases, so Cancel has to discard a real choice and not
            // just an empty one.
            accept ? picker->accept() : picker->reject();
        });
        QVERIFY(LinkClick::click(tab()->attributeListLink()));
        // Only a lower bound, since the exact number depends on the server's schema.
        QVERIFY(offered > 10);
        QCOMPARE(editor->toPlainText(), accept ? QStringLiteral("select  from dc=xcn,sn") : QStringLiteral("select  from dc=x"));
    }

    void historyListsNewestFirstAndFeedsTheEditor()
    {
        // Added through the running store, unlike the statement in the file. The dialog must show
        // both, so the store has to join what it reads with what is added.
        m_settings->addSqlHistory(SqlHistoryDO(QStringLiteral("10:02"), QStringLiteral("sqltools"),
                                               QStringLiteral("select sn from dc=now"), QStringLiteral("1 item(s) displayed"),
                                               QStringLiteral("Working")));
        QPlainTextEdit *editor = tab()->editor();
        editor->setPlainText(QStringLiteral("select"));
        QTest::mouseClick(tab()->showHistoryButton(), Qt::LeftButton);
        SqlHistoryDialog *dialog = nullptr;
        // The dialog is not modal, so the click has already returned and the dialog is found among
        // the visible top-level windows. No timer is needed as for the attribute picker.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<SqlHistoryDialog *>(w); d && d->isVisible())
                dialog = d;
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("SQL History"));
        QCOMPARE(dialog->message(), QStringLiteral("Displaying 2 statements"));
        QAbstractItemModel *model = dialog->table()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("SQL Text"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("select sn from dc=now"));
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("select cn from dc=earlier"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("old"));

        // Nothing selected: the commands do nothing.
        QClipboard *clipboard = QApplication::clipboard();
        // A known text makes "nothing was copied" visible: it must still be there after the
        // commands.
        clipboard->setText(QStringLiteral("kept"));
        dialog->copySelectedSql();
        dialog->addSelectedToSql();
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
        QCOMPARE(editor->toPlainText(), QStringLiteral("select"));

        // Sorting by Time compares the texts: 09:15 comes first.
        dialog->table()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("select cn from dc=earlier"));
        // Selecting a row fills the preview with its statement.
        dialog->table()->selectRow(0);
        QCOMPARE(dialog->preview()->toPlainText(), QStringLiteral("select cn from dc=earlier"));

        // The edit tells two ways of copying apart: the button takes the preview as it now reads,
        // copySelectedSql takes the stored statement of the selected row.
        dialog->preview()->setPlainText(QStringLiteral("select cn from dc=edited"));
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("select cn from dc=edited"));
        dialog->copySelectedSql();
        QCOMPARE(clipboard->text(), QStringLiteral("select cn from dc=earlier"));

        // Called twice to show that each call appends on a new line and that a repeated statement
        // is not dropped. The text comes from the row, so the edit in the preview does not show
        // up.
        dialog->addSelectedToSql();
        dialog->addSelectedToSql();
        QCOMPARE(editor->toPlainText(),
                 QStringLiteral("select\nselect cn from dc=earlier\nselect cn from dc=earlier"));
        QVERIFY(dialog->isVisible());
        // QPointer becomes null when its object is deleted. The deletion may happen only once the
        // event loop runs, hence the waiting check.
        QPointer<SqlHistoryDialog> guard(dialog);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }

    void editorMenuFollowsTheEditor()
    {
        QPlainTextEdit *editor = tab()->editor();
        // Clears the undo history along with the text, so neither Undo nor Redo is left over from
        // earlier tests.
        editor->document()->clear();
        // Builds a new menu for each question, so the answer reflects the editor, the clipboard
        // and the undo history at that moment. The texts are copied before the menu is destroyed.
        const auto enabled = [this] {
            std::unique_ptr<QMenu> menu(tab()->buildEditorMenu());
            QStringList on;
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && action->isEnabled())
                    on << action->text();
            return on;
        };
        QApplication::clipboard()->clear();
        QCOMPARE(enabled(), QStringList{"Font"});
        QApplication::clipboard()->setText(QStringLiteral("cn"));
        QCOMPARE(enabled(), (QStringList{"Font", "Paste"}));

        // Typed key by key because typing can be undone, whereas setPlainText would reset the undo
        // history. Selecting the text afterwards is what enables Cut and Copy.
        QTest::keyClicks(editor, QStringLiteral("select"));
        editor->selectAll();
        // Redo is absent, as nothing has been undone yet.
        QCOMPARE(enabled(), (QStringList{"Run SQL", "Font", "Undo", "Cut", "Copy", "Paste", "Find/Replace", "Select All"}));
        std::unique_ptr<QMenu> menu(tab()->buildEditorMenu());
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Undo"))
                action->trigger();
        // One Undo empties the editor: the six typed letters are joined into a single step.
        QCOMPARE(editor->toPlainText(), QString());
        QVERIFY(enabled().contains(QStringLiteral("Redo")));
    }

    void examplesLinkOpensTheSelectPage()
    {
        QUrl opened;
        // Takes the place of the browser for this test: it keeps the address and reports success,
        // so no window opens.
        ProductLinks::setBrowser([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        QVERIFY(LinkClick::click(tab()->examplesLink()));
        ProductLinks::setBrowser({});
        // Only the page at the end is compared, which leaves the rest of the address free to
        // change.
        QVERIFY2(opened.toString().endsWith(QLatin1String("/selectstatement.html")), qPrintable(opened.toString()));
    }

    void emptyPreviewCopiesNothing()
    {
        // Never shown or closed, so nothing else would delete it and the test does so at the end.
        auto *dialog = new SqlHistoryDialog(nullptr, {}, nullptr);
        QCOMPARE(dialog->message(), QStringLiteral("Displaying 0 statements"));
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        delete dialog;
    }
};

// Widgets and the clipboard need a QApplication, which the guiless main does not create.
QTEST_MAIN(tst_SqlTabTools)
#include "tst_SqlTabTools.moc"
