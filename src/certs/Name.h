#pragma once

#include "certs/ASN1Object.h"

#include <QStringList>

#include <optional>

// An X.500 distinguished name with one field per common attribute, read from
// or built into its ASN.1 form (a SEQUENCE of SETs) and printed as one line.
class Name
{
public:
    Name() = default;
    // "CN=x, O=y": keys C, S, L, O, OU, CN, E/EM/Email/EmailAddress; refuses a
    // text with none of them (std::invalid_argument).
    explicit Name(const QString &text);
    Name(const QString &country, const QString &state, const QString &locality, const QString &org,
         const QString &orgUnit, const QString &commonName, const QString &email);
    explicit Name(const ASN1Ptr &tree);
    explicit Name(const QByteArray &octets);

    ASN1Ptr toASN1Object();
    std::optional<QByteArray> toByteArrayDER();

    const std::optional<QString> &country() const { return m_country; }
    const std::optional<QString> &stateOrProvince() const { return m_state; }
    const std::optional<QString> &locality() const { return m_locality; }
    const std::optional<QString> &organization() const { return m_org; }
    const std::optional<QString> &emailAddress() const { return m_emailAdd; }
    const std::optional<QString> &uniqueID() const { return m_uniqueID; }
    const std::optional<QString> &addressIP() const { return m_addressIP; }
    const QStringList &organizationalUnits() const { return m_orgUnit; }
    std::optional<QString> organizationalUnit() const;
    // The common name when it is not blank, else the whole text form.
    std::optional<QString> commonName() const;

    void set(const Name &other);
    bool equals(Name &other);
    bool valid() const;
    // "C = x, O = y, CN = z"; nothing for a name with no item to show.
    std::optional<QString> toString() const;

private:
    void init();
    void createName();

    std::optional<QString> m_country, m_state, m_locality, m_org, m_commonName, m_emailAdd, m_uniqueID,
        m_addressIP;
    QStringList m_orgUnit;
    ASN1Ptr m_name;
};
