/*
 * Builds the main window and keeps the state that the rest of the program reaches through its
 * static members: the open sessions, the current session, the commands and the navigation history.
 * The constructor registers actions and tool bars first and then builds the tab folder and status
 * line, because the contents finish by enabling and showing what was registered. Selecting a
 * connection tab leads to showTabStatus, which decides the current session that the bottom pane,
 * the certificate button and the count limit work on. A change of session, command or history ends
 * in updateActionEnabling, which works out the enabled state of the actions again from that shared
 * state. Closing a tab takes its session out of openSessions before the tab itself goes, so that
 * the tab change this causes cannot pick the closed session.
 */
#include "ui/SessionLogView.h"
#include "shell/MorrickMainApp.h"

#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "certs/CertificateViewerDialog.h"
#include "connections/SettingsStore.h"
#include "shell/ConfirmExitDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryToolBar.h"
#include "ui/DialogCode.h"
#include "shell/FontPreferenceDialog.h"
#include "ui/IconCursorCache.h"
#include "ui/ImageCache.h"
#include "shell/ConnectionsListPane.h"
#include "transfer/ExportJob.h"
#include "shell/LogViewerMenu.h"
#include "shell/MainWindowActions.h"
#include "shell/PreferenceStore.h"
#include "ui/Prompts.h"
#include "platform/UiHandoff.h"
#include "session/SessionLog.h"
#include "ui/TextFileDocument.h"
#include "ui/WindowPlacement.h"
#include "sql/workspace/CSourceHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <limits>

namespace {

// The colour of the empty area. hideTabFolder wraps it in a selector, while addSession and
// showWelcomeTab take it off again by setting an empty style sheet.
const QString greyHolderStyle = QStringLiteral("background-color: rgb(128, 128, 128);");

// Flushed after the line because stdout is block-buffered when it goes to a pipe or a file, and
// the line would otherwise appear late or be lost in a crash.
void trace(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Accepts the ASCII digits alone, where QChar::isDigit would also let digits of other scripts
// through. Empty text gives true, since the loop finds nothing to refuse, so a caller for whom
// empty is not a number tests that first, as setMaxResults does.
bool isDigitsOnly(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void disposeBottomTabs(ConnectionSessionTab *session)
{
    // QTabWidget::removeTab takes a page out of the folder but does not delete it, so the page is
    // deleted by hand. Index 0 is taken each time because the remaining tabs move down by one
    // after a removal.
    QTabWidget *folder = session->bottomFolder();
    while (folder->count() > 0) {
        QWidget *page = folder->widget(0);
        folder->removeTab(0);
        delete page;
    }
}

// Shows the bottom pane below the inner tabs, a third of the height at first.
void restoreSash(ConnectionSessionTab *session)
{
    // isHidden tells whether the pane was hidden explicitly, whatever the state of the window
    // around it. A pane that is not hidden is left alone, which keeps the heights the user has
    // dragged it to.
    QTabWidget *bottom = session->bottomFolder();
    if (!bottom->isHidden())
        return;
    bottom->show();
    // A splitter that has no height yet keeps its own sizes. The lower part is found by
    // subtraction so that the two add up in spite of integer division: a height of 100 gives 66
    // and 34, not 66 and 33.
    const int height = session->sash()->height();
    if (height > 0)
        session->sash()->setSizes({height * 2 / 3, height - height * 2 / 3});
}

// Enter on a result table edits the focused cell.
class EnterStartsEditing : public QObject
{
public:
    // The table is the filter's parent as well as the object it watches, so the filter is
    // destroyed with the table and m_table cannot outlive its target.
    explicit EnterStartsEditing(QTableView *table) : QObject(table), m_table(table) {}

protected:
    // Returning true swallows the key press, so the table does not act on Enter a second time
    // after its editor has opened. Other keys, and Enter without a current cell, return false and
    // go on to the table as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // While a cell is edited its editor, not the table, gets the keys.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_table->currentIndex().isValid()) {
                m_table->edit(m_table->currentIndex());
                return true;
            }
        }
        return false;
    }

private:
    QTableView *m_table;
};

