/*
 * Checks the rows of an LDAP search filter and the text built from them, without any widgets.
 * Tests edit rows by index, then compare the preview, the row count and the serialized text; the
 * load tests go the other way, from text to rows. They share one schema, which initTestCase fills
 * before the others run, while each test makes its own models. After initRows, index 0 is a blank
 * row and index 1 the first filter row, so the literal indices below hold just for the edits made
 * up to that point.
 */
#include "ldap/LdapSchema.h"
#include "schema/SchemaCache.h"
#include "search/FilterRowModel.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Kind = FilterRowModel::RowKind;

namespace {

// The line for an untouched first row. Its ten fields are split by #42, and the join word, the
// value and the spacer fields between them are empty.
const QString defaultRow = QStringLiteral("#42#42objectClass#42#42Begining With#42#42#42#42add#42sub\n");

// Builds one saved line from ten fields. Field 0 is the join word, 2 the attribute, 4 the
// condition and 6 the value; the odd ones between stay empty. For "Or", "sn", "Equal To", "li" the
// result is Or#42#42sn#42#42Equal To#42#42li#42#42add#42sub plus a line feed.
QString rowLine(const QString &join, const QString &attribute, const QString &condition, const QString &value)
{
    return QStringList{join, "", attribute, "", condition, "", value, "", "add", "sub"}.join("#42") + "\n";
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened from looking like an empty one, so a
    // comparison with saved bytes fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFilterRowModel : public QObject
{
    Q_OBJECT

    SchemaCache m_schema;

    // Fills the rows of the table's example: a top-level group "cn Equal To
    // jo" Or "sn Equal To li", and a join holding "ou Equal To a".
    static void composeExample(FilterRowModel &model)
    {
        // Needed first: the calls below address row 1, which initRows creates.
        model.initRows();
        model.setAttribute(1, "cn");
        model.setCondition(1, "Equal To");
        model.setValue(1, "jo");
        model.addRowBelow(1);
        model.setAttribute(2, "sn");
        model.setCondition(2, "Equal To");
        model.setValue(2, "li");
        model.setGroupJoinWord(FilterRowModel::TopLevelGroup, "Or");
        model.addJoin(true);
        // The blank row, the two filter rows and the four rows of the join make 7, so the join's
        // own filter row is at 6.
        const int last = model.rowCount() - 1;
        model.setAttribute(last, "ou");
        model.setCondition(last, "Equal To");
        model.setValue(last, "a");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // "ou" is left out on purpose of what the tests may assume: they set it as an attribute
        // all the same, so a row's attribute need not come from the schema.
        m_schema.setSchema(LdapSchema::fromDefinitions(
            {"( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
             "( 2.5.4.3 NAME ( 'cn' 'commonName' ) SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
             "( 2.5.4.4 NAME ( 'sn' 'surname' ) SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )"},
            {"( 2.5.6.0 NAME 'top' ABSTRACT MUST objectClass )"}));
        // Comes after setSchema, since the maps are built from the schema set there.
        m_schema.buildSchemaMaps();
    }

    void firstRowDefaults()
    {
        FilterRowModel model(&m_schema);
        model.initRows();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rows()[0].kind, Kind::Blank);
        const FilterRowModel::Row &first = model.rows()[1];
        QCOMPARE(first.kind, Kind::Filter);
        QVERIFY(!first.hasJoinWord);
        QCOMPARE(first.attribute, QStringLiteral("objectClass"));
        QCOMPARE(first.condition, QStringLiteral("Begining With"));
        // "Begining With" puts a star after the value. The value is still empty, so a star alone
        // is left, which in LDAP tests for presence.
        QCOMPARE(model.preview(), QStringLiteral("(objectClass=*)"));
        QCOMPARE(model.serializeRows(), "Empty\n" + defaultRow);
        QVERIFY(!model.isWide());

        // Without any attribute types the row has no attribute; a schema
        // without objectClass gives its first name.
        SchemaCache empty;
        FilterRowModel bare(&empty);
        bare.initRows();
        QCOMPARE(bare.rows()[1].attribute, QString());
        SchemaCache people;
        people.setSchema(LdapSchema::fromDefinitions(
            {"( 2.5.4.4 NAME 'sn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
             "( 2.5.4.3 NAME 'cn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )"},
            {}));
        // "sn" is defined before "cn", yet "cn" is expected below: the first name goes by name
        // order, not by order of definition.
        people.buildSchemaMaps();
        FilterRowModel named(&people);
        named.initRows();
        QCOMPARE(named.rows()[1].attribute, QStringLiteral("cn"));
    }

    // Every edit recomputes the preview, as the rows are built up.
    void livePreview()
    {
        FilterRowModel model(&m_schema);
        // Watches from before initRows, so the signals of every edit below are recorded.
        QSignalSpy previews(&model, &FilterRowModel::previewChanged);
        model.initRows();
        model.setAttribute(1, "cn");
        model.setCondition(1, "Equal To");
        model.setValue(1, "jo");
        QCOMPARE(model.preview(), QStringLiteral("(cn=jo)"));
        model.setNegated(true);
        QCOMPARE(model.preview(), QStringLiteral("(!(cn=jo))"));
        model.setNegated(false);
        // The signal carries the new text as its first argument, so a listener need not ask the
        // model for it.
        QCOMPARE(previews.constLast().constFirst().toString(), QStringLiteral("(cn=jo)"));

        // A second row turns the single item into an And join of both.
        model.addRowBelow(1);
        // The new row joins the group of the row it was added below, and as a second member it
        // gets a join word.
        QCOMPARE(model.rows()[2].group, FilterRowModel::TopLevelGroup);
        QVERIFY(model.rows()[2].hasJoinWord);
        QVERIFY(model.isWide());
        QCOMPARE(model.preview(), QStringLiteral("(&(cn=jo)(objectClass=*))"));
        model.setAttribute(2, "sn");
        model.setCondition(2, "Equal To");
        model.setValue(2, "li");
        model.setGroupJoinWord(FilterRowModel::TopLevelGroup, "Or");
        QCOMPARE(model.preview(), QStringLiteral("(|(cn=jo)(sn=li))"));

        // A row added later to the group shows the group's word.
        model.addRowBelow(2);
        QCOMPARE(model.serializeRows().split('\n').at(3).section("#42", 0, 0), QStringLiteral("Or"));
        QVERIFY(model.removeFilterRow(3));
        // Two filter rows remain in the group, so the join-word column is still wanted.
        QVERIFY(model.isWide());

        model.addJoin(true);
        // With a join present, the top-level word becomes the outer operator and both groups
        // become its operands. The join's group keeps its own (&...) even around a single
        // condition, whereas a lone top-level row without joins is written bare.
        QCOMPARE(model.preview(), QStringLiteral("(&(|(cn=jo)(sn=li))(&(objectClass=*)))"));
        const int last = model.rowCount() - 1;
        model.setAttribute(last, "ou");
        model.setCondition(last, "Equal To");
        model.setValue(last, "a");
        QCOMPARE(model.preview(), QStringLiteral("(&(|(cn=jo)(sn=li))(&(ou=a)))"));
        // The negation wraps the finished filter as a whole, outside the top-level operator.
        model.setNegated(true);
        QCOMPARE(model.preview(), QStringLiteral("(!(&(|(cn=jo)(sn=li))(&(ou=a))))"));
        // Changes the outermost operator alone; the words inside the two groups stay "Or" and
        // "And".
        model.setTopLevelJoinWord("Or");
        QCOMPARE(model.preview(), QStringLiteral("(!(|(|(cn=jo)(sn=li))(&(ou=a))))"));

        // What the user typed reaches the filter unchanged.
        model.setNegated(false);
        model.setCondition(last, "Containing");
        model.setValue(last, "a*)(b\\2a");
        // The C++ literal stands for a*)(b\2a. "Containing" adds a star on each side of it, so the
        // item reads (ou=*a*)(b\2a*).
        QCOMPARE(model.preview(), QStringLiteral("(|(|(cn=jo)(sn=li))(&(ou=*a*)(b\\2a*)))"));
    }

    void removingRows()
    {
        FilterRowModel model(&m_schema);
        model.initRows();
        // Created after initRows so that the count further down covers just the edits of this
        // test.
        QSignalSpy layouts(&model, &FilterRowModel::layoutStateChanged);

        // The top-level group's first row cannot be removed alone.
        QVERIFY(!model.removeFilterRow(1));
        QCOMPARE(model.rowCount(), 2);

        model.addRowBelow(1);
        model.addRowBelow(2);
        QVERIFY(model.removeFilterRow(3));
        QVERIFY(model.isWide());
        // Removing the second of exactly two rows makes the table narrow.
        QVERIFY(model.removeFilterRow(2));
        QVERIFY(!model.isWide());
        // Of the four edits so far two change the layout: the first added row makes it wide and
        // the last removal makes it narrow. Going from two rows to three and back signals nothing.
        QCOMPARE(layouts.size(), 2);
        QCOMPARE(model.preview(), QStringLiteral("(objectClass=*)"));

        // A join's first row goes only with its join; joins leave the layout.
        model.addJoin(true);
        // A join added with a filter row takes four rows, here 2 to 5: three for the join, with
        // its header in the middle at 3, then the filter row at 5.
        QCOMPARE(model.rowCount(), 6);
        QVERIFY(!model.removeFilterRow(5));
        model.addRowBelow(5);
        QVERIFY(model.removeFilterRow(6));
        // Bringing a join's group back to one row does not narrow the table, unlike the same step
        // in the top-level group.
        QVERIFY(model.isWide());
        model.addJoin(false);
        // addJoin(false) adds a join without a filter row, which shows up as the empty operand
        // (&).
        QCOMPARE(model.preview(), QStringLiteral("(&(&(objectClass=*))(&(objectClass=*))(&))"));
        // A join is removed by the index of its header. All four rows of the first join go, 9 - 4
        // = 5, and the second join moves up so that its header is at 3 again. That is why the next
        // call uses the same index.
        model.removeJoin(3);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.rows()[3].kind, Kind::JoinHeader);
        QCOMPARE(model.preview(), QStringLiteral("(&(&(objectClass=*))(&))"));
        model.removeJoin(3);
        QCOMPARE(model.rowCount(), 2);
        // With the last join gone the outer operator and the group's own (&...) both disappear,
        // and the single condition is bare again.
        QCOMPARE(model.preview(), QStringLiteral("(objectClass=*)"));
        QVERIFY(model.isWide());

        // Clearing leaves the preview, the top-level word and the layout.
        model.setTopLevelJoinWord("Or");
        const QString before = model.preview();
        // Clearing does not recompute the preview, so it goes on showing the filter of the rows
        // just removed.
        model.clearRows();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.preview(), before);
        QCOMPARE(model.topLevelJoinWord(), QStringLiteral("Or"));
        QVERIFY(model.isWide());
    }

    void loadText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<int>("rows");

        const QString example = "Empty\n" + rowLine("", "cn", "Equal To", "jo") + rowLine("Or", "sn", "Equal To", "li")
                                + "AndJoin\n" + rowLine("", "ou", "Equal To", "a");
        // Seven rows: the blank one, two filter rows, three for the AndJoin line and the filter
        // row inside that join.
        QTest::newRow("example") << example << "(&(|(cn=jo)(sn=li))(&(ou=a)))" << 7;
        // "Present" ignores the value "x" and tests for any value. Without the blank row even a
        // single condition stays wrapped in its group's operator.
        QTest::newRow("no leading blank row") << rowLine("", "cn", "Present", "x") << "(&(cn=*))" << 1;
        // Two rows and no blank row: both conditions count, not the second alone.
        QTest::newRow("two rows, no blank row")
            << rowLine("", "cn", "Equal To", "a") + rowLine("And", "sn", "Equal To", "b") << "(&(cn=a)(sn=b))" << 2;
        // Each join line gives three rows, so 2 + 2 * 3 = 8. The outer operator comes from the
        // join lines, while the groups, having no word of their own, fall back to And.
        QTest::newRow("joins without rows") << "Empty\n" + rowLine("", "cn", "Equal To", "a") + "OrJoin\nOrJoin\n"
                                            << "(|(&(cn=a))(&)(&))" << 8;
        // The separator is not escaped inside a value. "a#42b" splits in two, field 6 is "a", and
        // the surplus field does not make the line an error.
        QTest::newRow("value holding #42") << "Empty\n" + rowLine("", "cn", "Equal To", "a#42b") << "(cn=a)" << 2;
        QTest::newRow("lower-case and is a first row")
            << "Empty\n" + rowLine("", "cn", "Equal To", "a") + rowLine("and", "sn", "Equal To", "b") + "\n\n"
            << "(&(cn=a)(sn=b))" << 3;
        // Condition words are matched by case. A word that is not known still loads as a row, but
        // it contributes nothing to the preview.
        QTest::newRow("unknown condition word") << "Empty\n" + rowLine("", "cn", "equal to", "a") << "" << 2;
        // Empty text is valid: it leaves no rows at all, and the top-level group becomes an empty
        // (&).
        QTest::newRow("empty text") << "" << "(&)" << 0;
    }

    void loadText()
    {
        QFETCH(QString, text);
        QFETCH(QString, preview);
        QFETCH(int, rows);
        FilterRowModel model(&m_schema);
        model.initRows();
        // An empty optional means success. The row from initRows is replaced, not added to, so the
        // counts are those of the text alone.
        QCOMPARE(model.loadRows(text), std::nullopt);
        QCOMPARE(model.preview(), preview);
        QCOMPARE(model.rowCount(), rows);
        // Loaded rows are shown wide whatever their number, even a single one.
        QVERIFY(model.isWide());
    }

    void loadDetails()
    {
        FilterRowModel model(&m_schema);
        QVERIFY(!model.loadRows("Empty\n" + rowLine("", "cn", "Equal To", "a#42b")));
        QCOMPARE(model.rows()[1].value, QStringLiteral("a"));
        // Saving after such a load writes the shortened value, so the part after the separator is
        // gone from the text too.
        QCOMPARE(model.serializeRows(), "Empty\n" + rowLine("", "cn", "Equal To", "a"));

        QVERIFY(!model.loadRows("Empty\n" + rowLine("", "cn", "equal to", "a")));
        // The unknown word is dropped rather than kept, so it would not be written back either.
        QCOMPARE(model.rows()[1].condition, QString());

        // The join word comes from the start of the line and sets the group's.
        QVERIFY(!model.loadRows(rowLine("", "cn", "Equal To", "a") + rowLine("Order", "sn", "Equal To", "b")
                                + "AndJoin\n" + rowLine("And", "ou", "Equal To", "c")));
        // "Order" begins with "Or", and that is enough to be read as the word.
        QCOMPARE(model.groupJoinWord(FilterRowModel::TopLevelGroup), QStringLiteral("Or"));
        // This text has no "Empty" line, so rows count from the first filter row: cn is 0, sn is
        // 1, the join takes 2 to 4 and ou is 5.
        QVERIFY(model.rows()[1].hasJoinWord);
        QCOMPARE(model.rows()[5].kind, Kind::Filter);
        // The word written in the line decides, not the position: ou is the first row of its join
        // and still has a join word.
        QVERIFY(model.rows()[5].hasJoinWord);
        QCOMPARE(model.topLevelJoinWord(), QStringLiteral("And"));
        QCOMPARE(model.preview(), QStringLiteral("(&(|(cn=a)(sn=b))(&(ou=c)))"));
    }

    // A text that does not read changes nothing: not the rows, not the
    // preview, not the join words.
    void malformedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString good = rowLine("", "cn", "Equal To", "a");
        // Lines are numbered from 1, with "Empty" counted. An empty line between rows is an error,
        // whereas loadText_data accepts empty lines at the end.
        QTest::newRow("empty line") << "Empty\n" + good + "\n" + good << "line 3: not a filter row";
        QTest::newRow("too few fields") << "Empty\n" + good + "#42#42cn#42#42Equal To\n" << "line 3: not a filter row";
        QTest::newRow("only separators") << "#42#42#42#42#42#42#42#42\n" + good << "line 1: not a filter row";
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\x7f#42\xff") << "line 1: not a filter row";
        // The two lines before the bad one are valid and carry "Or" for the top level and for a
        // group, so a load that applied lines as it read them would be noticed.
        QTest::newRow("bad line after joins") << "OrJoin\n" + rowLine("Or", "cn", "Equal To", "a") + "x\n"
                                              << "line 3: not a filter row";
        // Each of these lines is valid by itself; the number of them is what fails, so the message
        // gives the count and no line number.
        QTest::newRow("too many lines") << QStringLiteral("AndJoin\n").repeated(FilterRowModel::MaxLines + 1)
                                        << QStringLiteral("%1 lines").arg(FilterRowModel::MaxLines + 1);
    }

    void malformedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        FilterRowModel model(&m_schema);
        model.initRows();
        model.setValue(1, "before");
        model.addRowBelow(1);
        const QString rows = model.serializeRows();
        const QString preview = model.preview();
        // Created after the edits above, so any reset it records can come only from the failed
        // load.
        QSignalSpy resets(&model, &FilterRowModel::rowsReset);
        // ignoreMessage also fails the test if the warning never appears. The text is escaped
        // because the message is matched as a regular expression.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(error)));
        const std::optional<QString> failed = model.loadRows(text);
        QVERIFY(failed);
        QVERIFY2(failed->contains(error), qPrintable(*failed));
        QCOMPARE(model.serializeRows(), rows);
        QCOMPARE(model.preview(), preview);
        // The "bad line after joins" case starts with OrJoin, so "And" here shows that the word
        // was not taken over.
        QCOMPARE(model.topLevelJoinWord(), QStringLiteral("And"));
        QCOMPARE(resets.count(), 0);
    }

    // As many lines as may be read load whole, each join once.
    void largestText()
    {
        FilterRowModel model(&m_schema);
        model.initRows();
        QSignalSpy previews(&model, &FilterRowModel::previewChanged);
        QString text = QStringLiteral("Empty\n") + rowLine("", "cn", "Equal To", "a");
        // "Empty" and the filter row use up two lines, which leaves MaxLines - 2 joins of three
        // rows each, the sum expected below.
        while (text.count(QLatin1Char('\n')) < FilterRowModel::MaxLines)
            text += QStringLiteral("OrJoin\n");
        QCOMPARE(model.loadRows(text), std::nullopt);
        QCOMPARE(model.rowCount(), 2 + 3 * (FilterRowModel::MaxLines - 2));
        // The preview is computed once for the whole text, not once per line, which matters at
        // this size.
        QCOMPARE(previews.count(), 1);
        QVERIFY(model.preview().startsWith(QStringLiteral("(|(&(cn=a))(&)(&)")));
    }

    // Saving and reading back reproduces the rows, groups, join words,
    // top-level word and values, and the file byte for byte.
    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FilterRowModel model(&m_schema);
        composeExample(model);
        model.addRowBelow(model.rowCount() - 1);
        // Letters outside ASCII show that the file is written and read as UTF-8, and the brackets
        // and the star must come back as typed.
        model.setValue(model.rowCount() - 1, "Jürgen (Müller)*");
        model.setGroupJoinWord(model.rows().constLast().group, "Or");
        // A join without filter rows has to survive the file as well.
        model.addJoin(false);
        model.setTopLevelJoinWord("Or");
        const QString path = dir.filePath("ldapfilter.txt");
        QCOMPARE(model.saveRowsToFile(path), std::nullopt);
        const QByteArray saved = readAll(path);
        QCOMPARE(saved, model.serializeRows().toUtf8());
        // Pins the layout on disk. Comparing a saved file with a reloaded one would not notice a
        // change made to both writing and reading.
        QVERIFY(saved.startsWith("Empty\n#42#42cn#42#42Equal To#42#42jo#42#42add#42sub\nOr#42#42sn#42"));

        FilterRowModel reloaded(&m_schema);
        reloaded.initRows();
        QCOMPARE(reloaded.loadRowsFromFile(path), std::nullopt);
        QCOMPARE(reloaded.preview(), model.preview());
        QCOMPARE(reloaded.rowCount(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row) {
            const FilterRowModel::Row &a = model.rows()[row];
            const FilterRowModel::Row &b = reloaded.rows()[row];
            QCOMPARE(b.kind, a.kind);
            QCOMPARE(b.hasJoinWord, a.hasJoinWord);
            QCOMPARE(b.attribute, a.attribute);
            QCOMPARE(b.condition, a.condition);
            QCOMPARE(b.value, a.value);
            // The groups are compared through their join words, each looked up in its own model,
            // so the two models need not number their groups alike.
            if (a.kind == Kind::Filter)
                QCOMPARE(reloaded.groupJoinWord(b.group), model.groupJoinWord(a.group));
        }
        QCOMPARE(reloaded.topLevelJoinWord(), QStringLiteral("Or"));
        const QString again = dir.filePath("again.txt");
        QCOMPARE(reloaded.saveRowsToFile(again), std::nullopt);
        QCOMPARE(readAll(again), saved);

        // Files edited elsewhere may end their lines in CR LF or CR.
        for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\r")}) {
            QByteArray other = saved;
            other.replace("\n", lineEnd);
            FilterRowModel fromOther(&m_schema);
            QCOMPARE(fromOther.loadRowsFromBytes(other), std::nullopt);
            // Whatever line ends were read, the text is written with line feeds again.
            QCOMPARE(fromOther.serializeRows().toUtf8(), saved);
        }
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        FilterRowModel model(&m_schema);
        composeExample(model);
        const QString text = model.serializeRows();

        // A file that cannot be read leaves the rows as they were.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot open .*missing.txt"));
        QVERIFY(model.loadRowsFromFile(dir.filePath("missing.txt")));
        QCOMPARE(model.serializeRows(), text);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write "));
        // Saving does not create missing folders, so this path cannot be opened for writing.
        QVERIFY(model.saveRowsToFile(dir.filePath("no/such/folder/ldapfilter.txt")));
        QCOMPARE(model.serializeRows(), text);

        // A bad line in a file is named with the file's path; the rows stay.
        const QString bad = dir.filePath("bad.txt");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // rowLine already ends in a line feed, so the next CR LF closes an empty third line. CR LF
        // must count as one line end, or the error would carry another number. The valid OrJoin
        // after it must not be applied.
        file.write("Empty\r\n" + rowLine("", "cn", "Equal To", "a").toUtf8() + "\r\nOrJoin\r\n");
        // Closing writes out the buffered bytes before the model opens the same file.
        file.close();
        const QString preview = model.preview();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad.txt, line 3: not a filter row"));
        std::optional<QString> error = model.loadRowsFromFile(bad);
        QVERIFY(error && error->contains(bad));
        QCOMPARE(model.serializeRows(), text);
        QCOMPARE(model.preview(), preview);

        // A file larger than a filter file may be is not read.
        const QString large = dir.filePath("large.txt");
        QFile big(large);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Six bytes over the limit. The expected message is about the size, not about the row of x
        // characters, which would not read as a filter row.
        big.write("Empty\n" + QByteArray(FilterRowModel::MaxFileBytes, 'x'));
        big.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("large.txt is larger than"));
        error = model.loadRowsFromFile(large);
        QVERIFY(error && error->contains(large));
        QCOMPARE(model.serializeRows(), text);
    }
};

// Runs with a core application and no GUI, so the model must not come to depend on widgets.
QTEST_GUILESS_MAIN(TestFilterRowModel)
#include "tst_FilterRowModel.moc"
