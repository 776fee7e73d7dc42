#pragma once

#include "browse/AttributeRow.h"
#include "ldap/LdapModification.h"
#include "session/BackgroundJob.h"
#include "session/DirectorySession.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class EntryEditDialogBase;
class LdapAttribute;
class LdapConnection;
class QAbstractItemView;

// Applies a list of modifications to one entry in one modify request, behind
// a small progress window that opens at once. On success it writes one
// session-log line per modification (userPassword values masked, binary
// values by their size), tells the entry's view to read the entry again,
// selects the edited row again, closes the dialog that asked for the change,
// and closes its window. On an LDAP error it logs the error and shows it
// under the caller's error title.
//
// The entry's DN and its session are taken when the job is made: selecting
// another entry, or another session becoming the current one, while the
// request runs never redirects the change. Create on the user-interface
// thread; the constructor starts the job, and the job deletes itself.
class MultiEntryModifyJob : public BackgroundJob
{
    Q_OBJECT
public:
    static constexpr int kSteps = 2;

    // The callers' texts.
    static Texts modifyAttributeTexts();  // storing an edited or new value
    static Texts deleteAttributeTexts();  // deleting selected values
    static Texts objectClassTexts();      // the objectClass dialog

    // The plain form: dialog, when given, is closed after success.
    MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                        DirectorySession *session, const QString &dn, const Texts &texts,
                        EntryEditDialogBase *dialog = nullptr);
    // The form with row: after success the table selects the row again (rows
    // match by AttributeRow equality); after an error the table keeps its
    // selection and gets the focus.
    MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                        DirectorySession *session, const QString &dn, const Texts &texts,
                        QAbstractItemView *table, const AttributeRow &row);

    const QString &dn() const { return m_dn; }
    DirectorySession *session() const { return m_session; }

    // The session-log text of one modification, without the timestamp.
    static QString logText(const LdapModification &modification, const QString &dn);
    // An attribute as the log shows it: its name and values, a userPassword
    // value masked, a binary value as "{Binary Data}" and its size.
    static QString attributeLogText(const LdapAttribute &attribute);

    // Selects the first row of the table equal to row (through any proxy
    // models above its AttributeRowModel); false when none is.
    static bool selectRow(QAbstractItemView *table, const AttributeRow &row);

Q_SIGNALS:
    // User-interface thread, after a successful request while the window was
    // still open: the entry at dn changed and should be read again. Emitted
    // before the row is selected again.
    void entryModified(const QString &dn);
    // User-interface thread, after a failed request, once the error dialog was
    // closed.
    void modifyFailed(const QString &message);

protected:
    void prepare() override;
    void run() override;
    void released() override;

private:
    // What both forms share; the forms start the job once it is whole.
    MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                        DirectorySession *session, const QString &dn, const Texts &texts,
                        EntryEditDialogBase *dialog, QAbstractItemView *table, std::optional<AttributeRow> row);

    void refreshStep();
    void errorStep(std::exception_ptr error);

    const QList<LdapModification> m_modifications;
    QPointer<DirectorySession> m_session;
    LdapConnection *m_connection;
    const QString m_dn;
    const QString m_errorTitle;
    QPointer<EntryEditDialogBase> m_dialog;
    QPointer<QAbstractItemView> m_table;
    std::optional<AttributeRow> m_row;
};
