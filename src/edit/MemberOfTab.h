#pragma once

#include "browse/BrowseContext.h"
#include "edit/GroupDirectory.h"
#include "edit/GroupRows.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectorySession;
class GroupListFetcher;
class GroupTable;
class GroupUpdateJob;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Member of": the groups an entry belongs to ("Member of:", each with a
// "Remove" link) above the groups it could join ("Available groups:", each
// with "Add to Entry"). Every group under the naming contexts is read once
// on a worker when the tab is built; a group lists the entry when one of its
// "member" or "uniqueMember" values names it, in any case. "Stop Fetching
// Groups" abandons the read; the groups read until then are still shown,
// and so are those read when the search meets "Max Results:", with a
// notice under the tables that the list is not whole.
class MemberOfTab : public QWidget
{
    Q_OBJECT
public:
    // refresh: shows the entry on view again after a change; may be empty.
    MemberOfTab(DirectorySession *session, const BrowseContext &context, const QString &entryDn,
                std::function<void()> refresh, QWidget *parent);
    ~MemberOfTab() override;

    const QString &entryDn() const { return m_entryDn; }
    QLineEdit *dnField() const { return m_dnField; }
    GroupTable *memberTable() const { return m_memberTable; }
    GroupTable *availableTable() const { return m_availableTable; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *stopButton() const { return m_stop; }
    // Says why the lists are not whole; hidden when they are.
    QLabel *notice() const { return m_notice; }
    bool isLoading() const { return m_loading; }
    void stopFetching();

    // The changes the links start: join the group, or leave it.
    GroupUpdateJob *joinGroup(const AvailableGroupRow &row);
    GroupUpdateJob *leaveGroup(const AvailableGroupRow &row);

Q_SIGNALS:
    void loaded();

private:
    void startLoading();
    void endLoading();
    void showListEnd(GroupDirectory::ListEnd end, int count);
    GroupUpdateJob *change(const AvailableGroupRow &row, bool join);

    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    QString m_entryDn;
    std::function<void()> m_refresh;
    bool m_loading = false;
    QLineEdit *m_dnField;
    GroupTable *m_memberTable;
    GroupTable *m_availableTable;
    QProgressBar *m_progress;
    QPushButton *m_stop;
    QLabel *m_notice;
    GroupListFetcher *m_fetcher = nullptr;
};
