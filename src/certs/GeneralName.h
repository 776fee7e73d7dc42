#pragma once

#include "certs/ASN1Object.h"
#include "certs/Name.h"

#include <optional>
#include <variant>

// The X.509 GeneralName choice as certificates carry it (a context-tagged
// value), for the choices 1 rfc822Name, 2 dNSName, 4 directoryName, 6 uRID,
// 7 ipAddress and 8 registeredOID.
class GeneralName
{
public:
    using Value = std::variant<std::monostate, QString, Name>;

    // A text for 1, 2, 6, 7, 8, a Name for 4; ASN1Exception "Wrong type" or
    // "Wrong Type" otherwise.
    GeneralName(const Value &value, int type);
    explicit GeneralName(const ASN1Ptr &tree);
    explicit GeneralName(const QByteArray &octets);

    int getType() const { return m_generalNameID; }
    Value getValue(int type) const;
    ASN1Ptr toASN1Object();

    static std::optional<QString> lookUpName(int number);
    static void decodeOBJECTID(ASN1Object &value, const QByteArray &octets, qint64 offset, qint64 length);

private:
    void init(const ASN1Ptr &tree);

    int m_generalNameID = -1;
    std::optional<QString> m_rfc822Name, m_dNSName, m_uRID, m_ipAddress, m_registeredOID;
    std::optional<Name> m_directoryName;
};
