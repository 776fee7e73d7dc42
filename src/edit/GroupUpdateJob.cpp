/*
 * Runs one GroupMembershipUpdate in a background job and brings its outcome back to the user
 * interface. run() does the LDAP work and touches no widget itself; table updates, signals, the
 * refresh and the error dialog go through post(). Success leads to the tab update, changed(), the
 * log line and perhaps the refresh, failure to errorStep() alone.
 */
#include "edit/GroupUpdateJob.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "ui/JobProgressView.h"
#include "session/SessionLog.h"
#include "platform/UiHandoff.h"
#include "ui/ErrorReporter.h"

#include <QWidget>


BackgroundJob::Texts GroupUpdateJob::groupTexts()
{
    return {QStringLiteral("Group Administration"), QStringLiteral("Modifying Group, please wait.."),
            QStringLiteral("Unable to modify the group associations")};
}

GroupUpdateJob::GroupUpdateJob(QWidget *parentWindow, GroupMembershipUpdate::Operation operation,
                               const QString &memberDn, const QString &groupDn, DirectorySession *session,
                               const Texts &texts, Steps steps)
    : EntryJob(parentWindow, session, texts)
    , m_operation(operation)
    , m_memberDn(memberDn)
    , m_groupDn(groupDn)
    , m_connection(session ? session->ldapConnection() : nullptr)
    , m_schema(session ? session->schemaCache() : nullptr)
    , m_steps(std::move(steps))
{
}

void GroupUpdateJob::prepare()
{
    // The job may have no progress view.
    if (view())
        view()->setMaximum(kSteps);
}

void GroupUpdateJob::run()
{
    postProgress(1);
    LdapConnection *connection = m_connection;
    SchemaCache *schema = m_schema;
    // The update calls this back during apply(). Without a schema no attribute counts as allowed,
    // so apply() throws instead of writing.
    const GroupMembershipUpdate update(m_operation, m_memberDn, m_groupDn, [schema](const QStringList &classes) {
        return schema ? schema->getAllowedAttributeNames(classes) : QStringList();
    });
    try {
        if (!connection)
            throw LdapException(LdapResultCode::ConnectError, QStringLiteral("The session has no connection"));
        update.apply(*connection);
    } catch (const LdapException &) {
        // Reported also after Cancel: the user must learn that the change
        // asked for was not made.
        const std::exception_ptr error = std::current_exception();
        post([this, error] { errorStep(error); });
        return;
    }
    // The tables are updated before changed() is emitted, so its receivers find the new rows.
    post([this] {
        if (m_steps.tabUpdate)
            m_steps.tabUpdate();
        Q_EMIT changed();
    });
    postLog(SessionLog::timestampPrefix() + update.resultText() + QLatin1Char('\n'));
    postProgress(kSteps);
    // Checked twice: here before posting, and again when the posted step runs, because the window
    // may have closed in between.
    if (shouldContinue())
        post([this] {
            if (m_steps.refresh && JobProgressView::windowOf(this))
                m_steps.refresh();
        });
}

void GroupUpdateJob::errorStep(std::exception_ptr error)
{
    const QString message = UiHandoff::exceptionMessage(error);
    QWidget *owner = JobProgressView::ownerWidgetOf(this);
    // Passes on the log line, the dialog call and the flag for their order. changeFailed() is
    // emitted after this call.
    failureStep(LineLog::errorLine(message), message, error,
                [owner](const QString &title, const QString &text, std::exception_ptr shown) {
                    ErrorReporter::showErrorDialog(owner, title, text, shown);
                },
                m_steps.dialogBeforeLog);
    Q_EMIT changeFailed(message);
}

void GroupUpdateJob::released()
{
    // Lets go of the callbacks with all they captured and forgets the borrowed session pointers,
    // which are not deleted here.
    m_steps = {};
    m_connection = nullptr;
    m_schema = nullptr;
}
