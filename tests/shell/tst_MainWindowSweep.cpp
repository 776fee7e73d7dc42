/*
 * Drives the application's main window against a slapd test server and checks that each control
 * found there has the effect its table row names. controls() lists the menu items, tool items and
 * link labels; sweep() compares that list with rows() in both directions, then hands the clicks to
 * observe(), which snapshots the window's state, clicks, and reports what changed. restore() puts
 * the window back after each observed click, because each observation counts on the same starting
 * state. While a click is being observed, the m_closer timer notes and closes the windows it
 * opens, so modal dialogs do not block the run. The remaining tests share the same window, session
 * and directory tree, so what one leaves behind is seen by the next.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTableView.h"
#include "browse/AttributeRowModel.h"
#include "certs/CertManager.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapModification.h"
#include "ui/JobProgressView.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryToolBar.h"
#include "shell/MainWindowWiring.h"
#include "shell/MorrickMainApp.h"
#include "shell/QuickSearchBar.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"

#include "FixtureSession.h"
#include "LinkClick.h"
#include "MainWindowFixture.h"
#include "MenuClick.h"
#include "ModalDialogs.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include <functional>
#include <memory>

namespace {

// One control of the main window as its user finds it, and how a click
// reaches it.
struct Control
{
    // Built by controls() and compared with Row::key for exact equality: menu:Title>Item,
    // bar:objectName:label or link:text. A renamed menu item therefore shows up twice in the
    // problems, once as a missing row and once as a control without a row.
    QString key;
    // Read when the list is made, not when the control is clicked, so it describes the state
    // restore() had just set up.
    bool enabled = false;
    // Tells whether the click could be made, not whether it had an effect. It is empty for
    // embedded widgets that are not buttons, and calling an empty std::function throws, so those
    // need a row that keeps sweep() from clicking them.
    std::function<bool()> click;
};

// Where a sweep stands: with the Table View shown, or with the SQL tab.
enum class Phase { Entry, Sql };

// What a control must do. effect is one of the observations below that the
// click must produce; "field" marks a control that takes typing (its own
// tests cover it) and is not clicked; "disabled" one that must be off then.
//   window:T   a window titled T opened
//   url:U      the browser was asked for an address beginning with U
//   tab:T      an inner tab titled T appeared in the session
//   ctab:T     a connection tab titled T appeared
//   hidden:B   the tool bar B went
// and the few named checks of observe(); "printer" marks a control listed but
// not clicked (see sweep()).
struct Row
{
    // Must be unique in the table: sweep() does not stop at the first match, so of two rows with
    // one key the later would count.
    const char *key;
    // Matched as a prefix of what observe() reports: "url:" accepts whatever address was asked for
    // and "window:" a window of whatever title. Besides the effects above, "absent" says the
    // control must not be listed in that phase, and "stays" that it is clicked without an effect
    // being asked for.
    const char *entryEffect;
    const char *sqlEffect;
};

} // namespace

// Every control of the main window with a session open on the fixture: each
// menu item, tool item and link label, in the Table View and in the SQL tab,
// is clicked as a user clicks it and must do what its row says. A control the
// table does not list fails the sweep, so no control comes without its row.
class TestMainWindowSweep : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();
    // Declared before the store and the tree, so the folder is still there when those members are
    // destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    ConnectionSessionTab *m_session = nullptr;
    // A connection of the test's own, apart from the session's, used to change entries behind the
    // window's back. m_tree is built on it and is declared later, so it goes first.
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    QString m_leaf;
    QString m_branch;
    QStringList m_urls;
    // Window titles noted by observeWindows() since the current observe() began, each with the
    // "window:" prefix.
    QStringList m_seen;
    // Windows already counted, or open before the click. The pointers are compared but never
    // dereferenced, so a window deleted in the meantime does no harm here.
    QSet<QWidget *> m_known;
    QTimer m_closer;
    // Makes each description written by observe() differ from the last ("sweep 1", then "sweep
    // 2"), so a value left in the table from an earlier refresh cannot pass for a new read.
    int m_changes = 0;

    // Reads the value from the table's rows, that is, what the window shows and not what the
    // server holds. Returns a null string when the shown entry has no description row, and the
    // first value when there are several.
    QString leafDescription() const
    {
        for (const AttributeRow &row : m_session->browser()->table()->rowModel()->rows())
            if (row.attributeName == QLatin1String("description"))
                return row.valueText;
        return QString();
    }
    // Clicks the entry in the tree as a user would. It searches just the loaded children of the
    // first top-level item, so the tree must have been read before; a DN that is not among them is
    // silently passed over. An entry already selected is not clicked again.
    void selectEntry(const QString &dn)
    {
        DirectoryBrowser *browser = m_session->browser();
        DirectoryTreeModel *model = browser->treeModel();
        for (const auto &child : model->topLevelItem(0)->children())
            if (LdapDn::equals(child->childDn, dn)) {
                const QModelIndex index = model->indexOf(child.get());
                if (!browser->tree()->selectionModel()->isSelected(index))
                    QTest::mouseClick(browser->tree()->viewport(), Qt::LeftButton, {},
                                      browser->tree()->visualRect(index).center());
            }
    }

    static const QList<Row> &rows();

    QList<Control> controls();
    void observeWindows();
    QStringList observe(const std::function<bool()> &click, const QString &expected);
    void restore(Phase phase);
    void sweep(Phase phase, QStringList &problems);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void refreshOnALeafReadsItAgain();
    void everyControlDoesWhatItsRowSays();
    void innerTabMenu();
    void tableViewMenuOpensTheGroupDialogs();
    void sqlResultsTellSameNamesApart();
};

// The table is built once and lives until the program ends, so sweep() may keep pointers into it.
// The order of rows has no bearing on the clicks, which follow the order of controls().
const QList<Row> &TestMainWindowSweep::rows()
{
    // Read a row as key, effect in the Table View, effect in the SQL tab. For example, File>Save
    // SQL must be off in the Table View, and in the SQL tab must open a window whose title begins
    // with "Save". Spaces inside an effect count: the tab texts begin with two of them.
    static const QList<Row> all{
        // File
        {"menu:File>New Connection", "window:New Ldap Connection", "window:New Ldap Connection"},
        {"menu:File>Open Connection", "window:Open Connection", "window:Open Connection"},
        {"menu:File>New Entry>New User", "window:New Entry", "window:New Entry"},
        {"menu:File>New Entry>New Group", "window:New Entry", "window:New Entry"},
        {"menu:File>New Entry>New Entry from scratch", "window:New Entry", "window:New Entry"},
        {"menu:File>New Entry Wizard", "window:New Entry", "window:New Entry"},
        {"menu:File>Save SQL", "disabled", "window:Save"},
        {"menu:File>Save As...", "disabled", "window:Save"},
        {"menu:File>Page Setup", "window:Page Setup", "window:Page Setup"},
        {"menu:File>Print Preview", "window:Print", "window:Print"},
        {"menu:File>Print", "printer", "printer"},
        {"menu:File>Exit", "closed", "closed"},
        // Navigate
        {"menu:Navigate>Back", "navigated", "navigated"},
        {"menu:Navigate>Forward", "disabled", "disabled"},
        {"menu:Navigate>Refresh", "reread", "disabled"},
        // SQL
        {"menu:SQL>SQL", "sqlShown", "stays"},
        {"menu:SQL>Run", "disabled", "tab:  SQL Search Results "},
        {"menu:SQL>Font", "disabled", "window:Preferences"},
        {"menu:SQL>Open SQL", "disabled", "window:"},
        {"menu:SQL>Save SQL", "disabled", "window:Save"},
        {"menu:SQL>Undo Typing", "disabled", "undone"},
        {"menu:SQL>Redo Typing", "disabled", "disabled"},
        {"menu:SQL>Find/Replace", "disabled", "window:Find/Replace"},
        {"menu:SQL>SQL History", "disabled", "window:SQL History"},
        // Search
        {"menu:Search>Search", "window:Search", "window:Search"},
        {"menu:Search>Advanced Search", "window:Search", "window:Search"},
        // Export, Import
        {"menu:Export>Ldif", "window:Ldif Export", "window:Ldif Export"},
        {"menu:Export>Csv", "window:Export Data in Csv format", "window:Export Data in Csv format"},
        {"menu:Export>Excel", "window:Export Data in Excel format", "window:Export Data in Excel format"},
        {"menu:Import>Ldif", "window:Ldif Import", "window:Ldif Import"},
        // Security
        {"menu:Security>Manage Server Certificates", "window:Manage Trusted Server Certificate",
         "window:Manage Trusted Server Certificate"},
        {"menu:Security>Manage Client Certificates", "window:Manage Client Certificates",
         "window:Manage Client Certificates"},
        {"menu:Security>Manage Keystores And Certificates", "window:Keystore and Certificates Management Utility",
         "window:Keystore and Certificates Management Utility"},
        // Options, ToolBars, Help
        {"menu:Options>Preferences", "window:Preferences", "window:Preferences"},
        {"menu:ToolBars>Connection", "hidden:0", "hidden:0"},
        {"menu:ToolBars>Navigation", "hidden:2", "hidden:2"},
        {"menu:ToolBars>SQL", "hidden:5", "hidden:5"},
        {"menu:ToolBars>Bind", "hidden:3", "hidden:3"},
        {"menu:ToolBars>Export", "hidden:4", "hidden:4"},
        {"menu:ToolBars>Search", "hidden:7", "flag:showSearchToolBar"},
        {"menu:ToolBars>Max Results", "hidden:10", "flag:showMaxResultsToolBar"},
        {"menu:Help>Welcome", "ctab:  Welcome", "ctab:  Welcome"},
        {"menu:Help>Online Help", "url:", "url:"},
        {"menu:Help>About Peltar", "url:", "url:"},
        // The cool bar
        {"bar:0:NewConnectionAction", "window:New Ldap Connection", "window:New Ldap Connection"},
        {"bar:0:OpenConnectionAction", "window:Open Connection", "window:Open Connection"},
        {"bar:2:BackwardNavigationAction", "navigated", "navigated"},
        {"bar:2:ForwardNavigationAction", "disabled", "disabled"},
        {"bar:5:SqlWindowAction", "sqlShown", "stays"},
        {"bar:3:RebindAction", "window:Rebind", "window:Rebind"},
        {"bar:4:LdifExportAction", "window:Ldif Export", "window:Ldif Export"},
        {"bar:4:CsvExportAction", "window:Export Data in Csv format", "window:Export Data in Csv format"},
        {"bar:4:ExcelExportAction", "window:Export Data in Excel format", "window:Export Data in Excel format"},
        {"bar:7:QuickSearchBar", "field", "absent"},
        {"bar:10:QWidget", "field", "absent"},
        {"bar:6:PrintAction", "printer", "printer"},
        {"bar:6:OnlineHelpAction", "url:", "url:"},
        {"bar:8:RunSqlAction", "absent", "tab:  SQL Search Results "},
        {"bar:8:SqlFontMenuAction", "absent", "window:Preferences"},
        {"bar:8:OpenSqlFileAction", "absent", "window:"},
        {"bar:8:SaveSqlAction", "absent", "window:Save"},
        // The corner tool bar: the entry views' items, then the SQL tab's
        {"bar:entryTools:refresh", "reread", "absent"},
        {"bar:entryTools:connectionsToggle", "connectionsList", "absent"},
        {"bar:entryTools:logToggle", "logWindow", "absent"},
        {"bar:entryTools:addDropDown>New User", "window:New Entry", "absent"},
        {"bar:entryTools:addDropDown>New Group", "window:New Entry", "absent"},
        {"bar:entryTools:addDropDown>New Entry from scratch", "window:New Entry", "absent"},
        {"bar:entryTools:addDropDown>New Entry like this entry", "window:New Entry", "absent"},
        {"bar:entryTools:addDropDown>New Entry Wizard", "window:New Entry", "absent"},
        {"bar:entryTools:addDropDown>Add Attribute", "window:Add New Attributes", "absent"},
        {"bar:entryTools:addDropDown>Add/Remove objectClass", "window:Add/Remove objectClass", "absent"},
        {"bar:entryViewMenu:view>Show All", "filter:All", "absent"},
        {"bar:entryViewMenu:view>Show Required Attributes", "filter:Required", "absent"},
        {"bar:entryViewMenu:view>Show Attributes with values", "filter:WithValues", "absent"},
        {"bar:entryViewMenu:view>Show Size Column", "column:Size", "absent"},
        {"bar:entryViewMenu:view>Show Type Column", "column:Type", "absent"},
        {"bar:entryViewMenu:view>Show Required Column", "column:Required", "absent"},
        {"bar:entryViewMenu:view>Show Table Grid Lines", "grid", "absent"},
        {"bar:entryViewMenu:view>Show Value Editors", "window:Preferences", "absent"},
        {"bar:entryViewMenu:view>Preferences...", "window:Preferences", "absent"},
        {"bar:sqlToolBar:sqlUndo", "absent", "undone"},
        {"bar:sqlToolBar:sqlRedo", "absent", "disabled"},
        {"bar:sqlToolBar:sqlOpen", "absent", "window:"},
        {"bar:sqlToolBar:sqlSave", "absent", "window:Save"},
        {"bar:sqlRunToolBar:sqlRun", "absent", "tab:  SQL Search Results "},
        // The status line's items
        {"bar:statusIndicators:sslIndicator", "disabled", "disabled"},
        {"bar:statusIndicators:blank", "disabled", "disabled"},
        {"bar:statusIndicators:Messages", "disabled", "disabled"},
        {"bar:statusIndicators:List of Connections", "disabled", "disabled"},
        {"bar:statusIndicators:bottomTabsButton", "logWindow", "logWindow"},
        // Links of the tabs
        {"link:Add To SQL From Attribute List", "absent", "window:"},
        {"link:Show SQL Examples", "absent", "url:"},
    };
    return all;
}

void TestMainWindowSweep::initTestCase()
{
    QVERIFY2(s.isValid(), "the slapd fixture did not run");
    // The home folder is moved before the store is opened and the window built.
    QVERIFY(startInHomeFolder(m_home.path()));
    JobProgressView::install();
    CertManager::ensureDefaultKeystores();
    MainWindowWiring::install();
    // Stands in for the web browser: the address is recorded for observe() and true is returned as
    // if it had been opened. The handler holds this, which is why cleanupTestCase() takes it out
    // again.
    ProductLinks::setBrowser([this](const QUrl &url) {
        m_urls << url.toString();
        return true;
    });

    connectAsRoot(m_admin, s);
    // The entries are created before the session opens on their parent, so they are there for its
    // first read of the tree.
    m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-sweep"));
    m_branch = m_tree->addOu(QStringLiteral("branch"), m_tree->dn());
    m_leaf = m_tree->addPerson(QStringLiteral("leaf"), m_tree->dn());

    m_store = openMainWindowStore();
    m_window = new MorrickMainApp;
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_session = openFixtureSession(fixtureRecord(QStringLiteral("Sweep"), m_tree->dn(), QStringLiteral("1000")),
                                   m_window, MorrickMainApp::connectionTabFolder);
    DirectoryTreeModel *model = m_session->browser()->treeModel();
    // The two children are branch and leaf. Waiting for them here matters because selectEntry()
    // does not wait and would find nothing in a tree still loading.
    QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->children().size() == 2);

    // Windows the clicks open are noted and closed as they come; a modal one
    // ends the click's own wait.
    m_closer.setInterval(20);
    // Connected but not started: observe() starts the timer for the length of one click, so tests
    // that handle their own dialogs are not disturbed.
    connect(&m_closer, &QTimer::timeout, this, &TestMainWindowSweep::observeWindows);
}

void TestMainWindowSweep::cleanupTestCase()
{
    // The timer stops first so that it cannot look at windows while they are being closed. The
    // tree is removed after the window that shows it, and while m_admin is still there to do it.
    m_closer.stop();
    m_session = nullptr;
    closeMainWindow(m_window, m_store);
    m_tree.reset();
    ProductLinks::setBrowser({});
}

// Runs from the timer, also inside a modal dialog's own event loop, and is called once more
// directly by observe(). Each new visible window is noted once under the title it has at that
// moment, then closed.
void TestMainWindowSweep::observeWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Menus, tooltips and popups are left alone: the click helpers need an open menu to choose
        // from, and closing it here would take it away from them.
        if (w == m_window || !w->isVisible() || m_known.contains(w) || qobject_cast<QMenu *>(w)
            || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        m_known.insert(w);
        m_seen << QStringLiteral("window:") + w->windowTitle();
        // The closing is put off to the next turn of the event loop, so it does not happen while
        // the list of windows is being walked. By then the window may be gone; the guard covers
        // that.
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard] {
            if (!guard)
                return;
            // reject() ends a dialog as Cancel does, so the code that opened it gets on without
            // acting on a choice. Other windows are simply closed.
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->reject();
            else
                guard->close();
        });
    }
}

// Lists what is visible right now, so the result depends on the phase. Menu items are remembered
// by their path and looked up again at the click, while tool items, buttons and labels are held as
// plain pointers and must outlive the returned list.
QList<Control> TestMainWindowSweep::controls()
{
    QList<Control> out;
    QMenuBar *bar = m_window->menuBar();
    for (QAction *top : bar->actions()) {
        if (!top->menu())
            continue;
        const QString title = top->text().remove(QLatin1Char('&'));
        QMenu *menu = top->menu();
        // Sent without showing the menu, so that slots which fill or update the items on opening
        // have run before texts and enabled states are read. The matching aboutToHide follows once
        // the items are listed.
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // Drops a shortcut written after a tab, and the mnemonic mark: a text of
            // "&Refresh\tF5" becomes "&Refresh" and then "Refresh".
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            // This lambda captures by reference because it is used just within this pass of the
            // loop; the click it stores captures by value because it runs long after.
            const auto addItem = [&](const QStringList &path, QAction *item) {
                out << Control{QStringLiteral("menu:") + title + QLatin1Char('>') + path.join(QLatin1Char('>')),
                               item->isEnabled(), [bar, title, path] {
                                   return MenuClick::choose(bar, QStringList{title} + path);
                               }};
            };
            // A submenu is not listed itself, only its items, as in menu:File>New Entry>New User.
            // It goes one level deep: a menu inside the submenu would be listed as a plain item.
            if (QMenu *sub = action->menu()) {
                for (QAction *item : sub->actions())
                    if (!item->isSeparator() && item->isVisible())
                        addItem({text, item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'))},
                                item);
            } else {
                addItem({text}, action);
            }
        }
        Q_EMIT menu->aboutToHide();
    }

    // The search goes through all levels of children, so tool bars placed in a tab corner or the
    // status line are found as well as the window's own.
    for (QToolBar *toolBar : m_window->findChildren<QToolBar *>()) {
        if (!toolBar->isVisible())
            continue;
        const QString name = QStringLiteral("bar:") + toolBar->objectName() + QLatin1Char(':');
        for (QAction *action : toolBar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *widget = toolBar->widgetForAction(action);
            // A tool item that does not fit its bar has a hidden widget and is left out here, so
            // sweep() would call it missing. The window's width set in initTestCase() therefore
            // matters.
            if (!widget || !widget->isVisible())
                continue;
            auto *button = qobject_cast<QToolButton *>(widget);
            // Widgets put into a bar come in three shapes: a button with a menu, listed item by
            // item; a plain button; and another widget, such as an input field.
            if (qobject_cast<QWidgetAction *>(action)) {
                if (button && button->menu()) {
                    QMenu *menu = button->menu();
                    Q_EMIT menu->aboutToShow();
                    for (QAction *item : menu->actions()) {
                        if (item->isSeparator() || !item->isVisible())
                            continue;
                        const QString text = item->text().remove(QLatin1Char('&'));
                        // An item counts as enabled only if its button is too, since the menu
                        // cannot be reached through a button that is off.
                        out << Control{name + button->objectName() + QLatin1Char('>') + text,
                                       item->isEnabled() && button->isEnabled(), [button, text] {
                                           // The button's menu runs its own loop until chosen from.
                                           bool chosen = false;
                                           // The choice is scheduled before the click because
                                           // mouseClick() does not return until the menu has
                                           // closed. The result comes back through the local
                                           // variable, which stays alive as long as that call
                                           // does.
                                           QTimer::singleShot(50, button, [&chosen, button, text] {
                                               chosen = MenuClick::chooseIn(button->menu(), {text});
                                           });
                                           QTest::mouseClick(button, Qt::LeftButton);
                                           return chosen;
                                       }};
                    }
                    Q_EMIT menu->aboutToHide();
                } else {
                    if (button) {
                        // The status line's items: known by name, else by tip.
                        const QString label = !button->objectName().isEmpty() ? button->objectName()
                                              : button->toolTip().isEmpty()   ? QStringLiteral("blank")
                                                                              : button->toolTip();
                        // Returns true whatever the button did; whether the click worked is judged
                        // by what observe() then sees.
                        out << Control{name + label, button->isEnabled(), [button] {
                                           QTest::mouseClick(button, Qt::LeftButton);
                                           return true;
                                       }};
                    } else {
                        // Known by class name, as in bar:7:QuickSearchBar, and given no click. Its
                        // row has to be "field", "disabled" or "absent".
                        out << Control{name + QString::fromLatin1(widget->metaObject()->className()),
                                       widget->isEnabled(), {}};
                    }
                }
                continue;
            }
            // Tool items are known by their command's name where they have one
            // (a toggle's tip changes with its state).
            const QString label = !action->objectName().isEmpty() ? action->objectName()
                                  : action->iconText().isEmpty()   ? action->toolTip()
                                                                   : action->iconText();
            if (toolBar->objectName() == QLatin1String("entryViewMenu")) {
                // The arrow opens the entry views' menu.
                QMenu *menu = EntryToolBar::existing()->viewMenu();
                // The items are listed in place of the arrow itself, under keys such as
                // bar:entryViewMenu:view>Show All. Their texts are taken as they stand, with no
                // mnemonic removed, so a row must match them exactly.
                Q_EMIT menu->aboutToShow();
                for (QAction *item : menu->actions()) {
                    if (item->isSeparator() || !item->isVisible())
                        continue;
                    const QString text = item->text();
                    // Here the item is chosen after the click has returned, unlike the drop-down
                    // above, so this relies on a menu that opens without holding up the click.
                    out << Control{name + QStringLiteral("view>") + text, item->isEnabled(), [button, menu, text] {
                                       QTest::mouseClick(button, Qt::LeftButton);
                                       return MenuClick::chooseIn(menu, {text});
                                   }};
                }
                Q_EMIT menu->aboutToHide();
                continue;
            }
            out << Control{name + label, action->isEnabled(),
                           [toolBar, action] { return MenuClick::click(toolBar, action); }};
        }
    }

    // Labels count as links when their HTML holds an anchor. The key is the plain text of the
    // whole label, not just of the linked words, so changing text around a link changes its key.
    for (QLabel *label : m_window->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->text().contains(QLatin1String("<a ")))
            continue;
        const QString text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        out << Control{QStringLiteral("link:") + text, label->isEnabled(),
                       [label] { return LinkClick::click(label); }};
    }
    return out;
}

// Takes a snapshot, clicks, waits until something seen begins with the expected effect or five
// seconds pass, and returns everything that changed, expected or not. The click must not be empty.
// The verdict is left to the caller.
QStringList TestMainWindowSweep::observe(const std::function<bool()> &click, const QString &expected)
{
    m_seen.clear();
    m_urls.clear();
    // Windows open before the click are marked as known, so they are neither reported nor closed.
    m_known.clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_known.insert(w);
    QTabWidget *inner = m_session->innerFolder();
    // Inner tabs are compared by their text. A second tab with the text of one already open would
    // go unnoticed, which is one reason restore() closes the search tabs between clicks.
    QStringList innerBefore;
    for (int i = 0; i < inner->count(); ++i)
        innerBefore << inner->tabText(i);
    QTabWidget *outer = MorrickMainApp::connectionTabFolder;
    // Connection tabs are compared by number instead: those from this index on count as new, which
    // takes it that new tabs are added at the end.
    const int outerBefore = outer->count();
    QStringList shownBars;
    for (QToolBar *bar : m_window->findChildren<QToolBar *>())
        if (bar->isVisible())
            shownBars << bar->objectName();
    EntryTableView *table = m_session->browser()->table();
    auto filter = table->rowFilter();
    const bool grid = table->showGrid();
    QStringList columns;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c))
            columns << table->model()->headerData(c, Qt::Horizontal).toString();
    // A copy, not a reference: the click changes the store's own preferences, and collect() needs
    // the old values to compare with.
    const Preferences flagsBefore = m_store->preferences();
    const bool connectionsShown = bool(m_session->connectionsTab);
    const bool logShown = bool(m_session->consoleTab);
    QPlainTextEdit *editor = m_session->sqlTextWidget();
    const QString editorText = editor ? editor->toPlainText() : QString();
    // A row filter already chosen would show no change.
    if (expected.startsWith(QLatin1String("filter:")))
        table->setRowFilter(expected == QLatin1String("filter:All") ? EntryTableView::RowFilter::Required
                                                                   : EntryTableView::RowFilter::All);
    // Read again because the baseline may just have moved. For "filter:All" it is now Required, so
    // choosing Show All is a visible change; for the other filters it is All.
    filter = table->rowFilter();
    const QString dnBefore = m_session->browser()->currentDn();
    const bool sqlShownBefore = inner->tabText(inner->currentIndex()) == QLatin1String("  SQL ");
    const int innerIndexBefore = inner->currentIndex();
    // Refresh must read the entry again: the server's value changes first.
    const QString description = QStringLiteral("sweep %1").arg(++m_changes);
    // Changed through m_admin before the click, so the session has no way to know the new value
    // except by reading the entry again.
    if (expected == QLatin1String("reread"))
        m_admin.modify(m_leaf, {LdapModification(LdapModification::Replace,
                                                 LdapAttribute(QStringLiteral("description"), description))});

    // Started before the click because a modal dialog keeps click() from returning until it is
    // closed, and it is the timer that closes it.
    m_closer.start();
    if (!click()) {
        m_closer.stop();
        MenuClick::closeMenus();
        // Begins with none of the effects in the table, so sweep() reports it as a problem and
        // prints it as what the control did.
        return {QStringLiteral("no click")};
    }
    // Compares the current state with the snapshot afresh at each call. Windows and addresses add
    // up over time, whereas a tab or filter change counts only while it still holds.
    const auto collect = [&] {
        QStringList seen = m_seen;
        for (const QString &url : std::as_const(m_urls))
            seen << QStringLiteral("url:") + url;
        // The text is cut at the first bracket, so a count behind it does not matter: "  SQL
        // Search Results (3)" gives "  SQL Search Results ", with the trailing space that the row
        // has too.
        for (int i = 0; i < inner->count(); ++i)
            if (!innerBefore.contains(inner->tabText(i)))
                seen << QStringLiteral("tab:") + inner->tabText(i).section(QLatin1Char('('), 0, 0);
        for (int i = outerBefore; i < outer->count(); ++i)
            seen << QStringLiteral("ctab:") + outer->tabText(i);
        for (QToolBar *bar : m_window->findChildren<QToolBar *>())
            if (shownBars.contains(bar->objectName()) && !bar->isVisible())
                seen << QStringLiteral("hidden:") + bar->objectName();
        if (table->rowFilter() != filter)
            seen << QStringLiteral("filter:") + QString::fromLatin1(table->rowFilter() == EntryTableView::RowFilter::All ? "All"
                                                    : table->rowFilter() == EntryTableView::RowFilter::Required ? "Required"
                                                                                                               : "WithValues");
        if (table->showGrid() != grid)
            seen << QStringLiteral("grid");
        // Hidden now equal to shown before means changed. A column that was shown and is now
        // hidden gives true == true and is reported; one still shown gives false == true and is
        // not.
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->isColumnHidden(c) == columns.contains(table->model()->headerData(c, Qt::Horizontal).toString()))
                seen << QStringLiteral("column:") + table->model()->headerData(c, Qt::Horizontal).toString();
        const Preferences &flags = m_store->preferences();
        // The Search and Max Results bars are not on show in the SQL tab, so toggling them there
        // hides nothing to see; the changed setting is what the rows look for instead.
        if (flags.showSearchToolBar != flagsBefore.showSearchToolBar)
            seen << QStringLiteral("flag:showSearchToolBar");
        if (flags.showMaxResultsToolBar != flagsBefore.showMaxResultsToolBar)
            seen << QStringLiteral("flag:showMaxResultsToolBar");
        if (bool(m_session->connectionsTab) != connectionsShown)
            seen << QStringLiteral("connectionsList");
        if (bool(m_session->consoleTab) != logShown)
            seen << QStringLiteral("logWindow");
        // Any change to the editor's text counts as undone, not a particular earlier text.
        if (editor && editor->toPlainText() != editorText)
            seen << QStringLiteral("undone");
        if (inner->tabText(inner->currentIndex()) == QLatin1String("  SQL ") && !sqlShownBefore)
            seen << QStringLiteral("sqlShown");
        // Either another entry or another inner tab counts, since going back can lead to both. A
        // click that brings up the SQL tab is therefore reported as navigated as well as sqlShown.
        if (m_session->browser()->currentDn() != dnBefore || inner->currentIndex() != innerIndexBefore)
            seen << QStringLiteral("navigated");
        if (!m_window->isVisible())
            seen << QStringLiteral("closed");
        // Reported once the table shows the very value written above, for example "sweep 7" for
        // the seventh observed click.
        if (expected == QLatin1String("reread") && leafDescription() == description)
            seen << QStringLiteral("reread");
        return seen;
    };
    // The result of the wait is ignored, as a timeout shows in the returned list. An effect that
    // nothing reports, such as "stays", waits the full five seconds, giving slow failures or
    // windows time to appear.
    QStringList seen;
    (void)QTest::qWaitFor([&] {
        seen = collect();
        for (const QString &s : std::as_const(seen))
            if (s.startsWith(expected))
                return true;
        return false;
    }, 5000);
    // Whatever else the click opened is closed before the next one.
    QTest::qWait(50);
    m_closer.stop();
    // One last look for windows that came after the timer's last turn. The short wait below lets
    // the closing scheduled there run before leftover menus are closed.
    observeWindows();
    QTest::qWait(20);
    MenuClick::closeMenus();
    // Collected again after the settling time, so late side effects are included in what a problem
    // line prints.
    return collect();
}

// Brings back the state each click starts from: the session in front, no search tabs, all tool
// bars on, the leaf selected with one step of history, and the phase's tab shown. A check that
// fails in here leaves this method alone; the caller goes on, though the test is marked failed.
// For the SQL phase the SQL tab must already be open.
void TestMainWindowSweep::restore(Phase phase)
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTabWidget *outer = MorrickMainApp::connectionTabFolder;
    // Counts down because closing a tab shifts the ones after it; going up would skip a tab after
    // each one closed. The same holds for the inner tabs below.
    for (int i = outer->count() - 1; i >= 0; --i)
        if (outer->widget(i) != m_session)
            MorrickMainApp::closeConnectionTab(i);
    outer->setCurrentWidget(m_session);
    QTabWidget *inner = m_session->innerFolder();
    for (int i = inner->count() - 1; i >= 0; --i)
        if (inner->tabText(i).contains(QLatin1String("Search")))
            m_session->closeInnerTab(i);
    for (int i = 0; i < inner->count(); ++i)
        if (inner->tabText(i) == (phase == Phase::Sql ? QLatin1String("  SQL ") : QLatin1String("  Table View ")))
            inner->tabBar()->setCurrentIndex(i);
    // Every tool bar back, as the settings have them at the start.
    Preferences &p = m_store->preferences();
    // The settings and the check marks of the menu items are both set, so the two agree when the
    // bars are shown again.
    p.showConnectionToolBar = p.showNavigationToolBar = p.showSQLToolBar = p.showBindToolBar =
        p.showExportToolBar = p.showSearchToolBar = p.showMaxResultsToolBar = true;
    for (const char *id : {"ConnectionToolBarToggle", "NavigationToolBarToggle", "SqlToolBarToggle", "BindToolBarToggle",
                           "ExportToolBarToggle", "SearchToolBarToggle", "MaxResultsToolBarToggle"})
        MorrickMainApp::action(QString::fromLatin1(id))->setChecked(true);
    MorrickMainApp::setToolBarsVisible(true);
    // These calls switch between shown and hidden, so they are made only when the tab is there;
    // otherwise they would open it.
    if (m_session->connectionsTab)
        MorrickMainApp::toggleConnectionsList();
    if (m_session->consoleTab)
        MorrickMainApp::toggleLogWindow();
    // The history starts anew: one entry before the leaf to go back to.
    if (inner->currentIndex() != 0)
        inner->tabBar()->setCurrentIndex(0);
    // Visiting the branch and then the leaf leaves a step for Back and none for Forward, which the
    // "navigated" and "disabled" rows count on. It also makes the click on the leaf a real change
    // when the leaf was already selected, as selectEntry() skips a selected entry.
    MorrickMainApp::history.clear();
    selectEntry(m_branch);
    selectEntry(m_leaf);
    for (int i = 0; i < inner->count(); ++i)
        if (phase == Phase::Sql && inner->tabText(i) == QLatin1String("  SQL "))
            inner->tabBar()->setCurrentIndex(i);
    if (phase == Phase::Sql) {
        QPlainTextEdit *editor = m_session->sqlTextWidget();
        // The statement is typed key by key because typing can be undone, while setPlainText()
        // clears the undo history and would leave Undo Typing off. It is retyped only if it
        // differs, as it does after an undo.
        if (editor->toPlainText() != QLatin1String("select cn from ") + m_tree->dn()) {
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("select cn from ") + m_tree->dn());
        }
    }
    m_window->activateWindow();
}

// Works in two passes: first the rows are checked against the controls found, then each control is
// tried against its row. Problems are collected rather than failing at once, so one run shows them
// all.
void TestMainWindowSweep::sweep(Phase phase, QStringList &problems)
{
    restore(phase);
    // Listed once for the whole phase. The enabled flags and pointers stay in use through all the
    // clicks, which works because restore() brings the same state back in between.
    const QList<Control> found = controls();
    QStringList keys;
    for (const Control &control : found)
        keys << control.key;
    const QString phaseName = phase == Phase::Sql ? QStringLiteral("SQL tab") : QStringLiteral("Table View");
    for (const Row &row : rows()) {
        const QString key = QString::fromLatin1(row.key);
        const QString effect = QString::fromUtf8(phase == Phase::Sql ? row.sqlEffect : row.entryEffect);
        if (effect == QLatin1String("absent")) {
            if (keys.contains(key))
                problems << phaseName + QStringLiteral(": shown but should not be: ") + key;
            continue;
        }
        // Rows marked "disabled", "field", "printer" or "closed" are checked here too: such a
        // control is not clicked, but it must be there.
        if (!keys.contains(key))
            problems << phaseName + QStringLiteral(": missing: ") + key;
    }
    for (const Control &control : found) {
        const Row *row = nullptr;
        for (const Row &r : rows())
            if (control.key == QLatin1String(r.key))
                row = &r;
        if (!row) {
            problems << phaseName + QStringLiteral(": no row for ") + control.key;
            continue;
        }
        const QString effect = QString::fromUtf8(phase == Phase::Sql ? row->sqlEffect : row->entryEffect);
        // The print dialog asks the system for its printers, which a test
        // machine may never answer; printing has tests of its own.
        if (effect == QLatin1String("field") || effect == QLatin1String("printer"))
            continue;
        // A control whose window is already the one shown: clicked, and
        // it must neither fail nor leave anything open.
        if (effect == QLatin1String("stays")) {
            // The result is dropped on purpose: the controls concerned show a tab that is already
            // in front, so no change is to be expected.
            observe(control.click, effect);
            restore(phase);
            continue;
        }
        if (effect == QLatin1String("closed"))
            continue; // Exit ends the sweep: done last, by the test itself.
        if (effect == QLatin1String("disabled")) {
            if (control.enabled)
                problems << phaseName + QStringLiteral(": enabled but should not be: ") + control.key;
            continue;
        }
        // By now the row names an effect to be seen, so a control that is off is a problem in
        // itself and is not clicked.
        if (!control.enabled) {
            problems << phaseName + QStringLiteral(": disabled: ") + control.key;
            continue;
        }
        const QStringList seen = observe(control.click, effect);
        bool done = false;
        // One match by prefix is enough; other effects of the same click are not held against it,
        // but they are printed if no match is found.
        for (const QString &s : seen)
            done = done || s.startsWith(effect);
        if (!done)
            problems << phaseName + QStringLiteral(": ") + control.key + QStringLiteral(" wanted ") + effect
                            + QStringLiteral(", did: ") + (seen.isEmpty() ? QStringLiteral("nothing") : seen.join(QStringLiteral("; ")));
        restore(phase);
    }
}

void TestMainWindowSweep::refreshOnALeafReadsItAgain()
{
    restore(Phase::Entry);
    DirectoryBrowser *browser = m_session->browser();
    DirectoryTreeModel *model = browser->treeModel();
    const DirectoryTreeItem *leaf = nullptr;
    for (const auto &child : model->topLevelItem(0)->children())
        if (LdapDn::equals(child->childDn, m_leaf))
            leaf = child.get();
    QVERIFY(leaf);
    const QModelIndex index = model->indexOf(leaf);
    QTest::mouseClick(browser->tree()->viewport(), Qt::LeftButton, {}, browser->tree()->visualRect(index).center());
    QTRY_COMPARE(browser->currentDn(), leaf->childDn);
    const auto description = [browser] {
        for (const AttributeRow &row : browser->table()->rowModel()->rows())
            if (row.attributeName == QLatin1String("description"))
                return row.valueText;
        return QString();
    };
    // The leaf must not have a description yet. The sweep writes one, and Qt Test runs the slots
    // in the order they are declared, so this test has to stay declared before
    // everyControlDoesWhatItsRowSays().
    QCOMPARE(description(), QString());
    m_admin.modify(m_leaf, {LdapModification(LdapModification::Replace,
                                             LdapAttribute(QStringLiteral("description"), QStringLiteral("changed")))});
    QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("Navigate"), QStringLiteral("Refresh")}));
    QTRY_COMPARE(description(), QStringLiteral("changed"));
    // The entry tool bar's Refresh and F5 reach it the same way.
    m_admin.modify(m_leaf, {LdapModification(LdapModification::Replace,
                                             LdapAttribute(QStringLiteral("description"), QStringLiteral("again")))});
    // A value other than "changed" was written just before, so the comparison below passes only
    // after a second read from the server.
    QTest::keyClick(m_window, Qt::Key_F5);
    QTRY_COMPARE(description(), QStringLiteral("again"));
}

void TestMainWindowSweep::everyControlDoesWhatItsRowSays()
{
    QStringList problems;
    sweep(Phase::Entry, problems);
    // The SQL phase needs the editor to exist, so the tab is opened through the menu and waited
    // for before restore() types into it.
    QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("SQL"), QStringLiteral("SQL")}));
    QTRY_VERIFY(m_session->sqlTextWidget());
    sweep(Phase::Sql, problems);
    // Each problem gets its own line in the log, and the test then fails once for all of them.
    for (const QString &problem : std::as_const(problems))
        qInfo("PROBLEM %s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), "see the PROBLEM lines");
}

void TestMainWindowSweep::innerTabMenu()
{
    restore(Phase::Entry);
    QTabBar *tabs = m_session->innerFolder()->tabBar();
    // Opens the tab bar's context menu on the first tab and returns its item texts, with " (off)"
    // after those disabled. The menu holds sendEvent() until it closes, so the timer set
    // beforehand reads the items and closes it.
    const auto menuItems = [tabs] {
        QStringList items;
        QTimer::singleShot(50, tabs, [&items] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (!action->isSeparator())
                        items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, tabs->tabRect(0).center(), tabs->mapToGlobal(tabs->tabRect(0).center()));
        QApplication::sendEvent(tabs, &event);
        return items;
    };
    // The Table View is no search tab, nor is any other tab now.
    QCOMPARE(menuItems(), (QStringList{"Close This Tab (off)", "Close All Search Tabs (off)"}));
    auto *bar = m_window->findChild<QuickSearchBar *>();
    bar->attributeBox()->setEditText(QStringLiteral("cn"));
    bar->valueField()->setText(QStringLiteral("leaf"));
    // Counted before the search so that the new tab can be waited for; the menu is then opened
    // again from the first tab.
    const int count = m_session->innerFolder()->count();
    QTest::mouseClick(bar->findNowButton(), Qt::LeftButton);
    QTRY_COMPARE(m_session->innerFolder()->count(), count + 1);
    m_session->innerFolder()->setCurrentIndex(0);
    // A search tab now exists, so closing all of them is offered, while the first tab itself still
    // cannot be closed.
    QCOMPARE(menuItems(), (QStringList{"Close This Tab (off)", "Close All Search Tabs"}));
    restore(Phase::Entry);
}

// The Table View's menu opens both group dialogs on the entry it shows.
void TestMainWindowSweep::tableViewMenuOpensTheGroupDialogs()
{
    restore(Phase::Entry);
    // Stopped so that observeWindows() cannot reject the dialog before the watcher below has read
    // its class.
    m_closer.stop();
    QWidget *viewport = m_session->browser()->table()->viewport();
    const std::pair<const char *, const char *> items[] = {{"Edit Group Membership", "GroupMembershipDialog"},
                                                           {"Add/Remove Members", "GroupMembersDialog"}};
    for (const auto &[item, dialogClass] : items) {
        QString opened;
        // Set up before the menu item is chosen, because a modal dialog would keep chooseIn() from
        // returning until something closes it.
        QTimer *poll = whenModalShows<QDialog>(this, [&opened](QDialog *dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QVERIFY(MenuClick::chooseIn(qobject_cast<QMenu *>(QApplication::activePopupWidget()),
                                    {QString::fromLatin1(item)}));
        QTRY_COMPARE(opened, QString::fromLatin1(dialogClass));
        // Removed at the end of each round: its callback refers to this round's string, and it
        // must not answer the next round's dialog.
        delete poll;
    }
}

// SQL result rows as search result rows: two of one name show where they
// lie below the statement's base; each row's tooltip and, once chosen, the
// status line give its whole DN.
void TestMainWindowSweep::sqlResultsTellSameNamesApart()
{
    // Has the same name as m_leaf but lies in the branch, so the two results differ in nothing but
    // where they are.
    const QString twin = m_tree->addPerson(QStringLiteral("leaf"), m_branch);
    // Opens the SQL tab when no earlier test has done so, which lets this test be run alone. It
    // must come before restore(), which needs the editor.
    if (!m_session->sqlTextWidget())
        QVERIFY(MenuClick::choose(m_window->menuBar(), {QStringLiteral("SQL"), QStringLiteral("SQL")}));
    restore(Phase::Sql);
    m_closer.stop();
    SqlTab *sql = SqlWorkspace::of(m_session)->sqlTab();
    QVERIFY(sql);
    QTabWidget *inner = m_session->innerFolder();
    const int tabs = inner->count();
    QTest::mouseClick(sql->runButton(), Qt::LeftButton);
    QTRY_COMPARE(inner->count(), tabs + 1);
    // The index equals the count before the run, so the results tab is expected as the last one.
    auto *results = qobject_cast<SqlResultsTab *>(inner->widget(tabs));
    QVERIFY(results);
    DirectoryTreeModel *model = results->treeModel();
    // At least two, since the statement may list other entries as well; those whose text does not
    // begin with cn=leaf are left out of the comparison of names.
    QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->children().size() >= 2);
    QStringList texts;
    const DirectoryTreeItem *inBranch = nullptr;
    for (const auto &child : model->topLevelItem(0)->children()) {
        if (child->text.startsWith(QLatin1String("cn=leaf")))
            texts << child->text;
        QCOMPARE(model->indexOf(child.get()).data(Qt::ToolTipRole).toString(), LdapDn::displayForm(child->childDn));
        if (LdapDn::equals(child->childDn, twin))
            inBranch = child.get();
    }
    // Sorted because the order in which the server returns entries is not fixed.
    texts.sort();
    // The person directly under the base keeps the bare name, while the one in the branch gets the
    // part between itself and the base: cn=leaf,ou=branch.
    QCOMPARE(texts, (QStringList{"cn=leaf", "cn=leaf,ou=branch"}));
    QVERIFY(inBranch);
    const QModelIndex index = model->indexOf(inBranch);
    // The row has to be in view first, otherwise its rectangle lies outside the viewport and the
    // click would miss it.
    results->tree()->scrollTo(index);
    QTest::mouseClick(results->tree()->viewport(), Qt::LeftButton, {}, results->tree()->visualRect(index).center());
    QTRY_COMPARE(MorrickMainApp::statusText->text(), LdapDn::displayForm(twin));
    // Takes the second person out again, so the tree is as initTestCase() made it; restore() then
    // closes the results tab.
    m_admin.remove(twin);
    restore(Phase::Entry);
}

// Provides main() with a QApplication and runs the test slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindowSweep)
#include "tst_MainWindowSweep.moc"
