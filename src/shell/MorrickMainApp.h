#pragma once

#include "connections/ConnectionDO.h"
#include "shell/NavigationHistory.h"
#include "shell/SearchTabRequest.h"
#include "sql/workspace/SqlWorkspace.h"

#include <QAbstractItemView>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class ConnectionSessionTab;
class IconCursorCache;
class PreferenceStore;
class QAction;
class QLabel;
class QAbstractItemView;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class SettingsStore;

// The program's one main window: the connection tab folder (a tab per open
// session, and the welcome tab) over the status line. Its state is
// process-wide so that every dialog, job and action reaches the current
// session through it; all of it is used on the user-interface thread.
class MorrickMainApp : public QMainWindow
{
    Q_OBJECT
public:
    // startupShell: the splash window, closed once the contents are built.
    explicit MorrickMainApp(QWidget *startupShell = nullptr);
    ~MorrickMainApp() override;

    static inline QPointer<MorrickMainApp> mainShell;
    static inline SettingsStore *settingsStore = nullptr;
    static inline IconCursorCache *iconCache = nullptr;
    static inline QList<ConnectionSessionTab *> openSessions;
    // A session still open and connected, that a command may work on.
    static bool isLiveSession(ConnectionSessionTab *session);
    static inline QPointer<ConnectionSessionTab> currentSession;
    static inline QPointer<QTabWidget> connectionTabFolder;
    static inline QPointer<QWidget> tabFolderHolder;
    static inline QPointer<QWidget> welcomeTab;
    static inline QFont tableFontData;
    static inline QString maxResultsText{QStringLiteral("1000")};
    static inline QStringList quickSearchAttributes{QStringLiteral("cn"),  QStringLiteral("sn"),
                                                    QStringLiteral("mail"), QStringLiteral("dn"),
                                                    QStringLiteral("telephoneNumber"), QStringLiteral("uid")};
    static inline QString quickSearchOperator{QStringLiteral("=")};
    static inline QString defaultSearchFilter{QStringLiteral("(ObjectClass=*)")};
    static inline QString selectedEntryDn;
    static inline QPointer<QLineEdit> statusText;
    static inline QPointer<QLabel> userIconLabel;
    static inline QPointer<QLabel> bindDnLabel;
    static inline QPointer<QLabel> entryInfoLabel;
    static inline QPointer<QLabel> itemCountLabel;
    static inline QPointer<QToolButton> sslIndicator;
    static inline QPointer<QToolButton> bottomTabsButton;
    // The quick search bar's "Max Results:" field, once that bar exists.
    static inline QPointer<QLineEdit> maxResultsField;
    static inline QPointer<PreferenceStore> fontStore;
    static inline std::optional<QFont> sqlEditorFont;
    static inline QList<QFont> supersededFonts;
    static inline ConnectionPtr copiedConnection;
    static inline bool openConnectionDialogShowing = false;
    static inline const QStringList &sqlFileFilterNames = SqlWorkspace::sqlFileFilterNames;
    static inline const QStringList &sqlFileFilterExtensions = SqlWorkspace::sqlFileFilterExtensions;
    static inline const QString &historyTimeFormat = SqlWorkspace::historyTimeFormat;
    static inline const QString &historyWorkingStatus = SqlWorkspace::historyWorkingStatus;

    // Pieces that come with their own windows. Unset, the start-up choice
    // that needs one shows nothing.
    static inline std::function<QWidget *(QTabWidget *folder)> welcomeTabBuilder;
    static inline std::function<QWidget *(QWidget *parent)> openConnectionWindowFactory;
    static inline std::function<void(QWidget *parent)> newConnectionWizardOpener;
    static inline std::function<void(QWidget *parent, ConnectionSessionTab *session)> advancedSearchDialogOpener;
    // Edits a saved record; true when it was changed with OK.
    static inline std::function<bool(QWidget *parent, const ConnectionPtr &record)> connectionPropertiesEditor;
    // Adds a results tab to the session for the search and starts it there;
    // answers the tab (null when none was made).
    static inline std::function<QWidget *(ConnectionSessionTab *session, const SearchTabRequest &request)>
        searchTabOpener;

    // The Back and Forward history and its two tool-bar actions.
    static inline NavigationHistory history;
    static inline QPointer<QAction> backAction;
    static inline QPointer<QAction> forwardAction;

    // The menu and tool-bar actions by the names of their commands
    // ("OpenConnectionAction", ...), and the cool bar's tool bars by their
    // identifiers ("0", "2", "5", "3", "4", "7", "10", "6", and "8").
    static void registerAction(const QString &id, QAction *action);
    static QAction *action(const QString &id);
    static void registerToolBar(const QString &id, QToolBar *toolBar);
    static QToolBar *toolBar(const QString &id);
    static const QStringList &connectionActionIds();
    static const QStringList &sqlActionIds();
    // The shown tool bars of the cool bar, left to right.
    QStringList shownToolBarIds() const;

