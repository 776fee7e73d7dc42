/*
 * Runs an LDIF import from a modal window and shows its progress. start() or a Skip button leads
 * to startRun(), which runs the importer on a worker thread; the worker reports back through
 * report() and showCounts(), and its end arrives in runEnded() on the window's thread. Widgets,
 * m_runActive and m_closing belong to that thread, while m_running is atomic because the worker
 * clears it. Closing sets m_closing first, so that late reports and endings find nothing to do,
 * and then waits for the worker before the importer is finished.
 */
#include "transfer/LdifImportDialog.h"

#include "ui/SortableTableProxy.h"
#include "connections/SettingsStore.h"
#include "session/DirectorySession.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "transfer/LdifImportTipDialog.h"
#include "session/SessionLog.h"
#include "ui/TextFileDocument.h"
#include "ui/TextPaneMenu.h"
#include "platform/UiHandoff.h"
#include "sql/workspace/SqlAffectedEntryModel.h"
#include "sql/workspace/CSourceHighlighter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

namespace {

const QString startText = QStringLiteral("Start Importing...");

} // namespace

LdifImportDialog::LdifImportDialog(QWidget *parent, LdapConnection *connection, SessionLog *log,
                                   const QString &connectionName, SettingsStore &settings)
    : TitleAreaDialog(parent)
    , m_settings(settings)
    , m_log(log)
    , m_connectionName(connectionName)
    , m_importer(connection, log)
{
    m_importer.setListener(this);
    setWindowTitle(QStringLiteral("Ldif Import"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/LdifImport_16x16.gif")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(686, 528);
    setTitle(QStringLiteral("Ldif Import"));
    setMessage(QStringLiteral("Please select the ldif file to import records from"), MessageKind::Information);

    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(6, 6, 6, 0);
    auto *fileRow = new QHBoxLayout;
    layout->addLayout(fileRow);
    fileRow->addWidget(new QLabel(QStringLiteral("Ldif File Name:"), contentArea()));
    m_fileCombo = new QComboBox(contentArea());
    m_fileCombo->setEditable(true);
    m_fileCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The names of earlier imports go in first, so the entry selected below is one of them
    // whenever there are any.
    m_fileCombo->addItems(m_settings.getLdifImportFileNames(m_connectionName));
    for (const QString &name : m_settings.getLdifFileNames(m_connectionName)) {
        if (!name.isEmpty())
            m_fileCombo->addItem(name);
    }
    if (m_fileCombo->count() > 0)
        m_fileCombo->setCurrentIndex(0);
    fileRow->addWidget(m_fileCombo, 1);
    auto *browse = new QToolButton(contentArea());
    browse->setIcon(ImageCache::icon(QStringLiteral("images/Icon_OpenFolder_16x16.gif")));
    fileRow->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, &LdifImportDialog::chooseFile);

    auto *optionRow = new QHBoxLayout;
    layout->addLayout(optionRow);
    m_logOnly = new QCheckBox(QStringLiteral("Log only to file (Recommended for more than 10,000 records)"),
                              contentArea());
    optionRow->addWidget(m_logOnly);
    auto *logLink = LinkLabel::create(QStringLiteral("Open Log File"), contentArea());
    optionRow->addWidget(logLink);
    connect(logLink, &QLabel::linkActivated, this, &LdifImportDialog::openLogFile);
    optionRow->addStretch(1);
    m_start = new QPushButton(ImageCache::icon(QStringLiteral("images/LdifImport_16x16.gif")), startText,
                              contentArea());
    m_start->setMinimumWidth(147);
    // Push buttons in a QDialog are auto-default, so Enter in the file name box could otherwise
    // press this one and start an import.
    m_start->setAutoDefault(false);
    optionRow->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &LdifImportDialog::start);
    connect(m_logOnly, &QCheckBox::toggled, this, &LdifImportDialog::setLogOnly);

    buildResults();

    m_skip = addButton(QStringLiteral("S&kip"));
    m_skipAll = addButton(QStringLiteral("Skip All Errors"));
    m_close = addButton(QStringLiteral("Close"));
    // Both stay out of sight until a run first stops at a failed record; after that becomeIdle()
    // only disables them.
    m_skip->hide();
    m_skipAll->hide();
    const QList<QPair<QPushButton *, int>> ids{{m_skip, SkipId}, {m_skipAll, SkipAllErrorsId}, {m_close, CloseId}};
    for (const auto &[button, id] : ids) {
        button->setProperty("buttonId", id);
        button->setAutoDefault(false);
    }
    connect(m_skip, &QPushButton::clicked, this, [this] {
        // Disabled at once, and enabled again by runEnded() if the resumed run stops at another
        // failure. startRun() finds the file still open and goes on in it, without the tip that
        // start() shows.
        m_skip->setEnabled(false);
        m_skipAll->setEnabled(false);
        startRun();
    });
    connect(m_skipAll, &QPushButton::clicked, this, [this] {
        m_skip->setEnabled(false);
        m_skipAll->setEnabled(false);
        // Set before the run starts, while no run is active, so the resumed run has it from its
        // first record.
        m_importer.setSkipAll(true);
        startRun();
    });
    connect(m_close, &QPushButton::clicked, this, [this] { done(CloseId); });
}

