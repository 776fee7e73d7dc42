#include "shell/MainWindowActions.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "browse/DirectoryBrowser.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/FindReplaceDialog.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"
#include "connections/ProductLinks.h"
#include "shell/QuickSearchBar.h"
#include "connections/RebindDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

QWidget *activeShell()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : MorrickMainApp::mainShell.data();
}

// The ToolBars menu's check boxes: tool bar id, label, the settings flag.
struct ToolBarToggle
{
    const char *toolBarId;
    const char *id;
    const char *label;
    bool Preferences::*flag;
};

const ToolBarToggle toolBarToggles[] = {
    {"0", "ConnectionToolBarToggle", "Connection", &Preferences::showConnectionToolBar},
    {"2", "NavigationToolBarToggle", "Navigation", &Preferences::showNavigationToolBar},
    {"5", "SqlToolBarToggle", "SQL", &Preferences::showSQLToolBar},
    {"3", "BindToolBarToggle", "Bind", &Preferences::showBindToolBar},
    {"4", "ExportToolBarToggle", "Export", &Preferences::showExportToolBar},
    {"7", "SearchToolBarToggle", "Search", &Preferences::showSearchToolBar},
    {"10", "MaxResultsToolBarToggle", "Max Results", &Preferences::showMaxResultsToolBar},
};

} // namespace

const QList<MainWindowActions::Spec> &MainWindowActions::specs()
{
    // In creation order. Rebind's Ctrl+R stays with Find/Replace: one key on
    // two actions would fire neither. Ctrl+F belongs to Search alone, so
    // Advanced Search, beside it in the Search menu, shows no key.
    static const QList<Spec> all{
        {"ManageServerCertificatesAction", "Manage Server Certificates", "", "", ""},
        {"ManageClientCertificatesAction", "Manage Client Certificates", "", "", ""},
        {"ManageKeystoresAction", "Manage Keystores And Certificates", "", "", ""},
        {"RunSqlAction", "Run\tF3", "F3", "", "images/Run16x16.gif"},
        {"SqlFontMenuAction", "Font", "", "", "images/Font_16x16.gif"},
        {"OpenSqlFileAction", "Open SQL", "", "", "images/Icon_OpenFolder_16x16.gif"},
        {"SaveSqlAction", "Save SQL\tCtrl+S", "Ctrl+S", "", "images/SaveAs_16x16.gif"},
        {"NewConnectionAction", "New Connection\tCtrl+N", "Ctrl+N", "Create New Connection",
         "images/NewWindow_16x16.gif"},
        {"OpenConnectionAction", "Open Connection\tCtrl+O", "Ctrl+O", "Open Connection",
         "images/Icon_OpenFolder_16x16.gif"},
        {"RebindAction", "Rebind", "", "Rebind", "images/Bind_16x16.gif"},
        {"SqlWindowAction", "SQL\tCtrl+W", "Ctrl+W", "SQL Window", "images/SQL_16x16.gif"},
        {"PreferencesAction", "Preferences", "", "Set Global Preferences", "images/Configuration_16x16.gif"},
        {"LdifExportAction", "Ldif\tCtrl+Alt+L", "Ctrl+Alt+L", "Ldif Export", "images/Ldif_16x16.gif"},
        {"CsvExportAction", "Csv\tCtrl+Alt+C", "Ctrl+Alt+C", "CSV Export", "images/Csv_16x16.gif"},
        {"ExcelExportAction", "Excel\tCtrl+Alt+E", "Ctrl+Alt+E", "Excel Export", "images/Xls_16x16.gif"},
        {"PrintAction", "Print\tCtrl+P", "Ctrl+P", "Print", "images/Print_16x16.gif"},
        {"OnlineHelpAction", "Online Help", "", "Help", "images/Help_16x16.gif"},
        {"AdvancedSearchAction", "Advanced Search", "", "Advanced Search", ""},
        {"SaveSqlAsAction", "Save As...", "", "", ""},
        {"ExitAction", "Exit", "", "", ""},
        {"SqlHistoryAction", "SQL History\tCtrl+H", "Ctrl+H", "", ""},
        {"UndoTypingAction", "Undo Typing\tCtrl+Z", "Ctrl+Z", "", "images/Undo_16x16.gif"},
        {"RedoTypingAction", "Redo Typing\tCtrl+Y", "Ctrl+Y", "", "images/Redo_16x16.gif"},
        {"FindReplaceAction", "Find/Replace\tCtrl+R", "Ctrl+R", "", ""},
        {"ForwardAction", "Forward\tAlt+Right Arrow", "Alt+Right", "", "images/Forward_16x16.gif"},
        {"BackAction", "Back\tAlt+Left Arrow", "Alt+Left", "", "images/Back_16x16.gif"},
        {"MenuSearchAction", "Search\tCtrl+F", "Ctrl+F", "", "images/Search_16x16.gif"},
        {"NewUserAction", "New User\tCtrl+Shift+U", "Ctrl+Shift+U", "", "images/User_16x16.gif"},
        {"NewGroupAction", "New Group\tCtrl+Shift+G", "Ctrl+Shift+G", "", "images/Group_16x16.gif"},
        {"NewEntryWizardAction", "New Entry Wizard", "", "", "images/New_Entry_Wizard_16x16.gif"},
        {"NewEntryFromScratchAction", "New Entry from scratch", "", "", ""},
        {"WelcomeAction", "Welcome", "", "", "images/Welcome_16x16.gif"},
        {"AboutAction", "About Peltar", "", "", ""},
        {"LdifImportAction", "Ldif\tCtrl+Alt+I", "Ctrl+Alt+I", "", "images/LdifImport_16x16.gif"},
        {"PageSetupAction", "Page Setup", "", "", ""},
        {"PrintPreviewAction", "Print Preview\tCtrl+Shift+P", "Ctrl+Shift+P", "", ""},
        {"RefreshAction", "Refresh", "F5", "", "images/Referesh_16x16.gif"},
    };
    return all;
}

