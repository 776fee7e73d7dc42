/*
 * Checks the colours, bold and italic that the highlighter gives to SQL text and to message text,
 * and tests the code scanner and the colour table on their own. The style tests are tables of a
 * text, a fragment and the name of a style: verifyRow colours a new document, and verifyStyle
 * compares the fragment character by character, using formatAt to find the format and describe to
 * turn it into text. A further test edits one document step by step to see that later lines are
 * coloured again.
 */
#include "sql/workspace/CCodeScanner.h"
#include "sql/workspace/CColorManager.h"
#include "sql/workspace/CSourceHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <stdexcept>

namespace {

// The look of one character as a short text, so that a failure says what the
// character got: foreground, background (or -), then b and i for bold and italic.
QString describe(const QTextCharFormat &format)
{
    // A character without any format gives "none on -", which differs from the plain style, black
    // on no background; plain text must therefore have been coloured too.
    QString text = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name()
                                                                      : QStringLiteral("none");
    text += format.hasProperty(QTextFormat::BackgroundBrush) ? " on " + format.background().color().name()
                                                               : QStringLiteral(" on -");
    // Only the exact weight Bold counts; any other weight is left out of the text.
    if (format.fontWeight() == QFont::Bold)
        text += QStringLiteral(" b");
    if (format.fontItalic())
        text += QStringLiteral(" i");
    return text;
}

// The styles the two panes give, by name.
QString style(const QString &name)
{
    // The values are written just as describe() writes them. Type and directive share one look, as
    // do success and command, so a row cannot tell the two of such a pair apart.
    static const QHash<QString, QString> styles{
        {"keyword", "#000099 on - b"},
        {"type", "#ff8040 on -"},
        {"directive", "#ff8040 on -"},
        {"string", "#990000 on #ffffcc"},
        {"comment", "#3f7f5f on -"},
        {"dashes", "#3f7f5f on - b i"},
        {"number", "#cc0033 on #f0f0ff"},
        {"plain", "#000000 on -"},
        {"error", "#ff0000 on - b"},
        {"success", "#3f7f5f on - b"},
        {"command", "#3f7f5f on - b"},
        {"warning", "#ffbe22 on - b"},
    };
    // A name that is not in the table is returned as it is, so a misspelt style fails its row and
    // shows up in the message.
    return styles.value(name, name);
}

// A highlighter keeps its formats in the layout of each block, not in the document's own character
// formats, so they are read from there.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    // The ranges count from the start of the block: position 12 in a block that begins at 10 is 2.
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        // The end is exclusive: a range with start 0 and length 6 covers the characters 0 to 5.
        if (inBlock >= range.start && inBlock < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

// Every character of the first occurrence of fragment in the document (line
// ends aside: they are not part of a block) must have the expected style; the
// first that does not is reported.
void verifyStyle(const QTextDocument &document, const QString &fragment, const QString &expected)
{
    // toPlainText() gives one newline for each block end or line separator, so an index in it is
    // also a position in the document. Only the first occurrence is checked, so a fragment must
    // not appear earlier in its text.
    const int start = int(document.toPlainText().indexOf(fragment));
    QVERIFY2(start >= 0, qPrintable("no " + fragment));
    for (int i = start; i < start + fragment.size(); ++i) {
        if (fragment.at(i - start) == u'\n')
            continue;
        const QString got = describe(formatAt(document, i));
        if (got != style(expected)) {
            // QFAIL leaves this helper at the first wrong character; the calling test goes on to
            // its next line.
            QFAIL(qPrintable(QStringLiteral("\"%1\" at %2 in \"%3\": %4, not %5 (%6)")
                                 .arg(document.toPlainText().mid(i, 1))
                                 .arg(i - start)
                                 .arg(fragment, got, style(expected), expected)));
        }
    }
}

// The names must be those that verifyRow fetches, in the order in which the rows stream their
// values.
void addStyleColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");
}

// A document reports its changes (and so gets coloured) only once it has a
// layout, as the document of an editor always has.
std::unique_ptr<CSourceHighlighter> attach(CTextTools::Kind kind, QTextDocument &document)
{
    document.documentLayout();
    return std::make_unique<CSourceHighlighter>(kind, &document);
}

void verifyRow(CTextTools::Kind kind)
{
    // QFETCH finds the values by name in the row that is running, so it works in a helper as well
    // as in the test function.
    QFETCH(QString, text);
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QTextDocument document;
    // Declared after the document and so destroyed before it; the highlighter must not outlive the
    // document it colours.
    const auto highlighter = attach(kind, document);
    document.setPlainText(text);
    verifyStyle(document, fragment, expected);
}

} // namespace