LdifImportDialog::~LdifImportDialog()
{
    // Covers a dialog destroyed without done(). The request in flight is abandoned at once instead
    // of getting a moment to finish, and the wait is needed because destroying a joinable
    // std::thread ends the program. After done() the worker is already joined and the wait returns
    // immediately.
    m_closing = true;
    m_importer.abandon();
    waitForWorker();
}

void LdifImportDialog::openFor(QWidget *parent, DirectorySession *session, SettingsStore *settings)
{
    if (!session || !session->ldapConnection() || !settings)
        return;
    // Modal: the session, and the connection the worker uses, cannot be
    // closed under a running import.
    LdifImportDialog dialog(parent, session->ldapConnection(), session->sessionLog(), session->connectionName(),
                            *settings);
    dialog.exec();
}

QPushButton *LdifImportDialog::button(int id) const
{
    switch (id) {
    case SkipId: return m_skip;
    case SkipAllErrorsId: return m_skipAll;
    case CloseId: return m_close;
    default: return nullptr;
    }
}

void LdifImportDialog::buildResults()
{
    // The model, the proxy, the table and the message pane all get this splitter as parent, so
    // setLogOnly() removes the lot by deleting it.
    m_results = new QSplitter(Qt::Vertical, contentArea());
    contentArea()->layout()->addWidget(m_results);
    m_rows.clear();
    // The model works on m_rows itself: append() on the model makes this list grow, and
    // showOutcomes() counts on that. The list must therefore outlive the model.
    m_model = new SqlAffectedEntryModel(m_rows, m_results, SqlAffectedEntryModel::Columns::WithActionAndMessage);
    m_proxy = new SortableTableProxy(m_results);
    m_proxy->setSourceModel(m_model);
    m_proxy->addTextSorters(4, SqlAffectedEntryModel::StatusRole);
    m_table = new QTableView(m_results);
    m_proxy->attachTable(m_table);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The viewport narrows when the vertical scroll bar comes.
    m_table->viewport()->installEventFilter(this);
    // The first rows tell how wide the Action texts are.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { fitColumns(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { fitColumns(); });

    m_messages = new QPlainTextEdit(m_results);
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *document = new TextFileDocument(m_messages);
    m_messages->setDocument(document);
    new CSourceHighlighter(CTextTools::Kind::Messages, document);
    TextPaneMenu::install(m_messages);
    m_results->addWidget(m_table);
    m_results->addWidget(m_messages);
    m_results->setStretchFactor(0, 3);
    m_results->setStretchFactor(1, 1);
    fitColumns();
}

