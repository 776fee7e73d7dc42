/*
 * Runs one directory connection's tab: it owns the DirectorySession, shows it as a tree and table,
 * a schema browser and search results, and passes state to the main window. The session reports
 * back through receivers and signals wired up in connectSession before anything is loaded. The
 * status line, labels and tool bar are shared by all sessions through MorrickMainApp, so several
 * methods first check that this tab is the current one. Schema nodes are filled when first opened
 * and filled anew once a schema has been read.
 */
#include "shell/ConnectionSessionTab.h"

#include "session/BackgroundJob.h"
#include "session/LatestRequest.h"
#include "browse/BusyCursor.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "browse/EntryTableView.h"
#include "shell/DirectoryTreeMenu.h"
#include "edit/TreeEntryDrop.h"
#include "shell/EntryToolBar.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/ReferralFollowingSearch.h"
#include "ldap/LdapException.h"
#include "ui/ErrorReporter.h"
#include "platform/UiHandoff.h"
#include "ldap/LdapConnection.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"
#include "ui/IconCursorCache.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"
#include "session/SessionLog.h"
#include "session/SessionRequest.h"
#include "connections/SettingsStore.h"

#include <algorithm>

#include <QDebug>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data of the Schema View's nodes.
constexpr int CategoryRole = Qt::UserRole;       // "attributeTypes", ... on every node below the root
constexpr int ExpandedRole = Qt::UserRole + 1;   // the category node was filled
constexpr int ElementRole = Qt::UserRole + 2;    // a schema element's name

// A detail table cell: a header click orders the rows by the column's
// text ignoring case.
class SchemaTableCell : public QTableWidgetItem
{
public:
    explicit SchemaTableCell(const QString &text) : QTableWidgetItem(text) {}
    // QTableWidget sorts by this operator, so numbers order as text too: 10 comes before 9.
    bool operator<(const QTableWidgetItem &other) const override
    {
        return StringComparator::compareIgnoreCaseThenExact(text(), other.text()) < 0;
    }
};

void showItemsSelected(int count)
{
    // The palette is reset first, since an earlier alert may have left the text red.
    if (QLineEdit *status = MorrickMainApp::statusText) {
        status->setPalette(QPalette());
        status->setText(QString::number(count) + QStringLiteral(" items selected"));
    }
}

QIcon folderIcon(int index)
{
    // An index outside the list of names yields an empty name rather than a read past the end.
    return ImageCache::icon(IconCursorCache::iconNames().value(index));
}

// The status line's fields as the directory views write to them.
StatusLine mainStatusLine()
{
    using Look = StatusLine::Look;
    StatusLine line;
    // The field is looked up at each call, so the writer can be made before the field exists and
    // does nothing while there is none. Plain resets the colours, Alert turns the text red, and
    // any other look leaves the colours as they are.
    line.messageWriter = [](const QString &text, Look look) {
        QLineEdit *status = MorrickMainApp::statusText;
        if (!status)
            return;
        if (look == Look::Plain) {
            status->setPalette(QPalette());
        } else if (look == Look::Alert) {
            QPalette palette = status->palette();
            palette.setColor(QPalette::Text, Qt::red);
            status->setPalette(palette);
        }
        status->setText(text);
    };
    line.itemCountWriter = [](const QString &text, Look look) {
        QLabel *label = MorrickMainApp::itemCountLabel;
        if (!label)
            return;
        // Every look but Kept starts from the default palette, and Alert then adds the red on top;
        // Kept leaves a red count red.
        if (look != Look::Kept)
            label->setPalette(QPalette());
        if (look == Look::Alert) {
            QPalette red = label->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            label->setPalette(red);
        }
        if (text.isEmpty())
            label->clear();
        else
            label->setText(text);
    };
    line.entryInfoWriter = [](const QString &text) {
        if (QLabel *info = MorrickMainApp::entryInfoLabel)
            info->setText(text);
    };
    line.clearer = [] { MorrickMainApp::clearStatusLine(); };
    return line;
}

} // namespace

ConnectionSessionTab::ConnectionSessionTab(QWidget *shell, const ConnectionPtr &record, QTabWidget *outerFolder,
                                           std::unique_ptr<LdapConnection> connection, std::shared_ptr<TlsSession> tls)
    : QWidget(nullptr)
    , m_shell(shell)
    , m_session(std::make_unique<DirectorySession>(record, std::move(connection), nullptr, std::move(tls)))
    , m_outerFolder(outerFolder)
{
    // The order counts: receivers are connected before the schema is requested, so that its
    // signals find them, and the layout comes before it because those signals refill the schema
    // tree. The tab joins its folder before the tool bar is applied and the base level is read.
    connectSession();
    buildLayout();
    m_session->loadSchema();
    buildSessionTab();
    buildEntryToolbar(m_browser);
    m_browser->loadBaseDnLevel();
}