// A notice of the settings store in a message box over the window; not
// waited on, so the window goes on working while the user reads it.
void showStoreNotice(QWidget *window, const QString &title, const QString &text)
{
    // The box is created on the heap because open() returns at once while the box is still on
    // screen; WA_DeleteOnClose then frees it. Plain text is set because a notice may contain
    // characters that Qt would otherwise take for rich text.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("settingsNotice"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

// The order of the steps matters. The settings store must exist before the contents are built,
// since they read its preferences. mainShell must be set before makeStartupChoice runs, because
// the connection window takes it as its parent. The actions and tool bars must be registered
// before createContents, which enables and shows them by id at its end.
MorrickMainApp::MorrickMainApp(QWidget *startupShell) : QMainWindow(nullptr), m_startupShell(startupShell)
{
    QApplication::setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelIcon_16x16.ico")));
    if (!settingsStore)
        settingsStore = SettingsStore::getInstance();
    // What the settings store has to tell (a settings file that could not be
    // read, a secret store that does not answer) is shown, not only logged;
    // a notice found before now comes as soon as the window is up.
    settingsStore->setNoticeReceiver([window = QPointer<MorrickMainApp>(this)](const QString &title, const QString &text) {
        // The notice is passed on to the user interface side instead of being shown in the
        // caller's own call. The window is held in a QPointer, so the receiver keeps no stale
        // address if the window is destroyed in the meantime.
        UiHandoff::async(window, [window, title, text] { showStoreNotice(window, title, text); });
    });
    // The source is a function, not a stored value, so it reads the preference as it stands at the
    // time of asking. Without a settings store it answers no.
    SessionLog::setLogToFileSource([] { return settingsStore && settingsStore->preferences().logToFile; });
    ExportJob::setEditorSettings(settingsStore);
    iconCache = IconCursorCache::instance();
    iconCache->loadImages();
    CertManager::ensureSettingsFolder();

    setWindowTitle(QStringLiteral("Vantrel - Peltar"));
    mainShell = this;
    history.clear();
    MainWindowActions::create(this);
    setCentralWidget(createContents());
}

MorrickMainApp::~MorrickMainApp()
{
    // Cleared only if it still points to this window, so that destroying an older window does not
    // unregister one created after it.
    if (mainShell == this)
        mainShell = nullptr;
    // Later notices wait for the next window.
    if (settingsStore)
        settingsStore->setNoticeReceiver({});
}

QString MorrickMainApp::fontSettingsFile()
{
    return CertManager::settingsFolder() + QStringLiteral("/morrickfont.properties");
}

// Builds the central widget from the top down: the tab folder in its holder, then the status line.
// Next come the stored font and the startup choice, which need the folder to exist. The startup
// window is closed after that, and the actions and tool bars are set last.
QWidget *MorrickMainApp::createContents()
{
    QThread::msleep(100);
    auto *top = new QWidget(this);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tableFontData = QFont();

    // The folder sits inside a holder of its own so that hideTabFolder can hide the folder and
    // leave the holder filling the same space with the grey background.
    auto *holder = new QWidget(top);
    holder->setObjectName(QStringLiteral("tabFolderHolder"));
    tabFolderHolder = holder;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto *folder = new QTabWidget(holder);
    folder->setObjectName(QStringLiteral("connectionTabFolder"));
    folder->setTabsClosable(true);
    folder->setMovable(false);
    connectionTabFolder = folder;
    holderLayout->addWidget(folder);
    connect(folder, &QTabWidget::tabCloseRequested, this, &MorrickMainApp::closeConnectionTab);
    // The index is -1 when the last tab has gone. The status line is cleared in that case too, but
    // there is no tab whose status could be shown.
    connect(folder, &QTabWidget::currentChanged, this, [](int index) {
        // Nothing of the previous tab's entry stays in the status line.
        clearStatusLine();
        if (index >= 0)
            showTabStatus(index);
    });
    folder->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(folder->tabBar(), &QWidget::customContextMenuRequested, this, [this, folder](const QPoint &at) {
        // tabAt gives -1 for a point beside the tabs, which disables the first entry. exec waits
        // until the menu is closed and returns null if nothing was chosen, which matches neither
        // action.
        const int index = folder->tabBar()->tabAt(at);
        QMenu menu(this);
        QAction *closeThis = menu.addAction(QStringLiteral("Close This Connection"));
        menu.addSeparator();
        QAction *closeAll = menu.addAction(QStringLiteral("Close All Connections"));
        closeThis->setEnabled(index >= 0);
        QAction *chosen = menu.exec(folder->tabBar()->mapToGlobal(at));
        if (chosen == closeThis)
            closeConnectionTab(index);
        else if (chosen == closeAll)
            closeAllConnectionTabs();
    });
    layout->addWidget(holder, 1);
    layout->addWidget(createStatusLine(top));
    setTabOrder(holder, statusText);

    auto *store = new PreferenceStore(fontSettingsFile(), this);
    fontStore = store;
    connect(store, &PreferenceStore::propertyChanged, this,
            [this](const QString &key, const QString &, const QString &value) { propertyChange(key, value); });
    store->load();
    store->getBoolean(QStringLiteral("wrap")); // read, and without effect
    const QString font = store->getString(QStringLiteral("font"));
    if (!font.isEmpty()) {
        // fromString returns false for text it cannot read. The font is then not applied, and the
        // SQL editors keep the one they have.
        QFont chosen;
        if (chosen.fromString(font))
            applyFont(chosen);
    }

    makeStartupChoice();

    // deleteLater puts off the destruction until control is back in the event loop, so the startup
    // window is not destroyed while code further up the call stack may still be using it.
    if (m_startupShell) {
        m_startupShell->close();
        m_startupShell->deleteLater();
        m_startupShell = nullptr;
    }
    // The first call sets the shared flags to the state without a session; the second then shows
    // the tool bars by preference. As no session is open yet, the bars "7", "10" and "8" stay
    // hidden after both.
    setConnectionActionsEnabled(false);
    setToolBarsVisible(true);
    return top;
}

// Puts the status line together and stores its parts in the class's static pointers, through which
// static methods such as showTabStatus and clearStatusLine reach them. Those methods test the
// pointers for null, so they may also be called before this has run.
QWidget *MorrickMainApp::createStatusLine(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("statusHolder"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(7, 2, 5, 2);
    row->setSpacing(5);

    auto *text = new QLineEdit(holder);
    text->setReadOnly(true);
    // 20 pixels, or what the system's font needs to show the text whole.
    text->setFixedHeight(std::max(20, text->sizeHint().height()));
    text->setObjectName(QStringLiteral("statusText"));
    statusText = text;
    // The stretch factors 29 here and 71 for the bind DN share the width left by the fixed-size
    // cells. With 1000 pixels to share, the text field gets about 290 and the DN about 710.
    row->addWidget(text, 29);

    auto *userIcon = new QLabel(holder);
    userIcon->setFixedSize(23, 20);
    userIcon->setAlignment(Qt::AlignCenter);
    userIconLabel = userIcon;
    row->addWidget(userIcon);

    auto *bindDn = new QLabel(holder);
    // A QLabel guesses by default whether its text is rich text. A DN or an entry's text with
    // angle brackets in it could be taken for markup and lose characters, so the labels here are
    // fixed to plain text.
    bindDn->setTextFormat(Qt::PlainText);
    bindDnLabel = bindDn;
    row->addWidget(bindDn, 71);
    auto *entryInfo = new QLabel(holder);
    entryInfo->setTextFormat(Qt::PlainText);
    entryInfo->setFixedWidth(107);
    entryInfoLabel = entryInfo;
    row->addWidget(entryInfo);
    auto *itemCount = new QLabel(holder);
    itemCount->setTextFormat(Qt::PlainText);
    itemCount->setFixedWidth(172);
    itemCountLabel = itemCount;
    row->addWidget(itemCount);
    row->addSpacing(20);

    auto *indicators = new QToolBar(holder);
    indicators->setObjectName(QStringLiteral("statusIndicators"));
    indicators->setIconSize(QSize(14, 14));
    indicators->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    // Makes one flat 20 by 20 button, adds it to the indicator bar and returns it, so that the
    // caller can set its state, icon and click handler.
    auto makeButton = [indicators](const QString &toolTip) {
        auto *button = new QToolButton(indicators);
        button->setToolTip(toolTip);
        button->setAutoRaise(true);
        button->setFixedSize(20, 20);
        indicators->addWidget(button);
        return button;
    };
    QToolButton *ssl = makeButton(QStringLiteral("SSL"));
    // Stays disabled until showTabStatus finds a server certificate on the selected session.
    // closeSession disables it again.
    ssl->setEnabled(false);
    ssl->setObjectName(QStringLiteral("sslIndicator"));
    connect(ssl, &QToolButton::clicked, this, [] { showServerCertificate(); });
    sslIndicator = ssl;
    makeButton(QString())->setEnabled(false);
    QToolButton *messages = makeButton(QStringLiteral("Messages"));
    messages->setEnabled(false);
    connect(messages, &QToolButton::clicked, this, [] { toggleConsoleTab(); });
    makeButton(QStringLiteral("List of Connections"))->setEnabled(false);
    indicators->addSeparator();
    QToolButton *bottomTabs = makeButton(QStringLiteral("Show Bottom Tabs"));
    bottomTabs->setObjectName(QStringLiteral("bottomTabsButton"));
    bottomTabs->setIcon(ImageCache::icon(QStringLiteral("images/ShowBottomPane_14x14.gif")));
    connect(bottomTabs, &QToolButton::clicked, this, [] { toggleBottomTabs(); });
    bottomTabsButton = bottomTabs;
    row->addWidget(indicators);
    return holder;
}

void MorrickMainApp::makeStartupChoice()
{
    // The preferences are tried in a fixed order and the first one set wins: with both the welcome
    // screen and the connection dialog switched on, only the welcome screen appears. With none
    // set, the window starts with the empty grey holder.
    const Preferences &preferences = settingsStore->preferences();
    if (preferences.showWelcomeScreen) {
        if (welcomeTabBuilder)
            welcomeTab = welcomeTabBuilder(connectionTabFolder);
        else
            hideTabFolder(); // no welcome tab yet: the empty holder
    } else if (preferences.showConnectionDialog) {
        hideTabFolder();
        showOpenConnectionDialog();
    } else if (preferences.showNewConnectionWizard) {
        // This still runs inside the constructor. The queued call puts the wizard off until the
        // event loop runs, when the window it gets as parent is complete. Qt drops the call if the
        // window is destroyed before then, and the opener is tested when the call runs, not when
        // it is queued.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (newConnectionWizardOpener)
                    newConnectionWizardOpener(this);
            },
            Qt::QueuedConnection);
    } else {
        hideTabFolder();
    }
}

