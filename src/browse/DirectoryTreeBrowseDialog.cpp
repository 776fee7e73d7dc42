/*
 * Lets the user pick one DN from a tree and writes it into a combo box's edit text when the dialog
 * ends with OK. A SearchResultsLoader fills the tree, either from the connection's base with the
 * session's default filter or with what a quick search finds in the whole subtree; deeper levels
 * are read when an item is expanded. Both fills share one model, so each empties it before
 * starting its loader. Moving the current item records its DN in m_chosenDn, and accepted() uses
 * that record rather than the selection at closing time.
 */
#include "browse/DirectoryTreeBrowseDialog.h"

#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/QuickSearchFilter.h"
#include "browse/SearchResultsLoader.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "session/DirectorySession.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>


namespace {

// With an image the text moves to the tooltip, so an icon button still tells what it does; without
// one the text is the button's face.
QToolButton *flatButton(QWidget *parent, const QString &text, const QString &image = {})
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    if (image.isEmpty()) {
        button->setText(text);
    } else {
        button->setIcon(ImageCache::icon(image));
        button->setToolTip(text);
    }
    return button;
}

} // namespace

DirectoryTreeBrowseDialog::DirectoryTreeBrowseDialog(QComboBox *target, QWidget *parent, DirectorySession *session,
                                                     const BrowseContext &context)
    : CodeDialog(parent, QStringLiteral("DirectoryTreeBrowseDialog"))
    , m_target(target)
    , m_session(session)
    , m_context(context)
    , m_model(new DirectoryTreeModel(context.settings, this))
{
    setWindowTitle(QStringLiteral("Browse Directory Tree"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);

    auto *search = new QGridLayout;
    search->setContentsMargins(5, 5, 5, 5);
    search->setHorizontalSpacing(3);
    search->setVerticalSpacing(0);
    auto *searchLabel = new QLabel(QStringLiteral("Search:"), this);
    search->addWidget(searchLabel, 0, 0);
    m_attribute = new QComboBox(this);
    m_attribute->addItems({QStringLiteral("cn"), QStringLiteral("sn"), QStringLiteral("mail"), QStringLiteral("dn"),
                           QStringLiteral("telephoneNumber"), QStringLiteral("uid")});
    m_attribute->setMinimumWidth(94);
    search->addWidget(m_attribute, 0, 1);
    m_operatorButton = new QToolButton(this);
    m_operatorButton->setAutoRaise(true);
    m_operatorButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_operatorMenu = new QMenu(m_operatorButton);
    // Each action captures its own copy of op, because the loop's reference is gone by the time
    // the user picks from the menu.
    for (const QString &op : QuickSearchFilter::operators())
        m_operatorMenu->addAction(ImageCache::icon(QuickSearchFilter::operatorImage(op)), op, this,
                                  [this, op] { setOperator(op); });
    m_operatorButton->setMenu(m_operatorMenu);
    search->addWidget(m_operatorButton, 0, 2);
    m_value = new QLineEdit(QStringLiteral("*"), this);
    m_value->setMinimumWidth(100);
    search->addWidget(m_value, 0, 3);
    m_findNow = flatButton(this, QStringLiteral("Find Now"));
    connect(m_findNow, &QToolButton::clicked, this, &DirectoryTreeBrowseDialog::findNow);
    search->addWidget(m_findNow, 0, 4);
    // Column 5 holds no widget; it takes the spare width so that the search fields stay together
    // on the left.
    search->setColumnStretch(5, 1);
    layout->addLayout(search);
    // Puts the icon and tooltip of the initial "=" on the button, which must already exist here.
    setOperator(m_operator);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto *pickRow = new QHBoxLayout;
    pickRow->addWidget(new QLabel(QStringLiteral("Please select entry:"), this));
    pickRow->addStretch();
    m_refresh = flatButton(this, QStringLiteral("Refresh"), QStringLiteral("images/Referesh_16x16.gif"));
    m_collapseAll = flatButton(this, QStringLiteral("Collapse All"), QStringLiteral("images/ColpseAll_16x16.gif"));
    m_up = flatButton(this, QStringLiteral("Up"), QStringLiteral("images/Upl_16x16.gif"));
    for (QToolButton *b : {m_refresh, m_collapseAll, m_up})
        pickRow->addWidget(b);
    connect(m_refresh, &QToolButton::clicked, this, &DirectoryTreeBrowseDialog::reloadTree);
    // Runs the same reload as Refresh: the items go, with all levels read below them, instead of
    // being folded in place.
    connect(m_collapseAll, &QToolButton::clicked, this, &DirectoryTreeBrowseDialog::reloadTree);
    connect(m_up, &QToolButton::clicked, this, &DirectoryTreeBrowseDialog::selectParent);
    layout->addLayout(pickRow);

    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    layout->addWidget(m_tree, 1);
    // The model keeps its own expanded flag because an item's image depends on it, so both signals
    // of the view must be passed on. Expanding also asks for the children.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_model->setExpanded(index, true);
        loadChildren(m_model->item(index));
    });
    connect(m_tree, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_model->setExpanded(index, false); });
    // Must follow setModel(): the view has no selection model before it has a model.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Dummy children and roots without a DN leave the earlier choice standing. After
                // picking an entry, a click on such a root still lets OK return that entry.
                const DirectoryTreeItem *item = m_model->item(current);
                // "Up" moves the selection without choosing the parent.
                if (item && !item->isDummy && !item->childDn.isEmpty() && m_tree->property("movingUp") != true)
                    m_chosenDn = LdapDn::displayForm(item->childDn);
            });

    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());
    resize(419, 453);
    // Comes last because the loader's callback expands an item in m_tree.
    reloadTree();
}