ConnectionSessionTab::ConnectionSessionTab(const ConnectionPtr &record, QWidget *parent)
    : QWidget(parent)
    , m_shell(parent)
    , m_session(std::make_unique<DirectorySession>(record, nullptr))
{
    // This form has no connection: it builds the views but reads no schema, joins no outer folder
    // and loads no entries.
    connectSession();
    buildLayout();
}

ConnectionSessionTab::~ConnectionSessionTab()
{
    // The session goes with its tab: its log is finished and its jobs halted
    // before the widgets that show them.
    m_session.reset();
}

void ConnectionSessionTab::connectSession()
{
    // Capturing the bare this is sound because the destructor destroys the session, and this
    // receiver with it, before the rest of the tab.
    m_session->setRequestFailureReceiver([this](std::exception_ptr error, const QString &message) {
        ErrorReporter::reportError(m_shell, m_session->sessionLog(), error, message, QStringLiteral("Error Occured"));
    });
    connect(m_session.get(), &DirectorySession::serverCertificateChanged, this,
            &ConnectionSessionTab::showServerCertificateState);
    // A referral the tree or a search could not follow: its entries are
    // missing, and the status line says which.
    m_session->setReferralNoticeReceiver([this](const QString &message) { showStatusAlert(message); });
    // The schema is read on a worker as the session opens, and again when
    // the Schema View is shown while it is unread.
    connect(m_session.get(), &DirectorySession::schemaRead, this, &ConnectionSessionTab::refillSchemaKinds);
    connect(m_session.get(), &DirectorySession::schemaUnread, this, &ConnectionSessionTab::showStatusAlert);
}

RebindDialog::Binder ConnectionSessionTab::rebinder() const
{
    // The session is held by a guarded pointer because the dialog may call the binder after the
    // tab is gone. The outcome reaches done as an exception pointer, where null means the bind
    // succeeded.
    return [session = QPointer<DirectorySession>(m_session.get())](QObject *dialog, int version, const QString &dn,
                                                                    const QByteArray &password,
                                                                    std::function<void(std::exception_ptr)> done) {
        auto *slot = new LatestRequest(dialog);
        // The dialog's Cancel (or close box) abandons the bind.
        if (auto *window = qobject_cast<QDialog *>(dialog))
            QObject::connect(window, &QDialog::finished, slot, &LatestRequest::abandon);
        const SessionRequest *request = SessionRequest::startFor(
            slot, session, {QStringLiteral("Rebind"), QString(), QString()},
            [version, dn, password, done](SessionRequest &bind, LdapConnection &connection) {
                // The failure is caught and carried as a pointer because the result is delivered
                // later, by the returned function. Only an LdapException is turned into an outcome
                // here.
                std::exception_ptr failure;
                try {
                    connection.bind(version, dn, password, bind.stopFlag());
                } catch (const LdapException &) {
                    failure = std::current_exception();
                }
                return std::function<void()>([done, failure] { done(failure); });
            });
        // No request was started, so nothing else would call done; the dialog is told at once
        // instead of waiting.
        if (!request)
            done(std::make_exception_ptr(LdapException(LdapResultCode::ConnectError, QStringLiteral("Not connected"))));
    };
}

void ConnectionSessionTab::showStatusAlert(const QString &message)
{
    // The status line is shared, so a message from a session in the background is dropped rather
    // than shown over another session's text.
    QLineEdit *status = MorrickMainApp::statusText;
    if (MorrickMainApp::currentSession != this || !status)
        return;
    QPalette red = status->palette();
    red.setColor(QPalette::Text, Qt::red);
    status->setPalette(red);
    status->setText(message);
}

ConnectionSessionTab *ConnectionSessionTab::fromTab(QWidget *tabPage)
{
    // Gives null for a page of another type, such as the welcome tab, and for a null page.
    return qobject_cast<ConnectionSessionTab *>(tabPage);
}

ConnectionSessionTab *ConnectionSessionTab::findInFolder(QTabWidget *folder, const QString &connectionName)
{
    if (!folder)
        return nullptr;
    // Returns the first tab whose connection name matches exactly, including case; other pages in
    // the folder are passed over.
    for (int i = 0; i < folder->count(); ++i) {
        ConnectionSessionTab *session = fromTab(folder->widget(i));
        if (session && session->connectionName() == connectionName)
            return session;
    }
    return nullptr;
}