    // What an action runs. A piece of the program that does a command gives
    // it here; until then the command's action stays disabled. available:
    // asked each time the enabling is worked out (none: always).
    static void setCommand(const QString &id, std::function<void()> run, std::function<bool()> available = {});
    static void setBuiltInCommand(const QString &id, std::function<void()> run,
                                  std::function<bool()> available = {})
    {
        setCommand(id, std::move(run), std::move(available));
    }
    static bool isCommandAvailable(const QString &id);
    static void runCommand(const QString &id);
    // Sets every action's enabled state from the open sessions, the SQL tab
    // and what each command needs.
    static void updateActionEnabling();

    // --- Back and Forward
    static void recordTabVisit(ConnectionSessionTab *session, QWidget *tab);
    static void recordEntryVisit(ConnectionSessionTab *session, QAbstractItemView *tree, const QModelIndex &item,
                                 QAbstractItemView *tableViewer);
    static bool goToHistoryPlace(const NavigationPlace &place);
    static void goBack();
    static void goForward();
    // A place chosen from the Back (back) or Forward drop-down by its key.
    static void chooseHistoryPlace(const QString &key, bool back);
    static void dropPlacesOfTab(QWidget *tab);
    static void showWelcomeTab();
    // "Close This Connection" for the tab at index, and "Close All Connections".
    static void closeConnectionTab(int index);
    static void closeAllConnectionTabs();

    // --- services
    // A session opened by the connection code joins the window: its tab is
    // added and selected, and it becomes the current session.
    static void addSession(ConnectionSessionTab *session);
    static ConnectionSessionTab *sessionAt(int tabIndex);
    static bool selectConnectionTab(const QString &connectionName);
    static void showTabStatus(int tabIndex);
    // Closes the session of that tab; the caller removes the tab.
    static ConnectionSessionTab *closeSession(ConnectionSessionTab *session);
    // Closes the first session of that name, for callers without a tab.
    static ConnectionSessionTab *closeSession(const QString &connectionName);
    static ConnectionSessionTab *findSession(const QString &connectionName);
    static void clearStatusLine();
    // The status line's lock: the current session's server certificate in
    // the certificate viewer, titled with its subject and serial number.
    static void showServerCertificate();
    // Digits only; a value past the largest 32-bit number is clamped to it.
    static void setMaxResults(const QString &text);
    static QString clampedMaxResults(const QString &digits);
    static void showOpenConnectionDialog();
    static void showAdvancedSearchDialog();
    static void setConnectionActionsEnabled(bool enabled);
    static void disableSqlActions(bool enabled);
    static void enableSqlActions(bool enabled);
    static void setRefreshEnabled(bool enabled);
    static void setToolBarsVisible(bool updateNow);
    // The tools of the shown inner tab's kind: the quick search and its
    // limit for an entry view, the SQL editing tool bar "8" in their place
    // for an SQL tab, neither for the Welcome tab and the Schema View.
    enum class TabTools { Entry, Sql, None };
    static void showTabTools(TabTools tools);
    static void toggleConsoleTab();
    static void toggleConnectionsTab(bool keepOtherTabs);
    static void toggleLogWindow();
    static void toggleConnectionsList();
    static void toggleBottomTabs();
    static void copyToClipboard(const QString &text);
    static void restrictTextInput(QLineEdit *field);
    // Sizes a one-column table's column and the table to the composite.
    static void fitFirstColumn(QWidget *composite, QTableView *table);
    // Result tables: editing starts on the caller's trigger, on Enter and on
    // Tab/Backtab from cell to cell; the focused cell's row is highlighted.
    static void installTableEditing(QTableView *table, QAbstractItemView::EditTriggers activation);
    static void setCopiedConnection(const ConnectionPtr &connection) { copiedConnection = connection; }
    static ConnectionPtr getCopiedConnection() { return copiedConnection; }
    static void openFontDialog();

    // --- fonts of the SQL editors
    void applyFont(const std::optional<QFont> &font);
    void propertyChange(const QString &key, const QString &newValue);

    // The close sequence; false when the user kept the window open.
    bool closeWindow();
    static QString fontSettingsFile();

Q_SIGNALS:
    // A session is being closed: the history drops its places.
    void sessionClosing(ConnectionSessionTab *session);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createContents();
    QWidget *createStatusLine(QWidget *parent);
    void makeStartupChoice();
    static void hideTabFolder();
    static void setToggleItem(QAction *item, const QString &toolTip, const QString &image);

    QPointer<QWidget> m_startupShell;
    bool m_closing = false;
    static void watchSession(ConnectionSessionTab *session);
    static void navigate(const std::function<void(const NavigationHistory::Shower &)> &step);

    struct Command
    {
        std::function<void()> run;
        std::function<bool()> available;
    };
    static inline QHash<QString, QPointer<QAction>> s_actions;
    static inline QHash<QString, QPointer<QToolBar>> s_toolBars;
    static inline QHash<QString, Command> s_commands;
    static inline bool s_connectionActionsOn = false;
    static inline bool s_sqlActionsOn = false;
    static inline bool s_refreshOn = false;
    static inline TabTools s_tabTools = TabTools::Entry;
    static inline bool s_navigating = false;
};
