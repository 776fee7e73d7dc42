/*
 * Builds a browser window over a directory server: a tab folder with a connection tab (directory
 * tree, schema tree, SQL pane) and a welcome page. The constructor makes the widgets first and
 * leaves the first server contact to a zero timer, which calls openServer; showConnection later
 * puts another connection into the same tab. Tree items carry their state in data roles, and the
 * expand and show handlers read those roles to decide whether to ask m_directory for more.
 * Directory reads go through UiHandoff::runAnswering, during which the window still handles
 * events, so m_treeGeneration and m_entryReads are compared after a read to drop results that have
 * been overtaken.
 */
#include "prototype/TestLdap.h"

#include "connections/DemoServerConnectDialog.h"
#include "connections/NewConnectionWizard.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/Preferences.h"
#include "connections/SessionTabs.h"
#include "connections/SettingsStore.h"
#include "connections/TlsSession.h"
#include "platform/UiHandoff.h"
#include "sql/workspace/CSourceHighlighter.h"
#include "ui/FindReplaceDialog.h"
#include "ui/IconCursorCache.h"
#include "ui/ImageCache.h"
#include "ui/TextFileDocument.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Product Home, Get Support and Online Help on the welcome page all open this one address; their
// href of "#" is never used as a target.
const char *productAddress = "https://peltar.example/";

// One row of a menu table: a label ("-" for a separator), an optional
// shortcut and image. Items without behaviour of their own do nothing.
struct MenuRow
{
    // Read as UTF-8, while the shortcut and image are read as Latin-1. An ampersand marks the
    // mnemonic, so "Searc&h" shows as "Search" with the h underlined.
    const char *label;
    const char *shortcut = nullptr;
    // Passed to prototypeIcon, so the "images/" prefix decides whether the image cache is asked at
    // all.
    const char *image = nullptr;
};

// Appends to whatever the menu already holds, so one menu can be built from several calls with
// submenus added between them. The order of the calls is the order of the items.
void fill(QMenu *menu, std::initializer_list<MenuRow> rows)
{
    for (const MenuRow &row : rows) {
        // A separator row ends here; its shortcut and image are not looked at.
        if (QLatin1String(row.label) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(row.label));
        // Null means that the row named no shortcut, so the action keeps an empty one. In a text
        // such as "Ctrl++" the last plus is the key itself.
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.image)
            action->setIcon(TestLdap::prototypeIcon(QString::fromLatin1(row.image)));
    }
}

// The new menu is owned by the menu it is added to. It comes back empty, for the caller to pass to
// fill.
QMenu *submenu(QMenu *menu, const QString &label, const char *image = nullptr)
{
    QMenu *sub = menu->addMenu(label);
    if (image)
        sub->setIcon(TestLdap::prototypeIcon(QString::fromLatin1(image)));
    return sub;
}

// The text is escaped before it goes into the anchor, so a host name holding "<" or "&" is shown
// as written and cannot break the markup. The "#" target means nothing: a click or key press emits
// linkActivated, and the caller connects that to the action.
QLabel *link(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

// Plain text format is set because a QLabel otherwise guesses, and text that looks like HTML would
// be rendered as such. Some of these labels contain host names from the preferences.
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A double click on it calls its action.
class DoubleClickAction : public QObject
{
public:
    // The target becomes the parent, so the filter object is deleted with the widget it watches
    // and callers need not keep the pointer.
    DoubleClickAction(QWidget *target, std::function<void()> action) : QObject(target), m_action(std::move(action))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_action();
        // False lets the event travel on to the widget, so the filter adds the action without
        // taking away the label's own handling.
        return false;
    }

private:
    std::function<void()> m_action;
};

QLabel *configurer(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(TestLdap::prototypeIcon(QStringLiteral("images/Configure_16x16.gif")).pixmap(16, 16));
    label->setToolTip(QStringLiteral("Double click here to configure the test connection"));
    // An explicit hide survives the showing of the parent page, so the icon stays out of sight
    // until show is called on this very label.
    label->hide();
    return label;
}

QWidget *testRow(QLabel *link, QLabel *configure, QWidget *parent)
{
    // Both labels move from their first parent to the row, which then owns them. The trailing
    // stretch takes the spare width, so the icon sits directly beside the link instead of being
    // spread across the column.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    link->setParent(row);
    configure->setParent(row);
    layout->addWidget(link);
    layout->addWidget(configure);
    layout->addStretch();
    return row;
}

QTableView *rowTable(QStandardItemModel *model, QWidget *parent)
{
    // The view sorts through this proxy, so the order of the source model never changes. Row
    // numbers taken from the table are proxy rows and must be mapped before they are used on the
    // source model. Callers still clear and append on the source model directly.
    auto *sorted = new QSortFilterProxyModel(parent);
    sorted->setSourceModel(model);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    auto *table = new QTableView(parent);
    table->setModel(sorted);
    table->setSortingEnabled(true);
    table->sortByColumn(-1, Qt::AscendingOrder); // the rows' own order until a header is clicked
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setDefaultSectionSize(200);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    return table;
}

} // namespace

// A name with the "images/" prefix is looked up in the image cache. For example
// "images/User_16x16.gif" is looked up, while "user_16x16.gif" goes straight to the square below.
// The result is never a null icon, so callers do not test it.
QIcon TestLdap::prototypeIcon(const QString &name)
{
    if (name.startsWith(QLatin1String("images/"))) {
        const QIcon icon = ImageCache::icon(name);
        if (!icon.isNull())
            return icon;
    }
    // Used both for names without the prefix and for cached lookups that came back null: a plain
    // red square of 10 by 10 pixels.
    QPixmap missing(10, 10);
    missing.fill(Qt::red);
    return QIcon(missing);
}

TestLdap::TestLdap(const PrototypeServer &server, QWidget *parent)
    : QMainWindow(parent), m_directory(std::make_unique<PrototypeDirectory>(server))
{
    setWindowTitle(QStringLiteral("Prototype Browser"));
    resize(781, 654);
    setWindowIcon(prototypeIcon(QStringLiteral("vantrelIcon.ico")));
    // Runs before any tree is filled, since the tree items take their folder, person and group
    // pictures from this cache.
    IconCursorCache::instance()->loadImages();

    buildMenus();
    buildToolBars();

    // Must exist before buildConnectionTab runs, because that method sets its corner buttons on
    // this folder. The tab's text has one leading and one trailing space around the host, which
    // keeps it different from the welcome tab's text.
    m_connectionFolder = new QTabWidget(this);
    m_connectionTab = buildConnectionTab();
    m_connectionFolder->addTab(m_connectionTab, QStringLiteral(" %1 ").arg(server.host));
    QFont tabFont = m_connectionFolder->tabBar()->font();
    tabFont.setPointSize(10);
    tabFont.setBold(true);
    m_connectionFolder->tabBar()->setFont(tabFont);
    m_connectionFolder->addTab(buildWelcomePage(), QStringLiteral("  Welcome"));
    m_connectionFolder->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *folderMenu = new QMenu(m_connectionFolder);
    fill(folderMenu, {{"Close This Connection"}, {"-"}, {"Close All Connections"}});
    connect(m_connectionFolder, &QWidget::customContextMenuRequested, folderMenu,
            [this, folderMenu](const QPoint &at) { folderMenu->popup(m_connectionFolder->mapToGlobal(at)); });
    setCentralWidget(m_connectionFolder);
    // The connection tab went in first, so it has index 0 and the welcome page index 1; the window
    // therefore opens on the welcome page.
    m_connectionFolder->setCurrentIndex(welcomeIndex());

    m_sqlText->setFocus();
    // The window shows first: a silent server keeps no window from opening.
    QTimer::singleShot(0, this, [this, server] { openServer(server); });
}

