/*
 * Builds the Preferences window and connects it to the rest of the program. The table in pages()
 * feeds the tree and the label lookup; showPage() turns a key into a page through createPage(),
 * and the window holds one page at a time. The settings store is held by reference, so it must
 * outlive the window. OK and Cancel go first to the page shown and then close the window, while an
 * applied Attributes page spreads its changes through settingsApplied().
 */
#include "shell/PreferencesDialog.h"

#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableView.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "schema/SchemaCache.h"
#include "shell/AttributesPreferencePage.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryToolBar.h"
#include "shell/FlagsPreferencePage.h"
#include "shell/MorrickMainApp.h"
#include "shell/TestConnectionsPage.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "ui/WindowPlacement.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Flag = FlagsPreferencePage::Flag;

} // namespace

// The order matters: General has to come before the pages nested under it, because the constructor
// parents those to the General item it has already made. A new key also needs a branch in
// createPage(), or it ends up as the Value Editors page. The static list is built once, so the
// returned reference stays valid.
const QList<std::pair<QString, QString>> &PreferencesDialog::pages()
{
    static const QList<std::pair<QString, QString>> all{
        {QStringLiteral("createValueEditors"), QStringLiteral("Value Editors")},
        {QStringLiteral("createAttributesPreferences"), QStringLiteral("Attributes")},
        {QStringLiteral("createRenameEntry"), QStringLiteral("Rename Entry")},
        {QStringLiteral("createGeneralTab"), QStringLiteral("General")},
        {QStringLiteral("createConfirmation"), QStringLiteral("Confirmations")},
        {QStringLiteral("createStartupElement"), QStringLiteral("Startup")},
        {QStringLiteral("createTestConnectionElement"), QStringLiteral("Test Connections")},
        {QStringLiteral("createLogTab"), QStringLiteral("Logging")},
    };
    return all;
}

// Matching is exact and case-sensitive: "Logging" gives "createLogTab", while "logging" gives an
// empty string, which open() takes as the page shown last.
QString PreferencesDialog::keyOfLabel(const QString &label)
{
    for (const auto &[key, text] : pages())
        if (text == label)
            return key;
    return QString();
}

PreferencesDialog::PreferencesDialog(QWidget *parent, SettingsStore &settings, ConnectionSessionTab *session,
                                     const QString &pageKey)
    : QWidget(parent, Qt::Window), m_settings(settings), m_session(session)
{
    // Copied before a page exists, so the backups hold both editor settings as they were when the
    // window opened.
    m_backups.attributeEditors = settings.preferences().attributeEditors;
    m_backups.syntaxEditors = settings.preferences().syntaxEditors;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Configuration_16x16.gif")));
    resize(800, 600);

    auto *layout = new QVBoxLayout(this);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_sash = new QSplitter(Qt::Horizontal, this);
    m_sash->setChildrenCollapsible(false);
    m_tree = new QTreeWidget(m_sash);
    m_tree->setHeaderHidden(true);
    QTreeWidgetItem *general = nullptr;
    for (const auto &[key, label] : pages()) {
        // Confirmations, Startup, Test Connections and Logging become children of the General
        // item; a page not named here lands at the top level.
        const bool child = key == QLatin1String("createConfirmation") || key == QLatin1String("createStartupElement")
                           || key == testConnectionsKey() || key == QLatin1String("createLogTab");
        auto *item = child ? new QTreeWidgetItem(general, {label}) : new QTreeWidgetItem(m_tree, {label});
        // The key travels with the item, so itemOfKey() and the selection handler don't depend on
        // the label.
        item->setData(0, Qt::UserRole, key);
        if (key == QLatin1String("createGeneralTab"))
            general = item;
    }
    general->setExpanded(true);
    layout->addWidget(m_sash, 1);

    auto *strip = new QHBoxLayout;
    auto *help = LinkLabel::create(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("helpLink"));
    connect(help, &QLabel::linkActivated, this, [] { ProductLinks::open(ProductLinks::Link::PreferencesHelp); });
    strip->addWidget(help);
    strip->addStretch(1);
    m_restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    m_ok = new QPushButton(QStringLiteral("   OK   "), this);
    m_cancel = new QPushButton(QStringLiteral("   Cancel   "), this);
    for (QPushButton *button : {m_restore, m_ok, m_cancel})
        strip->addWidget(button);
    layout->addLayout(strip);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (m_page)
            m_page->restoreDefaults();
    });
    connect(m_ok, &QPushButton::clicked, this, &PreferencesDialog::okPressed);
    connect(m_cancel, &QPushButton::clicked, this, &PreferencesDialog::cancelPressed);

    showPage(pageKey);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree loses its current item; the page shown then stays.
        if (item)
            showPage(item->data(0, Qt::UserRole).toString());
    });
}

