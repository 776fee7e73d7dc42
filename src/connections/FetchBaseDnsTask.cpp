#include "connections/FetchBaseDnsTask.h"

#include "connections/LdapConnectionOpener.h"
#include "connections/ResultMark.h"
#include "platform/UiHandoff.h"

#include <QAbstractButton>
#include <QDebug>

FetchBaseDnsTask::FetchBaseDnsTask(const ConnectionDO &record, QAbstractButton *button, QProgressBar *bar,
                                   QLabel *label)
    : m_record(record)
    , m_button(button)
    , m_progress(bar, label)
{
}

bool FetchBaseDnsTask::fetch(QString *error)
{
    m_namingContexts.reset();
    // The attempt closes its own connection when it goes, whatever happened.
    ConnectionAttempt attempt(m_record);
    try {
        // Aside, so the window repaints and answers while the server is slow;
        // its button is off until the fetch has ended.
        const ButtonOff off(m_button);
        LdapConnectionOpener().openConnectionAside(attempt, true, true);
        m_progress.setText(QStringLiteral("Fetch Base DNs"));
        if (!attempt.connection())
            throw LdapException(LdapResultCode::ConnectError, QStringLiteral("Not connected"));
        QList<SortableNameRow> contexts;
        UiHandoff::runAnswering([&] { contexts = LdapConnectionOpener::readRootDse(*attempt.connection()); });
        m_namingContexts = std::move(contexts);
        ResultMark::success(m_button, ResultMark::countText(int(m_namingContexts->size())));
        return true;
    } catch (...) {
        *error = UiHandoff::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Fetching the base DNs failed:" << UiHandoff::exceptionText(std::current_exception());
        ResultMark::failure(m_button, ResultMark::failureText());
        return false;
    }
}

bool FetchBaseDnsTask::start()
{
    m_progress.begin(3, QStringLiteral("Connecting, please wait.."));
    QString error;
    const bool ok = fetch(&error);
    m_progress.end(false);
    return ok;
}

bool FetchBaseDnsTask::run()
{
    m_progress.begin(400, QStringLiteral("Fetch Base DNs"));
    QString error;
    const bool ok = fetch(&error);
    if (!ok)
        m_progress.setText(error);
    m_progress.end(!ok);
    return ok;
}
