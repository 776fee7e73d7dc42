#pragma once

#include "session/JobView.h"

#include <QPointer>

class BackgroundJob;
class JobProgressWindow;
class QWidget;

// The windowed view of a running job: a JobProgressWindow (bar, caption,
// Cancel) parented to the window the job was started from, the wait cursor,
// and the error dialog of a failure.
class JobProgressView : public JobView
{
public:
    JobProgressView(BackgroundJob *job, QObject *owner);
    ~JobProgressView() override;

    void show() override;
    void setProgress(int step) override;
    void setCaption(const QString &text) override;
    void setMaximum(int maximum) override;
    void setNonModal() override;
    void close() override;
    bool isOpen() const override { return !m_window.isNull(); }
    void setWaitCursor(bool on) override;
    void reportFailure(std::exception_ptr error, const QString &message) override;

    // The job's window while it is open, else null (jobs that add buttons
    // or change the bar).
    static JobProgressWindow *windowOf(const BackgroundJob *job);
    // The window the job was started from.
    static QWidget *ownerWidgetOf(const BackgroundJob *job);
    // Jobs get windowed views from now on (the program does so at start-up).
    static void install();

private:
    BackgroundJob *m_job;
    QPointer<QWidget> m_owner;
    QPointer<JobProgressWindow> m_window;
};
