#include "shell/EntryToolBar.h"

#include "browse/AttributeRowModel.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableView.h"
#include "connections/SettingsStore.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolBar *flatToolBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setIconSize(QSize(9, 9));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    return bar;
}

// The windows behind the menus may not be there (yet): their items are
// disabled then, and a call that comes all the same does nothing.
void open(const std::function<void(ConnectionSessionTab *)> &opener)
{
    if (opener && MorrickMainApp::currentSession)
        opener(MorrickMainApp::currentSession);
}

void openPreferences(const QString &page)
{
    if (EntryToolBar::preferencesOpener && MorrickMainApp::currentSession)
        EntryToolBar::preferencesOpener(MorrickMainApp::currentSession, page);
}

} // namespace

EntryToolBar *EntryToolBar::instance()
{
    QTabWidget *folder = MorrickMainApp::connectionTabFolder;
    if (!folder)
        return nullptr;
    if (!s_instance || s_instance->parentWidget() != folder) {
        delete s_instance;
        s_instance = new EntryToolBar(folder);
        folder->setCornerWidget(s_instance, Qt::TopRightCorner);
        s_instance->show();
    }
    return s_instance;
}

EntryToolBar::EntryToolBar(QWidget *parent)
    : QWidget(parent)
    , m_left(flatToolBar(this))
    , m_right(flatToolBar(this))
    , m_sqlLeft(flatToolBar(this))
    , m_sqlRight(flatToolBar(this))
    , m_add(new QToolButton(this))
    , m_addMenu(new QMenu(m_add))
    , m_viewMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("entryToolBar"));
    m_left->setObjectName(QStringLiteral("entryTools"));
    m_right->setObjectName(QStringLiteral("entryViewMenu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_left, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_right, 0, Qt::AlignVCenter);
    row->addWidget(m_sqlLeft, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_sqlRight, 0, Qt::AlignVCenter);
    buildSqlTools();

    QAction *refresh = m_left->addAction(ImageCache::icon(QStringLiteral("images/Referesh_9x9.gif")), QString());
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QAction::triggered, this, [] {
        if (DirectoryBrowser *view = shownView())
            view->refreshSelection();
    });
    m_left->addSeparator();
    QAction *connections =
        m_left->addAction(ImageCache::icon(QStringLiteral("images/Connections_9x9.gif")), QString());
    connections->setToolTip(QStringLiteral("Show list of Connections"));
    connections->setObjectName(QStringLiteral("connectionsToggle"));
    connect(connections, &QAction::triggered, this, [] { MorrickMainApp::toggleConnectionsList(); });
    QAction *log = m_left->addAction(ImageCache::icon(QStringLiteral("images/Console_9x9.gif")), QString());
    log->setToolTip(QStringLiteral("Show log window "));
    log->setObjectName(QStringLiteral("logToggle"));
    connect(log, &QAction::triggered, this, [] { MorrickMainApp::toggleLogWindow(); });
    ConnectionSessionTab::connectionsToggleItem = connections;
    ConnectionSessionTab::logToggleItem = log;

    buildAddMenu();
    m_add->setObjectName(QStringLiteral("addDropDown"));
    m_add->setIcon(ImageCache::icon(QStringLiteral("images/Add_9x9.gif")));
    m_add->setAutoRaise(true);
    m_add->setMenu(m_addMenu);
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_left->addWidget(m_add);

    buildViewMenu();
    QAction *arrow = m_right->addAction(ImageCache::icon(QStringLiteral("images/Arrow_9x9.gif")), QString());
    connect(arrow, &QAction::triggered, this, [this] {
        QWidget *button = m_right->widgetForAction(m_right->actions().constFirst());
        m_viewMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    });
}

