#pragma once

#include "certs/ASN1Object.h"

#include <optional>
#include <stdexcept>

// A decoder that turns one X.509 v3 extension's value tree into display
// text. init throws std::runtime_error when the tree has the wrong shape;
// the detail rows then show the extension in hex. A decoder is made, given
// its tree once and read once.
class V3Extension
{
public:
    virtual ~V3Extension() = default;
    virtual void init(const ASN1Ptr &value) = 0;
    // Nothing when init found nothing to say.
    const std::optional<QString> &toString() const { return m_value; }

protected:
    // The first piece becomes the text; each later one follows a line feed.
    void addPiece(const QString &piece);
    std::optional<QString> m_value;
};

class AuthorityInfoAccess : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class SubjectKeyIdentifier : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class KeyUsage : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class PrivateKeyUsagePeriod : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class IssuerAltName : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;

    // "dNSName: example.org"; "Unrecognised GeneralName type: n" for a
    // choice that is not read.
    static QString getGNameString(const ASN1Ptr &generalName);
    // Drops the ", X = null" items of a name text.
    static QString cleanName(const QString &text);
    // Each character's code in decimal, joined by ".".
    static QString getIP(const QString &text);
};

class SubjectAltName : public IssuerAltName
{
};

class BasicConstraints : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class NameConstraints : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class CRLDistributionPoints : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class CertificatePolicies : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class PolicyMappings : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class AuthorityKeyIdentifier : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class PolicyConstraints : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class ExtendedKeyUsage : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};

class NetscapeCertType : public V3Extension
{
public:
    void init(const ASN1Ptr &value) override;
};