bool LdifImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The type is asked first: while the table is being destroyed its
    // viewport still sends events, and the table is no scroll area any more.
    if (event->type() == QEvent::Resize && m_table && watched == m_table->viewport())
        fitColumns();
    return TitleAreaDialog::eventFilter(watched, event);
}

void LdifImportDialog::fitColumns()
{
    if (!m_table)
        return;
    // The viewport leaves out the vertical scroll bar once the rows overflow.
    // Status and Action take their shares, but at least what their headers
    // and texts need.
    const int width = m_table->viewport()->width();
    const QHeaderView *header = m_table->horizontalHeader();
    // QTableView makes sizeHintForColumn() protected, while the base class has it public, hence
    // the call through the base.
    const auto *view = static_cast<const QAbstractItemView *>(m_table);
    auto atLeastItsTexts = [&](int column, int share) {
        return std::max({share, header->sectionSizeHint(column), view->sizeHintForColumn(column)});
    };
    // With a viewport 600 wide the shares are 48, 330 and 72, which leaves 150 for the message
    // column. If the Action texts need 110, that column takes 110 and the message column gets 112.
    const int status = atLeastItsTexts(0, width * 8 / 100);
    const int dn = width * 55 / 100;
    const int action = atLeastItsTexts(2, width * 12 / 100);
    m_table->setColumnWidth(0, status);
    m_table->setColumnWidth(1, dn);
    m_table->setColumnWidth(2, action);
    // In a very narrow window the minimum widths of Status and Action can use up more than there
    // is; the message column then gets 0 rather than a negative width.
    m_table->setColumnWidth(3, qMax(0, width - status - dn - action));
}

// Runs when the check box is toggled. The box is disabled from the start of a run until
// becomeIdle(), also while a run stands at a failure, so the table is not deleted while outcomes
// are still due.
void LdifImportDialog::setLogOnly(bool logOnly)
{
    // Errors never stop a run once the mode was changed.
    m_importer.setSkipAll(true);
    m_importer.setLogOnly(logOnly);
    if (logOnly) {
        // The table's viewport reports its own destruction to eventFilter():
        // the pointers are cleared before the widgets go.
        QWidget *results = m_results;
        m_results = nullptr;
        m_model = nullptr;
        m_proxy = nullptr;
        m_table = nullptr;
        m_messages = nullptr;
        delete results;
        // Only after the model is gone, since it works on this list.
        m_rows.clear();
        // The layouts let go of the table's share of the height first.
        contentArea()->layout()->activate();
        layout()->activate();
        resize(686, 218);
    } else {
        buildResults();
        resize(686, 550);
    }
}

void LdifImportDialog::chooseFile()
{
    const QString folder = m_settings.preferences().saveDialog;
    // Keeps the typed file name but looks for it in the preferred folder: with "/data/a.ldif" in
    // the box and "/home/out" as the folder, the file dialog starts at "/home/out/a.ldif".
    const QString start = QDir(folder).filePath(QFileInfo(m_fileCombo->currentText()).fileName());
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("   Open File    "), start,
                                                        QStringLiteral("Ldif File(*.ldif);;All Files (*.*)"));
    if (chosen.isEmpty())
        return;
    m_fileCombo->setEditText(chosen);
    // Remembered as soon as it is chosen, even if no import follows.
    m_settings.addLdifImportFileName(m_connectionName, chosen);
}

