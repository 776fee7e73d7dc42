#include "certs/ASN1Util.h"
#include "certs/CertUtil.h"
#include "certs/PliskBase64.h"
#include "certs/PliskSecurity.h"

#include "TestCertificates.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Base64, PEM armour and the ASN.1 file helpers, on real files.
class TestPem : public QObject
{
    Q_OBJECT

    static QByteArray keyDer() { return QByteArray(300, '\x5a') + QByteArray::fromHex("00ff10"); }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // What OpenSSL reads from a PEM certificate file, as DER.
    static QByteArray openSslDer(const QString &pemFile)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-in"), pemFile, QStringLiteral("-outform"), QStringLiteral("DER")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return "openssl: " + openssl.readAllStandardError();
        return openssl.readAllStandardOutput();
    }

private Q_SLOTS:
    void base64()
    {
        QCOMPARE(PliskBase64::encode("abc"), QByteArray("YWJj"));
        QCOMPARE(PliskBase64::encode("ab"), QByteArray("YWI="));
        QCOMPARE(PliskBase64::encode("a"), QByteArray("YQ=="));
        QCOMPARE(PliskBase64::encode(""), QByteArray());
        QCOMPARE(PliskBase64::encodeFormatted(QByteArray(48, 'x'), 0, 64),
                 PliskBase64::encode(QByteArray(48, 'x')) + "\n\n");
        const QByteArray b49 = PliskBase64::encode(QByteArray(49, 'x'));
        QCOMPARE(PliskBase64::encodeFormatted(QByteArray(49, 'x'), 0, 64), b49.left(64) + "\n" + b49.mid(64) + "\n");
        QVERIFY_THROWS_EXCEPTION(PliskBase64EncodingException, PliskBase64::encodeFormatted("x", 0, 63));
        QVERIFY_THROWS_EXCEPTION(PliskBase64EncodingException, PliskBase64::encodeFormatted("x", 64, 64));
    }

    void lenientDecoding_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("whitespace") << QByteArray("YW Jj\r\n") << true << QByteArray("abc");
        QTest::newRow("padding") << QByteArray("YQ==") << true << QByteArray("a");
        QTest::newRow("three characters") << QByteArray("YWJ") << false << QByteArray();
        QTest::newRow("bad character") << QByteArray("YW*j") << false << QByteArray();
        QTest::newRow("trailing bits") << QByteArray("YR==") << false << QByteArray();
    }

    void lenientDecoding()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, octets);
        const std::optional<QByteArray> decoded = PliskBase64::decode(input);
        QCOMPARE(decoded.has_value(), accepted);
        if (accepted)
            QCOMPARE(*decoded, octets);
    }

    void strictDecoding()
    {
        try {
            PliskBase64::decode(QStringLiteral("YW*j"));
            QFAIL("bad character taken");
        } catch (const PliskBase64EncodingException &e) {
            QCOMPARE(e.message(), QStringLiteral("error... bad character (*) read from base64 encoded string"));
        }
        try {
            PliskBase64::decode(QStringLiteral("YWJ"));
            QFAIL("three characters taken");
        } catch (const PliskBase64EncodingException &e) {
            QCOMPARE(e.message(), QStringLiteral("Warning: Corrupt base64 Encoded Data - Length (3) of valid "
                                                 "characters not divisible by 4."));
        }
    }

    void pemArmour()
    {
        QVERIFY(PliskSecurity::isPEM("-----END x -----BEGIN"));
        QVERIFY(!PliskSecurity::isPEM("-----BEGIN only"));
        const QByteArray pem = *PliskSecurity::convertToPEMPrivateKey(keyDer());
        QVERIFY(pem.startsWith("-----BEGIN PRIVATE KEY-----\n"));
        QVERIFY(pem.endsWith("\n-----END PRIVATE KEY-----\n"));
        QCOMPARE(*PliskSecurity::convertFromPEM(pem, PliskSecurity::PEM_KEY_HEADER), keyDer());
        QByteArray crlf = pem;
        crlf.replace("\n", "\r\n");
        QCOMPARE(*PliskSecurity::convertFromPEM(crlf, PliskSecurity::PEM_KEY_HEADER), keyDer());
        const QByteArray withHeaders = QByteArray("-----BEGIN PRIVATE KEY-----\nProc-Type: 4,x\n\n")
                                       + pem.mid(pem.indexOf('\n') + 1);
        QCOMPARE(*PliskSecurity::convertFromPEM(withHeaders, PliskSecurity::PEM_KEY_HEADER), keyDer());
        QCOMPARE(*PliskSecurity::convertToPEMCertificate(QByteArray()),
                 QByteArray("-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"));
    }

    // Certificates of 48 consecutive DER lengths, so every way the last
    // Base64 line can end (full among them): armoured as Copy to File
    // writes them, then read back by OpenSSL and by Add Certificate.
    void pemReadBack_data()
    {
        QTest::addColumn<QByteArray>("der");
        qsizetype first = 0;
        for (int i = 0; i < 48; ++i) {
            TestCertificates::Spec spec;
            spec.issuerCn = "Issuer";
            spec.subjectCn = QByteArray(i + 1, 'n');
            const QByteArray der = TestCertificates::make(spec);
            if (i == 0)
                first = der.size();
            QCOMPARE(der.size(), first + i);
            QTest::addRow("%lld octets", static_cast<long long>(der.size())) << der;
        }
    }

    void pemReadBack()
    {
        QFETCH(QByteArray, der);
        QTemporaryDir dir;
        const QString pemFile = dir.filePath(QStringLiteral("c.pem"));
        const QByteArray pem = *PliskSecurity::convertToPEMCertificate(der);
        QVERIFY(!pem.contains("\n\n"));
        for (const QByteArray &line : pem.split('\n').mid(1, pem.count('\n') - 2))
            QVERIFY(line.size() <= 64);
        writeFile(pemFile, pem);
        QCOMPARE(openSslDer(pemFile), der);
        QFile file(pemFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(CertUtil::loadX509Certificate(file), der);
    }

    // What earlier versions wrote (an empty line before the footer) and
    // PEM of other line lengths are still read as certificates.
    void lenientCertificateReading_data()
    {
        QTest::addColumn<QByteArray>("pem");
        const QByteArray der = TestCertificates::make({});
        const QByteArray base64 = PliskBase64::encode(der);
        QByteArray lines76;
        for (qsizetype i = 0; i < base64.size(); i += 76)
            lines76 += base64.mid(i, 76) + "\r\n";
        QTest::newRow("empty line before footer") << QByteArray("-----BEGIN CERTIFICATE-----\n")
                                                         + PliskBase64::encodeFormatted(der, 0, 64)
                                                         + "\n-----END CERTIFICATE-----\n";
        QTest::newRow("76 characters, CR LF") << QByteArray("-----BEGIN CERTIFICATE-----\r\n") + lines76
                                                     + "-----END CERTIFICATE-----\r\n";
    }

    void lenientCertificateReading()
    {
        QFETCH(QByteArray, pem);
        QBuffer buffer(&pem);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(CertUtil::loadX509Certificate(buffer), *PliskSecurity::convertFromPEMCertificate(pem));
    }

    // Short lines only, or a footer ahead of the header: no key, and no
    // read outside the text.
    void pemWithoutFullLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("short lines") << QByteArray("-----BEGIN PRIVATE KEY-----\nYWJj\nYWJj\n-----END PRIVATE KEY-----\n");
        QTest::newRow("reversed") << QByteArray("-----END PRIVATE KEY-----\n-----BEGIN PRIVATE KEY-----\n")
                                         + PliskBase64::encode(QByteArray(60, 'k')) + "\n";
        QTest::newRow("no line end") << QByteArray("-----BEGIN PRIVATE KEY----- YWJj -----END PRIVATE KEY-----");
    }

    void pemWithoutFullLines()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!PliskSecurity::convertFromPEM(text, PliskSecurity::PEM_KEY_HEADER));
    }

    void asn1Files()
    {
        QTemporaryDir dir;
        const QByteArray cert = TestCertificates::make({});
        const ASN1Ptr tree = ASN1Util::fromByteArray(cert);
        QVERIFY(tree && tree->isASN1Type(ASN1Type::SEQUENCE));
        QCOMPARE(ASN1Util::toByteArrayDER(*tree), cert);

        const QString pemFile = dir.filePath(QStringLiteral("c.pem"));
        ASN1Util::savePEM(*tree, pemFile, QStringLiteral("CERTIFICATE"));
        QFile f(pemFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("-----BEGIN CERTIFICATE-----"));
        QCOMPARE(lines.at(1).size(), 64);
        QCOMPARE(ASN1Util::toByteArrayDER(*ASN1Util::fromFile(pemFile)), cert);

        const QString derFile = dir.filePath(QStringLiteral("c.der"));
        ASN1Util::saveDER(*tree, derFile);
        QCOMPARE(ASN1Util::toByteArrayDER(*ASN1Util::fromFile(derFile)), cert);

        // Octets that are Base64 text are read as what they encode.
        const QByteArray base64 = PliskBase64::encode(QByteArray::fromHex("020105"));
        QCOMPARE(std::get<BigInteger>(ASN1Util::fromByteArray(base64)->getValue()).toString(), QStringLiteral("5"));
        QVERIFY(!ASN1Util::fromByteArray(QByteArray()));
        QVERIFY(!ASN1Object::fromBytes(QByteArray::fromHex("0c0141")));
    }
};

QTEST_GUILESS_MAIN(TestPem)
#include "tst_Pem.moc"
