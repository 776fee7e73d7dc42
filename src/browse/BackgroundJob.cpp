#include "browse/BackgroundJob.h"

#include "ui/JobProgressWindow.h"
#include "session/DirectorySession.h"
#include "ui/ErrorReporter.h"
#include "ui/IconCursorCache.h"
#include "session/SessionLog.h"
#include "platform/UiHandoff.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>

BackgroundJob::BackgroundJob(QWidget *parentWindow, SessionLog *log, const Texts &texts)
    : m_parentWindow(parentWindow), m_log(log), m_texts(texts)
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
    delete m_window;
}

void BackgroundJob::start()
{
    m_window = new JobProgressWindow(m_parentWindow, m_texts.title, m_texts.progressText);
    connect(m_window, &JobProgressWindow::cancelClicked, this, &BackgroundJob::cancel);
    connect(m_window, &JobProgressWindow::closedByUser, this, &BackgroundJob::onWindowClosedByUser);
    if (m_waitCursor) {
        const std::optional<QCursor> wait = IconCursorCache::instance()->cursor(IconCursorCache::WaitCursor);
        QApplication::setOverrideCursor(wait ? *wait : QCursor(Qt::WaitCursor));
        m_cursorSet = true;
    }
    try {
        prepare();
    } catch (...) {
        ErrorReporter::reportUnexpected(std::current_exception(), m_texts.title);
    }
    m_worker = std::thread([this] { workerBody(); });
    if (DirectorySession *session = DirectorySession::ofLog(m_log))
        session->watchJob(this);

    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &BackgroundJob::showWindow);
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
        if (m_window)
            connect(m_window.data(), &QObject::destroyed, this, &QObject::deleteLater);
        else
            deleteLater();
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
    UiHandoff::async(this, std::move(step));
}

void BackgroundJob::postProgress(int step, const QString &dn, int count)
{
    post([this, step, dn, count] {
        if (!m_window)
            return;
        m_window->progressBar()->setValue(step);
        if (!dn.isNull())
            m_window->caption()->setText(QStringLiteral("Reading Entry #: %1 DN:%2").arg(count).arg(dn));
    });
}

void BackgroundJob::postResults(std::function<void()> step)
{
    m_handedOver.store(true);
    post(std::move(step));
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
        ErrorReporter::reportError(m_parentWindow, m_log, error, message, QStringLiteral("Error Occured"));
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
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_abandon = std::move(abandon);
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
    if (m_handedOver.load())
        return;
    stop();
    try {
        abandonOutstandingSearch();
        cancelled();
    } catch (...) {
        // The window stays as it is; the worker still ends on the flag.
        std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(std::current_exception())));
    }
    if (m_window)
        postClose();
}

void BackgroundJob::showWindow()
{
    if (!m_window)
        return;
    restoreCursor();
    m_windowShown = true;
    m_window->show();
}

void BackgroundJob::closeWindow(const QString &lastStatus)
{
    if (m_window) {
        if (!lastStatus.isNull())
            m_window->caption()->setText(lastStatus);
        m_window->closeByJob();
        m_window->deleteLater();
        m_window = nullptr;
    }
    if (m_showTimer)
        m_showTimer->stop();
    restoreCursor();
}

void BackgroundJob::onWindowClosedByUser()
{
    m_windowClosedByUser.store(true);
    // Nothing will be handed over; let a worker waiting on the server go.
    abandonOutstandingSearch();
    if (m_window) {
        m_window->deleteLater();
        m_window = nullptr;
    }
    restoreCursor();
}

void BackgroundJob::restoreCursor()
{
    if (m_cursorSet) {
        m_cursorSet = false;
        QApplication::restoreOverrideCursor();
    }
}