QKeySequence MainWindowActions::shortcutOf(const Spec &spec)
{
    return QKeySequence(latin(spec.key), QKeySequence::PortableText);
}

const QStringList &MainWindowActions::coolBarOrder()
{
    static const QStringList order{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("7"),
                                   QStringLiteral("10"), QStringLiteral("6")};
    return order;
}

QString MainWindowActions::toolBarToggleId(const QString &toolBarId)
{
    for (const ToolBarToggle &toggle : toolBarToggles)
        if (toolBarId == latin(toggle.toolBarId))
            return latin(toggle.id);
    return QString();
}

void MainWindowActions::create(MorrickMainApp *window)
{
    createActions(window);
    createMenuBar(window);
    createCoolBar(window);
}

void MainWindowActions::createActions(MorrickMainApp *window)
{
    for (const Spec &spec : specs()) {
        auto *action = new QAction(latin(spec.label), window);
        // A tool button shows the label without its key text.
        action->setIconText(action->text().section(QLatin1Char('\t'), 0, 0));
        const QString id = latin(spec.id);
        action->setObjectName(id);
        if (*spec.key)
            action->setShortcut(shortcutOf(spec));
        if (*spec.toolTip)
            action->setToolTip(latin(spec.toolTip));
        if (*spec.image)
            action->setIcon(ImageCache::icon(latin(spec.image)));
        QObject::connect(action, &QAction::triggered, window, [id] { MorrickMainApp::runCommand(id); });
        MorrickMainApp::registerAction(id, action);
    }

    using App = MorrickMainApp;
    // The commands this window carries itself; the others come with the
    // pieces of the program that do them (App::setCommand).
    App::setBuiltInCommand(
        QStringLiteral("NewConnectionAction"), [] { App::newConnectionWizardOpener(App::mainShell); },
        [] { return bool(App::newConnectionWizardOpener); });
    App::setBuiltInCommand(QStringLiteral("OpenConnectionAction"), [] { App::showOpenConnectionDialog(); },
                           [] { return bool(App::openConnectionWindowFactory); });
    App::setBuiltInCommand(QStringLiteral("RebindAction"), [] {
        ConnectionSessionTab *session = App::currentSession;
        if (!session || !session->connection() || !session->ldapConnection())
            return;
        RebindDialog dialog(activeShell(), *session->connection(), *session->ldapConnection());
        dialog.setBinder(session->rebinder());
        QObject::connect(&dialog, &RebindDialog::bindAttempted, session, &ConnectionSessionTab::refreshIdentity);
        dialog.openDialog();
    });
    App::setBuiltInCommand(QStringLiteral("SqlFontMenuAction"), [] { App::openFontDialog(); });
    App::setBuiltInCommand(
        QStringLiteral("FindReplaceAction"),
        [] {
            ConnectionSessionTab *session = App::currentSession;
            QPlainTextEdit *viewer = session ? session->sqlTextWidget() : nullptr;
            if (!viewer)
                return;
            auto *dialog = new FindReplaceDialog(App::mainShell, viewer->document(), viewer);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        },
        [] { return App::currentSession && App::currentSession->sqlTextWidget(); });
    App::setBuiltInCommand(QStringLiteral("OnlineHelpAction"),
                           [] { ProductLinks::open(ProductLinks::Link::OnlineHelp); });
    App::setBuiltInCommand(QStringLiteral("AboutAction"), [] { ProductLinks::open(ProductLinks::Link::About); });
    App::setBuiltInCommand(
        QStringLiteral("AdvancedSearchAction"), [] { App::showAdvancedSearchDialog(); },
        [] { return bool(App::advancedSearchDialogOpener); });
    App::setBuiltInCommand(QStringLiteral("ExitAction"), [] {
        if (App::mainShell)
            App::mainShell->close();
    });
    App::setBuiltInCommand(QStringLiteral("RefreshAction"), [] {
        ConnectionSessionTab *session = App::currentSession;
        if (DirectoryBrowser *view = session ? session->currentEntryView() : nullptr)
            view->refreshSelection();
    });
    App::setBuiltInCommand(QStringLiteral("BackAction"), [] { App::goBack(); });
    App::setBuiltInCommand(QStringLiteral("ForwardAction"), [] { App::goForward(); });
    App::setBuiltInCommand(
        QStringLiteral("WelcomeAction"), [] { App::showWelcomeTab(); }, [] { return bool(App::welcomeTabBuilder); });

    const Preferences *preferences = App::settingsStore ? &App::settingsStore->preferences() : nullptr;
    for (const ToolBarToggle &toggle : toolBarToggles) {
        auto *action = new QAction(latin(toggle.label), window);
        action->setObjectName(latin(toggle.id));
        action->setCheckable(true);
        action->setChecked(preferences && preferences->*toggle.flag);
        const QString toolBarId = latin(toggle.toolBarId);
        bool Preferences::*flag = toggle.flag;
        QObject::connect(action, &QAction::triggered, window, [toolBarId, flag](bool checked) {
            if (App::settingsStore)
                App::settingsStore->preferences().*flag = checked;
            if (checked)
                App::setToolBarsVisible(true);
            else if (QToolBar *bar = App::toolBar(toolBarId))
                bar->hide();
        });
        App::registerAction(latin(toggle.id), action);
    }

    // The navigation tool bar's own two, each with a drop-down of its list.
    for (const bool back : {false, true}) {
        auto *action = new QAction(back ? QStringLiteral("Backward") : QStringLiteral("Forward"), window);
        const QString id = back ? QStringLiteral("BackwardNavigationAction") : QStringLiteral("ForwardNavigationAction");
        action->setObjectName(id);
        action->setIcon(ImageCache::icon(back ? QStringLiteral("images/Back_16x16.gif")
                                              : QStringLiteral("images/Forward_16x16.gif")));
        action->setMenu(historyMenu(action, back));
        QObject::connect(action, &QAction::triggered, window, [back] { back ? App::goBack() : App::goForward(); });
        App::registerAction(id, action);
        (back ? App::backAction : App::forwardAction) = action;
    }
}

