/*
 * Checks the rows that CertDetails makes of a certificate, and the program's DER reading, against
 * independent results. The certificates come from make(), from the openssl command line program
 * and from CertManager, and rows() turns their DER into the list under test. The slots lean on a
 * fixed layout of that list: eight fields at 0 to 7, the extensions from 8 on, and two thumbprint
 * rows at the end. opensslSha1() and compareTree() supply OpenSSL's view of the same octets.
 */
#include "certs/ASN1Util.h"
#include "certs/CertDetails.h"
#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "certs/DERCoder.h"
#include "certs/PliskParse.h"
#include "certs/X509Certificate.h"

#include "TestCertificates.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace TestCertificates;

// Certificate detail rows of generated certificates, and the program's own
// DER coder checked against OpenSSL's parse of the same certificates.
class TestCertDetails : public QObject
{
    Q_OBJECT

    static QList<CertificateDetailsDO> rows(const QByteArray &der)
    {
        return CertDetails().returnCertDetailsList(X509Certificate(der));
    }

    static QString opensslSha1(const QByteArray &der)
    {
        X509 *cert = OpenSslDer::certificate(der);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        X509_digest(cert, EVP_sha1(), md, &n);
        X509_free(cert);
        // Only the digest is OpenSSL's; the layout is the program's own, with a blank after each
        // full group of four digits. The 20 octets make ten full groups, so the text ends in a
        // blank.
        return PliskParse::bytes2HexSplit(QByteArray(reinterpret_cast<const char *>(md), int(n)), 4);
    }