void MorrickMainApp::hideTabFolder()
{
    if (connectionTabFolder)
        connectionTabFolder->hide();
    if (tabFolderHolder) {
        // The selector limits the rule to the holder. A bare background colour would be passed
        // down to the widgets inside it, and the tab folder would be grey when shown again.
        tabFolderHolder->setAttribute(Qt::WA_StyledBackground, true);
        tabFolderHolder->setStyleSheet(QStringLiteral("#tabFolderHolder { ") + greyHolderStyle
                                       + QStringLiteral(" }"));
    }
}

// --- actions and tool bars

void MorrickMainApp::registerAction(const QString &id, QAction *action)
{
    // Registering an id again replaces the earlier action. Lookups, enabling and toggling go
    // through this table, so an action missing from it is not reached by updateActionEnabling.
    s_actions.insert(id, action);
}

QAction *MorrickMainApp::action(const QString &id)
{
    // An id that is not registered gives null, so callers test the result before using it.
    return s_actions.value(id);
}

void MorrickMainApp::registerToolBar(const QString &id, QToolBar *toolBar)
{
    s_toolBars.insert(id, toolBar);
}

QToolBar *MorrickMainApp::toolBar(const QString &id)
{
    return s_toolBars.value(id);
}

QStringList MorrickMainApp::shownToolBarIds() const
{
    // Gathers the bars in the cool bar's order and then sorts them by where they lie on screen. A
    // bar that does not have the window as its parent, or that is hidden, is left out.
    QList<QToolBar *> shown;
    for (const QString &id : MainWindowActions::coolBarOrder())
        if (QToolBar *bar = toolBar(id); bar && bar->parentWidget() == this && !bar->isHidden())
            shown << bar;
    // Rows come before columns: bars at x 200, y 0 and x 0, y 30 are listed in that order, because
    // the smaller y decides first. The sort is stable, so bars at the same position, for instance
    // before they have been laid out, keep the cool bar's order.
    std::stable_sort(shown.begin(), shown.end(), [](QToolBar *a, QToolBar *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList ids;
    for (QToolBar *bar : shown)
        ids << bar->objectName();
    return ids;
}

const QStringList &MorrickMainApp::connectionActionIds()
{
    // Rebind needs an open connection as much as the others do.
    static const QStringList ids{
        QStringLiteral("PrintAction"),         QStringLiteral("LdifExportAction"),
        QStringLiteral("CsvExportAction"),     QStringLiteral("ExcelExportAction"),
        QStringLiteral("SqlWindowAction"),     QStringLiteral("ForwardNavigationAction"),
        QStringLiteral("BackwardNavigationAction"), QStringLiteral("LdifImportAction"),
        QStringLiteral("NewUserAction"),       QStringLiteral("NewGroupAction"),
        QStringLiteral("NewEntryFromScratchAction"), QStringLiteral("NewEntryWizardAction"),
        QStringLiteral("PageSetupAction"),     QStringLiteral("PrintPreviewAction"),
        QStringLiteral("BackAction"),          QStringLiteral("ForwardAction"),
        QStringLiteral("MenuSearchAction"),    QStringLiteral("AdvancedSearchAction"),
        QStringLiteral("RebindAction")};
    return ids;
}

const QStringList &MorrickMainApp::sqlActionIds()
{
    // updateActionEnabling tests this list before the connection list. An id listed here therefore
    // depends on s_sqlActionsOn, which is cleared whenever the connection actions are switched
    // off.
    static const QStringList ids{QStringLiteral("RunSqlAction"),      QStringLiteral("SqlFontMenuAction"),
                                 QStringLiteral("OpenSqlFileAction"), QStringLiteral("SaveSqlAction"),
                                 QStringLiteral("SqlHistoryAction"),  QStringLiteral("UndoTypingAction"),
                                 QStringLiteral("RedoTypingAction"),  QStringLiteral("FindReplaceAction"),
                                 QStringLiteral("SaveSqlAsAction")};
    return ids;
}

void MorrickMainApp::setCommand(const QString &id, std::function<void()> run, std::function<bool()> available)
{
    // Setting a command again replaces the earlier one. Enabling is worked out at once, so an
    // action that was disabled for want of its command comes alive without a further call.
    s_commands.insert(id, Command{std::move(run), std::move(available)});
    updateActionEnabling();
}

bool MorrickMainApp::isCommandAvailable(const QString &id)
{
    // Three things can make a command unavailable: no entry under the id, an entry without a
    // function to run, or an availability test that says no. A command registered without such a
    // test counts as available.
    const auto found = s_commands.constFind(id);
    return found != s_commands.constEnd() && found->run && (!found->available || found->available());
}

void MorrickMainApp::runCommand(const QString &id)
{
    // Availability is asked again here because an action's enabled state dates from the last
    // updateActionEnabling, and the command's own test may answer differently by now. value()
    // returns a copy, so the function stays alive while it runs even if it registers a new command
    // under its own id.
    if (isCommandAvailable(id))
        s_commands.value(id).run();
}

void MorrickMainApp::updateActionEnabling()
{
    const QStringList &connectionIds = connectionActionIds();
    const QStringList &sqlIds = sqlActionIds();
    // Goes through the registered actions and takes the first rule that fits the id, so the order
    // of the branches counts. The Back and Forward ids are also in connectionActionIds, but they
    // are caught first, because they depend on the history having places and not on a registered
    // command.
    for (auto it = s_actions.cbegin(); it != s_actions.cend(); ++it) {
        QAction *item = it.value();
        const QString &id = it.key();
        // Checkable actions are on-off choices, not commands of a session, so their enabled state
        // is left as it is.
        if (!item || item->isCheckable())
            continue;
        bool enabled;
        if (id == QLatin1String("BackwardNavigationAction") || id == QLatin1String("BackAction"))
            enabled = s_connectionActionsOn && !history.backPlaces().isEmpty();
        else if (id == QLatin1String("ForwardNavigationAction") || id == QLatin1String("ForwardAction"))
            enabled = s_connectionActionsOn && !history.forwardPlaces().isEmpty();
        else if (sqlIds.contains(id))
            enabled = s_sqlActionsOn && isCommandAvailable(id);
        else if (connectionIds.contains(id))
            enabled = s_connectionActionsOn && isCommandAvailable(id);
        else if (id == QLatin1String("RefreshAction"))
            enabled = s_refreshOn && isCommandAvailable(id);
        else
            enabled = isCommandAvailable(id);
        item->setEnabled(enabled);
    }
    if (EntryToolBar *bar = EntryToolBar::existing())
        bar->updateSqlTools();
}

void MorrickMainApp::setConnectionActionsEnabled(bool enabled)
{
    // Sets the state for having a session or having none. Switching off also clears the SQL and
    // refresh flags and goes back to the entry tools, so the next session does not start with what
    // the last tab had switched on.
    s_connectionActionsOn = enabled;
    if (bottomTabsButton)
        bottomTabsButton->setEnabled(enabled);
    // Passes the new state on as it is: true does nothing there, and false switches the SQL
    // actions off.
    disableSqlActions(enabled);
    if (!enabled) {
        s_refreshOn = false;
        s_tabTools = TabTools::Entry;
    }
    updateActionEnabling();
    // The quick search and its limit are there only while a session is open
    // (and shows an entry view).
    const Preferences *preferences = settingsStore ? &settingsStore->preferences() : nullptr;
    // entryTools includes the test that preferences is not null. The two lines below rely on that,
    // since && stops before reading through the pointer when entryTools is false.
    const bool entryTools = enabled && s_tabTools == TabTools::Entry && preferences;
    if (QToolBar *search = toolBar(QStringLiteral("7")))
        search->setVisible(entryTools && preferences->showSearchToolBar);
    if (QToolBar *maxResults = toolBar(QStringLiteral("10")))
        maxResults->setVisible(entryTools && preferences->showMaxResultsToolBar);
    if (QToolBar *sqlEditing = toolBar(QStringLiteral("8")))
        sqlEditing->setVisible(enabled && s_tabTools == TabTools::Sql);
}

void MorrickMainApp::disableSqlActions(bool enabled)
{
    // The argument is the wanted state, not a request to disable: with true the method returns
    // without changing a thing.
    if (enabled)
        return;
    s_sqlActionsOn = false;
    updateActionEnabling();
}

void MorrickMainApp::enableSqlActions(bool)
{
    // The argument is not used; a call switches the SQL actions on whatever is passed. They go off
    // again through disableSqlActions(false).
    s_sqlActionsOn = true;
    updateActionEnabling();
}

void MorrickMainApp::showTabTools(TabTools tools)
{
    // Records whether the selected tab works with entry tools or SQL tools, then lets
    // setToolBarsVisible swap the bars to match.
    s_tabTools = tools;
    setToolBarsVisible(true);
}

void MorrickMainApp::setRefreshEnabled(bool enabled)
{
    s_refreshOn = enabled;
    updateActionEnabling();
}

void MorrickMainApp::setToolBarsVisible(bool)
{
    // The argument is not used. Visibility follows from the preferences, from whether a session is
    // open and from the current kind of tab, so a call brings the bars into line with those.
    if (!settingsStore)
        return;
    // Each tool bar keeps its place in the cool bar whether shown or not, so
    // showing one never moves the others.
    const Preferences &p = settingsStore->preferences();
    const bool session = !openSessions.isEmpty();
    // The search bars "7" and "10" and the SQL bar "8" exclude one another through s_tabTools: on
    // an SQL tab with a session open, "8" is shown, and "7" and "10" are hidden whatever their
    // preferences say. Bar "6" has no condition.
    const std::pair<const char *, bool> bars[] = {
        {"0", p.showConnectionToolBar}, {"2", p.showNavigationToolBar}, {"5", p.showSQLToolBar},
        {"3", p.showBindToolBar},       {"4", p.showExportToolBar},
        {"7", session && s_tabTools == TabTools::Entry && p.showSearchToolBar},
        {"10", session && s_tabTools == TabTools::Entry && p.showMaxResultsToolBar}, {"6", true},
        {"8", session && s_tabTools == TabTools::Sql}};
    for (const auto &[id, shown] : bars)
        if (QToolBar *bar = toolBar(QString::fromLatin1(id)))
            bar->setVisible(shown);
}

// --- sessions

void MorrickMainApp::addSession(ConnectionSessionTab *session)
{
    // The session must be in the list before its tab is added. Adding or selecting a tab emits
    // currentChanged, which runs showTabStatus, and sessionAt accepts a tab's session only if it
    // is in openSessions.
    openSessions.append(session);
    currentSession = session;
    if (!connectionTabFolder)
        return;
    if (tabFolderHolder)
        tabFolderHolder->setStyleSheet(QString());
    connectionTabFolder->show();
    const int index = connectionTabFolder->addTab(session, session->connectionName());
    connectionTabFolder->setCurrentIndex(index);
    // Called directly as well, because setCurrentIndex emits no signal when the tab is already
    // current, as happens with the first tab of an empty folder.
    showTabStatus(index);
    setConnectionActionsEnabled(true);
    watchSession(session);
    // Passing the session as its own tab records a visit to the connection tab itself, not to one
    // of the tabs inside it.
    recordTabVisit(session, session);
}

void MorrickMainApp::watchSession(ConnectionSessionTab *session)
{
    QTabWidget *inner = session->innerFolder();
    // The session is the context object of the connection, so the handler is gone once the session
    // is destroyed. An index of -1 gives no widget, and then no visit is recorded.
    QObject::connect(inner, &QTabWidget::currentChanged, session, [session](int index) {
        clearStatusLine();
        if (QWidget *tab = session->innerFolder()->widget(index))
            recordTabVisit(session, tab);
    });
}

ConnectionSessionTab *MorrickMainApp::sessionAt(int tabIndex)
{
    if (!connectionTabFolder)
        return nullptr;
    // The cast gives null for a page that is no session, such as the welcome tab. The second test
    // turns away a session that closeSession has already dropped although its tab is still there.
    auto *session = qobject_cast<ConnectionSessionTab *>(connectionTabFolder->widget(tabIndex));
    return openSessions.contains(session) ? session : nullptr;
}

ConnectionSessionTab *MorrickMainApp::findSession(const QString &connectionName)
{
    // With two sessions of the same name, the one opened first is found.
    for (ConnectionSessionTab *session : std::as_const(openSessions))
        if (session->connectionName() == connectionName)
            return session;
    return nullptr;
}

bool MorrickMainApp::selectConnectionTab(const QString &connectionName)
{
    if (!connectionTabFolder)
        return false;
    // Compares the tab texts, so a tab without a session can be selected by its title too.
    // showTabStatus is called directly for the case in which the tab is already current and no
    // signal comes.
    for (int i = 0; i < connectionTabFolder->count(); ++i) {
        if (connectionTabFolder->tabText(i) == connectionName) {
            connectionTabFolder->setCurrentIndex(i);
            showTabStatus(i);
            return true;
        }
    }
    return false;
}

void MorrickMainApp::setToggleItem(QAction *item, const QString &toolTip, const QString &image)
{
    if (!item)
        return;
    // A null string means that the tool tip stays as it is and the icon alone changes; the bottom
    // pane methods use this with QString(). An empty string that is not null would clear the tool
    // tip.
    if (!toolTip.isNull())
        item->setToolTip(toolTip);
    item->setIcon(ImageCache::icon(image));
}

void MorrickMainApp::showTabStatus(int tabIndex)
{
    if (!connectionTabFolder)
        return;
    // The tabs are first set back to the plain icon, and then the selected one gets its own. The
    // previously selected tab therefore need not be remembered.
    for (int i = 0; i < connectionTabFolder->count(); ++i)
        connectionTabFolder->setTabIcon(i, ImageCache::icon(QStringLiteral("images/LdapTopEmpty_16x16.gif")));
    if (tabIndex >= 0 && tabIndex < connectionTabFolder->count())
        connectionTabFolder->setTabIcon(tabIndex, ImageCache::icon(QStringLiteral("images/LdapTop_16x16.gif")));

    if (openSessions.isEmpty()) {
        currentSession = nullptr;
        return;
    }
    // The tab's own session; a tab without one (the welcome tab) leaves the
    // last session current.
    ConnectionSessionTab *session = sessionAt(tabIndex);
    if (!session)
        session = openSessions.last();
    // Must come before setMaxResults. That call may change the text of the limit field, and the
    // field's handler in restrictTextInput writes the value to the current session's record; with
    // the old session still current, the new limit would end up in the old connection.
    currentSession = session;
    const ConnectionPtr &record = session->connection();
    if (record)
        setMaxResults(record->getEntryCountLimit());
    trace(QStringLiteral("Current Morrick Browser is : ") + session->connectionName());
    if (userIconLabel)
        userIconLabel->setPixmap(ImageCache::pixmap(QStringLiteral("images/User_14x14.gif")));
    if (bindDnLabel)
        bindDnLabel->setText(session->identityText());
    if (sslIndicator) {
        // Whether the session has a server certificate decides about the lock: without one the
        // button is disabled and its icon taken off, so nothing is left over from the previous
        // tab.
        const bool tls = !session->serverCertificate().isEmpty();
        sslIndicator->setEnabled(tls);
        sslIndicator->setIcon(tls ? ImageCache::icon(QStringLiteral("images/Lock_14x14.gif")) : QIcon());
    }
    if (statusText)
        statusText->clear();
    session->activateSelectedInnerTab();
    // The two toggle buttons serve whichever session is selected, so their text and icon are set
    // again from the flags the session keeps for itself.
    if (session->consoleShown)
        setToggleItem(ConnectionSessionTab::logToggleItem, QStringLiteral("Hide log window "),
                      QStringLiteral("images/HideConsole_9x9.gif"));
    else
        setToggleItem(ConnectionSessionTab::logToggleItem, QStringLiteral("Show log window "),
                      QStringLiteral("images/Console_9x9.gif"));
    trace(QStringLiteral("currentMorrickBrowser.connectionsConsoleShown")
          + (session->connectionsShown ? QStringLiteral("true") : QStringLiteral("false")));
    if (session->connectionsShown)
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QStringLiteral("Hide Connections List"),
                      QStringLiteral("images/CloseConnections9x9.gif"));
    else
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QStringLiteral("Show Connections List"),
                      QStringLiteral("images/Connections_9x9.gif"));
    // The hiding icon needs both panes. With the console alone open, the button still shows the
    // icon for showing.
    if (bottomTabsButton)
        bottomTabsButton->setIcon(ImageCache::icon(session->connectionsShown && session->consoleShown
                                                       ? QStringLiteral("images/HideBottomPane_14x14.gif")
                                                       : QStringLiteral("images/ShowBottomPane_14x14.gif")));
}

