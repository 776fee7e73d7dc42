/*
 * Checks how text is divided into code, line comments, block comments, characters and strings,
 * with the offset and length of each piece. The scanner is run over whole texts, over a range
 * inside a text, from the middle of a string, and line by line with the state left by the line
 * before. The helper tokens() reads a range to its end and writes the pieces as short texts that
 * the rows can list. The last two tests use the buffered character reader alone.
 */
#include "sql/workspace/BufferedDocumentScanner.h"
#include "sql/workspace/FastCPartitionScanner.h"
#include "sql/workspace/ICPartitions.h"

#include <QtTest>

namespace {

// A token of ordinary text carries an empty type. A type not listed here is returned in full, so
// it shows in the failure message.
QString shortName(const QVariant &data)
{
    const QString type = data.toString();
    if (type.isEmpty())
        return QStringLiteral("code");
    if (type == ICPartitions::C_SINGLE_LINE_COMMENT)
        return QStringLiteral("line");
    if (type == ICPartitions::C_MULTI_LINE_COMMENT)
        return QStringLiteral("block");
    if (type == ICPartitions::C_CHARACTER)
        return QStringLiteral("char");
    if (type == ICPartitions::C_STRING)
        return QStringLiteral("string");
    return type;
}

// The tokens up to the end of the range, as "type:offset:length".
QStringList tokens(FastCPartitionScanner &scanner)
{
    // Offset and length belong to the token returned last, so they are taken before the next call.
    // The loop also brings the scanner to the end of its range, which stateAtEnd() relies on.
    QStringList result;
    for (Token token = scanner.nextToken(); !token.isEOF(); token = scanner.nextToken())
        result << QStringLiteral("%1:%2:%3")
                      .arg(shortName(token.getData()))
                      .arg(scanner.getTokenOffset())
                      .arg(scanner.getTokenLength());
    return result;
}

} // namespace

