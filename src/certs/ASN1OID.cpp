#include "certs/ASN1OID.h"

#include <QHash>

namespace {

QString sub(const QString &prefix, const char *arcs)
{
    return prefix + QLatin1Char(' ') + QLatin1String(arcs);
}

QString dot(const QString &prefix, const char *arcs)
{
    return prefix + QLatin1Char('.') + QLatin1String(arcs);
}

} // namespace

const QString ASN1OID::rsadsi = QStringLiteral("1 2 840 113549");
const QString ASN1OID::x9_57 = QStringLiteral("1 2 840 10040");
const QString ASN1OID::ansi_x942 = QStringLiteral("1 2 840 10046");
const QString ASN1OID::pkcs = sub(rsadsi, "1");
const QString ASN1OID::pkcs_1 = sub(pkcs, "1");
const QString ASN1OID::pkcs_7 = sub(pkcs, "7");
const QString ASN1OID::pkcs_9 = sub(pkcs, "9");
const QString ASN1OID::digestAlgorithm = sub(rsadsi, "2");
const QString ASN1OID::encryptionAlgorithm = sub(rsadsi, "3");
const QString ASN1OID::X500 = QStringLiteral("2 5");
const QString ASN1OID::X509 = sub(X500, "4");
const QString ASN1OID::ld_ce = QStringLiteral("2.5.29");
const QString ASN1OID::id_pkix_dot = QStringLiteral("1.3.6.1.5.5.7");
const QString ASN1OID::id_pe_dot = dot(id_pkix_dot, "1");
const QString ASN1OID::id_pkix = QStringLiteral("1 3 6 1 5 5 7");
const QString ASN1OID::id_pe = sub(id_pkix, "1");
const QString ASN1OID::id_ad = sub(id_pkix, "48");
const QString ASN1OID::id_kp = sub(id_pkix, "3");
const QString ASN1OID::algorithm = QStringLiteral("1 3 14 3 2");
const QString ASN1OID::netscape = QStringLiteral("2 16 840 1 113730");
const QString ASN1OID::netscapeCertExt = sub(netscape, "1");

const QString ASN1OID::md2 = sub(digestAlgorithm, "2");
const QString ASN1OID::md4 = sub(digestAlgorithm, "4");
const QString ASN1OID::md5 = sub(digestAlgorithm, "5");
const QString ASN1OID::sha1 = sub(algorithm, "26");
const QString ASN1OID::sha = sub(algorithm, "18");
const QString ASN1OID::shaWithRSAEncryption = sub(algorithm, "15");
const QString ASN1OID::rsaEncryption = sub(pkcs_1, "1");
const QString ASN1OID::md2WithRSAEncryption = sub(pkcs_1, "2");
const QString ASN1OID::md4WithRSAEncryption = sub(pkcs_1, "3");
const QString ASN1OID::md5WithRSAEncryption = sub(pkcs_1, "4");
const QString ASN1OID::sha1WithRSAEncryption = sub(pkcs_1, "5");
const QString ASN1OID::des_ede3_cbc = sub(encryptionAlgorithm, "7");
const QString ASN1OID::rc2_cbc = sub(encryptionAlgorithm, "2");

const QString ASN1OID::country = sub(X509, "6");
const QString ASN1OID::stateOrProvince = sub(X509, "8");
const QString ASN1OID::locality = sub(X509, "7");
const QString ASN1OID::organization = sub(X509, "10");
const QString ASN1OID::organizationalUnit = sub(X509, "11");
const QString ASN1OID::commonName = sub(X509, "3");
const QString ASN1OID::surname = sub(X509, "4");
const QString ASN1OID::serialNumber = sub(X509, "5");
const QString ASN1OID::title = sub(X509, "12");
const QString ASN1OID::description = sub(X509, "13");
const QString ASN1OID::givenName = sub(X509, "42");
const QString ASN1OID::initials = sub(X509, "43");
const QString ASN1OID::uniqueIdentifier = sub(X509, "45");

