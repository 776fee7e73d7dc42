#pragma once

#include "session/BackgroundJob.h"

#include <QString>

#include <exception>
#include <functional>

class DirectorySession;

// The frame of the tree's and the group tabs' entry jobs (delete, copy,
// move, rename, group changes): a BackgroundJob whose window opens at once,
// with an error title of its own, the caption and maximum posted to the
// window, and the step that reports the job's failure.
class EntryJob : public BackgroundJob
{
    Q_OBJECT
public:
    using ShowError = std::function<void(const QString &title, const QString &message, std::exception_ptr error)>;

    const QString &errorTitle() const { return m_errorTitle; }

protected:
    // The texts' third member is this job's error title, not the frame's
    // message: the frame's own error dialog (a failure that is not the
    // server's) keeps its wording.
    EntryJob(QObject *owner, DirectorySession *session, const Texts &texts);

    // Worker thread: to the window while it is open.
    void postCaption(const QString &text);
    void postMaximum(int maximum);
    // User-interface thread: the window goes now (before an error dialog).
    void closeView();
    // User-interface thread: the window goes, logLine reaches the session
    // log, and show (when set) tells the message under the error title; the
    // log line comes after the dialog when dialogBeforeLog.
    void failureStep(const QString &logLine, const QString &message, std::exception_ptr error,
                     const ShowError &show, bool dialogBeforeLog = false);

private:
    QString m_errorTitle;
};
