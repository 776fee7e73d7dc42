#include "edit/EntryJob.h"

#include "session/DirectorySession.h"
#include "session/JobView.h"
#include "session/SessionLog.h"

EntryJob::EntryJob(QObject *owner, DirectorySession *session, const Texts &texts)
    : BackgroundJob(owner, session ? session->sessionLog() : nullptr, {texts.title, texts.progressText, {}})
    , m_errorTitle(texts.errorText)
{
    setShowDelay(0);
}

void EntryJob::postCaption(const QString &text)
{
    post([this, text] {
        if (view() && view()->isOpen())
            view()->setCaption(text);
    });
}

void EntryJob::postMaximum(int maximum)
{
    post([this, maximum] {
        if (view() && view()->isOpen())
            view()->setMaximum(maximum);
    });
}

void EntryJob::closeView()
{
    if (view() && view()->isOpen())
        view()->close();
}

void EntryJob::failureStep(const QString &logLine, const QString &message, std::exception_ptr error,
                           const ShowError &show, bool dialogBeforeLog)
{
    closeView();
    const auto writeLog = [this, &logLine] {
        if (SessionLog *log = sessionLog())
            log->log(logLine);
    };
    if (!dialogBeforeLog)
        writeLog();
    if (show)
        show(m_errorTitle, message, error);
    if (dialogBeforeLog)
        writeLog();
}
