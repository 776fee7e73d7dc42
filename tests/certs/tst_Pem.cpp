#include "certs/ASN1Util.h"
#include "certs/PliskBase64.h"
#include "certs/PliskSecurity.h"

#include "TestCertificates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Base64, PEM armour and the ASN.1 file helpers, on real files.
class TestPem : public QObject
{
    Q_OBJECT

    static QByteArray keyDer() { return QByteArray(300, '\x5a') + QByteArray::fromHex("00ff10"); }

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
        const QByteArray cert48 = *PliskSecurity::convertToPEMCertificate(QByteArray(48, 'c'));
        QVERIFY(cert48.endsWith("\n\n-----END CERTIFICATE-----\n"));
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
