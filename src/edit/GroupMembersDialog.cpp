/*
 * Wraps a GroupMembersTab in a dialog of its own, whose openFor blocks until the user closes it.
 */
#include "edit/GroupMembersDialog.h"

#include "edit/GroupDialogFrame.h"
#include "edit/GroupMembersTab.h"

#include <QTabWidget>

GroupMembersDialog::GroupMembersDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                       const QString &groupDn, std::function<void()> refresh)
    : QDialog(parent)
{
    // The frame comes first because the tab needs the folder as its parent. Building the tab
    // already starts the read of the members, before the dialog is shown.
    QTabWidget *tabs = GroupDialogFrame::build(this, QStringLiteral("Add/Remove Members"),
                                               QStringLiteral("images/Groupmanagement_24x32.gif"));
    m_tab = new GroupMembersTab(session, context, groupDn, std::move(refresh), tabs);
    tabs->addTab(m_tab, QStringLiteral("Add/Remove Members"));
}

void GroupMembersDialog::openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                 const QString &groupDn, std::function<void()> refresh)
{
    // Living on the stack, the dialog takes its tab with it when exec returns.
    GroupMembersDialog dialog(parent, session, context, groupDn, std::move(refresh));
    dialog.exec();
}
