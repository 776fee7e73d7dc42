/*
 * Shows a group's members in a table and lets the user add or remove them. Construction starts a
 * background read through GroupListFetcher, whose closing step fills the table on the
 * user-interface thread and turns the "Stop Fetching" button into "Add". Both kinds of change then
 * go through change(), which starts an update job and touches the table only when the job calls
 * back. The session pointer is guarded, since the session may go away while the tab is open.
 */
#include "edit/GroupMembersTab.h"

#include "browse/DirectoryTreeBrowseDialog.h"
#include "edit/GroupDialogFrame.h"
#include "edit/GroupDirectory.h"
#include "edit/GroupListFetcher.h"
#include "edit/GroupMembersUpdateJob.h"
#include "edit/GroupTable.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// This text is also the button's state: actionClicked compares against it to tell a stop from an
// add, so the button must be labelled from these constants.
const QString kStop = QStringLiteral("Stop Fetching");
const QString kAdd = QStringLiteral("Add");

} // namespace

GroupMembersTab::GroupMembersTab(DirectorySession *session, const BrowseContext &context, const QString &groupDn,
                                 std::function<void()> refresh, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_context(context)
    , m_groupDn(groupDn)
    , m_refresh(std::move(refresh))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 0);
    m_dnField = GroupDialogFrame::addDnRows(grid, groupDn, 3);
    grid->addWidget(new QLabel(QStringLiteral("Members List:"), this), 2, 0);
    m_chosen = new QComboBox(this);
    // Never shown here: the combo box only carries the DN chosen in the picker back to
    // actionClicked.
    m_chosen->setVisible(false);
    grid->addWidget(m_chosen, 2, 1);
    m_progress = GroupDialogFrame::loadingBar(this);
    grid->addWidget(m_progress, 2, 2, Qt::AlignRight);
    m_action = new QPushButton(kStop, this);
    m_action->setAutoDefault(false);
    grid->addWidget(m_action, 2, 3);
    m_table = new GroupTable(QStringLiteral("Entry Name"), QStringLiteral("images/UserGroupUnkown_16x16.gif"),
                             QStringLiteral("Remove"), this);
    grid->addWidget(m_table, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    connect(m_action, &QPushButton::clicked, this, &GroupMembersTab::actionClicked);
    connect(m_table, &GroupTable::linkClicked, this, [this](const GroupRow &row) { removeMember(row); });
    // Comes last because the steps that end the read use the table, the bar and the button built
    // above.
    startLoading();
}

GroupMembersTab::~GroupMembersTab() = default;

void GroupMembersTab::startLoading()
{
    m_loading = true;
    m_fetcher = new GroupListFetcher(m_session, this);
    // Worked out here, on the user-interface thread, so that the worker gets its own copies and
    // need not touch the session or the tab's fields. Without a session the defaults go unused, as
    // the fetcher then reports a failure instead of reading.
    const LdapSearchConstraints constraints =
        m_session ? m_session->readConstraints(m_context.maxResults()) : LdapSearchConstraints();
    const QString groupDn = m_groupDn;
    m_fetcher->start(
        [this, constraints, groupDn](LdapConnection &connection, const GroupDirectory::Outstanding &outstanding) {
            const QList<GroupRow> rows = GroupDirectory::readGroupMembers(connection, constraints, groupDn,
                                                                         GroupDirectory::groupFilter(), outstanding);
            // The worker only builds this step; it runs later on the user-interface thread, where
            // widgets may be touched.
            return std::function<void()>([this, rows] {
                m_table->setRows(rows);
                endLoading();
            });
        },
        [this](std::exception_ptr error) {
            // Leaves the loading state before the error is shown, so the tab is usable again
            // whatever the message does.
            endLoading();
            ErrorReporter::reportError(window(), m_session ? m_session->sessionLog() : nullptr, error,
                                       QStringLiteral("Error Occured while listing groups"), QStringLiteral("Error"));
        });
}

// Reached after success, stop and failure alike. The button has to be shown again because a stop
// hides it, and 2 is the end of the bar's range.
void GroupMembersTab::endLoading()
{
    m_loading = false;
    m_progress->setValue(2);
    m_progress->hide();
    m_action->setText(kAdd);
    m_action->show();
    Q_EMIT loaded();
}

void GroupMembersTab::actionClicked()
{
    if (m_action->text() == kStop) {
        if (m_fetcher)
            m_fetcher->stop();
        m_progress->hide();
        // Hidden rather than relabelled, because the read is still winding down: no second stop or
        // early "Add" can be clicked until endLoading brings the button back.
        m_action->hide();
        return;
    }
    // Drops the previous choice, so that an OK without a new one leaves the text empty and adds
    // nothing.
    m_chosen->clear();
    DirectoryTreeBrowseDialog picker(m_chosen, window(), m_session, m_context);
    if (picker.openDialog() != DialogCode::Ok || m_chosen->currentText().isEmpty())
        return;
    addMember(m_chosen->currentText());
}

// Names the row with rowName, as the read does, so an added member looks like the loaded ones.
GroupUpdateJob *GroupMembersTab::addMember(const QString &memberDn)
{
    return change(GroupMembershipUpdate::Add, {GroupDirectory::rowName(memberDn), memberDn});
}

GroupUpdateJob *GroupMembersTab::removeMember(const GroupRow &row)
{
    return change(GroupMembershipUpdate::Remove, row);
}

GroupUpdateJob *GroupMembersTab::change(GroupMembershipUpdate::Operation operation, const GroupRow &row)
{
    // The job can outlast the tab, so its callback checks a guarded pointer before using the
    // table. The row is captured by value because the caller's may be a temporary, as in
    // addMember.
    QPointer<GroupMembersTab> tab(this);
    auto *job = new GroupMembersUpdateJob(window(), operation, m_groupDn, row.dn, m_session,
                                          [tab, row, operation] {
                                              if (!tab)
                                                  return;
                                              if (operation == GroupMembershipUpdate::Add)
                                                  tab->m_table->addRow(row);
                                              else
                                                  tab->m_table->removeRow(row);
                                          },
                                          m_refresh);
    job->start();
    return job;
}
