#include "certs/V3Extension.h"

#include "certs/ASN1OID.h"
#include "certs/CertUtil.h"
#include "certs/GeneralName.h"
#include "certs/Name.h"
#include "certs/PliskParse.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cstdio>

namespace {

[[noreturn]] void fail(const char *message)
{
    throw std::runtime_error(message);
}

// A component by position; a missing one is a failure of the decoder.
ASN1Ptr component(const ASN1Ptr &value, int index)
{
    if (!value || index < 0 || index >= value->size())
        fail("missing ASN.1 component");
    const ASN1Ptr c = value->getComponent(index);
    if (!c)
        fail("missing ASN.1 component");
    return c;
}

bool isSequence(const ASN1Ptr &value)
{
    return dynamic_cast<const Sequence *>(value.get()) != nullptr;
}

// What a context-tagged component holds; other values are their own.
ASN1Ptr underlying(const ASN1Ptr &value)
{
    if (const auto *context = dynamic_cast<const Context *>(value.get()))
        return context->underlying();
    return value;
}

QString oidText(const ASN1Ptr &value)
{
    const ASN1Value v = value->getValue();
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    fail("ASN.1 value is not an OBJECT IDENTIFIER");
}

QString bitNames(const ASN1Ptr &value, const char *wrongType, const char *const names[8], const char *ninth)
{
    if (!value || !value->isASN1Type(ASN1Type::BIT_STRING))
        fail(wrongType);
    const ASN1Value v = value->getValue();
    const auto *octets = std::get_if<QByteArray>(&v);
    if (!octets || octets->size() < 2)
        fail("BIT STRING too short");
    QString text;
    const quint8 first = quint8(octets->at(1));
    for (int bit = 0; bit < 8; ++bit) {
        if (first & (0x80 >> bit))
            text += QLatin1String(names[bit]) + QStringLiteral(", ");
    }
    if (ninth && octets->size() > 2 && (quint8(octets->at(2)) & 0x80))
        text += QLatin1String(ninth) + QStringLiteral(", ");
    text.chop(2);
    return text;
}

QString usagePeriodTime(const ASN1Ptr &component, bool &isTime)
{
    const ASN1Ptr inner = underlying(component);
    isTime = inner && inner->isASN1Type(ASN1Type::OCTET_STRING);
    if (!isTime)
        return {};
    const QByteArray chars = std::get<QByteArray>(inner->getValue());
    // Read leniently: what follows the seconds (the zone letter) is ignored,
    // and the time is local.
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(chars.left(14)),
                                                 QStringLiteral("yyyyMMddHHmmss"));
    if (!time.isValid())
        return QStringLiteral("invalid date");
    return QLocale::c().toString(time, QStringLiteral("MMM d, yyyy    h:mm:ss AP"));
}

} // namespace

void V3Extension::addPiece(const QString &piece)
{
    // Appended in place: a text rebuilt for every piece would make a
    // certificate with many names cost the square of their number.
    if (m_value)
        m_value->append(QLatin1Char('\n')).append(piece);
    else
        m_value = piece;
}

void AuthorityInfoAccess::init(const ASN1Ptr &value)
{
    static const QHash<QString, QString> acc = {
        {ASN1OID::authInfoAccessOCSP, QStringLiteral("On-line Certificate Status Protocol")},
        {ASN1OID::authInfoAccesscaIssuers, QStringLiteral("Certification Authority Issuer")}};
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for AuthorityInfoAccess");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Ptr description = component(value, i);
        if (!isSequence(description))
            fail("AuthorityInfoAccess component is not sequence");
        addPiece(QStringLiteral("Access Method: ")
                 + acc.value(oidText(component(description, 0)), QStringLiteral("Unidentified")));
        addPiece(IssuerAltName::getGNameString(component(description, 1)));
    }
}

void SubjectKeyIdentifier::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::OCTET_STRING))
        fail("Wrong ASN.1 type for SubjectKeyIdentifier");
    m_value = PliskParse::bytes2HexSplit(std::get<QByteArray>(value->getValue()), 4);
}

void KeyUsage::init(const ASN1Ptr &value)
{
    static const char *const names[8] = {"digitalSignature", "nonRepudiation", "keyEncipherment",
                                          "dataEncipherment", "keyAgreement",   "keyCertSign",
                                          "cRLSign",          "encipherOnly"};
    m_value = bitNames(value, "Wrong ASN.1 type for KeyUsage", names, "decipherOnly");
}

void NetscapeCertType::init(const ASN1Ptr &value)
{
    static const char *const names[8] = {"SSL client", "SSL server", "S/MIME",    "Object Signing",
                                          "Reserved",   "SSL CA",     "S/MIME CA", "Object Signing CA"};
    m_value = bitNames(value, "Wrong ASN.1 type for NetscapeCertType", names, nullptr);
}