void MorrickMainApp::showServerCertificate()
{
    if (!currentSession)
        return;
    const QByteArray der = currentSession->serverCertificate();
    if (der.isEmpty())
        return;
    QString title;
    try {
        title = CertUtil::aliasFor(der);
    } catch (const CertificateException &) {
        // A certificate the viewer cannot name still shows what it can.
    }
    // The cast gives both branches the type QWidget *, which the conditional operator needs.
    // Without a main window, the active window becomes the parent.
    QWidget *parent = mainShell ? static_cast<QWidget *>(mainShell.data()) : QApplication::activeWindow();
    try {
        CertificateViewerDialog(parent, der, title).exec();
    } catch (const CertificateException &e) {
        const PromptRequest request{QStringLiteral("MessageBox"), QStringLiteral("Certificate Error"),
                                    QString::fromUtf8(e.what()), QString()};
        Prompts::ask(request, [&] {
            QMessageBox::critical(parent, request.title, request.message);
            return int(DialogCode::Ok);
        });
    }
}

ConnectionSessionTab *MorrickMainApp::closeSession(ConnectionSessionTab *session)
{
    // Ends the session but leaves its tab and widget alone; closeConnectionTab removes those. A
    // session that is null or already closed gives null, so a second call does no harm.
    if (!session || !openSessions.contains(session))
        return nullptr;
    if (sslIndicator) {
        sslIndicator->setEnabled(false);
        sslIndicator->setIcon(QIcon());
    }
    // An error of whatever type is reported and then passed over. The steps below must still run,
    // or a session that failed to close would stay in the list and in the history.
    try {
        session->closeConnection();
    } catch (...) {
        std::fprintf(stderr, "Error while closing %s\n", qPrintable(session->connectionName()));
    }
    history.dropPlacesOfSession(session);
    updateActionEnabling();
    // Emitted while the session object still exists and is still in openSessions, so receivers can
    // look it up one last time.
    if (mainShell)
        Q_EMIT mainShell->sessionClosing(session);
    openSessions.removeAll(session);
    if (openSessions.isEmpty()) {
        hideTabFolder();
        setConnectionActionsEnabled(false);
        clearStatusLine();
        if (userIconLabel)
            userIconLabel->clear();
        if (bindDnLabel)
            bindDnLabel->clear();
    }
    return session;
}

