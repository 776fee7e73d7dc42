#pragma once

#include "edit/GroupUpdateJob.h"

// A membership change asked for in an entry's member-of tab: the member
// first in its arguments; an LDAP failure is logged before its dialog shows.
class MemberOfUpdateJob : public GroupUpdateJob
{
    Q_OBJECT
public:
    MemberOfUpdateJob(QWidget *parentWindow, GroupMembershipUpdate::Operation operation, const QString &memberDn,
                      const QString &groupDn, DirectorySession *session, std::function<void()> tabUpdate,
                      std::function<void()> refresh)
        : GroupUpdateJob(parentWindow, operation, memberDn, groupDn, session, groupTexts(),
                         {std::move(tabUpdate), std::move(refresh), false})
    {
    }
};