void PrivateKeyUsagePeriod::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for PrivateKeyUsagePeriod");
    for (int i = 0; i < qMin(value->size(), 2); ++i) {
        bool isTime = false;
        const QString time = usagePeriodTime(component(value, i), isTime);
        if (!isTime)
            continue;
        if (i == 0)
            m_value = QStringLiteral("Not Before: ") + time;
        else
            m_value = m_value.value_or(QString()) + QStringLiteral("\nNot After: ") + time;
    }
}

QString IssuerAltName::getGNameString(const ASN1Ptr &generalName)
{
    GeneralName name(generalName);
    const int type = name.getType();
    const GeneralName::Value value = name.getValue(type);
    // Addresses and host names are shown as the certificate holds them (an
    // LDAP address has commas of its own); only directory names are cleaned.
    QString text;
    if (const auto *s = std::get_if<QString>(&value))
        text = type == 7 ? getIP(*s) : *s;
    else if (const auto *n = std::get_if<Name>(&value))
        text = cleanName(n->toString().value_or(QString()));
    text = CertUtil::visibleText(text);
    if (type < 0 || std::holds_alternative<std::monostate>(value))
        return QStringLiteral("Unrecognised GeneralName type: %1").arg(type);
    return GeneralName::lookUpName(type).value_or(QString()) + QStringLiteral(": ") + text;
}

QString IssuerAltName::cleanName(const QString &text)
{
    // Split where the parts were joined, so a name comes back as it was
    // written, less its empty parts.
    QStringList kept;
    for (const QString &piece : text.split(QStringLiteral(", "))) {
        if (!piece.endsWith(QStringLiteral(" = null")))
            kept.append(piece);
    }
    return kept.join(QStringLiteral(", "));
}

QString IssuerAltName::getIP(const QString &text)
{
    QStringList parts;
    for (QChar c : text)
        parts.append(QString::number(c.unicode()));
    return parts.join(QLatin1Char('.'));
}

void IssuerAltName::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for *AltName");
    for (int i = 0; i < value->size(); ++i)
        addPiece(getGNameString(component(value, i)));
}

void BasicConstraints::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for BasicConstraints");
    if (value->size() == 0) {
        m_value = QStringLiteral("CA: False\nPath Length Constraint: None");
        return;
    }
    const ASN1Value cA = component(value, 0)->getValue();
    if (!std::holds_alternative<bool>(cA))
        fail("Wrong ASN.1 type for BasicConstraints.cA");
    addPiece(QStringLiteral("CA: ") + asn1ValueText(cA));
    if (value->size() > 1)
        addPiece(QStringLiteral("Path Length Constraint: ") + asn1ValueText(component(value, 1)->getValue()));
    else
        addPiece(QStringLiteral("Path Length Constraint: None"));
}

namespace {

QString subtreesText(const ASN1Ptr &list)
{
    // One GeneralSubtree in an implicitly tagged list reads as an explicit
    // tag around that subtree; more read as the list itself.
    QList<ASN1Ptr> subtrees;
    const auto *context = dynamic_cast<const Context *>(list.get());
    const ASN1Ptr inner = underlying(list);
    if (context && !context->implicit()) {
        subtrees.append(inner);
    } else {
        for (int i = 0; i < (inner ? inner->size() : 0); ++i)
            subtrees.append(component(inner, i));
    }
    QString text;
    for (const ASN1Ptr &subtree : subtrees) {
        text += QStringLiteral("\n  generalSubtree");
        const int n = subtree->size();
        if (n > 0)
            text += QStringLiteral("\n\tbase: ") + IssuerAltName::getGNameString(component(subtree, 0));
        if (n > 1)
            text += QStringLiteral("\n\tminimum: ") + asn1ValueText(component(subtree, 1)->getValue());
        if (n > 2)
            text += QStringLiteral("\n\tmaximum: ") + asn1ValueText(component(subtree, 2)->getValue());
    }
    return text;
}

} // namespace

void NameConstraints::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for NameConstraints");
    if (value->size() > 0)
        m_value = QStringLiteral("permittedSubtrees: ") + subtreesText(component(value, 0));
    if (value->size() > 1)
        m_value = m_value.value_or(QString()) + QStringLiteral("\nexcludedSubtrees: ")
                  + subtreesText(component(value, 1));
}

