/*
 * Connects a BackgroundJob to its progress window. Calls from the job change the window, and the
 * window's signals go back to the job as cancel, windowClosedByUser or viewClosed. The window can
 * go before the view does, so m_window is cleared on closing and the methods that touch the window
 * test it first.
 */
#include "ui/JobProgressView.h"

#include "session/BackgroundJob.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"
#include "ui/IconCursorCache.h"
#include "ui/JobProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

JobProgressView::JobProgressView(BackgroundJob *job, QObject *owner)
    : m_job(job), m_owner(qobject_cast<QWidget *>(owner))
{
    m_window = new JobProgressWindow(m_owner, job->texts().title, job->texts().progressText);
    QObject::connect(m_window, &JobProgressWindow::cancelClicked, job, &BackgroundJob::cancel);
    QObject::connect(m_window, &JobProgressWindow::closedByUser, job, [this] {
        // deleteLater, because this runs inside a signal of that very window. m_window is cleared
        // before the job is told, so calls the job makes back into the view do nothing.
        if (m_window)
            m_window->deleteLater();
        m_window = nullptr;
        m_job->windowClosedByUser();
    });
    QObject::connect(m_window, &QObject::destroyed, job, &BackgroundJob::viewClosed);
}

JobProgressView::~JobProgressView()
{
    delete m_window;
}

void JobProgressView::show()
{
    if (!m_window)
        return;
    m_window->show();
}

void JobProgressView::setProgress(int step)
{
    if (m_window)
        m_window->progressBar()->setValue(step);
}

void JobProgressView::setCaption(const QString &text)
{
    if (m_window)
        m_window->caption()->setText(text);
}

void JobProgressView::setMaximum(int maximum)
{
    if (m_window)
        m_window->progressBar()->setRange(0, maximum);
}

void JobProgressView::setNonModal()
{
    if (m_window)
        m_window->setWindowModality(Qt::NonModal);
}

void JobProgressView::close()
{
    if (!m_window)
        return;
    // Closes from the job's side, then drops the pointer; later progress calls are ignored. The
    // job hears viewClosed only when the window is really destroyed.
    m_window->closeByJob();
    m_window->deleteLater();
    m_window = nullptr;
}

void JobProgressView::setWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack, so each call with true needs one with false. The
    // fallback serves when the icon cache is not loaded.
    if (on) {
        const std::optional<QCursor> wait = IconCursorCache::instance()->cursor(IconCursorCache::WaitCursor);
        QApplication::setOverrideCursor(wait ? *wait : QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void JobProgressView::reportFailure(std::exception_ptr error, const QString &message)
{
    ErrorReporter::reportError(m_owner, m_job->sessionLog(), error, message, QStringLiteral("Error Occured"));
}

// Gives null for no job, for a job without a view, for a view of another class and for a window
// already closed.
JobProgressWindow *JobProgressView::windowOf(const BackgroundJob *job)
{
    auto *view = job ? dynamic_cast<JobProgressView *>(job->view()) : nullptr;
    return view ? view->m_window.data() : nullptr;
}

QWidget *JobProgressView::ownerWidgetOf(const BackgroundJob *job)
{
    return job ? qobject_cast<QWidget *>(job->owner()) : nullptr;
}

// Must run before a job asks JobView for a view, since this factory is what supplies this class.
void JobProgressView::install()
{
    JobView::setFactory([](BackgroundJob *job, QObject *owner) -> std::unique_ptr<JobView> {
        return std::make_unique<JobProgressView>(job, owner);
    });
}
