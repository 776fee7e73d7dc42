#include "connections/OpenConnectionDialog.h"

#include "connections/ConnectProgressBar.h"
#include "connections/ConnectionPropertiesDialog.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/NewConnectionWizard.h"
#include "connections/SessionTabs.h"
#include "connections/SettingsStore.h"
#include "connections/TlsSessionOpener.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "connections/PasswordPromptDialog.h"
#include "connections/ProductLinks.h"
#include "ui/Prompts.h"
#include "platform/UiHandoff.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int RecordIndexRole = Qt::UserRole + 1;

QPushButton *fixedButton(const QString &label, QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setFixedSize(91, 23);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *field(QWidget *parent, bool password = false)
{
    auto *f = new QLineEdit(parent);
    f->setMinimumWidth(165);
    if (password)
        f->setEchoMode(QLineEdit::Password);
    return f;
}

int message(QWidget *parent, const QString &kind, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons)
{
    return Prompts::ask(PromptRequest{kind, title, text, QString()}, [&] {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes ? int(::DialogCode::Yes) : int(::DialogCode::No);
    });
}

} // namespace

OpenConnectionDialog::OpenConnectionDialog(QWidget *parent, SettingsStore &store, QTabWidget *folder,
                                           QWidget *mainShell)
    : QDialog(parent), m_store(store), m_folder(folder), m_mainShell(mainShell ? mainShell : parent)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Open Connection"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Icon_OpenFolder_16x16.gif")));
    setSizeGripEnabled(true);
    resize(686, 529);

    auto *outer = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("New Connection"), this, &OpenConnectionDialog::newConnection);
    menu->addAction(QStringLiteral("Close"), this, &QDialog::close);
    menu->addAction(QStringLiteral("Help"), this, [] { ProductLinks::open(ProductLinks::Link::OpenConnectionHelp); });
    outer->setMenuBar(menu);

    auto *main = new QHBoxLayout;
    outer->addLayout(main, 1);

    // Left: the saved connections and their buttons.
    auto *left = new QFrame(this);
    left->setFrameShape(QFrame::StyledPanel);
    auto *leftGrid = new QGridLayout(left);
    auto *heading = new QLabel(QStringLiteral("Select Connection"), left);
    QFont headingFont = heading->font();
    headingFont.setPointSize(9);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    leftGrid->addWidget(heading, 0, 0, 1, 2);

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Connection Name"), QStringLiteral("Hostname"),
                                        QStringLiteral("Port")});
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Every column sorts as text ignoring case: port "1000" sorts before "389".
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(left);
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() * 8 / 6 + 4);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->viewport()->installEventFilter(this);
    // Wide enough for the three headers in the system's font.
    int headers = 2 * m_table->frameWidth();
    for (int c = 0; c < m_model->columnCount(); ++c)
        headers += m_table->horizontalHeader()->sectionSizeHint(c);
    m_table->setMinimumWidth(headers);
    leftGrid->addWidget(m_table, 1, 0);

    auto *buttonColumn = new QVBoxLayout;
    const QStringList labels{QStringLiteral("New"), QStringLiteral("Connect"), QStringLiteral("Configure"),
                             QStringLiteral("Refresh"), QStringLiteral("Delete")};
    QList<QPushButton *> side;
    for (const QString &label : labels) {
        side << fixedButton(label, left);
        side.last()->setObjectName(label);
        buttonColumn->addWidget(side.last());
    }
    buttonColumn->addStretch();
    leftGrid->addLayout(buttonColumn, 1, 1);
    main->addWidget(left, 1);
    connect(side[0], &QPushButton::clicked, this, &OpenConnectionDialog::newConnection);
    connect(side[1], &QPushButton::clicked, this, &OpenConnectionDialog::startConnect);
    connect(side[2], &QPushButton::clicked, this, &OpenConnectionDialog::configureSelected);
    connect(side[3], &QPushButton::clicked, this, &OpenConnectionDialog::fillTable);
    connect(side[4], &QPushButton::clicked, this, &OpenConnectionDialog::deleteSelected);

    // Right: the selected connection's parameters.
    auto *right = new QVBoxLayout;
    auto *server = new QGroupBox(QStringLiteral("Server Parameters"), this);
    auto *serverGrid = new QGridLayout(server);
    serverGrid->setContentsMargins(10, 10, 10, 10);
    serverGrid->addWidget(new QLabel(QStringLiteral("Hostname:"), server), 0, 0);
    serverGrid->addWidget(m_host = field(server), 0, 1);
    serverGrid->addWidget(new QLabel(QStringLiteral("Port:"), server), 1, 0);
    serverGrid->addWidget(m_port = field(server), 1, 1);
    serverGrid->addWidget(m_ssl = new QCheckBox(QStringLiteral("SSL"), server), 1, 2);
    serverGrid->addWidget(new QLabel(QStringLiteral("Base DN:"), server), 2, 0);
    serverGrid->addWidget(m_baseDn = field(server), 2, 1);
    right->addWidget(server);
    auto *security = new QGroupBox(QStringLiteral("Security (leave blank for anonymous)"), this);
    auto *securityGrid = new QGridLayout(security);
    securityGrid->setContentsMargins(10, 10, 10, 10);
    securityGrid->addWidget(new QLabel(QStringLiteral("UserDN:"), security), 0, 0);
    securityGrid->addWidget(m_userDn = field(security), 0, 1);
    securityGrid->addWidget(new QLabel(QStringLiteral("Password:"), security), 1, 0);
    securityGrid->addWidget(m_password = field(security, true), 1, 1);
    securityGrid->addWidget(m_savePassword = new QCheckBox(QStringLiteral("Save Password"), security), 2, 1);
    right->addWidget(security);
    right->addStretch();
    main->addLayout(right);

    // Status row and bottom buttons.
    auto *statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setMinimumWidth(300);
    m_progress->setTextVisible(false);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress, 2);
    outer->addLayout(statusRow);
    hideProgress();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *connectButton = fixedButton(QStringLiteral("Connect"), this);
    connectButton->setToolTip(QStringLiteral("Click to Connect"));
    auto *cancel = fixedButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(connectButton);
    bottom->addWidget(cancel);
    outer->addLayout(bottom);
    connect(connectButton, &QPushButton::clicked, this, &OpenConnectionDialog::startConnect);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    connect(m_table, &QTableView::doubleClicked, this, &OpenConnectionDialog::startConnect);
    fillTable();
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OpenConnectionDialog::selectionChanged);

    const QString current = m_store.getCurrentConnectionName();
    if (!current.isEmpty() && m_store.connectionExists(current))
        selectConnection(current);
}