void LdifImportDialog::openLogFile()
{
    const QString path = m_log ? m_log->filePath() : QString();
    // A click that opens nothing says why, so it is not taken for a dead link.
    if (path.isEmpty())
        setMessage(QStringLiteral("There is no log file: logging to files is off (Preferences, Logging)"),
                   MessageKind::Warning);
    else if (!QFileInfo::exists(path))
        setMessage(QStringLiteral("There is no log file yet: ") + path, MessageKind::Warning);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LdifImportDialog::start()
{
    if (m_runActive || m_closing)
        return;
    // Asked only for a fresh start. Any result other than 0 counts as a cancel, and then no run
    // begins and the buttons keep their state.
    if (m_settings.isShowLdifTip()) {
        LdifImportTipDialog tip(QApplication::activeWindow() ? QApplication::activeWindow() : this,
                                m_settings.preferences());
        if (tip.openDialog() != 0) {
            setMessage(QStringLiteral("Operation Cancelled"), MessageKind::Error);
            return;
        }
    }
    startRun();
}

void LdifImportDialog::startRun()
{
    if (m_runActive || m_closing)
        return;
    // Stays set until runEnded() has handled the end, which can be later than the moment the
    // worker clears m_running. A second start in between is refused by the check above.
    m_runActive = true;
    m_close->setText(QStringLiteral("Cancel"));
    m_start->setText(QStringLiteral("Importing, please wait.."));
    m_start->setEnabled(false);
    m_logOnly->setEnabled(false);
    // A run stopped at a failure goes on in the file it was reading.
    if (!m_importer.isFileOpen()) {
        // The file box stays editable during a run, so the name is copied here; the log line and
        // the recent names then tell of the file really read, not of what was typed since.
        m_runFileName = m_fileCombo->currentText();
        m_importer.setFileName(m_runFileName);
    }
    // The last worker has handed its end over and touches nothing any more:
    // joining it waits for no more than its return.
    if (m_worker.joinable())
        m_worker.join();
    // Must follow the join: the previous worker clears this flag as its last act and could
    // otherwise wipe out the new run's value. It must also come before the thread starts, or a
    // short run could clear it first and leave it set for good.
    m_running = true;
    // Assigning to a std::thread that is still joinable ends the program, which is another reason
    // for the join above.
    m_worker = std::thread([this] {
        LdifImporter::Ending ending = LdifImporter::Ending::Stopped;
        UiHandoff::runWorkerBody([this, &ending] { ending = m_importer.run(); }, QStringLiteral("Ldif Import"));
        // Not waited for: Skip, Skip All Errors and Start pressed as soon as
        // the end is shown start the next run, even before this thread is gone.
        UiHandoff::async(this, [this, ending] { runEnded(ending); });
        // The worker's last use of the dialog. waitForWorker() joins once it sees this, so the
        // join takes no longer than the thread's return.
        m_running = false;
    });
}

void LdifImportDialog::runEnded(LdifImporter::Ending ending)
{
    // Cleared before the check for closing, because the run is over either way.
    m_runActive = false;
    if (m_closing)
        return;
    switch (ending) {
    case LdifImporter::Ending::StoppedAtFailure:
        // Start stays disabled and Close still reads Cancel, since the file is open midway: the
        // ways on are Skip, Skip All Errors or closing the dialog.
        m_skip->show();
        m_skip->setEnabled(true);
        m_skipAll->show();
        m_skipAll->setEnabled(true);
        break;
    case LdifImporter::Ending::EndOfFile:
        // With a table, showOutcomes() has been putting the counts in the title area; in log-only
        // mode it returns early, so the final counts are set here.
        if (m_importer.isLogOnly())
            setMessage(QStringLiteral("Import Completed: ") + m_importer.countsText(), MessageKind::Information);
        becomeIdle();
        rememberFileName();
        break;
    case LdifImporter::Ending::Unreadable:
        // Nothing was read: the dialog is ready for another file.
        becomeIdle();
        break;
    case LdifImporter::Ending::Stopped:
        break;
    }
}

void LdifImportDialog::becomeIdle()
{
    m_skip->setEnabled(false);
    m_skipAll->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setText(QStringLiteral("Close"));
    m_start->setText(startText);
    m_start->setEnabled(true);
    m_logOnly->setEnabled(true);
}

void LdifImportDialog::rememberFileName()
{
    // The name is empty until a first run starts, so closing an unused dialog adds nothing.
    if (!m_runFileName.isEmpty())
        m_settings.addLdifImportFileName(m_connectionName, m_runFileName);
}

void LdifImportDialog::report(const QList<LdapOperationOutcome> &outcomes)
{
    // Called on the worker, which waits here until the rows are shown. That is why the list can be
    // captured by reference, and why waitForWorker() has to keep events running.
    UiHandoff::sync(this, [this, &outcomes] { showOutcomes(outcomes); });
}

void LdifImportDialog::showCounts(const QString &message)
{
    // The worker does not wait for this one, so the message is captured by value. Closing may
    // begin before it is delivered, so m_closing is tested on delivery, not here.
    UiHandoff::async(this, [this, message] {
        if (!m_closing)
            setMessage(message, MessageKind::Information);
    });
}

void LdifImportDialog::showOutcomes(const QList<LdapOperationOutcome> &outcomes)
{
    // The table is null in log-only mode. The importer can be read below because the worker is
    // held in report() meanwhile, so the counts stand still.
    if (m_closing || !m_table || outcomes.isEmpty())
        return;
    QList<SqlAffectedEntry> rows;
    QString lines;
    for (const LdapOperationOutcome &o : outcomes) {
        // An outcome without a row, as for a file that could not be read, still gets its line in
        // the message pane.
        if (o.row)
            rows.append(*o.row);
        lines += m_importer.reportLine(o) + QLatin1Char('\n');
    }
    m_model->append(rows);
    // Text is inserted at the cursor, and a click in the pane may have moved it or left a
    // selection that would be overwritten.
    m_messages->moveCursor(QTextCursor::End);
    m_messages->insertPlainText(lines);
    m_messages->moveCursor(QTextCursor::End);
    m_messages->ensureCursorVisible();
    if (!rows.isEmpty()) {
        // The last row is found by the size of m_rows, so this must follow append(). Mapping
        // through the proxy is needed because a sorted table may show the newest row anywhere.
        const QModelIndex last = m_proxy->mapFromSource(m_model->index(int(m_rows.size()) - 1, 1));
        m_table->selectRow(last.row());
        m_table->scrollTo(last);
    }
    // When the last outcome has no row, the counts do not replace the message already shown.
    if (outcomes.last().row)
        setMessage(m_importer.countsText(), MessageKind::Information);
}

bool LdifImportDialog::waitForWorker(int boundMs)
{
    // Events run meanwhile: the worker may be waiting for this thread.
    QElapsedTimer clock;
    clock.start();
    while (m_running.load()) {
        // A negative bound, the default, waits without limit. On running out of time the thread is
        // left unjoined, so the caller has to wait again before the dialog goes.
        if (boundMs >= 0 && clock.elapsed() >= boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_worker.joinable())
        m_worker.join();
    return true;
}

void LdifImportDialog::stopWorker()
{
    m_importer.stop();
    // A server that answers finishes the record it was sent, so the counts
    // and the log say what was done; one that does not is given up on.
    if (!waitForWorker(1000)) {
        m_importer.abandon();
        // Without a bound this time, so stopWorker() returns only once the worker is joined and
        // done() has the importer to itself.
        waitForWorker();
    }
}

void LdifImportDialog::done(int code)
{
    // The stop below runs events, so a second close can arrive during it; it finds m_closing set
    // and skips straight to the base class.
    if (!m_closing) {
        m_closing = true;
        // Taken before the stop, after which m_running is false. A run standing at a failure is
        // not running but still has its file open, so closing then counts as midway too.
        const bool midway = m_running.load() || m_importer.isFileOpen();
        stopWorker();
        m_importer.finish();
        if (midway && m_log) {
            QString line = SessionLog::timestampPrefix() + QStringLiteral("Ldif Import of ") + m_runFileName
                           + QStringLiteral(" cancelled before the end of the file: ") + m_importer.countsText()
                           + QStringLiteral("; the records processed so far stay as they are");
            if (!m_importer.abandonedDn().isEmpty())
                line += QStringLiteral("; the request for ") + m_importer.abandonedDn()
                        + QStringLiteral(" was abandoned unanswered, the server may or may not have applied it");
            m_log->log(line + QLatin1Char('\n'));
        }
        rememberFileName();
    }
    TitleAreaDialog::done(code);
}
