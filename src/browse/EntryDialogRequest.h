#pragma once

#include "browse/AttributeRow.h"
#include "browse/BrowseContext.h"
#include "ldap/LdapModification.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DirectorySession;
class QWidget;

// What a dialog that changes the entry an entry table shows is handed: the
// table's window, the session, the view's context, the entry's rows as
// shown and its DN, and how the view reads the entry again afterwards.
struct EntryDialogRequest
{
    QWidget *parent = nullptr;
    DirectorySession *session = nullptr;
    BrowseContext context;
    QList<AttributeRow> entryRows;
    QString dn;
    std::function<void(const QString &dn)> reload;
};