OpenConnectionDialog::~OpenConnectionDialog() = default;

QPushButton *OpenConnectionDialog::button(const QString &label) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == label)
            return b;
    return nullptr;
}

QString OpenConnectionDialog::deleteQuestion(const QString &name)
{
    return QStringLiteral("Are you sure to delete the connection\" %1\"").arg(name);
}

void OpenConnectionDialog::fillTable()
{
    m_connections = m_store.getConnections();
    const QString selected = m_selectedConnectionName;
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < m_connections.size(); ++i) {
        const ConnectionPtr &r = m_connections[i];
        QList<QStandardItem *> row{new QStandardItem(r->getConnectionName()), new QStandardItem(r->getHostName()),
                                   new QStandardItem(r->getPort())};
        for (QStandardItem *item : row)
            item->setData(i, RecordIndexRole);
        m_model->appendRow(row);
    }
    if (!selected.isEmpty())
        selectConnection(selected);
}

int OpenConnectionDialog::rowOf(const ConnectionPtr &record) const
{
    const int index = int(m_connections.indexOf(record));
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        if (m_sorted->index(row, 0).data(RecordIndexRole).toInt() == index)
            return row;
    return -1;
}

void OpenConnectionDialog::selectConnection(const QString &name)
{
    // Only that name: the store's fallback to the last record would select
    // an unrelated row.
    if (!m_store.connectionExists(name))
        return;
    const int row = rowOf(m_store.findConnection(name));
    if (row < 0)
        return;
    m_table->selectRow(row);
    m_table->scrollTo(m_sorted->index(row, 0));
}

