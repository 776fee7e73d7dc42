/*
 * Runs one connection test and shows its outcome on the button. start() and run() share open() and
 * differ only in what the bar and label say, and both return whether the connection opened.
 */
#include "connections/TestConnectionTask.h"

#include "connections/LdapConnectionOpener.h"
#include "connections/ResultMark.h"
#include "platform/UiHandoff.h"

#include <QAbstractButton>
#include <QDebug>

TestConnectionTask::TestConnectionTask(const ConnectionDO &record, QAbstractButton *button, QProgressBar *bar,
                                       QLabel *label)
    : m_record(record)
    , m_button(button)
    , m_progress(bar, label)
{
}

bool TestConnectionTask::open(QString *error)
{
    bool ok = false;
    {
        // The attempt closes its own connection when it goes, whatever happened.
        ConnectionAttempt attempt(m_record);
        // Nothing thrown leaves this method: a failure becomes the text in error and a log line.
        try {
            // Aside, so the window repaints and answers while the server is slow;
            // its button is off until the open has ended.
            const ButtonOff off(m_button);
            LdapConnectionOpener().openConnectionAside(attempt, true, true);
            ok = true;
        } catch (...) {
            *error = UiHandoff::exceptionMessage(std::current_exception());
            qWarning().noquote() << "Connection test failed:" << UiHandoff::exceptionText(std::current_exception());
        }
    }
    // Marked after the block above, when the attempt is gone and the button's ButtonOff has ended.
    if (ok)
        ResultMark::success(m_button, ResultMark::successText());
    else
        ResultMark::failure(m_button, ResultMark::failureText());
    return ok;
}

bool TestConnectionTask::start()
{
    m_progress.begin(3, QStringLiteral("Connecting, please wait.."));
    QString error;
    const bool ok = open(&error);
    m_progress.end(false);
    return ok;
}

bool TestConnectionTask::run()
{
    m_progress.begin(400, QStringLiteral("Testing Connection"));
    QString error;
    const bool ok = open(&error);
    // Set before end(true), which hides the bar but leaves this outcome readable.
    m_progress.setText(ok ? QStringLiteral("Connection Successfull") : QStringLiteral("Unable to Connect due to: ") + error);
    m_progress.end(true);
    return ok;
}
