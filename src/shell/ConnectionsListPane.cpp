#include "shell/ConnectionsListPane.h"

#include "connections/NewConnectionWizard.h"
#include "connections/ServerConnectDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "connections/SettingsStore.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int RecordRole = Qt::UserRole + 1;

QWidget *dialogParent(QWidget *fallback)
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : fallback->window();
}

} // namespace

ConnectionsListPane::ConnectionsListPane(SettingsStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_model(new QStandardItemModel(this)), m_sorted(new QSortFilterProxyModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Connection Name")});
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setDynamicSortFilter(true);

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("connectionsList"));
    m_view->setRootIsDecorated(false);
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_sorted);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->header()->setStretchLastSection(true);
    layout->addWidget(m_view);

    for (const ConnectionPtr &record : m_store.getConnections())
        addRow(record);
    const QString current = m_store.getCurrentConnectionName();
    if (!current.isEmpty())
        if (ConnectionPtr record = m_store.findConnection(current))
            selectRecord(record);

    m_menu = new QMenu(this);
    auto item = [this](const QString &text, const QString &image, void (ConnectionsListPane::*run)()) {
        QAction *action = m_menu->addAction(image.isEmpty() ? QIcon() : ImageCache::icon(image), text);
        connect(action, &QAction::triggered, this, run);
    };
    item(QStringLiteral("New Connection"), QStringLiteral("images/NewWindow_16x16.gif"),
         &ConnectionsListPane::newConnection);
    item(QStringLiteral("Open Connection"), QStringLiteral("images/Icon_OpenFolder_16x16.gif"),
         &ConnectionsListPane::openSelected);
    m_menu->addSeparator();
    item(QStringLiteral("Copy Connection"), QStringLiteral("images/Copy_16x16.gif"), &ConnectionsListPane::copySelected);
    item(QStringLiteral("PasteConnection"), QStringLiteral("images/Paste_16x16.gif"), &ConnectionsListPane::paste);
    item(QStringLiteral("Delete Connection"), QStringLiteral("images/Delete_16x16.gif"),
         &ConnectionsListPane::deleteSelected);
    m_menu->addSeparator();
    item(QStringLiteral("Properties"), QString(), &ConnectionsListPane::editSelected);
    connect(m_menu, &QMenu::aboutToShow, this, &ConnectionsListPane::enableMenuItems);

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });
    connect(m_view, &QTreeView::doubleClicked, this, [this] { openSelected(); });
}

QString ConnectionsListPane::pastedName(const QString &copiedName, const QList<ConnectionPtr> &saved)
{
    QString name = QStringLiteral("Copy of ") + copiedName;
    const auto taken = [&saved](const QString &candidate) {
        for (const ConnectionPtr &record : saved)
            if (record && record->getConnectionName() == candidate)
                return true;
        return false;
    };
    while (taken(name))
        name.prepend(QStringLiteral("Copy of "));
    return name;
}

QString ConnectionsListPane::deleteQuestion(const QString &connectionName)
{
    return QStringLiteral("Are you sure to delete the connection\" ") + connectionName + QLatin1Char('"');
}

QAction *ConnectionsListPane::menuItem(const QString &text) const
{
    for (QAction *action : m_menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void ConnectionsListPane::addRow(const ConnectionPtr &record)
{
    auto *item = new QStandardItem(ImageCache::icon(QStringLiteral("images/LdapConnections_16x16.gif")),
                                   record->getConnectionName());
    item->setData(int(m_records.size()), RecordRole);
    m_records.append(record);
    m_model->appendRow(item);
}

int ConnectionsListPane::rowOf(const ConnectionDO *record) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int id = m_model->item(row)->data(RecordRole).toInt();
        if (m_records.value(id).get() == record)
            return row;
    }
    return -1;
}

ConnectionPtr ConnectionsListPane::selectedRecord() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    return m_records.value(selected.first().data(RecordRole).toInt());
}

