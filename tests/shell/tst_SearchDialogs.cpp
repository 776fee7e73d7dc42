/*
 * Plays a user's way through the three filter dialogs of a session and checks both the results tab
 * and what the settings store remembers. Each test gets a new store and main window, opens its own
 * session, and deletes leftover dialogs at the end. Prompts and opened links are recorded in lists
 * instead of reaching the screen, so the tests can count them. A typical search notes the number
 * of inner tabs, fills the dialog, clicks Search, then lets lastResults() wait for the new tab and
 * resultDns() read its entries. Stored bases and filters are looked up under the session's name,
 * "Fixture".
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "search/AdvancedSearchDialog.h"
#include "search/FilterBuildPane.h"
#include "search/FilterBuilderDialog.h"
#include "search/FilterRowModel.h"
#include "search/FilterRowTable.h"
#include "search/SearchDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/SearchCommands.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"
#include "FixtureSession.h"
#include "LinkClick.h"
#include "MainWindowFixture.h"
#include "MenuClick.h"
#include "TestServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The Search, Advanced Search and Filter Builder dialogs against the
// fixture, opened the way the program opens them, searching into the
// session's results tabs and remembering per connection across a restart.
class TestSearchDialogs : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    // Links the program asked to open, in order. The recorder is installed once for the run, so
    // init() has to empty the list for each test.
    QList<QUrl> m_opened;
    // Prompts raised since init(), in order. Each is answered with Ok at once, so none of them
    // waits for a user.
    QList<PromptRequest> m_asked;

    ConnectionSessionTab *openSession(const QString &name = QStringLiteral("Fixture"))
    {
        const ConnectionPtr r = fixtureRecord(name, s.baseDn, QStringLiteral("1000"));
        auto *session = openFixtureSession(r, m_window, MorrickMainApp::connectionTabFolder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // The QTRY macros leave the function with a plain return when they fail, which does not
        // compile in a function that returns a value, so they run in a lambda. A timeout is
        // recorded as a failure but leaves the lambda only: the session is returned all the same.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty()); }();
        return session;
    }

    // Restarts the settings: saved to disk, read back by a new store.
    void restartSettings()
    {
        restartMainWindowStore(m_store);
    }

    // Finds a dialog by its type among the visible top-level windows, or returns null. Hidden
    // dialogs are passed over, so waiting for a null result means waiting for the dialog to close.
    // If two of one type are visible, the one returned depends on Qt's window list, so keep one
    // open at a time.
    template <typename Dialog> static Dialog *openedDialog()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // The results tab the last search opened, once its read has ended.
    static DirectoryBrowser *lastResults(ConnectionSessionTab *session, int tabsBefore)
    {
        // The caller must count the tabs before it starts the search. With 3 tabs before, there
        // must be 4 now and the new one is at index 3. If no tab or more than one was added the
        // result is null, which the callers check.
        QTabWidget *inner = session->innerFolder();
        if (inner->count() != tabsBefore + 1)
            return nullptr;
        auto *results = qobject_cast<DirectoryBrowser *>(inner->widget(tabsBefore));
        if (!results)
            return nullptr;
        // The root's text ends in a count once the read is over, as in "Search Results (1)", so
        // the opening bracket is the sign to wait for. After a timeout the tab is still returned,
        // with the failure recorded.
        [&] {
            QTRY_VERIFY(results->treeModel()->topLevelCount() == 1
                        && results->treeModel()->topLevelItem(0)->text.contains(QLatin1Char('(')));
        }();
        return results;
    }

    // Lists the direct children of the results root in the order shown. The root must exist
    // already, which lastResults() has waited for.
    static QStringList resultDns(DirectoryBrowser *results)
    {
        QStringList dns;
        for (const auto &child : results->treeModel()->topLevelItem(0)->children())
            dns << child->childDn;
        return dns;
    }

    // Sets row 1's attribute, condition and value through its widgets.
    static void setFirstRow(FilterBuildPane *pane, const QString &attribute, const QString &condition,
                            const QString &value)
    {
        // Row 0 holds the word that joins the group, so row 1 is the first one with an attribute,
        // a condition and a value.
        FilterRowTable *table = pane->rowTable();
        QComboBox *names = table->comboAt(1, FilterRowTable::AttributeColumn);
        // An editable combo takes any text. A fixed one can only select from its list, and a name
        // that is not there gives index -1, which leaves the combo with nothing selected.
        if (names->isEditable())
            names->setEditText(attribute);
        else
            names->setCurrentIndex(names->findText(attribute));
        QComboBox *conditions = table->comboAt(1, FilterRowTable::ConditionColumn);
        conditions->setCurrentIndex(conditions->findText(condition));
        // Qt sends textActivated for a user's choice only, not for setCurrentIndex(), so it is
        // emitted by hand for whatever listens to it. The value cell is looked up after this, so
        // the text goes to the editor in place once the condition has changed.
        Q_EMIT conditions->textActivated(condition);
        qobject_cast<QLineEdit *>(table->cellWidget(1, FilterRowTable::ValueColumn))->setText(value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(startInHomeFolder(m_home.path()));
        // These hooks are static and name no window, so setting them once serves every window that
        // init() creates.
        ConnectionSessionTab::installSearchTabOpener();
        SearchCommands::install();
        ProductLinks::setBrowser([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    void init()
    {
        m_store = openMainWindowStore();
        m_asked.clear();
        // Set before the window is built, so a prompt raised during its start is recorded and
        // answered as well.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return int(DialogCode::Ok);
        });
        m_window = new MorrickMainApp;
        m_window->resize(1200, 800);
        m_window->show();
        m_opened.clear();
    }

    void cleanup()
    {
        // Deleting one dialog also deletes the dialogs that are its children. The guarded pointers
        // then read null and deleting null does nothing, where plain pointers would be freed
        // twice. Hidden dialogs are collected too, so none is left for the next test.
        QList<QPointer<QDialog>> dialogs;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialogs << dialog;
        for (const QPointer<QDialog> &dialog : dialogs)
            delete dialog.data();
        // The recording answerer is removed first, so nothing the closing window asks is added to
        // the list.
        Prompts::setAnswerer({});
        closeMainWindow(m_window, m_store);
    }

    // Each step builds on the one before: the row search for alice supplies the rows at the next
    // opening, and the text search for "b*" supplies the text filter expected after the restart. A
    // step that is moved or taken out needs that state set up in some other way.
    void searchDialogSearchesAndRemembers()
    {
        ConnectionSessionTab *session = openSession();
        const QString people = "ou=People," + s.baseDn;

        // Search > Search with nothing shown yet: an empty base, the first
        // row and its item, the default text filter.
        QVERIFY(MorrickMainApp::action("MenuSearchAction")->isEnabled());
        QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("Search"), QStringLiteral("Search")}));
        auto *dialog = openedDialog<SearchDialog>();
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Search"));
        QCOMPARE(dialog->baseCombo()->currentText(), QString());
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QStringLiteral("(objectClass=*)"));
        // The two defaults differ in letter case: the rows spell the attribute objectClass, the
        // text field has objectclass. The comparisons are exact, so keep both spellings.
        QCOMPARE(dialog->textFilter()->text(), QStringLiteral("(objectclass=*)"));
        QVERIFY(dialog->subtreeButton()->isChecked());
        QCOMPARE(dialog->proposedFileName(), QStringLiteral("searchFilter.txt"));

        // A Build Filter search over People.
        dialog->baseCombo()->setEditText(people);
        // The proposed name follows the base. The fixed searchFilter.txt applied above while the
        // base was still empty.
        QCOMPARE(dialog->proposedFileName(), people);
        setFirstRow(dialog->buildPane(), QStringLiteral("uid"), QStringLiteral("Equal To"), QStringLiteral("alice"));
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QStringLiteral("(uid=alice)"));
        int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        QCOMPARE(session->innerFolder()->currentWidget(), results);
        QCOMPARE(session->innerFolder()->tabText(tabs), QStringLiteral("  Search Results (1)"));
        QCOMPARE(resultDns(results), QStringList{"uid=alice," + people});
        // A search closes the dialog, but the window need not be gone when the click returns, so
        // the check polls.
        QTRY_VERIFY(!openedDialog<SearchDialog>());

        // From the tree with an entry: that entry is the base, the rows come back.
        dialog = SearchCommands::openSearchDialog(session, people);
        QVERIFY(dialog);
        QCOMPARE(dialog->baseCombo()->currentText(), people);
        // Remembered rows open in the wide layout. The narrow one belongs to a dialog with no rows
        // to bring back, as the first filter builder below shows.
        QVERIFY(dialog->buildPane()->model()->isWide());
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QStringLiteral("(uid=alice)"));

        // A Text Filter search, one level.
        dialog->filterTabs()->setCurrentIndex(1);
        dialog->textFilter()->setText(QStringLiteral("(uid=b*)"));
        dialog->oneLevelButton()->click();
        // Scopes use the LDAP numbers: 0 for the base entry alone, 1 for one level, 2 for the
        // subtree.
        QCOMPARE(dialog->scope(), 1);
        tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        results = lastResults(session, tabs);
        QVERIFY(results);
        QCOMPARE(resultDns(results), QStringList{"uid=bob," + people});

        // Bases, rows and the text filter come back after a restart.
        const QString rows = m_store->getRawFilters(QStringLiteral("Fixture")).value(0);
        restartSettings();
        // Index 0 is the latest entry. For an empty list value(0) gives an empty string, so a
        // store that lost its data fails here without an index out of range.
        QCOMPARE(m_store->getSearchBases(QStringLiteral("Fixture")).value(0), people);
        QCOMPARE(m_store->getRawFilters(QStringLiteral("Fixture")).value(0), rows);
        dialog = SearchCommands::openSearchDialog(session);
        QVERIFY(dialog);
        QCOMPARE(dialog->baseCombo()->currentText(), people);
        QCOMPARE(dialog->textFilter()->text(), QStringLiteral("(uid=b*)"));
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QStringLiteral("(uid=alice)"));

        // The browse button asks the directory tree picker for the base.
        QTest::mouseClick(dialog->browseButton(), Qt::LeftButton);
        // The answerer replies at once, so no picker appears and the recorded request is all there
        // is to check.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().kind, QStringLiteral("DirectoryTreeBrowseDialog"));

        // Help opens the search topic; Cancel stores nothing.
        QVERIFY(LinkClick::click(dialog->helpLink()));
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().toString().contains(QLatin1String("complexsearch")));
        dialog->textFilter()->setText(QStringLiteral("(cn=changed)"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // The text typed before Cancel must not get here. If nothing were stored at all,
        // value_or() would give an empty string and the comparison would fail too.
        QCOMPARE(m_store->getTextFilter(QStringLiteral("Fixture")).value_or(QString()), QStringLiteral("(uid=b*)"));
    }

    void emptyFilters()
    {
        ConnectionSessionTab *session = openSession();
        // An empty preview records the lists and searches nothing.
        SearchDialog *dialog = SearchCommands::openSearchDialog(session);
        // Row 1 is the only filter row at this point, so without its condition nothing is left to
        // build a filter from and the preview is empty.
        dialog->buildPane()->model()->setCondition(1, QString());
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QString());
        int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        QCOMPARE(session->innerFolder()->count(), tabs);
        QCOMPARE(m_store->getFilters(QStringLiteral("Fixture")).value(0), QString());
        QTRY_VERIFY(!openedDialog<SearchDialog>());

        // An empty text filter still searches (the server's default filter).
        dialog = SearchCommands::openSearchDialog(session, s.baseDn);
        dialog->filterTabs()->setCurrentIndex(1);
        dialog->textFilter()->clear();
        dialog->oneLevelButton()->click();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        // The tab count from before the first search still holds, because that search opened no
        // tab.
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        QVERIFY(!resultDns(results).isEmpty());
    }

    void refusedSearchesAreReported_data()
    {
        // This is a prefix for the fixture's base DN. Empty leaves the base as it is, so that only
        // the filter is wrong; "ou=Nowhere," turns it into an entry that does not exist, with a
        // valid filter.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("filter");
        QTest::newRow("bad filter") << QString() << QStringLiteral("(((bad");
        QTest::newRow("no such base") << QStringLiteral("ou=Nowhere,") << QStringLiteral("(objectclass=*)");
    }
    void refusedSearchesAreReported()
    {
        QFETCH(QString, base);
        QFETCH(QString, filter);
        ConnectionSessionTab *session = openSession();
        SearchDialog *dialog = SearchCommands::openSearchDialog(session, base + s.baseDn);
        dialog->filterTabs()->setCurrentIndex(1);
        dialog->textFilter()->setText(filter);
        const int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        // A refused search still gets its results tab. The count of 0 in its text is also what
        // ends the wait in lastResults().
        QCOMPARE(results->treeModel()->topLevelItem(0)->text, QStringLiteral("Search Results (0)"));
        // The error reaches the user as exactly one prompt. It can come after the tab has its
        // final text, so the count is polled.
        QTRY_COMPARE(m_asked.size(), 1);
    }

    void dialogsCloseWithTheirSession()
    {
        ConnectionSessionTab *session = openSession();
        QPointer<SearchDialog> search = SearchCommands::openSearchDialog(session);
        QPointer<AdvancedSearchDialog> advanced = SearchCommands::openAdvancedSearchDialog(m_window, session);
        // The builder is given this combo's address, so the combo has to live longer than the
        // dialog. The wait below sees the dialog deleted before the function ends.
        QComboBox target;
        QPointer<FilterBuilderDialog> builder =
            FilterBuilderDialog::open(&target, m_window, session->session(), m_store.get());
        MorrickMainApp::closeConnectionTab(MorrickMainApp::connectionTabFolder->indexOf(session));
        // The guarded pointers turn null when the dialogs are deleted, so hiding them would not be
        // enough to pass.
        QTRY_VERIFY(!search && !advanced && !builder);
        // Without an open session the menu's Search opens nothing.
        QVERIFY(!SearchCommands::openSearchDialog(MorrickMainApp::currentSession));
    }

    void restoreDefaultsEmptiesTheLists()
    {
        ConnectionSessionTab *session = openSession();
        // Stored before the dialog is opened, so that there is a base for Restore Defaults to
        // remove. The added join and the one-level scope likewise take the dialog away from its
        // defaults.
        m_store->addSearchBase(QStringLiteral("Fixture"), s.baseDn);
        SearchDialog *dialog = SearchCommands::openSearchDialog(session);
        dialog->buildPane()->model()->addJoin(true);
        dialog->oneLevelButton()->click();
        QTest::mouseClick(dialog->restoreDefaultsButton(), Qt::LeftButton);
        QVERIFY(dialog->subtreeButton()->isChecked());
        QCOMPARE(dialog->scope(), 2);
        QCOMPARE(dialog->baseCombo()->count(), 0);
        // Two rows are the starting state: the group's join word in row 0 and one filter row in
        // row 1. The join added above is gone.
        QCOMPARE(dialog->buildPane()->model()->rowCount(), 2);
        QCOMPARE(dialog->buildPane()->preview()->toPlainText(), QStringLiteral("(objectClass=*)"));
        // The button empties the stored list at once, with no search needed to confirm it.
        QVERIFY(m_store->getSearchBases(QStringLiteral("Fixture")).isEmpty());
    }

    void advancedSearchScopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("entries");
        // The counts come from the fixture's People branch: the base alone is 1, its direct
        // children are 13, and the subtree is 13 + 1 = 14, so no child has entries below it. An
        // entry added directly under People changes both the second and the third number.
        QTest::newRow("base") << 0 << 1;
        QTest::newRow("one level") << 1 << 13;
        QTest::newRow("subtree") << 2 << 14;
    }
    void advancedSearchScopes()
    {
        QFETCH(int, scope);
        QFETCH(int, entries);
        ConnectionSessionTab *session = openSession();
        m_window->activateWindow();
        QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("Search"), QStringLiteral("Advanced Search")}));
        auto *dialog = openedDialog<AdvancedSearchDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->baseCombo()->currentText(), QString());
        QVERIFY(dialog->scopeButton(2)->isChecked());
        dialog->baseCombo()->setEditText("ou=People," + s.baseDn);
        dialog->scopeButton(scope)->click();
        QCOMPARE(dialog->scope(), scope);
        // Present needs no value, and every LDAP entry has an objectClass, so the filter matches
        // everything in reach and the count depends on the scope alone.
        setFirstRow(dialog->buildPane(), QStringLiteral("objectClass"), QStringLiteral("Present"), QString());
        const int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        QCOMPARE(int(resultDns(results).size()), entries);
    }

    void advancedSearchOptionsReachTheServer()
    {
        ConnectionSessionTab *session = openSession();
        AdvancedSearchDialog *dialog = SearchCommands::openAdvancedSearchDialog(m_window, session);
        QVERIFY(dialog);
        dialog->baseCombo()->setEditText("ou=Devices," + s.baseDn);
        dialog->countLimitField()->setText(QStringLiteral("5"));
        int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        QCOMPARE(int(resultDns(results).size()), 5);
        // The plus sign says that the limit cut the result short. A result that was read to its
        // end shows the number alone, as in "(1)".
        QCOMPARE(results->treeModel()->topLevelItem(0)->text, QStringLiteral("Search Results (5+)"));

        // Dereferencing: a base search on the alias finds the entry it names.
        const QString boss = "cn=Boss," + s.baseDn;
        for (const bool always : {false, true}) {
            dialog = SearchCommands::openAdvancedSearchDialog(m_window, session);
            dialog->baseCombo()->setEditText(boss);
            // With the scope held to the base entry the answer is a single DN, and that DN tells
            // whether the server followed the alias: the alias itself if not, alice if it did.
            dialog->scopeButton(0)->click();
            if (always)
                dialog->aliasButton(3)->click();
            // A newly opened dialog yields DerefNever without any click, so the first round leaves
            // the alias buttons alone.
            QCOMPARE(dialog->searchConstraints().dereference,
                     always ? LdapSearchConstraints::DerefAlways : LdapSearchConstraints::DerefNever);
            tabs = session->innerFolder()->count();
            QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
            results = lastResults(session, tabs);
            QVERIFY(results);
            QCOMPARE(resultDns(results), QStringList{always ? "uid=alice,ou=People," + s.baseDn : boss});
        }

        // The other options, and Restore Defaults.
        dialog = SearchCommands::openAdvancedSearchDialog(m_window, session);
        dialog->referralsBox()->setChecked(false);
        dialog->timeLimitField()->setText(QStringLiteral("10"));
        dialog->referralHandlerButton(1)->click();
        LdapSearchConstraints options = dialog->searchConstraints();
        QVERIFY(!options.followReferrals);
        QCOMPARE(options.serverTimeLimit, 10);
        QVERIFY(options.referralHandler);
        // The field refuses the letter, so its text stays at 1000. That value also shows that the
        // limit of 5 used earlier was not carried over to a new dialog.
        QTest::keyClicks(dialog->countLimitField(), QStringLiteral("x"));
        QCOMPARE(dialog->countLimitField()->text(), QStringLiteral("1000"));
        QTest::mouseClick(dialog->restoreDefaultsButton(), Qt::LeftButton);
        // The constraints are a copy taken from the widgets at the time of the call, so they must
        // be read again after the reset.
        options = dialog->searchConstraints();
        QVERIFY(options.followReferrals);
        QCOMPARE(options.maxResults, 1000);
        // In an LDAP search request a time limit of 0 means that the client asks for none.
        QCOMPARE(options.serverTimeLimit, 0);
        QVERIFY(!options.referralHandler);
        QVERIFY(dialog->aliasButton(0)->isChecked());
        QCOMPARE(dialog->countLimitField()->text(), QStringLiteral("1000"));

        // Help opens its topic, Cancel closes.
        QTest::mouseClick(dialog->helpButton(), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openedDialog<AdvancedSearchDialog>());
    }

    // No count limit of its own: the search stops at the main window's
    // "Max Results:" as every other search does.
    void advancedSearchWithoutCountLimitKeepsMaxResults_data()
    {
        QTest::addColumn<QString>("countLimit");
        QTest::newRow("empty") << QString();
        QTest::newRow("0") << QStringLiteral("0");
    }
    void advancedSearchWithoutCountLimitKeepsMaxResults()
    {
        QFETCH(QString, countLimit);
        ConnectionSessionTab *session = openSession();
        QLineEdit *maxResults = MorrickMainApp::maxResultsField;
        const QString before = maxResults->text();
        // The field is a static member, so the guard puts its text back on every way out,
        // including the early return of a failed check.
        const auto restore = qScopeGuard([maxResults, before] { maxResults->setText(before); });
        // With the old number selected, typing replaces it; otherwise the 3 would be added to it.
        maxResults->selectAll();
        QTest::keyClicks(maxResults, QStringLiteral("3"));
        m_window->activateWindow();
        QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("Search"), QStringLiteral("Advanced Search")}));
        auto *dialog = openedDialog<AdvancedSearchDialog>();
        QVERIFY(dialog);
        dialog->baseCombo()->setEditText("ou=Devices," + s.baseDn);
        // The default has to be deleted by key first, because the typed text would otherwise be
        // added to it. For the "empty" row keyClicks() then types nothing and the field stays
        // blank.
        dialog->countLimitField()->selectAll();
        QTest::keyClick(dialog->countLimitField(), Qt::Key_Delete);
        QTest::keyClicks(dialog->countLimitField(), countLimit);
        QCOMPARE(dialog->countLimitField()->text(), countLimit);
        const int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        // The 3 can only come from the main window's field, since the dialog gives no limit of its
        // own. The plus sign below confirms that Devices holds more entries than were read.
        QCOMPARE(int(resultDns(results).size()), 3);
        QCOMPARE(results->treeModel()->topLevelItem(0)->text, QStringLiteral("Search Results (3+)"));
    }

    void advancedSearchTextFilterAndSharedRows()
    {
        ConnectionSessionTab *session = openSession();
        // A stored row with an attribute the schema does not spell so comes
        // back without one.
        m_store->addFilter(QStringLiteral("Fixture"), QStringLiteral("(UID=alice)"),
                           QStringLiteral("Empty\n#42#42UID#42#42Equal To#42#42alice#42#42add#42sub\n"));
        // The dialog takes up the stored rows when it opens, so the filter has to be in the store
        // by now.
        AdvancedSearchDialog *dialog = SearchCommands::openAdvancedSearchDialog(m_window, session);
        QComboBox *attribute = dialog->buildPane()->rowTable()->comboAt(1, FilterRowTable::AttributeColumn);
        // This dialog's combo is a fixed list of names, unlike an editable one that could show any
        // text. The stored "UID" is not spelled like the listed "uid", so the row comes back with
        // its attribute blank.
        QVERIFY(attribute && !attribute->isEditable());
        QCOMPARE(dialog->buildPane()->model()->rows().value(1).attribute, QString());

        setFirstRow(dialog->buildPane(), QStringLiteral("uid"), QStringLiteral("Equal To"), QStringLiteral("carol"));
        QCOMPARE(dialog->buildPane()->model()->rows().value(1).attribute, QStringLiteral("uid"));
        // What is typed in the Text Filter tab is what runs.
        dialog->filterTabs()->setCurrentIndex(1);
        // The rows ask for carol and the text for dave, so the entry found tells which of the two
        // tabs was used.
        dialog->textFilter()->setText(QStringLiteral("(uid=dave)"));
        // Other tests copy the sample people into subtrees of their own under
        // the base meanwhile: the search stays in the sample's own branch.
        dialog->baseCombo()->setEditText(QStringLiteral("ou=People,") + s.baseDn);
        dialog->referralsBox()->setChecked(false);
        int tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        DirectoryBrowser *results = lastResults(session, tabs);
        QVERIFY(results);
        QCOMPARE(resultDns(results), QStringList{"uid=dave,ou=People," + s.baseDn});

        // The row search is shared with the Search dialog.
        dialog = SearchCommands::openAdvancedSearchDialog(m_window, session);
        setFirstRow(dialog->buildPane(), QStringLiteral("uid"), QStringLiteral("Equal To"), QStringLiteral("carol"));
        tabs = session->innerFolder()->count();
        QTest::mouseClick(dialog->searchButton(), Qt::LeftButton);
        // The search has to be over before the other dialog opens, and the tab itself is of no
        // interest here.
        QVERIFY(lastResults(session, tabs));
        SearchDialog *search = SearchCommands::openSearchDialog(session);
        // The Search dialog starts from the latest stored rows, whichever of the two dialogs
        // stored them.
        QCOMPARE(search->buildPane()->preview()->toPlainText(), QStringLiteral("(uid=carol)"));
    }

    void filterBuilderHandsBackItsFilter()
    {
        ConnectionSessionTab *session = openSession();
        // Stored with empty raw rows: there is a filter for the combo to list, but nothing for the
        // builder to restore.
        m_store->addFilter(QStringLiteral("Fixture"), QStringLiteral("(cn=old)"), QString());
        QComboBox target;
        // Editable, so that the combo can show a filter that is not among its items. The checks
        // after OK rely on this: the new filter is the current text while "(cn=old)" is the only
        // item.
        target.setEditable(true);

        // No rows remembered: the first row, narrow.
        FilterBuilderDialog *builder =
            FilterBuilderDialog::open(&target, m_window, session->session(), m_store.get());
        QVERIFY(builder->isVisible());
        // The dialog is modal to the whole application, yet open() returns while it is showing,
        // which is why the test can go on working with it.
        QCOMPARE(builder->windowModality(), Qt::ApplicationModal);
        QCOMPARE(builder->preview()->toPlainText(), QStringLiteral("(objectClass=*)"));
        QVERIFY(!builder->model()->isWide());

        // Or of two rows, negated.
        builder->model()->setAttribute(1, QStringLiteral("uid"));
        builder->model()->setCondition(1, QStringLiteral("Equal To"));
        builder->model()->setValue(1, QStringLiteral("alice"));
        QTest::mouseClick(builder->rowTable()->buttonAt(1, FilterRowTable::AddColumn), Qt::LeftButton);
        // The three rows are the join word in row 0 and the filter rows 1 and 2. The new row may
        // appear after the click has returned, so the count is polled.
        QTRY_COMPARE(builder->model()->rowCount(), 3);
        builder->model()->setAttribute(2, QStringLiteral("uid"));
        builder->model()->setCondition(2, QStringLiteral("Equal To"));
        builder->model()->setValue(2, QStringLiteral("bob"));
        // Row 0 joins the whole group: Or gives "(|(uid=alice)(uid=bob))", and the Not box then
        // wraps that in "(!...)".
        builder->model()->setGroupJoinWord(0, QStringLiteral("Or"));
        builder->notBox()->click();
        const QString built = QStringLiteral("(!(|(uid=alice)(uid=bob)))");
        QCOMPARE(builder->preview()->toPlainText(), built);

        // Save proposes ldapfilter.txt, Open reads it back.
        const QString file = m_home.filePath(QStringLiteral("ldapfilter.txt"));
        QString proposed;
        // The click on Save does not return until the file dialog is closed, so the step that
        // handles it is queued beforehand and runs in that dialog's event loop. The locals
        // captured by reference are still alive then.
        QTimer::singleShot(0, this, [&] {
            auto *files = openedDialog<QFileDialog>();
            QVERIFY(files);
            // Read before selectFile() replaces the proposed name with the test's own path.
            proposed = files->selectedFiles().value(0);
            files->selectFile(file);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(builder->saveButton(), Qt::LeftButton);
        QVERIFY(proposed.endsWith(QLatin1String("ldapfilter.txt")));
        QVERIFY(QFile::exists(file));
        // Puts the rows back to their starting state, so that the rows in the preview compared
        // below must have come from the file.
        builder->model()->clearRows();
        builder->model()->initRows();
        QTimer::singleShot(0, this, [&] {
            auto *files = openedDialog<QFileDialog>();
            QVERIFY(files);
            files->selectFile(file);
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(builder->openButton(), Qt::LeftButton);
        QCOMPARE(builder->preview()->toPlainText(), built);

        // OK: the combo lists the filters as they were and shows the new one.
        QTest::mouseClick(builder->okButton(), Qt::LeftButton);
        QCOMPARE(target.currentText(), built);
        QCOMPARE(target.count(), 1);
        QCOMPARE(target.itemText(0), QStringLiteral("(cn=old)"));
        // Stored filters are listed latest first, so the new one is at index 0 and "(cn=old)"
        // moves to index 1.
        QCOMPARE(m_store->getFilters(QStringLiteral("Fixture")).value(0), built);
        QTRY_VERIFY(!openedDialog<FilterBuilderDialog>());

        // The next one opens wide with those rows ("Not" is no part of
        // them); Cancel changes nothing.
        builder = FilterBuilderDialog::open(&target, m_window, session->session(), m_store.get());
        QVERIFY(builder->model()->isWide());
        QCOMPARE(builder->preview()->toPlainText(), QStringLiteral("(|(uid=alice)(uid=bob))"));
        // Gives Cancel a change to throw away; without it the checks below would hold for any way
        // of closing.
        builder->model()->setValue(1, QStringLiteral("zed"));
        QTest::mouseClick(builder->cancelButton(), Qt::LeftButton);
        QCOMPARE(target.currentText(), built);
        // The two are "(cn=old)" and the filter built above. Opening the builder again and
        // cancelling it adds no third.
        QCOMPARE(m_store->getFilters(QStringLiteral("Fixture")).size(), 2);
    }
};

QTEST_MAIN(TestSearchDialogs)
#include "tst_SearchDialogs.moc"
