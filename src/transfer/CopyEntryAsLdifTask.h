#pragma once

#include <QByteArray>
#include <QString>

class DirectorySession;
class LdapSearchQueue;
class QLineEdit;
class QWidget;

// "Copy Entry as Ldif": one entry, read with a base search for all its user
// attributes, put on the clipboard as an LDIF content record (the "dn" line,
// its attribute lines, an empty line). All on the user-interface thread, in
// the constructor. A DN that gives no entry leaves the clipboard as it was
// and says "Copy Entry as LDIF Operation Failed" in red in the status line;
// an LDAP failure is shown in an "Error Occured" dialog, after what was read
// before it was copied.
class CopyEntryAsLdifTask
{
public:
    // dialogParent: the error dialog's parent when no window is active (the
    // main window); statusLine: the main window's status line, if any.
    CopyEntryAsLdifTask(const QString &dn, DirectorySession *session, QWidget *dialogParent, QLineEdit *statusLine);

    // Appends the search's entries to out as LDIF content records; what was
    // written before a failure stays in out when this throws.
    static void writeEntries(LdapSearchQueue &search, QByteArray &out);

    static QString failedText() { return QStringLiteral("Copy Entry as LDIF Operation Failed"); }
};