QStringList ConnectionsListPane::shownNames() const
{
    QStringList names;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        names << m_sorted->index(row, 0).data().toString();
    return names;
}

void ConnectionsListPane::selectRecord(const ConnectionPtr &record)
{
    const int row = rowOf(record.get());
    if (row < 0)
        return;
    const QModelIndex index = m_sorted->mapFromSource(m_model->index(row, 0));
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void ConnectionsListPane::newConnection()
{
    // The wizard saves the record; this list shows and selects it.
    QPointer<ConnectionsListPane> self(this);
    NewConnectionWizard::openWizard(dialogParent(this), m_store, MorrickMainApp::connectionTabFolder,
                                    MorrickMainApp::mainShell,
                                    [self](const ConnectionPtr &record) {
                                        if (self) {
                                            self->addRow(record);
                                            self->selectRecord(record);
                                        }
                                    });
}

void ConnectionsListPane::openSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record)
        return;
    m_store.fillSavedPassword(*record);
    ServerConnectDialog dialog(dialogParent(this), record, MorrickMainApp::connectionTabFolder,
                               MorrickMainApp::mainShell);
    dialog.openDialog();
}

void ConnectionsListPane::copySelected()
{
    if (const ConnectionPtr record = selectedRecord()) {
        m_store.fillSavedPassword(*record); // the copy keeps the password too
        MorrickMainApp::setCopiedConnection(std::make_shared<ConnectionDO>(*record));
    }
}

void ConnectionsListPane::paste()
{
    const ConnectionPtr copied = MorrickMainApp::getCopiedConnection();
    if (!copied)
        return;
    auto pasted = std::make_shared<ConnectionDO>(*copied);
    pasted->setConnectionName(pastedName(copied->getConnectionName(), m_store.getConnections()));
    // The store takes the record into its list at once; only the file is
    // written in the background, so a second paste sees this name.
    m_store.saveConnectionAsync(pasted);
    addRow(pasted);
    selectRecord(pasted);
}

void ConnectionsListPane::deleteSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record)
        return;
    const QString name = record->getConnectionName();
    const int answer = Prompts::ask(
        PromptRequest{QStringLiteral("MessageBox"), QStringLiteral("Delete Confirmation"), deleteQuestion(name),
                      QString()},
        [this, &name] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Delete Confirmation"), deleteQuestion(name),
                            QMessageBox::Yes | QMessageBox::No, dialogParent(this));
            box.setTextFormat(Qt::PlainText);
            return box.exec() == QMessageBox::Yes ? int(DialogCode::Yes) : int(DialogCode::No);
        });
    if (answer != DialogCode::Yes)
        return;
    // An open session of the connection stays open.
    if (m_store.deleteConnection(name)) {
        const int row = rowOf(record.get());
        if (row >= 0)
            m_model->removeRow(row);
    }
}

void ConnectionsListPane::editSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record || !MorrickMainApp::connectionPropertiesEditor)
        return;
    m_store.fillSavedPassword(*record); // the dialog shows and may change it
    if (MorrickMainApp::connectionPropertiesEditor(dialogParent(this), record)) {
        const int row = rowOf(record.get());
        if (row >= 0)
            m_model->item(row)->setText(record->getConnectionName());
    }
}

void ConnectionsListPane::enableMenuItems()
{
    const bool selected = selectedRecord() != nullptr;
    for (const char *text : {"Open Connection", "Copy Connection", "Delete Connection"})
        menuItem(QString::fromLatin1(text))->setEnabled(selected);
    menuItem(QStringLiteral("Properties"))->setEnabled(selected && bool(MorrickMainApp::connectionPropertiesEditor));
    menuItem(QStringLiteral("PasteConnection"))->setEnabled(MorrickMainApp::getCopiedConnection() != nullptr);
    menuItem(QStringLiteral("New Connection"))->setEnabled(true);
}