QMenu *MainWindowActions::historyMenu(QAction *owner, bool back)
{
    auto *menu = new QMenu;
    QObject::connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, back] {
        menu->clear();
        const QStringList keys = back ? MorrickMainApp::history.backKeys() : MorrickMainApp::history.forwardKeys();
        for (const QString &key : keys) {
            QAction *item = menu->addAction(key);
            QObject::connect(item, &QAction::triggered, menu,
                             [key, back] { MorrickMainApp::chooseHistoryPlace(key, back); });
        }
    });
    return menu;
}

void MainWindowActions::createMenuBar(MorrickMainApp *window)
{
    using App = MorrickMainApp;
    QMenuBar *bar = window->menuBar();
    auto add = [](QMenu *menu, const QStringList &ids) {
        for (const QString &id : ids) {
            if (id == QLatin1String("|"))
                menu->addSeparator();
            else
                menu->addAction(App::action(id));
        }
    };
    const QString sep = QStringLiteral("|");

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    add(file, {QStringLiteral("NewConnectionAction"), QStringLiteral("OpenConnectionAction"), sep});
    QMenu *newEntry = file->addMenu(QStringLiteral("New Entry"));
    add(newEntry, {QStringLiteral("NewUserAction"), QStringLiteral("NewGroupAction"), sep,
                   QStringLiteral("NewEntryFromScratchAction")});
    add(file, {QStringLiteral("NewEntryWizardAction"), sep, QStringLiteral("SaveSqlAction"),
               QStringLiteral("SaveSqlAsAction"), sep, QStringLiteral("PageSetupAction"),
               QStringLiteral("PrintPreviewAction"), QStringLiteral("PrintAction"), sep, QStringLiteral("ExitAction")});
    add(bar->addMenu(QStringLiteral("Navigate")),
        {QStringLiteral("BackAction"), QStringLiteral("ForwardAction"), sep, QStringLiteral("RefreshAction")});
    add(bar->addMenu(QStringLiteral("SQL")),
        {QStringLiteral("SqlWindowAction"), QStringLiteral("RunSqlAction"), sep, QStringLiteral("SqlFontMenuAction"),
         QStringLiteral("OpenSqlFileAction"), QStringLiteral("SaveSqlAction"), sep, QStringLiteral("UndoTypingAction"),
         QStringLiteral("RedoTypingAction"), sep, QStringLiteral("FindReplaceAction"), sep,
         QStringLiteral("SqlHistoryAction")});
    add(bar->addMenu(QStringLiteral("Search")),
        {QStringLiteral("MenuSearchAction"), QStringLiteral("AdvancedSearchAction")});
    add(bar->addMenu(QStringLiteral("Export")),
        {QStringLiteral("LdifExportAction"), QStringLiteral("CsvExportAction"), QStringLiteral("ExcelExportAction")});
    add(bar->addMenu(QStringLiteral("Import")), {QStringLiteral("LdifImportAction")});
    add(bar->addMenu(QStringLiteral("Security")),
        {QStringLiteral("ManageServerCertificatesAction"), QStringLiteral("ManageClientCertificatesAction"), sep,
         QStringLiteral("ManageKeystoresAction")});
    add(bar->addMenu(QStringLiteral("Options")), {QStringLiteral("PreferencesAction")});
    QMenu *toolBars = bar->addMenu(QStringLiteral("ToolBars"));
    for (const ToolBarToggle &toggle : toolBarToggles)
        toolBars->addAction(App::action(latin(toggle.id)));
    add(bar->addMenu(QStringLiteral("Help")),
        {QStringLiteral("WelcomeAction"), sep, QStringLiteral("OnlineHelpAction"), QStringLiteral("AboutAction")});
}

