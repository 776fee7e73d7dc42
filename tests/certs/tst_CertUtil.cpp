/*
 * Checks that loading from a device returns the DER bytes of the first certificate, whether it is
 * stored as DER or PEM, and throws CertificateException when no complete one can be read. Every
 * row is made from the same built-in certificate, so each accepted row must give back exactly
 * those bytes.
 */
#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "platform/OpenSslDer.h"

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <QBuffer>
#include <QTest>

// Certificate files as users have them: DER or PEM, with whatever an editor
// or a transfer left after the certificate.
class TestCertUtil : public QObject
{
    Q_OBJECT

    static QByteArray der() { return CertManager::testCertificate(); }

    static QByteArray pem(const QByteArray &der)
    {
        X509 *cert = OpenSslDer::certificate(der);
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // data points into the memory BIO and has no terminating zero, so the bytes are copied
        // with their size before the BIO is freed.
        QByteArray text(data, qsizetype(size));
        BIO_free(bio);
        X509_free(cert);
        return text;
    }

    static QByteArray load(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return CertUtil::loadX509Certificate(buffer);
    }

private Q_SLOTS:
    // Every row depends on this certificate, so a failure here stops the run before any of them.
    void initTestCase() { QVERIFY(OpenSslDer::isCertificate(der())); }

    void firstCertificateIsRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("DER") << der();
        QTest::newRow("DER and a newline") << der() + "\n";
        QTest::newRow("DER and CR LF") << der() + "\r\n";
        QTest::newRow("DER and a second certificate") << der() + der();
        QTest::newRow("DER and text") << der() + "-----END CERTIFICATE-----\n";
        QTest::newRow("PEM") << pem(der());
        QTest::newRow("PEM between text") << "Subject: Test\n" + pem(der()) + "trailing words\n";
        QTest::newRow("PEM twice") << pem(der()) + pem(der());
    }
    void firstCertificateIsRead()
    {
        QFETCH(QByteArray, file);
        QByteArray read;
        try {
            read = load(file);
        } catch (const CertificateException &e) {
            QFAIL(e.what());
        }
        QCOMPARE(read, der());
    }

    void noCertificateIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("DER cut short") << der().left(der().size() - 1);
        // Text may come before a PEM block, but DER has to start at the first byte.
        QTest::newRow("newline first") << "\n" + der();
        // The last line with its newline is 26 bytes, so cutting 30 removes it, the newline before
        // it and three characters of the base64 text.
        QTest::newRow("PEM cut short") << pem(der()).left(pem(der()).size() - 30);
        QTest::newRow("text") << QByteArray("not a certificate\n");
    }
    void noCertificateIsRefused()
    {
        QFETCH(QByteArray, file);
        QVERIFY_THROWS_EXCEPTION(CertificateException, load(file));
    }
};

QTEST_GUILESS_MAIN(TestCertUtil)
#include "tst_CertUtil.moc"
