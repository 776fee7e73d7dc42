#pragma once

#include "browse/BrowseContext.h"
#include "edit/GroupMembershipUpdate.h"
#include "edit/GroupRows.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectorySession;
class GroupListFetcher;
class GroupTable;
class GroupUpdateJob;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Add/Remove Members": a group's members, read once on a worker when the
// tab is built ("Stop Fetching" abandons the read), with a "Remove" link per
// member and "Add" for a member chosen in the DN picker. Each change is a
// GroupMembersUpdateJob; the table follows what the job did.
class GroupMembersTab : public QWidget
{
    Q_OBJECT
public:
    // refresh: shows the entry on view again after a change; may be empty.
    GroupMembersTab(DirectorySession *session, const BrowseContext &context, const QString &groupDn,
                    std::function<void()> refresh, QWidget *parent);
    ~GroupMembersTab() override;

    const QString &groupDn() const { return m_groupDn; }
    QLineEdit *dnField() const { return m_dnField; }
    GroupTable *table() const { return m_table; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *actionButton() const { return m_action; }
    QComboBox *chosenDnCombo() const { return m_chosen; }
    bool isLoading() const { return m_loading; }

    // The changes the links and "Add" start.
    GroupUpdateJob *addMember(const QString &memberDn);
    GroupUpdateJob *removeMember(const GroupRow &row);

Q_SIGNALS:
    // The read ended (with rows, stopped or failed).
    void loaded();

private:
    void startLoading();
    void endLoading();
    void actionClicked();
    GroupUpdateJob *change(GroupMembershipUpdate::Operation operation, const GroupRow &row);

    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    QString m_groupDn;
    std::function<void()> m_refresh;
    bool m_loading = false;
    QLineEdit *m_dnField;
    QComboBox *m_chosen;
    QProgressBar *m_progress;
    QPushButton *m_action;
    GroupTable *m_table;
    GroupListFetcher *m_fetcher = nullptr;
};