// The iterator also walks nested items, so the children of General are found. A null result is how
// showPage() recognises an unknown key.
QTreeWidgetItem *PreferencesDialog::itemOfKey(const QString &key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

void PreferencesDialog::showPage(const QString &pageKey)
{
    // A key from an older file, or none, shows the first page.
    const QString key = itemOfKey(pageKey) ? pageKey : defaultPageKey();
    // Choosing the page already shown keeps its unapplied edits, because nothing is rebuilt.
    if (m_page && key == m_key)
        return;
    // Deleting at once takes the old page out of the splitter, so the new one joins the tree as
    // the second of the two widgets that setSizes() is given widths for.
    delete m_page;
    m_key = key;
    m_page = createPage(key);
    m_sash->addWidget(m_page);
    // The splitter scales these to its real width in the same ratio, about 21 to 79 percent (164
    // of 771). This runs at each page change, so a divider the user dragged goes back.
    m_sash->setSizes({164, 607});
    // The resolved key is kept, so an unknown one is replaced here by "createValueEditors".
    m_settings.preferences().lastPreferenceScreen = key;
    // Only the Attributes page changes what open windows show; the other
    // pages' settings are read when they are needed.
    if (qobject_cast<AttributesPreferencePage *>(m_page))
        connect(m_page, &PreferencePage::applied, this, [this] { settingsApplied(m_settings); });
    QTreeWidgetItem *item = itemOfKey(key);
    // After a click the item is already current. When code picked the page, the tree has to catch
    // up, and the blocker keeps that from calling showPage() again through currentItemChanged.
    if (m_tree->currentItem() != item) {
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(item);
    }
}

// Expects a key already resolved by showPage(), since whatever matches no branch gets the Value
// Editors page. The page is parented to the splitter, which owns it until showPage() deletes it or
// the window goes.
PreferencePage *PreferencesDialog::createPage(const QString &key)
{
    Preferences &p = m_settings.preferences();
    using Kind = FlagsPreferencePage::Kind;
    if (key == QLatin1String("createAttributesPreferences"))
        return new AttributesPreferencePage(m_settings, m_sash);
    if (key == QLatin1String("createRenameEntry"))
        return new FlagsPreferencePage(
            QStringLiteral("Rename Entry"), p, Kind::CheckBoxes,
            {Flag{QStringLiteral("Do not Keep old Rdn Value"), &Preferences::renameEntryKeepOldValue, false}}, m_sash);
    if (key == QLatin1String("createGeneralTab"))
        return new FlagsPreferencePage(
            QStringLiteral("General"), p, Kind::CheckBoxes,
            {Flag{QStringLiteral("Enable Drag N Drop (Requires restart or reconnect)"), &Preferences::enableDragNDrop,
                  true},
             Flag{QStringLiteral("Show Confirm Exit Dialog"), &Preferences::showConfirmExit, true},
             Flag{QStringLiteral("Show SSL port check tip"), &Preferences::showSSLTip, true},
             Flag{QStringLiteral("Show Ldif Import tip"), &Preferences::showLdifTip, true}},
            m_sash);
    // Restore Defaults ticks the four, as a new settings record has them.
    if (key == QLatin1String("createConfirmation"))
        return new FlagsPreferencePage(
            QStringLiteral("Confirmations"), p, Kind::CheckBoxes,
            {Flag{QStringLiteral("Confirm copy of element(s) via Drag and Drop"), &Preferences::confirmCopy, true},
             Flag{QStringLiteral("Confirm delete of element(s)"), &Preferences::confirmDelete, true},
             Flag{QStringLiteral("Confirm move of element(s) via Drag and Drop"), &Preferences::confirmMove, true},
             Flag{QStringLiteral("Confirm deleting an attribute"), &Preferences::confirmDeleteAttribute, true}},
            m_sash);
    if (key == QLatin1String("createStartupElement"))
        return new FlagsPreferencePage(
            QStringLiteral("Startup"), p, Kind::RadioGroup,
            {Flag{QStringLiteral("Show Welcome screen at startup"), &Preferences::showWelcomeScreen, true},
             Flag{QStringLiteral("Show connection dialog at startup"), &Preferences::showConnectionDialog, false},
             Flag{QStringLiteral("Show new connection wizard at startup"), &Preferences::showNewConnectionWizard,
                  false},
             Flag{QStringLiteral("Donot show any of the above at startup"), &Preferences::showNothing, false}},
            m_sash);
    if (key == testConnectionsKey())
        return new TestConnectionsPage(p, m_sash);
    if (key == QLatin1String("createLogTab"))
        return new FlagsPreferencePage(QStringLiteral("Logging"), p, Kind::CheckBoxes,
                                       {Flag{QStringLiteral("Log to file"), &Preferences::logToFile, true}}, m_sash);
    // The lambda holds a guarded copy, so it can run after the session tab is destroyed: the
    // pointer is then null and the name list empty, as it is with no schema cache. Names are read
    // at each call, not when the page is built.
    QPointer<ConnectionSessionTab> session = m_session;
    return new ValueEditorsPreferencePage(m_settings, m_backups, [session]() -> QStringList {
        SchemaCache *schema = session ? session->schemaCache() : nullptr;
        return schema ? schema->getAttributeNames() : QStringList();
    }, m_sash);
}

void PreferencesDialog::okPressed()
{
    // A refusal keeps the window open with the user's input. Only the page shown is asked; edits
    // left unapplied on a page visited earlier went with that page.
    if (m_page && !m_page->okPressed())
        return;
    closeDialog();
}

void PreferencesDialog::cancelPressed()
{
    // The page goes first, while the backups still hold the values from opening; closeDialog()
    // empties them.
    if (m_page)
        m_page->cancelPressed();
    closeDialog();
}

void PreferencesDialog::closeDialog()
{
    m_backups = ValueEditorBackups();
    close();
}

void PreferencesDialog::settingsApplied(SettingsStore &settings)
{
    // The entry tool bar's view choices follow the settings, and with them
    // every open entry table: columns, grid lines, and the names' colours
    // and fonts, which the tables read at each repaint.
    if (EntryToolBar *bar = EntryToolBar::instance())
        bar->takeSettings(settings.preferences());
    for (ConnectionSessionTab *session : std::as_const(MorrickMainApp::openSessions)) {
        // Without a tool bar this step is skipped, but the tables below still repaint.
        if (EntryToolBar *bar = EntryToolBar::instance())
            bar->applyViewChoices(session);
        // The table paints on its viewport, so that is what has to be updated; update() only
        // queues the repaint.
        for (DirectoryBrowser *view : session->entryViews())
            view->table()->viewport()->update();
    }
}

// The window deletes itself on closing, so a caller that keeps the returned pointer should hold it
// in a QPointer.
PreferencesDialog *PreferencesDialog::open(QWidget *parent, SettingsStore &settings, ConnectionSessionTab *session,
                                           const QString &pageKey)
{
    // A stored key that names no page needs no check here, because showPage() falls back to the
    // default.
    const QString key = pageKey.isEmpty() ? settings.preferences().lastPreferenceScreen : pageKey;
    auto *dialog = new PreferencesDialog(parent, settings, session, key);
    WindowPlacement::centreOnPrimaryScreen(dialog);
    dialog->show();
    return dialog;
}

PreferencesDialog *PreferencesDialog::openFor(const QString &pageKey)
{
    SettingsStore *settings = MorrickMainApp::settingsStore;
    // Callers must expect null: without a settings store no window is opened.
    if (!settings)
        return nullptr;
    PreferencesDialog *dialog = open(MorrickMainApp::mainShell, *settings, MorrickMainApp::currentSession, pageKey);
    dialog->activateWindow();
    return dialog;
}

void PreferencesDialog::install()
{
    MorrickMainApp::setCommand(QStringLiteral("PreferencesAction"), [] { openFor(); });
    // The tool bar passes a tree label, so "Attributes" becomes "createAttributesPreferences". Its
    // session argument goes unused, since openFor() takes the current session.
    EntryToolBar::preferencesOpener = [](ConnectionSessionTab *, const QString &page) {
        openFor(keyOfLabel(page));
    };
}
