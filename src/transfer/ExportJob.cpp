/*
 * Runs one directory export from the check of its record to the finished file. launch() validates
 * and starts the job; on the worker, run() gets a search, readAll() passes its entries to the
 * writer and finishOutput() completes the file. The worker reaches the window through posted
 * closures that carry copies and look the window up again, since it may be gone by then. A cancel
 * is seen through shouldContinue(), tested between entries and again before the finishing. A
 * search that breaks off after some entries still yields a file, and its failure is raised
 * afterwards.
 */
#include "transfer/ExportJob.h"

#include "ldap/LdapException.h"
#include "ldap/LdapResultCode.h"
#include "session/DirectorySession.h"
#include "ui/JobProgressView.h"
#include "ui/JobProgressWindow.h"
#include "ui/ErrorReporter.h"
#include "platform/UiHandoff.h"

#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <climits>
#include <stdexcept>

namespace {

std::function<bool(const QString &)> &fileLauncher()
{
    static std::function<bool(const QString &)> launcher = [](const QString &file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return launcher;
}

std::function<void(int)> &entryObserver()
{
    static std::function<void(int)> observer;
    return observer;
}

std::atomic<const SettingsStore *> editorSettings{nullptr};

// Surrounding spaces are accepted; an empty text, a negative number or one above the maximum
// throws std::invalid_argument. " 500 " gives 500, while "2147483638" is one above maxCountLimit
// and is refused. The parse is 64-bit, so such a value is compared instead of overflowing an int.
int countLimitOf(const ConnectionDO &record)
{
    bool ok = false;
    const qlonglong limit = record.getEntryCountLimit().trimmed().toLongLong(&ok);
    if (!ok || limit < 0 || limit > ExportJob::maxCountLimit)
        throw std::invalid_argument(QStringLiteral("The entry count limit \"%1\" is not a whole number from 0 to %2.")
                                        .arg(record.getEntryCountLimit())
                                        .arg(ExportJob::maxCountLimit)
                                        .toStdString());
    return int(limit);
}

// Both the button's label and the mark by which prepare() tells a Close from a Cancel.
const QString closeText = QStringLiteral("Close");

} // namespace

void ExportJob::setFileLauncher(std::function<bool(const QString &)> launcher)
{
    fileLauncher() = std::move(launcher);
}

void ExportJob::setEditorSettings(const SettingsStore *store)
{
    editorSettings.store(store);
}

void ExportJob::setEntryObserver(std::function<void(int)> observer)
{
    entryObserver() = std::move(observer);
}

// The base is constructed before m_format, so its title comes from the parameter. The writer must
// not be null; its callbacks may capture this because the job owns it.
ExportJob::ExportJob(const Format &format, const ConnectionDO &record, QWidget *parent, SessionLog *log,
                     std::unique_ptr<ExportWriter> writer)
    : BackgroundJob(parent, log, {format.windowTitle, runningTitle(), QString()}), m_format(format),
      m_record(record), m_writer(std::move(writer))
{
    // The session's schema and the settings as they are now: the worker
    // never reads the live ones.
    const DirectorySession *session = DirectorySession::ofLog(log);
    m_writer->setBinaryTest(ExportWriter::binaryTestFor(editorSettings.load(), session ? session->schemaCache() : nullptr));
    m_writer->setFinishingNotice([this](const QString &title, int fromEnd) { postFinishing(title, fromEnd); });
    // A Cancel during the finishing leaves no file; one that comes after the
    // file is in place is too late, and the window says the file was made.
    m_writer->setStopTest([this] { return !shouldContinue(); });
    m_writer->setCommitGate([this](const std::function<void()> &commit) { return handOverUnlessStopped(commit); });
    setShowDelay(0);
    setKeepWindowAtEnd(true);
}

ExportJob::~ExportJob() = default;

QString ExportJob::referralOffText(const QStringList &urls)
{
    return QStringLiteral("Referral not followed: %1: referrals are off for this search").arg(urls.join(QLatin1Char(' ')));
}

// Takes over the job: it is started and returned, or a failed check is reported, the job deleted
// and nullptr returned, so the caller must go by the result and not by its own pointer. The bar's
// maximum and the DN choice are set before start(), because the running job uses them.
ExportJob *ExportJob::launch(ExportJob *job, DirectorySession *session)
{
    job->m_session = session;
    try {
        const int limit = countLimitOf(job->m_record);
        // A limit of 1000 makes a bar of 1010; maxCountLimit leaves room for these ten without
        // overflow.
        if (job->m_format.barFromLimit)
            job->m_barMaximum = limit + 10;
        bool exportDn = job->m_record.isExportDN();
        // An attribute list that names dn, in any case or with spaces around it, asks for the DN
        // as well. SQL results go by the record's flag alone.
        if (!job->m_sqlResults && !job->m_record.isAllUserAttributes()) {
            for (const QString &name : job->m_record.getSearchAttributes())
                if (name.trimmed().compare(QLatin1String("dn"), Qt::CaseInsensitive) == 0)
                    exportDn = true;
        }
        job->m_writer->setExportsDn(exportDn);
    } catch (...) {
        ErrorReporter::reportError(JobProgressView::ownerWidgetOf(job), job->sessionLog(), std::current_exception(),
                                   UiHandoff::exceptionMessage(std::current_exception()),
                                   QStringLiteral("Error Occured"));
        // The search behind these results is already running, and no worker will read it now.
        if (job->m_sqlResults)
            job->m_results.abandon();
        delete job;
        return nullptr;
    }
    job->start();
    return job;
}

// The queue is stored and marked before the shared launch, which reads the mark. With no session
// set, run() takes its entries from the queue instead of starting a search.
ExportJob *ExportJob::launch(ExportJob *job, const LdapSearchQueue &results)
{
    job->m_results = results;
    job->m_sqlResults = true;
    return launch(job, static_cast<DirectorySession *>(nullptr));
}

void ExportJob::prepare()
{
    JobProgressWindow *w = JobProgressView::windowOf(this);
    w->progressBar()->setRange(0, m_barMaximum);
    w->progressBar()->setValue(0);
    QPushButton *open = w->addButton(QStringLiteral("   Open File   "));
    open->setEnabled(false);
    connect(open, &QPushButton::clicked, this, &ExportJob::openFile);
    // One button serves two purposes. While the export runs its label is not yet Close and this
    // handler does nothing; after postDone() has changed the label, a click closes the window.
    connect(w, &JobProgressWindow::cancelClicked, this, [this] {
        if (JobProgressView::windowOf(this) && JobProgressView::windowOf(this)->cancelButton()->text() == closeText)
            closeByUser();
    });
}

// Runs on the worker. The output is opened only after a search was obtained, so a refused request
// touches no file.
void ExportJob::run()
{
    std::optional<SessionSearch> search;
    if (m_results.isValid()) {
        search.emplace(m_results);
    } else {
        if (!m_session)
            throw std::runtime_error("There is no connection to export from.");
        LdapSearchConstraints constraints = m_session->constraintsFor(m_record);
        if (m_format.streaming)
            constraints.batchSize = 1;
        search = m_session->search(m_record.getBaseDn(), LdapConnection::Scope(m_record.getSearchScope()),
                                   m_record.getFilter(), m_record.getSearchAttributes(), false, constraints);
        // A request the server or the library refused: the session has
        // reported it, and there is nothing to write.
        if (!search) {
            postClose();
            return;
        }
    }
    // Registered before the first read, so that the search can be abandoned while the worker waits
    // for a response; cleared again on both ways out of the reading.
    setOutstandingAbandon(search->abandoner());
    std::optional<LdapResponse> failure;
    try {
        m_writer->openOutput();
        post([this] {
            if (JobProgressView::windowOf(this))
                JobProgressView::windowOf(this)->progressBar()->setValue(2);
        });
        failure = readAll(*search);
        clearOutstandingSearch();
        // The session's search has told the log of those it could not follow.
        m_notFollowed += search->notFollowed();
    } catch (...) {
        clearOutstandingSearch();
        // Reached, for example, when the writer throws in the middle of the results: nobody reads
        // the rest, so the search is given up along with the output.
        search->abandon();
        m_writer->discardOutput();
        throw;
    }
    // readAll() returns no failure for a cancel, just as for a normal end, so the two are told
    // apart here before the file is finished.
    if (!shouldContinue()) {
        m_writer->discardOutput();
        return;
    }
    // What was read before a search failed is kept, said to be incomplete;
    // a search that gave nothing leaves no file.
    if (failure && m_count.load() == 0) {
        m_writer->discardOutput();
        throw searchFailure(*failure, false);
    }
    if (!finishOutput())
        return;
    // Raised after the finishing, because the text tells the user that the file exists and how
    // many entries it holds.
    if (failure)
        throw searchFailure(*failure, true);
    postDone();
}

// A format with a finishing error title has its failure reported here: the output is discarded,
// the report posted and the window closed, and false makes run() stop without the closing message.
// Without such a title the exception passes on through run().
bool ExportJob::finishOutput()
{
    if (m_format.finishingErrorTitle.isEmpty())
        return m_writer->finishOutput();
    try {
        return m_writer->finishOutput();
    } catch (...) {
        m_writer->discardOutput();
        const std::exception_ptr error = std::current_exception();
        post([this, error] {
            ErrorReporter::reportError(JobProgressView::ownerWidgetOf(this), sessionLog(), error,
                                       m_format.finishingErrorMessage, m_format.finishingErrorTitle);
        });
        postClose();
        return false;
    }
}

// Returns nothing both when the results end well and when a cancel stops the loop. An
// LdapException from the wait is turned into a response, so run() handles it like a failed final
// result; an exception from the writer is not caught here.
std::optional<LdapResponse> ExportJob::readAll(SessionSearch &search)
{
    while (shouldContinue()) {
        std::optional<LdapResponse> response;
        try {
            response = search.getResponse();
        } catch (const LdapException &e) {
            // The connection lost, or the client's time limit: the search
            // broke off.
            LdapResponse broken;
            broken.resultCode = e.resultCode();
            broken.serverMessage = e.serverMessage().isEmpty() ? e.message() : e.serverMessage();
            broken.matchedDn = e.matchedDn();
            return broken;
        }
        if (!response)
            break;
        if (response->type == LdapResponse::Reference) {
            tellNotFollowed(response->referrals);
            continue;
        }
        if (response->type == LdapResponse::Result) {
            if (!response->isSuccess())
                return response;
            break;
        }
        m_writer->writeEntry(response->entry);
        const int n = ++m_count;
        if (entryObserver())
            entryObserver()(n);
        // With statusEvery at 10 this posts for entries 1, 11, 21 and so on, which spares the
        // window an update per entry.
        if (n % m_format.statusEvery == 1) {
            const QString status = m_format.dnInStatus
                                       ? QStringLiteral("Processing Entry #%1 : %2").arg(n).arg(response->entry.dn())
                                       : QStringLiteral("Processing Entry #%1").arg(n);
            post([this, status] {
                if (JobProgressView::windowOf(this))
                    JobProgressView::windowOf(this)->caption()->setText(status);
            });
        }
    }
    return std::nullopt;
}

void ExportJob::tellNotFollowed(const QStringList &urls)
{
    // The whole text serves as the key, so the same URLs in the same order are logged once.
    const QString text = referralOffText(urls);
    if (m_notFollowed.contains(text))
        return;
    m_notFollowed.append(text);
    postLog(SessionLog::timestampPrefix() + text);
}

QString ExportJob::notFollowedNote() const
{
    // The window's line is short; a referral's URL may not be.
    if (m_notFollowed.isEmpty())
        return QString();
    if (m_notFollowed.size() == 1)
        return QStringLiteral("\n1 referral not followed; the session log names it");
    return QStringLiteral("\n%1 referrals not followed; the session log names them").arg(m_notFollowed.size());
}

// With 250 entries received and written true, the text says that the file holds 250 entries and is
// incomplete; otherwise it says that nothing was written. The referral notices follow, one to a
// line.
std::runtime_error ExportJob::searchFailure(const LdapResponse &result, bool written) const
{
    QString text = QStringLiteral("The search ended with an error: %1 (%2)")
                       .arg(LdapResultCode::name(result.resultCode))
                       .arg(result.resultCode);
    if (!result.serverMessage.isEmpty())
        text += QStringLiteral(": ") + result.serverMessage;
    if (!result.referrals.isEmpty())
        text += QStringLiteral(" Referrals: ") + result.referrals.join(QLatin1Char(' '));
    if (written)
        text += QStringLiteral(".\n\"%1\" holds the %2 entries received before it and is incomplete.")
                    .arg(fileName())
                    .arg(m_count.load());
    else
        text += QStringLiteral(".\nNo entry was received; \"%1\" was not written.").arg(fileName());
    for (const QString &notice : m_notFollowed)
        text += QLatin1Char('\n') + notice;
    return std::runtime_error(text.toStdString());
}

void ExportJob::postFinishing(const QString &title, int fromEnd)
{
    post([this, title, fromEnd] {
        if (!JobProgressView::windowOf(this))
            return;
        JobProgressView::windowOf(this)->message()->setText(title);
        // With a maximum of 1010 and fromEnd 3 the bar stands at 1007.
        JobProgressView::windowOf(this)->progressBar()->setValue(m_barMaximum - fromEnd);
    });
}

void ExportJob::postDone()
{
    // Count and note are taken here on the worker, which owns m_notFollowed; the closure gets
    // copies.
    const int count = m_count.load();
    const QString note = notFollowedNote();
    postResults([this, count, note] {
        JobProgressWindow *w = JobProgressView::windowOf(this);
        if (!w)
            return;
        w->message()->setText(QStringLiteral("File Created"));
        w->caption()->setText(doneText(count) + note);
        for (QPushButton *button : w->findChildren<QPushButton *>())
            if (button != w->cancelButton())
                button->setEnabled(true);
        w->cancelButton()->setText(closeText);
        w->progressBar()->setValue(m_barMaximum);
    });
}

void ExportJob::cancelled()
{
    if (!JobProgressView::windowOf(this))
        return;
    JobProgressView::windowOf(this)->message()->setText(QStringLiteral("Canceling Operation, please wait ....."));
    JobProgressView::windowOf(this)->caption()->setText(QString());
}

void ExportJob::closeByUser()
{
    if (JobProgressWindow *w = JobProgressView::windowOf(this)) {
        w->closeByJob();
        w->deleteLater();
    }
}

void ExportJob::openFile()
{
    const QString file = fileName();
    // The window closes first, whether or not a program opens the file; a failed launch is then
    // reported on its own.
    closeByUser();
    if (!fileLauncher()(file)) {
        const auto error = std::make_exception_ptr(
            std::runtime_error(QStringLiteral("No program opened \"%1\".").arg(file).toStdString()));
        ErrorReporter::reportError(JobProgressView::ownerWidgetOf(this), sessionLog(), error, UiHandoff::exceptionMessage(error),
                                   m_format.openFailureTitle);
    }
}
