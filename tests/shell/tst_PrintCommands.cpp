/*
 * Runs the main window's Print, Print Preview and Page Setup commands against a fixture LDAP
 * server and judges them by the PDF files they write and the state of the preview window. One
 * window, one settings store and one entry with 200 values are shared by the tests; before a test
 * runs, the print settings are reset and open sessions closed. The windows under test are modal
 * and block the call that opens them, so a test first arms an answer with whenShown or printToFile
 * and then chooses the menu item. The answer runs inside the modal window's event loop, stores
 * what it sees in the test's local variables and closes the window. The checks follow once the
 * menu call has returned.
 */
#include "connections/SettingsStore.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableView.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "ui/SessionLogView.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/PrintCommands.h"
#include "shell/SqlWindowCommands.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"
#include "transfer/PageSetupDialog.h"
#include "ui/StatusErrorDialog.h"
#include "FixtureSession.h"
#include "MainWindowFixture.h"
#include "MenuClick.h"
#include "PdfText.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// Answers the first modal window of type T that opens, from the event loop
// that window runs.
template<typename T>
void whenShown(std::function<void(T *)> answer)
{
    // A polling timer is used because the call that opens a modal window does not return until
    // that window closes. Arm it before that call, since code placed after the call would run too
    // late to answer.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // A modal window of another type is left alone and polling goes on, so answers for
        // different types can be armed together and each waits for its own window.
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs: the answer may open a further modal window, whose
            // event loop would otherwise let this timer fire again and answer twice.
            timer->stop();
            // Deletion is deferred because this code runs inside the timer's own signal, and the
            // lambda holding the answer belongs to that connection.
            timer->deleteLater();
            answer(window);
        }
    });
    timer->start();
}

// The printer dialog as a user fills it: print to a PDF file at path.
void printToFile(const QString &path, bool *previewSeen = nullptr)
{
    whenShown<QPrintDialog>([path, previewSeen](QPrintDialog *dialog) {
        // Looks for a preview among the top-level windows at the moment the printer dialog is up.
        // The result is or-ed into the flag, so the caller must set it to false first.
        if (previewSeen)
            for (QWidget *w : QApplication::topLevelWidgets())
                *previewSeen = *previewSeen || qobject_cast<QPrintPreviewDialog *>(w);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        if (printers)
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(path);
        // Accepting ends the dialog's event loop, which lets the blocked print call go on with the
        // printer and path set above.
        dialog->accept();
    });
}

// Chooses an item of the main window's menu bar as a user does: a click on
// the menu's title, then on the item.
bool choose(MorrickMainApp *window, const QString &menu, const QString &item)
{
    return MenuClick::choose(window->menuBar(), {menu, item});
}

// Clicks the print preview's tool button of that text.
bool clickPreviewTool(QPrintPreviewDialog *preview, const QString &text)
{
    // The first tool bar holding an action of that text decides the result; false means that no
    // tool bar of the preview has one.
    for (QToolBar *bar : preview->findChildren<QToolBar *>())
        if (QAction *action = MenuClick::item(bar->actions(), text))
            return MenuClick::click(bar, action);
    return false;
}

QString today()
{
    // The C locale keeps the day and month names English on any machine. The doubled quote in the
    // format stands for one apostrophe before the two-digit year, and the day has no leading zero.
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd, MMM d, ''yy"));
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase once at the start, cleanupTestCase once at
// the end, and init before each test. The tests share the window and the store, so one that
// changes a setting which init does not reset has to put it back itself.
class TestPrintCommands : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tableViewPrintsOnPagesWithItsHeader();
    void landscapeLegalWithBandsOnEveryPage();
    void sqlTabPreviewAndPrint();
    void nothingToPrint();
    void pageSetupPreviewsWhatItShows();
    void printerDialogChoiceIsPrinted();
    void printFromThePreview();

private:
    ConnectionSessionTab *openSession(const QString &name);
    // Usable only after initTestCase has opened the store. The reference is to the store's own
    // preferences, so an assignment through it changes the stored settings directly.
    Preferences &preferences() { return m_store->preferences(); }

    QTemporaryDir m_home;
    QTemporaryDir m_out;
    std::unique_ptr<SettingsStore> m_store;
    // Declared before m_tree, which is built on this connection, so that the tree is destroyed
    // first.
    std::unique_ptr<LdapConnection> m_admin;
    std::unique_ptr<TestTree> m_tree;
    // Identifies the entry with 200 description values, long enough to run over several pages; the
    // tests pass it to showEntry.
    QString m_manyValues;
    MorrickMainApp *m_window = nullptr;
};