    // Every node of our tree against OpenSSL's reading of the same octets:
    // the same header, the same content length, and the children exactly
    // tiling the parent.
    static void compareTree(const ASN1Ptr &node, int depth = 0)
    {
        const QByteArray octets = *node->getByteArray();
        const auto *p = reinterpret_cast<const unsigned char *>(octets.constData());
        long length = 0;
        int tag = 0;
        int xclass = 0;
        // ASN1_get_object moves p on to the content, so the header's size below is the distance p
        // went. Bit 0x80 in the result reports an error.
        const int ret = ASN1_get_object(&p, &length, &tag, &xclass, long(octets.size()));
        QVERIFY(!(ret & 0x80));
        const qsizetype header = p - reinterpret_cast<const unsigned char *>(octets.constData());
        QCOMPARE(header + length, octets.size());
        // The model's tag holds the constructed bit as well, so SEQUENCE's 48 is cut to 16, the
        // bare number that OpenSSL gives. Tags outside the universal class are expected to be
        // context-specific, type 128.
        if (xclass == V_ASN1_UNIVERSAL)
            QCOMPARE(node->getASN1Type()->getTag() & 0x1f, tag);
        else
            QCOMPARE(node->getASN1Type()->getTag(), 128);
        if (auto *context = dynamic_cast<Context *>(node.get())) {
            // A context is compared by its header only, and its content is not descended into. The
            // [3] around the extensions starts with a3, so both sides give 32 + 3 = 35.
            QCOMPARE(context->getTag(), (ret & V_ASN1_CONSTRUCTED ? 32 : 0) + tag);
            return;
        }
        if (node->size() > 0 && dynamic_cast<Sequence *>(node.get())) {
            QByteArray tiled;
            for (int i = 0; i < node->size(); ++i) {
                // Joined in order, the children have to give back the parent's content exactly,
                // which shows up an octet that was lost, read twice or given to the wrong child.
                tiled += *node->getComponent(i)->getByteArray();
                compareTree(node->getComponent(i), depth + 1);
            }
            QCOMPARE(tiled, octets.mid(header));
        }
    }

private Q_SLOTS:
    void rowsOfAGeneratedCertificate()
    {
        Spec spec;
        // 3000 is an empty SEQUENCE: neither the CA flag nor a path length is present, so the row
        // shows False and None.
        spec.extensions = {{"basicConstraints", true, {}, QByteArray::fromHex("3000")},
                           {"keyUsage", false, "digitalSignature,keyEncipherment", {}},
                           {"1.2.3.4.5", false, {}, QByteArray::fromHex("020105")},
                           {"keyUsage", false, {}, {}}};
        spec.extensions.removeLast();
        const QByteArray der = make(spec);
        const X509Certificate cert(der);
        const QList<CertificateDetailsDO> list = rows(der);
        QStringList names;
        for (const CertificateDetailsDO &row : list)
            names.append(row.name);
        QCOMPARE(names, QStringList({"Version", "Serial Number", "Signature Algorithm", "Issuer", "Valid From",
                                     "Valid To", "Subject", "Public Key", "Basic Constraints", "Key Usage",
                                     "1.2.3.4.5", "Thumbprint Algorithm", "Thumbprint"}));
        QCOMPARE(list.at(0).value, QStringLiteral("V3"));
        QCOMPARE(list.at(1).value, QStringLiteral("01"));
        QCOMPARE(list.at(2).value, QStringLiteral("SHA1withRSA"));
        // make() adds O before CN; the row lists them from the last to the first.
        QCOMPARE(list.at(3).value, QStringLiteral("CN=Generated,O=Peltar"));
        // The day is taken in local time, since near midnight it can differ from the UTC day, and
        // in the C locale, so the names of days and months are English whatever the system's
        // language.
        QCOMPARE(list.at(4).value,
                 QLocale::c().toString(cert.notBefore().toLocalTime().date(), QStringLiteral("ddd, MMM d, yyyy")));
        QCOMPARE(list.at(7).value, QStringLiteral("RSA (1024 Bits)"));
        QCOMPARE(list.at(8).value, QStringLiteral("CA: False\nPath Length Constraint: None"));
        QCOMPARE(list.at(8).type, QString(CertificateDetailsDO::CRITICAL_EXTENSIONS_ONLY));
        QCOMPARE(list.at(9).value, QStringLiteral("digitalSignature, keyEncipherment"));
        QCOMPARE(list.at(9).type, QString(CertificateDetailsDO::EXTENSIONS_ONLY));
        // The value of 1.2.3.4.5 appears in hexadecimal with its OCTET STRING header: 04, length
        // 03, then 020105. The last group is not full and gets no blank after it.
        QCOMPARE(list.at(10).value, QStringLiteral("0403 0201 05"));
        QCOMPARE(list.at(11).value, QStringLiteral("sha1"));
        QCOMPARE(list.at(12).value, opensslSha1(der));
        QVERIFY(list.at(12).value.endsWith(QLatin1Char(' ')));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(list.at(i).type, QString(CertificateDetailsDO::VERSION1));
        QCOMPARE(list.at(11).type, QString(CertificateDetailsDO::PROPERTIES_ONLY));
    }

    // An extension identifier of any length keeps its row.
    void longExtensionIdentifier()
    {
        QByteArray oid = "1.3.6.1.4.1";
        // Each turn adds eleven characters, an arc of the largest 32-bit number. Starting from 11,
        // the text first passes 200 at 209.
        while (oid.size() <= 200)
            oid += ".4294967295";
        Spec spec;
        spec.extensions = {{oid, false, {}, QByteArray::fromHex("0500")}};
        const QByteArray der = make(spec);
        QCOMPARE(X509Certificate(der).nonCriticalExtensionOIDs(), QStringList{QString::fromLatin1(oid)});
        const QList<CertificateDetailsDO> list = rows(der);
        // Eight fields, one extension and two thumbprint rows.
        QCOMPARE(list.size(), 11);
        QCOMPARE(list.at(8).name, QString::fromLatin1(oid));
        QCOMPARE(list.at(8).value, QStringLiteral("0402 0500 "));
    }

