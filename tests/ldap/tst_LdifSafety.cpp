/*
 * Runs the byte check that decides whether a value can stand in LDIF as it is (true) or has to be
 * encoded (false), with one row for each kind of byte and position.
 */
#include "ldap/LdifSafety.h"

#include <QTest>

// Which texts LDIF may carry as they are, and which need base64.
class TestLdifSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void safeString_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("safe");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("plain dn") << QByteArray("cn=alice,ou=People,dc=example,dc=com") << true;
        QTest::newRow("inner colon and angle") << QByteArray("a:b<c") << true;
        QTest::newRow("inner space") << QByteArray("a b") << true;
        QTest::newRow("tab") << QByteArray("a\tb") << true;
        // A space, colon or "<" matters by position: each is refused as the first byte and
        // accepted inside, while a space is refused as the last byte too.
        QTest::newRow("leading space") << QByteArray(" a") << false;
        QTest::newRow("trailing space") << QByteArray("a ") << false;
        QTest::newRow("leading colon") << QByteArray(":a") << false;
        QTest::newRow("leading angle") << QByteArray("<a") << false;
        QTest::newRow("line feed") << QByteArray("a\nb") << false;
        QTest::newRow("carriage return") << QByteArray("a\rb") << false;
        // The explicit length keeps the NUL in the array; otherwise only "a" would be tested.
        QTest::newRow("nul") << QByteArray("a\0b", 3) << false;
        QTest::newRow("utf-8") << QByteArray("J\xc3\xbcrgen") << false;
        // 0x7F is the highest ASCII value and still passes; bytes from 0x80 up, as in the row
        // above, don't.
        QTest::newRow("byte 0x7f") << QByteArray("a\x7f") << true;
    }
    void safeString()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, safe);
        QCOMPARE(LdifSafety::isSafeString(bytes), safe);
    }
};

QTEST_GUILESS_MAIN(TestLdifSafety)
#include "tst_LdifSafety.moc"
