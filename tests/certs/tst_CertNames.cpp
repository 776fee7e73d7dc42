/*
 * Checks how object identifiers map to names, and how X.500 names and general names go from text
 * or parts to ASN.1 and DER and back again. Round trips build a second object from the encoded
 * bytes of the first, so the reading side is tested against the writing side. The table tests take
 * their rows from the method with the same name and the ending _data. The tests share no state and
 * can run in any order.
 */
#include "certs/ASN1OID.h"
#include "certs/DERCoder.h"
#include "certs/GeneralName.h"
#include "certs/Name.h"

#include <QTest>

// OID names, X.500 names and general names.
class TestCertNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The lookup goes by the exact spelling of the id. Some ids are known with blanks and some
    // with dots: "1 2 840 113549 1 1 5" has a name, while the same id with dots comes back
    // unchanged, as does an id with no row.
    void oidNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("blank form") << "1 2 840 113549 1 1 5" << "sha1WithRSAEncryption";
        QTest::newRow("dotted algorithm is not named") << "1.2.840.113549.1.1.5" << "1.2.840.113549.1.1.5";
        QTest::newRow("extension") << "2.5.29.15" << "Key Usage";
        QTest::newRow("AIA") << "1.3.6.1.5.5.7.1.1" << "Authority Information Access";
        QTest::newRow("dsa") << "1 2 840 10040 4 1" << "id-dsa";
        QTest::newRow("netscape dotted") << "2.16.840.1.113730.1.1" << "Netscape Cert Type";
        QTest::newRow("smart card") << "1 3 6 1 4 1 311 20 2 2" << "Smart Card Logon";
        QTest::newRow("sha has no row") << "1 3 14 3 2 18" << "1 3 14 3 2 18";
    }

    void oidNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QCOMPARE(ASN1OID::getName(id), name);
    }

    // The way back gives one fixed spelling for a name. "Netscape Cert Type" yields the form with
    // blanks, though the dotted form is also recognised by getName. An unknown name is returned as
    // it was given.
    void oidIds()
    {
        QCOMPARE(ASN1OID::getID(QStringLiteral("Key Usage")), QStringLiteral("2.5.29.15"));
        QCOMPARE(ASN1OID::getID(QStringLiteral("Netscape Cert Type")), QStringLiteral("2 16 840 1 113730 1 1"));
        QCOMPARE(ASN1OID::getID(QStringLiteral("nothing")), QStringLiteral("nothing"));
    }

    void nameText()
    {
        Name full(QStringLiteral("C=DE, O=Org, OU=One, OU=Two, CN=Someone"));
        QCOMPARE(*full.toString(), QStringLiteral("C = DE, O = Org, OU = One, OU = Two, CN = Someone"));
        QCOMPARE(*Name(QStringLiteral("CN=Only")).toString(), QStringLiteral("CN = Only"));
        // The key for the state is S. ST is not taken for it, so the name keeps only its CN here.
        Name st(QStringLiteral("CN=x, ST=Bavaria"));
        QVERIFY(!st.stateOrProvince());
        // An unknown key such as X is passed over as long as a known one stands beside it. On its
        // own, as in the next case, it makes the constructor throw.
        Name s(QStringLiteral("S=Bavaria, X=y"));
        QCOMPARE(*s.stateOrProvince(), QStringLiteral("Bavaria"));
        try {
            Name bad(QStringLiteral("X=y"));
            QFAIL("no known key");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("invalid parameters for Name object."));
        }
    }

    // What is printed and what is encoded differ for blank and "null" items.
    void nameEncoding()
    {
        Name name(QString(), QString(), QString(), QStringLiteral("Org"), QStringLiteral("   "),
                  QStringLiteral("null"), QStringLiteral("a@b"));
        // Of the seven parts, three are empty strings, one is blanks and one is the word "null".
        // Text leaves all five out and prints two, while the encoding leaves out only the empty
        // and blank ones and so has three components.
        QCOMPARE(*name.toString(), QStringLiteral("O = Org, EM = a@b"));
        const ASN1Ptr tree = name.toASN1Object();
        QCOMPARE(tree->size(), 3);
        // Each component of the name is a set holding one sequence of OID and value. The first
        // index picks the component, the next the sequence in the set, and the last the OID.
        auto oidOf = [&tree](int i) {
            return std::get<QString>(tree->getComponent(i)->getComponent(0)->getComponent(0)->getValue());
        };
        // The encoded order puts the e-mail address before the common name.
        QCOMPARE(oidOf(0), ASN1OID::organization);
        QCOMPARE(oidOf(1), ASN1OID::emailAddress);
        QCOMPARE(oidOf(2), ASN1OID::commonName);
        QVERIFY(tree->getComponent(1)->getComponent(0)->getComponent(1)->isASN1Type(ASN1Type::IA5String));

        Name unitNull(QString(), QString(), QString(), QString(), QStringLiteral("null"), QStringLiteral("X"),
                      QString());
        QCOMPARE(*unitNull.toString(), QStringLiteral("CN = X"));
        // Both the "null" unit and "X" are encoded, though only "X" is printed.
        QCOMPARE(unitNull.toASN1Object()->size(), 2);

        // Round trip through DER.
        Name back(*name.toByteArrayDER());
        QCOMPARE(*back.organization(), QStringLiteral("Org"));
        QCOMPARE(*back.commonName(), QStringLiteral("null"));
        // A name without a common name answers with its whole text instead of nothing.
        QCOMPARE(*Name(QStringLiteral("O=Org")).commonName(), QStringLiteral("O = Org"));
        QVERIFY(back.equals(name));
    }

    void generalNames_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        // The first byte is 0x80 plus the type, so 87 is type 7, then comes the length 04 and the
        // four address bytes. The expected string is built with an explicit length because it
        // contains zero bytes.
        QTest::newRow("ip") << QByteArray("87040a000001") << 7 << QString::fromLatin1("\x0a\x00\x00\x01", 4);
        QTest::newRow("dns") << QByteArray("820b6578616d706c652e6f7267") << 2 << "example.org";
        QTest::newRow("uri") << QByteArray("8603782f79") << 6 << "x/y";
        // 2a is 42, that is 40 * 1 + 2, for "1 2"; 86 48 is 6 * 128 + 72 = 840.
        QTest::newRow("registered id") << QByteArray("88032a8648") << 8 << "1 2 840";
        // A null string, unlike an empty one, tells the test that no value is expected.
        QTest::newRow("otherName") << QByteArray("a00506032a0304") << 0 << QString();
    }

    void generalNames()
    {
        QFETCH(QByteArray, der);
        QFETCH(int, type);
        QFETCH(QString, value);
        GeneralName name(DERCoder().decode(QByteArray::fromHex(der)));
        QCOMPARE(name.getType(), type);
        const GeneralName::Value v = name.getValue(type);
        if (value.isNull())
            QVERIFY(std::holds_alternative<std::monostate>(v));
        else
            QCOMPARE(std::get<QString>(v), value);
        if (type != 0)
            QCOMPARE(name.toASN1Object()->getByteArray()->toHex(), der);
    }

    void generalNameDirectory()
    {
        Name dir(QStringLiteral("O=Org, CN=Ca"));
        GeneralName made(dir, 4);
        const ASN1Ptr tree = made.toASN1Object();
        // 0xa4 is 0x80 for a context tag, 0x20 for constructed, and the type 4. The casts avoid
        // comparing a char that may be signed.
        QCOMPARE(quint8(tree->getByteArray()->at(0)), quint8(0xa4));
        GeneralName read(DERCoder().decode(*tree->getByteArray()));
        QCOMPARE(read.getType(), 4);
        QCOMPARE(*std::get<Name>(read.getValue(4)).toString(), QStringLiteral("O = Org, CN = Ca"));
        QCOMPARE(*GeneralName::lookUpName(6), QStringLiteral("uRID"));
        QVERIFY(!GeneralName::lookUpName(3));
    }

    void generalNameTypes()
    {
        try {
            GeneralName(QStringLiteral("x"), 3);
            QFAIL("type 3");
        } catch (const ASN1Exception &e) {
            // The two messages differ in the case of one letter, "Wrong Type" for 3 and "Wrong
            // type" for 9, and both are compared exactly.
            QCOMPARE(e.message(), QStringLiteral("Wrong Type"));
        }
        try {
            GeneralName(QStringLiteral("x"), 9);
            QFAIL("type 9");
        } catch (const ASN1Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Wrong type"));
        }
        // A Name object is accepted for type 4 but refused for type 2.
        QVERIFY_THROWS_EXCEPTION(ASN1Exception, GeneralName(Name(QStringLiteral("CN=x")), 2));
    }
};

// Nothing here needs a window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestCertNames)
#include "tst_CertNames.moc"
