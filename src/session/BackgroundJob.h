#pragma once

#include "ldap/LdapSearchQueue.h"
#include "session/SessionJob.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class JobView;
class QTimer;
class SessionLog;

// The frame of every long directory operation: one worker thread runs the
// job's work while its view (a small progress window: label, bar, Cancel)
// waits hidden, shown only when the work still runs after the show delay, so
// quick jobs never flash a window. The frame itself is widget-free: what the
// user sees goes through JobView. The worker touches no widget: every screen
// update, log line and error goes to the user-interface thread through
// post(). Cancel and stop() set a stop flag that the worker tests between
// entries; a search handed to setOutstandingSearch() is abandoned on Cancel,
// so a worker waiting for the server wakes at once.
//
// Create on the user-interface thread, then start(). The job deletes itself
// (finished(), then deleteLater) once its worker has ended; a destroyed job
// drops the steps still queued for it. A job that writes to a session's log
// is that session's: closing the session halts it and waits for its worker
// before the connection goes.
class BackgroundJob : public SessionJob
{
    Q_OBJECT
public:
    // The caller's texts: the window title, the line above the bar (empty:
    // "Operation in progress, please wait....."), and the message of the
    // error dialog (empty: the exception's own message).
    struct Texts
    {
        QString title;
        QString progressText;
        QString errorText;
    };

    // owner: the window the job was started from (the view's parent).
    BackgroundJob(QObject *owner, SessionLog *log, const Texts &texts);
    ~BackgroundJob() override;

    // Before start(): how long the window stays hidden (ms; < 0: it never
    // shows), and whether the job shows the wait cursor until then.
    void setShowDelay(int milliseconds) { m_showDelayMs = milliseconds; }
    void setWaitCursor(bool on) { m_waitCursor = on; }
    // Before start(): the window stays open once the worker has ended, for a
    // job that shows its outcome there; the job then lives until the window
    // has closed.
    void setKeepWindowAtEnd(bool keep) { m_keepWindowAtEnd = keep; }

    // Builds the hidden view, runs prepare(), starts the worker and the
    // show delay. Returns at once.
    void start();

    // Any thread; the flag only ever goes from false to true.
    void stop();
    bool isStopped() const { return m_stopped.load(); }
    // For the worker, before each entry: false once stopped or once the user
    // closed the window.
    bool shouldContinue() const { return !m_stopped.load() && !m_windowClosedByUser.load(); }
    bool isWindowClosedByUser() const { return m_windowClosedByUser.load(); }
    // Set once the results were handed to the user-interface thread; Cancel
    // does nothing after that.
    bool isHandedOver() const { return m_handedOver.load(); }

    // Runs step on the user-interface thread, later; the caller does not wait.
    void post(std::function<void()> step);
    // The bar at step; with a DN, the caption names the entry and its index.
    void postProgress(int step, const QString &dn = QString(), int count = 0);
    // Progress is posted for the first entry and then one in fifty.
    static bool isProgressEntry(int index) { return index == 0 || index % 50 == 1; }
    // Hands the results over (sets the handed-over mark first).
    void postResults(std::function<void()> step);
    // For the worker's last step that cannot be taken back (a finished file
    // put in place): runs step and sets the handed-over mark, both under
    // the stop lock, unless the job was stopped or its window closed first.
    // From then on Cancel does nothing, so the window never says cancelled
    // about work that was done. Returns whether step ran.
    bool handOverUnlessStopped(const std::function<void()> &step);
    // Closes the window (with a last caption text when given). Harmless twice.
    void postClose(const QString &lastStatus = QString());
    // A line for the session log (callers mask secrets first).
    void postLog(const QString &line);
    // The failure report: error dialog "Error Occured" and a log line, then
    // the window closes. Does not wait.
    void reportFailure(std::exception_ptr error);

    // The search the worker reads, so that Cancel can abandon it (or how to
    // abandon it, for a search of several servers).
    void setOutstandingSearch(const LdapSearchQueue &search);
    void setOutstandingAbandon(std::function<void()> abandon);
    void clearOutstandingSearch();

    // Stops the job and wakes a worker waiting for the server; nothing is
    // handed over or restored (the owner is going away). Any thread.
    void halt() override;
    // User-interface thread: whether the worker still runs the job's work,
    // and waiting for it once it no longer does.
    bool isWorkerRunning() const override { return m_worker.joinable() && !m_workerDone.load(); }
    void joinWorker() override;

    // User-interface thread.
    JobView *view() const { return m_view.get(); }
    bool windowWasShown() const { return m_windowShown; }
    QObject *owner() const { return m_owner; }
    const Texts &texts() const { return m_texts; }
    SessionLog *sessionLog() const { return m_log; }
    // The Cancel button's action.
    void cancel();
    // The view's window was closed by the user (close box, Escape).
    void windowClosedByUser();
    // The view's window is gone (a job that kept it open at its end then goes).
    void viewClosed();

Q_SIGNALS:
    // After the worker ended, on the user-interface thread.
    void finished();

protected:
    // User-interface thread, before the worker starts.
    virtual void prepare() {}
    // The work, on the worker thread. An exception it lets out is reported
    // with reportFailure() and ends the job.
    virtual void run() = 0;
    // User-interface thread, on Cancel before the results were handed over,
    // after the stop flag was set and the search abandoned: the job's own
    // handling of what was read so far.
    virtual void cancelled() {}
    // User-interface thread, once the worker has ended: drop references.
    virtual void released() {}

private:
    void workerBody();
    void showWindow();
    void closeWindow(const QString &lastStatus);
    void abandonOutstandingSearch();
    void restoreCursor();
    // deleteLater() once no step of the job is running (wanted: from now on).
    void deleteWhenIdle(bool wanted);

    QPointer<QObject> m_owner;
    QPointer<SessionLog> m_log;
    Texts m_texts;
    int m_showDelayMs = 800;
    bool m_waitCursor = false;
    bool m_keepWindowAtEnd = false;
    bool m_cursorSet = false;
    bool m_windowShown = false;
    bool m_deleteWhenViewCloses = false;
    // Steps running on the user-interface thread (nested in dialogs' loops).
    int m_runningSteps = 0;
    bool m_deletePending = false;

    std::unique_ptr<JobView> m_view;
    QTimer *m_showTimer = nullptr;

    std::mutex m_stopLock;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_windowClosedByUser{false};
    std::atomic<bool> m_handedOver{false};
    std::atomic<bool> m_workerDone{false};

    std::mutex m_searchLock;
    std::function<void()> m_abandon;

    std::thread m_worker;
};