bool ConnectionSessionTab::selectConnectionTab(QTabWidget *folder, const QString &connectionName)
{
    // False tells the caller that no such tab exists, and the folder then keeps its current page.
    ConnectionSessionTab *session = findInFolder(folder, connectionName);
    if (!session)
        return false;
    folder->setCurrentWidget(session);
    return true;
}

void ConnectionSessionTab::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sash = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_sash);

    m_upper = new QWidget(m_sash);
    auto *upperLayout = new QVBoxLayout(m_upper);
    upperLayout->setContentsMargins(4, 4, 4, 4);
    m_innerFolder = new QTabWidget(m_upper);
    m_innerFolder->setTabPosition(QTabWidget::South);
    // A dynamic property that marks this folder, so that a style sheet or a lookup can tell it
    // from other tab widgets.
    m_innerFolder->setProperty("InnerFolder", true);
    upperLayout->addWidget(m_innerFolder);

    // The tree-and-table view is the directory views' to fill; the session
    // provides its tab.
    m_tableViewTab = new QWidget(m_innerFolder);
    m_tableViewTab->setObjectName(QStringLiteral("tableView"));
    m_innerFolder->addTab(m_tableViewTab, tableViewTitle());
    auto *tableViewLayout = new QVBoxLayout(m_tableViewTab);
    tableViewLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = new DirectoryBrowser(m_session.get(), browseContext(), m_tableViewTab);
    DirectoryTreeMenu::install(this, m_browser);
    // Only the session's own tree moves and copies entries by dragging, as
    // the setting stands when the tab is built; results trees never do.
    if (!MorrickMainApp::settingsStore || MorrickMainApp::settingsStore->preferences().enableDragNDrop)
        TreeEntryDrop::install(m_browser);
    tableViewLayout->addWidget(m_browser);
    // Adds the second permanent tab. It has to run before the close buttons are removed below, or
    // the Schema View would keep one.
    buildSchemaView();
    // This setting gives every tab a close button; the loop takes it off the two tabs present now,
    // and tabs added later keep theirs.
    m_innerFolder->setTabsClosable(true);
    for (int i = 0; i < m_innerFolder->count(); ++i)
        m_innerFolder->tabBar()->setTabButton(i, QTabBar::RightSide, nullptr);
    m_innerFolder->setCurrentIndex(0);
    setTabFont();
    // Connected after the first index is set, so the handler does not run while the layout is
    // still being built. The status line is cleared first because its text belongs to the tab just
    // left.
    connect(m_innerFolder, &QTabWidget::currentChanged, this, [this] {
        MorrickMainApp::clearStatusLine();
        activateSelectedInnerTab();
    });
    // Search results tabs close with their close button or the folder's
    // menu; the Table View and Schema View stay.
    connect(m_innerFolder, &QTabWidget::tabCloseRequested, this, &ConnectionSessionTab::closeInnerTab);
    m_innerFolder->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_innerFolder->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *closeThis = menu.addAction(QStringLiteral("Close This Tab"));
        menu.addSeparator();
        QAction *closeSearches = menu.addAction(QStringLiteral("Close All Search Tabs"));
        closeThis->setEnabled(isClosableInnerTab(m_innerFolder->currentIndex()));
        bool searchTabs = false;
        for (int i = 0; i < m_innerFolder->count() && !searchTabs; ++i)
            searchTabs = m_innerFolder->tabText(i).contains(QLatin1String("Search"));
        // Matches by title, so search results and SQL Search tabs both enable this entry; the loop
        // stops at the first hit.
        closeSearches->setEnabled(searchTabs);
        // A dismissed menu returns null, which equals neither action, so nothing closes.
        QAction *chosen = menu.exec(m_innerFolder->tabBar()->mapToGlobal(at));
        if (chosen == closeThis)
            closeInnerTab(m_innerFolder->currentIndex());
        else if (chosen == closeSearches)
            closeSearchTabs();
    });

    // The bottom pane (Console and Connections tabs) starts hidden.
    m_bottomFolder = new QTabWidget(m_sash);
    m_bottomFolder->hide();
    m_sash->addWidget(m_upper);
    m_sash->addWidget(m_bottomFolder);
    m_sash->setStretchFactor(0, 5);
    m_sash->setStretchFactor(1, 1);

    // Comes after the tree's signals are connected, so that opening the root here already runs the
    // expand handler.
    addSchemaNodes();
}