class tst_FastCPartitionScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partitions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // The quotes belong to the character: "select " fills 0 to 6, 'abc' fills 7 to 11, and the
        // remaining 7 characters start at 12.
        QTest::newRow("quoted character") << "select 'abc' from x" << QStringList{"code:0:7", "char:7:5", "code:12:7"};
        QTest::newRow("string at the start") << "\"ab\" x" << QStringList{"string:0:4", "code:4:2"};
        QTest::newRow("plain text") << "select * from x" << QStringList{"code:0:15"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("single slash") << "x/y" << QStringList{"code:0:3"};
        // The dashes open nothing here: "-- it" is code of length 5, and the apostrophe starts a
        // character that takes "s" and the newline, 3 in all.
        QTest::newRow("dash comment is code, its quote opens a character")
            << "-- it's\nx" << QStringList{"code:0:5", "char:5:3", "code:8:1"};
        // The star of the opening mark cannot serve for the closing mark as well, so the comment
        // runs on to the next star and slash.
        QTest::newRow("slash after opening does not close") << "/*/ x */y" << QStringList{"block:0:8", "code:8:1"};
        QTest::newRow("empty block comment") << "a/**/b" << QStringList{"code:0:1", "block:1:4", "code:5:1"};
        QTest::newRow("two stars and a slash close") << "/* a **/b" << QStringList{"block:0:8", "code:8:1"};
        QTest::newRow("unclosed block runs to the end") << "a /* open\nmore" << QStringList{"code:0:2", "block:2:12"};
        QTest::newRow("line comment takes its delimiter") << "// c\nx" << QStringList{"line:0:5", "code:5:1"};
        QTest::newRow("line comment at the start of text") << "//" << QStringList{"line:0:2"};
        QTest::newRow("line comment after code") << "a//b" << QStringList{"code:0:1", "line:1:3"};
        // The backslash takes the newline into the comment: 6 characters up to that newline and 2
        // for the next line give 8.
        QTest::newRow("backslash continues a line comment")
            << "// c\\\nx\ny" << QStringList{"line:0:8", "code:8:1"};
        // An even number of backslashes cancels out, so the newline ends the comment after 7
        // characters.
        QTest::newRow("two backslashes do not continue it")
            << "// c\\\\\nx" << QStringList{"line:0:7", "code:7:1"};
        QTest::newRow("escaped quote does not end") << "'a\\'b' x" << QStringList{"char:0:6", "code:6:2"};
        QTest::newRow("two backslashes do not escape") << "'a\\\\' x" << QStringList{"char:0:5", "code:5:2"};
        QTest::newRow("character ends at the line end") << "'a\nx" << QStringList{"char:0:3", "code:3:1"};
        QTest::newRow("string runs across lines") << "\"a\nb\" c" << QStringList{"string:0:5", "code:5:2"};
        QTest::newRow("CRLF belongs to the line comment") << "// c\r\nx" << QStringList{"line:0:6", "code:6:1"};
        QTest::newRow("CRLF belongs to the character") << "'a\r\nx" << QStringList{"char:0:4", "code:4:1"};
        QTest::newRow("CR alone is a delimiter") << "// c\rx" << QStringList{"line:0:5", "code:5:1"};
        // A slash may open a comment, so the scanner has to look at what follows; here it falls
        // back to code and the quote still starts its own piece.
        QTest::newRow("quote after a slash") << "/'a'" << QStringList{"code:0:1", "char:1:3"};
        QTest::newRow("comment markers inside a string") << "\"/* x\" y" << QStringList{"string:0:6", "code:6:2"};

        // Longer than the scanner's buffer, so the reads cross refills.
        const QString longText = QString(1500, u'x') + "/*" + QString(1500, u'y') + "*/z";
        // The block is 1500 characters and two marks of 2 each, 1504 in all, so the last code
        // starts at 1500 + 1504 = 3004.
        QTest::newRow("longer than the buffer")
            << longText << QStringList{"code:0:1500", "block:1500:1504", "code:3004:1"};
    }

    void partitions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        FastCPartitionScanner scanner;
        scanner.setRange(text, 0, int(text.size()));
        QCOMPARE(tokens(scanner), expected);
    }

    void rangeInsideTheDocument()
    {
        const QString text = QStringLiteral("ab 'cd' ef");
        FastCPartitionScanner scanner;
        // Length 6 from offset 2 covers the positions 2 to 7. The offsets reported count from the
        // start of the document, not of the range.
        scanner.setRange(text, 2, 6);
        QCOMPARE(tokens(scanner), (QStringList{"code:2:1", "char:3:4", "code:7:1"}));
    }

    void partialRangeResumesInsideAString()
    {
        const QString text = QStringLiteral("say \"hello world\" end");
        FastCPartitionScanner scanner;
        // Scanning resumes at 8, inside the string that began at 4. The token is reported from 4
        // and covers the whole string, 13 characters with its quotes, so the code follows at 17.
        scanner.setPartialRange(text, 8, int(text.size()) - 8, ICPartitions::C_STRING, 4);
        QCOMPARE(tokens(scanner), (QStringList{"string:4:13", "code:17:4"}));

        // At the partition's own start the scanner rereads it from ordinary text.
        scanner.setPartialRange(text, 4, int(text.size()) - 4, ICPartitions::C_STRING, 4);
        QCOMPARE(tokens(scanner), (QStringList{"string:4:13", "code:17:4"}));
    }

    void stateAtEndIsWhereTheNextLineStarts_data()
    {
        QTest::addColumn<QString>("line");
        // The type of the partition in which the line before ended; empty stands for ordinary
        // code.
        QTest::addColumn<QString>("carried");
        QTest::addColumn<int>("state");

        QTest::newRow("code") << "select x\n" << QString() << int(FastCPartitionScanner::CCODE);
        QTest::newRow("open block") << "a /* b\n" << QString() << int(FastCPartitionScanner::MULTI_LINE_COMMENT);
        QTest::newRow("closed block") << "a /* b */\n" << QString() << int(FastCPartitionScanner::CCODE);
        QTest::newRow("still in block") << "b\n" << ICPartitions::C_MULTI_LINE_COMMENT
                                        << int(FastCPartitionScanner::MULTI_LINE_COMMENT);
        QTest::newRow("block closes") << "b */ x\n" << ICPartitions::C_MULTI_LINE_COMMENT
                                      << int(FastCPartitionScanner::CCODE);
        QTest::newRow("open string") << "x \"ab\n" << QString() << int(FastCPartitionScanner::STRING);
        // The line end closes a character but not a string, so only the string in the row above
        // carries over to the next line.
        QTest::newRow("character closed by line end") << "x 'ab\n" << QString() << int(FastCPartitionScanner::CCODE);
        QTest::newRow("line comment closed") << "// ab\n" << QString() << int(FastCPartitionScanner::CCODE);
        QTest::newRow("line comment continued") << "// ab\\\n" << QString()
                                                << int(FastCPartitionScanner::SINGLE_LINE_COMMENT);
    }

    void stateAtEndIsWhereTheNextLineStarts()
    {
        QFETCH(QString, line);
        QFETCH(QString, carried);
        QFETCH(int, state);
        FastCPartitionScanner scanner;
        scanner.setRangeInPartition(line, 0, int(line.size()), carried);
        // Only the state matters here, so the tokens are dropped, but the range must be read to
        // its end first.
        tokens(scanner);
        QCOMPARE(int(scanner.stateAtEnd()), state);
    }

    void bufferedScannerRefillsAndStepsBack()
    {
        const QString text = QStringLiteral("abcdefgh");
        // With a buffer of 3, the range "bcdefg" is read in two blocks, and the fourth read needs
        // the second one.
        BufferedDocumentScanner scanner(3);
        scanner.setRange(text, 1, 6);
        QString read;
        for (int i = 0; i < 4; ++i)
            read.append(QChar(scanner.read()));
        QCOMPARE(read, QStringLiteral("bcde"));
        // Back across the refill, into the first block again.
        scanner.unread();
        scanner.unread();
        // After reading b, c, d and e, two steps back put d next; reading on must then cross into
        // the second block once more.
        QCOMPARE(scanner.read(), int('d'));
        QCOMPARE(scanner.read(), int('e'));
        QCOMPARE(scanner.read(), int('f'));
        QCOMPARE(scanner.read(), int('g'));
        QCOMPARE(scanner.read(), ICharacterScanner::EOF_CHAR);
        // Reading at the end can be repeated and gives the same mark each time.
        QCOMPARE(scanner.read(), ICharacterScanner::EOF_CHAR);
        // An end-of-file read does not move the position.
        scanner.unread();
        QCOMPARE(scanner.read(), int('g'));

        // A range past the end of the document is shortened to it.
        scanner.setRange(text, 6, 100);
        QCOMPARE(scanner.read(), int('g'));
        QCOMPARE(scanner.read(), int('h'));
        QCOMPARE(scanner.read(), ICharacterScanner::EOF_CHAR);

        // A buffer without room for a character is refused when the scanner is made.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BufferedDocumentScanner(0));
    }

    void columnCountsFromTheLineStart()
    {
        const QString text = QStringLiteral("ab\r\ncd");
        BufferedDocumentScanner scanner(2);
        scanner.setRange(text, 0, int(text.size()));
        QCOMPARE(scanner.getColumn(), 0);
        // Five reads pass a, b, CR, LF and c. The second line starts at 4 and the position is 5,
        // so the column is 1; CR and LF count as one line end.
        for (int i = 0; i < 5; ++i)
            scanner.read();
        QCOMPARE(scanner.getColumn(), 1);
    }
};

// The scanners work on plain strings, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_FastCPartitionScanner)
#include "tst_FastCPartitionScanner.moc"