void TestLdap::openServer(const PrototypeServer &server)
{
    // The connection, then the schema in the background.
    UiHandoff::runAnswering([this] { m_directory->openTestConnection(); });
    // Comes after the connection attempt has returned. The schema is read in the background, so
    // buildSchemaRoot may run before it has arrived; expandSchemaItem checks for that.
    m_directory->startSchemaReader();
    // The tree and the schema's first level; a failure leaves the schema tree empty.
    try {
        // If this throws, buildSchemaRoot is skipped. The root item of the entry tree was added
        // before the read, so it stays, without children.
        connectAndFillTree(server.baseDn);
        buildSchemaRoot();
    } catch (const std::exception &e) {
        // The failure goes to the log and the window stays open and usable; no message box
        // appears.
        qWarning().noquote() << "Prototype: the tree could not be filled:" << e.what();
    }
}

TestLdap::~TestLdap() = default;

void TestLdap::installSessionTabs()
{
    // Finds the browser window that a tab folder sits in. It gives null for a null folder or one
    // in another kind of window, and both handlers below then report that they did nothing. No
    // window is captured, so the handlers do not depend on any one window staying open.
    const auto windowOf = [](QTabWidget *folder) { return folder ? qobject_cast<TestLdap *>(folder->window()) : nullptr; };
    SessionTabs::install(
        [windowOf](QWidget *, const ConnectionPtr &record, QTabWidget *folder, std::unique_ptr<LdapConnection> connection,
                   const std::shared_ptr<TlsSession> &tls, bool) -> QWidget * {
            TestLdap *window = windowOf(folder);
            return window && record ? window->showConnection(record, std::move(connection), tls) : nullptr;
        },
        [windowOf](QTabWidget *folder, const QString &connectionName) {
            TestLdap *window = windowOf(folder);
            return window && window->selectConnection(connectionName);
        });
}

QWidget *TestLdap::showConnection(const ConnectionPtr &record, std::unique_ptr<LdapConnection> connection,
                                  const std::shared_ptr<TlsSession> &tls)
{
    // The handler in installSessionTabs has already checked the record for null, and it is used
    // here without another test. A port text that is no number gives 0.
    PrototypeServer server;
    server.host = record->getHostName();
    server.port = record->getPort().toInt();
    server.baseDn = record->getBaseDn();
    // The connection shown before goes (its schema reader ended first).
    m_directory = std::make_unique<PrototypeDirectory>(server, std::move(connection),
                                                       tls ? tls->referralTransport() : ReferralTransport::plain());
    // Remembered for selectConnection, which compares later requests with it. The server given to
    // the constructor sets no name, so until this line has run no name matches.
    m_connectionName = record->getConnectionName();
    m_directory->startSchemaReader();
    // Raised before the items are deleted. A read still under way in connectAndFillTree or
    // expandTreeItem holds the old number, sees the difference when it resumes, and returns
    // without touching its deleted item. Without this step it would add children to freed memory.
    ++m_treeGeneration;
    m_entryTree->clear();
    m_schemaTree->clear();
    // Removing the rows keeps the column headers, which a clear() of the model would drop as well.
    m_attributeRows->removeRows(0, m_attributeRows->rowCount());
    m_schemaRows->removeRows(0, m_schemaRows->rowCount());
    // Looked up by widget, not assumed to be 0, so a change in the order of the tabs does no harm.
    const int tab = m_connectionFolder->indexOf(m_connectionTab);
    m_connectionFolder->setTabText(tab, QStringLiteral(" %1 ").arg(server.host));
    try {
        connectAndFillTree(server.baseDn);
        buildSchemaRoot();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Prototype: the tree could not be filled:" << e.what();
    }
    // Runs after a failed fill too, so the user is taken to the connection tab either way, perhaps
    // with an incomplete tree.
    m_connectionFolder->setCurrentIndex(tab);
    return m_connectionTab;
}

bool TestLdap::selectConnection(const QString &connectionName)
{
    // An empty stored name means that no recorded connection has been shown yet. Without that
    // test, a request with an empty name would match it.
    if (m_connectionName.isEmpty() || m_connectionName != connectionName)
        return false;
    m_connectionFolder->setCurrentWidget(m_connectionTab);
    return true;
}

int TestLdap::welcomeIndex() const
{
    // Searches by the exact tab text, including its two leading spaces. The constructor sets that
    // text, so the two places must be changed together, or this returns -1.
    for (int i = 0; i < m_connectionFolder->count(); ++i)
        if (m_connectionFolder->tabText(i) == QLatin1String("  Welcome"))
            return i;
    return -1;
}

void TestLdap::closeEvent(QCloseEvent *event)
{
    // The directory is closed while the window still exists, before the base class decides on the
    // event. The object itself stays until the destructor or showConnection replaces it.
    m_directory->close();
    QMainWindow::closeEvent(event);
}

void TestLdap::buildMenus()
{
    // Ten entries that open no menus.
    for (const char *label : {"File", "Edit", "Navigation", "Ldap", "Search", "RunSQL", "Export", "Options",
                              "Security", "Help"})
        menuBar()->addAction(QString::fromLatin1(label));
}

