/*
 * Checks the ASN.1 value classes and DERCoder against fixed octets, tree shapes and error
 * messages. The vectors table goes through outcome(), which decodes, encodes the tree again and
 * turns the result or the failure into one string, so a row can state either. The other slots
 * build values with ASN1Object::create() or look into a decoded tree directly, for what such a
 * string can't show: capacity, cursor, context tags and stored octets. No slot leaves state behind
 * for another.
 */
#include "certs/ASN1Object.h"
#include "certs/ASN1Util.h"
#include "certs/DERCoder.h"

#include <QTest>

// The value model and the DER coder: byte vectors that decode and encode
// back, and the ones that fail with their own messages.
class TestASN1Model : public QObject
{
    Q_OBJECT

    static QString outcome(const QByteArray &hex)
    {
        const QByteArray der = QByteArray::fromHex(hex);
        try {
            DERCoder coder;
            const ASN1Ptr tree = coder.decode(der);
            return QStringLiteral("ok ") + QString::fromLatin1(coder.encode(*tree).toHex());
        } catch (const ASN1Exception &e) {
            return QStringLiteral("ASN1Exception ") + e.message();
        } catch (const std::out_of_range &) {
            // A read past the end of the input ends here, as when 0405616263 promises five octets
            // and holds three. Other exception types are let through and fail the test.
            return QStringLiteral("out of range");
        }
    }

private Q_SLOTS:
    void typesAndFactory()
    {
        QCOMPARE(ASN1Type::asn1Name(12), QStringLiteral("Unknown"));
        // 48 is 0x30: SEQUENCE's number 16 plus the constructed bit 32. The text ends in a blank,
        // which is why the message below has two blanks before its colon.
        QCOMPARE(ASN1Type::SEQUENCE.toString(), QStringLiteral("ASN.1 type SEQUENCE (SEQUENCE) [48] "));
        try {
            ASN1Object::create(ASN1Type(12));
            QFAIL("tag 12 has no class");
        } catch (const ASN1Exception &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("ASN.1 type Unknown (Unknown) [12]  : no implementation class available"));
        }
        // SET has no class of its own: it is a Sequence that carries the SET type, so a cast to
        // Sequence matches both.
        const ASN1Ptr set = ASN1Object::create(ASN1Type::SET);
        QVERIFY(dynamic_cast<Sequence *>(set.get()));
        QVERIFY(set->isASN1Type(ASN1Type::SET));
        const ASN1Ptr context = ASN1Object::create(ASN1Type::ContextSpecific);
        QVERIFY(dynamic_cast<Context *>(context.get()));
        QVERIFY(!static_cast<Context *>(context.get())->underlying());
    }

    void primitiveKinds()
    {
        const ASN1Ptr integer = ASN1Object::create(ASN1Type::INTEGER);
        // The type decides which kinds of value are taken: INTEGER refuses even text that reads as
        // a number, while OCTET STRING takes both text and octets but not a default-made
        // ASN1Value.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, integer->setValue(QStringLiteral("5")));
        integer->setValue(BigInteger(5));
        QCOMPARE(std::get<BigInteger>(integer->getValue()).toString(), QStringLiteral("5"));
        const ASN1Ptr octets = ASN1Object::create(ASN1Type::OCTET_STRING);
        octets->setValue(QStringLiteral("any"));
        octets->setValue(QByteArray("\x01", 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, octets->setValue(ASN1Value()));
        ASN1Object base;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, base.getTag());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Context(0, true, std::make_shared<ASN1Object>()));
    }

    void sequenceGrowsByTwo()
    {
        auto seq = std::static_pointer_cast<Sequence>(ASN1Object::create(ASN1Type::SEQUENCE));
        // There is room for two at first, and two more whenever it is full: the third component
        // makes it 4, the fifth 6.
        QCOMPARE(seq->capacity(), 2);
        const ASN1Ptr a = ASN1Object::create(ASN1Type::NULL_, QString());
        const ASN1Ptr b = ASN1Object::create(ASN1Type::BOOLEAN, true);
        seq->addComponent(a);
        seq->addComponent(b);
        QCOMPARE(seq->capacity(), 2);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, seq->addComponent(a, 3));
        const ASN1Ptr first = ASN1Object::create(ASN1Type::INTEGER, BigInteger(1));
        seq->addComponent(first, 0);
        QCOMPARE(seq->capacity(), 4);
        QCOMPARE(seq->getComponent(0), first);
        QCOMPARE(seq->getComponent(1), a);
        QCOMPARE(seq->getComponent(2), b);
        // Slot 3 is within the capacity of 4 but past the size of 3, and reads as null instead of
        // throwing.
        QVERIFY(!seq->getComponent(3));
        seq->addComponent(a);
        seq->addComponent(b);
        QCOMPARE(seq->capacity(), 6);
        QCOMPARE(seq->size(), 5);
        QCOMPARE(outcome("3000"), QStringLiteral("ok 3000"));
    }

    void equalityByEncoding()
    {
        QVERIFY(!ASN1Object::compByteArray(QByteArray(), QByteArray()));
        const ASN1Ptr a = ASN1Object::create(ASN1Type::INTEGER, BigInteger(1));
        const ASN1Ptr b = ASN1Object::create(ASN1Type::BOOLEAN, true);
        a->setByteArray(QByteArray::fromHex("0101ff"));
        b->setByteArray(QByteArray::fromHex("0101ff"));
        // equals() goes by the stored octets alone: an INTEGER and a BOOLEAN given the same ones
        // are equal, while a new BOOLEAN true with no octets stored is not.
        QVERIFY(a->equals(*b));
        QVERIFY(!a->equals(*ASN1Object::create(ASN1Type::BOOLEAN, true)));
    }

    void vectors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("true") << QByteArray("0101ff") << "ok 010101";
        QTest::newRow("false") << QByteArray("010100") << "ok 010100";
        QTest::newRow("boolean length") << QByteArray("01020000") << "ASN1Exception Wrong data (BOOLEAN) length";
        QTest::newRow("zero") << QByteArray("020100") << "ok 020100";
        QTest::newRow("negative") << QByteArray("0202ff7f") << "ok 0202ff7f";
        // ffff and ff are both -1, and encoding writes the shortest form. The 00 in 0080 has to
        // stay, since 80 alone would read as -128.
        QTest::newRow("redundant sign octet") << QByteArray("0202ffff") << "ok 0201ff";
        QTest::newRow("0x80") << QByteArray("02020080") << "ok 02020080";
        QTest::newRow("empty integer") << QByteArray("0200") << "ASN1Exception Wrong data (INTEGER) length";
        QTest::newRow("enumerated") << QByteArray("0a0103") << "ok 0a0103";
        QTest::newRow("oid") << QByteArray("06032a8648") << "ok 06032a8648";
        QTest::newRow("rsadsi") << QByteArray("06062a864886f70d") << "ok 06062a864886f70d";
        QTest::newRow("empty oid") << QByteArray("0600") << "ASN1Exception Wrong data (OBJECT ID) length";
        // The content is 2a 86. The high bit of 86 says that the arc goes on, but the next octet,
        // 48, lies past the declared two.
        QTest::newRow("oid runs over") << QByteArray("06022a86480000")
                                       << "ASN1Exception Wrong data (OBJECT ID) length";
        // The arc after 2a takes eleven octets of seven bits and comes to 2 to the 70 plus 1, too
        // much for 64 bits.
        QTest::newRow("oid arc beyond 64 bits") << QByteArray("060c2a8180808080808080808001")
                                                << "ASN1Exception Wrong data (OBJECT ID) arc too large";
        QTest::newRow("indefinite sequence") << QByteArray("3080020105 0000") << "ok 3003020105";
        QTest::newRow("component runs over") << QByteArray("3003020201") << "out of range";
        // The component's four octets 02020100 are all present but end one past the sequence's
        // declared three, so the coder's own length check reports it. In the row above the input
        // itself ends first.
        QTest::newRow("sequence runs over") << QByteArray("30030202010000")
                                            << "ASN1Exception Wrong data (SEQUENCE) length";
        QTest::newRow("utf8string") << QByteArray("0c0141")
                                    << "ASN1Exception ASN.1 type Unknown (Unknown) [12]  : no implementation "
                                       "class available";
        // One element inside a constructed context reads as explicit; two, as in the next row,
        // read as the content of an implicit sequence.
        QTest::newRow("explicit") << QByteArray("a003020107") << "ok a003020107";
        QTest::newRow("implicit sequence") << QByteArray("a106020101020102") << "ok a106020101020102";
        QTest::newRow("implicit octets") << QByteArray("8203616263") << "ok 8203616263";
        QTest::newRow("empty constructed context") << QByteArray("a000") << "ok a000";
        // Five length octets are refused outright. Four are read into a signed 32-bit number, so
        // 80000000 becomes -2147483648, and ffffffff, which is -1, counts as an indefinite length.
        QTest::newRow("length 0x85") << QByteArray("04850000000001") << "ASN1Exception ASN.1 Object too large";
        QTest::newRow("length 2^31") << QByteArray("048480000000")
                                     << "ASN1Exception Invalid object length (-2147483648)";
        QTest::newRow("length FFFFFFFF is indefinite") << QByteArray("3084ffffffff0201050000") << "ok 3003020105";
        QTest::newRow("length past the input") << QByteArray("0405616263") << "out of range";
        QTest::newRow("no input") << QByteArray("") << "out of range";
        QTest::newRow("bit string") << QByteArray("0303066e5d") << "ok 030400066e5d";
        QTest::newRow("empty bit string") << QByteArray("0300") << "ASN1Exception Wrong data (BIT STRING) length";
        QTest::newRow("null") << QByteArray("0500") << "ok 0500";
        QTest::newRow("null length") << QByteArray("050100") << "ASN1Exception Wrong data (NULL) length";
        QTest::newRow("utctime") << QByteArray("170d3236303130313030303030305a") << "ok 170d3236303130313030303030305a";
        QTest::newRow("short utctime") << QByteArray("170a32363031303130303030")
                                       << "ASN1Exception Wrong data (UTCTime) length";
        QTest::newRow("printable") << QByteArray("130141") << "ok 130141";
        QTest::newRow("latin-1 text") << QByteArray("1401e9") << "ok 1401e9";
        QTest::newRow("long form length") << QByteArray("0481800000") << "out of range";
        QTest::newRow("context primitive indefinite") << QByteArray("8080")
                                                      << "ASN1Exception Wrong length(ContextSpecific)";
    }

    void vectors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(outcome(input.replace(' ', "")), expected);
    }

    void decodedTrees()
    {
        DERCoder coder;
        qint32 cursor = 0;
        const QByteArray indefinite = QByteArray::fromHex("308002010500000101ff");
        const ASN1Ptr seq = coder.decode(indefinite, cursor);
        // Header 2, INTEGER 3, end marker 2: the cursor stops at 7 and leaves 0101ff for a next
        // decode. The stored octets include the header and the end marker.
        QCOMPARE(cursor, 7);
        QCOMPARE(seq->size(), 1);
        QCOMPARE(std::get<BigInteger>(seq->getComponent(0)->getValue()).toString(), QStringLiteral("5"));
        QCOMPARE(*seq->getByteArray(), indefinite.left(7));

        auto explicitContext = std::dynamic_pointer_cast<Context>(coder.decode(QByteArray::fromHex("a003020107")));
        QVERIFY(explicitContext);
        // A context's tag is the low six bits of its first octet: a0 gives 32 (constructed bit
        // plus number 0), a1 gives 33 and 82 gives 2.
        QCOMPARE(explicitContext->getTag(), 32);
        QVERIFY(!explicitContext->implicit());
        QVERIFY(explicitContext->underlying()->isASN1Type(ASN1Type::INTEGER));

        auto implicitSeq = std::dynamic_pointer_cast<Context>(coder.decode(QByteArray::fromHex("a106020101020102")));
        QCOMPARE(implicitSeq->getTag(), 33);
        QVERIFY(implicitSeq->implicit());
        QCOMPARE(implicitSeq->underlying()->size(), 2);

        auto octets = std::dynamic_pointer_cast<Context>(coder.decode(QByteArray::fromHex("8203616263")));
        QCOMPARE(octets->getTag(), 2);
        QCOMPARE(std::get<QByteArray>(octets->underlying()->getValue()), QByteArray("abc"));

        QCOMPARE(std::get<QString>(coder.decode(QByteArray::fromHex("06032a8648"))->getValue()),
                 QStringLiteral("1 2 840"));
        QCOMPARE(std::get<QByteArray>(coder.decode(QByteArray::fromHex("0303066e5d"))->getValue()),
                 QByteArray::fromHex("066e5d"));
    }

    // Joint arcs 2.48 and up take more than one octet for their first
    // subidentifier; they read and write in base 128 like every other arc.
    void largeFirstSubidentifier_data()
    {
        QTest::addColumn<QString>("oid");
        QTest::addColumn<QByteArray>("der");
        // The first two arcs share one subidentifier, 40 times the first plus the second: 2.47 is
        // 127, the single octet 7f; 2.48 is 128, or 81 00; 2.999 is 1079 = 8 * 128 + 55, or 88 37.
        QTest::newRow("2.47") << "2 47" << QByteArray("06017f");
        QTest::newRow("2.48") << "2 48" << QByteArray("06028100");
        QTest::newRow("2.999.3") << "2 999 3" << QByteArray("0603883703");
        QTest::newRow("1.39") << "1 39" << QByteArray("06014f");
        QTest::newRow("0.0") << "0 0" << QByteArray("060100");
        QTest::newRow("rsadsi") << "1 2 840 113549" << QByteArray("06062a864886f70d");
    }

    void largeFirstSubidentifier()
    {
        QFETCH(QString, oid);
        QFETCH(QByteArray, der);
        DERCoder coder;
        const ASN1Ptr value = ASN1Object::create(ASN1Type::OBJECT_ID, oid);
        QCOMPARE(coder.encode(*value).toHex(), der);
        QCOMPARE(std::get<QString>(coder.decode(QByteArray::fromHex(der))->getValue()), oid);
    }

    void encodingLimits()
    {
        DERCoder coder;
        const ASN1Ptr big = ASN1Object::create(ASN1Type::SEQUENCE);
        for (int i = 0; i < 3000; ++i)
            big->addComponent(ASN1Object::create(ASN1Type::BOOLEAN, true));
        try {
            coder.encode(*big);
            QFAIL("9000 octets do not fit");
        } catch (const ASN1Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("ASN.1 Object too big"));
        }
        // Identifier text has blanks between its arcs. The dotted form passes create() and fails
        // only when it is encoded.
        const ASN1Ptr dotted = ASN1Object::create(ASN1Type::OBJECT_ID, QStringLiteral("2.5.29.15"));
        QVERIFY_THROWS_EXCEPTION(ASN1Exception, coder.encode(*dotted));
        const ASN1Ptr longLength = ASN1Object::create(ASN1Type::OCTET_STRING, QByteArray(300, 'x'));
        // 300 is 0x012c, beyond the 127 of the short form, so 82 announces two length octets.
        QCOMPARE(coder.encode(*longLength).left(4).toHex(), QByteArray("0482012c"));
    }

    // Servers send what they like: deep nesting stops at the cap instead of
    // the stack, and nested constructed contexts that each hold two
    // elements decode in linear time.
    void hostileNesting()
    {
        DERCoder coder;
        QByteArray deep;
        // No level is closed, so without the cap the input would run out and throw
        // std::out_of_range, which is not caught here.
        for (int i = 0; i < 200; ++i)
            deep += "\x30\x80";
        try {
            coder.decode(deep);
            QFAIL("nesting beyond the cap");
        } catch (const ASN1Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("ASN.1 Object nested too deeply"));
        }
        QByteArray nested = QByteArray::fromHex("0500");
        // Each turn wraps what is there in an indefinite-length context 1 and adds a NULL as its
        // second element. Decoding each level's content twice would double the work 60 times over.
        // The result has 2 + 60 * 6 = 362 octets, and the outermost node has to hold them all.
        for (int i = 0; i < 60; ++i)
            nested = QByteArray::fromHex("a180") + nested + QByteArray::fromHex("05000000");
        const ASN1Ptr tree = coder.decode(nested);
        QCOMPARE(tree->getByteArray()->size(), nested.size());
    }
};

QTEST_GUILESS_MAIN(TestASN1Model)
#include "tst_ASN1Model.moc"
