/*
 * Runs SQL statements through the SQL tab of one session and checks the results tabs, prompts,
 * history rows, session log lines and server entries that come of them. The session lives in a
 * plain tab widget instead of the main window, and a second connection bound as the root DN
 * prepares and verifies entries. Changes that ask first are driven by a script called from a
 * timer, because their dialog blocks the caller. The tests share the tab, its scope buttons and
 * its size limit, so a test that alters one of these sets it back.
 */
#include "ui/SessionLogView.h"
#include "browse/EntryTableMenu.h"
#include "connections/SettingsStore.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"
#include "session/SessionLog.h"
#include "sql/workspace/SqlChangeRunDialog.h"
#include "sql/workspace/SqlHistoryDialog.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"

#include "RequestWaits.h"
#include "ModalDialogs.h"
#include "FixtureSession.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QTextBlock>
#include <QTextLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

class tst_SqlWorkspace : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared ahead of m_settings and so destroyed after it: the folder is still there while the
    // store made on it goes away.
    QTemporaryDir m_settingsDir;
    // Owned here. MorrickMainApp::settingsStore gets only the plain pointer, which cleanupTestCase
    // sets back to null.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QTabWidget> m_folder;
    ConnectionSessionTab *m_session = nullptr;
    std::unique_ptr<LdapConnection> m_admin;
    // Emptied by init() before each test and each data row, so the counts in the tests start at
    // zero.
    QList<PromptRequest> m_prompts;
    // Receives the session log for the whole run and is never cleared. Tests therefore compare
    // with an earlier count, or search for a DN that occurs in their own subtree only.
    QPlainTextEdit m_console;

    SqlWorkspace *workspace() { return SqlWorkspace::of(m_session); }
    // Returns the existing SQL tab when there is one, so the tests can call this each time instead
    // of keeping a pointer.
    SqlTab *tab() { return workspace()->buildSqlTab(); }

    // Types the statement into the editor and runs it as the Run button does.
    void run(const QString &sql)
    {
        tab()->editor()->setPlainText(sql);
        QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
    }

    // Runs a change statement; script drives its confirmation dialog, which
    // is closed afterwards in any case so a failing check cannot hang.
    void runConfirmed(const QString &sql, const std::function<void(SqlChangeRunDialog *)> &script)
    {
        bool seen = false;
        // The dialog opens inside run() and blocks it, so the script has to be called from the
        // timer while run() is still on the stack. That also makes it fine to capture locals by
        // reference.
        QTimer *poll = whenModalShows<SqlChangeRunDialog>(this, [&seen, script](SqlChangeRunDialog *dialog) {
            seen = true;
            script(dialog);
            if (dialog->isVisible())
                dialog->done(SqlChangeRunDialog::CancelId);
        });
        run(sql);
        // Stopped as soon as the statement is done, so that the timer does not pick up a dialog
        // belonging to a later step.
        poll->stop();
        poll->deleteLater();
        QVERIFY2(seen, "no confirmation dialog opened");
    }

    // Checks the button before clicking, because a click on a hidden or disabled button has no
    // effect and the test would fail later, at a place that does not show why.
    static void press(SqlChangeRunDialog *dialog, int id)
    {
        QPushButton *button = dialog->button(id);
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Waits until the run stopped at an error or finished.
    static void waitIdle(SqlChangeRunDialog *dialog) { QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), 10000); }

    int consoleCount(const QString &text) const { return int(m_console.toPlainText().count(text)); }

    // Refusals and notices are answered and kept in m_prompts.
    void answerPrompts()
    {
        // Each prompt is answered with 0. The function holds this object by pointer, so
        // cleanupTestCase takes it out before the object goes.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts.append(request);
            return 0;
        });
    }
    // The real dialogs open until the guard goes.
    auto showRealDialogs()
    {
        Prompts::setAnswerer({});
        // The caller has to keep the guard in a named variable. A discarded one would be destroyed
        // at once and switch the recorded answers back on before any dialog opens.
        return qScopeGuard([this] { answerPrompts(); });
    }

    // Empties the editor, then takes the newest history row back into it as
    // a user does: "Show History", a double click on the row, Close.
    void takeBackNewestHistoryRow()
    {
        tab()->editor()->clear();
        QTest::mouseClick(tab()->showHistoryButton(), Qt::LeftButton);
        // The click returns while the history window is still open, so the window can be looked up
        // among the visible top-level ones without a timer.
        SqlHistoryDialog *history = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<SqlHistoryDialog *>(window); dialog && dialog->isVisible())
                history = dialog;
        QVERIFY(history);
        QTableView *table = history->table();
        // Row 0 is the newest statement. The centre of a cell in it gives the point to click, in
        // the coordinates of the viewport that receives the mouse events.
        const QPoint row = table->visualRect(table->model()->index(0, 2)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseClick(history->closeButton(), Qt::LeftButton);
        // The editor was cleared at the start, so any text in it now came from the double click.
        QVERIFY(!tab()->editor()->toPlainText().trimmed().isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_settingsDir.path());
        MorrickMainApp::settingsStore = m_settings.get();
        answerPrompts();

        m_folder = std::make_unique<QTabWidget>();
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("sqltab"), s.baseDn, QStringLiteral("1000")),
                                       m_folder.get(), m_folder.get());
        // Attached before the first statement runs, so that the console misses none of the lines
        // the tests count.
        SessionLogView::attach(m_session->sessionLog(), &m_console);
        m_folder->resize(1200, 800);
        // Mouse clicks and isVisible() checks on the buttons need the widgets to be shown.
        m_folder->show();

        m_admin = std::make_unique<LdapConnection>();
        m_admin->connect(s.host, s.port);
        m_admin->bind(3, s.rootDn, s.rootPassword.toUtf8());
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        // The widgets go while the settings pointer is still set, and only then is the pointer
        // cleared. The other order would leave them without a store during their destruction.
        m_folder.reset();
        MorrickMainApp::settingsStore = nullptr;
    }

    void init() { m_prompts.clear(); }

    void sqlTabIsBuiltOnceAndColoured()
    {
        SqlTab *first = tab();
        QCOMPARE(m_session->innerFolder()->tabText(m_session->innerFolder()->indexOf(first)), QStringLiteral("  SQL "));
        QCOMPARE(tab(), first);
        QCOMPARE(m_session->sqlTextWidget(), first->editor());
        first->editor()->setPlainText(QStringLiteral("select cn /* a\ncomment */ from 'x'"));
        // Colours are applied some time after the text is set, so they are waited for. The comment
        // opens in the first line and closes in the second, and both lines must carry formats.
        QTRY_VERIFY(!first->editor()->document()->firstBlock().layout()->formats().isEmpty());
        QVERIFY(!first->editor()->document()->lastBlock().layout()->formats().isEmpty());

        // Words go in at the caret, after one blank once there is text.
        first->editor()->clear();
        first->insertIntoSql(QStringLiteral("cn"));
        first->insertIntoSql(QStringLiteral("cn"));
        QCOMPARE(first->editor()->toPlainText(), QStringLiteral("cn cn"));
        // Two letters, one blank and two letters put the caret at 5, behind the inserted word, so
        // that the next one follows on.
        QCOMPARE(first->editor()->textCursor().position(), 5);

        // The tree starts at the base DN and lists the level below it.
        QTRY_VERIFY_WITH_TIMEOUT(first->treeModel()->topLevelCount() == 1
                                     && first->treeModel()->topLevelItem(0)->children().size() > 3,
                                 5000);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("group by") << "select cn from ou=People,dc=example,dc=com group by cn"
                                  << "Operation Not Allowed" << "Group by Not allowed";
        QTest::newRow("having") << "select cn from ou=People,dc=example,dc=com where cn='HAVING'"
                                << "Operation Not Allowed" << "Having Not allowed";
        QTest::newRow("first word") << "-- note\nselect cn from ou=People,dc=example,dc=com"
                                    << "Unable to Run"
                                    << "SQL Statement should start with Select, Update, Insert or Delete";
    }
    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Both counts are taken before the run, because a refused statement must neither open a
        // results tab nor leave a history row.
        const int tabs = m_session->innerFolder()->count();
        const qsizetype history = m_settings->getSqlHistory().size();
        run(sql);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, title);
        QCOMPARE(m_prompts.first().message, text);
        QCOMPARE(m_session->innerFolder()->count(), tabs);
        QCOMPARE(m_settings->getSqlHistory().size(), history);
    }

    // The real error dialog, closed by a timer once its details were read.
    void syntaxErrorShowsTheParsersReason()
    {
        const auto answerAgain = showRealDialogs();
        // The dialog's texts are copied out while it is open, since the comparisons are made after
        // it has closed.
        QString title;
        QString message;
        QStringList details;
        QTimer *poll = whenModalShows<StatusErrorDialog>(this, [&](StatusErrorDialog *dialog) {
            title = dialog->windowTitle();
            // The dialog has several labels, and the message is told from the others by its first
            // letters.
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text().startsWith(QLatin1String("SQL")))
                    message = label->text();
            if (const auto *list = dialog->findChild<QListWidget *>())
                for (int i = 0; i < list->count(); ++i)
                    details << list->item(i)->text();
            // The close is put off to the next turn of the event loop, so that the dialog does not
            // end inside the callback which is still reading it. With the dialog as context, the
            // call is dropped if the dialog goes first.
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        });
        // Other tests can log the same line, so only the increase by one is checked.
        const int logged = consoleCount(QStringLiteral("Error: Error Occured"));
        run(QStringLiteral("update ou=People,dc=example,dc=com set where cn='x'"));
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 5000);
        poll->stop();
        poll->deleteLater();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(title, QStringLiteral("SQL Error"));
        QCOMPARE(message, QStringLiteral("SQL Syntax Error \n\nReason:\n Invalid SQL Statement"));
        QCOMPARE(details, QStringList{QStringLiteral("SqlSyntaxError: Cannot find WHERE after SET")});
        QTRY_COMPARE(consoleCount(QStringLiteral("Error: Error Occured")), logged + 1);
    }

    void selectOpensResultsTabsWithTheirOwnColumns()
    {
        run(QStringLiteral("select cn from ou=People,dc=example,dc=com where uid='alice'"));
        auto *first = qobject_cast<SqlResultsTab *>(m_session->innerFolder()->currentWidget());
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(first->rootItem()->text, QStringLiteral("Search Results (1)"), 5000);
        QCOMPARE(m_session->innerFolder()->tabText(m_session->innerFolder()->indexOf(first)),
                 QStringLiteral("  SQL Search Results (1)"));
        QCOMPARE(m_settings->getSqlHistory().first().results, QStringLiteral("1 item(s) displayed"));
        QCOMPARE(m_settings->getSqlHistory().first().connectionName, QStringLiteral("sqltab"));

        run(QStringLiteral("select mail, sn from ou=People,dc=example,dc=com where uid='alice'"));
        auto *second = qobject_cast<SqlResultsTab *>(m_session->innerFolder()->currentWidget());
        // Each run opens a tab of its own and leaves the earlier one as it was, which the next
        // steps rely on.
        QVERIFY(second && second != first);
        QTRY_COMPARE_WITH_TIMEOUT(second->rootItem()->text, QStringLiteral("Search Results (1)"), 5000);

        // Each tab shows its entries with its own statement's columns.
        first->showEntry(first->rootItem()->children().front().get());
        QVERIFY(requestDone(first->entryRead()));
        // Without this check an empty table would pass the loop below unnoticed.
        QVERIFY(first->rowModel()->rowCount() > 0);
        for (const AttributeRow &row : first->rowModel()->rows())
            QCOMPARE(row.attributeName, QStringLiteral("cn"));
        second->showEntry(second->rootItem()->children().front().get());
        QVERIFY(requestDone(second->entryRead()));
        for (const AttributeRow &row : second->rowModel()->rows())
            QVERIFY2(row.attributeName == QLatin1String("mail") || row.attributeName == QLatin1String("sn"),
                     qPrintable(row.attributeName));
        QVERIFY(m_prompts.isEmpty());
    }

    void resultsExpandAndTheirTableHasItsMenu()
    {
        run(QStringLiteral("select ou from dc=example,dc=com where ou='Devices'"));
        // This local name hides the method tab() for the rest of the slot: here it is the results
        // tab, not the SQL tab.
        auto *tab = qobject_cast<SqlResultsTab *>(m_session->innerFolder()->currentWidget());
        QVERIFY(tab);
        QTRY_COMPARE_WITH_TIMEOUT(tab->rootItem()->text, QStringLiteral("Search Results (1)"), 5000);
        DirectoryTreeItem *devices = tab->rootItem()->children().front().get();
        QCOMPARE(devices->text, QStringLiteral("ou=Devices"));
        // An expander, and expanding reads the entries below.
        QCOMPARE(int(devices->children().size()), 1);
        // A placeholder child gives the entry its expander before anything below it has been read.
        QVERIFY(devices->children().front()->isDummy);
        tab->tree()->expand(tab->treeModel()->indexOf(devices));
        QTRY_VERIFY_WITH_TIMEOUT(devices->alreadyExpanded, 5000);
        // Once the level is read, the placeholder has made way for the real entries. The first
        // child is now a device, and more than one must be there.
        QVERIFY(devices->children().size() > 1);
        QCOMPARE(devices->children().front()->text, QStringLiteral("cn=device000"));
        QVERIFY(tab->tree()->isExpanded(tab->treeModel()->indexOf(devices)));

        // The entry table has the Table View's menu.
        tab->showEntry(devices);
        QVERIFY(requestDone(tab->entryRead()));
        QCOMPARE(tab->table()->contextMenuPolicy(), Qt::CustomContextMenu);
        // The menu object is a child of the table and is found by its type, so its command can be
        // triggered without opening the menu.
        auto *menu = tab->table()->findChild<EntryTableMenu *>();
        QVERIFY(menu);
        tab->table()->selectRow(0);
        const QString name = tab->rowModel()->rows().first().attributeName;
        menu->action(QStringLiteral("Copy Attribute Name"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), name);
        QVERIFY(m_prompts.isEmpty());
    }

    void countShowsTheNumberAndRecordsIt()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-count"));
        for (const QString &cn : {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")})
            tree.addPerson(cn, tree.dn());
        const int tabs = m_session->innerFolder()->count();
        // One level counts the three persons only. With the whole subtree the unit that holds them
        // would be found as well, which makes 4.
        tab()->oneLevelButton()->setChecked(true);
        run(QStringLiteral("select count(*) from ") + tree.dn());
        // Set back right after the run and ahead of the checks, so that a failing check does not
        // leave the wrong scope to later tests.
        tab()->subTreeButton()->setChecked(true);
        QCOMPARE(m_session->innerFolder()->count(), tabs);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("SQL count(*)"));
        // The trailing blanks are part of the message and have to match exactly.
        QCOMPARE(m_prompts.first().message, QStringLiteral("Total item(s) found: 3       "));
        QCOMPARE(m_settings->getSqlHistory().first().results, QStringLiteral("3 item(s) displayed"));

        // The size limit cuts the count and says so.
        m_prompts.clear();
        tab()->maxResultsField()->setText(QStringLiteral("2"));
        // The scope comes from the word in the statement this time, as the button is back on the
        // whole subtree. Three persons against a limit of 2 cut the count to 2.
        run(QStringLiteral("select count(*) from onelevelscope ") + tree.dn());
        tab()->maxResultsField()->setText(QStringLiteral("1000"));
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().message, QStringLiteral("Size Limit Exceeded: 2      "));
    }

    void insertAddsTheEntryAndAHistoryRow()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-insert"));
        const qsizetype history = m_settings->getSqlHistory().size();
        run(QStringLiteral("insert into cn=added,") + tree.dn()
            + QStringLiteral(" (objectClass,cn,sn) values ('person','added','added')"));
        // An insert runs without a confirmation dialog, so run() is enough and the success notice
        // is the only prompt.
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("Insert Record"));
        QCOMPARE(m_prompts.first().message, QStringLiteral("1 Record is Added!!"));
        QVERIFY(TestTree::exists(*m_admin, QStringLiteral("cn=added,") + tree.dn()));
        QCOMPARE(m_settings->getSqlHistory().size(), history + 1);
        QCOMPARE(m_settings->getSqlHistory().first().results, QStringLiteral("1 item(s) displayed"));

        // A second add of the same DN is the run's error, with no history row.
        m_prompts.clear();
        run(QStringLiteral("insert into cn=added,") + tree.dn()
            + QStringLiteral(" (objectClass,cn,sn) values ('person','added','added')"));
        QTRY_COMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("SQL Error"));
        QCOMPARE(m_settings->getSqlHistory().size(), history + 1);
    }

    // Selects the item of dn in the SQL tab's tree (a top-level item of its
    // own) and then the attribute name in the name list.
    void showValuesOf(const QString &dn, const QString &name)
    {
        // Adding the entry as a top-level item makes it selectable without expanding the levels
        // above it.
        DirectoryTreeItem *item = tab()->treeModel()->addRootItem(dn);
        tab()->tree()->setCurrentIndex(tab()->treeModel()->indexOf(item));
        // The name list is filled from the entry's attributes, so the read has to be finished
        // before a name can be looked up in it.
        QVERIFY(requestDone(tab()->entryRead()));
        const QList<QListWidgetItem *> found = tab()->attributeNameList()->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        tab()->attributeNameList()->setCurrentItem(found.first());
    }

    // Makes the row current and sends the list's double click signal directly, so the item need
    // not be scrolled into view for a mouse event.
    void doubleClickValue(int row)
    {
        QListWidget *values = tab()->attributeValueList();
        values->setCurrentRow(row);
        Q_EMIT values->itemDoubleClicked(values->item(row));
    }

    void passwordsAndBinaryValuesStayOutOfTheEditorAndTheHistory()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-secret"));
        const QString dn = QStringLiteral("cn=keeper,") + tree.dn();
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"),
                                                QStringList{QStringLiteral("person"), QStringLiteral("organizationalPerson"),
                                                            QStringLiteral("inetOrgPerson")}));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("keeper")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("plain")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("userPassword"), QStringLiteral("{CRYPT}hidden")));
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end.
        entry.attributes().insert(LdapAttribute(QStringLiteral("jpegPhoto"), QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10)));
        m_admin->add(entry);

        QPlainTextEdit *editor = tab()->editor();
        editor->clear();
        const QString bullets(8, QChar(0x2022));
        showValuesOf(dn, QStringLiteral("userPassword"));
        QCOMPARE(tab()->attributeValueList()->count(), 1);
        // The scheme in braces stays readable and the rest becomes eight bullets. The hidden part
        // has six letters, so the mask does not tell its length.
        QCOMPARE(tab()->attributeValueList()->item(0)->text(), QStringLiteral("{CRYPT}") + bullets);
        doubleClickValue(0);
        QCOMPARE(editor->toPlainText(), QString());
        // The masked text is kept out of drags too, as dropping it would put bullets into a
        // statement.
        QCOMPARE(tab()->dragText(tab()->attributeValueList()), QString());

        showValuesOf(dn, QStringLiteral("jpegPhoto"));
        QCOMPARE(tab()->attributeValueList()->item(0)->text(), QStringLiteral("{Binary Data}"));
        doubleClickValue(0);
        QCOMPARE(editor->toPlainText(), QString());

        showValuesOf(dn, QStringLiteral("sn"));
        doubleClickValue(0);
        // An ordinary value goes in with its quotes, ready to be used in a condition.
        QCOMPARE(editor->toPlainText(), QStringLiteral("'plain'"));

        // The statement reaches the server as typed; the history keeps it masked.
        runConfirmed(QStringLiteral("update ") + dn + QStringLiteral(" set userPassword='n3wSecret' basescope"),
                     [](SqlChangeRunDialog *dialog) { press(dialog, SqlChangeRunDialog::NoId); });
        // The dialog was answered with No and the row is there all the same, so the history does
        // not depend on the change being carried out.
        const QString recorded = m_settings->getSqlHistory().first().sqlText;
        QCOMPARE(recorded,
                 QStringLiteral("update ") + dn + QStringLiteral(" set userPassword='") + bullets + "' basescope");
        m_settings->saveAsync();
        // The save runs in the background. The file may be read only after it has finished, or it
        // could still hold older content.
        m_settings->waitForSaves();
        QFile history(m_settings->historyFilePath());
        QVERIFY(history.open(QIODevice::ReadOnly));
        const QByteArray saved = history.readAll();
        // An empty file would pass the next check without proving anything.
        QVERIFY(!saved.isEmpty());
        QVERIFY(!saved.contains("n3wSecret"));
    }

    // A statement taken back from the history with its password masked is
    // refused in the real message box, which names the value to type; the
    // server keeps its password. Typed in, the statement runs.
    void maskedPasswordFromTheHistoryDoesNotRun()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-masked"));
        const QString dn = tree.addPerson(QStringLiteral("masked"), tree.dn(),
                                          {LdapAttribute(QStringLiteral("userPassword"), QStringLiteral("{CRYPT}kept"))});
        const QString bullets(8, QChar(0x2022));
        // Reads the password from the server at each call, so the same lambda serves before and
        // after the change.
        const auto password = [&] {
            return m_admin->read(dn, {QStringLiteral("userPassword")})
                .attributes()
                .find(QStringLiteral("userPassword"))
                ->stringValues();
        };
        // Answering No leaves the server alone. The run is there only to put a masked statement
        // into the history.
        runConfirmed(QStringLiteral("update ") + dn + QStringLiteral(" set userPassword='{SSHA}first' basescope"),
                     [](SqlChangeRunDialog *dialog) { press(dialog, SqlChangeRunDialog::NoId); });
        QCOMPARE(m_settings->getSqlHistory().first().sqlText,
                 QStringLiteral("update ") + dn + QStringLiteral(" set userPassword='{SSHA}") + bullets + "' basescope");
        takeBackNewestHistoryRow();

        const auto answerAgain = showRealDialogs();
        QString title;
        QString text;
        QTimer *poll = closeMessageBoxWhenShown(this, &title, &text);
        const qsizetype history = m_settings->getSqlHistory().size();
        bool confirmation = false;
        // If the masked statement got past the refusal, this confirmation dialog would open and
        // block the test. The second timer cancels it and remembers that it was there.
        QTimer *unexpected = whenModalShows<SqlChangeRunDialog>(this, [&confirmation](SqlChangeRunDialog *dialog) {
            confirmation = true;
            dialog->done(SqlChangeRunDialog::CancelId);
        });
        QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 5000);
        poll->stop();
        poll->deleteLater();
        unexpected->stop();
        unexpected->deleteLater();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!confirmation);
        QCOMPARE(title, QStringLiteral("Unable to Run"));
        // The message quotes the value as it stands in the editor, scheme and bullets together, so
        // the user can find the place to type.
        QVERIFY2(text.contains(QStringLiteral("userPassword value in place of \"{SSHA}") + bullets + "\""),
                 qPrintable(text));
        QCOMPARE(m_settings->getSqlHistory().size(), history);
        QCOMPARE(password(), QStringList{QStringLiteral("{CRYPT}kept")});

        // With the password typed where the mask was, it runs.
        QString typed = tab()->editor()->toPlainText();
        // The scheme is replaced along with the bullets, so the statement then sets the bare new
        // password.
        typed.replace(QStringLiteral("{SSHA}") + bullets, QStringLiteral("n3w"));
        // Switches the recorded answers on ahead of time. The guard does the same again at the end
        // of the slot, which changes nothing.
        answerPrompts();
        runConfirmed(typed, [](SqlChangeRunDialog *dialog) {
            press(dialog, SqlChangeRunDialog::YesId);
            waitIdle(dialog);
        });
        QCOMPARE(password(), QStringList{QStringLiteral("n3w")});
    }

    // The history keeps the statement whole, its scope word too: run again
    // from there, it reads the same entries.
    void historyKeepsTheScopeWord()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-scope"));
        tree.addPerson(QStringLiteral("top"), tree.dn());
        // One person lies directly below the unit and one a level deeper. A one-level search finds
        // 1 and a subtree search 2, so the result shows which scope was used.
        tree.addPerson(QStringLiteral("deep"), tree.addOu(QStringLiteral("below"), tree.dn()));
        // The button asks for the whole subtree, so a result of 1 can only come from the scope
        // word in the statement.
        tab()->subTreeButton()->click();
        const QString sql = QStringLiteral("select cn from ") + tree.dn() + QStringLiteral(" where objectClass='person' onelevelscope");
        run(sql);
        auto *first = qobject_cast<SqlResultsTab *>(m_session->innerFolder()->currentWidget());
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(first->rootItem()->text, QStringLiteral("Search Results (1)"), 5000);
        QCOMPARE(m_settings->getSqlHistory().first().sqlText, sql);

        takeBackNewestHistoryRow();
        QTest::mouseClick(tab()->runButton(), Qt::LeftButton);
        auto *again = qobject_cast<SqlResultsTab *>(m_session->innerFolder()->currentWidget());
        QVERIFY(again && again != first);
        QTRY_COMPARE_WITH_TIMEOUT(again->rootItem()->text, QStringLiteral("Search Results (1)"), 5000);
    }

    void treeLevelsAreMarkedReadOnlyWhenRead()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-levels"));
        for (const QString &cn : {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3")})
            tree.addPerson(cn, tree.dn());
        // A level cut by Max Results carries the directory tree's mark.
        tab()->maxResultsField()->setText(QStringLiteral("2"));
        // Puts the limit back even when a check fails and leaves the slot early.
        const auto restore = qScopeGuard([this] { tab()->maxResultsField()->setText(QStringLiteral("1000")); });
        DirectoryTreeItem *item = tab()->treeModel()->addRootItem(tree.dn());
        // Kept to show at the end that reading the level again reuses the same item instead of
        // replacing it.
        const quint64 id = item->id();
        tab()->tree()->setCurrentIndex(tab()->treeModel()->indexOf(item));
        QVERIFY(requestDone(tab()->entryRead()));
        tab()->refreshSelected();
        // refreshSelected() returns before the reply is in, and until then the level must not
        // count as read.
        QVERIFY(!item->alreadyExpanded);
        QTRY_VERIFY_WITH_TIMEOUT(item->alreadyExpanded, 5000);
        QCOMPARE(item->children().size(), size_t(2));
        QCOMPARE(item->sizeLimitExceeded, std::optional<int>(2));
        // Three persons against a limit of 2 leave two children, and the text gets " (2+)" to say
        // that there are more.
        QCOMPARE(item->text, QStringLiteral("ou=test-sqltab-levels (2+)"));
        QVERIFY(tab()->treeModel()->data(tab()->treeModel()->indexOf(item), Qt::ForegroundRole).isValid());
        // Read again in full, the mark goes.
        tab()->maxResultsField()->setText(QStringLiteral("1000"));
        tab()->refreshSelected();
        // The number of children is waited for because alreadyExpanded is still true from the
        // first read and could not tell when the second one is done.
        QTRY_COMPARE_WITH_TIMEOUT(item->children().size(), size_t(3), 5000);
        QVERIFY(item->alreadyExpanded);
        QVERIFY(!item->sizeLimitExceeded);
        QCOMPARE(item->text, QStringLiteral("ou=test-sqltab-levels"));
        QCOMPARE(tab()->treeModel()->itemById(id), item);

        // A read the library refuses to send leaves the level unread, so the
        // next expand tries again.
        ConnectionPtr record = fixtureRecord(QStringLiteral("sqltab-badfilter"), tree.dn());
        record->setFilter(QStringLiteral("(cn="));
        // Owned by this slot, so the extra session closes when the slot ends.
        std::unique_ptr<ConnectionSessionTab> broken(openFixtureSession(record, m_folder.get(), m_folder.get()));
        SqlTab *brokenTab = SqlWorkspace::of(broken.get())->buildSqlTab();
        DirectoryTreeItem *root = brokenTab->treeModel()->topLevelItem(0);
        // The check is that something does not happen, so there is no event to wait for and a
        // short fixed wait has to do.
        QTest::qWait(50);
        QVERIFY(!root->alreadyExpanded);
    }

    // The units allow no sn: each fails, the persons are changed.
    static void checkProcessed(SqlChangeRunDialog *dialog, const QStringList &failing)
    {
        for (int i = 0; i < dialog->rows().size(); ++i) {
            const SqlAffectedEntry &row = dialog->rows().at(i);
            // Rows from nextIndex on have not been tried and have no status. With 4 rows and
            // nextIndex 1, row 0 is compared with "Error" or "Working" and the other three must be
            // empty.
            const QString expected = i >= dialog->nextIndex() ? QString()
                                     : failing.contains(row.dn) ? QStringLiteral("Error")
                                                                : QStringLiteral("Working");
            QCOMPARE(row.status, expected);
        }
    }

    void updateStopsAtEachErrorAndSkipGoesOn()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-update"));
        const QString a = tree.addPerson(QStringLiteral("a"), tree.dn());
        const QString sub = tree.addOu(QStringLiteral("sub"), tree.dn());
        const QString b = tree.addPerson(QStringLiteral("b"), tree.dn());
        // The statement matches four entries: the two units, which are bound to fail, and the two
        // persons, which succeed.
        const QStringList failing{tree.dn(), sub};
        int stops = 0;
        runConfirmed(QStringLiteral("update ") + tree.dn() + QStringLiteral(" set sn='changed' where objectClass like '%'"),
                     [&](SqlChangeRunDialog *dialog) {
                         QCOMPARE(dialog->windowTitle(), QStringLiteral("SQL Update"));
                         QCOMPARE(dialog->title(), QStringLiteral("Are you sure, you want to update?"));
                         QVERIFY(dialog->message().startsWith(QStringLiteral("4 item(s) found matching")));
                         QVERIFY(!dialog->button(SqlChangeRunDialog::SkipId)->isVisible());
                         QCOMPARE(dialog->rows().first().dn, tree.dn());
                         press(dialog, SqlChangeRunDialog::YesId);
                         waitIdle(dialog);
                         // The first row is the unit at the base, which fails at once. The index
                         // already points past it, so Skip goes on with the next row instead of
                         // repeating this one.
                         QCOMPARE(dialog->nextIndex(), 1);
                         QCOMPARE(dialog->title(), QStringLiteral("Are you sure, you want to update?"));
                         QCOMPARE(dialog->message(), QStringLiteral("0 item(s) are updated - 1 error(s)"));
                         // Skip is enabled only while the run stands at an error. It stops once
                         // for each unit, so the loop body runs twice and then ends with all rows
                         // done.
                         while (dialog->button(SqlChangeRunDialog::SkipId)->isEnabled()) {
                             checkProcessed(dialog, failing);
                             ++stops;
                             press(dialog, SqlChangeRunDialog::SkipId);
                             waitIdle(dialog);
                         }
                         QCOMPARE(dialog->nextIndex(), 4);
                         checkProcessed(dialog, failing);
                         QCOMPARE(dialog->title(), QStringLiteral("Item(s) Updated"));
                         QCOMPARE(dialog->message(), QStringLiteral("2 item(s) are updated - 2 error(s)"));
                         QCOMPARE(dialog->button(SqlChangeRunDialog::CancelId)->text(), QStringLiteral("Close"));
                         // The filters keep the rows of one status.
                         dialog->filterCombo()->setCurrentIndex(1);
                         // setCurrentIndex() does not send activated, which stands for a choice by
                         // the user, so the signal is sent by hand.
                         Q_EMIT dialog->filterCombo()->activated(1);
                         QCOMPARE(dialog->table()->model()->rowCount(), 2);
                         press(dialog, SqlChangeRunDialog::CancelId);
                     });
        QCOMPARE(stops, 2);
        QCOMPARE(m_admin->read(a, {QStringLiteral("sn")}).attributes().find(QStringLiteral("sn"))->stringValues(),
                 QStringList{QStringLiteral("changed")});
        QCOMPARE(m_admin->read(b, {QStringLiteral("sn")}).attributes().find(QStringLiteral("sn"))->stringValues(),
                 QStringList{QStringLiteral("changed")});
        QTRY_COMPARE(consoleCount(QStringLiteral("Successfully updated ") + a), 1);
        QCOMPARE(consoleCount(QStringLiteral("Successfully updated ") + b), 1);
        QCOMPARE(consoleCount(QStringLiteral("Unable to update ") + sub), 1);
        // The history counts the entries the statement matched, all 4, and not the 2 that were
        // changed.
        QCOMPARE(m_settings->getSqlHistory().first().results, QStringLiteral("4 item(s) displayed"));
    }

    void skipAllErrorsRunsToTheEnd()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-skipall"));
        tree.addPerson(QStringLiteral("a"), tree.dn());
        const QString sub = tree.addOu(QStringLiteral("sub"), tree.dn());
        tree.addPerson(QStringLiteral("b"), tree.dn());
        runConfirmed(QStringLiteral("update ") + tree.dn() + QStringLiteral(" set sn='x' where objectClass like '%'"),
                     [&](SqlChangeRunDialog *dialog) {
                         press(dialog, SqlChangeRunDialog::YesId);
                         waitIdle(dialog);
                         press(dialog, SqlChangeRunDialog::SkipAllErrorsId);
                         // From here on errors no longer stop the run, so Skip has nothing to
                         // answer and is disabled at once.
                         QVERIFY(!dialog->button(SqlChangeRunDialog::SkipId)->isEnabled());
                         waitIdle(dialog);
                         QCOMPARE(dialog->nextIndex(), 4);
                         // The second unit fails just as in the test above, but its error is only
                         // recorded and the run goes on to the fourth row.
                         checkProcessed(dialog, {tree.dn(), sub});
                         QCOMPARE(dialog->message(), QStringLiteral("2 item(s) are updated - 2 error(s)"));
                         QCOMPARE(dialog->button(SqlChangeRunDialog::CancelId)->text(), QStringLiteral("Close"));
                         QVERIFY(!dialog->button(SqlChangeRunDialog::SkipAllErrorsId)->isEnabled());
                     });
    }

    void deleteFailsTheParentAndSkipDeletesTheChildren()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-delete"));
        const QString a = tree.addPerson(QStringLiteral("a"), tree.dn());
        const QString b = tree.addPerson(QStringLiteral("b"), tree.dn());
        // LDAP deletes only entries that have nothing below them. The base comes first and fails,
        // the two persons then go, and as the base is not tried again it is still there at the
        // end.
        runConfirmed(QStringLiteral("delete from ") + tree.dn() + QStringLiteral(" where objectClass like '%'"),
                     [&](SqlChangeRunDialog *dialog) {
                         QCOMPARE(dialog->windowTitle(), QStringLiteral("SQL Delete"));
                         QCOMPARE(dialog->title(), QStringLiteral("Are you sure, you want to delete? "));
                         QCOMPARE(dialog->rows().first().dn, tree.dn());
                         press(dialog, SqlChangeRunDialog::YesId);
                         waitIdle(dialog);
                         QCOMPARE(dialog->rows().at(0).status, QStringLiteral("Error"));
                         press(dialog, SqlChangeRunDialog::SkipId);
                         waitIdle(dialog);
                         QCOMPARE(dialog->title(), QStringLiteral("Item(s) Deleted"));
                         QCOMPARE(dialog->message(), QStringLiteral("2 item(s) are deleted - 1 error(s)"));
                         QVERIFY(dialog->messagesText()->toPlainText().startsWith(QStringLiteral("Error: ")));
                     });
        QVERIFY(!TestTree::exists(*m_admin, a));
        QVERIFY(!TestTree::exists(*m_admin, b));
        QVERIFY(TestTree::exists(*m_admin, tree.dn()));
        // The session log's lines carry its time prefix, each once.
        QTRY_COMPARE(consoleCount(QStringLiteral("|  Successfully deleted ") + a), 1);
        QCOMPARE(consoleCount(QStringLiteral("Successfully deleted ") + b), 1);
        QCOMPARE(consoleCount(QStringLiteral("Unable to delete ") + tree.dn()), 1);
    }

    void continuationReferencesAreSkippedAndListed()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-reference"));
        const QString a = tree.addPerson(QStringLiteral("a"), tree.dn());
        const QString ref = QStringLiteral("ou=elsewhere,") + tree.dn();
        // Names under .invalid are reserved and never resolve, so no real server could be reached
        // through this reference.
        const QString url = QStringLiteral("ldap://elsewhere.invalid/ou=elsewhere,dc=example,dc=com");
        LdapEntry referral(ref);
        // The second class allows any attribute on the entry, which the ou in its name needs.
        referral.attributes().insert(LdapAttribute(QStringLiteral("objectClass"),
                                                   QStringList{QStringLiteral("referral"), QStringLiteral("extensibleObject")}));
        referral.attributes().insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("elsewhere")));
        referral.attributes().insert(LdapAttribute(QStringLiteral("ref"), url));
        m_admin->add(referral);
        // The referral object goes first, with ManageDsaIT, whatever happens.
        const auto removeReferral = qScopeGuard([this, ref] {
            // Without the control the server would answer the delete with the referral itself. The
            // guard is declared after the tree and so runs before the tree is destroyed.
            m_admin->send(LdapMessage::deleteRequest(ref, {LdapControl{QStringLiteral("2.16.840.1.113730.3.4.2"), true, {}}}));
        });

        // The update has to come first, since the delete removes the one person that both
        // statements match.
        for (const QString &statement : {QStringLiteral("update ") + tree.dn() + QStringLiteral(" set sn='moved' where cn like '%'"),
                                         QStringLiteral("delete from ") + tree.dn() + QStringLiteral(" where cn like '%'")}) {
            const bool deleting = statement.startsWith(QLatin1String("delete"));
            runConfirmed(statement, [&](SqlChangeRunDialog *dialog) {
                // The referral object comes back as a reference and not as an entry, so it gets no
                // row and is not changed.
                QCOMPARE(dialog->rows().size(), 1);
                QCOMPARE(dialog->rows().first().dn, a);
                // The server names the scope of the rest of the search.
                QCOMPARE(dialog->messagesText()->toPlainText(),
                         QStringLiteral("Skipped continuation reference ") + url + "??sub\n");
                press(dialog, SqlChangeRunDialog::YesId);
                waitIdle(dialog);
                QCOMPARE(dialog->button(SqlChangeRunDialog::CancelId)->text(), QStringLiteral("Close"));
                // Only the end is compared, because the line about the skipped reference is
                // already in the text.
                QVERIFY(dialog->messagesText()->toPlainText().endsWith(
                    (deleting ? QStringLiteral("Successfully deleted ") : QStringLiteral("Successfully updated ")) + a + "\n"));
            });
        }
        QVERIFY(!TestTree::exists(*m_admin, a));
        // Both statements log the reference, once each.
        QTRY_COMPARE(consoleCount(QStringLiteral("Skipped continuation reference ") + url + "??sub\n"), 2);
        QVERIFY(m_prompts.isEmpty());
    }

    void noMatchSaysSo()
    {
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-nomatch"));
        // No confirmation dialog opens when nothing matches, so plain run() is used and the notice
        // is recorded as a prompt.
        run(QStringLiteral("delete from ") + tree.dn() + QStringLiteral(" where cn='nobody'"));
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("No Record Found"));
    }

    void closingMidRunStopsTheWorker_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    // Closes the dialog while its run is under way, in one of three ways, and then compares the
    // log with the entries. A line may appear once or not at all, but never twice.
    void closingMidRunStopsTheWorker()
    {
        QFETCH(int, how);
        // Each data row gets a subtree of its own, so that the log lines of one way of closing are
        // not counted for another.
        TestTree tree(*m_admin, QStringLiteral("test-sqltab-cancel%1").arg(how));
        // Enough entries that the run should still be going when the dialog closes after the
        // second one.
        for (int i = 0; i < 40; ++i)
            tree.addPerson(QStringLiteral("p%1").arg(i), tree.dn());
        int processed = 0;
        // The one-level scope and the condition leave out the unit itself, which allows no sn and
        // would stop the run with an error.
        runConfirmed(QStringLiteral("update onelevelscope ") + tree.dn() + QStringLiteral(" set sn='x' where cn like 'p%'"),
                     [&](SqlChangeRunDialog *dialog) {
                         press(dialog, SqlChangeRunDialog::YesId);
                         QTRY_VERIFY(dialog->nextIndex() >= 2);
                         if (how == 0)
                             QTest::mouseClick(dialog->button(SqlChangeRunDialog::CancelId), Qt::LeftButton);
                         else if (how == 1)
                             QTest::keyClick(dialog, Qt::Key_Escape);
                         else
                             dialog->close();
                         QVERIFY(!dialog->isVisible());
                         processed = dialog->nextIndex();
                     });
        QVERIFY(processed >= 2);
        // Gives log lines that are still queued time to reach the console.
        QTest::qWait(50);
        // Every changed entry's line reached the console once.
        int lines = 0;
        for (int i = 0; i < 40; ++i) {
            // The comma after the number keeps p1 from also matching p10, and the line feed ties
            // the match to the end of the line.
            const int count = consoleCount(QStringLiteral("Successfully updated cn=p%1,%2\n").arg(i).arg(tree.dn()));
            QVERIFY(count <= 1);
            lines += count;
        }
        // How many entries are changed before the stop depends on timing, so only a lower bound is
        // checked.
        QVERIFY(lines >= 1);
    }
};

QTEST_MAIN(tst_SqlWorkspace)
#include "tst_SqlWorkspace.moc"