// In the main window's folder the tab is handed to addSession, which is why the method returns
// there. In any other folder it adds itself, and with no folder it stays out of tabs altogether.
void ConnectionSessionTab::buildSessionTab()
{
    if (!m_outerFolder)
        return;
    if (m_outerFolder == MorrickMainApp::connectionTabFolder) {
        // Opening a connection closes the welcome tab.
        if (QWidget *welcome = MorrickMainApp::welcomeTab) {
            // Taking the tab out of the folder does not delete its page, so the page is deleted
            // separately, after the shared pointer to it has been cleared.
            m_outerFolder->removeTab(m_outerFolder->indexOf(welcome));
            MorrickMainApp::welcomeTab = nullptr;
            welcome->deleteLater();
        }
        MorrickMainApp::addSession(this);
        return;
    }
    // The tabs already there get the empty icon, which leaves the new tab as the one with the full
    // icon.
    for (int i = 0; i < m_outerFolder->count(); ++i)
        m_outerFolder->setTabIcon(i, ImageCache::icon(QStringLiteral("images/LdapTopEmpty_16x16.gif")));
    const int index =
        m_outerFolder->addTab(this, ImageCache::icon(QStringLiteral("images/LdapTop_16x16.gif")), connectionName());
    m_outerFolder->setCurrentIndex(index);
}

void ConnectionSessionTab::buildSchemaView()
{
    m_schemaTab = new QWidget(m_innerFolder);
    auto *layout = new QVBoxLayout(m_schemaTab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, m_schemaTab);
    m_schemaTree = new QTreeWidget(split);
    m_schemaTree->setHeaderHidden(true);
    m_schemaTable = new QTableWidget(0, 2, split);
    m_schemaTable->setHorizontalHeaderLabels({QStringLiteral("Attribute Name"), QStringLiteral("Value")});
    m_schemaTable->horizontalHeader()->setSectionsMovable(true);
    m_schemaTable->setColumnWidth(0, 200);
    m_schemaTable->setColumnWidth(1, 200);
    m_schemaTable->horizontalHeader()->setStretchLastSection(true);
    m_schemaTable->verticalHeader()->hide();
    // Rows are the font's height and a third.
    m_schemaTable->verticalHeader()->setMinimumSectionSize(1);
    // Multiplying first keeps the integer division exact enough: a font height of 16 gives 128 / 6
    // = 21, while 8 / 6 alone would round to 1 and leave 16.
    m_schemaTable->verticalHeader()->setDefaultSectionSize(m_schemaTable->fontMetrics().height() * 8 / 6);
    m_schemaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_schemaTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_schemaTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without a settings store the grid lines are shown.
    m_schemaTable->setShowGrid(!MorrickMainApp::settingsStore
                               || MorrickMainApp::settingsStore->preferences().showAttributeTableGridLines);
    // Rows show in definition order until a header is clicked; a second
    // click on the same header reverses the order.
    connect(m_schemaTable->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Compares with the column of the previous click, so m_schemaSortColumn is updated only
        // afterwards. Clicking column 1 three times gives ascending, descending, ascending; a
        // click on column 0 then starts at ascending.
        m_schemaSortOrder = column == m_schemaSortColumn && m_schemaSortOrder == Qt::AscendingOrder
                                ? Qt::DescendingOrder
                                : Qt::AscendingOrder;
        m_schemaSortColumn = column;
        m_schemaTable->horizontalHeader()->setSortIndicatorShown(true);
        m_schemaTable->horizontalHeader()->setSortIndicator(column, m_schemaSortOrder);
        m_schemaTable->sortItems(column, m_schemaSortOrder);
    });
    split->addWidget(m_schemaTree);
    split->addWidget(m_schemaTable);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    m_innerFolder->addTab(m_schemaTab, schemaViewTitle());

    // Names are read from the schema only when a kind is first opened; expandSchemaNode ignores
    // later calls for the same node.
    connect(m_schemaTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        item->setIcon(0, folderIcon(IconCursorCache::OpenFolderEmpty));
        expandSchemaNode(item);
    });
    // Double click or Enter on a kind fills and opens it.
    connect(m_schemaTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        expandSchemaNode(item);
        item->setExpanded(true);
    });
    connect(m_schemaTree, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem *item) { item->setIcon(0, folderIcon(IconCursorCache::ClosedFolderEmpty)); });
    // A selection, also one made anew by Back and Forward, shows the item.
    connect(m_schemaTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem *item = m_schemaTree->currentItem();
        // The signal also comes when a selection is cleared, and the current item may then be
        // unselected; nothing is shown in that case.
        if (!item || !item->isSelected())
            return;
        // Clearing goes first, since it would otherwise wipe the item count written at the end of
        // this handler.
        MorrickMainApp::clearStatusLine();
        MorrickMainApp::recordEntryVisit(this, m_schemaTree, m_schemaTree->indexFromItem(item), m_schemaTable);
        describeSchemaItem(item);
        MorrickMainApp::selectedEntryDn = item->text(0);
        showItemsSelected(int(m_schemaTree->selectedItems().size()));
    });
}

