#pragma once

#include "browse/BrowseContext.h"

#include <QDialog>

#include <functional>

class DirectorySession;
class MemberOfTab;

// "User Group Membership": the groups an entry belongs to and those it
// could join (MemberOfTab), for any entry.
class GroupMembershipDialog : public QDialog
{
    Q_OBJECT
public:
    // refresh: shows the entry on view again after a change; may be empty.
    GroupMembershipDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                          const QString &entryDn, std::function<void()> refresh = {});

    // Opens the dialog for the entry and returns when it was closed.
    static void openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                        const QString &entryDn, std::function<void()> refresh = {});

    MemberOfTab *tab() const { return m_tab; }

private:
    MemberOfTab *m_tab;
};
