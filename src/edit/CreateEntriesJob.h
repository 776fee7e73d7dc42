#pragma once

#include "ldap/LdapEntry.h"
#include "session/BackgroundJob.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <mutex>

class DirectoryBrowser;
class DirectorySession;
class LdapConnection;
class QWidget;

// Adds the entries a New Entry wizard prepared, in order, behind the "Create
// Entry" window. Log lines, progress and new tree items are handed over once
// every 25 entries and at the end, so a long series makes few posts. When
// all are added the last one is shown in the Table View and the wizard
// closes; when the server refuses one, what was added stays, the error is
// shown and the wizard stays open so the user can go back and change the DN.
//
// The session and its browser are the wizard's: they are fixed when the job
// is made, whatever session is current later. Create on the user-interface
// thread; the constructor starts the job (an empty list starts nothing and
// the job deletes itself).
class CreateEntriesJob : public BackgroundJob
{
    Q_OBJECT
public:
    static constexpr int kBatch = 25;

    static Texts createTexts();

    CreateEntriesJob(QWidget *parentWindow, const QList<LdapEntry> &entries, DirectorySession *session,
                     DirectoryBrowser *browser, bool group, bool user, QWidget *wizard, const QString &parentDn);

    const QList<LdapEntry> &entries() const { return m_entries; }

Q_SIGNALS:
    // User-interface thread: every entry was added (lastDn the last one).
    void entriesCreated(const QString &lastDn);
    // User-interface thread, once the error was shown.
    void createFailed(const QString &message);

protected:
    void prepare() override;
    void run() override;
    void released() override;

private:
    void postCaption(int counter, const QString &dn);
    // Worker: inserts the remembered DNs under the parent's item and waits
    // until they are in the tree.
    void updateTree();
    void failed(std::exception_ptr error, bool ldapError);

    const QList<LdapEntry> m_entries;
    QPointer<DirectorySession> m_session;
    LdapConnection *m_connection;
    QPointer<DirectoryBrowser> m_browser;
    const bool m_group;
    const bool m_user;
    QPointer<QWidget> m_wizard;
    QPointer<QWidget> m_parentWindow;
    const QString m_parentDn;
    // The parent's tree item, by id (0: not shown in the tree).
    quint64 m_parentItem = 0;
    // Worker only.
    QStringList m_addedSinceUpdate;
    QString m_logBuffer;
};