void ConnectionSessionTab::addSchemaNodes()
{
    auto *root = new QTreeWidgetItem(m_schemaTree, {QStringLiteral("Schema")});
    root->setIcon(0, folderIcon(IconCursorCache::ClosedFolderEmpty));
    for (const QString &category : {QStringLiteral("attributeTypes"), QStringLiteral("objectClasses"),
                                    QStringLiteral("matchingRules"), QStringLiteral("Syntax")}) {
        auto *node = new QTreeWidgetItem(root, {category});
        // The category travels with the node as data, and expandSchemaNode uses it to list the
        // names. The root gets none, which is how it is told apart.
        node->setData(0, CategoryRole, category);
        node->setData(0, ExpandedRole, false);
        node->setIcon(0, folderIcon(IconCursorCache::ClosedFolderEmpty));
        // An empty child lets the node be expanded before its names are read.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Keeps the first node of the list, attributeTypes, where the schema locator looks up
        // attributes; the list's first entry therefore must stay that one.
        if (!m_attributeTypesNode)
            m_attributeTypesNode = node;
    }
    // Fires the expand handler, which switches the root to the open folder icon; expandSchemaNode
    // then returns because the root has no category.
    root->setExpanded(true);
}

void ConnectionSessionTab::showSchemaIfReadNow()
{
    // Asks again only when there is a connection but still no schema, so showing the view
    // repeatedly does not reread a schema already held.
    if (m_session->ldapConnection() && !schemaCache()->schema())
        m_session->retrySchemaIfUnread();
}

void ConnectionSessionTab::refillSchemaKinds()
{
    if (!m_schemaTree)
        return;
    // Kinds expanded while there was no schema are filled anew.
    QTreeWidgetItem *root = m_schemaTree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem *kind = root->child(i);
        // Taking the children detaches them from the node, and they must then be deleted here.
        qDeleteAll(kind->takeChildren());
        // Without clearing this mark expandSchemaNode would take the node for filled and return at
        // once.
        kind->setData(0, ExpandedRole, false);
        kind->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Open kinds are refilled now; closed ones wait until they are opened.
        if (kind->isExpanded())
            expandSchemaNode(kind);
    }
}

void ConnectionSessionTab::expandSchemaNode(QTreeWidgetItem *item)
{
    // Passes only an unfilled kind: the root has no category, an element carries its own name in
    // ElementRole, and a filled kind is marked as expanded.
    if (!item || item->data(0, CategoryRole).isNull() || item->data(0, ElementRole).isValid()
        || item->data(0, ExpandedRole).toBool())
        return;
    const BusyCursor busy;
    // Set even when there is no schema yet, so the empty node is not tried again on each opening;
    // refillSchemaKinds clears it when the schema arrives.
    item->setData(0, ExpandedRole, true);
    const LdapSchema *schema = schemaCache()->schema();
    if (schema) {
        const QString category = item->data(0, CategoryRole).toString();
        for (const QString &name : SchemaCache::listSchemaNames(*schema, category)) {
            auto *child = new QTreeWidgetItem(item, {name});
            // A child repeats its kind's category because describing an element needs both
            // category and name. The name in ElementRole also marks it as an element that cannot
            // be expanded further.
            child->setData(0, CategoryRole, category);
            child->setData(0, ElementRole, name);
            child->setIcon(0, folderIcon(IconCursorCache::Attributes));
        }
    }
    // From here on the arrow depends on real children, so a kind that turned out empty loses it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void ConnectionSessionTab::describeSchemaItem(QTreeWidgetItem *item)
{
    // Drops the rows of the item shown before, so a null item leaves an empty table.
    m_schemaTable->setRowCount(0);
    if (!item)
        return;
    // The root and the kinds name themselves; an element shows its definition.
    SchemaDefinition rows{OidNameRow(QStringLiteral("Name"), item->text(0))};
    if (item->data(0, ElementRole).isValid()) {
        const LdapSchema *schema = schemaCache()->schema();
        std::optional<SchemaDefinition> definition;
        if (schema)
            definition = SchemaCache::describeSchemaElement(*schema, item->data(0, CategoryRole).toString(),
                                                            item->data(0, ElementRole).toString());
        // Without a schema, or without a definition for this name, the table stays empty rather
        // than showing the name row meant for the root and the kinds.
        rows = definition.value_or(SchemaDefinition{});
    }
    m_schemaTable->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const OidNameRow &r = rows.at(row);
        // QTableWidgetItem text is never rendered as markup.
        m_schemaTable->setItem(row, 0, new SchemaTableCell(r.name));
        // A row without a value still gets a cell, with empty text, so that sorting by this column
        // has something to compare.
        m_schemaTable->setItem(row, 1, new SchemaTableCell(r.value.value_or(QString())));
    }
    // The order last chosen by a header click carries over to the next item; before the first
    // click the column is negative and definition order stands.
    if (m_schemaSortColumn >= 0)
        m_schemaTable->sortItems(m_schemaSortColumn, m_schemaSortOrder);
}