void EntryToolBar::buildViewMenu()
{
    SettingsStore *settings = MorrickMainApp::settingsStore;
    const Preferences defaults;
    const Preferences &p = settings ? settings->preferences() : defaults;
    auto check = [this](const QString &text, bool on) {
        QAction *item = m_viewMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(on);
        return item;
    };
    // One row filter at a time; the check marks follow the last choice.
    auto *filters = new QActionGroup(this);
    m_showAll = filters->addAction(check(QStringLiteral("Show All"), p.showAllAttributes));
    m_showRequired = filters->addAction(check(QStringLiteral("Show Required Attributes"), p.showRequiredAttributes));
    m_showWithValues =
        filters->addAction(check(QStringLiteral("Show Attributes with values"), p.showAttributesWithValues));
    connect(filters, &QActionGroup::triggered, this, &EntryToolBar::chooseRowFilter);
    m_viewMenu->addSeparator();
    m_sizeColumn = check(QStringLiteral("Show Size Column"), p.showSizeColumn);
    m_typeColumn = check(QStringLiteral("Show Type Column"), p.showTypeColumn);
    m_requiredColumn = check(QStringLiteral("Show Required Column"), p.showRequiredColumn);
    m_viewMenu->addSeparator();
    m_gridLines = check(QStringLiteral("Show Table Grid Lines"), p.showAttributeTableGridLines);
    for (QAction *choice : {m_sizeColumn, m_typeColumn, m_requiredColumn, m_gridLines})
        connect(choice, &QAction::triggered, this, [this] { applyViewChoices(MorrickMainApp::currentSession); });
    m_viewMenu->addSeparator();
    QAction *valueEditors = m_viewMenu->addAction(QStringLiteral("Show Value Editors"));
    QAction *preferences = m_viewMenu->addAction(QStringLiteral("Preferences..."));
    connect(valueEditors, &QAction::triggered, this,
            [] { openPreferences(QStringLiteral("Value Editors")); });
    connect(preferences, &QAction::triggered, this,
            [] { openPreferences(QString()); });
    connect(m_viewMenu, &QMenu::aboutToShow, this, [valueEditors, preferences] {
        valueEditors->setEnabled(bool(preferencesOpener));
        preferences->setEnabled(bool(preferencesOpener));
    });
}

void EntryToolBar::buildAddMenu()
{
    m_addAttribute = m_addMenu->addAction(QStringLiteral("Add Attribute"));
    connect(m_addAttribute, &QAction::triggered, this,
            [] { open(addAttributesOpener); });
    m_objectClasses = m_addMenu->addAction(QStringLiteral("Add/Remove objectClass"));
    connect(m_objectClasses, &QAction::triggered, this,
            [] { open(objectClassEditorOpener); });
    m_addMenu->addSeparator();
    auto wizard = [this](const QString &text, const QString &image, const QString &screen) {
        QAction *item = image.isEmpty() ? m_addMenu->addAction(text)
                                        : m_addMenu->addAction(ImageCache::icon(image), text);
        connect(item, &QAction::triggered, this,
                [screen] {
                    if (newEntryWizardOpener && MorrickMainApp::currentSession)
                        newEntryWizardOpener(MorrickMainApp::currentSession, screen);
                });
        m_wizardItems.append({item, screen});
        return item;
    };
    wizard(QStringLiteral("New User"), QStringLiteral("images/User_16x16.gif"), QStringLiteral("USERSCREEN"));
    wizard(QStringLiteral("New Group"), QStringLiteral("images/Group_16x16.gif"), QStringLiteral("GROUPSCREEN"));
    m_addMenu->addSeparator();
    m_newLikeThis = wizard(QStringLiteral("New Entry like this entry"), QString(), QStringLiteral("EXISTINGSCREEN"));
    wizard(QStringLiteral("New Entry from scratch"), QString(), QStringLiteral("SCRATCHSCREEN"));
    m_addMenu->addSeparator();
    wizard(QStringLiteral("New Entry Wizard"), QStringLiteral("images/New_Entry_Wizard_16x16.gif"),
           QStringLiteral("SELECTIONSCREEN"));
    connect(m_addMenu, &QMenu::aboutToShow, this, &EntryToolBar::enableAddItems);
}

void EntryToolBar::enableAddItems()
{
    // The items that work on the shown entry need one.
    const DirectoryBrowser *view = shownView();
    const bool entryShown = view && !view->currentDn().isEmpty();
    for (const auto &[item, screen] : std::as_const(m_wizardItems))
        item->setEnabled(bool(newEntryWizardOpener) && (item != m_newLikeThis || entryShown));
    m_addAttribute->setEnabled(bool(addAttributesOpener) && entryShown);
    m_objectClasses->setEnabled(bool(objectClassEditorOpener) && entryShown);
}

QAction *EntryToolBar::viewItem(const QString &text) const
{
    for (QAction *item : m_viewMenu->actions())
        if (item->text() == text)
            return item;
    return nullptr;
}

DirectoryBrowser *EntryToolBar::shownView()
{
    ConnectionSessionTab *session = MorrickMainApp::currentSession;
    return session ? session->currentEntryView() : nullptr;
}

void EntryToolBar::chooseRowFilter(QAction *item)
{
    DirectoryBrowser *view = shownView();
    if (!view)
        return;
    view->table()->setRowFilter(item == m_showRequired     ? EntryTableView::RowFilter::Required
                                : item == m_showWithValues ? EntryTableView::RowFilter::WithValues
                                                           : EntryTableView::RowFilter::All);
}

void EntryToolBar::applyTo(DirectoryBrowser *view)
{
    if (!view)
        return;
    EntryTableView *table = view->table();
    table->applySettings(MorrickMainApp::settingsStore);
    showChoices(table);
    showFor(view);
}

