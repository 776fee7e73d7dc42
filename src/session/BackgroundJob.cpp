#include "session/BackgroundJob.h"

#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "session/JobView.h"
#include "session/SessionLog.h"

#include <QTimer>

#include <cstdio>

namespace {

JobView::Factory &viewFactory()
{
    static JobView::Factory factory;
    return factory;
}

} // namespace

void JobView::setFactory(Factory factory)
{
    viewFactory() = std::move(factory);
}

std::unique_ptr<JobView> JobView::create(BackgroundJob *job, QObject *owner)
{
    return viewFactory() ? viewFactory()(job, owner) : nullptr;
}

BackgroundJob::BackgroundJob(QObject *owner, SessionLog *log, const Texts &texts)
    : m_owner(owner), m_log(log), m_texts(texts)
{
}

BackgroundJob::~BackgroundJob()
{
    // Only reached early when the program tears the job down while it runs.
    if (m_worker.joinable()) {
        stop();
        abandonOutstandingSearch();
        m_worker.join();
    }
    restoreCursor();
}

void BackgroundJob::start()
{
    m_view = JobView::create(this, m_owner);
    if (m_waitCursor && m_view) {
        m_view->setWaitCursor(true);
        m_cursorSet = true;
    }
    // A failure to prepare is reported as the hand-off reports what a worker lets out.
    UiHandoff::runWorkerBody([this] { prepare(); }, m_texts.title);
    m_worker = std::thread([this] { workerBody(); });
    if (DirectorySession *session = DirectorySession::ofLog(m_log))
        session->watchJob(this);

    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &BackgroundJob::showWindow);
    if (m_showDelayMs >= 0)
        m_showTimer->start(m_showDelayMs);
}

void BackgroundJob::workerBody()
{
    try {
        run();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    stop();
    m_workerDone.store(true);
    if (!m_keepWindowAtEnd)
        postClose();
    // The last step: by the time it runs this thread has nothing left to do.
    post([this] {
        if (m_worker.joinable())
            m_worker.join();
        released();
        Q_EMIT finished();
        // A window kept open at the end keeps its job until it closes.
        if (!m_view || !m_view->isOpen())
            deleteWhenIdle(true);
        else
            m_deleteWhenViewCloses = true;
    });
}

void BackgroundJob::stop()
{
    std::lock_guard<std::mutex> lock(m_stopLock);
    m_stopped.store(true);
}

void BackgroundJob::halt()
{
    stop();
    abandonOutstandingSearch();
}

void BackgroundJob::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void BackgroundJob::post(std::function<void()> step)
{
    UiHandoff::async(this, [this, step = std::move(step)] {
        // A step may wait in a dialog's event loop, where the job's later
        // steps run; the job goes only once no step of it is running.
        ++m_runningSteps;
        try {
            step();
        } catch (...) {
            --m_runningSteps;
            deleteWhenIdle(false);
            throw;
        }
        --m_runningSteps;
        deleteWhenIdle(false);
    });
}

void BackgroundJob::deleteWhenIdle(bool wanted)
{
    if (wanted)
        m_deletePending = true;
    if (m_deletePending && m_runningSteps == 0) {
        m_deletePending = false;
        deleteLater();
    }
}

void BackgroundJob::postProgress(int step, const QString &dn, int count)
{
    post([this, step, dn, count] {
        if (!m_view || !m_view->isOpen())
            return;
        m_view->setProgress(step);
        if (!dn.isNull())
            m_view->setCaption(QStringLiteral("Reading Entry #: %1 DN:%2").arg(count).arg(dn));
    });
}

void BackgroundJob::postResults(std::function<void()> step)
{
    m_handedOver.store(true);
    post(std::move(step));
}

bool BackgroundJob::handOverUnlessStopped(const std::function<void()> &step)
{
    std::lock_guard<std::mutex> lock(m_stopLock);
    if (m_stopped.load() || m_windowClosedByUser.load())
        return false;
    step();
    m_handedOver.store(true);
    return true;
}

void BackgroundJob::postClose(const QString &lastStatus)
{
    post([this, lastStatus] { closeWindow(lastStatus); });
}

void BackgroundJob::postLog(const QString &line)
{
    post([this, line] {
        if (m_log)
            m_log->log(line);
    });
}

void BackgroundJob::reportFailure(std::exception_ptr error)
{
    const QString message = m_texts.errorText.isEmpty() ? UiHandoff::exceptionMessage(error) : m_texts.errorText;
    // The window and the log belong to the user-interface thread: report from there.
    post([this, error, message] {
        if (m_view)
            m_view->reportFailure(error, message);
        else if (m_log)
            m_log->log(LineLog::errorLine(message));
        closeWindow(QString());
    });
}

void BackgroundJob::setOutstandingSearch(const LdapSearchQueue &search)
{
    if (!search.isValid()) {
        setOutstandingAbandon({});
        return;
    }
    setOutstandingAbandon([queue = search]() mutable { queue.abandon(); });
}

void BackgroundJob::setOutstandingAbandon(std::function<void()> abandon)
{
    {
        std::lock_guard<std::mutex> lock(m_searchLock);
        m_abandon = abandon;
    }
    // A cancel (or a closed window) that came before the search was known
    // found nothing to abandon: the search ends now, not with the session.
    if (abandon && !shouldContinue())
        abandon();
}

void BackgroundJob::clearOutstandingSearch()
{
    setOutstandingAbandon({});
}

void BackgroundJob::abandonOutstandingSearch()
{
    std::function<void()> abandon;
    {
        std::lock_guard<std::mutex> lock(m_searchLock);
        abandon = m_abandon;
    }
    if (abandon)
        abandon();
}

void BackgroundJob::cancel()
{
    {
        // Checked under the lock that handOverUnlessStopped() holds.
        std::lock_guard<std::mutex> lock(m_stopLock);
        if (m_handedOver.load())
            return;
        m_stopped.store(true);
    }
    try {
        abandonOutstandingSearch();
        cancelled();
    } catch (...) {
        // The window stays as it is; the worker still ends on the flag.
        std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(std::current_exception())));
    }
    if (m_view && m_view->isOpen())
        postClose();
}

void BackgroundJob::showWindow()
{
    if (!m_view || !m_view->isOpen())
        return;
    restoreCursor();
    m_windowShown = true;
    m_view->show();
}

void BackgroundJob::closeWindow(const QString &lastStatus)
{
    if (m_view && m_view->isOpen()) {
        if (!lastStatus.isNull())
            m_view->setCaption(lastStatus);
        m_view->close();
    }
    if (m_showTimer)
        m_showTimer->stop();
    restoreCursor();
}

void BackgroundJob::windowClosedByUser()
{
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_windowClosedByUser.store(true);
    }
    // Nothing will be handed over; let a worker waiting on the server go.
    abandonOutstandingSearch();
    restoreCursor();
}

void BackgroundJob::viewClosed()
{
    if (m_deleteWhenViewCloses)
        deleteWhenIdle(true);
}

void BackgroundJob::restoreCursor()
{
    if (m_cursorSet) {
        m_cursorSet = false;
        if (m_view)
            m_view->setWaitCursor(false);
    }
}