    void keysAndSerials_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("serialText");
        // The serial row shows the content octets in hexadecimal: 0080 keeps its leading zero, and
        // ff7f, which is -129, gets no minus sign. The third serial has eleven octets, more than
        // 64 bits can hold.
        QTest::newRow("RSA 2048, 0x80") << int(KeyKind::Rsa2048) << QByteArray::fromHex("0080") << "RSA (2048 Bits)"
                                        << "0080";
        QTest::newRow("EC, negative") << int(KeyKind::Ec) << QByteArray::fromHex("ff7f") << "EC" << "ff7f";
        QTest::newRow("DSA, long") << int(KeyKind::Dsa) << QByteArray::fromHex("7fffffffffffffffffff01")
                                   << "DSA (%1 Bits)" << "7fffffffffffffffffff01";
    }

    void keysAndSerials()
    {
        QFETCH(int, key);
        QFETCH(QByteArray, serial);
        QFETCH(QString, keyText);
        QFETCH(QString, serialText);
        Spec spec;
        spec.key = KeyKind(key);
        spec.serial = serial;
        spec.extensions = {{"subjectAltName", false, "DNS:ldap.example.org", {}}};
        EVP_PKEY *pkey = nullptr;
        const QByteArray der = make(spec, &pkey);
        if (spec.key == KeyKind::Dsa) {
            BIGNUM *y = nullptr;
            // The DSA row counts the bits of the public value, which is random for each key and
            // can be shorter than 1024 bits, so the expected number is taken from this key. It has
            // to be read before pkey is freed. The call allocates y, which is freed here.
            EVP_PKEY_get_bn_param(pkey, "pub", &y);
            keyText = keyText.arg(BN_num_bits(y));
            BN_free(y);
        }
        EVP_PKEY_free(pkey);
        const QList<CertificateDetailsDO> list = rows(der);
        QCOMPARE(list.at(1).value, serialText);
        QCOMPARE(list.at(7).value, keyText);
        QCOMPARE(list.at(8).value, QStringLiteral("dNSName: ldap.example.org"));
        // No extensions: the eight fields and the two thumbprint rows.
        spec.extensions.clear();
        QCOMPARE(rows(make(spec)).size(), 10);
    }

    // Our tree of each certificate agrees with OpenSSL's parse: structure,
    // serial, extension identifiers, flags and values.
    void differentialAgainstOpenSsl_data()
    {
        QTest::addColumn<QByteArray>("der");
        Spec rsa;
        rsa.serial = QByteArray::fromHex("ff80");
        // IP:::1 is the prefix IP: followed by the address ::1. The arcs 2.999 need a first
        // subidentifier of two octets. 0c0141 is a UTF8String, which the coder does not know, but
        // it passes because an extension's value stays closed inside its OCTET STRING.
        rsa.extensions = {{"basicConstraints", true, "CA:TRUE,pathlen:3", {}},
                          {"subjectAltName", false, "DNS:a.example.org,IP:::1,URI:ldap://x", {}},
                          {"2.999.7", true, {}, QByteArray::fromHex("0500")},
                          {"1.3.6.1.4.1.99999.1", false, {}, QByteArray::fromHex("0c0141")}};
        QTest::newRow("RSA, negative serial, critical and unknown") << make(rsa);
        Spec ec;
        ec.key = KeyKind::Ec;
        ec.serial = QByteArray::fromHex("0080");
        ec.extensions = {{"keyUsage", true, "keyCertSign", {}},
                         {"extendedKeyUsage", false, "serverAuth", {}},
                         {"authorityInfoAccess", false, "OCSP;URI:http://o", {}}};
        QTest::newRow("EC, 0x80 serial") << make(ec);
        Spec dsa;
        dsa.key = KeyKind::Dsa;
        dsa.version1 = true;
        QTest::newRow("DSA, version 1") << make(dsa);
    }

    void differentialAgainstOpenSsl()
    {
        QFETCH(QByteArray, der);
        const ASN1Ptr tree = DERCoder().decode(der);
        QCOMPARE(*tree->getByteArray(), der);
        compareTree(tree);
        // A failed check returns from compareTree() alone and not from this slot, so the result
        // has to be asked for before the tree is used further.
        if (QTest::currentTestFailed())
            return;
        const X509Certificate cert(der);
        const ASN1Ptr tbs = tree->getComponent(0);
        // The version is an explicit [0] that is left out for version 1, so the serial is
        // component 1, or component 0 in the version 1 certificate.
        const bool explicitVersion = dynamic_cast<Context *>(tbs->getComponent(0).get()) != nullptr;
        const ASN1Ptr serial = tbs->getComponent(explicitVersion ? 1 : 0);
        QCOMPARE(std::get<BigInteger>(serial->getValue()), cert.serialNumber());
        QCOMPARE(std::get<BigInteger>(serial->getValue()).toString(),
                 CertUtil::serialNumber(der));
        QStringList critical;
        QStringList other;
        // With a version present, components 0 to 6 are version, serial, signature algorithm,
        // issuer, validity, subject and public key, so the extensions stand at 7. A certificate
        // without them leaves both lists empty.
        if (explicitVersion && tbs->size() > 7) {
            const ASN1Ptr extensions = std::static_pointer_cast<Context>(tbs->getComponent(7))->underlying();
            for (int i = 0; i < extensions->size(); ++i) {
                const ASN1Ptr ext = extensions->getComponent(i);
                // The model writes the arcs with blanks between them, X509Certificate with dots.
                const QString oid = std::get<QString>(ext->getComponent(0)->getValue()).replace(' ', '.');
                // An extension is an identifier, an optional critical flag and a value. DER leaves
                // out a false flag, so three components mean that it is there; the value is the
                // last one either way.
                const bool isCritical = ext->size() == 3 && std::get<bool>(ext->getComponent(1)->getValue());
                (isCritical ? critical : other).append(oid);
                QCOMPARE(*ext->getComponent(ext->size() - 1)->getByteArray(), cert.extensionValue(oid));
            }
        }
        QCOMPARE(critical, cert.criticalExtensionOIDs());
        QCOMPARE(other, cert.nonCriticalExtensionOIDs());
        QCOMPARE(rows(der).last().value, opensslSha1(der));
    }

    // A CA certificate as OpenSSL makes one, held against what
    // `openssl x509 -text` says of it: every address as it stands (an LDAP
    // address keeps its commas), the directory name with single blanks,
    // each policy qualifier, the CA issuers' access method by name.
    void caCertificateAgainstOpenSslText()
    {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("ca.cnf"));
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // nombstr keeps the names out of UTF8String, which the program's coder does not know. The
        // CRL addresses have a section of their own because a comma on the extension's own line
        // would split the value. ia5org makes the notice's organization an IA5String.
        conf.write("[req]\ndistinguished_name = dn\nstring_mask = nombstr\nprompt = no\nx509_extensions = ext\n"
                   "[dn]\nC = US\nO = Example Org\nCN = Example Root\n"
                   "[ext]\nbasicConstraints = critical,CA:TRUE\n"
                   "authorityKeyIdentifier = keyid:always,issuer:always\n"
                   "crlDistributionPoints = @crl\ncertificatePolicies = ia5org,@pol\n"
                   "authorityInfoAccess = caIssuers;URI:http://ca.example.org/ca.crt,OCSP;URI:http://ocsp.example.org\n"
                   "subjectAltName = IP:127.0.0.1,DNS:localhost\n"
                   "[crl]\nURI.0 = ldap://ldap.example.org/cn=Example%20Root,o=Example%20Org,c=US"
                   "?certificateRevocationList;binary\nURI.1 = http://crl.example.org/root.crl\n"
                   "[pol]\npolicyIdentifier = 1.3.6.1.4.1.99999.1.1\nCPS.1 = http://cps.example.org/cps\n"
                   "userNotice.1 = @notice\n"
                   "[notice]\nexplicitText = BMP:For tests only\norganization = Example Org\nnoticeNumbers = 1,2\n");
        conf.close();
        const QString pem = dir.filePath(QStringLiteral("ca.pem"));
        // The openssl program has to be on the path. execute() gives a negative number when it
        // can't be started, so this check covers that as well as a failed run. -nodes leaves the
        // key unencrypted, so no passphrase is asked for.
        QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                    QStringLiteral("rsa:1024"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                                    dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"), pem,
                                    QStringLiteral("-config"), config, QStringLiteral("-days"), QStringLiteral("30")}),
                 0);
        QProcess text;
        text.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), pem, QStringLiteral("-noout"),
                                               QStringLiteral("-text")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QFile file(pem);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray der = CertUtil::loadX509Certificate(file);

        QHash<QString, QString> values;
        for (const CertificateDetailsDO &row : rows(der))
            values.insert(row.name, row.value);
        QString all;
        // The hash has no fixed order, so the text is searched and not compared as a whole. The
        // line break after each value lets the search below demand the end of an address, so one
        // that is cut short or has more text after it does not pass.
        for (const QString &v : values)
            all += v + QLatin1Char('\n');
        const QRegularExpression uri(QStringLiteral("URI:(\\S+)"));
        int uris = 0;
        for (auto m = uri.globalMatch(printed); m.hasNext(); ++uris) {
            const QString address = m.next().captured(1);
            QVERIFY2(all.contains(QStringLiteral("uRID: ") + address + QLatin1Char('\n')), qPrintable(address));
        }
        // Two CRL addresses and two access locations; the policy's address is printed after CPS
        // and not after URI. The count keeps the loop from passing with nothing matched.
        QCOMPARE(uris, 4);
        QVERIFY(printed.contains(QStringLiteral("DirName:/C=US/O=Example Org/CN=Example Root")));
        QVERIFY2(values.value(QStringLiteral("Authority Key Identifier"))
                     .contains(QStringLiteral("\nDirectory Address: C = US, O = Example Org, CN = Example Root\n")),
                 qPrintable(values.value(QStringLiteral("Authority Key Identifier"))));
        const QString policies = values.value(QStringLiteral("Certificate Policies"));
        // The user notice is compared only up to 30, the tag of its SEQUENCE in hexadecimal.
        QVERIFY2(policies.startsWith(QStringLiteral("Certificate Policy ID: 1 3 6 1 4 1 99999 1 1\n Qualifier Info: \n"
                                                    "  Qualifier ID: CPS\n  Qualifier: http://cps.example.org/cps\n"
                                                    "  Qualifier ID: User Notice\n  Qualifier: 30")),
                 qPrintable(policies));
        QCOMPARE(values.value(QStringLiteral("Authority Information Access")),
                 QStringLiteral("Access Method: Certification Authority Issuer\nuRID: http://ca.example.org/ca.crt\n"
                                "Access Method: On-line Certificate Status Protocol\nuRID: http://ocsp.example.org"));
        QCOMPARE(values.value(QStringLiteral("Subject Alternative Name")),
                 QStringLiteral("ipAddress: 127.0.0.1\ndNSName: localhost"));
    }

    void fixtureCertificate()
    {
        // Its names are UTF8String, a type the program's coder does not know:
        // the rows still come, from OpenSSL.
        const QByteArray der = CertManager::testCertificate();
        // Holds the premise of this slot: if the coder could read this certificate, the rows below
        // would no longer show that they come without it.
        QVERIFY_THROWS_EXCEPTION(ASN1Exception, DERCoder().decode(der));
        const QList<CertificateDetailsDO> list = rows(der);
        QCOMPARE(list.at(6).value, QStringLiteral("O=Peltar,CN=Test Certificate"));
        QCOMPARE(list.at(8).name, QStringLiteral("Basic Constraints"));
        QCOMPARE(list.at(8).value, QStringLiteral("CA: False\nPath Length Constraint: None"));
        QCOMPARE(list.last().value, opensslSha1(der));
    }
};

QTEST_GUILESS_MAIN(TestCertDetails)
#include "tst_CertDetails.moc"
