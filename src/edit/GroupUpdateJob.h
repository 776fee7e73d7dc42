#pragma once

#include "edit/GroupMembershipUpdate.h"
#include "edit/EntryJob.h"

#include <functional>

class DirectorySession;
class LdapConnection;
class QWidget;
class SchemaCache;

// One membership change (GroupMembershipUpdate) behind a progress window of
// two steps. Once the change is made, the calling tab's tables are updated
// and the change is logged, even when the user cancelled meanwhile (the
// requests cannot be called back); then, while the window is still open,
// the entry on show is read again. An LDAP failure, also one after Cancel,
// closes the window, shows "Unable to modify the group associations" with
// the server's message and logs it, and leaves the tab as it was; any other failure closes the window
// with the job frame's error dialog. Create on the user-interface thread,
// then start(); the job deletes itself.
class GroupUpdateJob : public EntryJob
{
    Q_OBJECT
public:
    static constexpr int kSteps = 2;
    static Texts groupTexts();

    struct Steps
    {
        // The tab's tables after the change (user-interface thread).
        std::function<void()> tabUpdate;
        // Shows the changed entry again; may be empty.
        std::function<void()> refresh;
        // The error dialog before the log line (the members tab's order).
        bool dialogBeforeLog = true;
    };

    GroupUpdateJob(QWidget *parentWindow, GroupMembershipUpdate::Operation operation, const QString &memberDn,
                   const QString &groupDn, DirectorySession *session, const Texts &texts, Steps steps);

    GroupMembershipUpdate::Operation operation() const { return m_operation; }
    const QString &memberDn() const { return m_memberDn; }
    const QString &groupDn() const { return m_groupDn; }

Q_SIGNALS:
    // User-interface thread: after the tab update of a change that was made.
    void changed();
    // User-interface thread: after an LDAP failure was shown and logged.
    void changeFailed(const QString &message);

protected:
    void prepare() override;
    void run() override;
    void released() override;

private:
    void errorStep(std::exception_ptr error);

    const GroupMembershipUpdate::Operation m_operation;
    const QString m_memberDn;
    const QString m_groupDn;
    // Taken on the user-interface thread: closing the session halts the job
    // and waits for its worker before they go.
    LdapConnection *m_connection;
    SchemaCache *m_schema;
    Steps m_steps;
};
