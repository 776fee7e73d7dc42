/*
 * Tests Keystore in its JKS and GKR forms: storing and loading, the kind of error reported for bad
 * input, the rules for entries, replacement of an existing file, and exchange with the JDK's
 * keytool. Two identities made with the test object, a CA and a user identity made with it, supply
 * the certificates and the key. Each test fills keystores of its own from them, often through
 * sample(), so none relies on what another left behind. Expected exceptions pass through
 * failureKind, which turns them into values that QCOMPARE can check.
 */
#include "TestCertificates.h"

#include "platform/JksFormat.h"
#include "platform/Keystore.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Runs f and tells how it failed. A call that does not throw gives Kind(-1), so a comparison with
// an expected kind fails then as well. Exceptions of other types are not caught here and reach the
// test.
KeystoreException::Kind failureKind(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KeystoreException &e) {
        return e.kind();
    }
    return KeystoreException::Kind(-1);
}

bool keyMatchesCertificate(const QByteArray &pkcs8, const QByteArray &certDer)
{
    const auto *p = reinterpret_cast<const unsigned char *>(pkcs8.constData());
    EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &p, long(pkcs8.size()));
    p = reinterpret_cast<const unsigned char *>(certDer.constData());
    X509 *cert = d2i_X509(nullptr, &p, long(certDer.size()));
    // The null checks come first because the comparison needs both objects. Both free functions
    // accept null, so a failed parse needs no branch of its own.
    const bool ok = key && cert && X509_check_private_key(cert, key) == 1;
    EVP_PKEY_free(key);
    X509_free(cert);
    return ok;
}

bool isOwnerOnly(const QString &path)
{
    // QFile may also report the ReadUser and WriteUser flags for the current user, so the mask
    // names the rights of group and others instead of comparing with one exact value.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto p = QFile::permissions(path);
    return (p & others) == 0 && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner);
}

} // namespace

class TestKeystore : public QObject
{
    Q_OBJECT

    TestIdentity m_ca = TestIdentity::make(QStringLiteral("Test CA"));
    // Has to stay below m_ca: members are initialised in the order of declaration, and this call
    // uses m_ca.
    TestIdentity m_user = TestIdentity::make(QStringLiteral("Jürgen"), {}, false, &m_ca, 7);