const QString ASN1OID::emailAddress = sub(pkcs_9, "1");
const QString ASN1OID::unstructuredName = sub(pkcs_9, "2");
const QString ASN1OID::contentType = sub(pkcs_9, "3");
const QString ASN1OID::messageDigest = sub(pkcs_9, "4");
const QString ASN1OID::signingTime = sub(pkcs_9, "5");
const QString ASN1OID::countersignature = sub(pkcs_9, "6");
const QString ASN1OID::challengePassword = sub(pkcs_9, "7");
const QString ASN1OID::unstructuredAddress = sub(pkcs_9, "8");
const QString ASN1OID::ct_authData = sub(pkcs_9, "16 1 2");
const QString ASN1OID::macValue = sub(pkcs_9, "16 2 8");

const QString ASN1OID::data = sub(pkcs_7, "1");
const QString ASN1OID::signedData = sub(pkcs_7, "2");
const QString ASN1OID::envelopedData = sub(pkcs_7, "3");
const QString ASN1OID::signedAndEnvelopedData = sub(pkcs_7, "4");
const QString ASN1OID::digestedData = sub(pkcs_7, "5");
const QString ASN1OID::encryptedData = sub(pkcs_7, "6");

const QString ASN1OID::subjectKeyIdentifier = dot(ld_ce, "14");
const QString ASN1OID::keyUsage = dot(ld_ce, "15");
const QString ASN1OID::privateKeyUsagePeriod = dot(ld_ce, "16");
const QString ASN1OID::subjectAltName = dot(ld_ce, "17");
const QString ASN1OID::issuerAltName = dot(ld_ce, "18");
const QString ASN1OID::basicConstraints = dot(ld_ce, "19");
const QString ASN1OID::crlNumber = dot(ld_ce, "20");
const QString ASN1OID::nameConstraints = dot(ld_ce, "30");
const QString ASN1OID::crlDistributionPoints = dot(ld_ce, "31");
const QString ASN1OID::certificatePolicies = dot(ld_ce, "32");
const QString ASN1OID::policyMappings = dot(ld_ce, "33");
const QString ASN1OID::authorityKeyIdentifier = dot(ld_ce, "35");
const QString ASN1OID::policyConstraints = dot(ld_ce, "36");
const QString ASN1OID::extendedKeyUsage = dot(ld_ce, "37");
const QString ASN1OID::id_pe_authorityInfoAccess = dot(id_pe_dot, "1");

const QString ASN1OID::netscapeCertType = sub(netscapeCertExt, "1");
const QString ASN1OID::netscapeComment = sub(netscapeCertExt, "13");

const QString ASN1OID::id_kp_serverAuth = sub(id_kp, "1");
const QString ASN1OID::id_kp_clientAuth = sub(id_kp, "2");
const QString ASN1OID::id_kp_codeSigning = sub(id_kp, "3");
const QString ASN1OID::id_kp_emailProtection = sub(id_kp, "4");
const QString ASN1OID::id_kp_ipsecEndSystem = sub(id_kp, "5");
const QString ASN1OID::id_kp_ipsecTunnel = sub(id_kp, "6");
const QString ASN1OID::id_kp_ipsecUser = sub(id_kp, "7");
const QString ASN1OID::id_kp_timeStamping = sub(id_kp, "8");
const QString ASN1OID::id_kp_OCSPSigning = sub(id_kp, "9");

const QString ASN1OID::id_dsa = sub(x9_57, "4 1");
const QString ASN1OID::dhpublicnumber = sub(ansi_x942, "2 1");

const QString ASN1OID::authInfoAccessOCSP = sub(id_ad, "1");
const QString ASN1OID::authInfoAccesscaIssuers = sub(id_ad, "2");
const QString ASN1OID::cpsOID = sub(id_pkix, "2 1");
const QString ASN1OID::userNoticeOID = sub(id_pkix, "2 2");