// Qt Test calls a function ending in _data first and then runs the test of the same name once for
// each row, so a new case needs only a new row.
class tst_CSourceHighlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlStyles_data()
    {
        addStyleColumns();
        QTest::newRow("lower-case keyword") << "select * from x" << "select" << "keyword";
        QTest::newRow("upper-case keyword") << "SELECT * FROM x" << "FROM" << "keyword";
        QTest::newRow("mixed-case keyword") << "Select cn" << "Select" << "keyword";
        QTest::newRow("scope word") << "select cn from ou=x subtreescope" << "subtreescope" << "keyword";
        QTest::newRow("other word") << "select cn from x" << "cn" << "plain";
        // A word is looked up whole: selectx begins with a keyword but stays plain.
        QTest::newRow("word is not split") << "selectx" << "selectx" << "plain";
        QTest::newRow("single quotes") << "select 'abc' from x" << "'abc'" << "string";
        QTest::newRow("after single quotes") << "select 'abc' from x" << "from" << "keyword";
        QTest::newRow("double quotes") << "where a = \"b c\"" << "\"b c\"" << "string";
        QTest::newRow("block comment") << "/* note */ select" << "/* note */" << "comment";
        QTest::newRow("after block comment") << "/* note */ select" << "select" << "keyword";
        QTest::newRow("slash comment") << "x // select" << "// select" << "comment";
        QTest::newRow("type word char") << "char x" << "char" << "type";
        QTest::newRow("type word int") << "INT x" << "INT" << "type";
        QTest::newRow("type word float") << "float x" << "float" << "type";
        QTest::newRow("double is a type") << "double x" << "double" << "type";
        QTest::newRow("exception is an error word") << "exception" << "exception" << "error";
        QTest::newRow("lower-case null") << "is null" << "null" << "keyword";
        // Case matters for this word: null is a keyword, NULL a warning word. For select and from,
        // the rows above expect the same style in either case.
        QTest::newRow("upper-case NULL") << "is NULL" << "NULL" << "warning";
        // Unlike char, int, float and double, bool is coloured as a warning word and not as a
        // type.
        QTest::newRow("bool") << "bool" << "bool" << "warning";
        QTest::newRow("success word") << "processed" << "processed" << "success";
        QTest::newRow("warning word") << "Skipping" << "Skipping" << "warning";
        QTest::newRow("dash comment") << "select x -- the rest 5" << "-- the rest 5" << "dashes";
        // Two dashes win over a minus sign: --5 is a comment to the end of the line, while the
        // single dash of -5 in the next row belongs to the number.
        QTest::newRow("dashes before a number") << "x --5" << "--5" << "dashes";
        QTest::newRow("negative number") << "a = -5" << "-5" << "number";
        QTest::newRow("hexadecimal") << "a = 0x1F" << "0x1F" << "number";
        QTest::newRow("exponent") << "a = 1.5e-3" << "1.5e-3" << "number";
        // A point starts a number only if a digit follows; in a.x it stays plain.
        QTest::newRow("point then digit") << "a = .5" << ".5" << "number";
        QTest::newRow("point then word") << "a.x" << ".x" << "plain";
        QTest::newRow("operators") << "a <= b" << "<=" << "plain";
        QTest::newRow("brackets") << "count(x)" << "(x)" << "plain";
        QTest::newRow("directive") << "#include x" << "#include" << "directive";
        // The blanks before the # belong to the directive, and its colour ends with the word.
        QTest::newRow("indented directive") << "  #foo bar" << "  #foo" << "directive";
        QTest::newRow("after the directive word") << "  #foo bar" << " bar" << "plain";
        // A # starts a directive only if nothing but blanks stands before it on its line.
        QTest::newRow("directive not at line start") << "x #include" << "#include" << "plain";
        QTest::newRow("directive on a later line") << "x\n#define y" << "#define" << "directive";
        // A dash comment is not a partition of its own. The apostrophe therefore still opens a
        // character, which takes the rest of the line, and the dash style ends just before it.
        QTest::newRow("quote inside a dash comment") << "-- it's here" << "-- it" << "dashes";
        QTest::newRow("rest of that line") << "-- it's here" << "'s here" << "string";
    }

    void sqlStyles() { verifyRow(CTextTools::Kind::Sql); }

    void acrossLines_data()
    {
        addStyleColumns();
        // The comment opens on the first line and closes on the fourth, so its state must pass
        // through two lines that hold no comment mark at all.
        const QString comment = QStringLiteral("select /* one\ntwo\nthree select\nfour */ from x\nwhere");
        QTest::newRow("comment, second line") << comment << "two" << "comment";
        QTest::newRow("comment, keyword inside") << comment << "three select" << "comment";
        QTest::newRow("comment, closing line") << comment << "four */" << "comment";
        QTest::newRow("comment, after closing") << comment << "from" << "keyword";
        QTest::newRow("comment, next line") << comment << "where" << "keyword";
        // A double-quoted string goes on over line ends; a single-quoted one stops at the line
        // end, as a later row shows.
        const QString string = QStringLiteral("where a = \"one\nselect\ntwo\" and\nfrom");
        QTest::newRow("string, middle line") << string << "select" << "string";
        QTest::newRow("string, closing line") << string << "two\"" << "string";
        QTest::newRow("string, after closing") << string << "and" << "plain";
        QTest::newRow("string, next line") << string << "from" << "keyword";
        QTest::newRow("character ends at the line end") << "a = 'one\nfrom" << "from" << "keyword";
        QTest::newRow("dash comment ends at the line end") << "a -- one\nfrom" << "from" << "keyword";
        // In the text this is one backslash right before the newline, which carries the comment on
        // to the next line. That line has no backslash at its end, so where is a keyword again.
        QTest::newRow("backslash continues a line comment") << "// a \\\nfrom\nwhere" << "from" << "comment";
        QTest::newRow("continued comment ends") << "// a \\\nfrom\nwhere" << "where" << "keyword";
        // Shift+Return breaks the line inside the editor's paragraph.
        const QString separated = QStringLiteral("a -- one") + QChar::LineSeparator + "from 'x"
                                  + QChar::LineSeparator + "#define";
        // The three lines lie in one block here, so their ends must be found inside the block and
        // not through the state passed between blocks.
        QTest::newRow("line separator ends a dash comment") << separated << "from" << "keyword";
        QTest::newRow("line separator ends a character") << separated << "#define" << "directive";
    }

    void acrossLines() { verifyRow(CTextTools::Kind::Sql); }

    void editingRecoloursLaterLines()
    {
        QTextDocument document;
        const auto highlighter = attach(CTextTools::Kind::Sql, document);
        document.setPlainText(QStringLiteral("select cn\nfrom x\nwhere a = 1\norder by cn"));
        verifyStyle(document, QStringLiteral("where"), QStringLiteral("keyword"));

        // Opening a comment on the first line colours the following lines...
        QTextCursor cursor(&document);
        // A new cursor stands at position 0, so the comment opens before select.
        cursor.insertText(QStringLiteral("/* "));
        verifyStyle(document, QStringLiteral("from x\nwhere a = 1\norder by cn"), QStringLiteral("comment"));

        // ...closing it three lines later ends the comment there...
        cursor.setPosition(int(document.toPlainText().indexOf(QStringLiteral("order"))));
        cursor.insertText(QStringLiteral("*/ "));
        verifyStyle(document, QStringLiteral("where a = 1\n*/"), QStringLiteral("comment"));
        verifyStyle(document, QStringLiteral("order"), QStringLiteral("keyword"));

        // ...and removing the opening brings the keywords back.
        cursor.setPosition(0);
        // Selects the three characters inserted first, the opening mark and its blank. The closing
        // mark stays in the text but has nothing left to close.
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        verifyStyle(document, QStringLiteral("where"), QStringLiteral("keyword"));
        verifyStyle(document, QStringLiteral("1"), QStringLiteral("number"));
    }

    void codeScannerTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("negative number") << "-5" << QStringList{"-5"};
        // A minus with a blank after it is a token of its own, while -5 above is a single token.
        QTest::newRow("minus and blank") << "a - b" << QStringList{"a", " ", "-", " ", "b"};
        QTest::newRow("hex stops at the first other") << "0x1Fg" << QStringList{"0x1F", "g"};
        QTest::newRow("exponent") << "1.5e-3" << QStringList{"1.5e-3"};
        QTest::newRow("point and word") << ".x" << QStringList{".", "x"};
        QTest::newRow("words around a point") << "a.b" << QStringList{"a", ".", "b"};
        QTest::newRow("digits then word") << "12abc" << QStringList{"12", "abc"};
        QTest::newRow("underscore and dollar words") << "_a1 $b" << QStringList{"_a1", " ", "$b"};
        QTest::newRow("dash comment to the end") << "x--5 y" << QStringList{"x", "--5 y"};
        QTest::newRow("directive line") << "  #foo bar" << QStringList{"  #foo", " ", "bar"};
        // The digraph %: counts as a # at the start of a line.
        QTest::newRow("directive digraph") << " %:include" << QStringList{" %:include"};
        // At the start of a line the # takes the next character whatever it is; after an x, as in
        // the next row, # and @ are two tokens.
        QTest::newRow("directive takes one character of any kind") << "#@ x" << QStringList{"#@", " ", "x"};
        QTest::newRow("unknown characters one by one") << "x#@" << QStringList{"x", "#", "@"};
    }

    void codeScannerTokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        CColorManager manager;
        CCodeScanner scanner(manager);
        scanner.setRange(text, 0, int(text.size()));
        QStringList got;
        // Offset and length describe the token returned last, so they are read before nextToken()
        // is called again.
        for (Token token = scanner.nextToken(); !token.isEOF(); token = scanner.nextToken())
            got << text.mid(scanner.getTokenOffset(), scanner.getTokenLength());
        // In each row the expected pieces join up to the whole text, blanks included, so a skipped
        // or repeated character would show.
        QCOMPARE(got, expected);
    }

    void messageStyles_data()
    {
        addStyleColumns();
        QTest::newRow("command word") << "Connected to the server" << "Connected" << "command";
        QTest::newRow("other words") << "Connected to the server" << " to the server" << "plain";
        QTest::newRow("command with a count") << "Copied 3 entries" << "Copied" << "command";
        // Message text has fewer rules than SQL: numbers, NULL and SQL keywords stay plain, while
        // quotes and dash comments keep their styles.
        QTest::newRow("digits stay plain") << "Copied 3 entries" << "3" << "plain";
        QTest::newRow("command in lower case") << "copied" << "copied" << "command";
        QTest::newRow("success word") << "Successfully processed" << "Successfully" << "success";
        QTest::newRow("second success word") << "Successfully processed" << "processed" << "success";
        QTest::newRow("error word") << "Error" << "Error" << "error";
        QTest::newRow("error in capitals") << "EXCEPTION" << "EXCEPTION" << "error";
        QTest::newRow("warning word") << "Skipping entry" << "Skipping" << "warning";
        QTest::newRow("NULL is plain") << "NULL TRUE" << "NULL TRUE" << "plain";
        QTest::newRow("SQL words are plain") << "select x" << "select" << "plain";
        QTest::newRow("operators are plain") << "a = (b)" << "= (b)" << "plain";
        // The apostrophe of an ordinary word opens a character too, but its colour stops at the
        // line end, so the next message is not affected.
        QTest::newRow("apostrophe opens a character") << "can't stop\nnext" << "'t stop" << "string";
        QTest::newRow("character ends at the line end") << "can't stop\nDeleted" << "Deleted" << "command";
        QTest::newRow("dash comment") << "done -- note" << "-- note" << "dashes";
    }

    void messageStyles() { verifyRow(CTextTools::Kind::Messages); }

    void colourManager()
    {
        CColorManager manager;
        // 0, 0, 153 is the #000099 of the keyword style above, and 255, 190, 34 the #ffbe22 of the
        // warning style.
        QCOMPARE(manager.getColor(QStringLiteral("c_keyword")), QColor(0, 0, 153));
        QCOMPARE(manager.getColor(QStringLiteral("warning_color")), QColor(255, 190, 34));
        // An unknown name gives an invalid colour and does not throw.
        QVERIFY(!manager.getColor(QStringLiteral("never_bound")).isValid());
        // A name that is bound cannot be bound again; it has to be unbound first, as the lines
        // below do.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, manager.bindColor(QStringLiteral("c_keyword"), Qt::red));
        manager.unbindColor(QStringLiteral("c_keyword"));
        QVERIFY(!manager.getColor(QStringLiteral("c_keyword")).isValid());
        manager.bindColor(QStringLiteral("c_keyword"), Qt::red);
        QCOMPARE(manager.getColor(QStringLiteral("c_keyword")), QColor(Qt::red));
    }
};

// Documents with layouts and fonts need a GUI application object, which this main creates.
QTEST_MAIN(tst_CSourceHighlighter)
#include "tst_CSourceHighlighter.moc"
