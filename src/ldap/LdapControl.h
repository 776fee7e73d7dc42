#pragma once

#include <QByteArray>
#include <QString>

// A request control (RFC 4511 4.1.11): its OID, its criticality and its value
// (empty when the control carries none).
struct LdapControl
{
    QString oid;
    bool critical = false;
    QByteArray value;

    bool operator==(const LdapControl &) const = default;
};