namespace {

struct Tables
{
    QHash<QString, QString> id2name;
    QHash<QString, QString> name2id;
};

// Filled on first use, after every constant above exists (they are
// initialised before main, this table only when a lookup first runs).
Tables &tables()
{
    static Tables t = [] {
        Tables made;
        made.id2name.reserve(50);
        made.name2id.reserve(50);
        auto add = [&made](const QString &id, const char *name) {
            made.id2name.insert(id, QString::fromLatin1(name));
            made.name2id.insert(QString::fromLatin1(name), id);
        };
        using O = ASN1OID;
        add(O::md2, "md2");
        add(O::md4, "md4");
        add(O::md5, "md5");
        add(O::sha1, "sha1");
        add(O::rsaEncryption, "rsaEncryption");
        add(O::md2WithRSAEncryption, "md2WithRSAEncryption");
        add(O::md4WithRSAEncryption, "md4WithRSAEncryption");
        add(O::md5WithRSAEncryption, "md5WithRSAEncryption");
        add(O::sha1WithRSAEncryption, "sha1WithRSAEncryption");
        add(O::des_ede3_cbc, "des_ede3_cbc");
        add(O::rc2_cbc, "rc2_cbc");
        add(O::country, "country");
        add(O::stateOrProvince, "stateOrProvince");
        add(O::locality, "locality");
        add(O::organization, "organization");
        add(O::organizationalUnit, "organizationalUnit");
        add(O::commonName, "commonName");
        add(O::surname, "surname");
        add(O::serialNumber, "serialNumber");
        add(O::title, "title");
        add(O::description, "description");
        add(O::givenName, "givenName");
        add(O::initials, "initials");
        add(O::uniqueIdentifier, "uniqueIdentifier");
        add(O::emailAddress, "emailAddress");
        add(O::unstructuredName, "unstructuredName");
        add(O::contentType, "contentType");
        add(O::messageDigest, "messageDigest");
        add(O::signingTime, "signingTime");
        add(O::countersignature, "countersignature");
        add(O::challengePassword, "challengePassword");
        add(O::unstructuredAddress, "unstructuredAddress");
        add(O::ct_authData, "ct_authData");
        add(O::macValue, "macValue");
        add(O::data, "data");
        add(O::signedData, "signedData");
        add(O::envelopedData, "envelopedData");
        add(O::signedAndEnvelopedData, "signedAndEnvelopedData");
        add(O::digestedData, "digestedData");
        add(O::encryptedData, "encryptedData");
        add(O::subjectKeyIdentifier, "Subject Key Identifier");
        add(O::keyUsage, "Key Usage");
        add(O::privateKeyUsagePeriod, "Private Key Usage Period");
        add(O::subjectAltName, "Subject Alternative Name");
        add(O::issuerAltName, "Issuer Alternative Name");
        add(O::basicConstraints, "Basic Constraints");
        add(O::crlNumber, "CRL Number");
        add(O::nameConstraints, "Name Constraints");
        add(O::crlDistributionPoints, "CRL Distribution Points");
        add(O::certificatePolicies, "Certificate Policies");
        add(O::policyMappings, "Policy Mappings");
        add(O::authorityKeyIdentifier, "Authority Key Identifier");
        add(O::policyConstraints, "Policy Constraints");
        add(O::extendedKeyUsage, "Extended Key Usage");
        add(O::id_pe_authorityInfoAccess, "Authority Information Access");
        add(O::netscapeCertExt, "Netscape Certificate Extension");
        add(O::netscapeCertType, "Netscape Cert Type");
        add(O::netscapeComment, "Netscape Comment");
        // The certificate reports this extension dotted; the blank-separated
        // form stays the name's identifier.
        made.id2name.insert(QStringLiteral("2.16.840.1.113730.1.1"), QStringLiteral("Netscape Cert Type"));
        add(O::id_kp_serverAuth, "TLS Web server authentication");
        add(O::id_kp_clientAuth, "TLS Web client authentication");
        add(O::id_kp_codeSigning, "Code signing");
        add(O::id_kp_emailProtection, "E-mail protection");
        add(O::id_kp_ipsecEndSystem, "IP security end system");
        add(O::id_kp_ipsecTunnel, "IP security tunnel termination");
        add(O::id_kp_ipsecUser, "IP security user");
        add(O::id_kp_timeStamping, "Timestamping");
        add(O::id_kp_OCSPSigning, "OCSP Signing");
        add(QStringLiteral("1 3 6 1 4 1 311 20 2 2"), "Smart Card Logon");
        add(O::id_dsa, "id-dsa");
        add(O::dhpublicnumber, "dhpublicnumber");
        return made;
    }();
    return t;
}

} // namespace

void ASN1OID::registerName(const QString &id, const QString &name)
{
    tables().id2name.insert(id, name);
    tables().name2id.insert(name, id);
}

QString ASN1OID::getName(const QString &id)
{
    return tables().id2name.value(id, id);
}

QString ASN1OID::getID(const QString &name)
{
    return tables().name2id.value(name, name);
}