void TestPrintCommands::initTestCase()
{
    QVERIFY2(s.isValid(), "the slapd fixture did not run");
    QVERIFY(startInHomeFolder(m_home.path()));
    m_store = openMainWindowStore();
    PrintCommands::install();
    SqlWindowCommands::install();

    m_admin = std::make_unique<LdapConnection>();
    connectAsRoot(*m_admin, s);
    m_tree = std::make_unique<TestTree>(*m_admin, QStringLiteral("test-print"));
    QStringList values;
    for (int i = 0; i < 200; ++i)
        values << QStringLiteral("printed value %1").arg(i, 3, 10, QLatin1Char('0'));
    m_manyValues = m_tree->addPerson(QStringLiteral("many-values"), m_tree->dn(),
                                     {LdapAttribute(QStringLiteral("description"), values)});

    m_window = new MorrickMainApp;
    m_window->resize(1200, 800);
    m_window->show();
    // Waits until the window is really on screen, because the tests click its menus as a user
    // would.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestPrintCommands::cleanupTestCase()
{
    // The window and the store are closed together, before the tree of test entries is released.
    closeMainWindow(m_window, m_store);
    m_tree.reset();
}

void TestPrintCommands::init()
{
    // The stored defaults, and no session left from the test before.
    const Preferences defaults;
    // Overwrites the print settings a previous test may have left, such as landscape or Legal
    // paper, with those of a freshly built Preferences.
    PrintSettings::from(defaults).storeInto(preferences());
    while (MorrickMainApp::connectionTabFolder->count() > 0)
        MorrickMainApp::closeConnectionTab(0);
}

ConnectionSessionTab *TestPrintCommands::openSession(const QString &name)
{
    return openFixtureSession(fixtureRecord(name, s.baseDn), m_window, MorrickMainApp::connectionTabFolder);
}

void TestPrintCommands::tableViewPrintsOnPagesWithItsHeader()
{
    // With no session open there is nothing to print, so the action starts disabled; opening a
    // session below has to enable it.
    QVERIFY(!MorrickMainApp::action(QStringLiteral("PrintAction"))->isEnabled());
    preferences().showSizeColumn = false;
    preferences().showTypeColumn = true;
    ConnectionSessionTab *session = openSession(QStringLiteral("Print table"));
    QVERIFY(MorrickMainApp::action(QStringLiteral("PrintAction"))->isEnabled());
    QVERIFY(MorrickMainApp::action(QStringLiteral("PrintPreviewAction"))->isEnabled());
    QVERIFY(MorrickMainApp::action(QStringLiteral("PageSetupAction"))->isEnabled());
    session->showEntry(m_manyValues);
    EntryTableView *table = session->browser()->table();
    // The entry's other attributes add rows to the 200 description values, so more than 200 rows
    // shows that the whole entry has arrived in the table.
    QTRY_VERIFY(table->model()->rowCount() > 200);

    // Print prints at once, through the printer dialog and never the preview.
    const QString path = m_out.filePath(QStringLiteral("table.pdf"));
    bool previewSeen = false;
    printToFile(path, &previewSeen);
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print")));
    QVERIFY(!previewSeen);
    QVERIFY(QFile::exists(path));
    // A4 is 210 x 297 mm, which at 72 points to 25.4 mm rounds to 595 x 842 points.
    QCOMPARE(pdfPageSize(path), QStringLiteral("595 x 842 pts (A4)"));

    const QStringList pages = pdfPages(path);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // The header and footer on the first page only, as stored by default.
    QVERIFY(pages.first().contains(QStringLiteral("Print table")));
    QVERIFY(pages.first().contains(QStringLiteral("Table View")));
    QVERIFY(pages.first().contains(today()));
    // Starts at index 1, the second page, since the first page is the one that carries the bands.
    for (int i = 1; i < pages.size(); ++i) {
        QVERIFY(!pages.at(i).contains(QStringLiteral("Print table")));
        QVERIFY(!pages.at(i).contains(today()));
    }
    // Every page starts with the table's header row; the hidden Size column
    // is left out.
    for (const QString &page : pages) {
        QVERIFY(page.contains(QStringLiteral("Attribute Name")));
        QVERIFY(page.contains(QStringLiteral("Type")));
        QVERIFY(!page.contains(QStringLiteral("Size")));
    }
    // Where the page breaks fall does not matter here, so the pages are joined and each of the 200
    // values is looked for in the whole text. A row lost at a page break would show up as a
    // missing number.
    const QString all = pages.join(QString());
    for (int i = 0; i < 200; ++i)
        QVERIFY2(all.contains(QStringLiteral("printed value %1").arg(i, 3, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));

    // A file that cannot be written: the error dialog names it, and the
    // session's log has the line.
    QPlainTextEdit console;
    // A plain text editor attached to the session's log makes its lines readable for the check at
    // the end.
    SessionLogView::attach(session->sessionLog(), &console);
    // The parent folder is not created, so opening the file for writing fails.
    const QString nowhere = m_out.filePath(QStringLiteral("missing-folder/table.pdf"));
    printToFile(nowhere);
    QString shownTitle;
    QString shownMessage;
    // This answer is armed together with the one for the printer dialog. They wait for different
    // window types, so the printer dialog is answered first and the error dialog when it appears.
    whenShown<StatusErrorDialog>([&](StatusErrorDialog *dialog) {
        shownTitle = dialog->windowTitle();
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        // Joins the text of the dialog's labels, so the check does not depend on which label holds
        // the path.
        for (const QLabel *label : labels)
            shownMessage += label->text();
        // Rejects on the next turn of the event loop, after this handler has returned, instead of
        // from within it.
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print")));
    // Retries, because the error dialog may come up after the menu call has returned. Waiting here
    // also keeps the captured local variables alive until the answer has filled them.
    QTRY_COMPARE(shownTitle, QStringLiteral("Print"));
    QVERIFY2(shownMessage.contains(nowhere), qPrintable(shownMessage));
    QVERIFY(!QFile::exists(nowhere));
    QTRY_VERIFY(console.toPlainText().trimmed().endsWith(QStringLiteral("Error: Unable to print on ") + nowhere));

    // A fresh Preferences supplies the default column choices, undoing the changes made at the
    // start of this test.
    preferences().showSizeColumn = Preferences().showSizeColumn;
    preferences().showTypeColumn = Preferences().showTypeColumn;
}

void TestPrintCommands::landscapeLegalWithBandsOnEveryPage()
{
    // Orientation is held in two separate flags, so both are set to keep them from contradicting
    // each other.
    preferences().print_landscape = true;
    preferences().print_portrait = false;
    preferences().pageSize = QStringLiteral("Legal");
    preferences().headerOnAllPages = true;
    preferences().footerOnAllPages = true;
    // The placeholder stands inside other text here. The check below expects it printed literally,
    // while the date at the start of the footer is still filled in.
    preferences().print_footer_middle = QStringLiteral("x [Date]");
    ConnectionSessionTab *session = openSession(QStringLiteral("Print landscape"));
    session->showEntry(m_manyValues);
    QTRY_VERIFY(session->browser()->table()->model()->rowCount() > 200);

    const std::optional<PrintDocument> document = PrintCommands::documentOfCurrentView();
    QVERIFY(document);
    // Legal paper is 8.5 x 14 inches. Turned to landscape it is 14 x 2.54 = 35.56 cm wide and 8.5
    // x 2.54 = 21.59 cm high; in points that is 1008 x 612, as the PDF must report.
    QCOMPARE(document->pageSizeCm(), QSizeF(35.56, 21.59));
    const QString path = m_out.filePath(QStringLiteral("landscape.pdf"));
    printToFile(path);
    // Calls the command directly instead of through the menu; true selects printing through the
    // printer dialog, which the answer armed above fills in.
    PrintCommands::printCurrentView(true);
    QCOMPARE(pdfPageSize(path), QStringLiteral("1008 x 612 pts"));
    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() >= 2);
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(pages.at(i).contains(QStringLiteral("Print landscape")));
        QVERIFY(pages.at(i).contains(QStringLiteral("x [Date]")));
        // The footer is the last line of the page's text. simplified() reduces the gaps between
        // its left, middle and right parts to single spaces.
        const QString footer = pages.at(i).trimmed().section(QLatin1Char('\n'), -1).simplified();
        QVERIFY2(footer.startsWith(today()), qPrintable(footer));
        // Index 0 is page 1, so the first footer ends in " 1". The leading space keeps a page
        // number such as 11 from passing as 1.
        QVERIFY2(footer.endsWith(QStringLiteral(" %1").arg(i + 1)), qPrintable(footer));
    }
}

void TestPrintCommands::sqlTabPreviewAndPrint()
{
    ConnectionSessionTab *session = openSession(QStringLiteral("Print SQL"));
    QVERIFY(choose(m_window, QStringLiteral("SQL"), QStringLiteral("SQL")));
    SqlTab *tab = SqlWorkspace::of(session)->sqlTab();
    QVERIFY(tab);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("select cn, mail from ou=People,%1 where uid='user%2'").arg(s.baseDn).arg(i);
    tab->editor()->setPlainText(lines.join(QLatin1Char('\n')));

    // Print Preview opens the preview window and prints nothing by itself.
    int previewPages = 0;
    QString title;
    QPageLayout layout;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
        // QTRY_VERIFY and QVERIFY return from this lambda when they fail. The guard closes the
        // preview on that path too; otherwise its event loop would keep the menu call blocked and
        // the test would hang.
        const auto close = qScopeGuard([preview] { preview->reject(); });
        auto *pagesView = preview->findChild<QPrintPreviewWidget *>();
        QTRY_VERIFY(pagesView->pageCount() > 0);
        // Page count and layout are taken before the Landscape click below, because they are
        // compared later with the stored portrait settings and with the printed file.
        previewPages = pagesView->pageCount();
        title = preview->windowTitle();
        layout = preview->printer()->pageLayout();
        // The preview's Landscape button turns the laid-out page as well:
        // the shorter pages need more of them.
        QVERIFY(clickPreviewTool(preview, QStringLiteral("Landscape")));
        QTRY_VERIFY(pagesView->pageCount() > previewPages);
    });
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print Preview")));
    const std::optional<PrintDocument> document = PrintCommands::documentOfCurrentView();
    QVERIFY(document);
    QCOMPARE(title, QStringLiteral("Print"));
    QVERIFY(previewPages >= 3);
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);

    const QString path = m_out.filePath(QStringLiteral("sql.pdf"));
    printToFile(path);
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print")));
    const QStringList pages = pdfPages(path);
    // The print follows the stored portrait settings, so its page count equals the one read before
    // the preview was turned; the Landscape click must not have changed the settings.
    QCOMPARE(pages.size(), previewPages);
    QVERIFY(pages.first().contains(QStringLiteral("SQL")));
    // The closing quote is part of the match, so user0 must be complete; user199 on the last page
    // shows that the text was printed to its end.
    QVERIFY(pages.first().contains(QStringLiteral("uid='user0'")));
    QVERIFY(pages.last().contains(QStringLiteral("uid='user199'")));

    // The results tabs of a SELECT and of a search print their tables.
    tab->editor()->setPlainText(QStringLiteral("select cn from ou=People,%1 where uid='a*'").arg(s.baseDn));
    QVERIFY(choose(m_window, QStringLiteral("SQL"), QStringLiteral("Run")));
    // The results tab is expected to be the last one in the folder. The cast below confirms that
    // before the tab is made current, which matters because the document is taken from the current
    // view.
    QWidget *sqlResults = session->innerFolder()->widget(session->innerFolder()->count() - 1);
    QVERIFY(qobject_cast<SqlResultsTab *>(sqlResults));
    session->innerFolder()->setCurrentWidget(sqlResults);
    QVERIFY(PrintCommands::documentOfCurrentView());
    SearchTabRequest request;
    request.baseDn = s.baseDn;
    request.tabTitle = QStringLiteral("Search Results");
    request.filter = QStringLiteral("(uid=a*)");
    QVERIFY(session->openSearchTab(request));
    // The search tab is expected to become current by itself, so it is not selected here.
    QVERIFY(qobject_cast<DirectoryBrowser *>(session->innerFolder()->currentWidget()));
    QVERIFY(PrintCommands::documentOfCurrentView());
}

