/*
 * Builds a frame with one tab page, a MemberOfTab that does all the loading and changing, and
 * offers a blocking call that shows it for one entry.
 */
#include "edit/GroupMembershipDialog.h"

#include "edit/GroupDialogFrame.h"
#include "edit/MemberOfTab.h"

#include <QTabWidget>

GroupMembershipDialog::GroupMembershipDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                             const QString &entryDn, std::function<void()> refresh)
    : QDialog(parent)
{
    QTabWidget *tabs = GroupDialogFrame::build(this, QStringLiteral("User Group Membership"),
                                               QStringLiteral("images/Usermanagement_24x32.gif"));
    // The tab widget is the parent and deletes the page, so m_tab is only a borrowed pointer.
    m_tab = new MemberOfTab(session, context, entryDn, std::move(refresh), tabs);
    tabs->addTab(m_tab, QStringLiteral("Member of"));
}

void GroupMembershipDialog::openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                    const QString &entryDn, std::function<void()> refresh)
{
    GroupMembershipDialog dialog(parent, session, context, entryDn, std::move(refresh));
    dialog.exec();
}
