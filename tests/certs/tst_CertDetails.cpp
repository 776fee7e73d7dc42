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
        const int ret = ASN1_get_object(&p, &length, &tag, &xclass, long(octets.size()));
        QVERIFY(!(ret & 0x80));
        const qsizetype header = p - reinterpret_cast<const unsigned char *>(octets.constData());
        QCOMPARE(header + length, octets.size());
        if (xclass == V_ASN1_UNIVERSAL)
            QCOMPARE(node->getASN1Type()->getTag() & 0x1f, tag);
        else
            QCOMPARE(node->getASN1Type()->getTag(), 128);
        if (auto *context = dynamic_cast<Context *>(node.get())) {
            QCOMPARE(context->getTag(), (ret & V_ASN1_CONSTRUCTED ? 32 : 0) + tag);
            return;
        }
        if (node->size() > 0 && dynamic_cast<Sequence *>(node.get())) {
            QByteArray tiled;
            for (int i = 0; i < node->size(); ++i) {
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
        QCOMPARE(list.at(3).value, QStringLiteral("CN=Generated,O=Peltar"));
        QCOMPARE(list.at(4).value,
                 QLocale::c().toString(cert.notBefore().toLocalTime().date(), QStringLiteral("ddd, MMM d, yyyy")));
        QCOMPARE(list.at(7).value, QStringLiteral("RSA (1024 Bits)"));
        QCOMPARE(list.at(8).value, QStringLiteral("CA: False"));
        QCOMPARE(list.at(8).type, QString(CertificateDetailsDO::CRITICAL_EXTENSIONS_ONLY));
        QCOMPARE(list.at(9).value, QStringLiteral("digitalSignature, keyEncipherment"));
        QCOMPARE(list.at(9).type, QString(CertificateDetailsDO::EXTENSIONS_ONLY));
        QCOMPARE(list.at(10).value, QStringLiteral("0403 0201 05"));
        QCOMPARE(list.at(11).value, QStringLiteral("sha1"));
        QCOMPARE(list.at(12).value, opensslSha1(der));
        QVERIFY(list.at(12).value.endsWith(QLatin1Char(' ')));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(list.at(i).type, QString(CertificateDetailsDO::VERSION1));
        QCOMPARE(list.at(11).type, QString(CertificateDetailsDO::PROPERTIES_ONLY));
    }

    void keysAndSerials_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("serialText");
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
        if (QTest::currentTestFailed())
            return;
        const X509Certificate cert(der);
        const ASN1Ptr tbs = tree->getComponent(0);
        const bool explicitVersion = dynamic_cast<Context *>(tbs->getComponent(0).get()) != nullptr;
        const ASN1Ptr serial = tbs->getComponent(explicitVersion ? 1 : 0);
        QCOMPARE(std::get<BigInteger>(serial->getValue()), cert.serialNumber());
        QCOMPARE(std::get<BigInteger>(serial->getValue()).toString(),
                 CertUtil::serialNumber(der));
        QStringList critical;
        QStringList other;
        if (explicitVersion && tbs->size() > 7) {
            const ASN1Ptr extensions = std::static_pointer_cast<Context>(tbs->getComponent(7))->underlying();
            for (int i = 0; i < extensions->size(); ++i) {
                const ASN1Ptr ext = extensions->getComponent(i);
                const QString oid = std::get<QString>(ext->getComponent(0)->getValue()).replace(' ', '.');
                const bool isCritical = ext->size() == 3 && std::get<bool>(ext->getComponent(1)->getValue());
                (isCritical ? critical : other).append(oid);
                QCOMPARE(*ext->getComponent(ext->size() - 1)->getByteArray(), cert.extensionValue(oid));
            }
        }
        QCOMPARE(critical, cert.criticalExtensionOIDs());
        QCOMPARE(other, cert.nonCriticalExtensionOIDs());
        QCOMPARE(rows(der).last().value, opensslSha1(der));
    }

    void fixtureCertificate()
    {
        // Its names are UTF8String, a type the program's coder does not know:
        // the rows still come, from OpenSSL.
        const QByteArray der = CertManager::testCertificate();
        QVERIFY_THROWS_EXCEPTION(ASN1Exception, DERCoder().decode(der));
        const QList<CertificateDetailsDO> list = rows(der);
        QCOMPARE(list.at(6).value, QStringLiteral("O=Peltar,CN=Test Certificate"));
        QCOMPARE(list.at(8).name, QStringLiteral("Basic Constraints"));
        QCOMPARE(list.at(8).value, QStringLiteral("CA: False"));
        QCOMPARE(list.last().value, opensslSha1(der));
    }
};

QTEST_GUILESS_MAIN(TestCertDetails)
#include "tst_CertDetails.moc"