void EntryToolBar::buildSqlTools()
{
    m_sqlLeft->setObjectName(QStringLiteral("sqlToolBar"));
    m_sqlRight->setObjectName(QStringLiteral("sqlRunToolBar"));
    // The main window's commands do the work, on the current session's editor.
    auto item = [](QToolBar *bar, const char *name, const char *image, const QString &tip, const char *command) {
        QAction *action = bar->addAction(ImageCache::icon(QString::fromLatin1(image)), QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(tip);
        const QString id = QString::fromLatin1(command);
        connect(action, &QAction::triggered, bar, [id] { MorrickMainApp::runCommand(id); });
        return action;
    };
    m_sqlUndo = item(m_sqlLeft, "sqlUndo", "images/Undo_9x9.gif", QStringLiteral("Undo Typing"), "UndoTypingAction");
    m_sqlRedo = item(m_sqlLeft, "sqlRedo", "images/Redo_9x9.gif", QStringLiteral("Redo Typing"), "RedoTypingAction");
    m_sqlLeft->addSeparator();
    m_sqlOpen = item(m_sqlLeft, "sqlOpen", "images/Folder_9x9.gif", QStringLiteral("Open"), "OpenSqlFileAction");
    m_sqlSave = item(m_sqlLeft, "sqlSave", "images/Save_9x9.gif", QStringLiteral("Save"), "SaveSqlAction");
    m_sqlLeft->addSeparator();
    m_sqlRun = item(m_sqlRight, "sqlRun", "images/Run_9x9.gif", QStringLiteral("Run SQL"), "RunSqlAction");
    m_sqlLeft->hide();
    m_sqlRight->hide();
}

void EntryToolBar::showSqlTools()
{
    m_left->hide();
    m_right->hide();
    m_sqlLeft->show();
    m_sqlRight->show();
    refit(true);
    updateSqlTools();
}

void EntryToolBar::refit(bool shown)
{
    // The folder sizes its corner when the corner is set: set again, it
    // gives the items now shown their room (else the last ones would go to
    // the tool bar's overflow).
    if (auto *folder = qobject_cast<QTabWidget *>(parentWidget()); folder && shown)
        folder->setCornerWidget(this, Qt::TopRightCorner);
    setVisible(shown);
}

void EntryToolBar::updateSqlTools()
{
    ConnectionSessionTab *session = MorrickMainApp::currentSession;
    const QPlainTextEdit *editor = session ? session->sqlTextWidget() : nullptr;
    using App = MorrickMainApp;
    m_sqlUndo->setEnabled(editor && App::isCommandAvailable(QStringLiteral("UndoTypingAction")));
    m_sqlRedo->setEnabled(editor && App::isCommandAvailable(QStringLiteral("RedoTypingAction")));
    m_sqlOpen->setEnabled(editor && App::isCommandAvailable(QStringLiteral("OpenSqlFileAction")));
    m_sqlSave->setEnabled(editor && App::isCommandAvailable(QStringLiteral("SaveSqlAction")));
    m_sqlRun->setEnabled(editor && !editor->document()->isEmpty() && App::isCommandAvailable(QStringLiteral("RunSqlAction")));
}

void EntryToolBar::showFor(DirectoryBrowser *view)
{
    m_sqlLeft->hide();
    m_sqlRight->hide();
    m_left->show();
    m_right->show();
    refit(view);
    if (!view)
        return;
    switch (view->table()->rowFilter()) {
    case EntryTableView::RowFilter::Required:
        m_showRequired->setChecked(true);
        break;
    case EntryTableView::RowFilter::WithValues:
        m_showWithValues->setChecked(true);
        break;
    case EntryTableView::RowFilter::All:
        m_showAll->setChecked(true);
        break;
    }
}

void EntryToolBar::applyViewChoices(ConnectionSessionTab *session)
{
    if (!session)
        return;
    for (DirectoryBrowser *view : session->entryViews())
        showChoices(view->table());
}

void EntryToolBar::takeSettings(const Preferences &preferences)
{
    m_sizeColumn->setChecked(preferences.showSizeColumn);
    m_typeColumn->setChecked(preferences.showTypeColumn);
    m_requiredColumn->setChecked(preferences.showRequiredColumn);
    m_gridLines->setChecked(preferences.showAttributeTableGridLines);
}

void EntryToolBar::showChoices(EntryTableView *table) const
{
    table->setShowGrid(m_gridLines->isChecked());
    const AttributeRowModel *rows = table->rowModel();
    table->setColumnHidden(rows->columnOf(AttributeRowModel::SizeColumn), !m_sizeColumn->isChecked());
    table->setColumnHidden(rows->columnOf(AttributeRowModel::TypeColumn), !m_typeColumn->isChecked());
    table->setColumnHidden(rows->columnOf(AttributeRowModel::RequiredColumn), !m_requiredColumn->isChecked());
    table->fitColumns();
}