QTreeWidgetItem *ConnectionSessionTab::locateInSchemaTree(QTreeWidgetItem *kind, const QString &name)
{
    // Accepts only a node of this tab's own tree; a null kind is refused as well.
    if (!kind || kind->treeWidget() != m_schemaTree)
        return nullptr;
    // The kind may never have been opened, so its names are filled in before the search through
    // them.
    expandSchemaNode(kind);
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < kind->childCount() && !found; ++i)
        if (StringComparator::equalsIgnoreCase(kind->child(i)->text(0), name))
            found = kind->child(i);
    // A name that is not found leaves the shown tab and the selection as they were, though the
    // kind has been filled.
    if (!found)
        return nullptr;
    kind->setExpanded(true);
    // Switching tabs clears the status line through the folder's handler, so this precedes the
    // item count written below.
    m_innerFolder->setCurrentWidget(m_schemaTab);
    {
        // The program's own selection: shown here once, not again by the
        // tree's selection handler.
        const QSignalBlocker quiet(m_schemaTree);
        m_schemaTree->setCurrentItem(found);
    }
    m_schemaTree->scrollToItem(found);
    // With the tree's signals blocked, the visit, the details and the count are written by hand
    // here.
    MorrickMainApp::recordEntryVisit(this, m_schemaTree, m_schemaTree->indexFromItem(found), m_schemaTable);
    describeSchemaItem(found);
    showItemsSelected(int(m_schemaTree->selectedItems().size()));
    return found;
}

QWidget *ConnectionSessionTab::openSearchTab(const SearchTabRequest &request)
{
    // A null result tells the caller that no tab was opened, because the connection is closed or
    // there is none.
    if (isConnectionClosed() || !m_session->ldapConnection())
        return nullptr;
    auto *results = new DirectoryBrowser(m_session.get(), browseContext(), m_innerFolder);
    DirectoryTreeMenu::install(this, results);
    results->setObjectName(QStringLiteral("searchResults"));
    const int index = m_innerFolder->addTab(results, request.tabTitle);
    if (!request.closable)
        m_innerFolder->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);

    SearchResultsLoader::Request read;
    read.base = request.baseDn;
    // The number is clamped before the cast, so the enum gets 0, 1 or 2: a scope of 5 becomes 2
    // and -1 becomes 0.
    read.scope = LdapConnection::Scope(qBound(0, request.scope, 2));
    read.filter = request.filter;
    read.resultsTab = true;
    // The count can arrive after the tab has closed or moved, so folder and page are guarded and
    // the index is looked up again. A tab titled Search with 12 results becomes Search(12); the
    // number is appended to the title as it stands.
    read.resultsCounted = [folder = QPointer<QTabWidget>(m_innerFolder), page = QPointer<QWidget>(results)](int n) {
        const int tab = folder && page ? folder->indexOf(page) : -1;
        if (tab >= 0)
            folder->setTabText(tab, folder->tabText(tab) + QStringLiteral("(%1)").arg(n));
    };
    read.constraints = request.constraints;
    results->runSearch(read);
    buildEntryToolbar(results);

    m_innerFolder->setCurrentWidget(results);
    setTabFont();
    activateSelectedInnerTab();
    return results;
}

QList<DirectoryBrowser *> ConnectionSessionTab::entryViews() const
{
    // The Table View's browser is named explicitly because it sits inside its tab page; the loop
    // finds only browsers that are pages themselves, so it is not listed twice.
    QList<DirectoryBrowser *> views{m_browser};
    for (int i = 0; i < m_innerFolder->count(); ++i)
        if (auto *results = qobject_cast<DirectoryBrowser *>(m_innerFolder->widget(i)))
            views << results;
    return views;
}

DirectoryBrowser *ConnectionSessionTab::currentEntryView() const
{
    QWidget *page = m_innerFolder->currentWidget();
    // Gives null on a page that holds no entry view, such as the Schema View, so callers must
    // check.
    return page == m_tableViewTab ? m_browser : qobject_cast<DirectoryBrowser *>(page);
}

void ConnectionSessionTab::showEntry(const QString &dn)
{
    // Uses the Table View's browser whichever inner tab is shown, and does not bring that tab to
    // the front.
    m_browser->showEntry(dn);
}