void TestLdap::buildToolBars()
{
    auto *main = addToolBar(QStringLiteral("Main"));
    main->setObjectName(QStringLiteral("mainToolBar"));
    main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stops the right click from being passed up to the main window, which would otherwise offer
    // its own menu for hiding tool bars.
    main->setContextMenuPolicy(Qt::PreventContextMenu);
    struct ToolRow
    {
        // An empty string makes an icon-only button, while null is used in separator rows. The
        // loop skips those before it looks at the first character of this text.
        const char *text;
        const char *tip;
        const char *image;
        bool dropDown = false;
    };
    const ToolRow rows[] = {
        {"New Browser", "New Browser", "NewWindow_16x16.gif"},
        {"Close", "Close Browser", "Close_16x16-2.gif", true},
        {nullptr, nullptr, nullptr},
        {"", "Cut", "Cut_16x16.gif"},
        {"", "Copy", "Copy_16x16.gif"},
        {"", "Paste", "Paste_16x16.gif"},
        {nullptr, nullptr, nullptr},
        {"", "Search", "search_16x16-2.gif"},
        {nullptr, nullptr, nullptr},
        {"", "Backward", "back_16x16.gif", true},
        {"", "Forward", "forward_16x16.gif", true},
        {nullptr, nullptr, nullptr},
        {"", "Rebind", "Bind_16x16.gif"},
        {"", "Connection Properties", "configuration_16x16.gif"},
        {"", "Sql window", "SQL_16x16.gif"},
        {nullptr, nullptr, nullptr},
        {"", "Export Ldif", "Ldif_16x16-2.gif"},
        {"", "Export Csv", "CVS_16x16-2.gif"},
        {"", "Export Excel", "Xls_16x16.gif"},
        {nullptr, nullptr, nullptr},
        {"", "Print", "Print_16x16.gif"},
        {"", "Help", "help.gif"},
    };
    for (const ToolRow &row : rows) {
        // The tip decides what a row is: without one it is a separator. A new button therefore
        // needs a tip, even if it has no text.
        if (!row.tip) {
            main->addSeparator();
            continue;
        }
        auto *button = new QToolButton(main);
        button->setText(QString::fromLatin1(row.text));
        button->setToolTip(QString::fromLatin1(row.tip));
        button->setIcon(prototypeIcon(QString::fromLatin1(row.image)));
        button->setToolButtonStyle(*row.text ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        if (row.dropDown) {
            // The arrow shows the item's (empty) menu; the body does nothing.
            button->setMenu(new QMenu(button));
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        main->addWidget(button);
        // "Cut" opens the Open Connection window, as the prototype always did.
        if (QLatin1String(row.tip) == QLatin1String("Cut"))
            connect(button, &QToolButton::clicked, this, [this] {
                // Created on the heap because show() returns at once and the dialog must outlive
                // this handler; WA_DeleteOnClose frees it afterwards. Another click while it is
                // open creates a second dialog.
                auto *dialog = new OpenConnectionDialog(this, *SettingsStore::getInstance(), m_connectionFolder, this);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                WindowPlacement::centreOnPrimaryScreen(dialog);
                dialog->show();
            });
    }
    auto *cool = addToolBar(QStringLiteral("New item"));
    cool->setObjectName(QStringLiteral("coolBar"));
    cool->setMinimumSize(255, 30);
    cool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cool->addAction(prototypeIcon(QStringLiteral("Run16x16.gif")), QStringLiteral("Run"));
    auto *save = new QToolButton(cool);
    save->setText(QStringLiteral("Save"));
    save->setIcon(prototypeIcon(QStringLiteral("SaveAs_16x16-2.gif")));
    save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    save->setPopupMode(QToolButton::MenuButtonPopup);
    cool->addWidget(save);
}

QWidget *TestLdap::buildConnectionTab()
{
    // Has no parent yet: the constructor hands it to the tab folder, which takes ownership.
    // Widgets created with a splitter as parent are added to it in order of creation, so the order
    // below is also the layout.
    auto *sash = new QSplitter(Qt::Vertical);
    m_viewTabs = new QTabWidget(sash);

    // Table View: the directory tree beside the entry's values.
    auto *tableSash = new QSplitter(Qt::Horizontal);
    m_entryTree = new QTreeWidget(tableSash);
    m_entryTree->setHeaderHidden(true);
    // The model belongs to the window, not to the table. The table sees it through the proxy from
    // rowTable, while showEntry and showConnection change it directly.
    m_attributeRows = new QStandardItemModel(0, 2, this);
    m_attributeRows->setHorizontalHeaderLabels({QStringLiteral("Attribute Type"), QStringLiteral("Value")});
    m_attributeTable = rowTable(m_attributeRows, tableSash);
    // Edits change the table's row only; nothing is written to the directory.
    m_attributeTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tableSash->setSizes({245, 407});
    m_viewTabs->addTab(tableSash, prototypeIcon(QStringLiteral("ldapTop_16x16.gif")), QStringLiteral("Table View"));
    connect(m_entryTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // Items without this role, such as placeholders, keep their icon. The icon changes before
        // the children are read, so the folder already looks open while a slow server answers.
        const QVariant image = item->data(0, ImageExpandedRole);
        if (image.isValid())
            item->setIcon(0, image.value<QIcon>());
        expandTreeItem(item);
    });
    // The item is null when the tree loses its current item, for instance when it is cleared;
    // showEntry returns at once in that case.
    connect(m_entryTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showEntry(item); });

    // Schema View.
    auto *schemaSash = new QSplitter(Qt::Horizontal);
    m_schemaTree = new QTreeWidget(schemaSash);
    m_schemaTree->setHeaderHidden(true);
    m_schemaRows = new QStandardItemModel(0, 2, this);
    m_schemaRows->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value")});
    m_schemaTable = rowTable(m_schemaRows, schemaSash);
    m_schemaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    schemaSash->setSizes({281, 389});
    m_viewTabs->addTab(schemaSash, QStringLiteral("Schema View"));
    connect(m_schemaTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        const QVariant image = item->data(0, ImageExpandedRole);
        if (image.isValid())
            item->setIcon(0, image.value<QIcon>());
        expandSchemaItem(item);
    });
    connect(m_schemaTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showSchemaItem(item); });
    // Enter or a double click loads the names first and then opens the item. Opening emits
    // itemExpanded, which calls expandSchemaItem again, but by then the item is marked as expanded
    // and nothing is loaded twice. If the schema has not arrived, both calls return without a
    // change.
    connect(m_schemaTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        expandSchemaItem(item);
        item->setExpanded(true);
    });
    m_viewTabs->setCurrentIndex(0);

    // Search Results: nothing fills it.
    auto *resultsSash = new QSplitter(Qt::Horizontal);
    new QTreeWidget(resultsSash);
    new QTableView(resultsSash);
    m_viewTabs->addTab(resultsSash, QStringLiteral("  Search Results "));
    m_viewTabs->addTab(buildSqlView(), QStringLiteral(" SQL "));
    m_viewTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *tabsMenu = new QMenu(m_viewTabs);
    fill(tabsMenu, {{"Close This Tab"}, {"-"}, {"Close All Search Tabs"}});
    connect(m_viewTabs, &QWidget::customContextMenuRequested, tabsMenu,
            [this, tabsMenu](const QPoint &at) { tabsMenu->popup(m_viewTabs->mapToGlobal(at)); });

    // The lower pane.
    m_bottomFolder = new QTabWidget(sash);
    auto *connections = new QTableView;
    m_bottomFolder->addTab(connections, prototypeIcon(QStringLiteral("connections_14x14.gif")),
                           QStringLiteral("Connections"));
    m_bottomFolder->addTab(new QTableView, prototypeIcon(QStringLiteral("error_log_14x14.gif")),
                           QStringLiteral("Error Logs"));
    m_bottomFolder->addTab(new QTableView, prototypeIcon(QStringLiteral("ModificationLogs14x14.gif")),
                           QStringLiteral("Modifications Log"));
    m_bottomFolder->addTab(new QWidget, prototypeIcon(QStringLiteral("Ldap_14x14.gif")),
                           QStringLiteral("Quick Ldap Search"));
    m_bottomFolder->addTab(new QPlainTextEdit, prototypeIcon(QStringLiteral("SQL_14x14.gif")),
                           QStringLiteral("Quick SQL Search"));
    m_bottomFolder->setCurrentIndex(0);
    connections->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *connectionsMenu = new QMenu(connections);
    fill(connectionsMenu, {{"New Connection", nullptr, "NewWindow_16x16.gif"},
                           {"Open Connection", nullptr, "icon_OpenFolder.gif"},
                           {"-"},
                           {"Copy Connection", nullptr, "Copy_16x16.gif"},
                           {"PasteConnection", nullptr, "Paste_16x16.gif"},
                           {"Delete Connection", nullptr, "Delete.gif"},
                           {"-"},
                           {"Properties"}});
    connect(connections, &QWidget::customContextMenuRequested, connectionsMenu,
            [connections, connectionsMenu](const QPoint &at) { connectionsMenu->popup(connections->mapToGlobal(at)); });

    sash->setStretchFactor(0, 500);
    sash->setStretchFactor(1, 68);
    sash->setSizes({500, 68});

    // The folder's top-right tool bars.
    auto *corner = new QWidget;
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    cornerLayout->setSpacing(0);
    auto *add = new QToolButton(corner);
    add->setIcon(prototypeIcon(QStringLiteral("images/Add_9x9.gif")));
    add->setPopupMode(QToolButton::MenuButtonPopup);
    auto *addMenu = new QMenu(add);
    fill(addMenu, {{"Add Attribute"},
                   {"Add/Remove objectClass"},
                   {"-"},
                   {"New User", nullptr, "images/User_16x16.gif"},
                   {"New Group", nullptr, "images/Group_16x16.gif"},
                   {"-"},
                   {"New Entry like this entry"},
                   {"New Entry from scratch"},
                   {"-"},
                   {"New Entry Wizard", nullptr, "images/New_Entry_Wizard_16x16.gif"}});
    fill(submenu(addMenu, QStringLiteral("Menu Item")), {{"Select"}});
    // The menu is attached after it has been filled, and the arrow beside the button opens it. It
    // is owned by the button.
    add->setMenu(addMenu);
    cornerLayout->addWidget(add);
    auto *refresh = new QToolButton(corner);
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setIcon(prototypeIcon(QStringLiteral("images/Referesh_9x9.gif")));
    cornerLayout->addWidget(refresh);
    // The two toggles act on the main window's panes; there is none here,
    // so they do nothing.
    m_connectionsListButton = new QToolButton(corner);
    m_connectionsListButton->setToolTip(QStringLiteral("Show list of Connections"));
    m_connectionsListButton->setIcon(prototypeIcon(QStringLiteral("images/Connections_9x9.gif")));
    cornerLayout->addWidget(m_connectionsListButton);
    m_logWindowButton = new QToolButton(corner);
    m_logWindowButton->setToolTip(QStringLiteral("Show log window "));
    m_logWindowButton->setIcon(prototypeIcon(QStringLiteral("images/Console_9x9.gif")));
    cornerLayout->addWidget(m_logWindowButton);
    auto *arrow = new QToolButton(corner);
    arrow->setIcon(prototypeIcon(QStringLiteral("images/Arrow_9x9.gif")));
    // With this policy a right click lists the button's own actions, so the two actions added
    // below need no menu object.
    arrow->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *checkItem = new QAction(arrow);
    checkItem->setCheckable(true);
    arrow->addAction(checkItem);
    arrow->addAction(new QAction(QStringLiteral("Save As.."), arrow));
    cornerLayout->addWidget(arrow);
    // The folder has to exist by now, which is why the constructor creates it before it calls this
    // method. The folder takes ownership of the corner widget.
    m_connectionFolder->setCornerWidget(corner, Qt::TopRightCorner);

    // Last, because it attaches menus to m_entryTree and m_attributeTable, which must have been
    // created.
    buildTreeMenus();
    return sash;
}

