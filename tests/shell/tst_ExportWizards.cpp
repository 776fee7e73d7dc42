/*
 * Drives the LDIF, CSV and Excel export wizards through a real main window and a fixture directory
 * server, then checks the files they write. For each test init() makes a new settings store and
 * main window and cleanup() takes them down. In between, a test opens a session, gets a wizard
 * from the menu action or from ExportCommands::openExportWizard(), edits the page's widgets,
 * clicks Finish and waits in runExportToDone(). Prompts do not block, because the answerer set in
 * init() records the request in m_asked and replies with m_answer. The session has to come first,
 * since the export actions are disabled without one.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "ldap/LdapConnection.h"
#include "shell/ConnectionSessionTab.h"
#include "edit/AttributeSelectionDialog.h"
#include "shell/ExportCommands.h"
#include "shell/MorrickMainApp.h"
#include "transfer/CsvExportJob.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/ExportPage.h"
#include "transfer/ExportWizard.h"
#include "transfer/LdifExportJob.h"
#include "transfer/LdifReader.h"
#include "ui/DialogCode.h"
#include "ui/JobProgressWindow.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"

#include "FixtureSession.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "RootConnection.h"
#include "TestServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Lets QVariant hold an ExportFormat, which the test tables need for a column of that type. The
// macro specialises a Qt template, so it has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// The strings are the keys that MorrickMainApp::action() is asked for, so they must match the
// registered action names exactly. The switch has no default, which lets a compiler warn when a
// format is added; the empty string after it is then the result for the new one.
const char *actionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Ldif: return "LdifExportAction";
    case ExportFormat::Csv: return "CsvExportAction";
    case ExportFormat::Excel: return "ExcelExportAction";
    }
    return "";
}

// Excel is the remaining case, not a tested one: a fourth format would get ".xlsx" until it has a
// branch of its own.
QString suffixOf(ExportFormat format)
{
    return format == ExportFormat::Ldif ? QStringLiteral(".ldif")
           : format == ExportFormat::Csv ? QStringLiteral(".csv")
                                         : QStringLiteral(".xlsx");
}

// Returns the list entries in order, so a whole combo can be compared at once. The text in the
// edit field is not included unless it is also an item, which is why tests check currentText()
// separately.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Runs the external unzip tool, whose -p option writes the member to standard output instead of to
// disk. If the tool cannot start or the member does not exist, the result is empty, so a caller
// comparing two results must also check that one of them holds something.
QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// What a file holds for comparing two exports: the bytes, or for a workbook
// its sheet and its strings (the package also carries its creation time).
// The rows of a CSV file, its fields unquoted.
QList<QStringList> csvRows(const QByteArray &bytes)
{
    // One pass over the text, with the quoted flag deciding whether a comma or a newline is data
    // or a separator. The line "a,b","c""d" followed by a newline gives one row of two fields: a,b
    // and c"d. A row is stored only when its newline is reached, so the last line has to end with
    // one.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and ++i steps over the
            // second so that it is not taken for the closing one. The size check keeps a closing
            // quote at the very end of the text from reading past it.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // The last field has no comma after it, so it is appended here before the row is
            // copied into the result. An empty line therefore yields a row with one empty field,
            // not an empty row.
            rows << (row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The sheet refers to shared strings by index, so both parts are needed: two workbooks with
// different texts could have equal sheets. A file that cannot be opened gives an empty array, the
// same as an empty file.
QByteArray content(ExportFormat format, const QString &file)
{
    if (format == ExportFormat::Excel)
        return unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")) + unzip(file, QStringLiteral("xl/sharedStrings.xml"));
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The three export wizards against the fixture, opened as the main window
// and the directory tree open them: the page's first state, recent values
// and checks, Restore Defaults, the overwrite question, the record that
// Finish builds, and the exports it starts, which write what the export
// jobs write for the same search.
class TestExportWizards : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();
    // One folder for the whole run, removed when the test object is destroyed. initTestCase()
    // starts the program environment in it.
    QTemporaryDir m_home;
    // Made by init(), handed to restartMainWindowStore() in mid-test and to closeMainWindow() at
    // the end. Don't keep a reference into the store across restartSettings().
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    // Filled by the browser handler from initTestCase() in place of opening a real browser.
    QList<QUrl> m_opened;
    // Grows during a test and is emptied only in init(), so the sizes compared in a test are
    // running totals.
    QList<PromptRequest> m_asked;
    // Read at the moment a prompt is raised, so a test can change it between two clicks to give
    // different answers.
    int m_answer = DialogCode::Ok;

    QString people() const { return QStringLiteral("ou=People,") + s.baseDn; }

    // The name "Fixture" is the key under which the tests later read this connection's recent
    // values from the store, and "1000" is the figure they expect in the count limit field.
    ConnectionSessionTab *openSession()
    {
        const ConnectionPtr r = fixtureRecord(QStringLiteral("Fixture"), s.baseDn, QStringLiteral("1000"));
        auto *session = openFixtureSession(r, m_window, MorrickMainApp::connectionTabFolder);
        DirectoryTreeModel *model = session->browser()->treeModel();
        // QTRY_VERIFY leaves the enclosing function with a plain return, which would not compile
        // in a function that returns a pointer, hence the lambda. The wait ends when the tree has
        // its single root with children loaded. A timeout marks the test as failed, but the
        // session is still returned.
        [&] { QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty()); }();
        return session;
    }

    void restartSettings()
    {
        restartMainWindowStore(m_store);
    }

    // Triggers the action as a user would, then looks for the wizard among the top-level widgets.
    // This works because the wizard is not modal and is already visible when trigger() returns.
    // The first visible wizard wins, so a test must close one before opening the next. A disabled
    // or unknown action gives nullptr.
    ExportWizard *openFromMenu(ExportFormat format)
    {
        QAction *action = MorrickMainApp::action(QLatin1String(actionOf(format)));
        if (!action || !action->isEnabled())
            return nullptr;
        action->trigger();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *wizard = qobject_cast<ExportWizard *>(window); wizard && wizard->isVisible())
                return wizard;
        return nullptr;
    }

    // Sets the two fields that are empty for a connection without recent values and without a
    // shown entry; the remaining fields start with values that pass the page's checks.
    static void fill(ExportPage *page, const QString &file, const QString &base)
    {
        page->fileNameCombo()->setEditText(file);
        page->searchBaseCombo()->setEditText(base);
    }

    // Asks the real button instead of page->isComplete(), so the link between the page's checks
    // and the wizard is tested too.
    static bool finishEnabled(ExportWizard *wizard) { return wizard->button(QWizard::FinishButton)->isEnabled(); }

    // The export's window once it says the file was made; closes it.
    static bool runExportToDone(int expected)
    {
        // A QPointer, because the window is destroyed after the click below and the last wait
        // depends on seeing that.
        QPointer<JobProgressWindow> w;
        const bool shown = QTest::qWaitFor(
            [&] {
                // A progress window counts only when its button reads "Close"; one whose button
                // still has another text is passed over and the polling goes on.
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *progress = qobject_cast<JobProgressWindow *>(window);
                        progress && progress->cancelButton()->text() == QLatin1String("Close"))
                        w = progress;
                return !w.isNull();
            },
            20000);
        if (!shown)
            return false;
        // The caption has to be read before the click, which makes the window go away. The wait
        // afterwards matters when a test runs two exports in a row: a finished window left on
        // screen would be mistaken for that of the next export.
        const bool done = w->caption()->text() == ExportJob::doneText(expected);
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        return done && QTest::qWaitFor([&] { return w.isNull(); }, 5000);
    }

    // Starts the job without a wizard, from a record filled by hand. exportsPeople() uses the
    // result as the reference for the file the wizard produced.
    static ExportJob *startDirectly(ExportFormat format, DirectorySession *session, const ConnectionDO &record)
    {
        switch (format) {
        case ExportFormat::Ldif: return LdifExportJob::start(session, record, nullptr);
        case ExportFormat::Csv: return CsvExportJob::start(session, record, nullptr);
        case ExportFormat::Excel: return ExcelExportJob::start(session, record, nullptr);
        }
        return nullptr;
    }

    QList<LdapEntry> serverEntries(const QString &base)
    {
        // Reads over a connection of its own, so the expected entries do not depend on the session
        // or on the export code under test. They stay in the order the server sends them, and
        // exportsPeople() compares by position.
        LdapConnection c;
        connectAsRoot(c, s);
        QList<LdapEntry> entries;
        LdapSearchQueue q = c.searchAsync(base, LdapConnection::ScopeSubtree, {}, {}, false, c.constraints());
        // The loop ends when the queue has no further response. Responses that are not entries are
        // skipped.
        while (std::optional<LdapResponse> r = q.getResponse())
            if (r->type == LdapResponse::Entry)
                entries << r->entry;
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so a server that did
        // not start is reported once instead of in each test.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(startInHomeFolder(m_home.path()));
        // Replaces the step that opens a finished file in another program; returning true reports
        // the launch as successful.
        ExportJob::setFileLauncher([](const QString &) { return true; });
        ExportCommands::install();
        ProductLinks::setBrowser([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    void init()
    {
        // The store and the answerer are in place before the main window is made, so a prompt
        // raised while it starts is answered and cannot block the run.
        m_store = openMainWindowStore();
        m_asked.clear();
        m_answer = DialogCode::Ok;
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return m_answer;
        });
        m_window = new MorrickMainApp;
        m_window->resize(1200, 800);
        m_window->show();
        // Cleared after the window is shown, so that addresses opened during its start do not
        // count in the test.
        m_opened.clear();
    }

    void cleanup()
    {
        // Runs after a failed test as well, so no wizard is left for openFromMenu() to find in the
        // next one. The dialogs are collected first and deleted afterwards, as deleting one may
        // destroy others. Their QPointers are then null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(window))
                windows << window;
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        Prompts::setAnswerer({});
        closeMainWindow(m_window, m_store);
    }

    // The texts are compared character for character, the leading blank in the CSV page title
    // included.
    void firstTimeChecksAndDefaults_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("fileMessage");
        QTest::addColumn<QString>("topic");
        QTest::newRow("LDIF") << ExportFormat::Ldif << "Ldif Export" << "Ldif Export"
                              << "Ldif File Name must be specified" << "exportinldifformat.html";
        QTest::newRow("CSV") << ExportFormat::Csv << "Export Data in Csv format" << " CSV (Comma Seperated) Format"
                             << "Csv File Name must be specified" << "exportdataincsvformat.html";
        QTest::newRow("Excel") << ExportFormat::Excel << "Export Data in Excel format" << "Export in Excel Format"
                               << "Excel File Name must be specified" << "exportinexcelformat.html";
    }
    // One wizard goes through all the stages, and each stage starts from the field values the
    // previous one left. Moving or removing a step therefore changes which message the later
    // checks get. Finish is never clicked, so no file is written here.
    void firstTimeChecksAndDefaults()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, title);
        QFETCH(QString, pageTitle);
        QFETCH(QString, fileMessage);
        QFETCH(QString, topic);
        // No session: the commands are off.
        QVERIFY(!MorrickMainApp::action(QLatin1String(actionOf(format)))->isEnabled());
        openSession();
        ExportWizard *wizard = openFromMenu(format);
        QVERIFY(wizard);
        ExportPage *page = wizard->page();
        QCOMPARE(wizard->windowTitle(), title);
        QCOMPARE(page->title(), pageTitle);
        QVERIFY(!wizard->isModal());

        // A connection exported for the first time.
        QCOMPARE(items(page->fileNameCombo()), QStringList());
        // Without recent values and without a shown entry, the file name and the base have neither
        // items nor text. The filter and attribute fields below do start with a default.
        QCOMPARE(page->fileNameCombo()->currentText(), QString());
        QCOMPARE(items(page->searchBaseCombo()), QStringList());
        QCOMPARE(page->searchBaseCombo()->currentText(), QString());
        QCOMPARE(page->filterCombo()->currentText(), QStringLiteral("(objectclass=*)"));
        // The store already holds the default filter although no export has been finished. Restore
        // Defaults empties this list again further down.
        QCOMPARE(m_store->getFilters(QStringLiteral("Fixture")), QStringList{"(objectclass=*)"});
        QCOMPARE(m_store->getRawFilters(QStringLiteral("Fixture")), QStringList{StaticText::rawFilter});
        QCOMPARE(page->attributesCombo()->currentText(), StaticText::ALL_USER_ATTRIBUTE_WITH_DN);
        // An LDIF page first offers two choices and the table formats five. After Restore Defaults
        // the list is the same for all three, as checked below.
        const QStringList modes = format == ExportFormat::Ldif
                                      ? QStringList{StaticText::SELECT_FROM_THE_LIST, StaticText::ALL_USER_ATTRIBUTE_WITH_DN}
                                      : QStringList{StaticText::SELECT_FROM_THE_LIST,
                                                    StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL,
                                                    StaticText::ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL,
                                                    StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN,
                                                    StaticText::ALL_USER_ATTRIBUTE_WITH_DN};
        QCOMPARE(items(page->attributesCombo()), modes);
        QVERIFY(page->subtreeScope()->isChecked());
        QCOMPARE(page->countLimitField()->text(), QStringLiteral("1000"));
        QCOMPARE(page->timeLimitField()->text(), QStringLiteral("0"));
        QVERIFY(page->referralsCheck()->isChecked());
        QVERIFY(page->neverAliases()->isChecked());
        QVERIFY(page->defaultReferrals()->isChecked());
        QVERIFY(!page->replaceCheck()->isChecked());
        QVERIFY(page->attributesButton()->isEnabled());
        // The attribute picker fills the combo with the ticked names.
        QStringList ticked{QStringLiteral("cn"), QStringLiteral("mail")};
        // The picker runs its own event loop inside click(), so the test can only answer it from a
        // timer. This one keeps looking every 20 ms until the test ends and so serves the second
        // opening of the picker too. ticked is captured by reference, which lets the test change
        // the answer later.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *picker = qobject_cast<AttributeSelectionDialog *>(w); picker && picker->isVisible()) {
                    picker->tick(ticked);
                    // An empty list stands for cancelling the picker, otherwise the ticked names
                    // are accepted.
                    ticked.isEmpty() ? picker->reject() : picker->accept();
                }
        });
        answer.start(20);
        page->attributesButton()->click();
        QCOMPARE(page->attributesCombo()->currentText(), QStringLiteral("cn,mail"));
        // message() reports only the first check that fails, and the file name comes first. The
        // subtitle repeats it until the page is complete, when it shows the format's description
        // instead.
        QCOMPARE(page->message(), fileMessage);
        QCOMPARE(page->subTitle(), fileMessage);
        QVERIFY(!finishEnabled(wizard));

        // The Excel page has the referral group before the aliases group.
        auto *aliases = page->neverAliases()->parentWidget();
        auto *referrals = page->defaultReferrals()->parentWidget();
        // Compares the horizontal positions of the two groups. One line covers all rows: the
        // comparison has to be true for Excel and false for LDIF and CSV.
        QCOMPARE(referrals->x() < aliases->x(), format == ExportFormat::Excel);

        // The checks, in their order.
        page->fileNameCombo()->setEditText(QStringLiteral("out") + suffixOf(format));
        // The fields are now broken and mended in the order of the checks: file, base, filter,
        // count limit, time limit.
        QCOMPARE(page->message(), QStringLiteral("Search Base must be specified"));
        page->searchBaseCombo()->setEditText(people());
        QVERIFY(page->isComplete());
        QVERIFY(finishEnabled(wizard));
        QCOMPARE(page->subTitle(), ExportPage::family(format).description);
        page->filterCombo()->setEditText(QString());
        QCOMPARE(page->message(), QStringLiteral("Filter must be specified"));
        // The filter is still empty here, so two fields are wrong at once. The message staying on
        // the filter shows that it is checked before the count limit.
        page->countLimitField()->clear();
        QCOMPARE(page->message(), QStringLiteral("Filter must be specified"));
        page->filterCombo()->setEditText(QStringLiteral("(uid=*)"));
        QCOMPARE(page->message(), QStringLiteral("Count limit must be specified"));
        page->timeLimitField()->clear();
        // The export's own bound: its bar runs to the limit plus ten.
        page->countLimitField()->setText(QStringLiteral("2147483638"));
        // 2147483638 + 10 = 2147483648, one more than a 32-bit signed integer can hold.
        QCOMPARE(page->message(), ExportPage::countOutOfRange());
        // Twenty digits do not fit in 64 bits either, so a number that cannot be converted must
        // also count as out of range.
        page->countLimitField()->setText(QStringLiteral("99999999999999999999"));
        QCOMPARE(page->message(), ExportPage::countOutOfRange());
        // The largest accepted limit, as 2147483637 + 10 is exactly 2147483647. The message moving
        // on to the empty time field shows that the count passed.
        page->countLimitField()->setText(QStringLiteral("2147483637"));
        QCOMPARE(page->message(), QStringLiteral("Time limit must be specified"));
        // The time limit has nothing added to it, so its bound is the full integer range:
        // 2147483648 is refused and 2147483647 accepted.
        page->timeLimitField()->setText(QStringLiteral("2147483648"));
        QCOMPARE(page->message(), ExportPage::timeOutOfRange());
        page->timeLimitField()->setText(QStringLiteral("2147483647"));
        QVERIFY(page->isComplete());
        page->timeLimitField()->setText(QStringLiteral("5"));
        QVERIFY(page->isComplete());

        // Choosing "Select from the List ........" and cancelling the picker keeps that text.
        ticked.clear();
        // setCurrentIndex() does not emit textActivated, which Qt reserves for a choice made by
        // the user, so the test emits it to open the picker. With ticked now empty the timer
        // cancels it. The other fields are valid at this point, so the message can only come from
        // the attributes.
        const int select = page->attributesCombo()->findText(StaticText::SELECT_FROM_THE_LIST);
        page->attributesCombo()->setCurrentIndex(select);
        Q_EMIT page->attributesCombo()->textActivated(StaticText::SELECT_FROM_THE_LIST);
        QCOMPARE(page->attributesCombo()->currentText(), StaticText::SELECT_FROM_THE_LIST);
        QCOMPARE(page->message(), QStringLiteral("Please select the returning attributes"));
        page->attributesCombo()->setEditText(QString());
        QCOMPARE(page->message(), QStringLiteral("Please select the returning attributes"));
        QVERIFY(!finishEnabled(wizard));

        // Digits only: a typed letter and a pasted text holding one are refused whole.
        QLineEdit *count = page->countLimitField();
        // Typed keys arrive one at a time, so only the x is lost and 1x2 leaves 12. Pasted text is
        // inserted as one piece, so the letter in 34a keeps the digits out as well. 345 then goes
        // in at the cursor after 12, giving 12345.
        count->clear();
        QTest::keyClicks(count, QStringLiteral("1x2"));
        QCOMPARE(count->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("34a"));
        count->paste();
        QCOMPARE(count->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("345"));
        count->paste();
        QCOMPARE(count->text(), QStringLiteral("12345"));

        // Restore Defaults.
        page->oneLevelScope()->setChecked(true);
        // The options are moved away from their defaults first, otherwise the checks after the
        // click would pass without the button doing anything.
        page->alwaysAliases()->setChecked(true);
        page->bindReferrals()->setChecked(true);
        page->referralsCheck()->setChecked(false);
        // Put straight into the store, so its disappearance shows that the button clears the saved
        // lists and not only the page. As this runs for all three formats, it also shows that the
        // LDIF and Excel pages clear the CSV names.
        m_store->addCsvFileName(QStringLiteral("Fixture"), QStringLiteral("kept.csv"));
        QTest::mouseClick(page->restoreDefaultsButton(), Qt::LeftButton);
        // Restore Defaults is not a return to the first state: Replace was unticked when the
        // wizard opened and is ticked now.
        QVERIFY(page->replaceCheck()->isChecked());
        QVERIFY(page->referralsCheck()->isChecked());
        QCOMPARE(page->countLimitField()->text(), QStringLiteral("1000"));
        QCOMPARE(page->timeLimitField()->text(), QStringLiteral("0"));
        QCOMPARE(items(page->attributesCombo()), StaticText::attributeReturnArray);
        QCOMPARE(page->attributesCombo()->currentText(), StaticText::ALL_USER_ATTRIBUTE_WITH_DN);
        QCOMPARE(page->fileNameCombo()->count(), 0);
        QCOMPARE(page->fileNameCombo()->currentText(), QString());
        QCOMPARE(page->searchBaseCombo()->currentText(), QString());
        QCOMPARE(page->filterCombo()->currentText(), QStringLiteral("(objectclass=*)"));
        QVERIFY(page->subtreeScope()->isChecked());
        QVERIFY(page->neverAliases()->isChecked());
        QVERIFY(page->defaultReferrals()->isChecked());
        QCOMPARE(m_store->getFilters(QStringLiteral("Fixture")), QStringList());
        QCOMPARE(m_store->getCsvFileNames(QStringLiteral("Fixture")), QStringList());
        QCOMPARE(page->message(), fileMessage);
        QVERIFY(!finishEnabled(wizard));

        // Help opens the page's topic on the help server.
        wizard->button(QWizard::HelpButton)->click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().toString(), ProductLinks::address(ProductLinks::Link::HelpServer)
                                                  + QStringLiteral("help/index.jsp?topic=/QuenbyHelp/html/") + topic);
    }

    // Follows the proposed search base through its cases with one session. Opened from the menu,
    // the page proposes nothing at first, then the entry on show, and a recent base ahead of that
    // entry. Opened from the tree, it proposes the DN passed in, even ahead of a recent base.
    void searchBaseProposals()
    {
        ConnectionSessionTab *session = openSession();
        // From the main window before any entry was shown, then with one shown.
        ExportWizard *wizard = openFromMenu(ExportFormat::Csv);
        QCOMPARE(wizard->page()->searchBaseCombo()->currentText(), QString());
        wizard->close();
        const QString alice = QStringLiteral("uid=alice,") + people();
        session->showEntry(alice);
        // The browser moves to the entry some time after showEntry() returns, and the next wizard
        // takes its proposal from there.
        QTRY_COMPARE(session->browser()->currentDn(), alice);
        wizard = openFromMenu(ExportFormat::Csv);
        QCOMPARE(wizard->page()->searchBaseCombo()->currentText(), alice);
        wizard->close();

        // With recent bases: the most recent from the main window, the
        // tree's entry from the tree.
        m_store->addSearchBase(QStringLiteral("Fixture"), people());
        // Alice's entry is still on show, so getting the People base here proves that the recent
        // one goes first.
        wizard = openFromMenu(ExportFormat::Ldif);
        QCOMPARE(wizard->page()->searchBaseCombo()->currentText(), people());
        wizard->close();
        wizard = ExportCommands::openExportWizard(ExportFormat::Excel, session, true, s.baseDn);
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Export Data as Excel sheet"));
        QCOMPARE(wizard->page()->searchBaseCombo()->currentText(), s.baseDn);
        // The tree's DN is only the text of the field; the list keeps nothing but the recent base.
        QCOMPARE(items(wizard->page()->searchBaseCombo()), QStringList{people()});

        // The folder button: a save dialog in the settings' folder with the
        // Excel file proposed; the chosen path becomes the text and a recent name.
        QTemporaryDir saveFolder;
        // Points the save dialog at an empty folder of the test's own, so the proposed path can be
        // checked.
        m_store->preferences().saveDialog = saveFolder.path();
        const QString chosen = saveFolder.filePath(QStringLiteral("chosen.xlsx"));
        QString proposed;
        QStringList filters;
        QString folder;
        // Queued before the click, because the click does not return until the save dialog is
        // closed. The lambda runs inside the dialog's event loop, keeps what the dialog proposes
        // and then accepts it.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Save"));
            proposed = dialog->selectedFiles().value(0);
            filters = dialog->nameFilters();
            folder = dialog->directory().absolutePath();
            dialog->selectFile(chosen);
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(wizard->page()->fileButton(), Qt::LeftButton);
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("export.xlsx"));
        QCOMPARE(folder, QDir(saveFolder.path()).absolutePath());
        QCOMPARE(filters.value(0), QStringLiteral("Excel File(*.xlsx) (*.xlsx)"));
        QCOMPARE(wizard->page()->fileNameCombo()->currentText(), chosen);
        // The chosen path is stored as a recent name at once, before any Finish.
        QCOMPARE(m_store->getExcelFileNames(QStringLiteral("Fixture")), QStringList{chosen});

        // The base and filter buttons open the tree picker and the filter builder.
        QTest::mouseClick(wizard->page()->searchBaseButton(), Qt::LeftButton);
        // The tree picker goes through Prompts, so the answerer records it and no window appears.
        // The filter builder is a real dialog and has to be found and closed.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().kind, QStringLiteral("DirectoryTreeBrowseDialog"));
        QTest::mouseClick(wizard->page()->filterButton(), Qt::LeftButton);
        QPointer<QWidget> builder;
        // This click returns while the builder is open, unlike the one on the folder button, so
        // the dialog can be awaited here without a timer.
        QTRY_VERIFY((builder = QApplication::activeModalWidget()) != nullptr);
        QCOMPARE(builder->metaObject()->className(), "FilterBuilderDialog");
        builder->close();

        // Closing the session's tab closes its wizard.
        QPointer<ExportWizard> guard(wizard);
        // Emits the signal that a click on the tab's close button would send. The wizard may be
        // deleted on a later pass of the event loop, so the guard is polled.
        QTabWidget *tabs = MorrickMainApp::connectionTabFolder;
        Q_EMIT tabs->tabCloseRequested(tabs->indexOf(session));
        QTRY_VERIFY(guard.isNull());
    }

    // For LDIF both "All User Attributes" texts used here give * and leave the two flags unset.
    // For CSV and Excel such a text sets the all-user flag, its DN part decides the export-DN
    // flag, and the operational ones ask for a fixed list of names instead of *. A typed list is
    // split at commas and trimmed, with both flags unset.
    void returningAttributes_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<bool>("allUser");
        QTest::addColumn<bool>("exportDn");
        const QStringList star{"*"};
        const QStringList operational = ConnectionSessionTab::entryReadAttributes();
        // Pins the length of the list, so a change to what the session reads for an entry shows up
        // here too.
        QCOMPARE(operational.size(), 11);
        QTest::newRow("LDIF with DN") << ExportFormat::Ldif << QString(StaticText::ALL_USER_ATTRIBUTE_WITH_DN) << star
                                      << false << false;
        QTest::newRow("LDIF without DN, operational")
            << ExportFormat::Ldif << QString(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL) << star << false
            << false;
        QTest::newRow("LDIF list") << ExportFormat::Ldif << "cn, sn," << QStringList{"cn", "sn"} << false << false;
        QTest::newRow("CSV list with blanks") << ExportFormat::Csv << " cn ,\tsn, description "
                                              << QStringList{"cn", "sn", "description"} << false << false;
        QTest::newRow("CSV with DN") << ExportFormat::Csv << QString(StaticText::ALL_USER_ATTRIBUTE_WITH_DN) << star
                                     << true << true;
        QTest::newRow("CSV without DN") << ExportFormat::Csv << QString(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN)
                                        << star << true << false;
        QTest::newRow("CSV with DN, operational")
            << ExportFormat::Csv << QString(StaticText::ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL) << operational
            << true << true;
        QTest::newRow("Excel without DN, operational")
            << ExportFormat::Excel << QString(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL) << operational
            << true << false;
        // The text splits into DN, cn, an empty name, mail and two more empty names. Those at the
        // end are dropped and the one in the middle stays, which leaves four. DN remains an
        // ordinary name here and does not set the export-DN flag.
        QTest::newRow("Excel list with DN") << ExportFormat::Excel << "DN,cn,,mail,,"
                                            << QStringList{"DN", "cn", "", "mail"} << false << false;
    }
    void returningAttributes()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, text);
        QFETCH(QStringList, attributes);
        QFETCH(bool, allUser);
        QFETCH(bool, exportDn);
        // A new record for each row, so no flag carries over from the one before.
        ConnectionDO record;
        ExportWizard::setReturningAttributes(record, format, text);
        QCOMPARE(record.getSearchAttributes(), attributes);
        QCOMPARE(record.isAllUserAttributes(), allUser);
        QCOMPARE(record.isExportDN(), exportDn);
    }

    // Each wizard exports People; its file is what the job writes for the
    // same search, the LDIF file reads back as the server's entries, and a
    // CSV file of chosen attributes holds the server's values of them.
    void exportsPeople_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("LDIF") << ExportFormat::Ldif << QString(StaticText::ALL_USER_ATTRIBUTE_WITH_DN);
        QTest::newRow("CSV") << ExportFormat::Csv << QString(StaticText::ALL_USER_ATTRIBUTE_WITH_DN);
        QTest::newRow("CSV list") << ExportFormat::Csv << "cn, sn,DN";
        QTest::newRow("CSV list without DN") << ExportFormat::Csv << "cn, sn";
        QTest::newRow("Excel") << ExportFormat::Excel << QString(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN);
    }
    void exportsPeople()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, attributes);
        ConnectionSessionTab *session = openSession();
        const QList<LdapEntry> held = serverEntries(people());
        // Makes sure the fixture holds a real number of entries, so the comparisons below cannot
        // pass on a nearly empty tree.
        QVERIFY(held.size() > 12);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("wizard") + suffixOf(format));

        ExportWizard *wizard = ExportCommands::openExportWizard(format, session, true, people());
        QVERIFY(wizard);
        ExportPage *page = wizard->page();
        page->fileNameCombo()->setEditText(file);
        page->attributesCombo()->setEditText(attributes);
        // An LDAP size limit of 0 means no limit. The connection's own 1000 would otherwise stay
        // in the field.
        page->countLimitField()->setText(QStringLiteral("0"));
        QVERIFY(finishEnabled(wizard));
        // Taken before the click, since the wizard is destroyed once the export has been handed
        // over.
        QPointer<ExportWizard> guard(wizard);
        wizard->button(QWizard::FinishButton)->click();
        QVERIFY(m_asked.isEmpty());
        QTRY_VERIFY(guard.isNull());
        QVERIFY(runExportToDone(int(held.size())));
        const QByteArray written = content(format, file);
        QVERIFY(!written.isEmpty());

        // The fixed choices share this prefix; any other text is a typed list. A list is checked
        // against the server's values, a fixed choice against a second run of the job.
        const bool chosen = !attributes.startsWith(QLatin1String("All User Attributes"));
        if (chosen) {
            // Every entry has its row, the server's values in the chosen
            // columns, as many fields as the header.
            const QList<QStringList> rows = csvRows(written);
            QCOMPARE(rows.size(), held.size() + 1);
            const QStringList header = rows.first();
            QStringList expectedHeader{"cn", "sn"};
            // The DN column comes first and is named in lower case wherever DN stood in the list:
            // "cn, sn,DN" gives the header dn, cn, sn.
            if (attributes.contains(QLatin1String("DN")))
                expectedHeader.prepend(QStringLiteral("dn"));
            QCOMPARE(header, expectedHeader);
            for (qsizetype i = 0; i < held.size(); ++i) {
                const LdapEntry &entry = held.at(i);
                QStringList expected;
                for (const QString &column : header) {
                    // A missing attribute becomes an empty field, so a row keeps as many fields as
                    // the header. Several values share one field: A and B are written as A|B.
                    const LdapAttribute *a = entry.attribute(column);
                    expected << (column == QLatin1String("dn") ? entry.dn()
                                                                : a ? a->stringValues().join(QLatin1Char('|')) : QString());
                }
                QCOMPARE(rows.at(i + 1), expected);
            }
        } else {
            // Repeats by hand what the wizard's page holds: its defaults for filter, scope,
            // aliases, referrals and time, and the 0 set above. Only the file name differs, so a
            // difference in content would come from how the wizard builds its record.
            const ConnectionDO record = [&] {
                ConnectionDO r;
                r.setBaseDn(people());
                r.setFilter(QStringLiteral("(objectclass=*)"));
                r.setSubTreeSearch(true);
                r.setEntryCountLimit(QStringLiteral("0"));
                r.setTimeout(QStringLiteral("0"));
                r.setNever(true);
                r.setEnableReferals(true);
                ExportWizard::setReturningAttributes(r, format, attributes);
                r.setExportFileName(out.filePath(QStringLiteral("job") + suffixOf(format)));
                return r;
            }();
            QVERIFY(startDirectly(format, session->session(), record));
            QVERIFY(runExportToDone(int(held.size())));
            QCOMPARE(written, content(format, record.getExportFileName()));
        }

        if (format == ExportFormat::Ldif) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            LdifReader reader(&f);
            QList<LdapEntry> read;
            // Reads until the reader has no further message, then compares whole entries in order
            // with those read from the server.
            while (std::optional<LdapMessage> m = reader.readMessage())
                read << m->entry();
            QCOMPARE(read, held);
        } else if (format == ExportFormat::Excel) {
            // A header cell for the DN would appear in the shared strings as an element whose text
            // is exactly dn.
            QVERIFY(!written.contains(">dn<"));
        }

        // What Finish remembered for the connection comes back after a restart.
        restartSettings();
        // The session is still open, so the menu action works. The remembered attributes are
        // looked for as the first item of the list, not as the current text.
        ExportWizard *again = openFromMenu(format);
        QVERIFY(again);
        QCOMPARE(again->page()->fileNameCombo()->currentText(), file);
        QCOMPARE(again->page()->searchBaseCombo()->currentText(), people());
        QCOMPARE(again->page()->attributesCombo()->itemText(0), attributes);
    }

    void finishRecordAndOverwrite()
    {
        ConnectionSessionTab *session = openSession();
        // A value other than 0, so that the 0 expected in the wizard's record further down shows
        // the batch size is not taken over from the session.
        session->connection()->setBatchSize(25);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("there.csv"));
        {
            // The inner block destroys the QFile, which writes out and closes it before the wizard
            // looks at the path.
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("old");
        }
        ExportWizard *wizard = openFromMenu(ExportFormat::Csv);
        QVERIFY(wizard);
        ExportPage *page = wizard->page();
        fill(page, file, people());
        // These options all differ from the page's defaults, so each getter checked on the record
        // shows that its own field was read.
        page->filterCombo()->setEditText(QStringLiteral("(uid=alice)"));
        page->oneLevelScope()->setChecked(true);
        page->findingAliases()->setChecked(true);
        page->rebindReferrals()->setChecked(true);
        page->referralsCheck()->setChecked(false);
        page->countLimitField()->setText(QStringLiteral("20"));
        page->timeLimitField()->setText(QStringLiteral("30"));

        // No: the wizard stays open, and the lists already hold the values.
        m_answer = DialogCode::No;
        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("overwrite?"));
        QCOMPARE(m_asked.first().message, QStringLiteral("File exists, do you want to overwrite?"));
        QVERIFY(wizard->isVisible());
        // The recent lists are written before the overwrite question is asked, so even a declined
        // Finish is remembered.
        QCOMPARE(m_store->getCsvFileNames(QStringLiteral("Fixture")).value(0), file);
        QCOMPARE(m_store->getSearchBases(QStringLiteral("Fixture")).value(0), people());
        QCOMPARE(m_store->getReturningAttributes(QStringLiteral("Fixture")).value(0),
                 StaticText::ALL_USER_ATTRIBUTE_WITH_DN);

        // A reference into the wizard's own record, valid only while the wizard lives. It must not
        // be used after the second Finish below.
        const ConnectionDO &r = *wizard->connection();
        const ConnectionDO &own = *session->connection();
        QCOMPARE(r.getConnectionName(), QStringLiteral("Fixture"));
        QCOMPARE(r.getHostName(), own.getHostName());
        QCOMPARE(r.getPort(), own.getPort());
        QCOMPARE(r.getBindDN(), own.getBindDN());
        QCOMPARE(r.getPassword(), own.getPassword());
        QCOMPARE(r.getBatchSize(), 0);
        QCOMPARE(r.getBaseDn(), people());
        QCOMPARE(r.getFilter(), QStringLiteral("(uid=alice)"));
        // The LDAP protocol numbers: scope 1 is a single level and alias handling 2 is
        // dereferencing while finding the base.
        QCOMPARE(r.getSearchScope(), 1);
        QCOMPARE(r.getDereference(), 2);
        QCOMPARE(r.getReferral(), QStringLiteral("REBIND"));
        QVERIFY(!r.isEnableReferals());
        QCOMPARE(r.getEntryCountLimit(), QStringLiteral("20"));
        QCOMPARE(r.getTimeout(), QStringLiteral("30"));
        QCOMPARE(r.getExportFileName(), file);

        // Yes: the export writes over the file.
        m_answer = DialogCode::Yes;
        // The same wizard is finished a second time, so the question comes again and the total
        // goes from 1 to 2.
        QPointer<ExportWizard> guard(wizard);
        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(m_asked.size(), 2);
        QTRY_VERIFY(guard.isNull());
        // One entry, because alice sits directly below People, within reach of the one-level
        // search.
        QVERIFY(runExportToDone(1));

        // With Replace ticked nothing is asked.
        wizard = ExportCommands::openExportWizard(ExportFormat::Csv, session, true, people());
        fill(wizard->page(), file, people());
        wizard->page()->filterCombo()->setEditText(QStringLiteral("(uid=alice)"));
        wizard->page()->replaceCheck()->setChecked(true);
        guard = wizard;
        wizard->button(QWizard::FinishButton)->click();
        QTRY_VERIFY(guard.isNull());
        QVERIFY(runExportToDone(1));
        // Still 2 after the third Finish, which shows that Replace skipped the question although
        // the file was there.
        QCOMPARE(m_asked.size(), 2);
        QVERIFY(content(ExportFormat::Csv, file).contains("uid=alice"));
    }

    // A job that cannot be created once the wizard has closed is shown in
    // the error dialog, not only written to standard error.
    void jobCreationErrorShown()
    {
        ConnectionSessionTab *session = openSession();
        QTemporaryDir out;
        ExportWizard *wizard = openFromMenu(ExportFormat::Ldif);
        fill(wizard->page(), out.filePath(QStringLiteral("never.ldif")), people());
        // Without an answerer prompts appear as real dialogs, and it is the dialog itself that
        // this test reads. The next init() sets one again.
        Prompts::setAnswerer({});
        QString title;
        QString message;
        // Installed before Finish, because the dialog blocks in its own event loop once it is up.
        QTimer *poll = whenModalShows<StatusErrorDialog>(this, [&](StatusErrorDialog *dialog) {
            title = dialog->windowTitle();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text().contains(QLatin1String("closed")))
                    message = label->text();
            // Closes the dialog after this callback has returned. With the dialog as context, the
            // call is dropped if the dialog is gone by then.
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        });
        // The session goes between Finish and the job's start.
        wizard->button(QWizard::FinishButton)->click();
        // No events are processed between the click and this line, so the job, which starts from
        // the event loop, finds the session closed.
        session->closeConnection();
        QTRY_VERIFY(!title.isEmpty());
        // The callback writes to title and message by reference, so the timer must not outlive
        // these locals.
        delete poll;
        QCOMPARE(title, QStringLiteral("Error Occured"));
        QVERIFY2(message.contains(QLatin1String("The connection of this export is closed.")), qPrintable(message));
        // The job has to fail before it creates its output, leaving no empty file behind.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("never.ldif"))));
    }
};

// Provides main() with a QApplication, which the widgets need. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestExportWizards)
#include "tst_ExportWizards.moc"
