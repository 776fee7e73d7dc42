#pragma once

#include "browse/AttributeRow.h"
#include "browse/BrowseContext.h"
#include "browse/PropertiesDialogFrame.h"

#include <QList>
#include <QPointer>

#include <functional>

class DirectorySession;

// "Entry Properties": one entry's timestamps and their writers, its size
// (the sum of its rows' sizes), its counts of required, optional and all
// attribute rows, the number of its subentries when the caller counted them
// ("Not Checked" otherwise) and its LDAP URL. A group also shows its members
// ("Add/Remove Members"), any other entry the groups it belongs to ("Member
// of"), each as in the membership dialogs.
class EntryPropertiesDialog : public PropertiesDialogFrame
{
    Q_OBJECT
public:
    // subentries: the entry's child count, or negative when not counted.
    EntryPropertiesDialog(QWidget *parent, const QString &dn, const QList<AttributeRow> &rows,
                          DirectorySession *session, const BrowseContext &context, int subentries = -1,
                          std::function<void()> refresh = {});

    // Reads the entry's rows on a worker, then opens the dialog; returns at
    // once. A read the server refuses is shown as an error instead.
    static void openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context, const QString &dn,
                        int subentries = -1, std::function<void()> refresh = {});

    // The entry's LDAP URL: ldap:// (ldaps:// for a TLS connection), the
    // connection's host and port, and the DN percent-escaped.
    static QString entryUrl(const DirectorySession *session, const QString &dn);
    // Whether the rows' objectClass values name a group class.
    static bool isGroup(const QList<AttributeRow> &rows);
};