void TestPrintCommands::nothingToPrint()
{
    // A modal window opened by any of the cases below is recorded and closed.
    int opened = 0;
    QTimer watch;
    // Unlike whenShown, this watcher keeps running and accepts a modal window of any type. Closing
    // it ends its event loop, so an unexpected window makes the count check fail instead of
    // blocking the test.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++opened;
            qWarning() << "opened" << modal->metaObject()->className() << modal->windowTitle();
            modal->close();
        }
    });
    watch.start(20);
    // A disabled item cannot be chosen: a user's click on it does nothing.
    const auto printBoth = [this] {
        choose(m_window, QStringLiteral("File"), QStringLiteral("Print"));
        choose(m_window, QStringLiteral("File"), QStringLiteral("Print Preview"));
        // The direct calls bypass the menu's disabled state, so the command itself has to notice
        // that there is nothing to print, on both the print and the preview route.
        PrintCommands::printCurrentView(true);
        PrintCommands::printCurrentView(false);
    };
    // No session.
    printBoth();
    QVERIFY(!PrintCommands::documentOfCurrentView());

    // The Schema View has no table of rows to print.
    ConnectionSessionTab *session = openSession(QStringLiteral("Print nothing"));
    session->innerFolder()->setCurrentWidget(session->schemaTab());
    QVERIFY(!PrintCommands::documentOfCurrentView());
    printBoth();

    // The welcome tab, shown over an open session.
    MorrickMainApp::welcomeTabBuilder = [](QTabWidget *folder) {
        auto *tab = new QWidget;
        folder->addTab(tab, QStringLiteral("  Welcome"));
        return tab;
    };
    session->innerFolder()->setCurrentWidget(session->tableViewTab());
    // Confirms that the session underneath is printable, so the empty result after showWelcomeTab
    // comes from the welcome tab alone.
    QVERIFY(PrintCommands::documentOfCurrentView());
    MorrickMainApp::showWelcomeTab();
    QCOMPARE(MorrickMainApp::connectionTabFolder->currentWidget(), MorrickMainApp::welcomeTab.data());
    QVERIFY(!PrintCommands::documentOfCurrentView());
    printBoth();
    // Gives the 20 ms watcher several more turns to catch a window that opens late, before the
    // count is checked.
    QTest::qWait(100);
    QCOMPARE(opened, 0);
    // The builder is shared by the whole application, so it is cleared to keep this plain tab out
    // of later tests.
    MorrickMainApp::welcomeTabBuilder = nullptr;
}

