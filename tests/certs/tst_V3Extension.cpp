/*
 * Checks the text that CertDetails::printext gives for each kind of certificate extension, from a
 * name and a DER value. The values come from OpenSSL through fromConf or are written out in hex,
 * and wrap or withLength puts them into the OCTET STRING that printext expects. The decoders table
 * holds values that can be read; the failures table holds those for which the hex of the whole
 * encoded value is shown instead. The remaining slots cover a very long list of names and the
 * small string helpers.
 */
#include "certs/CertDetails.h"
#include "certs/DERCoder.h"
#include "certs/V3Extension.h"

#include <openssl/x509v3.h>

#include <QTest>

// The extension decoders on values made by OpenSSL from its own
// configuration texts (and a few hand-made ones for the odd shapes).
class TestV3Extension : public QObject
{
    Q_OBJECT

    // The extension's own DER value as OpenSSL builds it.
    static QByteArray fromConf(const QByteArray &name, const QByteArray &conf)
    {
        X509V3_CTX ctx;
        // No issuer, subject, request or CRL is given, and no configuration database, so a text
        // passed to fromConf must be complete in itself and can't refer to a certificate's key or
        // to a named section.
        X509V3_set_ctx(&ctx, nullptr, nullptr, nullptr, nullptr, 0);
        X509V3_set_ctx_nodb(&ctx);
        X509_EXTENSION *ext = X509V3_EXT_nconf(nullptr, &ctx, name.constData(), conf.constData());
        if (!ext)
            return {};
        const ASN1_OCTET_STRING *data = X509_EXTENSION_get_data(ext);
        // The octets still belong to ext, so they are copied before it is freed. On failure the
        // function gives an empty array, which decoders() rejects before it compares any text.
        const QByteArray der(reinterpret_cast<const char *>(ASN1_STRING_get0_data(data)), ASN1_STRING_length(data));
        X509_EXTENSION_free(ext);
        return der;
    }

    // An element of any length (the long form past 127 octets).
    static QByteArray withLength(char tag, const QByteArray &content)
    {
        // Builds the length with its highest octet first. For 300 octets the loop prepends 2c and
        // then 01, and the count octet 0x82 goes in front: 82 01 2c. Below 128 the length is
        // replaced by one plain octet, which also covers empty content, where the loop adds
        // nothing.
        QByteArray length;
        for (qsizetype n = content.size(); n > 0; n >>= 8)
            length.prepend(char(n & 0xff));
        if (content.size() < 128)
            length = QByteArray(1, char(content.size()));
        else
            length.prepend(char(0x80 | length.size()));
        return QByteArray(1, tag) + length + content;
    }