ConnectionSessionTab *MorrickMainApp::closeSession(const QString &connectionName)
{
    // The null result also tells the two cases apart: it means that no open session has this name,
    // and the history is then cleaned by name instead of by session.
    ConnectionSessionTab *session = closeSession(findSession(connectionName));
    if (!session) {
        // No session of that name (the welcome tab): its places still go.
        history.dropPlacesOfConnection(connectionName);
        updateActionEnabling();
    }
    return session;
}

void MorrickMainApp::closeConnectionTab(int index)
{
    if (!connectionTabFolder || index < 0 || index >= connectionTabFolder->count())
        return;
    // The page pointer is fetched first because the index means nothing for it once the tab is
    // removed. The session is closed before removeTab, since removing the tab can select another
    // one, and showTabStatus then chooses from the sessions left in the list.
    QWidget *page = connectionTabFolder->widget(index);
    trace(connectionTabFolder->tabText(index));
    ConnectionSessionTab *session = sessionAt(index);
    if (session)
        closeSession(session);
    else
        closeSession(connectionTabFolder->tabText(index));
    dropPlacesOfTab(page);
    history.forgetCurrentPlace();
    if (userIconLabel)
        userIconLabel->clear();
    if (bindDnLabel)
        bindDnLabel->clear();
    clearStatusLine();
    connectionTabFolder->removeTab(index);
    // Forgetting the page lets showWelcomeTab build a new one later instead of selecting a page
    // that is about to be destroyed.
    if (page == welcomeTab)
        welcomeTab = nullptr;
    // removeTab leaves the page alive, so it has to be destroyed here. That is put off to the
    // event loop because the request to close may come from a signal that is still being handled.
    page->deleteLater();
    if (openSessions.isEmpty() && connectionTabFolder->count() == 0)
        hideTabFolder();
}

