#pragma once

#include "connections/ConnectionDO.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The fields of a connection editor (the Connection Properties dialog or
// the New Connection wizard) that its three test buttons read.
struct ConnectionEditorFields
{
    QPointer<QLineEdit> connectionName;
    QPointer<QComboBox> hostName;
    QPointer<QComboBox> port;
    QPointer<QComboBox> protocol;
    QPointer<QComboBox> baseDn;
    QPointer<QCheckBox> ssl;
    QPointer<QLineEdit> bindDn;
    QPointer<QLineEdit> password;

    QString hostText() const;

    // A record that tries the settings as typed without touching a saved
    // one: the host fields, TLS, a time limit of 20 seconds and the given
    // entry limit, plus the bind DN and password for a credentials check.
    ConnectionDO temporaryRecord(const QString &entryCountLimit, bool withCredentials) const;
};