ConnectionPtr OpenConnectionDialog::selectedRecord() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return m_connections.value(rows.first().data(RecordIndexRole).toInt());
}

void OpenConnectionDialog::selectionChanged()
{
    clearConnectionDetails();
    const ConnectionPtr record = selectedRecord();
    if (!record)
        return;
    showConnectionDetails(record.get());
    m_selectedConnectionName = record->getConnectionName();
    m_store.setCurrentConnectionName(m_selectedConnectionName);
}

void OpenConnectionDialog::showConnectionDetails(const ConnectionDO *record)
{
    if (!record)
        return;
    m_userDn->setText(record->getBindDN());
    if (!record->getPassword().isEmpty())
        m_password->setText(record->getPassword());
    m_baseDn->setText(record->getBaseDn());
    m_host->setText(record->getHostName());
    m_port->setText(record->getPort());
    m_savePassword->setChecked(record->isSavePassword());
    m_ssl->setChecked(record->isSsl());
}

void OpenConnectionDialog::clearConnectionDetails()
{
    for (QLineEdit *f : {m_userDn, m_password, m_baseDn, m_host, m_port})
        f->clear();
    m_ssl->setChecked(false);
    m_savePassword->setChecked(false);
}

void OpenConnectionDialog::copyPanelInto(ConnectionDO &record) const
{
    record.setBindDN(m_userDn->text());
    record.setHostName(m_host->text());
    record.setPort(m_port->text());
    record.setBaseDn(m_baseDn->text());
    record.setSsl(m_ssl->isChecked());
    record.setSavePassword(m_savePassword->isChecked());
    record.setPassword(m_password->text());
}

void OpenConnectionDialog::hideProgress()
{
    m_status->clear();
    m_status->hide();
    m_progress->hide();
}

void OpenConnectionDialog::startConnect()
{
    if (m_opening)
        return;
    m_progress->show();
    m_status->show();
    m_status->setText(QStringLiteral("Connecting, please wait.."));
    UiHandoff::async(this, [this] { connectSelected(); });
}

void OpenConnectionDialog::connectSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record) {
        hideProgress();
        message(this, QStringLiteral("MessageBox"), QMessageBox::Critical, QStringLiteral("No Connection Selected"),
                QStringLiteral("Please select a connection"), QMessageBox::Ok);
        return;
    }
    if (SessionTabs::select(m_folder, record->getConnectionName())) {
        close();
        return;
    }
    try {
        // A remembered password is read now that it is needed.
        if (m_password->text().isEmpty()) {
            m_store.fillSavedPassword(*record);
            m_password->setText(record->getPassword());
        }
        copyPanelInto(*record);
        bool anonymous = false;
        if (!m_userDn->text().isEmpty() && m_password->text().isEmpty()) {
            PasswordPromptDialog prompt(this, *record);
            if (prompt.openDialog() == ::DialogCode::Cancel) {
                hideProgress();
                return;
            }
            m_password->setText(record->getPassword());
            m_savePassword->setChecked(record->isSavePassword());
            m_userDn->setText(record->getBindDN());
            // Going on without a password binds anonymously; the record keeps its DN.
            anonymous = prompt.continuedWithoutPassword() || record->getPassword().isEmpty();
        }
        copyPanelInto(*record);

        auto attempt = std::make_unique<ConnectionAttempt>(*record);
        if (anonymous)
            attempt->record().setBindDN(QString());
        LdapConnectionOpener opener(ConnectProgressBar::view(m_progress, m_status),
                                    [this] { TlsSessionOpener::queue(this); });
        m_cancel = std::make_shared<ConnectCancel>();
        opener.setCancel(m_cancel);
        m_opening = true;
        try {
            opener.openConnectionAside(*attempt, false, true);
        } catch (...) {
            m_opening = false;
            if (m_closeAfterOpen) {
                close(); // cancelled by the close: nothing to report
                return;
            }
            throw;
        }
        m_opening = false;
        if (m_closeAfterOpen) {
            close(); // what the open made before the close goes with the attempt
            return;
        }
        if (record->isSsl()) {
            m_pendingTlsAttempt = std::move(attempt);
            return;
        }
        m_pendingTlsAttempt.reset();
        SessionTabs::open(m_mainShell, record, m_folder, attempt->takeConnection());
        close();
    } catch (const ConnectAbandoned &) {
        hideProgress(); // already reported, or ended by the user
    } catch (const std::exception &) {
        const std::exception_ptr error = std::current_exception();
        UiHandoff::async(this, [this, error] {
            hideProgress();
            ErrorReporter::showErrorDialog(this, QStringLiteral("Connection Error"), QStringLiteral("Connection Error"),
                                           error);
        });
    }
}