void MorrickMainApp::closeAllConnectionTabs()
{
    if (!connectionTabFolder)
        return;
    // Runs from the last tab to the first because removing a tab shifts those after it. With three
    // tabs the indexes 2, 1 and 0 each still name the intended tab; counting upwards would skip
    // one.
    for (int i = connectionTabFolder->count() - 1; i >= 0; --i) {
        trace(QStringLiteral("The i is : ") + QString::number(i));
        closeConnectionTab(i);
    }
}

void MorrickMainApp::showWelcomeTab()
{
    if (!connectionTabFolder)
        return;
    // An existing welcome tab is used again, and a closed one is built anew. Without a builder
    // there is nothing to show, and the folder keeps its present state.
    if (!welcomeTab && welcomeTabBuilder)
        welcomeTab = welcomeTabBuilder(connectionTabFolder);
    if (!welcomeTab)
        return;
    if (tabFolderHolder)
        tabFolderHolder->setStyleSheet(QString());
    connectionTabFolder->show();
    connectionTabFolder->setCurrentWidget(welcomeTab);
}

// --- Back and Forward

void MorrickMainApp::recordTabVisit(ConnectionSessionTab *session, QWidget *tab)
{
    // While navigate is moving through the history, s_navigating is set and the tab changes it
    // causes are not taken for visits.
    if (!session || !tab || s_navigating)
        return;
    NavigationPlace place;
    // The session passed as its own tab stands for the connection tab, whose title is in the outer
    // folder. Other tabs are looked up in the session's inner folder.
    const bool connectionTab = tab == session;
    QTabWidget *folder = connectionTab ? session->outerFolder() : session->innerFolder();
    place.key = QStringLiteral("Tab: ") + (folder ? folder->tabText(folder->indexOf(tab)) : QString());
    place.tab = tab;
    place.tabIdentity = tab;
    place.session = session;
    place.sessionIdentity = session;
    place.connectionName = session->connectionName();
    place.outerIndex = connectionTabFolder ? connectionTabFolder->currentIndex() : 100;
    history.record(place);
    updateActionEnabling();
}

void MorrickMainApp::recordEntryVisit(ConnectionSessionTab *session, QAbstractItemView *tree,
                                      const QModelIndex &item, QAbstractItemView *tableViewer)
{
    if (!session || !tree || !item.isValid() || s_navigating)
        return;
    NavigationPlace place;
    // The prefix keeps an entry apart from a tab of the same title, which gets "Tab: ".
    // chooseHistoryPlace later refers to a place by this key.
    place.key = QStringLiteral("Entry: ") + item.data(Qt::DisplayRole).toString();
    place.isEntry = true;
    place.tab = session->innerFolder()->currentWidget();
    place.tabIdentity = place.tab;
    place.treeItem = item;
    place.tree = tree;
    place.tableViewer = tableViewer;
    place.session = session;
    place.sessionIdentity = session;
    place.connectionName = session->connectionName();
    place.outerIndex = connectionTabFolder ? connectionTabFolder->currentIndex() : 100;
    history.record(place);
    updateActionEnabling();
}

bool MorrickMainApp::goToHistoryPlace(const NavigationPlace &place)
{
    clearStatusLine();
    ConnectionSessionTab *session = place.session;
    // Returns false if the place can no longer be shown: its session is closed, its tab is gone or
    // its tree item is no longer valid. These tests come before the first tab is switched, so a
    // place refused here leaves the selection as it was.
    if (!connectionTabFolder || !session || !place.tab || !openSessions.contains(session))
        return false;
    if (place.isEntry && (!place.treeItem.isValid() || !place.tree))
        return false;
    // The session's own tab, wherever it is now: tabs closed since the visit
    // have moved the others.
    const int outer = connectionTabFolder->indexOf(session);
    if (outer < 0)
        return false;
    connectionTabFolder->setCurrentIndex(outer);
    // Called even if the tab was already current and setCurrentIndex stayed silent, so that
    // currentSession fits the place before its inner tab is selected.
    showTabStatus(outer);
    if (place.tab != session) {
        QTabWidget *inner = session->innerFolder();
        // The inner tab may have been taken out of its folder since the visit. By this point the
        // connection tab has already been switched, so a false result here does not mean that
        // nothing has moved.
        if (inner->indexOf(place.tab) < 0)
            return false;
        inner->setCurrentWidget(place.tab);
        session->setTabFont();
        session->activateSelectedInnerTab();
    }
    if (place.isEntry) {
        // Selected anew even when it still is, so its table shows it again.
        if (QItemSelectionModel *selection = place.tree->selectionModel())
            selection->clearSelection();
        place.tree->setCurrentIndex(place.treeItem);
        place.tree->scrollTo(place.treeItem);
    }
    return true;
}

void MorrickMainApp::navigate(const std::function<void(const NavigationHistory::Shower &)> &step)
{
    // Showing a place selects tabs and rows as a user would, but that is no
    // new visit: nothing is recorded while the history moves.
    const bool wasNavigating = std::exchange(s_navigating, true);
    step(goToHistoryPlace);
    s_navigating = wasNavigating;
    updateActionEnabling();
}

void MorrickMainApp::goBack()
{
    navigate([](const NavigationHistory::Shower &show) { history.goBack(show); });
}

void MorrickMainApp::goForward()
{
    navigate([](const NavigationHistory::Shower &show) { history.goForward(show); });
}

void MorrickMainApp::chooseHistoryPlace(const QString &key, bool back)
{
    // The key names an entry of the back list or the forward list, depending on the flag.
    // goToHistoryPlace does the showing, as it does for goBack and goForward.
    navigate([&](const NavigationHistory::Shower &show) {
        back ? history.chooseBack(key, show) : history.chooseForward(key, show);
    });
}

void MorrickMainApp::dropPlacesOfTab(QWidget *tab)
{
    history.dropPlacesOfTab(tab);
    updateActionEnabling();
}

void MorrickMainApp::clearStatusLine()
{
    if (statusText)
        statusText->clear();
    if (entryInfoLabel)
        entryInfoLabel->clear();
    if (itemCountLabel)
        itemCountLabel->clear();
}

