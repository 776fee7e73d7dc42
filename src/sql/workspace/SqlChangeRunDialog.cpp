#include "sql/workspace/SqlChangeRunDialog.h"

#include "connections/StaticText.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "ui/ImageCache.h"
#include "session/SessionLog.h"
#include "ui/TextPaneMenu.h"
#include "platform/UiHandoff.h"
#include "sql/bridge/SqlRunCounts.h"
#include "sql/workspace/CSourceHighlighter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString working = QStringLiteral("Working");
const QString error = QStringLiteral("Error");

// Keeps the rows of one status, or all.
class StatusFilterProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setStatus(const QString &status)
    {
        m_status = status;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_status.isEmpty())
            return true;
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return index.data(SqlAffectedEntryModel::StatusRole).toString() == m_status;
    }

private:
    QString m_status;
};

} // namespace

void SqlAffectedEntryModel::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void SqlAffectedEntryModel::append(const QList<SqlAffectedEntry> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void SqlAffectedEntryModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int SqlAffectedEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlAffectedEntryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns == Columns::StatusAndDn ? 2 : 4;
}

QVariant SqlAffectedEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SqlAffectedEntry &row = m_rows.at(index.row());
    if (index.column() == 0) {
        if (role == StatusRole)
            return row.status;
        if (role == Qt::DecorationRole && !row.status.isEmpty())
            return ImageCache::icon(row.status == working ? QStringLiteral("images/TickMark_14x14.gif")
                                                          : QStringLiteral("images/Error_14x14.gif"));
        return {};
    }
    if (role != Qt::DisplayRole && role != StatusRole)
        return {};
    switch (index.column()) {
    case 1:
        return row.dn;
    case 2:
        return row.action.value_or(QString());
    case 3:
        return row.message.value_or(QString());
    default:
        return {};
    }
}

QVariant SqlAffectedEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Status"), QStringLiteral("DN"), QStringLiteral("Action"),
                                    QStringLiteral("Messages")};
    return titles.value(section);
}

SqlChangeRunDialog::SqlChangeRunDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                       LdapConnection *connection, SqlRunCounts &counts, SessionLog *log,
                                       const Texts &texts)
    : TitleAreaDialog(parent)
    , m_rows(rows)
    , m_connection(connection)
    , m_counts(counts)
    , m_log(log)
    , m_texts(texts)
{
}

SqlChangeRunDialog::~SqlChangeRunDialog()
{
    m_stopRequested = true;
    m_closing = true;
    finishRun();
}

void SqlChangeRunDialog::build(const QString &titleImage)
{
    setWindowTitle(m_texts.windowTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(612, 509);
    if (QWidget *active = QApplication::activeWindow())
        active->unsetCursor();
    if (!titleImage.isEmpty())
        setTitleImage(ImageCache::pixmap(titleImage));
    setTitle(m_texts.confirmTitle);
    setMessage(QString::number(m_rows.size()) + QLatin1Char(' ') + m_texts.confirmText, MessageKind::Warning);

    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(6, 6, 6, 0);
    m_filter = new QComboBox(contentArea());
    m_filter->addItems(StaticText::selectArray);
    m_filter->setCurrentIndex(0);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_filter, 0, Qt::AlignLeft);
    connect(m_filter, &QComboBox::activated, this, &SqlChangeRunDialog::applyFilter);

    auto *sash = new QSplitter(Qt::Vertical, contentArea());
    layout->addWidget(sash, 1);
    m_model = new SqlAffectedEntryModel(m_rows, this);
    auto *proxy = new StatusFilterProxy(this);
    proxy->setSourceModel(m_model);
    proxy->setSortRole(SqlAffectedEntryModel::StatusRole);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy = proxy;
    m_table = new QTableView(sash);
    m_table->setModel(m_proxy);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() * 8 / 6);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 50);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &SqlChangeRunDialog::sortBy);

    m_messages = new QPlainTextEdit(sash);
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    new CSourceHighlighter(CTextTools::Kind::Messages, m_messages->document());
    TextPaneMenu::install(m_messages);
    sash->addWidget(m_table);
    sash->addWidget(m_messages);
    sash->setStretchFactor(0, 3);
    sash->setStretchFactor(1, 1);

    m_skip = addButton(QStringLiteral("S&kip"));
    m_skipAll = addButton(QStringLiteral("Skip All Errors"));
    m_cancel = addButton(QStringLiteral("Cancel"));
    m_yes = addButton(QStringLiteral("&Yes"));
    m_no = addButton(QStringLiteral("&No"));
    m_skip->hide();
    m_skipAll->hide();
    m_cancel->hide();
    m_yes->setDefault(true);
    m_yes->setAutoDefault(true);
    const QList<QPair<QPushButton *, int>> ids{
        {m_skip, SkipId}, {m_skipAll, SkipAllErrorsId}, {m_cancel, CancelId}, {m_yes, YesId}, {m_no, NoId}};
    for (const auto &[button, id] : ids) {
        button->setProperty("buttonId", id);
        connect(button, &QPushButton::clicked, this, [this, id = id] { buttonPressed(id); });
    }
    m_messages->setFocus();
}

QPushButton *SqlChangeRunDialog::button(int id) const
{
    switch (id) {
    case SkipId: return m_skip;
    case SkipAllErrorsId: return m_skipAll;
    case CancelId: return m_cancel;
    case YesId: return m_yes;
    case NoId: return m_no;
    default: return nullptr;
    }
}

void SqlChangeRunDialog::done(int code)
{
    // Cancel, Close, No, the close box and Esc all end here: the worker stops
    // before its next entry and no status reaches the closing dialog.
    m_stopRequested = true;
    m_closing = true;
    TitleAreaDialog::done(code);
}

