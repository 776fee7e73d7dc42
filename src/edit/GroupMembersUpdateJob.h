#pragma once

#include "edit/GroupUpdateJob.h"

// A membership change asked for in a group's members tab: the group first
// in its arguments; an LDAP failure shows its dialog before it is logged.
class GroupMembersUpdateJob : public GroupUpdateJob
{
    Q_OBJECT
public:
    GroupMembersUpdateJob(QWidget *parentWindow, GroupMembershipUpdate::Operation operation, const QString &groupDn,
                          const QString &memberDn, DirectorySession *session, std::function<void()> tabUpdate,
                          std::function<void()> refresh)
        : GroupUpdateJob(parentWindow, operation, memberDn, groupDn, session, groupTexts(),
                         {std::move(tabUpdate), std::move(refresh), true})
    {
    }
};
