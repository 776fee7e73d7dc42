/*
 * Checks the stream writer and reader against each other and against fixed hex streams. Values are
 * built through JavaValues and JavaObject, turned into bytes by JavaObjectWriter::write and read
 * back through the read helper, which gives each reader the same list of known class descriptors.
 * Good input must come back with identical bytes or content; shortened, altered or hand-made bad
 * input must end in a JavaStreamException. The tests share no state, so their order does not
 * matter.
 */
#include "platform/JavaObjectReader.h"
#include "platform/JavaObjectWriter.h"

#include <QTest>

// The object-serialisation stream: byte-exact against what the JDK writes,
// round trips, and refusal of anything else without crashing.
class TestJavaObjectStream : public QObject
{
    Q_OBJECT

    static QList<JavaClassDescPtr> standardClasses()
    {
        return {JavaClassDesc::vector(), JavaClassDesc::arrayList(), JavaClassDesc::hashMap(),
                JavaClassDesc::objectArray(), JavaClassDesc::stringArray(), JavaClassDesc::color(),
                JavaClassDesc::colorArray()};
    }
    static JavaRef read(const QByteArray &bytes) { return JavaObjectReader(standardClasses()).read(bytes); }

private Q_SLOTS:
    // Streams written by the JDK's ObjectOutputStream for the same values.
    void matchesThePlatformWriter_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QByteArray>("jdk");
        QTest::newRow("ArrayList [a]") << "list" << QByteArray::fromHex(
            "aced0005737200136a6176612e7574696c2e41727261794c6973747881d21d99c7619d03000149000473697a6578700000"
            "00017704000000017400016178");
        QTest::newRow("Vector [a, a]") << "vector" << QByteArray::fromHex(
            "aced0005737200106a6176612e7574696c2e566563746f72d9977d5b803baf010300034900116361706163697479496e63"
            "72656d656e7449000c656c656d656e74436f756e745b000b656c656d656e74446174617400135b4c6a6176612f6c616e67"
            "2f4f626a6563743b78700000000000000002757200135b4c6a6176612e6c616e672e4f626a6563743b90ce589f1073296c"
            "0200007870000000027400016171007e000578");
        QTest::newRow("HashMap {k=v}") << "map" << QByteArray::fromHex(
            "aced0005737200116a6176612e7574696c2e486173684d61700507dac1c31660d103000246000a6c6f6164466163746f72"
            "4900097468726573686f6c6478703f4000000000000c770800000010000000017400016b7400017678");
        QTest::newRow("String[] {x, null}") << "array" << QByteArray::fromHex(
            "aced0005757200135b4c6a6176612e6c616e672e537472696e673badd256e7e91d7b470200007870000000027400017870");
    }
    void matchesThePlatformWriter()
    {
        QFETCH(QString, what);
        QFETCH(QByteArray, jdk);
        JavaRef value;
        // A row whose text is none of the first three falls into the last branch, so a new kind of
        // value needs a branch here as well as a row.
        if (what == "list") {
            value = JavaValues::stringList({"a"});
        } else if (what == "vector") {
            const JavaRef a = JavaObject::makeString("a"); // the same object twice: a back reference
            value = JavaValues::list({a, a}, true);
        } else if (what == "map") {
            value = JavaValues::map({{JavaObject::makeString("k"), JavaObject::makeString("v")}});
        } else {
            // The null QString has to come out as a null element, not as a string of length zero.
            value = JavaValues::stringArray({"x", QString()});
        }
        QCOMPARE(JavaObjectWriter::write(value).toHex(), jdk.toHex());
        // ...and the reader takes the platform's stream back.
        const JavaRef back = read(jdk);
        // Writing the result again shows that the reader kept all the writer needs, such as the
        // one string shared by both elements of the Vector row.
        QCOMPARE(JavaObjectWriter::write(back).toHex(), jdk.toHex());
    }

    void roundTripKeepsTextSharingAndNesting()
    {
        // Java's modified UTF-8 writes the NUL as two bytes and a character beyond the 16-bit
        // range as two surrogates of three bytes each, so a plain UTF-8 routine would not do for
        // this text.
        const QString awkward = QString::fromUtf8("J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x98\x80 nul:") + QChar(0) + "end";
        // 70000 characters of three bytes each make 210000 bytes, more than the 65535 a two-byte
        // length can hold.
        const QString longText(70000, QChar(0x20AC)); // beyond the short string form
        const JavaRef shared = JavaObject::makeString("shared");
        // A shared string, a null and an empty string side by side: the three cases that the
        // checks on elements below must tell apart.
        const JavaRef inner = JavaValues::list({shared, JavaValues::string(QString()), JavaObject::makeString("")});
        const JavaRef root = JavaValues::map({{JavaObject::makeString(awkward), inner},
                                              {JavaObject::makeString(longText), shared},
                                              {JavaObject::makeString("vector"), JavaValues::stringList({"v"}, true)}});
        const JavaRef back = read(JavaObjectWriter::write(root));
        // The checks below go by index, so the entries must come back in the order in which they
        // were written.
        const auto entries = JavaValues::mapEntries(back, "root");
        QCOMPARE(entries.size(), 3);
        QCOMPARE(JavaValues::toString(entries[0].first, "k"), awkward);
        QCOMPARE(JavaValues::toString(entries[1].first, "k"), longText);
        const QList<JavaRef> elements = JavaValues::listElements(entries[0].second, "inner");
        QCOMPARE(elements.size(), 3);
        // Compares addresses, because two separate strings with equal text would pass a comparison
        // of their content.
        QCOMPARE(elements[0].get(), entries[1].second.get()); // one object, as written
        QVERIFY(JavaValues::toString(elements[1], "null").isNull());
        const QString empty = JavaValues::toString(elements[2], "empty");
        QVERIFY(empty.isEmpty() && !empty.isNull());
        QCOMPARE(JavaValues::toStringList(entries[2].second, "vector"), QStringList{"v"});
    }

    void truncatedStreamsAreRefused()
    {
        const QByteArray whole = JavaObjectWriter::write(
            JavaValues::map({{JavaObject::makeString("k"), JavaValues::stringList({"a", "b"})}}));
        // Tries each prefix, from the empty stream to the one that lacks just the last byte, so a
        // cut inside a length, a name or a value is covered too.
        for (qsizetype n = 0; n < whole.size(); ++n)
            QVERIFY_THROWS_EXCEPTION(JavaStreamException, read(whole.left(n)));
    }

    void badStreamsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // The first five rows each spoil one spot of this valid stream, which ties the refusal to
        // that spot.
        const QByteArray list = JavaObjectWriter::write(JavaValues::stringList({"a"}));
        QByteArray badMagic = list;
        badMagic[0] = 0x00;
        QByteArray badVersion = list;
        badVersion[3] = 0x04;
        QByteArray unknownClass = list;
        // The replacement is as long as the real name, so the length in front of it stays right
        // and the name alone is wrong.
        unknownClass.replace("java.util.ArrayList", "java.util.ArrayLisX");
        QByteArray wrongUid = list;
        // The index is 27: the name has 19 letters and fills bytes 8 to 26, so the flipped bit
        // lies in the first byte of the version number behind it.
        wrongUid[4 + 2 + 2 + 19] ^= 0x01; // after magic, version, TC_OBJECT TC_CLASSDESC, name length, name
        QByteArray badFieldType = list;
        // The length 7 is passed because the text contains a zero byte, where a QByteArray built
        // from the bare literal would end.
        badFieldType.replace(QByteArray("\x49\x00\x04size", 7), QByteArray("\x51\x00\x04size", 7));
        QTest::newRow("magic") << badMagic;
        QTest::newRow("version") << badVersion;
        QTest::newRow("unknown class") << unknownClass;
        QTest::newRow("stream version number") << wrongUid;
        QTest::newRow("field type code") << badFieldType;
        QTest::newRow("null root") << QByteArray::fromHex("aced000570");
        QTest::newRow("exception type code") << QByteArray::fromHex("aced00057b");
        QTest::newRow("block data as root") << QByteArray::fromHex("aced0005770100");
        QTest::newRow("dangling reference") << QByteArray::fromHex("aced0005717e0000");
        QTest::newRow("huge long string") << QByteArray::fromHex("aced00057c7fffffffffffffff41");
        // The byte c0 opens a two-byte sequence, but 41 does not have the form of a continuation
        // byte.
        QTest::newRow("bad modified utf8") << QByteArray::fromHex("aced0005740002c041");
        // A String[] claiming two billion elements in a few bytes.
        QTest::newRow("huge array") << QByteArray::fromHex(
            "aced0005757200135b4c6a6176612e6c616e672e537472696e673badd256e7e91d7b4702000078707fffffff70");
        // An Object[] whose only element refers back to the array itself.
        QTest::newRow("cycle") << QByteArray::fromHex(
            "aced0005757200135b4c6a6176612e6c616e672e4f626a6563743b90ce589f1073296c020000787000000001717e0001");
        // A class descriptor where an object is expected.
        QTest::newRow("class as object") << QByteArray::fromHex(
            "aced0005757200135b4c6a6176612e6c616e672e537472696e673badd256e7e91d7b47020000787000000001717e0000");
        QByteArray deep = QByteArray::fromHex("aced0005");
        const QByteArray arrayHead = QByteArray::fromHex(
            "757200135b4c6a6176612e6c616e672e4f626a6563743b90ce589f1073296c020000787000000001");
        deep += arrayHead;
        // Each round opens one more single-element array inside the last, so 201 arrays are nested
        // before the closing null. The stream is otherwise well formed, which leaves its depth as
        // the reason for refusal.
        for (int i = 0; i < 200; ++i)
            deep += QByteArray::fromHex("7571007e000000000001");
        deep += QByteArray::fromHex("70");
        QTest::newRow("nesting") << deep;
    }
    void badStreamsAreRefused()
    {
        QFETCH(QByteArray, stream);
        QVERIFY_THROWS_EXCEPTION(JavaStreamException, read(stream));
    }
};

// A Q_OBJECT class defined in a source file needs the .moc include below; without it the
// meta-object code is not compiled in and linking fails.
QTEST_GUILESS_MAIN(TestJavaObjectStream)
#include "tst_JavaObjectStream.moc"