void CRLDistributionPoints::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for CRLDistributionPoints");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Ptr point = component(value, i);
        if (!point->isASN1Type(ASN1Type::SEQUENCE))
            fail("Wrong ASN.1 type for CRLDistributionPoints.distributionPoint");
        for (int j = 0; j < point->size(); ++j) {
            if (j == 0) {
                addPiece(IssuerAltName::getGNameString(underlying(underlying(component(point, 0)))));
            } else if (j == 1) {
                std::fprintf(stdout, "Not reading CRLDistributionPoints.distributionPoint.reasons\n");
            } else if (j == 2) {
                std::fprintf(stdout, "Not reading CRLDistributionPoints.distributionPoint.cRLIssuer\n");
            }
        }
        std::fflush(stdout);
    }
}

void CertificatePolicies::init(const ASN1Ptr &value)
{
    static const QHash<QString, QString> qualifierIDName = {{ASN1OID::cpsOID, QStringLiteral("CPS")},
                                                            {ASN1OID::userNoticeOID, QStringLiteral("User Notice")}};
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for CertificatePolicies");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Ptr policy = component(value, i);
        if (!isSequence(policy))
            fail("CertificatePolicies component is not sequence");
        QString piece = QStringLiteral("Certificate Policy ID: ") + asn1ValueText(component(policy, 0)->getValue());
        if (policy->size() > 1) {
            piece += QStringLiteral("\n Qualifier Info: ");
            const ASN1Ptr qualifiers = component(policy, 1);
            if (!isSequence(qualifiers))
                fail("CertificatePolicies component.policyQualifierInfo is not sequence");
            // Every qualifier: a policy may carry a CPS pointer and a user
            // notice, and either may come first.
            for (int q = 0; q < qualifiers->size(); ++q) {
                const ASN1Ptr info = component(qualifiers, q);
                const QString id = oidText(component(info, 0));
                piece += QStringLiteral("\n  Qualifier ID: ") + qualifierIDName.value(id, id);
                const ASN1Ptr qualifier = component(info, 1);
                const ASN1Value v = qualifier->getValue();
                piece += QStringLiteral("\n  Qualifier: ");
                if (std::holds_alternative<std::monostate>(v))
                    piece += PliskParse::bytes2HexSplit(qualifier->getByteArray().value_or(QByteArray()), 4, 36);
                else
                    piece += asn1ValueText(v);
            }
        }
        addPiece(piece);
    }
}

void PolicyMappings::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for PolicyMappings");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Ptr mapping = component(value, i);
        if (!isSequence(mapping))
            fail("PolicyMappings component is not sequence");
        addPiece(QStringLiteral("Issuer Domain Policy: ") + asn1ValueText(component(mapping, 0)->getValue())
                 + QStringLiteral("\nSubject Domain Policy: ") + asn1ValueText(component(mapping, 1)->getValue()));
    }
}

void AuthorityKeyIdentifier::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for AuthorityKeyIdentifier");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Ptr held = underlying(component(value, i));
        if (held && held->isASN1Type(ASN1Type::OCTET_STRING)) {
            const QString hex = PliskParse::bytes2HexSplit(std::get<QByteArray>(held->getValue()), 4);
            addPiece((i == 0 ? QStringLiteral("KeyID: ") : QStringLiteral("Authority Cert SerialNumber: ")) + hex);
            continue;
        }
        const ASN1Ptr names = underlying(held);
        IssuerAltName issuer;
        issuer.init(names);
        const QString text = issuer.toString().value_or(QString());
        if (text.startsWith(QStringLiteral("Unrecognised")))
            addPiece(QStringLiteral("Directory Address: ")
                     + CertUtil::visibleText(IssuerAltName::cleanName(Name(names).toString().value_or(QString()))));
        else
            addPiece(text);
    }
}

void PolicyConstraints::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for PolicyConstraints");
    if (value->size() > 0) {
        const ASN1Value v = component(value, 0)->getValue();
        if (std::holds_alternative<std::monostate>(v))
            fail("Wrong ASN.1 type for PolicyConstraints.requireExplicitPolicy");
        m_value = QStringLiteral("requireExplicitPolicy: ") + asn1ValueText(v);
    }
    if (value->size() > 1) {
        const ASN1Value v = component(value, 1)->getValue();
        if (std::holds_alternative<std::monostate>(v))
            fail("Wrong ASN.1 type for PolicyConstraints.inhibitPolicyMapping");
        m_value = m_value.value_or(QString()) + QStringLiteral("\ninhibitPolicyMapping: ") + asn1ValueText(v);
    }
}

void ExtendedKeyUsage::init(const ASN1Ptr &value)
{
    if (!value || !value->isASN1Type(ASN1Type::SEQUENCE))
        fail("Wrong ASN.1 type for ExtendedKeyUsage");
    for (int i = 0; i < value->size(); ++i) {
        const ASN1Value v = component(value, i)->getValue();
        if (const auto *oid = std::get_if<QString>(&v))
            addPiece(ASN1OID::getName(*oid));
    }
}