QWidget *TestLdap::buildSqlView()
{
    auto *view = new QSplitter(Qt::Vertical);
    m_sqlText = new QPlainTextEdit(view);
    m_sqlDocument = new TextFileDocument(m_sqlText);
    // QPlainTextEdit accepts only a document whose layout is a QPlainTextDocumentLayout, so the
    // layout has to be set before setDocument on the next line.
    m_sqlDocument->setDocumentLayout(new QPlainTextDocumentLayout(m_sqlDocument));
    m_sqlText->setDocument(m_sqlDocument);
    new CSourceHighlighter(CTextTools::Kind::Sql, m_sqlDocument);

    auto *panel = new QWidget(view);
    auto *grid = new QGridLayout(panel);
    auto *hint = plain(
        QStringLiteral("Double Click, Right Click to Select Multiple Values or Drag to add to the SQL Pane"), panel);
    QFont hintFont = hint->font();
    hintFont.setPointSize(8);
    hint->setFont(hintFont);
    hint->setStyleSheet(QStringLiteral("color: darkblue"));
    // The grid has six columns. In row 0 the hint spans columns 0 to 2, the scopes take 3 and the
    // limit spans 4 and 5. In row 1 the five pick lists take columns 0 to 4 and the buttons column
    // 5.
    grid->addWidget(hint, 0, 0, 1, 3);
    auto *scopes = new QHBoxLayout;
    // Radio buttons with the same parent exclude one another, so no button group is needed. None
    // is checked at the start.
    for (const char *label : {"Scope One", "Scope Sub", "SQL Scope"})
        scopes->addWidget(new QRadioButton(QString::fromLatin1(label), panel));
    grid->addLayout(scopes, 0, 3, 1, 1);
    auto *limit = new QHBoxLayout;
    limit->addWidget(plain(QStringLiteral("Max Results:"), panel));
    m_maxResults = new QLineEdit(QStringLiteral("1000"), panel);
    m_maxResults->setFixedWidth(66);
    limit->addWidget(m_maxResults);
    limit->addStretch();
    grid->addLayout(limit, 0, 4, 1, 2);
    for (int column = 0; column < 5; ++column) {
        // Column 2 gets a tree and the other four get lists. The cast is needed because the two
        // pointer types have no common type for the conditional expression; with one side as
        // QWidget* the other converts.
        QWidget *pick = column == 2 ? static_cast<QWidget *>(new QTreeWidget(panel)) : new QListWidget(panel);
        if (auto *tree = qobject_cast<QTreeWidget *>(pick))
            tree->setHeaderHidden(true);
        if (column == 3) {
            // The static cast holds because column 3 is always created as a list above. If the
            // tree moved to this column, the cast would be wrong without any warning.
            auto *values = static_cast<QListWidget *>(pick);
            values->setSelectionMode(QAbstractItemView::MultiSelection);
            values->setContextMenuPolicy(Qt::ActionsContextMenu);
            values->addAction(new QAction(QStringLiteral("Add to the SQL"), values));
        }
        grid->addWidget(pick, 1, column);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Run"), panel));
    buttons->addWidget(new QPushButton(QStringLiteral("Export"), panel));
    buttons->addWidget(new QPushButton(QStringLiteral("Show History"), panel));
    buttons->addWidget(link(QStringLiteral("Browse Attribute List"), panel));
    buttons->addWidget(link(QStringLiteral("Show SQL Examples"), panel));
    grid->addLayout(buttons, 1, 5);
    view->setSizes({206, 241});

    // The SQL text's own menu, its items enabled as the text and the
    // clipboard allow when it opens.
    m_sqlTextMenu = new QMenu(m_sqlText);
    QAction *run = m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Run16x16.gif")), QStringLiteral("Run SQL"));
    Q_UNUSED(run);
    m_sqlTextMenu->addSeparator();
    QAction *undo = m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Undo16x16.gif")), QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    // Keeps the shortcut text out of the popup, so Undo looks like the entries beside it that have
    // no shortcut.
    undo->setShortcutVisibleInContextMenu(false);
    connect(undo, &QAction::triggered, m_sqlText, &QPlainTextEdit::undo);
    connect(m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Redo16x16.gif")), QStringLiteral("Redo")),
            &QAction::triggered, m_sqlText, &QPlainTextEdit::redo);
    m_sqlTextMenu->addSeparator();
    connect(m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Cut_16x16.gif")), QStringLiteral("Cut")),
            &QAction::triggered, m_sqlText, &QPlainTextEdit::cut);
    connect(m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Copy_16x16.gif")), QStringLiteral("Copy")),
            &QAction::triggered, m_sqlText, &QPlainTextEdit::copy);
    connect(m_sqlTextMenu->addAction(prototypeIcon(QStringLiteral("Paste_16x16.gif")), QStringLiteral("Paste")),
            &QAction::triggered, m_sqlText, &QPlainTextEdit::paste);
    m_sqlTextMenu->addSeparator();
    connect(m_sqlTextMenu->addAction(QStringLiteral("Find/Replace")), &QAction::triggered, this, [this] {
        // The dialog works on the same document and editor as the pane. It does not block, and it
        // deletes itself when closed.
        auto *dialog = new FindReplaceDialog(this, m_sqlDocument, m_sqlText);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    connect(m_sqlTextMenu->addAction(QStringLiteral("Select All")), &QAction::triggered, m_sqlText,
            &QPlainTextEdit::selectAll);
    // The states are worked out just before the menu appears, so no signal from the text or the
    // clipboard has to be followed in between.
    connect(m_sqlTextMenu, &QMenu::aboutToShow, this, &TestLdap::updateSqlTextMenu);
    m_sqlText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sqlText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_sqlTextMenu->popup(m_sqlText->mapToGlobal(at)); });
    return view;
}

void TestLdap::updateSqlTextMenu()
{
    // Matches the actions by their displayed text, so renaming an entry in buildSqlView means
    // renaming it here too; an unmatched entry simply keeps its state. With an empty text and text
    // on the clipboard, for example, Paste is enabled while Copy, Cut, Select All, Find/Replace
    // and Run SQL are not.
    const bool hasText = !m_sqlText->document()->isEmpty();
    const bool hasSelection = m_sqlText->textCursor().hasSelection();
    // May be null if the clipboard cannot be read, hence the test before hasText below.
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    for (QAction *action : m_sqlTextMenu->actions()) {
        const QString text = action->text();
        if (text == QLatin1String("Undo"))
            action->setEnabled(m_sqlDocument->isUndoAvailable());
        else if (text == QLatin1String("Redo"))
            action->setEnabled(m_sqlDocument->isRedoAvailable());
        else if (text == QLatin1String("Copy") || text == QLatin1String("Cut"))
            action->setEnabled(hasSelection);
        else if (text == QLatin1String("Select All") || text == QLatin1String("Find/Replace")
                 || text == QLatin1String("Run SQL"))
            action->setEnabled(hasText);
        else if (text == QLatin1String("Paste"))
            action->setEnabled(clipboard && clipboard->hasText());
    }
}

void TestLdap::buildTreeMenus()
{
    m_entryTreeMenu = new QMenu(m_entryTree);
    // Submenus and plain rows alternate here because each call appends at the end. The separators
    // at the start of the following lists therefore come right after the submenu before them.
    fill(submenu(m_entryTreeMenu, QStringLiteral("New Entry"), "New_Entry.gif"),
         {{"New User", "Ctrl+Shift+U", "user_16x16.gif"},
          {"New Group", "Ctrl+Shift+G", "group_16x16.gif"},
          {"-"},
          {"New Entry like this entry", "Ctrl+Shift+E"},
          {"New Entry from scratch      ", "Ctrl+Shift+N"},
          {"-"},
          {"New Entry Wizard", nullptr, "New_Entry_Wizard_16x16.gif"}});
    fill(m_entryTreeMenu, {{"-"},
                           {"Searc&h", "Ctrl+H", "search_16x16-2.gif"},
                           {"-"},
                           {"Cut", "Ctrl+X", "Cut_16x16.gif"},
                           {"&Copy", "Ctrl+C", "Copy_16x16.gif"},
                           {"Paste", "Ctrl+V", "Paste_16x16.gif"},
                           {"-"},
                           {"Copy DN"},
                           {"-"},
                           {"Up", "F4", "upl_16x16.gif"},
                           {"Back", "Alt+Left", "back_16x16.gif"},
                           {"Forward", "Alt+Right", "forward_16x16.gif"},
                           {"-"},
                           {"Rename", "F2"},
                           {"Delete", "Del"}});
    fill(submenu(m_entryTreeMenu, QStringLiteral("Advanced")),
         {{"Copy DN"},
          {"Copy URL"},
          {"-"},
          {"Copy Entry as LDIF (DN Only)"},
          {"Copy Entry as LDIF (all attributes)"},
          {"-"},
          {"Copy Entry as CSV (DN Only)"},
          {"Copy Entry as CSV (all attributes)"}});
    fill(m_entryTreeMenu, {{"-"},
                           {"Refresh", "F5", "Referesh_16x16.gif"},
                           {"-"},
                           {"Add or Remove Group Membership"},
                           {"Change Group Membership"},
                           {"-"}});
    fill(submenu(m_entryTreeMenu, QStringLiteral("Export")), {{"LDIF Export", nullptr, "Ldif_16x16-2.gif"},
                                                              {"DSML Export"},
                                                              {"CSV Export", nullptr, "CVS_16x16-2.gif"},
                                                              {"Excel Export", nullptr, "Xls_16x16.gif"}});
    fill(submenu(m_entryTreeMenu, QStringLiteral("Import")), {{"LDIF Import"}, {"DSML Import"}});
    fill(m_entryTreeMenu, {{"-"}, {"Connection Settings..."}, {"-"}, {"Prop&erties", "Alt+Return"}});
    m_entryTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to map it. Mapping from the tree itself would shift the menu by the frame.
    connect(m_entryTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_entryTreeMenu->popup(m_entryTree->viewport()->mapToGlobal(at)); });

    m_attributeTableMenu = new QMenu(m_attributeTable);
    fill(m_attributeTableMenu, {{"Add Attribute", "Ctrl+Shift++"},
                                {"Add/Remove Object Classes", "Ctrl+Shift+O"},
                                {"New Value", "Ctrl++"},
                                {"-"},
                                {"Edit", nullptr, "Edit_11x11.gif"},
                                {"Delete Attribute/Value", "Ctrl+-", "Minus_11x11.gif"}});
    // Filled by its own loop because fill makes plain actions, while these editor entries have to
    // be checkable. The last entry is a plain one and goes through fill again.
    QMenu *editWith = submenu(m_attributeTableMenu, QStringLiteral("Edit Value With"));
    for (const MenuRow &row : {MenuRow{"Text Editor", nullptr, "images/TextEditor_16x16.gif"}, MenuRow{"-"},
                               MenuRow{"Boolean Editor", nullptr, "images/BooleanEditor_16x16.gif"},
                               MenuRow{"DN Editor", nullptr, "images/DnEditor_16x16.gif"},
                               MenuRow{"File/Hex Dialog", nullptr, "images/FileEditor_16x16.gif"},
                               MenuRow{"Image Editor", nullptr, "images/ImageEditor_16x16.gif"},
                               MenuRow{"Number Editor", nullptr, "images/NumberEditor_16x16.gif"},
                               MenuRow{"Password Editor", nullptr, "images/PasswordEditor_16x16.gif"},
                               MenuRow{"Generalized Time Editor", nullptr, "images/GeneralizedTimeEditor_16x16.gif"}}) {
        if (QLatin1String(row.label) == QLatin1String("-")) {
            editWith->addSeparator();
            continue;
        }
        QAction *check = editWith->addAction(prototypeIcon(QString::fromLatin1(row.image)), QString::fromLatin1(row.label));
        // No action group joins these entries, so checking one does not clear another.
        check->setCheckable(true);
    }
    fill(editWith, {{"-"}, {"Restore Default Editor"}});
    // Where two separators follow each other, as near the end of this list, QMenu shows them as
    // one by default.
    fill(m_attributeTableMenu, {{"-"},
                                {"Locate DN in DIT", "F3"},
                                {"Show Attribute in Schema Browser"},
                                {"-"},
                                {"&Copy Value", "Ctrl+C", "Copy_16x16.gif"},
                                {"Paste", "Ctrl+V", "Paste_16x16.gif"},
                                {"Copy Attribute &Name", "Ctrl+N"},
                                {"Select &All", "Ctrl+A"},
                                {"-"},
                                {"-"},
                                {"Reload Attributes", "F5", "Referesh_16x16.gif"},
                                {"-"},
                                {"Prop&erties", "Alt+Return"}});
    m_attributeTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_attributeTable, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_attributeTableMenu->popup(m_attributeTable->viewport()->mapToGlobal(at));
    });
}

