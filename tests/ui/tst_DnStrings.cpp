/*
 * Checks the functions that cut a DN string into its first RDN and its parent, and an RDN into
 * type and value. The tables pin down which commas and equals signs separate and how escapes are
 * spelled in the result, along with the answers for empty, null and malformed text. The functions
 * work on plain strings, so the tests need neither a server nor a window.
 */
#include "ui/DnStrings.h"

#include <QTest>

class TestDnStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "cn=x,ou=y,o=z" << "cn=x" << "ou=y,o=z" << "cn" << "x";
        // With nothing after the first RDN, parentDn returns the DN itself and not an empty
        // string. Code that climbs towards the root must stop when the parent equals the DN.
        QTest::newRow("one rdn is its own parent") << "o=x" << "o=x" << "o=x" << "o" << "x";
        QTest::newRow("escaped comma in first") << "cn=Lab\\, North,ou=Rooms,o=x" << "cn=Lab\\, North"
                                                << "ou=Rooms,o=x" << "cn" << "Lab\\, North";
        // One spelling whatever the server's: hex escapes of specials read as
        // the plain escape, of other characters as the characters.
        QTest::newRow("hex escapes") << "cn=Doe\\2C J\\C3\\B6hn,o=x" << "cn=Doe\\, J\u00f6hn" << "o=x" << "cn"
                                     << "Doe\\, J\u00f6hn";
        // An equals sign inside a value needs no escape, so the backslash goes.
        QTest::newRow("needless escape dropped") << "cn=a\\=b,o=x" << "cn=a=b" << "o=x" << "cn" << "a=b";
        // \2B is an escaped plus and belongs to the value, so it comes back as \+. The bare plus
        // joins a second pair to the same RDN. The type ends at the first equals sign, so the
        // value is all the rest, "a\+b+sn=c".
        QTest::newRow("multi-valued") << "cn=a\\2Bb+sn=c,o=x" << "cn=a\\+b+sn=c" << "o=x" << "cn" << "a\\+b+sn=c";
        QTest::newRow("escaped comma in parent kept") << "cn=x,ou=Sales\\, East,o=y" << "cn=x"
                                                      << "ou=Sales\\, East,o=y" << "cn" << "x";
        QTest::newRow("both escaped") << "cn=a\\,b,ou=p\\,q,o=r" << "cn=a\\,b" << "ou=p\\,q,o=r" << "cn" << "a\\,b";
        // The only comma is escaped, so this is a single RDN and again its own parent.
        QTest::newRow("only rdn, escaped comma") << "cn=a\\,b" << "cn=a\\,b" << "cn=a\\,b" << "cn" << "a\\,b";
        // A value ending in an escaped backslash: the comma after it separates.
        QTest::newRow("escaped backslash") << "cn=a\\\\,o=x" << "cn=a\\\\" << "o=x" << "cn" << "a\\\\";
        QTest::newRow("placeholder text is plain text") << "cn=a##42#b\\,c,o=x" << "cn=a##42#b\\,c" << "o=x"
                                                        << "cn" << "a##42#b\\,c";
        QTest::newRow("value holds =") << "cn=a=b,o=x" << "cn=a=b" << "o=x" << "cn" << "a=b";
        QTest::newRow("empty value") << "cn=,o=x" << "cn=" << "o=x" << "cn" << "";
        QTest::newRow("empty type") << "=x,o=y" << "=x" << "o=y" << "" << "x";
        // The last backslash has nothing after it to escape and is kept as it is.
        QTest::newRow("trailing backslash") << "cn=a\\" << "cn=a\\" << "cn=a\\" << "cn" << "a\\";
        QTest::newRow("empty") << "" << "" << "" << "" << "";
    }
    void split()
    {
        QFETCH(QString, dn);
        QFETCH(QString, first);
        QFETCH(QString, parent);
        QFETCH(QString, type);
        QFETCH(QString, value);
        // In the hex row, \2C is a comma and returns as "\,", while \C3\B6 are the two UTF-8 bytes
        // of one character and return as that character.
        QCOMPARE(DnStrings::firstRdn(dn), first);
        QCOMPARE(DnStrings::parentDn(dn), parent);
        QCOMPARE(DnStrings::firstRdnType(dn), type);
        QCOMPARE(DnStrings::firstRdnValue(dn), value);
    }

    // Asks isNull() directly, because comparing QStrings treats null and empty as equal and would
    // not notice the difference.
    void nullStaysNull()
    {
        QVERIFY(DnStrings::firstRdn(QString()).isNull());
        QVERIFY(DnStrings::parentDn(QString()).isNull());
    }

    // These two functions take a single RDN, not a whole DN.
    void rdnParts_data()
    {
        QTest::addColumn<QString>("rdn");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("pair") << "cn=a" << "cn" << "a";
        QTest::newRow("empty value") << "cn=" << "cn" << "";
        // Without an equals sign both functions return the whole text.
        QTest::newRow("no equals") << "cn" << "cn" << "cn";
        // The first equals sign separates; later ones belong to the value.
        QTest::newRow("two equals") << "cn=a=b" << "cn" << "a=b";
    }
    void rdnParts()
    {
        QFETCH(QString, rdn);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QCOMPARE(DnStrings::rdnType(rdn), type);
        QCOMPARE(DnStrings::rdnValue(rdn), value);
    }
};

// String functions need no GUI, so this main() creates only a QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestDnStrings)
#include "tst_DnStrings.moc"