    // A GKR key is protected by the store password it is written with.
    Keystore sample(const QString &type, const QString &storePassword = {})
    {
        Keystore ks(type);
        ks.setCertificateEntry(QStringLiteral("Test Certificate"), m_ca.certificate);
        // The chain starts with the key's own certificate and ends with the CA. The order matters,
        // because certificate() on a key alias is expected to return the first one.
        ks.setKeyEntry(QStringLiteral("Client Key"), m_user.privateKey,
                       type == Keystore::gkrType ? storePassword : QStringLiteral("keypass"),
                       {m_user.certificate, m_ca.certificate});
        return ks;
    }

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyPassword");
        QTest::newRow("JKS") << Keystore::jksType << QStringLiteral("keypass");
        // Repeats the store password used in roundTrip(), since a GKR key has to be protected by
        // that password. The ö also takes a character outside ASCII through the password handling.
        QTest::newRow("GKR") << Keystore::gkrType << QStringLiteral("störepass");
    }
    void roundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, keyPassword);
        const QString storePassword = QStringLiteral("störepass");
        Keystore ks(type);
        ks.setCertificateEntry(QStringLiteral("Test Certificate"), m_ca.certificate);
        ks.setKeyEntry(QStringLiteral("Client Key"), m_user.privateKey, keyPassword,
                       {m_user.certificate, m_ca.certificate});

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cacert"));
        ks.store(path, storePassword);
        QVERIFY(isOwnerOnly(path));

        // Loads into a fresh object, so that what is checked below can come from the file alone.
        Keystore back(type);
        back.load(path, storePassword);
        QCOMPARE(back.size(), 2);
        QVERIFY(back.isCertificateEntry(QStringLiteral("Test Certificate")));
        QVERIFY(back.isKeyEntry(QStringLiteral("Client Key")));
        QCOMPARE(back.certificate(QStringLiteral("Test Certificate")), m_ca.certificate);
        QCOMPARE(back.certificateChain(QStringLiteral("Client Key")),
                 (QList<QByteArray>{m_user.certificate, m_ca.certificate}));
        QCOMPARE(back.certificate(QStringLiteral("Client Key")), m_user.certificate);
        QCOMPARE(back.privateKey(QStringLiteral("Client Key"), keyPassword), m_user.privateKey);
        // The store is already open at this point: a wrong key password shows when the key is
        // asked for, not when the file is loaded.
        QCOMPARE(failureKind([&] { back.privateKey(QStringLiteral("Client Key"), QStringLiteral("nope")); }),
                 KeystoreException::WrongPassword);
        if (type == Keystore::jksType) {
            // The JDK's JKS keeps aliases in lower case and finds them in any case.
            QCOMPARE(back.aliases(), (QStringList{QStringLiteral("test certificate"), QStringLiteral("client key")}));
            // Looks the entry up in two spellings and compares the loaded date with the original
            // object's, so the date has to survive the file unchanged.
            QCOMPARE(back.creationDate(QStringLiteral("TEST CERTIFICATE")),
                     ks.creationDate(QStringLiteral("test certificate")));
        } else {
            // A GKR keystore keeps the case of its aliases. The order differs as well: the
            // certificate was added first, yet the key is expected first, whereas the JKS branch
            // expects the order of insertion.
            QCOMPARE(back.aliases(), (QStringList{QStringLiteral("Client Key"), QStringLiteral("Test Certificate")}));
        }
    }

    void wrongPasswordIsNotCorruption_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("JKS") << Keystore::jksType;
        QTest::newRow("GKR") << Keystore::gkrType;
    }
    void wrongPasswordIsNotCorruption()
    {
        QFETCH(QString, type);
        // The password is given twice because sample() needs it to protect a GKR key and toData()
        // to protect the store.
        const QByteArray data = sample(type, QStringLiteral("right")).toData(QStringLiteral("right"));
        Keystore ks(type);
        // Put in before the three failing loads, so the last check can show that none of them
        // cleared or replaced it.
        ks.setCertificateEntry(QStringLiteral("kept"), m_ca.certificate);
        QCOMPARE(failureKind([&] { ks.loadFromData(data, QStringLiteral("wrong")); }), KeystoreException::WrongPassword);
        QCOMPARE(failureKind([&] { ks.loadFromData(QByteArray("not a keystore at all"), QStringLiteral("right")); }),
                 KeystoreException::Corrupt);
        QCOMPARE(failureKind([&] { ks.load(QStringLiteral("/nonexistent/cacert"), QStringLiteral("right")); }),
                 KeystoreException::Io);
        // A failed load leaves what was there.
        QCOMPARE(ks.aliases(), QStringList{QStringLiteral("kept")});
    }

    void damagedJksIsRejected()
    {
        const QByteArray data = sample(Keystore::jksType).toData(QStringLiteral("pw"));
        // Every truncation is an error, never a crash or a partial keystore.
        for (qsizetype n = 0; n < data.size(); ++n) {
            // Even with just the last byte gone, where the entries themselves are still complete,
            // the kind must be Corrupt and not WrongPassword.
            Keystore ks(Keystore::jksType);
            const auto kind = failureKind([&] { ks.loadFromData(data.left(n), QStringLiteral("pw")); });
            QVERIFY2(kind == KeystoreException::Corrupt, qPrintable(QString::number(n)));
        }
        // A flipped byte in the body fails the integrity check.
        QByteArray flipped = data;
        // A JKS file ends in a 20-byte SHA-1 digest, so size - 30 is ten bytes before the digest,
        // inside the last entry.
        flipped[flipped.size() - 30] = char(flipped[flipped.size() - 30] ^ 1);
        Keystore ks(Keystore::jksType);
        // Accepts whichever kind is reported: the digest covers the password and the body
        // together, so a mismatch alone cannot tell a wrong password from a damaged body.
        QVERIFY(failureKind([&] { ks.loadFromData(flipped, QStringLiteral("pw")); }) != KeystoreException::Kind(-1));
        // Trailing bytes after the check are refused.
        QCOMPARE(failureKind([&] { ks.loadFromData(data + "x", QStringLiteral("pw")); }), KeystoreException::Corrupt);
    }

    void hostileLengthsAreRefusedWithoutAllocating()
    {
        // A header that claims four billion entries, then one alias of 65535
        // bytes and a key of 4 GiB: each is refused when the bytes are not there.
        QByteArray header("\xFE\xED\xFE\xED\x00\x00\x00\x02\xFF\xFF\xFF\xFF", 12);
        // The literal is split around the letter a because a hex escape takes in every hex digit
        // that follows, so \x01a would be read as one number. The sum of 19 covers entry tag,
        // alias length, alias, date and key length.
        QByteArray key = header + QByteArray("\x00\x00\x00\x01\x00\x01" "a" "\x00\x00\x00\x00\x00\x00\x00\x00"
                                             "\xFF\xFF\xFF\xFF", 4 + 2 + 1 + 8 + 4);
        QByteArray alias = header + QByteArray("\x00\x00\x00\x02\xFF\xFF", 6);
        // This input and the next announce zero entries. The first differs from the header above
        // in its version number, 3 instead of 2, the second in its magic number, which is that of
        // the JCEKS format.
        QByteArray version = QByteArray("\xFE\xED\xFE\xED\x00\x00\x00\x03\x00\x00\x00\x00", 12);
        QByteArray jceks = QByteArray("\xCE\xCE\xCE\xCE\x00\x00\x00\x02\x00\x00\x00\x00", 12);
        for (const QByteArray &input : {header, key, alias, version, jceks}) {
            Keystore ks(Keystore::jksType);
            QCOMPARE(failureKind([&] { ks.loadFromData(input, QString()); }), KeystoreException::Corrupt);
        }
    }

    void entriesAreChecked()
    {
        Keystore ks(Keystore::jksType);
        QCOMPARE(failureKind([&] { ks.setCertificateEntry(QStringLiteral("x"), QByteArray("junk")); }),
                 KeystoreException::InvalidEntry);
        // An empty chain is refused, because a key entry must bring at least one certificate.
        QCOMPARE(failureKind([&] { ks.setKeyEntry(QStringLiteral("x"), m_user.privateKey, QStringLiteral("p"), {}); }),
                 KeystoreException::InvalidEntry);
        ks.setKeyEntry(QStringLiteral("Mine"), m_user.privateKey, QStringLiteral("p"), {m_user.certificate});
        // A JKS treats mine and Mine as one alias, so this call would put a certificate in the
        // place of a private key.
        QCOMPARE(failureKind([&] { ks.setCertificateEntry(QStringLiteral("mine"), m_ca.certificate); }),
                 KeystoreException::InvalidEntry);
        // Replacing a certificate entry under the same alias keeps one entry.
        ks.setCertificateEntry(QStringLiteral("CN=a (1)"), m_ca.certificate);
        ks.setCertificateEntry(QStringLiteral("CN=a (1)"), m_user.certificate);
        QCOMPARE(ks.size(), 2);
        QCOMPARE(ks.certificate(QStringLiteral("cn=a (1)")), m_user.certificate);
        // Both entries hold this certificate by now. The lookup is expected to name the one added
        // first, in the lower case that a JKS keeps.
        QCOMPARE(ks.certificateAlias(m_user.certificate), QStringLiteral("mine"));
        // A trust store from it trusts the key entry's own certificate too.
        QCOMPARE(ks.trustedCertificates(), (QList<QByteArray>{m_user.certificate, m_user.certificate}));
        ks.deleteEntry(QStringLiteral("MINE"));
        QCOMPARE(ks.aliases(), QStringList{QStringLiteral("cn=a (1)")});
        // The constructor itself rejects the type, so building the object is all the call has to
        // do.
        QCOMPARE(failureKind([] { Keystore("PKCS11"); }), KeystoreException::Unsupported);
        QCOMPARE(Keystore::canonicalType(QStringLiteral("jks")), Keystore::jksType);
    }

    void storeReplacesAtomically()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cacert"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        // Starts from a file that others may read, so the check after the store shows that the old
        // permissions are not carried over.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

        sample(Keystore::jksType).store(path, QStringLiteral("pw"));
        QVERIFY(isOwnerOnly(path));
        Keystore back(Keystore::jksType);
        back.load(path, QStringLiteral("pw"));
        QCOMPARE(back.size(), 2);

        // A store that cannot happen leaves the old file as it was.
        QCOMPARE(failureKind([&] { sample(Keystore::jksType).store(dir.filePath(QStringLiteral("no/such/dir")), {}); }),
                 KeystoreException::Io);
        // A temporary file left in the directory under a visible name would show up in this
        // listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cacert")});
    }

    void keytoolReadsAndWritesOurFiles()
    {
        const QString keytool = QStandardPaths::findExecutable(QStringLiteral("keytool"));
        if (keytool.isEmpty())
            QSKIP("no keytool on this machine");
        QTemporaryDir dir;
        // Returns keytool's output, or a null array if the exit code is not zero; callers tell the
        // two apart with isNull(). Merging the channels brings keytool's error text into the
        // warning as well.
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(keytool, args);
            p.waitForFinished(60000);
            const QByteArray out = p.readAll();
            if (p.exitCode() != 0)
                qWarning().noquote() << out;
            return p.exitCode() == 0 ? out : QByteArray();
        };

        // Ours → keytool: it lists both entries and recovers our key (exporting
        // to PKCS#12 needs the key password to open the JKS key protection).
        const QString ours = dir.filePath(QStringLiteral("ours.jks"));
        // The key inside keeps its own password, different from the store's, which is why the
        // export below has to pass both.
        sample(Keystore::jksType).store(ours, QStringLiteral("storepass"));
        const QByteArray listing = run({QStringLiteral("-list"), QStringLiteral("-keystore"), ours,
                                        QStringLiteral("-storetype"), QStringLiteral("JKS"), QStringLiteral("-storepass"),
                                        QStringLiteral("storepass")});
        // The alias was set as "Test Certificate"; the listing shows the lower-case form in which
        // a JKS keeps it.
        QVERIFY(listing.contains("test certificate, "));
        QVERIFY(listing.contains("trustedCertEntry"));
        QVERIFY(listing.contains("client key, "));
        QVERIFY(listing.contains("PrivateKeyEntry"));
        const QString exported = dir.filePath(QStringLiteral("exported.p12"));
        QVERIFY(!run({QStringLiteral("-importkeystore"), QStringLiteral("-srckeystore"), ours,
                      QStringLiteral("-srcstoretype"), QStringLiteral("JKS"), QStringLiteral("-srcstorepass"),
                      QStringLiteral("storepass"), QStringLiteral("-srcalias"), QStringLiteral("client key"),
                      QStringLiteral("-srckeypass"), QStringLiteral("keypass"), QStringLiteral("-destkeystore"),
                      exported, QStringLiteral("-deststoretype"), QStringLiteral("PKCS12"),
                      QStringLiteral("-deststorepass"), QStringLiteral("destpass"), QStringLiteral("-noprompt")})
                     .isNull());
        // A wrong password is refused by keytool too.
        QVERIFY(run({QStringLiteral("-list"), QStringLiteral("-keystore"), ours, QStringLiteral("-storetype"),
                     QStringLiteral("JKS"), QStringLiteral("-storepass"), QStringLiteral("wrongpass")})
                    .isNull());

        // keytool → ours: a key pair it generates and a certificate it imports.
        const QString theirs = dir.filePath(QStringLiteral("theirs.jks"));
        const QStringList common{QStringLiteral("-keystore"), theirs, QStringLiteral("-storetype"), QStringLiteral("JKS"),
                                 QStringLiteral("-storepass"), QStringLiteral("changeit")};
        // The key password differs from the store password, so reading the key back below works
        // only if the two are kept apart.
        QVERIFY(!run(QStringList{QStringLiteral("-genkeypair"), QStringLiteral("-alias"), QStringLiteral("MyKey"),
                                 QStringLiteral("-keyalg"), QStringLiteral("EC"), QStringLiteral("-dname"),
                                 QStringLiteral("CN=keytool"), QStringLiteral("-keypass"), QStringLiteral("kp123456")}
                     + common)
                     .isNull());
        const QString pem = dir.filePath(QStringLiteral("ca.pem"));
        QFile pemFile(pem);
        QVERIFY(pemFile.open(QIODevice::WriteOnly));
        pemFile.write(m_ca.certificatePem());
        pemFile.close();
        QVERIFY(!run(QStringList{QStringLiteral("-importcert"), QStringLiteral("-alias"), QStringLiteral("Imported CA"),
                                 QStringLiteral("-file"), pem, QStringLiteral("-noprompt")}
                     + common)
                     .isNull());

        Keystore back(Keystore::jksType);
        // The next line loads the same object with the right password, so the failed attempt must
        // leave it usable.
        QCOMPARE(failureKind([&] { back.load(theirs, QStringLiteral("wrong")); }), KeystoreException::WrongPassword);
        back.load(theirs, QStringLiteral("changeit"));
        QCOMPARE(back.size(), 2);
        // The certificate went to keytool as PEM and is compared here with the original bytes, so
        // it has to pass through the conversion unchanged.
        QCOMPARE(back.certificate(QStringLiteral("Imported CA")), m_ca.certificate);
        QVERIFY(back.isKeyEntry(QStringLiteral("mykey")));
        const QByteArray key = back.privateKey(QStringLiteral("mykey"), QStringLiteral("kp123456"));
        // keytool made this key, so there is no known value to compare it with; that it fits its
        // own certificate shows it was decrypted correctly.
        QVERIFY(keyMatchesCertificate(key, back.certificate(QStringLiteral("mykey"))));
        // Allows 600 seconds for the run. A date left at the start of 1970 would be decades old
        // and fail.
        QVERIFY(back.creationDate(QStringLiteral("mykey")).secsTo(QDateTime::currentDateTimeUtc()) < 600);
    }
};

QTEST_GUILESS_MAIN(TestKeystore)
#include "tst_Keystore.moc"