void ConnectionSessionTab::reloadEntryWithEditor(const QString &dn)
{
    // Works on the view in front, which may be a search results tab, and does nothing when the
    // page in front has no entries.
    if (DirectoryBrowser *view = currentEntryView())
        view->showEntry(dn);
}

void ConnectionSessionTab::buildEntryToolbar(DirectoryBrowser *view)
{
    if (EntryToolBar *bar = EntryToolBar::instance())
        bar->applyTo(view);
}

// Gathers what a directory view needs from the main window as functions, so that the views need
// not know it. Most of them read the shared state when called and not when the context is built;
// those that refer to this tab hold it by a guarded pointer, since a context may outlive the tab.
BrowseContext ConnectionSessionTab::browseContext()
{
    BrowseContext context;
    context.settings = MorrickMainApp::settingsStore;
    // Read at each call, so a search uses the limit in force at that moment; the settings pointer
    // above is taken once.
    context.maxResultsText = [] { return MorrickMainApp::maxResultsText; };
    context.statusLine = mainStatusLine();
    context.entryShown = [](const QString &dn) { MorrickMainApp::selectedEntryDn = dn; };
    context.entryVisited = [session = QPointer<ConnectionSessionTab>(this)](
                               QAbstractItemView *tree, const QModelIndex &item, QAbstractItemView *table) {
        MorrickMainApp::recordEntryVisit(session, tree, item, table);
    };
    context.dialogParent = []() -> QWidget * { return MorrickMainApp::mainShell; };
    context.schemaLocator = [session = QPointer<ConnectionSessionTab>(this)](const QString &attribute) {
        // The node is asked for only when the locator runs, as contexts are first made before the
        // schema tree exists.
        if (session)
            session->locateInSchemaTree(session->attributeTypesNode(), attribute);
    };
    return context;
}

void ConnectionSessionTab::installSearchTabOpener()
{
    // Captures nothing, so one opener serves all sessions and the caller names the one it wants; a
    // null session gives a null page.
    MorrickMainApp::searchTabOpener = [](ConnectionSessionTab *session, const SearchTabRequest &request) {
        return session ? session->openSearchTab(request) : nullptr;
    };
}

