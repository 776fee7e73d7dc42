/*
 * Asks for confirmation of a change and then shows its progress in the same window. Yes starts the
 * run; after that the dialog is driven by the callbacks entryRecorded and runCompleted, which
 * update the table, the messages pane, the title and the buttons. The table model reads the run's
 * own rows through a filtering and sorting proxy, so row numbers from the run must be mapped
 * before they are used on the table. Closing by any route passes through done, which stops the
 * run.
 */
#include "sql/workspace/SqlChangeRunDialog.h"

#include "connections/StaticText.h"
#include "sql/bridge/SqlRunCounts.h"
#include "sql/workspace/CSourceHighlighter.h"
#include "sql/workspace/SqlAffectedEntryModel.h"
#include "ui/ImageCache.h"
#include "ui/TextPaneMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Must equal the words SqlChangeRun records, as the filter compares them exactly.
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
        // Column 0 has only an icon to display; its status word is available through StatusRole.
        // Rows not yet processed, with an empty status, therefore appear only when no filter is
        // set.
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return index.data(SqlAffectedEntryModel::StatusRole).toString() == m_status;
    }

private:
    QString m_status;
};

} // namespace

SqlChangeRunDialog::SqlChangeRunDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                       LdapConnection *connection, SqlRunCounts &counts, SessionLog *log,
                                       const Texts &texts, SqlChangeRun::Change change)
    : TitleAreaDialog(parent)
    , m_texts(texts)
    , m_run(rows, connection, counts, log, std::move(change), texts.windowTitle)
{
    m_run.setListener(this);
}

SqlChangeRunDialog::~SqlChangeRunDialog()
{
    // After stop neither callback reaches this object, so waiting for the worker here cannot touch
    // widgets that are being torn down.
    m_run.stop();
    finishRun();
}

// Creates the widgets the other methods use without checking, so it has to run before the dialog
// is shown or skipped references are listed.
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
    setMessage(QString::number(m_run.rows().size()) + QLatin1Char(' ') + m_texts.confirmText, MessageKind::Warning);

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
    // The model shares the run's list, so a status set by the run needs only a rowChanged call to
    // appear.
    m_model = new SqlAffectedEntryModel(m_run.rows(), this);
    auto *proxy = new StatusFilterProxy(this);
    proxy->setSourceModel(m_model);
    // Sorting by the display role would leave the status column unsorted, as it has no text.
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
    // Multiplying first keeps the integer division useful: a font height of 15 gives 120 / 6 = 20,
    // while 8 / 6 on its own would be 1.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() * 8 / 6);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 50);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &SqlChangeRunDialog::sortBy);

    m_messages = new QPlainTextEdit(sash);
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Parented to the document, which the highlighter is attached to.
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
    // Only Yes and No are offered at first: Cancel appears on Yes, the skip buttons at the first
    // failure that stops the run.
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
    m_run.stop();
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
        // Records the answer while the dialog stays open; closing it later through Cancel or Close
        // replaces this with CancelId.
        setResult(YesId);
        startRun(SqlChangeRun::Mode::StopAtError);
        break;
    case NoId:
        done(NoId);
        break;
    case SkipId:
        // The same mode as Yes: skipping needs no special handling, because the run has already
        // moved past the failed entry.
        startRun(SqlChangeRun::Mode::StopAtError);
        break;
    case SkipAllErrorsId:
        startRun(SqlChangeRun::Mode::SkipAllErrors);
        break;
    case CancelId:
        done(CancelId);
        break;
    default:
        break;
    }
}

void SqlChangeRunDialog::startRun(SqlChangeRun::Mode mode)
{
    // Only one worker ever runs over the rows: the skip buttons wait for the
    // next stop at an error.
    if (m_run.isRunning() || m_run.isStopped())
        return;
    // Disabled only once a start is certain. The buttons are enabled while the stopping worker is
    // still on its way out, and a press in that short gap returns above with both still usable.
    m_skip->setEnabled(false);
    m_skipAll->setEnabled(false);
    m_run.start(mode);
}

QString SqlChangeRunDialog::countsMessage() const
{
    const SqlRunCounts &counts = m_run.counts();
    // With 3 successes, 1 error and the word "deleted" this reads "3 item(s) are deleted - 1
    // error(s)"; the error part is left out at zero.
    QString message = QString::number(counts.successCount()) + QStringLiteral(" item(s) are ") + m_texts.doneWord;
    if (counts.errorCount() != 0)
        message += QStringLiteral(" - ") + QString::number(counts.errorCount()) + QStringLiteral(" error(s)");
    return message;
}

void SqlChangeRunDialog::appendLine(const QString &line)
{
    // insertPlainText writes at the cursor and replaces a selection, so the cursor goes to the end
    // first in case the user clicked or selected elsewhere in the pane.
    m_messages->moveCursor(QTextCursor::End);
    m_messages->insertPlainText(line + QLatin1Char('\n'));
    m_messages->moveCursor(QTextCursor::End);
    m_messages->ensureCursorVisible();
}

void SqlChangeRunDialog::entryRecorded(int row, const QString &line, bool failed, bool continuing)
{
    appendLine(line);
    // Announced before mapping, as the new status can make the proxy hide, show or move the row.
    m_model->rowChanged(row);
    const QModelIndex shown = m_proxy->mapFromSource(m_model->index(row, 1));
    // Invalid when the filter hides the row, for example a success while only errors are shown;
    // the selection then stays as it was.
    if (shown.isValid()) {
        m_table->selectRow(shown.row());
        m_table->scrollTo(shown);
    }
    setMessage(countsMessage(), MessageKind::Information);
    if (!failed) {
        setTitle(m_texts.doneTitle);
    } else if (!continuing) {
        // Reached only when the worker is about to stop at this failure. With Skip All Errors the
        // buttons stay disabled, since the run needs no answer.
        m_skip->show();
        m_skip->setEnabled(true);
        m_skipAll->show();
        m_skipAll->setEnabled(true);
    }
}

void SqlChangeRunDialog::runCompleted()
{
    m_skip->setEnabled(false);
    m_skipAll->setEnabled(false);
    m_cancel->setEnabled(true);
    // The button keeps CancelId, so Close ends the dialog with the same code as Cancel.
    m_cancel->setText(QStringLiteral("Close"));
    setMessage(countsMessage(), MessageKind::Information);
    setTitle(m_texts.doneTitle);
}

void SqlChangeRunDialog::listSkippedReferences(const QStringList &urls)
{
    for (const QString &line : m_run.noteSkippedReferences(urls))
        appendLine(line);
}

void SqlChangeRunDialog::finishRun()
{
    m_run.finish();
}

void SqlChangeRunDialog::applyFilter(int choice)
{
    auto *proxy = static_cast<StatusFilterProxy *>(m_proxy);
    // Depends on the order of the combo's items: 1 selects errors, 2 successes, and any other
    // index clears the filter.
    proxy->setStatus(choice == 1 ? error : choice == 2 ? working : QString());
}

void SqlChangeRunDialog::sortBy(int column)
{
    // A first click on a column sorts ascending, a second on the same column descending, a third
    // ascending again. Changing column starts over at ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder;
    m_sortColumn = column;
    m_proxy->sort(column, m_sortOrder);
}