void TestPrintCommands::pageSetupPreviewsWhatItShows()
{
    ConnectionSessionTab *session = openSession(QStringLiteral("Print setup"));
    session->showEntry(m_manyValues);
    QTRY_VERIFY(session->browser()->table()->model()->rowCount() > 200);
    // Margins are stored in hundredths of a centimetre, so 125 is 1.25 cm. It differs from the 4.5
    // entered below, which makes it visible whether Cancel restores the stored value.
    preferences().print_margin_top = 125;

    // The preview opened from the dialog shows what the dialog shows; then
    // Cancel puts the settings back.
    QPageLayout layout;
    QMarginsF margins;
    int previewPages = 0;
    whenShown<PageSetupDialog>([&](PageSetupDialog *dialog) {
        dialog->marginSpinner(0)->setValue(4.5);
        dialog->landscapeButton()->click();
        dialog->paperSizeCombo()->setCurrentText(QStringLiteral("A5"));
        // Armed inside the page setup handler and before the button click, because that click
        // opens the preview and blocks until it is closed.
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
            const auto close = qScopeGuard([preview] { preview->reject(); });
            auto *pagesView = preview->findChild<QPrintPreviewWidget *>();
            QTRY_VERIFY(pagesView->pageCount() > 0);
            previewPages = pagesView->pageCount();
            layout = preview->printer()->pageLayout();
            // Read while the preview is open, since the dialog's values apply only until Cancel
            // puts the old ones back.
            margins = PrintCommands::documentOfCurrentView()->marginsCm();
        });
        // The Print Preview button is looked up on the current tab page, so the second page has to
        // be selected first.
        dialog->tabs()->setCurrentIndex(1);
        for (QPushButton *button : dialog->tabs()->currentWidget()->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Print Preview"))
                button->click();
        dialog->reject();
    });
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Page Setup")));
    QCOMPARE(layout.pageSize().id(), QPageSize::A5);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(margins.top(), 4.5);
    // A5 in landscape is 14.8 cm high, and the 4.5 cm top margin leaves at most 10.3 cm for rows,
    // so the 200 values need many pages.
    QVERIFY(previewPages > 5);
    QCOMPARE(preferences().print_margin_top, 125);
    QCOMPARE(preferences().pageSize, QStringLiteral("A4"));
    QVERIFY(!preferences().print_landscape);
    QVERIFY(preferences().print_portrait);

    // OK keeps them.
    whenShown<PageSetupDialog>([](PageSetupDialog *dialog) {
        dialog->marginSpinner(3)->setValue(2);
        dialog->accept();
    });
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Page Setup")));
    // Spinner 3 is the left margin: 2 cm is stored as 200. Spinner 0, used above, is the top
    // margin.
    QCOMPARE(preferences().print_margin_left, 200);
}