QWidget *TestLdap::buildWelcomePage()
{
    auto *page = new QWidget;
    // A child widget does not paint its own background by default, so the white palette below
    // would have no effect without this.
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(0);

    auto *header = new QWidget(page);
    auto *headerRow = new QHBoxLayout(header);
    auto *version = new QGridLayout;
    version->addWidget(plain(QStringLiteral("Version: "), header), 0, 0);
    auto *versionText = new QLineEdit(QCoreApplication::applicationVersion(), header);
    versionText->setReadOnly(true);
    version->addWidget(versionText, 0, 1);
    version->addWidget(plain(QStringLiteral("Release Date:"), header), 1, 0);
    version->addWidget(new QLineEdit(QStringLiteral("2026-12-31"), header), 1, 1);
    headerRow->addLayout(version, 1);
    struct LinkCell
    {
        const char *icon;
        const char *label;
    };
    // The label doubles as the key: the test below picks out "Options" by this text, and any other
    // label leads to the product's address.
    for (const LinkCell &cell : {LinkCell{"images/GoHome_16x16.gif", "Product Home"},
                                 LinkCell{"images/GetSupport_16x16.gif", "Get Support"},
                                 LinkCell{"images/OnlineHelp_16x16.gif", "Online Help"},
                                 LinkCell{"images/Options_16x16.gif", "Options"}}) {
        auto *column = new QVBoxLayout;
        auto *icon = new QLabel(header);
        icon->setPixmap(prototypeIcon(QString::fromLatin1(cell.icon)).pixmap(16, 16));
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        QLabel *anchor = link(QString::fromLatin1(cell.label), header);
        column->addWidget(anchor);
        headerRow->addLayout(column);
        // Only the product's own web address is opened; Options opens the
        // Preferences window.
        if (QLatin1String(cell.label) == QLatin1String("Options")) {
            // Kept as a member, unlike the other three links. A click calls preferencesOpener if
            // one has been set and otherwise does nothing; the empty string asks for no particular
            // page.
            m_optionsLink = anchor;
            connect(anchor, &QLabel::linkActivated, this, [this] {
                if (preferencesOpener)
                    preferencesOpener(this, QString());
            });
        } else {
            connect(anchor, &QLabel::linkActivated, this,
                    [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(productAddress))); });
        }
    }
    layout->addWidget(header);

    auto *title = new QHBoxLayout;
    auto *banner = plain(QStringLiteral("Getting Started"), page);
    QFont bannerFont = banner->font();
    bannerFont.setPointSize(12);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setStyleSheet(QStringLiteral("color: blue"));
    title->addWidget(banner);
    auto *dontShow = new QCheckBox(QStringLiteral("Don't show this next time"), page);
    dontShow->setToolTip(QStringLiteral("You can always open this screen from the menu Help --> Welcome "));
    title->addWidget(dontShow, 1, Qt::AlignRight);
    connect(dontShow, &QCheckBox::clicked, this, [] {
        // Has to be a reference to the shared preferences. Changes to a copy would be lost when
        // the handler ends.
        Preferences &p = SettingsStore::getInstance()->preferences();
        p.showWelcomeScreen = false;
        // Makes sure that after the click at least one of the three other choices is set. With
        // showNothing and showNewConnectionWizard both false, showConnectionDialog becomes true;
        // if either is true, the dialog flag is left as it was.
        if (!p.showNothing && !p.showNewConnectionWizard)
            p.showConnectionDialog = true;
    });
    layout->addLayout(title);

    // The link texts below use the host names and ports as they are while the page is being built.
    // The click handler further down reads the preferences again, so it connects to the current
    // values.
    const Preferences &prefs = SettingsStore::getInstance()->preferences();
    auto *actions = new QGridLayout;
    actions->setVerticalSpacing(6);
    // Comes straight from the cache, without the red square of prototypeIcon, and is loaded once
    // for the arrow labels below.
    const QPixmap arrow = ImageCache::pixmap(QStringLiteral("images/ButtonArrow_14x14.gif"));
    auto arrowLabel = [&] {
        auto *l = new QLabel(page);
        l->setPixmap(arrow);
        return l;
    };
    // The arrow is placed without raising the counter, so the link after it shares its row; links
    // and descriptions then move it on. The first group takes rows 0 and 1, the second 2 and 3,
    // the first test rows 4 to 6 and the second 7 to 9.
    int row = 0;
    actions->addWidget(arrowLabel(), row, 0);
    QLabel *create = link(QStringLiteral("Create a new Connection"), page);
    connect(create, &QLabel::linkActivated, this,
            [this] { NewConnectionWizard::openWizard(this, *SettingsStore::getInstance(), m_connectionFolder, this); });
    actions->addWidget(create, row++, 1);
    actions->addWidget(plain(QStringLiteral("Run a wizard for creating a new connection"), page), row++, 1);
    actions->addWidget(arrowLabel(), row, 0);
    actions->addWidget(link(QStringLiteral("Open an existing connection"), page), row++, 1);
    actions->addWidget(plain(QStringLiteral("Invokes a dialog for opening existing connection"), page), row++, 1);

    actions->addWidget(arrowLabel(), row, 0);
    m_testLink1 = link(QStringLiteral("Test Connection to a public ldap server (%1:%2)")
                           .arg(prefs.testServer1HostName, prefs.testServer1Port),
                       page);
    m_configure1 = configurer(page);
    actions->addWidget(testRow(m_testLink1, m_configure1, page), row++, 1);
    m_testText1 = plain(
        QStringLiteral("Creates a non-ssl connection to %1 , if the server is available.").arg(prefs.testServer1HostName),
        page);
    actions->addWidget(m_testText1, row++, 1);
    actions->addWidget(plain(QStringLiteral("Requires internet connection"), page), row++, 1);
    actions->addWidget(arrowLabel(), row, 0);
    m_testLink2 = link(QStringLiteral("Test SSL Connection to a public ldap server (%1:%2)")
                           .arg(prefs.testServer2HostName, prefs.testServer2Port),
                       page);
    m_configure2 = configurer(page);
    actions->addWidget(testRow(m_testLink2, m_configure2, page), row++, 1);
    m_testText2 = plain(
        QStringLiteral("Creates a SSL connection to %1 server, if the server is available.").arg(prefs.testServer2HostName),
        page);
    actions->addWidget(m_testText2, row++, 1);
    actions->addWidget(plain(QStringLiteral("Requires internet connection"), page), row++, 1);
    // Shared by both test links; the flag chooses server 1 or server 2 and is also passed to the
    // dialog. The lambda is a local, so the two connections at the end copy it instead of
    // referring to it.
    const auto testConnect = [this](bool ssl) {
        const Preferences &p = SettingsStore::getInstance()->preferences();
        // Lives on the stack and is destroyed as soon as openDialog returns, in contrast to the
        // Open Connection dialog of the tool bar.
        DemoServerConnectDialog dialog(this, ssl ? p.testServer2HostName : p.testServer1HostName,
                                       ssl ? p.testServer2Port : p.testServer1Port, ssl, m_connectionFolder, this);
        dialog.openDialog();
    };
    // The two description lines respond to a double click as well as the icons, so the settings
    // can be reached even while the icons are hidden.
    for (QLabel *configure : {m_configure1, m_configure2, m_testText1, m_testText2})
        new DoubleClickAction(configure, [this] {
            if (preferencesOpener)
                preferencesOpener(this, testConnectionsPageKey());
        });
    connect(m_testLink1, &QLabel::linkActivated, this, [testConnect] { testConnect(false); });
    connect(m_testLink2, &QLabel::linkActivated, this, [testConnect] { testConnect(true); });
    actions->setColumnStretch(1, 1);
    layout->addLayout(actions);
    layout->addStretch();
    return page;
}

