#pragma once

#include "browse/BrowseContext.h"

#include <QDialog>

#include <functional>

class DirectorySession;
class GroupMembersTab;

// "Add/Remove Members": a group's members (GroupMembersTab).
class GroupMembersDialog : public QDialog
{
    Q_OBJECT
public:
    // refresh: shows the entry on view again after a change; may be empty.
    GroupMembersDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                       const QString &groupDn, std::function<void()> refresh = {});

    // Opens the dialog for the group and returns when it was closed.
    static void openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                        const QString &groupDn, std::function<void()> refresh = {});

    GroupMembersTab *tab() const { return m_tab; }

private:
    GroupMembersTab *m_tab;
};