void MainWindowActions::createCoolBar(MorrickMainApp *window)
{
    using App = MorrickMainApp;
    auto makeBar = [window](const QString &id, const QStringList &actions, bool withText) {
        auto *bar = new QToolBar(window);
        bar->setObjectName(id);
        bar->setWindowTitle(id);
        bar->setMovable(true);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        for (const QString &action : actions)
            bar->addAction(App::action(action));
        App::registerToolBar(id, bar);
        return bar;
    };
    window->addToolBar(
        makeBar(QStringLiteral("0"), {QStringLiteral("NewConnectionAction"), QStringLiteral("OpenConnectionAction")},
                true));
    QToolBar *navigation = makeBar(
        QStringLiteral("2"), {QStringLiteral("BackwardNavigationAction"), QStringLiteral("ForwardNavigationAction")},
        false);
    for (QAction *action : navigation->actions())
        if (auto *button = qobject_cast<QToolButton *>(navigation->widgetForAction(action)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    window->addToolBar(navigation);
    window->addToolBar(makeBar(QStringLiteral("5"), {QStringLiteral("SqlWindowAction")}, false));
    window->addToolBar(makeBar(QStringLiteral("3"), {QStringLiteral("RebindAction")}, false));
    window->addToolBar(makeBar(QStringLiteral("4"),
                               {QStringLiteral("LdifExportAction"), QStringLiteral("CsvExportAction"),
                                QStringLiteral("ExcelExportAction")},
                               false));
    QToolBar *search = makeBar(QStringLiteral("7"), {}, false);
    search->addWidget(new QuickSearchBar(search));
    window->addToolBar(search);
    QToolBar *maxResults = makeBar(QStringLiteral("10"), {}, false);
    maxResults->addWidget(QuickSearchBar::createMaxResultsField(maxResults));
    window->addToolBar(maxResults);
    window->addToolBar(makeBar(QStringLiteral("6"), {QStringLiteral("PrintAction"), QStringLiteral("OnlineHelpAction")},
                               false));
    // The SQL editing tools are shown only while an SQL tab is active.
    QToolBar *sqlEditing = makeBar(QStringLiteral("8"),
                                   {QStringLiteral("RunSqlAction"), QStringLiteral("SqlFontMenuAction"),
                                    QStringLiteral("OpenSqlFileAction"), QStringLiteral("SaveSqlAction")},
                                   true);
    window->addToolBar(sqlEditing);
    sqlEditing->hide();
}