QString MorrickMainApp::clampedMaxResults(const QString &digits)
{
    // Limits the number to the largest signed 32-bit value: "2147483647" comes back as it is,
    // while "5000000000" and a number of 25 digits both become "2147483647". Text within the range
    // is returned unchanged, leading zeros included. Empty text fails the conversion and would
    // give the largest value too, so callers deal with it first.
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    const qulonglong largest = qulonglong(std::numeric_limits<qint32>::max());
    if (!ok || value > largest) // more digits than 64 bits hold overflow too
        return QString::number(largest);
    return digits;
}

void MorrickMainApp::setMaxResults(const QString &text)
{
    // Text that is empty or not a plain number, such as "-5", is ignored, and the previous limit
    // stays in force.
    if (text.isEmpty() || !isDigitsOnly(text))
        return;
    const QString value = clampedMaxResults(text);
    if (maxResultsField && maxResultsField->text() != value)
        maxResultsField->setText(value);
    maxResultsText = value;
}

void MorrickMainApp::restrictTextInput(QLineEdit *field)
{
    // The validator holds back what the user types, but setText goes past it. It also accepts an
    // empty field, which is why the handler below has to deal with that case.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        // setText emits textChanged again before it returns. Clearing the field thus sets "0", the
        // nested call stores "0", and the outer call must return without storing the empty text.
        // Typing a number that is too large works the same way: the nested call stores the limited
        // value.
        if (text.isEmpty()) {
            field->setText(QStringLiteral("0"));
            return;
        }
        const QString value = clampedMaxResults(text);
        if (value != text) {
            field->setText(value);
            return;
        }
        maxResultsText = value;
        // An accepted change goes straight into the current connection's record, keystroke by
        // keystroke, without waiting for Enter.
        if (currentSession && currentSession->connection())
            currentSession->connection()->setEntryCountLimit(value);
    });
}

void MorrickMainApp::fitFirstColumn(QWidget *composite, QTableView *table)
{
    const QRect area = composite->contentsRect();
    // The frame on the left and the right is taken off the width, so the column fills the table
    // without a horizontal scroll bar: an area 300 wide and a frame of 1 give a column of 298.
    table->setColumnWidth(0, area.width() - 2 * table->frameWidth());
    table->resize(area.size());
}

void MorrickMainApp::installTableEditing(QTableView *table, QAbstractItemView::EditTriggers activation)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(true);
    // The platform's edit key is added to whatever triggers the caller chose. Enter is not covered
    // by these triggers, so the event filter below supplies it.
    table->setEditTriggers(activation | QAbstractItemView::EditKeyPressed);
    table->installEventFilter(new EnterStartsEditing(table));
}

void MorrickMainApp::showOpenConnectionDialog()
{
    // The flag keeps a second connection window from opening beside the first. It is set at the
    // end, once a window has really been shown, so a factory that returns null does not block
    // later attempts. The factory's window clears it when it finishes.
    if (openConnectionDialogShowing || !openConnectionWindowFactory)
        return;
    QWidget *window = openConnectionWindowFactory(mainShell);
    if (!window)
        return;
    WindowPlacement::centreOnPrimaryScreen(window);
    window->show();
    window->activateWindow();
    window->setFocus();
    openConnectionDialogShowing = true;
}

void MorrickMainApp::showAdvancedSearchDialog()
{
    if (advancedSearchDialogOpener)
        advancedSearchDialogOpener(mainShell, currentSession);
}

void MorrickMainApp::copyToClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

void MorrickMainApp::openFontDialog()
{
    if (fontStore)
        FontPreferenceDialog::openFor(mainShell, fontStore);
}

// --- the bottom pane of the current session

void MorrickMainApp::toggleConsoleTab()
{
    ConnectionSessionTab *session = currentSession;
    if (!session)
        return;
    // The same call opens or closes the console, depending on whether the current session has one.
    // Either way the bottom tabs are disposed of, a connections list included, so a caller that
    // wants both must open the console first.
    if (session->consoleTab) {
        // Detached while the viewer still exists, so that the session's log does not go on writing
        // to a widget that has been deleted.
        if (session->logViewer && session->sessionLog())
            SessionLogView::detach(session->sessionLog(), session->logViewer);
        disposeBottomTabs(session);
        delete session->consoleTab;
        session->consoleTab = nullptr;
        session->consoleShown = false;
        return;
    }
    disposeBottomTabs(session);
    auto *viewer = new QPlainTextEdit(session->bottomFolder());
    viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *document = new TextFileDocument(viewer);
    new CSourceHighlighter(CTextTools::Kind::Messages, document);
    viewer->setDocument(document);
    LogViewerMenu::install(viewer, session->sessionLog());
    session->consoleShown = true;
    session->consoleTab = viewer;
    session->logViewer = viewer;
    const int index = session->bottomFolder()->addTab(
        viewer, ImageCache::icon(QStringLiteral("images/Console_14x14.gif")), QStringLiteral(" Console  "));
    // The log is attached after the viewer has its document and its place in the folder. A session
    // without a log still gets the tab, but it stays empty.
    if (session->sessionLog())
        SessionLogView::attach(session->sessionLog(), viewer);
    session->bottomFolder()->setCurrentIndex(index);
    viewer->setFocus();
}

void MorrickMainApp::toggleConnectionsTab(bool keepOtherTabs)
{
    ConnectionSessionTab *session = currentSession;
    if (!session)
        return;
    // keepOtherTabs matters only for opening. Closing the list disposes of the other bottom tabs
    // as well, whatever is passed.
    if (session->connectionsTab) {
        disposeBottomTabs(session);
        delete session->connectionsTab;
        session->connectionsTab = nullptr;
        session->connectionsShown = false;
        return;
    }
    if (!keepOtherTabs)
        disposeBottomTabs(session);
    auto *list = new ConnectionsListPane(*settingsStore, session->bottomFolder());
    session->connectionsTab = list;
    const int index = session->bottomFolder()->addTab(
        list, ImageCache::icon(QStringLiteral("images/Connections_14x14.gif")), QStringLiteral(" Connections  "));
    session->bottomFolder()->setCurrentIndex(index);
    session->connectionsShown = true;
}

void MorrickMainApp::toggleLogWindow()
{
    ConnectionSessionTab *session = currentSession;
    if (!session)
        return;
    const QString name = session->connectionName();
    // The pane is hidden before its page is deleted when closing, and is given its height before
    // the page is added when opening, so an empty folder is not left on show.
    if (session->consoleTab) {
        session->bottomFolder()->hide();
        toggleConsoleTab();
        setToggleItem(ConnectionSessionTab::logToggleItem, QStringLiteral("Show log window ") + name,
                      QStringLiteral("images/Console_9x9.gif"));
        if (bottomTabsButton)
            bottomTabsButton->setIcon(ImageCache::icon(QStringLiteral("images/ShowBottomPane_14x14.gif")));
    } else {
        restoreSash(session);
        toggleConsoleTab();
        setToggleItem(ConnectionSessionTab::logToggleItem, QStringLiteral("Hide log window ") + name,
                      QStringLiteral("images/HideConsole_9x9.gif"));
    }
    // The console replaces the connections list, so the list's button goes back to its icon for
    // showing. The null string leaves its tool tip as it is.
    setToggleItem(ConnectionSessionTab::connectionsToggleItem, QString(), QStringLiteral("images/Connections_9x9.gif"));
    if (session->connectionsTab) {
        delete session->connectionsTab;
        session->connectionsTab = nullptr;
    }
}