void SqlChangeRunDialog::buttonPressed(int id)
{
    switch (id) {
    case YesId:
        m_yes->setEnabled(false);
        m_no->setEnabled(false);
        m_cancel->show();
        m_cancel->setEnabled(true);
        setResult(YesId);
        startWorker(Worker::StopAtError);
        break;
    case NoId:
        done(NoId);
        break;
    case SkipId:
        startWorker(Worker::StopAtError);
        break;
    case SkipAllErrorsId:
        startWorker(Worker::SkipAllErrors);
        break;
    case CancelId:
        done(CancelId);
        break;
    default:
        break;
    }
}

void SqlChangeRunDialog::startWorker(Worker kind)
{
    // Only one worker ever runs over the rows: the skip buttons wait for the
    // next stop at an error.
    if (m_running.load() || m_closing)
        return;
    m_skip->setEnabled(false);
    m_skipAll->setEnabled(false);
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::thread([this, kind] {
        UiHandoff::runWorkerBody([this, kind] { runWorker(kind); }, m_texts.windowTitle);
        m_running = false;
    });
}

void SqlChangeRunDialog::runWorker(Worker kind)
{
    const int count = int(m_rows.size());
    while (true) {
        if (m_stopRequested.load()) {
            handOverLog();
            return;
        }
        const int index = m_nextIndex.load();
        if (index >= count) {
            postSummary();
            handOverLog();
            return;
        }
        m_nextIndex = index + 1;
        // The rows' DNs never change once the dialog is built.
        const QString dn = m_rows.at(index).dn;
        try {
            if (!m_connection)
                throw LdapException(LdapResultCode::ServerDown, QStringLiteral("No connection"));
            apply(*m_connection, dn);
            postRowStatus(index, false, QString(), kind == Worker::SkipAllErrors);
        } catch (const LdapException &e) {
            postRowStatus(index, true, e.message().isEmpty() ? e.resultName() : e.message(),
                          kind == Worker::SkipAllErrors);
            if (kind == Worker::StopAtError) {
                handOverLog();
                return;
            }
        } catch (const std::exception &e) {
            postRowStatus(index, true, QString::fromLocal8Bit(e.what()), kind == Worker::SkipAllErrors);
            if (kind == Worker::StopAtError) {
                handOverLog();
                return;
            }
        }
        // Lines go to the session log in blocks: after the 1st, 26th, 51st ... entry.
        if ((index + 1) % 25 == 1)
            handOverLog();
    }
}

void SqlChangeRunDialog::handOverLog()
{
    const QString text = std::exchange(m_logText, QString());
    if (m_log && !text.isEmpty())
        m_log->log(text);
}

void SqlChangeRunDialog::postRowStatus(int row, bool failed, const QString &errorMessage, bool continuing)
{
    UiHandoff::sync(this, [=, this] { showRowStatus(row, failed, errorMessage, continuing); });
}

void SqlChangeRunDialog::postSummary()
{
    UiHandoff::sync(this, [this] { showSummary(); });
}

QString SqlChangeRunDialog::countsMessage() const
{
    QString message = QString::number(m_counts.successCount()) + QStringLiteral(" item(s) are ") + m_texts.doneWord;
    if (m_counts.errorCount() != 0)
        message += QStringLiteral(" - ") + QString::number(m_counts.errorCount()) + QStringLiteral(" error(s)");
    return message;
}

void SqlChangeRunDialog::appendLine(const QString &line)
{
    m_messages->moveCursor(QTextCursor::End);
    m_messages->insertPlainText(line + QLatin1Char('\n'));
    m_messages->moveCursor(QTextCursor::End);
    m_messages->ensureCursorVisible();
    m_logText += logLine(line);
}

void SqlChangeRunDialog::showRowStatus(int row, bool failed, const QString &errorMessage, bool continuing)
{
    if (m_closing)
        return;
    SqlAffectedEntry &entry = m_rows[row];
    if (failed) {
        appendLine(failureLine(errorMessage, entry.dn));
        entry.status = error;
        m_counts.countError();
    } else {
        entry.status = working;
        appendLine(successLine(entry.dn));
        m_counts.countSuccess();
    }
    m_model->rowChanged(row);
    const QModelIndex shown = m_proxy->mapFromSource(m_model->index(row, 1));
    if (shown.isValid()) {
        m_table->selectRow(shown.row());
        m_table->scrollTo(shown);
    }
    setMessage(countsMessage(), MessageKind::Information);
    if (!failed) {
        setTitle(m_texts.doneTitle);
    } else if (!continuing) {
        m_skip->show();
        m_skip->setEnabled(true);
        m_skipAll->show();
        m_skipAll->setEnabled(true);
    }
}

void SqlChangeRunDialog::showSummary()
{
    if (m_closing)
        return;
    m_skip->setEnabled(false);
    m_skipAll->setEnabled(false);
    m_cancel->setEnabled(true);
    m_cancel->setText(QStringLiteral("Close"));
    setMessage(countsMessage(), MessageKind::Information);
    setTitle(m_texts.doneTitle);
}

void SqlChangeRunDialog::finishRun()
{
    UiHandoff::joinAnswering(m_running, m_worker);
}

void SqlChangeRunDialog::applyFilter(int choice)
{
    auto *proxy = static_cast<StatusFilterProxy *>(m_proxy);
    proxy->setStatus(choice == 1 ? error : choice == 2 ? working : QString());
}

void SqlChangeRunDialog::sortBy(int column)
{
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder;
    m_sortColumn = column;
    m_proxy->sort(column, m_sortOrder);
}