QString DirectoryTreeBrowseDialog::filter() const
{
    return QuickSearchFilter::filterText(m_attribute->currentText(), m_operator, m_value->text());
}

void DirectoryTreeBrowseDialog::setOperator(const QString &op)
{
    m_operator = op;
    m_operatorButton->setIcon(ImageCache::icon(QuickSearchFilter::operatorImage(op)));
    m_operatorButton->setToolTip(op);
}

// Removes top-level items from the end, asking for the count again each time, so no index goes
// stale as the rows disappear.
void DirectoryTreeBrowseDialog::clearTree()
{
    while (m_model->topLevelCount() > 0)
        m_model->removeItem(m_model->topLevelItem(m_model->topLevelCount() - 1));
}

// Clears before checking the connection, so without one the tree ends up empty. The root is
// expanded from the callback, once the loader has shown it, and the callback is set before start()
// so that it is in place by then.
void DirectoryTreeBrowseDialog::reloadTree()
{
    clearTree();
    if (!m_session || !m_session->connection())
        return;
    SearchResultsLoader::Request request;
    request.base = m_session->connection()->getBaseDn();
    request.filter = m_session->defaultFilter();
    auto *loader = new SearchResultsLoader(this, m_session, m_context, m_model, request);
    loader->setShownCallback([this](DirectoryTreeItem *root) { expandItem(root); });
    loader->start();
}

// Checks the connection before clearing, unlike reloadTree(), so without one the present tree
// stays.
void DirectoryTreeBrowseDialog::findNow()
{
    if (!m_session || !m_session->connection())
        return;
    clearTree();
    SearchResultsLoader::Request request;
    request.base = m_session->connection()->getBaseDn();
    request.scope = LdapConnection::ScopeSubtree;
    request.filter = filter();
    request.resultsTab = true;
    auto *loader = new SearchResultsLoader(this, m_session, m_context, m_model, request);
    // The new root becomes current, is scrolled into view and expanded. Making it current goes
    // through the same handler as a user's click, so it changes the chosen DN only if the root has
    // one.
    loader->setShownCallback([this](DirectoryTreeItem *root) {
        const QModelIndex index = m_model->indexOf(root);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
        m_tree->expand(index);
    });
    loader->start();
}

// Does nothing without a selection or on a top-level item, whose parent index is invalid.
void DirectoryTreeBrowseDialog::selectParent()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    if (selected.isEmpty() || !selected.first().parent().isValid())
        return;
    // The flag works because currentChanged is emitted inside setCurrentIndex(), so it has to be
    // set before that call and reset after it. With "ou=a,dc=x" chosen, Up makes "dc=x" current
    // while OK would still return "ou=a,dc=x".
    m_tree->setProperty("movingUp", true);
    m_tree->setCurrentIndex(selected.first().parent());
    m_tree->setProperty("movingUp", false);
}

void DirectoryTreeBrowseDialog::loadChildren(DirectoryTreeItem *item)
{
    // The children arrive later, so the callback checks through a guarded pointer that the view
    // still exists before touching it.
    QPointer<QTreeView> shown(m_tree);
    const DirectoryTreeModel *model = m_model;
    ChildEntriesReader::startFor(this, m_session, m_context, m_model, item, [shown, model](DirectoryTreeItem *read) {
        if (shown)
            DirectoryBrowser::showExpansion(shown, model, read);
    });
}

void DirectoryTreeBrowseDialog::expandItem(DirectoryTreeItem *item)
{
    DirectoryBrowser::showExpansion(m_tree, m_model, item);
}

// Returns true on every path; the early return only skips the writing, for a code other than OK,
// no chosen DN, or a combo destroyed meanwhile.
bool DirectoryTreeBrowseDialog::accepted(int code)
{
    if (code != ::DialogCode::Ok || m_chosenDn.isEmpty() || !m_target)
        return true;
    SettingsStore *settings = m_context.settings;
    const QString connection = m_session ? m_session->connectionName() : QString();
    if (settings && m_session) {
        const QStringList bases = settings->getSearchBases(connection);
        if (!bases.isEmpty()) {
            // Refilling changes the combo's text as well as its list, so the chosen DN is set
            // afterwards. With no stored bases the combo keeps the items it has.
            m_target->clear();
            m_target->addItems(bases);
        }
    }
    m_target->setEditText(m_chosenDn);
    if (settings && m_session)
        settings->addSearchBase(connection, m_chosenDn);
    return true;
}