bool OpenConnectionDialog::cancelOpenFirst()
{
    if (!m_opening)
        return false;
    m_closeAfterOpen = true;
    m_cancel->cancel();
    return true;
}

void OpenConnectionDialog::closeEvent(QCloseEvent *event)
{
    // The window goes once the open under way has ended.
    if (cancelOpenFirst()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OpenConnectionDialog::reject()
{
    if (!cancelOpenFirst())
        QDialog::reject();
}

void OpenConnectionDialog::newConnection()
{
    if (NewConnectionWizard::openWizard(this, m_store, m_folder, m_mainShell, [this](const ConnectionPtr &r) { addRecord(r); }))
        close();
}

void OpenConnectionDialog::addRecord(const ConnectionPtr &record)
{
    QList<QStandardItem *> row{new QStandardItem(record->getConnectionName()),
                               new QStandardItem(record->getHostName()), new QStandardItem(record->getPort())};
    for (QStandardItem *item : row)
        item->setData(int(m_connections.size()), RecordIndexRole);
    m_connections.append(record);
    m_model->appendRow(row);
    const int shown = rowOf(record);
    m_table->selectRow(shown);
    m_table->scrollTo(m_sorted->index(shown, 0));
}

void OpenConnectionDialog::configureSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record)
        return;
    m_store.fillSavedPassword(*record); // the dialog shows and may change it
    if (!ConnectionPropertiesDialog::openDialog(this, m_store, record))
        return;
    const int row = rowOf(record);
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(row, 0));
    m_model->item(source.row(), 0)->setText(record->getConnectionName());
    m_model->item(source.row(), 1)->setText(record->getHostName());
    m_model->item(source.row(), 2)->setText(record->getPort());
    clearConnectionDetails();
    showConnectionDetails(record.get());
    // A rename: Delete, Refresh and the next opening go by the new name.
    m_selectedConnectionName = record->getConnectionName();
    m_store.setCurrentConnectionName(m_selectedConnectionName);
}

void OpenConnectionDialog::deleteSelected()
{
    const ConnectionPtr record = selectedRecord();
    if (!record)
        return;
    // The record's name as it is now: Configure may have renamed it.
    const QString name = record->getConnectionName();
    const int answer = message(this, QStringLiteral("QuestionDialog"), QMessageBox::Question,
                               QStringLiteral("Delete Confirmation"), deleteQuestion(name),
                               QMessageBox::Yes | QMessageBox::No);
    if (answer != ::DialogCode::Yes || !m_store.deleteConnection(name))
        return;
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(rowOf(record), 0));
    m_model->removeRow(source.row());
    m_selectedConnectionName.clear();
    clearConnectionDetails();
}

bool OpenConnectionDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The type is asked first: while the table is being destroyed its
    // viewport still sends events, and the table is no scroll area any more.
    if (event->type() == QEvent::Resize && watched == m_table->viewport())
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void OpenConnectionDialog::fitColumns()
{
    // The port takes what its header and numbers need, the name at least its
    // header; the host name the rest (long values are elided, headers not).
    const int w = m_table->viewport()->width();
    const QHeaderView *header = m_table->horizontalHeader();
    const int port = std::max(header->sectionSizeHint(2), static_cast<const QAbstractItemView *>(m_table)->sizeHintForColumn(2));
    const int name = std::max(header->sectionSizeHint(0), (w - port) / 2);
    m_table->setColumnWidth(0, name);
    m_table->setColumnWidth(2, port);
    m_table->setColumnWidth(1, std::max(header->sectionSizeHint(1), w - name - port));
}
