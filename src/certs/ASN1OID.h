#pragma once

#include <QString>

// The process-wide dictionary between object identifiers and readable
// names. Blank-separated OIDs ("1 2 840 113549") as the DER coder gives
// them, except the certificate extensions, which certificates report dotted.
class ASN1OID
{
public:
    ASN1OID() = delete;

    static void registerName(const QString &id, const QString &name);
    static QString getName(const QString &id);
    static QString getID(const QString &name);

    static const QString rsadsi, x9_57, ansi_x942, pkcs, pkcs_1, pkcs_7, pkcs_9, digestAlgorithm,
        encryptionAlgorithm, X500, X509, ld_ce, id_pkix_dot, id_pe_dot, id_pkix, id_pe, id_ad, id_kp, algorithm,
        netscape, netscapeCertExt;
    static const QString md2, md4, md5, sha1, sha, shaWithRSAEncryption, rsaEncryption, md2WithRSAEncryption,
        md4WithRSAEncryption, md5WithRSAEncryption, sha1WithRSAEncryption, des_ede3_cbc, rc2_cbc;
    static const QString country, stateOrProvince, locality, organization, organizationalUnit, commonName, surname,
        serialNumber, title, description, givenName, initials, uniqueIdentifier;
    static const QString emailAddress, unstructuredName, contentType, messageDigest, signingTime, countersignature,
        challengePassword, unstructuredAddress, ct_authData, macValue;
    static const QString data, signedData, envelopedData, signedAndEnvelopedData, digestedData, encryptedData;
    static const QString subjectKeyIdentifier, keyUsage, privateKeyUsagePeriod, subjectAltName, issuerAltName,
        basicConstraints, crlNumber, nameConstraints, crlDistributionPoints, certificatePolicies, policyMappings,
        authorityKeyIdentifier, policyConstraints, extendedKeyUsage, id_pe_authorityInfoAccess;
    static const QString netscapeCertType, netscapeComment;
    static const QString id_kp_serverAuth, id_kp_clientAuth, id_kp_codeSigning, id_kp_emailProtection,
        id_kp_ipsecEndSystem, id_kp_ipsecTunnel, id_kp_ipsecUser, id_kp_timeStamping, id_kp_OCSPSigning;
    static const QString id_dsa, dhpublicnumber;
    static const QString authInfoAccessOCSP, authInfoAccesscaIssuers, cpsOID, userNoticeOID;
};
