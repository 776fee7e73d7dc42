#include "certs/CertDetails.h"

#include "certs/ASN1OID.h"
#include "certs/DERCoder.h"
#include "certs/PliskParse.h"
#include "certs/V3Extension.h"
#include "certs/X509Certificate.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace {

std::unique_ptr<V3Extension> decoderFor(const QString &name)
{
    static const std::map<QString, std::function<std::unique_ptr<V3Extension>()>> decoders = {
        {QStringLiteral("Authority Information Access"), [] { return std::make_unique<AuthorityInfoAccess>(); }},
        {QStringLiteral("Subject Key Identifier"), [] { return std::make_unique<SubjectKeyIdentifier>(); }},
        {QStringLiteral("Key Usage"), [] { return std::make_unique<KeyUsage>(); }},
        {QStringLiteral("Subject Alternative Name"), [] { return std::make_unique<SubjectAltName>(); }},
        {QStringLiteral("Issuer Alternative Name"), [] { return std::make_unique<IssuerAltName>(); }},
        {QStringLiteral("Basic Constraints"), [] { return std::make_unique<BasicConstraints>(); }},
        {QStringLiteral("Name Constraints"), [] { return std::make_unique<NameConstraints>(); }},
        {QStringLiteral("Certificate Policies"), [] { return std::make_unique<CertificatePolicies>(); }},
        {QStringLiteral("Policy Mappings"), [] { return std::make_unique<PolicyMappings>(); }},
        {QStringLiteral("Authority Key Identifier"), [] { return std::make_unique<AuthorityKeyIdentifier>(); }},
        {QStringLiteral("Policy Constraints"), [] { return std::make_unique<PolicyConstraints>(); }},
        {QStringLiteral("Extended Key Usage"), [] { return std::make_unique<ExtendedKeyUsage>(); }},
        {QStringLiteral("CRL Distribution Points"), [] { return std::make_unique<CRLDistributionPoints>(); }},
        {QStringLiteral("Private Key Usage Period"), [] { return std::make_unique<PrivateKeyUsagePeriod>(); }},
        {QStringLiteral("Netscape Cert Type"), [] { return std::make_unique<NetscapeCertType>(); }},
    };
    const auto it = decoders.find(name);
    return it == decoders.end() ? nullptr : it->second();
}

QString hexLines(const QByteArray &octets)
{
    return PliskParse::bytes2HexSplit(octets, 4, 36);
}

} // namespace

QString CertDetails::addExtDetails(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return text;
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.join(QStringLiteral(", "));
}

QString CertDetails::dateText(const QDateTime &time)
{
    return QLocale::c().toString(time.toLocalTime().date(), QStringLiteral("ddd, MMM d, yyyy"));
}

QString CertDetails::getNameFromOID(const QString &oid)
{
    return ASN1OID::getName(oid);
}

QString CertDetails::printext(const QString &name, const QByteArray &encoded)
{
    try {
        DERCoder coder;
        const ASN1Ptr outer = coder.decode(encoded);
        ASN1Ptr tree;
        if (outer->isASN1Type(ASN1Type::OCTET_STRING))
            tree = coder.decode(std::get<QByteArray>(outer->getValue()));
        if (std::unique_ptr<V3Extension> decoder = decoderFor(name)) {
            decoder->init(tree);
            if (const std::optional<QString> &text = decoder->toString())
                return *text;
            throw std::runtime_error("Could not read extension: " + name.toStdString());
        }
        std::fprintf(stdout, "extname: %s\nexttype: %s\nextvalu: %s\nextbyte: %s\n", qPrintable(name),
                     qPrintable(tree ? tree->toString() : QStringLiteral("null")),
                     qPrintable(tree ? asn1ValueText(tree->getValue()) : QStringLiteral("null")),
                     qPrintable(hexLines(outer->getByteArray().value_or(QByteArray()))));
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
    }
    return hexLines(encoded);
}

QList<CertificateDetailsDO> CertDetails::returnCertDetailsList(const X509Certificate &certificate)
{
    list.clear();
    const QString v1 = CertificateDetailsDO::VERSION1;
    list.append({QStringLiteral("Version"), QStringLiteral("V%1").arg(certificate.version()), v1});
    list.append({QStringLiteral("Serial Number"),
                 PliskParse::bytes2Hex(certificate.serialNumber().toTwosComplement()), v1});
    list.append({QStringLiteral("Signature Algorithm"), certificate.sigAlgName(), v1});
    list.append({QStringLiteral("Issuer"), certificate.issuerName(), v1});
    list.append({QStringLiteral("Valid From"), dateText(certificate.notBefore()), v1});
    list.append({QStringLiteral("Valid To"), dateText(certificate.notAfter()), v1});
    list.append({QStringLiteral("Subject"), certificate.subjectName(), v1});
    QString key = certificate.publicKeyAlgorithm();
    if (key == QLatin1String("RSA") || key == QLatin1String("DSA"))
        key += QStringLiteral(" (%1 Bits)").arg(certificate.publicKeyBits());
    list.append({QStringLiteral("Public Key"), key, v1});
    auto extensions = [&](const QStringList &oids, const QString &category) {
        for (const QString &oid : oids) {
            const QString name = getNameFromOID(oid);
            list.append({name, printext(name, certificate.extensionValue(oid)), category});
        }
    };
    extensions(certificate.criticalExtensionOIDs(), CertificateDetailsDO::CRITICAL_EXTENSIONS_ONLY);
    extensions(certificate.nonCriticalExtensionOIDs(), CertificateDetailsDO::EXTENSIONS_ONLY);
    list.append({QStringLiteral("Thumbprint Algorithm"), QStringLiteral("sha1"), CertificateDetailsDO::PROPERTIES_ONLY});
    if (!certificate.encoded().isEmpty()) {
        list.append({QStringLiteral("Thumbprint"),
                     PliskParse::bytes2HexSplit(QCryptographicHash::hash(certificate.encoded(),
                                                                         QCryptographicHash::Sha1), 4),
                     CertificateDetailsDO::PROPERTIES_ONLY});
    }
    return list;
}