// The paper and orientation chosen in the printer dialog's properties are
// the ones printed on, not the stored ones.
void TestPrintCommands::printerDialogChoiceIsPrinted()
{
    ConnectionSessionTab *session = openSession(QStringLiteral("Print chosen"));
    session->showEntry(m_manyValues);
    QTRY_VERIFY(session->browser()->table()->model()->rowCount() > 200);
    const QString path = m_out.filePath(QStringLiteral("chosen.pdf"));
    // Records that both controls were found and set. The properties window is accepted either way
    // so that its loop ends, and the flag is checked after printing.
    bool chosen = false;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(path);
        // The properties window, as the user opens it from the dialog.
        whenShown<QDialog>([&](QDialog *properties) {
            auto *paper = properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
            auto *landscape = properties->findChild<QRadioButton *>(QStringLiteral("landscape"));
            if (paper && landscape) {
                // Matches the beginning only, so an entry that has more text after the paper's
                // name is found as well.
                paper->setCurrentIndex(paper->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
                landscape->click();
                chosen = true;
            }
            properties->accept();
        });
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("properties")), Qt::LeftButton);
        dialog->accept();
    });
    QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print")));
    QVERIFY(chosen);
    // The stored settings are still A4 portrait from init, so this size can only come from the
    // dialog. A5 turned is 210 x 148 mm, or 595 x 420 points.
    QCOMPARE(pdfPageSize(path), QStringLiteral("595 x 420 pts (A5)"));
    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() > 5);
    QVERIFY(pages.join(QString()).contains(QStringLiteral("printed value 199")));
}