void TestLdap::busy(bool on)
{
    // Override cursors form a stack, so every call with true needs exactly one with false, on
    // early returns and after exceptions too. Overlapping reads may nest; the wait cursor goes
    // away when the last of them has finished.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Adds one directory entry beneath parent and stores in its roles what expandTreeItem and
// showEntry will need. It asks the server nothing: whether the entry gets an expander follows from
// the row's child hint alone.
void TestLdap::addEntryItem(QTreeWidgetItem *parent, const SortableNameRow &row)
{
    auto *child = new QTreeWidgetItem(parent, {PrototypeDirectory::firstRdn(row.dn)});
    child->setData(0, ChildDnRole, row.dn);
    child->setData(0, ParentDnRole, row.parentDn);
    // Exactly false means "not read yet". The root and the placeholders leave this role unset, and
    // expandTreeItem treats unset like already read.
    child->setData(0, AlreadyExpandedRole, false);
    IconCursorCache *icons = IconCursorCache::instance();
    const QString hint = row.childHint.value_or(QString());
    int image = IconCursorCache::ClosedFolder;
    int expanded = IconCursorCache::OpenFolder;
    // For an ordinary entry, anything but FALSE gives an expander: no hint or TRUE does, "false"
    // in any case does not. An unknown hint thus still lets the user try.
    bool placeholder = hint.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
    if (row.isPerson || row.isGroup) {
        // Persons and groups look the same open and closed. An entry that is both is shown as a
        // person.
        image = expanded = row.isPerson ? IconCursorCache::User : IconCursorCache::Group;
        // Stricter than for ordinary entries: a person or group gets the expander if there is no
        // hint or the hint is TRUE. Any other text, which would give a folder its expander, gives
        // none here.
        placeholder = !row.childHint || hint.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    }
    child->setIcon(0, icons->image(image));
    child->setData(0, ImageExpandedRole, QIcon(icons->image(expanded)));
    child->setData(0, ImageCollapsedRole, QIcon(icons->image(image)));
    if (placeholder)
        new QTreeWidgetItem(child);
    child->setData(0, HasEmptyChildsRole, placeholder);
}

void TestLdap::connectAndFillTree(const QString &baseDn)
{
    IconCursorCache *icons = IconCursorCache::instance();
    // An empty base DN is displayed as RootDSE, but the read below still receives the empty
    // string. The root gets neither a DN nor an expanded mark, so showEntry and expandTreeItem
    // both pass over it.
    auto *root = new QTreeWidgetItem(m_entryTree, {baseDn.isEmpty() ? QStringLiteral("RootDSE") : baseDn});
    root->setIcon(0, icons->image(IconCursorCache::ClosedFolder));
    root->setData(0, ImageExpandedRole, QIcon(icons->image(IconCursorCache::OpenFolder)));
    root->setData(0, ImageCollapsedRole, QIcon(icons->image(IconCursorCache::ClosedFolder)));
    // Taken before the read, because showConnection can run while runAnswering lets the window
    // handle events, and it deletes this root.
    const quint64 generation = m_treeGeneration;
    QList<SortableNameRow> rows;
    UiHandoff::runAnswering([&] { rows = m_directory->readChildRows(baseDn, QString::fromLatin1(searchFilter)); });
    if (generation != m_treeGeneration)
        return; // the tree was filled anew meanwhile: root is gone
    for (const SortableNameRow &row : std::as_const(rows))
        addEntryItem(root, row);
    // Emits itemExpanded, which changes the root to the open folder. No second read follows, since
    // the root has no expanded mark.
    root->setExpanded(true);
    // Reached only after a read that succeeded and was not overtaken by a newer fill.
    m_treeFilled = true;
}

void TestLdap::expandTreeItem(QTreeWidgetItem *item)
{
    // The comparison is with a real false, so items without the role stop here as well. This also
    // ends a second expansion while the first read is still running, because the mark is set to
    // true before the read starts.
    if (!item || item->data(0, AlreadyExpandedRole) != QVariant(false))
        return;
    busy(true);
    try {
        // Removes the blank child that gave the item its expander; otherwise it would stay as an
        // empty line above the real entries.
        if (item->data(0, HasEmptyChildsRole) == QVariant(true))
            qDeleteAll(item->takeChildren());
        item->setData(0, HasEmptyChildsRole, false);
        const QString dn = item->data(0, ChildDnRole).toString();
        // Read on a worker; the window answers meanwhile.
        item->setData(0, AlreadyExpandedRole, true);
        // The item pointer is valid after the read only if this number has not changed.
        const quint64 generation = m_treeGeneration;
        QList<SortableNameRow> rows;
        UiHandoff::runAnswering([&] { rows = m_directory->readChildRows(dn, QString::fromLatin1(searchFilter)); });
        if (generation != m_treeGeneration) {
            // This return skips the call at the end of the method, so the wait cursor has to be
            // taken back here.
            busy(false);
            return; // the tree was filled anew meanwhile: item is gone
        }
        for (const SortableNameRow &row : std::as_const(rows))
            addEntryItem(item, row);
    } catch (const std::exception &e) {
        item->setData(0, AlreadyExpandedRole, false); // read again on the next expansion
        qWarning().noquote() << "Prototype: expanding" << item->text(0) << "failed:" << e.what();
    }
    busy(false);
}

void TestLdap::showEntry(QTreeWidgetItem *item)
{
    if (!item || !item->data(0, ChildDnRole).isValid())
        return; // the root has no entry of its own
    busy(true);
    try {
        // Read on a worker; only the latest entry asked for is shown.
        const quint64 read = ++m_entryReads;
        const QString dn = item->data(0, ChildDnRole).toString();
        QList<AttributeRow> rows;
        UiHandoff::runAnswering([&] { rows = m_directory->readEntryRows(dn, QString::fromLatin1(searchFilter)); });
        if (read != m_entryReads) {
            busy(false);
            return;
        }
        // The old rows go only once the new ones have arrived. After a failed read the table
        // therefore still shows the entry that was displayed before.
        m_attributeRows->removeRows(0, m_attributeRows->rowCount());
        for (const AttributeRow &row : rows) {
            auto *name = new QStandardItem(row.attributeName);
            // Only the value column can be edited; the attribute name is fixed.
            name->setEditable(false);
            m_attributeRows->appendRow({name, new QStandardItem(row.valueText)});
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Prototype: reading" << item->text(0) << "failed:" << e.what();
    }
    busy(false);
}

void TestLdap::buildSchemaRoot()
{
    IconCursorCache *icons = IconCursorCache::instance();
    const QIcon closed(icons->image(IconCursorCache::ClosedFolderEmpty));
    const QIcon open(icons->image(IconCursorCache::OpenFolderEmpty));
    // The root never gets RootElementRole, and expandSchemaItem and showSchemaItem use that to
    // pass over it. Expanding it at the end of this method therefore loads nothing.
    auto *root = new QTreeWidgetItem(m_schemaTree, {QStringLiteral("schema")});
    root->setData(0, AlreadyExpandedRole, false);
    for (QTreeWidgetItem *item : {root}) {
        item->setIcon(0, closed);
        item->setData(0, ImageExpandedRole, open);
        item->setData(0, ImageCollapsedRole, closed);
    }
    // These labels are also keys: expandSchemaItem passes the item's text to
    // listSchemaElementNames, and showSchemaItem passes it on as the kind. Changing a label for
    // display would change the lookup too.
    for (const char *kind : {"attributeTypes", "objectClasses", "matchingRules", "Syntax"}) {
        auto *child = new QTreeWidgetItem(root, {QString::fromLatin1(kind)});
        child->setData(0, HasEmptyChildsRole, true);
        child->setData(0, AlreadyExpandedRole, false);
        child->setData(0, RootElementRole, true);
        child->setIcon(0, closed);
        child->setData(0, ImageExpandedRole, open);
        child->setData(0, ImageCollapsedRole, closed);
        new QTreeWidgetItem(child);
    }
    root->setExpanded(true);
}

void TestLdap::expandSchemaItem(QTreeWidgetItem *item)
{
    // Lets only the four kinds through, and each of them once. The names beneath them carry false
    // in RootElementRole and the root carries nothing, so both stop here.
    if (!item || item->data(0, AlreadyExpandedRole) != QVariant(false)
        || item->data(0, RootElementRole) != QVariant(true))
        return;
    // Until the schema has come the kind keeps its expander for a later try.
    if (!m_directory->schemaLoaded())
        return;
    busy(true);
    if (item->data(0, HasEmptyChildsRole) == QVariant(true))
        qDeleteAll(item->takeChildren());
    item->setData(0, HasEmptyChildsRole, false);
    const QIcon attributes(IconCursorCache::instance()->image(IconCursorCache::Attributes));
    for (const QString &name : m_directory->listSchemaElementNames(item->text(0))) {
        auto *child = new QTreeWidgetItem(item, {name});
        child->setData(0, HasEmptyChildsRole, false);
        child->setData(0, AlreadyExpandedRole, false);
        child->setData(0, RootElementRole, false);
        // The kind is stored with each name because describeSchemaElement needs both to find the
        // definition.
        child->setData(0, ParentNameRole, item->text(0));
        child->setIcon(0, attributes);
        child->setData(0, ImageExpandedRole, attributes);
        child->setData(0, ImageCollapsedRole, attributes);
    }
    // Set after the names are in. The early return above, when the schema is not there yet, leaves
    // the mark false, so the next expansion tries again.
    item->setData(0, AlreadyExpandedRole, true);
    busy(false);
}

void TestLdap::showSchemaItem(QTreeWidgetItem *item)
{
    // The role has three states: unset for the root and the placeholders, true for a kind, false
    // for a single element. A null item, as after the tree is cleared, ends here too.
    if (!item || !item->data(0, RootElementRole).isValid())
        return; // the "schema" root leaves the table as it was
    SchemaDefinition rows;
    if (item->data(0, RootElementRole) == QVariant(true)) {
        rows.append(OidNameRow(QStringLiteral("Name"), item->text(0)));
    } else {
        busy(true);
        // If no definition is found, an empty list is used, so the table is emptied instead of
        // keeping the previous element's rows.
        rows = m_directory->describeSchemaElement(item->data(0, ParentNameRole).toString(), item->text(0))
                   .value_or(SchemaDefinition{});
        busy(false);
    }
    // For a kind such as "objectClasses" the table ends up with one row, Name and that text. For
    // an element it gets one row per part of the definition, with an empty cell where a part has
    // no value.
    m_schemaRows->removeRows(0, m_schemaRows->rowCount());
    for (const OidNameRow &row : rows)
        m_schemaRows->appendRow({new QStandardItem(row.name), new QStandardItem(row.value.value_or(QString()))});
}