void MorrickMainApp::toggleConnectionsList()
{
    ConnectionSessionTab *session = currentSession;
    if (!session)
        return;
    // The counterpart of toggleLogWindow for the connections list. False is passed to
    // toggleConnectionsTab, so opening the list clears the bottom folder and the two panes are not
    // shown side by side, as toggleBottomTabs does it.
    if (session->connectionsTab) {
        session->bottomFolder()->hide();
        toggleConnectionsTab(false);
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QStringLiteral("Show Connections List"),
                      QStringLiteral("images/Connections_9x9.gif"));
        if (bottomTabsButton)
            bottomTabsButton->setIcon(ImageCache::icon(QStringLiteral("images/ShowBottomPane_14x14.gif")));
    } else {
        restoreSash(session);
        toggleConnectionsTab(false);
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QStringLiteral("Hide Connections List"),
                      QStringLiteral("images/CloseConnections9x9.gif"));
    }
    setToggleItem(ConnectionSessionTab::logToggleItem, QString(), QStringLiteral("images/Console_9x9.gif"));
    if (session->consoleTab) {
        if (session->logViewer && session->sessionLog())
            SessionLogView::detach(session->sessionLog(), session->logViewer);
        delete session->consoleTab;
        session->consoleTab = nullptr;
    }
}

void MorrickMainApp::toggleBottomTabs()
{
    ConnectionSessionTab *session = currentSession;
    if (!session)
        return;
    // Both panes are opened only if neither is there. If even one is open, the call closes what
    // there is, so going from the console alone to both takes two calls.
    if (!session->connectionsTab && !session->consoleTab) {
        restoreSash(session);
        // The console has to come first because toggleConsoleTab empties the folder; the list is
        // then added beside it with true. Adding the list also selects it, so the console is
        // brought to the front again afterwards.
        toggleConsoleTab();
        toggleConnectionsTab(true);
        if (session->consoleTab)
            session->bottomFolder()->setCurrentWidget(session->consoleTab);
        setToggleItem(ConnectionSessionTab::logToggleItem, QString(), QStringLiteral("images/HideConsole_9x9.gif"));
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QString(),
                      QStringLiteral("images/CloseConnections9x9.gif"));
        if (bottomTabsButton) {
            bottomTabsButton->setIcon(ImageCache::icon(QStringLiteral("images/HideBottomPane_14x14.gif")));
            bottomTabsButton->setToolTip(QStringLiteral("Hide Bottom Tabs"));
        }
        // showTabStatus reads these two flags when the user comes back to this session, and sets
        // the buttons from them.
        session->consoleShown = true;
        session->connectionsShown = true;
    } else {
        session->bottomFolder()->hide();
        if (session->consoleTab)
            toggleConsoleTab();
        if (session->connectionsTab)
            toggleConnectionsTab(true);
        setToggleItem(ConnectionSessionTab::logToggleItem, QString(), QStringLiteral("images/Console_9x9.gif"));
        setToggleItem(ConnectionSessionTab::connectionsToggleItem, QString(),
                      QStringLiteral("images/Connections_9x9.gif"));
        if (bottomTabsButton) {
            bottomTabsButton->setIcon(ImageCache::icon(QStringLiteral("images/ShowBottomPane_14x14.gif")));
            bottomTabsButton->setToolTip(QStringLiteral("Show Bottom Tabs"));
        }
        session->consoleShown = false;
        session->connectionsShown = false;
    }
}

// --- fonts

void MorrickMainApp::applyFont(const std::optional<QFont> &font)
{
    // A font replaced by another is kept in supersededFonts until closeWindow clears the list. No
    // value means going back to the default: the stored font is dropped, and the editors get a
    // plain QFont(). Sessions without an SQL editor are passed over.
    if (font) {
        if (sqlEditorFont)
            supersededFonts.append(*sqlEditorFont);
        sqlEditorFont = font;
    } else {
        sqlEditorFont.reset();
    }
    for (ConnectionSessionTab *session : std::as_const(openSessions))
        if (QPlainTextEdit *editor = session->sqlTextWidget())
            editor->setFont(font.value_or(QFont()));
}

void MorrickMainApp::propertyChange(const QString &key, const QString &newValue)
{
    if (key != QLatin1String("font"))
        return;
    QFont font;
    // Here, empty or unreadable text puts the editors back to the default font. At startup the
    // same text leaves them untouched.
    if (!newValue.isEmpty() && font.fromString(newValue))
        applyFont(font);
    else
        applyFont(std::nullopt);
}

// --- closing

bool MorrickMainApp::closeWindow()
{
    // The question is asked only if there are sessions to lose and the preference wants it. An
    // answer other than Ok returns before anything is saved or closed, so the program can simply
    // go on.
    if (!openSessions.isEmpty() && settingsStore && settingsStore->preferences().showConfirmExit) {
        const int answer = Prompts::ask(
            PromptRequest{QStringLiteral("ConfirmExitDialog"), QStringLiteral("Confirm Exit"),
                          ConfirmExitDialog::message(), QString()},
            [this] {
                ConfirmExitDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : this,
                                         settingsStore->preferences());
                return dialog.openDialog();
            });
        if (answer != DialogCode::Ok)
            return false;
    }
    if (settingsStore)
        settingsStore->saveAsync();
    for (ConnectionSessionTab *session : std::as_const(openSessions)) {
        try {
            // Closed directly and not through closeSession, which would remove items from the very
            // list this loop goes through. An exception is reported for its session, and the loop
            // carries on with the next.
            session->closeConnection();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "Error while closing %s: %s\n", qPrintable(session->connectionName()), error.what());
        }
    }
    ImageCache::disposeAll();
    openSessions.clear();
    supersededFonts.clear();
    if (iconCache) {
        iconCache->disposeAll();
        iconCache = nullptr;
    }
    sqlEditorFont.reset();
    return true;
}

void MorrickMainApp::closeEvent(QCloseEvent *event)
{
    // m_closing remembers that the window has already been closed down. A further close event is
    // then accepted without asking again and without running closeWindow on state that has been
    // given up.
    if (m_closing || closeWindow()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool MorrickMainApp::isLiveSession(ConnectionSessionTab *session)
{
    // The order of the tests matters: the list is searched for the address before the session is
    // used, so a pointer to a session that has since been dropped is turned away without being
    // read through.
    return session && openSessions.contains(session) && !session->isConnectionClosed() && session->ldapConnection();
}
