/*
 * Shows the groups an entry belongs to above those it could join, and turns link clicks into
 * update jobs. The constructor builds the widgets and starts one search, whose result is split
 * into the two tables. Afterwards the tables are not read again: change() starts a job, and when
 * that succeeds its callback moves the row from one table to the other. m_loading, the progress
 * bar and the stop button follow the search, not the update jobs.
 */
#include "edit/MemberOfTab.h"

#include "edit/GroupDialogFrame.h"
#include "edit/GroupDirectory.h"
#include "edit/GroupListFetcher.h"
#include "edit/GroupTable.h"
#include "edit/MemberOfUpdateJob.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

MemberOfTab::MemberOfTab(DirectorySession *session, const BrowseContext &context, const QString &entryDn,
                         std::function<void()> refresh, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_context(context)
    , m_entryDn(entryDn)
    , m_refresh(std::move(refresh))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 0);
    grid->setVerticalSpacing(7);
    m_dnField = GroupDialogFrame::addDnRows(grid, entryDn, 2);
    grid->addWidget(new QLabel(QStringLiteral("Member of:"), this), 2, 0, 1, 3);
    m_memberTable = new GroupTable(QStringLiteral("Group Name"), QStringLiteral("images/Group_16x16.gif"),
                                   QStringLiteral("Remove"), this);
    grid->addWidget(m_memberTable, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Available groups:"), this), 4, 0);
    m_progress = GroupDialogFrame::loadingBar(this);
    grid->addWidget(m_progress, 4, 1, Qt::AlignRight);
    m_stop = new QPushButton(QStringLiteral("Stop Fetching Groups"), this);
    // In a dialog, push buttons are auto-default, so Return could otherwise press this one and
    // stop the search.
    m_stop->setAutoDefault(false);
    grid->addWidget(m_stop, 4, 2);
    m_availableTable = new GroupTable(QStringLiteral("Group Name"), QStringLiteral("images/Group_16x16.gif"),
                                      QStringLiteral("Add to Entry"), this);
    grid->addWidget(m_availableTable, 5, 0, 1, 3);
    m_notice = new QLabel(this);
    m_notice->setTextFormat(Qt::PlainText);
    QPalette alert = m_notice->palette();
    alert.setColor(QPalette::WindowText, Qt::red);
    m_notice->setPalette(alert);
    m_notice->hide();
    grid->addWidget(m_notice, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // The two table rows get equal stretch and share the spare height; the other rows keep their
    // own.
    grid->setRowStretch(3, 1);
    grid->setRowStretch(5, 1);

    connect(m_stop, &QPushButton::clicked, this, &MemberOfTab::stopFetching);
    connect(m_memberTable, &GroupTable::linkClicked, this, [this](const GroupRow &row) { leaveGroup(row); });
    connect(m_availableTable, &GroupTable::linkClicked, this, [this](const GroupRow &row) { joinGroup(row); });
    // Must come last, since the loading callbacks use the tables, the progress bar, the button and
    // the notice.
    startLoading();
}

MemberOfTab::~MemberOfTab() = default;

void MemberOfTab::startLoading()
{
    m_loading = true;
    m_fetcher = new GroupListFetcher(m_session, this);
    // Worked out before the search starts and captured by value, as is the DN below, so the search
    // step reads no member of the tab for them. Without a session, default constraints are used.
    const LdapSearchConstraints constraints =
        m_session ? m_session->readConstraints(m_context.maxResults()) : LdapSearchConstraints();
    const QString entryDn = m_entryDn;
    m_fetcher->start(
        [this, constraints, entryDn](LdapConnection &connection, const GroupDirectory::Outstanding &outstanding) {
            // The search step fetches and splits the groups but touches no widget. It returns a
            // function that holds the results by value and fills the tables when it is called.
            GroupDirectory::ListEnd end = GroupDirectory::ListEnd::Complete;
            const QList<MemberRow> groups = GroupDirectory::listChildRows(
                connection, constraints, GroupDirectory::groupFilter(), outstanding, &end);
            QList<AvailableGroupRow> memberOf;
            QList<AvailableGroupRow> available;
            GroupDirectory::splitMembership(groups, entryDn, &memberOf, &available);
            // Counted before the split, so it covers the groups of both tables.
            const int count = int(groups.size());
            return std::function<void()>([this, memberOf, available, end, count] {
                m_memberTable->setRows(memberOf);
                m_availableTable->setRows(available);
                showListEnd(end, count);
                endLoading();
            });
        },
        [this](std::exception_ptr error) {
            // A failed search leaves the tables as they are and reports the error. loaded() is
            // emitted here too, so whoever waits for the end of loading is not left waiting.
            m_loading = false;
            m_progress->hide();
            m_stop->hide();
            ErrorReporter::reportError(window(), m_session ? m_session->sessionLog() : nullptr, error,
                                       QStringLiteral("Error Occured while listing groups"), QStringLiteral("Error:"));
            Q_EMIT loaded();
        });
}

// Explains an incomplete list in the notice. If the size limit ends the search after 500 groups,
// it reads "Displaying first 500 Groups - Size Limit Exceeded"; a complete list hides the label.
void MemberOfTab::showListEnd(GroupDirectory::ListEnd end, int count)
{
    // Either table may lack groups then: the entry may belong to one not read.
    if (end == GroupDirectory::ListEnd::SizeLimit)
        m_notice->setText(QStringLiteral("Displaying first %1 Groups - Size Limit Exceeded").arg(count));
    else if (end == GroupDirectory::ListEnd::Stopped)
        m_notice->setText(QStringLiteral("Fetching stopped - the list of groups is incomplete"));
    m_notice->setVisible(end != GroupDirectory::ListEnd::Complete);
}

void MemberOfTab::endLoading()
{
    // Cleared before loaded() is emitted, so a receiver sees the tab as no longer loading.
    m_loading = false;
    m_progress->setValue(2);
    m_progress->hide();
    m_stop->hide();
    Q_EMIT loaded();
}

// Only asks the fetcher to stop and hides the controls at once. m_loading is not touched here;
// endLoading() or the error callback clears it.
void MemberOfTab::stopFetching()
{
    if (m_fetcher)
        m_fetcher->stop();
    m_progress->hide();
    m_stop->hide();
}

GroupUpdateJob *MemberOfTab::joinGroup(const AvailableGroupRow &row)
{
    return change(row, true);
}

GroupUpdateJob *MemberOfTab::leaveGroup(const AvailableGroupRow &row)
{
    return change(row, false);
}

// Starts the job for both directions and returns without waiting for it. The job deletes itself,
// so callers must not delete the returned pointer or rely on it after the job has ended. The
// refresh callback is passed as a copy and stays available for the next change.
GroupUpdateJob *MemberOfTab::change(const AvailableGroupRow &row, bool join)
{
    // The tab may be destroyed while the job still runs; the guarded pointer then turns null and
    // the callback does nothing. The row is captured by value for the same reason.
    QPointer<MemberOfTab> tab(this);
    auto *job = new MemberOfUpdateJob(
        window(), join ? GroupMembershipUpdate::Add : GroupMembershipUpdate::Remove, m_entryDn, row.dn, m_session,
        [tab, row, join] {
            if (!tab)
                return;
            // Joining moves the row from the available groups to the memberships, leaving moves it
            // back. The row is found by its DN and appended at the end of the other table's model.
            GroupTable *from = join ? tab->m_availableTable : tab->m_memberTable;
            GroupTable *to = join ? tab->m_memberTable : tab->m_availableTable;
            from->removeRow(row);
            to->addRow(row);
        },
        m_refresh);
    job->start();
    return job;
}
