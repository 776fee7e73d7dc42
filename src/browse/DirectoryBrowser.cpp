#include "browse/DirectoryBrowser.h"

#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryTreeMenu.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryReader.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableView.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapException.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DnStrings.h"
#include "shell/MorrickMainApp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeView>

#include <cstdio>

DirectoryBrowser::DirectoryBrowser(ConnectionSessionTab *session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(new DirectoryTreeModel(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_tree(new QTreeView(m_splitter))
    , m_table(new EntryTableView(m_splitter))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_tree->setObjectName(QStringLiteral("directoryTree"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setObjectName(QStringLiteral("entryTable"));
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 7);
    m_table->applySettings(MorrickMainApp::settingsStore);
    auto *editing = new EntryTableValueEditingSupport(this);
    m_table->installValueEditing(editing);
    new EntryTableMenu(this, editing);

    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_model->setExpanded(index, true);
        loadChildren(m_model->item(index));
    });
    connect(m_tree, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_model->setExpanded(index, false); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DirectoryBrowser::onSelectionChanged);
    DirectoryTreeMenu::install(this);
}

DirectoryBrowser::~DirectoryBrowser() = default;

EntryReader *DirectoryBrowser::entryReader()
{
    // The reader holds the connection: it goes when the connection does.
    if (!m_session || m_session->isConnectionClosed()) {
        m_entryReader.reset();
        return nullptr;
    }
    if (!m_entryReader && m_session->ldapConnection())
        m_entryReader = std::make_unique<EntryReader>(
            *m_session->ldapConnection(), AttributeTypeLookup(m_session->schemaCache(), MorrickMainApp::settingsStore));
    return m_entryReader.get();
}

void DirectoryBrowser::expandItem(DirectoryTreeItem *item)
{
    ChildEntriesReader::showExpansion(m_tree, m_model, item);
}

void DirectoryBrowser::loadBaseDnLevel()
{
    if (!m_session || !m_session->connection())
        return;
    SearchResultsLoader::Request request;
    request.base = m_session->connection()->getBaseDn();
    request.filter = m_session->defaultFilter();
    runSearch(request);
}

SearchResultsLoader *DirectoryBrowser::runSearch(const SearchResultsLoader::Request &request)
{
    auto *loader = new SearchResultsLoader(window(), m_session, m_model, request);
    loader->setShownCallback([this](DirectoryTreeItem *root) { expandItem(root); });
    loader->start();
    return loader;
}

void DirectoryBrowser::loadChildren(DirectoryTreeItem *item)
{
    if (ChildEntriesReader *reader = ChildEntriesReader::startFor(window(), m_session, m_model, m_tree, item))
        Q_EMIT childReadStarted(reader);
}

void DirectoryBrowser::onSelectionChanged()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    const QModelIndex current = m_tree->selectionModel()->currentIndex();
    const QModelIndex shown = current.isValid() && m_tree->selectionModel()->isSelected(current)
                                  ? current
                                  : (selected.isEmpty() ? QModelIndex() : selected.first());
    DirectoryTreeItem *item = m_model->item(shown);
    MorrickMainApp::clearStatusLine();
    showChildCount(selected, item);
    // The entry chosen is a place of the Back and Forward history.
    if (shown.isValid() && item && !item->isDummy)
        MorrickMainApp::recordEntryVisit(m_session, m_tree, shown, m_table);
    showTreeItemInTable(item, int(selected.size()));
}

void DirectoryBrowser::showChildCount(const QModelIndexList &selected, const DirectoryTreeItem *item)
{
    int total = 0;
    for (const QModelIndex &index : selected) {
        const DirectoryTreeItem *chosen = m_model->item(index);
        if (chosen && chosen->alreadyExpanded)
            total += int(chosen->children().size());
    }
    QLabel *label = MorrickMainApp::itemCountLabel;
    if (!label)
        return;
    label->setPalette(QPalette());
    if (total == 0) {
        label->clear();
        return;
    }
    QString text = QString::number(total) + (total == 1 ? QStringLiteral(" Item") : QStringLiteral(" Items"));
    if (item && item->sizeLimitExceeded) {
        text += QStringLiteral(" - Size Limit Exceeded");
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
    }
    label->setText(text);
}

void DirectoryBrowser::showTreeItemInTable(DirectoryTreeItem *item, int selectedCount)
{
    if (!item || item->isDummy || item->whatItem != QLatin1String("Attribute"))
        return;
    // A results root stands for no entry.
    if (item->rootElement && item->text.startsWith(QLatin1String("Search Results")))
        return;
    if (!showEntry(item->childDn))
        return;
    m_currentParentDn = item->parentDn;
    if (QLineEdit *status = MorrickMainApp::statusText) {
        status->setPalette(QPalette());
        status->setText(QString::number(selectedCount) + QStringLiteral(" items selected"));
    }
}

bool DirectoryBrowser::showEntry(const QString &dn)
{
    EntryReader *reader = entryReader();
    if (!reader)
        return false;
    try {
        const QList<AttributeRow> rows = reader->readEntryRows(
            dn, m_session->defaultFilter(), ConnectionSessionTab::entryReadAttributes(), m_session->currentConstraints());
        m_table->setRows(rows);
    } catch (const LdapException &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        // The read itself failed (a server gone, or one that never answers):
        // the entry shown is not the one chosen, and the status line says why.
        if (QLineEdit *status = MorrickMainApp::statusText) {
            QPalette red = status->palette();
            red.setColor(QPalette::Text, Qt::red);
            status->setPalette(red);
            status->setText(e.userMessage());
        }
        return false;
    }
    if (dn != m_currentDn)
        m_currentParentDn = DnStrings::parentDn(dn);
    m_currentDn = dn;
    MorrickMainApp::selectedEntryDn = dn;
    if (QLabel *info = MorrickMainApp::entryInfoLabel)
        info->setText(reader->counts().statusText());
    return true;
}

void DirectoryBrowser::refreshSelection()
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    QList<quint64> ids;
    for (const QModelIndex &index : selected)
        if (const DirectoryTreeItem *item = m_model->item(index))
            ids << item->id();
    for (quint64 id : std::as_const(ids)) {
        DirectoryTreeItem *item = m_model->itemById(id);
        if (!item || !m_model->resetForReload(item))
            continue;
        item->hasEmptyChilds = true; // read at once, without a dummy first
        loadChildren(item);
        if (!item->childDn.isEmpty())
            showEntry(item->childDn);
    }
}

void DirectoryBrowser::reloadEntry(const QString &dn)
{
    // Another entry selected meanwhile stays shown.
    if (dn == m_currentDn)
        showEntry(dn);
}