    static QByteArray wrap(const QByteArray &der)
    {
        // One length octet in the short form, so this holds for values up to 127 octets; anything
        // longer has to go through withLength.
        return QByteArray("\x04") + char(der.size()) + der;
    }

private Q_SLOTS:
    void decoders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<QString>("text");
        // The first content octet of a BIT STRING counts the unused bits at its end. Here a0 is
        // 1010 0000, so bits 0 and 2 are set. The next row needs a second octet, because
        // decipherOnly is bit 8.
        QTest::newRow("key usage") << "Key Usage" << QByteArray::fromHex("030205a0")
                                   << "digitalSignature, keyEncipherment";
        QTest::newRow("decipherOnly") << "Key Usage" << QByteArray::fromHex("0303070080") << "decipherOnly";
        // A bit string with no bit set is a valid value with an empty text, unlike the one in
        // failures_data that has no bit octet at all.
        QTest::newRow("no usage") << "Key Usage" << QByteArray::fromHex("03020000") << "";
        QTest::newRow("key usage by OpenSSL")
            << "Key Usage" << fromConf("keyUsage", "keyCertSign,cRLSign") << "keyCertSign, cRLSign";
        // An empty SEQUENCE is read as no CA, since cA defaults to false. The two spellings,
        // "False" here and "true" below, are both part of the expected text.
        QTest::newRow("basic constraints empty") << "Basic Constraints" << QByteArray::fromHex("3000")
                                                 << "CA: False\nPath Length Constraint: None";
        QTest::newRow("CA with path length")
            << "Basic Constraints" << fromConf("basicConstraints", "CA:TRUE,pathlen:0")
            << "CA: true\nPath Length Constraint: 0";
        QTest::newRow("CA without path length")
            << "Basic Constraints" << fromConf("basicConstraints", "CA:TRUE") << "CA: true\nPath Length Constraint: None";
        QTest::newRow("OCSP") << "Authority Information Access"
                              << fromConf("authorityInfoAccess", "OCSP;URI:http://ocsp.example.org")
                              << "Access Method: On-line Certificate Status Protocol\nuRID: http://ocsp.example.org";
        QTest::newRow("CA issuers") << "Authority Information Access"
                                    << fromConf("authorityInfoAccess", "caIssuers;URI:http://x/ca.crt")
                                    << "Access Method: Certification Authority Issuer\nuRID: http://x/ca.crt";
        QTest::newRow("alt names")
            << "Subject Alternative Name"
            << fromConf("subjectAltName", "DNS:ldap.example.org,IP:10.0.0.1,email:a@example.org")
            << "dNSName: ldap.example.org\nipAddress: 10.0.0.1\nrfc822Name: a@example.org";
        // a4 marks a directoryName, 55040a is the attribute O, and 130a is a string of ten octets,
        // which is why the name ends at "Organizati".
        QTest::newRow("directory name")
            << "Issuer Alternative Name" << QByteArray::fromHex("3019a417301531133011060355040a130a4f7267616e697a617469")
            << "directoryName: O = Organizati";
        QTest::newRow("subject key id")
            << "Subject Key Identifier" << QByteArray::fromHex("0414") + QByteArray(20, '\xab')
            << "abab abab abab abab abab abab abab abab abab abab ";
        QTest::newRow("extended key usage")
            << "Extended Key Usage" << fromConf("extendedKeyUsage", "serverAuth,clientAuth,1.2.3.4")
            << "TLS Web server authentication\nTLS Web client authentication\n1 2 3 4";
        // 2a packs the first two arcs as 40 * 1 + 2, so 2a03 is 1.2.3, printed with spaces. The
        // inner identifier is the CPS qualifier, and 1608 opens the eight characters of its
        // address.
        QTest::newRow("CPS policy") << "Certificate Policies"
                                    << QByteArray::fromHex("301e301c06022a033016301406082b06010505070201160868"
                                                           "7474703a2f2f78")
                                    << "Certificate Policy ID: 1 2 3\n Qualifier Info: \n  Qualifier ID: CPS\n"
                                       "  Qualifier: http://x";
        QTest::newRow("name constraints")
            << "Name Constraints"
            << fromConf("nameConstraints", "permitted;DNS:example.org,excluded;DNS:bad.example.org")
            << "permittedSubtrees: \n  generalSubtree\n\tbase: dNSName: example.org\nexcludedSubtrees: "
               "\n  generalSubtree\n\tbase: dNSName: bad.example.org";
        QTest::newRow("CRL distribution point")
            << "CRL Distribution Points" << fromConf("crlDistributionPoints", "URI:http://x/crl")
            << "uRID: http://x/crl";
        QTest::newRow("policy mappings") << "Policy Mappings"
                                         << QByteArray::fromHex("300a300806022a0306022a04")
                                         << "Issuer Domain Policy: 1 2 3\nSubject Domain Policy: 1 2 4";
        QTest::newRow("authority key id")
            << "Authority Key Identifier" << QByteArray::fromHex("3006800401020304") << "KeyID: 0102 0304 ";
        QTest::newRow("netscape") << "Netscape Cert Type" << QByteArray::fromHex("030206c0")
                                  << "SSL client, SSL server";
        // Both times are 15 octets (0f), 17 with tag and length, which gives the outer 22 (34).
        // The second can't be read as a date, and that spoils its own line of the text but not the
        // whole value.
        QTest::newRow("usage period") << "Private Key Usage Period"
                                      << QByteArray::fromHex("3022800f3230323630313032303330343035")
                                             + "Z\x81\x0fnot a date at a"
                                      << "Not Before: Jan 2, 2026    3:04:05 AM\nNot After: invalid date";
    }

    void decoders()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, der);
        QFETCH(QString, text);
        QVERIFY(!der.isEmpty());
        QCOMPARE(CertDetails::printext(name, wrap(der)), text);
    }

    // Each of these falls back to the hex of the encoded value.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("der");
        QTest::newRow("key usage of one octet") << "Key Usage" << QByteArray::fromHex("030100");
        // A SEQUENCE that holds the integer 0 and no cA falls back to hex, although an empty one
        // is decoded.
        QTest::newRow("cA absent") << "Basic Constraints" << QByteArray::fromHex("3003020100");
        QTest::newRow("wrong outer type") << "Extended Key Usage" << QByteArray::fromHex("0500");
        QTest::newRow("not DER") << "Key Usage" << QByteArray::fromHex("ff");
        QTest::newRow("nothing to say") << "Authority Information Access" << QByteArray::fromHex("3000");
        QTest::newRow("unknown extension") << "1.2.3.4" << QByteArray::fromHex("020105");
    }

    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, der);
        const QByteArray encoded = wrap(der);
        // The expected hex includes the OCTET STRING header: the value 0500 is shown as "0402 0500
        // ".
        QCOMPARE(CertDetails::printext(name, encoded), PliskParseHex(encoded));
    }

    // A hostile certificate may carry any number of names: the text grows
    // with their number, not with its square (which would stall the viewer).
    void manyNames()
    {
        QByteArray names;
        const int count = 400000;
        for (int i = 0; i < count; ++i) {
            const QByteArray dns = "n" + QByteArray::number(i) + ".example.org";
            // 82 marks a dNSName. The longest name has 19 characters, so one length octet is
            // enough for each, while the list adds up to 8,288,890 octets and needs the long form
            // 83 7e 7a 7a.
            names += char(0x82) + QByteArray(1, char(dns.size())) + dns;
        }
        const QString text = CertDetails::printext(QStringLiteral("Subject Alternative Name"),
                                                   withLength(0x04, withLength(0x30, names)));
        // Newlines stand between names and not after the last one, hence one fewer than the names.
        QCOMPARE(text.count(QLatin1Char('\n')), count - 1);
        QVERIFY(text.startsWith(QStringLiteral("dNSName: n0.example.org\n")));
        QVERIFY(text.endsWith(QStringLiteral("\ndNSName: n399999.example.org")));
    }

    void helpers()
    {
        // Each character of the string is one octet of the address. The explicit length 4 is
        // needed because the second octet is zero and would end the literal.
        QCOMPARE(IssuerAltName::getIP(QString::fromLatin1("\x0a\x00\x00\x01", 4)), QStringLiteral("10.0.0.1"));
        QCOMPARE(IssuerAltName::getIP(QString()), QString());
        QCOMPARE(IssuerAltName::cleanName(QStringLiteral("C = DE, O = null, CN = x")), QStringLiteral("C = DE, CN = x"));
        // Lines are trimmed and joined with a comma, and empty ones are dropped, so a newline at
        // the end leaves no comma behind. Spaces within a line stay.
        QCOMPARE(CertDetails::addExtDetails(QStringLiteral("a\n\n b")), QStringLiteral("a, b"));
        QCOMPARE(CertDetails::addExtDetails(QStringLiteral("a\n")), QStringLiteral("a"));
        QCOMPARE(CertDetails::addExtDetails(QStringLiteral("a b")), QStringLiteral("a b"));
    }

private:
    static QString PliskParseHex(const QByteArray &octets);
};

#include "certs/PliskParse.h"

// Defined down here because PliskParse.h is included after the class.
QString TestV3Extension::PliskParseHex(const QByteArray &octets)
{
    // Groups of four digits and 36 digits to a row, which is 18 octets; longer values continue on
    // a new row.
    return PliskParse::bytes2HexSplit(octets, 4, 36);
}

QTEST_GUILESS_MAIN(TestV3Extension)
#include "tst_V3Extension.moc"