void ConnectionSessionTab::setTabFont()
{
    // A tab bar has one font for all its tabs; the shown tab's title is made
    // bold through the style sheet of the selected state.
    m_innerFolder->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

bool ConnectionSessionTab::isClosableInnerTab(int index) const
{
    const QWidget *page = m_innerFolder->widget(index);
    // An index out of range has no page and so counts as not closable, which covers a folder
    // without a current tab.
    return page && page != m_tableViewTab && page != m_schemaTab;
}

void ConnectionSessionTab::closeInnerTab(int index)
{
    MorrickMainApp::clearStatusLine();
    if (!isClosableInnerTab(index))
        return;
    QWidget *page = m_innerFolder->widget(index);
    // The guard can refuse, so it is asked before anything about the tab has changed.
    if (m_closeGuard && !m_closeGuard(page))
        return;
    // The title is read now because after removal this index belongs to another tab or to none.
    const bool sqlResults = m_innerFolder->tabText(index).contains(QLatin1String("SQL Search"));
    // With only one other tab left, that first tab is shown.
    if (m_innerFolder->count() == 2)
        m_innerFolder->setCurrentIndex(0);
    // Its Back and Forward places go with it.
    MorrickMainApp::dropPlacesOfTab(page);
    m_innerFolder->removeTab(index);
    // Removing the tab leaves the page alive. It is deleted only once control is back in the event
    // loop, so a signal from the page that is still being handled can finish.
    page->deleteLater();
    // A closed SQL results tab hands back to the SQL tab it came from.
    if (sqlResults && m_sqlText) {
        // The SQL text lies somewhere inside its tab page, so the page is found by ancestry and
        // not by comparing pointers.
        for (int i = 0; i < m_innerFolder->count(); ++i)
            if (m_innerFolder->widget(i)->isAncestorOf(m_sqlText))
                m_innerFolder->setCurrentIndex(i);
    }
}

void ConnectionSessionTab::closeSearchTabs()
{
    // Runs from the end so that a removal does not shift the tabs still to be visited: closing tab
    // 4 leaves 0 to 3 in place. A tab whose guard refuses stays, and the loop goes on.
    for (int i = m_innerFolder->count() - 1; i >= 0; --i)
        if (m_innerFolder->tabText(i).contains(QLatin1String("Search")))
            closeInnerTab(i);
}

void ConnectionSessionTab::activateSelectedInnerTab()
{
    // Three kinds of inner tab: the SQL tab, the views without entries
    // (Welcome, Schema View), and the entry views (Table View, search results).
    const QString title = m_innerFolder->tabText(m_innerFolder->currentIndex());
    using Tools = MorrickMainApp::TabTools;
    // The corner tool bar serves the entry views and the SQL tab.
    const bool sql = title == QLatin1String("  SQL ");
    // The tool bar is shared, so a session that is not current or has no connection leaves it
    // untouched.
    if (MorrickMainApp::currentSession == this && m_session->ldapConnection())
        if (EntryToolBar *bar = EntryToolBar::instance())
            sql ? bar->showSqlTools() : bar->showFor(currentEntryView());
    // The comparison above is for the exact title, blanks included, so a results tab titled SQL
    // Search is treated as an entry view below.
    if (sql) {
        MorrickMainApp::showTabTools(Tools::Sql);
        MorrickMainApp::enableSqlActions(true);
        MorrickMainApp::setRefreshEnabled(false);
    } else if (title.contains(QLatin1String("Welcome")) || title.contains(schemaViewTitle())) {
        // Showing the Schema View is the moment to retry a schema that has not been read; the
        // welcome page needs none.
        if (m_innerFolder->currentWidget() == m_schemaTab)
            showSchemaIfReadNow();
        MorrickMainApp::showTabTools(Tools::None);
        MorrickMainApp::setRefreshEnabled(false);
        MorrickMainApp::disableSqlActions(false);
    } else {
        // Any title not matched above lands here, so a new kind of inner tab without entries needs
        // its own case.
        MorrickMainApp::showTabTools(Tools::Entry);
        MorrickMainApp::disableSqlActions(false);
        MorrickMainApp::setRefreshEnabled(true);
    }
}

void ConnectionSessionTab::refreshIdentity()
{
    // The label shows one session's identity at a time, so only the current session may write it.
    if (MorrickMainApp::currentSession == this && MorrickMainApp::bindDnLabel)
        MorrickMainApp::bindDnLabel->setText(identityText());
}

LdapSearchConstraints ConnectionSessionTab::currentConstraints() const
{
    // Parses the main window's limit text anew at each call, so a changed limit counts from the
    // next request on.
    return readConstraints(MorrickMainApp::maxResultsText);
}

void ConnectionSessionTab::showServerCertificateState()
{
    const QByteArray &der = m_session->serverCertificate();
    if (MorrickMainApp::currentSession != this || !MorrickMainApp::sslIndicator)
        return;
    // An empty certificate means there is nothing to show: the indicator is disabled and its icon
    // removed, which also clears the lock left by another session.
    MorrickMainApp::sslIndicator->setEnabled(!der.isEmpty());
    MorrickMainApp::sslIndicator->setIcon(der.isEmpty() ? QIcon() : ImageCache::icon(QStringLiteral("images/Lock_14x14.gif")));
}

// --- what the SQL workspace reads from the main window

SettingsStore *ConnectionSessionTab::settingsStore() const
{
    return MorrickMainApp::settingsStore;
}

QString ConnectionSessionTab::maxResultsText() const
{
    return MorrickMainApp::maxResultsText;
}

std::optional<QFont> ConnectionSessionTab::sqlEditorFont() const
{
    return MorrickMainApp::sqlEditorFont;
}

void ConnectionSessionTab::restrictMaxResultsInput(QLineEdit *field)
{
    MorrickMainApp::restrictTextInput(field);
}

void ConnectionSessionTab::updateActionEnabling()
{
    MorrickMainApp::updateActionEnabling();
}

void ConnectionSessionTab::recordEntryVisit(QAbstractItemView *tree, const QModelIndex &item,
                                            QAbstractItemView *table)
{
    // Adds this tab as the session, so a later step back knows which tab the place belongs to.
    MorrickMainApp::recordEntryVisit(this, tree, item, table);
}

void ConnectionSessionTab::showItemCount(const QString &text)
{
    // Only the text changes; the label keeps the colour it had.
    if (MorrickMainApp::itemCountLabel)
        MorrickMainApp::itemCountLabel->setText(text);
}

void ConnectionSessionTab::installValueEditing(EntryTableView *table, QWidget *owner, std::function<QString()> shownDn,
                                               std::function<void(const QString &dn)> reload)
{
    // The two functions are passed by copy here and moved only into the menu below. Moving them
    // first would leave the editing support with empty functions.
    auto *editing = new EntryTableValueEditingSupport(m_session.get(), browseContext(), owner, table, shownDn, reload);
    table->installValueEditing(editing);
    new EntryTableMenu(table, browseContext(), editing, std::move(shownDn), std::move(reload));
}
