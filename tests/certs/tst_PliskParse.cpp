/*
 * Pins down the PliskParse text helpers by their exact results: hex printing and reading, tests of
 * a value's encoding, HTML escaping, and search and replace. The slots share no state, so each can
 * run alone. Qt Test fills the table in encodingTests_data first and then runs encodingTests once
 * per row.
 */
#include "certs/PliskParse.h"

#include <QTest>

class TestPliskParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hexForms()
    {
        QCOMPARE(PliskParse::bytes2Hex(QByteArray::fromHex("0aff")), QStringLiteral("0aff"));
        QCOMPARE(PliskParse::string2Hex(QString(QChar(0x20ac))), QStringLiteral("20ac"));
        // The second argument counts hex digits per group, and a space follows each group, the
        // last one included. The third breaks the row after that many digits: with 4, the newline
        // comes after "0a ff ".
        QCOMPARE(PliskParse::bytes2HexSplit(QByteArray::fromHex("0aff01"), 2), QStringLiteral("0a ff 01 "));
        QCOMPARE(PliskParse::bytes2HexSplit(QByteArray::fromHex("0aff01"), 2, 4), QStringLiteral("0a ff \n01 "));
        // The high digit comes first, and both letter cases are read: 'a', 'f' gives 10 * 16 + 15
        // = 0xaf.
        QCOMPARE(PliskParse::hex2Byte(QLatin1Char('0'), QLatin1Char('F')), quint8(15));
        QCOMPARE(PliskParse::hex2Byte(QLatin1Char('a'), QLatin1Char('f')), quint8(0xaf));
    }

    void encodingTests_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("unicode");
        QTest::newRow("empty") << QByteArray() << true << false;
        // c3 opens a two-octet sequence and a9 continues it: (3 << 6) + 0x29 is U+00E9. The next
        // two rows break the pair, one by dropping the continuation, one by starting with it.
        QTest::newRow("e acute") << QByteArray::fromHex("c3a9") << true << false;
        QTest::newRow("lead alone") << QByteArray::fromHex("c3") << false << false;
        QTest::newRow("continuation first") << QByteArray::fromHex("a941") << false << false;
        QTest::newRow("BOM big-endian") << QByteArray::fromHex("feff0041") << false << true;
        QTest::newRow("BOM little-endian") << QByteArray::fromHex("fffe4100") << false << true;
        QTest::newRow("FF alone") << QByteArray::fromHex("ff") << false << false;
    }

    void encodingTests()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, utf8);
        QFETCH(bool, unicode);
        QCOMPARE(PliskParse::isUTF8(octets), utf8);
        QCOMPARE(PliskParse::isUnicode(octets), unicode);
    }

    void nonAsciiUtf8()
    {
        QVERIFY(!PliskParse::isNonAsciiUTF8(QByteArray::fromHex("c3a9")));
        // The escape \xa9 ends here because y is no hex digit; a letter from a to f in its place
        // would be read as part of the number.
        QVERIFY(PliskParse::isNonAsciiUTF8(QByteArray("x\xc3\xa9yz")));
        QVERIFY(!PliskParse::isNonAsciiUTF8(QByteArray("abcdef")));
    }

    void html()
    {
        QCOMPARE(PliskParse::toHTML(QStringLiteral("a<b & #1 \"q\">")),
                 QStringLiteral("a&lt;b &amp; &#35;1 &quot;q&quot;&gt;"));
        // Text that opens with an HTML or DOCTYPE tag counts as markup: that wrapper goes and the
        // rest stays unescaped, so the b tag below survives.
        QCOMPARE(PliskParse::toHTML(QStringLiteral("<HTML>x</HTML>")), QStringLiteral("x"));
        QCOMPARE(PliskParse::toHTML(QStringLiteral("<!DOCTYPE html><b>")), QStringLiteral("<b>"));
    }

    void replacing()
    {
        QString buffer = QStringLiteral("a.b.c");
        // The replacement contains the sought text, so the search has to resume after what it
        // inserted; otherwise it would find its own output again.
        QCOMPARE(PliskParse::replaceAllBufferChar(buffer, QLatin1Char('.'), QStringLiteral("..")),
                 QStringLiteral("a..b..c"));
        QCOMPARE(PliskParse::replaceAllString(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
                 QStringLiteral("aaaaaa"));
        // Nothing to find: the buffer comes back as it was, at once.
        QString same = QStringLiteral("abc");
        QCOMPARE(PliskParse::replaceAllBufferString(same, QString(), QStringLiteral("x")), QStringLiteral("abc"));
        // The flag picks the sense of the search: true stops at the first character that is in the
        // set, false at the first that is not. A start at the end of the text gives -1.
        QCOMPARE(PliskParse::nextCharIn(0, QStringLiteral("ab1"), QStringLiteral("0123"), true), 2);
        QCOMPARE(PliskParse::nextCharIn(0, QStringLiteral("11a"), QStringLiteral("0123"), false), 2);
        QCOMPARE(PliskParse::nextCharIn(3, QStringLiteral("abc"), QStringLiteral("a"), true), -1);
    }
};

QTEST_GUILESS_MAIN(TestPliskParse)
#include "tst_PliskParse.moc"
