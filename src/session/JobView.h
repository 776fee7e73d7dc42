#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class BackgroundJob;
class QObject;

// What a user sees of a running job: a window with a bar, a caption and
// Cancel, the wait cursor until it shows, and the error dialog of a failure.
// The job frame drives it on the user-interface thread and knows it only
// through this class; the windowed form (JobProgressView) is installed by the
// program at start-up. A job with no
// view shows nothing and logs its failures.
class JobView
{
public:
    virtual ~JobView() = default;

    // After the show delay, while the work still runs.
    virtual void show() = 0;
    // The bar at step; the caption's text.
    virtual void setProgress(int step) = 0;
    virtual void setCaption(const QString &text) = 0;
    // The bar's maximum (a job counting entries), and a window that leaves
    // the rest of the program usable while the job runs.
    virtual void setMaximum(int) {}
    virtual void setNonModal() {}
    // The job closes the window (not the user's close).
    virtual void close() = 0;
    // Whether the window is still there.
    virtual bool isOpen() const = 0;
    // The wait cursor, from start until the window shows or closes.
    virtual void setWaitCursor(bool on) = 0;
    // The failure report: error dialog "Error Occured" and the log line.
    virtual void reportFailure(std::exception_ptr error, const QString &message) = 0;

    // Makes the view of a job as it starts: owner is the window the job was
    // started from (may be null). The program installs the windowed views.
    using Factory = std::function<std::unique_ptr<JobView>(BackgroundJob *job, QObject *owner)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<JobView> create(BackgroundJob *job, QObject *owner);
};