// Print in the preview window prints on the printer chosen there, and a
// printer that cannot be opened is reported as Print reports it.
void TestPrintCommands::printFromThePreview()
{
    ConnectionSessionTab *session = openSession(QStringLiteral("Print from preview"));
    session->showEntry(m_manyValues);
    QTRY_VERIFY(session->browser()->table()->model()->rowCount() > 200);
    QPlainTextEdit console;
    SessionLogView::attach(session->sessionLog(), &console);
    // Opens the preview from the menu and prints from there to the given path. The printer
    // dialog's answer is armed only once the preview has laid out its pages, and before the action
    // that opens that dialog.
    const auto printFromPreview = [&](const QString &path) {
        whenShown<QPrintPreviewDialog>([path](QPrintPreviewDialog *preview) {
            auto *pagesView = preview->findChild<QPrintPreviewWidget *>();
            QTRY_VERIFY(pagesView->pageCount() > 0);
            printToFile(path);
            // Qt's own preview: its Print tool button is not found clickable
            // offscreen, so its action stands for the button.
            for (QAction *action : preview->findChildren<QAction *>())
                if (action->text() == QLatin1String("Print")) {
                    action->trigger();
                    break;
                }
            // Printing may already have closed the preview; if it is still open it is rejected
            // here, so that the menu call can return.
            if (preview->isVisible())
                preview->reject();
        });
        QVERIFY(choose(m_window, QStringLiteral("File"), QStringLiteral("Print Preview")));
    };
    const QString path = m_out.filePath(QStringLiteral("preview.pdf"));
    printFromPreview(path);
    QCOMPARE(pdfPageSize(path), QStringLiteral("595 x 842 pts (A4)"));
    QVERIFY(pdfPages(path).join(QString()).contains(QStringLiteral("printed value 199")));

    const QString nowhere = m_out.filePath(QStringLiteral("missing-folder/preview.pdf"));
    QString shownTitle;
    QString shownMessage;
    // Armed before the preview is opened, it stays idle through the preview and the printer dialog
    // and reacts once the failed print reports its error.
    whenShown<StatusErrorDialog>([&](StatusErrorDialog *dialog) {
        shownTitle = dialog->windowTitle();
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            shownMessage += label->text();
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    printFromPreview(nowhere);
    QTRY_COMPARE(shownTitle, QStringLiteral("Print"));
    QVERIFY2(shownMessage.contains(nowhere), qPrintable(shownMessage));
    QVERIFY(!QFile::exists(nowhere));
    QTRY_VERIFY(console.toPlainText().trimmed().endsWith(QStringLiteral("Error: Unable to print on ") + nowhere));
}

// Generates the main function, which creates the application object and runs the test class. The
// class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestPrintCommands)
#include "tst_PrintCommands.moc"
