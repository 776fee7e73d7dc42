/*
 * Builds SQL statement texts from a kind, a level, a list of DNs and attribute rows, and compares
 * them with exact strings in which every blank and newline counts. The data rows describe
 * attributes as short strings; rowsOf turns these into AttributeRow values, and texts hands them
 * to SqlStatementTemplates::text together with isBinary. The menu labels are checked apart from
 * that, with no data table. Nothing here needs a directory server or a window, so the guiless main
 * is enough.
 */
#include "sql/workspace/SqlStatementTemplates.h"

#include <QTest>

using Kind = SqlStatementTemplates::Kind;
using Level = SqlStatementTemplates::Level;

// Test data columns store their values through Qt's meta types. The macro has to stand outside any
// namespace, which is why the two aliases are at file scope.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Level)

namespace {

// "name=value:type" per row; a value of "-" is empty.
QList<AttributeRow> rowsOf(const QStringList &descriptions)
{
    QList<AttributeRow> rows;
    for (const QString &description : descriptions) {
        // The first = and the last : are the borders, so a value may contain both characters. For
        // "MODIFIERSNAME=cn=admin:String" eq is 13 and colon is 22, and mid(14, 8) gives
        // "cn=admin".
        const qsizetype eq = description.indexOf(QLatin1Char('='));
        const qsizetype colon = description.lastIndexOf(QLatin1Char(':'));
        AttributeRow row;
        row.attributeName = description.left(eq);
        row.valueText = description.mid(eq + 1, colon - eq - 1);
        if (row.valueText == QLatin1String("-"))
            row.valueText.clear();
        row.typeText = description.mid(colon + 1);
        rows << row;
    }
    return rows;
}

// Passed to text() as the test for binary attributes. The comparison is exact, so a description
// must spell these names just like this to match.
bool isBinary(const QString &name)
{
    return name == QLatin1String("userPassword") || name == QLatin1String("jpegPhoto");
}

const QString john = QStringLiteral("cn=John,dc=example,dc=com");
// objectClass comes twice to show what a second value does: Insert repeats the column name, Update
// leaves both out. uidNumber is the row whose type is written without quotes.
const QStringList johnRows{QStringLiteral("cn=John:String"), QStringLiteral("objectClass=top:String"),
                           QStringLiteral("objectClass=person:String"), QStringLiteral("uidNumber=1234:Integer")};

} // namespace

class tst_SqlStatementTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Level>("level");
        QTest::addColumn<QStringList>("dns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");

        // A Select text shows nothing of the rows, yet it needs at least one: the same call
        // without rows gives an empty text further down.
        QTest::newRow("select base") << Kind::Select << Level::Base << QStringList{john} << johnRows
                                     << "SELECT FROM cn=John,dc=example,dc=com\nbasescope\n\n";
        QTest::newRow("select one level") << Kind::Select << Level::OneLevel << QStringList{john} << johnRows
                                          << "SELECT FROM cn=John,dc=example,dc=com\nonelevelscope\n\n";
        // Each DN gets a complete statement of its own, with the scope word repeated.
        QTest::newRow("select two items") << Kind::Select << Level::Subtree << QStringList{john, "ou=x,dc=y"}
                                          << johnRows
                                          << "SELECT FROM cn=John,dc=example,dc=com\nsubtreescope\n\n"
                                             "SELECT FROM ou=x,dc=y\nsubtreescope\n\n";
        // Both objectClass rows vanish, the String value is quoted and the Integer value is bare.
        // The comma follows cn only, since uidNumber is the last row written.
        QTest::newRow("update base") << Kind::Update << Level::Base << QStringList{john} << johnRows
                                     << "UPDATE cn=John,dc=example,dc=com SET \ncn='John',\nuidNumber=1234\nbasescope\n\n";
        QTest::newRow("update one level, counter bare")
            << Kind::Update << Level::OneLevel << QStringList{"ou=x"}
            << QStringList{"sn=Smith:String", "count=7:counter"} << "UPDATE ou=x SET \nsn='Smith',\ncount=7\nonelevelscope\n\n";
        // createTimeStamp is skipped, so the comma must depend on the rows really written and not
        // on the position in the list.
        QTest::newRow("update, a last row left out drops the comma")
            << Kind::Update << Level::Subtree << QStringList{"ou=x"}
            << QStringList{"cn=a:String", "createTimeStamp=2024:String"} << "UPDATE ou=x SET \ncn='a'\nsubtreescope\n\n";
        // Five rows, left out for differing reasons, among them an upper-case name and an empty
        // value. The head and the scope word stay although no assignment is left between them.
        QTest::newRow("update, everything left out")
            << Kind::Update << Level::Subtree << QStringList{"ou=x"}
            << QStringList{"objectClass=top:String", "userPassword=secret:String", "jpegPhoto={Binary Data}:Binary",
                           "MODIFIERSNAME=cn=admin:String", "mail=-:String"}
            << "UPDATE ou=x SET \nsubtreescope\n\n";
        QTest::newRow("update, a quote is not escaped")
            << Kind::Update << Level::Base << QStringList{"ou=x"} << QStringList{"sn=O'Brien:String"}
            << "UPDATE ou=x SET \nsn='O'Brien'\nbasescope\n\n";
        // Subtree is passed, but an Insert text has no scope word. The column list and the values
        // run in the same order, one column per value.
        QTest::newRow("insert") << Kind::Insert << Level::Subtree << QStringList{john} << johnRows
                                << "INSERT INTO  cn=John,dc=example,dc=com \n(cn,objectClass,objectClass,uidNumber) "
                                   "\n VALUES('John','top','person',1234)\n";
        // With no column left, both the bracketed list and the VALUES part go and only the head
        // line remains.
        QTest::newRow("insert, only left-out rows")
            << Kind::Insert << Level::Subtree << QStringList{"ou=x"} << QStringList{"userPassword=s:String"}
            << "INSERT INTO  ou=x \n";
        QTest::newRow("delete subtree") << Kind::Delete << Level::Subtree << QStringList{john} << johnRows
                                        << "DELETE FROM cn=John,dc=example,dc=com\nsubtreescope\n\n";
        QTest::newRow("select without rows") << Kind::Select << Level::Base << QStringList{john} << QStringList{}
                                             << QString();
        QTest::newRow("delete without rows") << Kind::Delete << Level::Base << QStringList{john} << QStringList{}
                                             << QString();
        // Here no row was given at all, which differs from rows that are all left out: the UPDATE
        // head is missing too, and only the newline and scope remain.
        QTest::newRow("update without rows") << Kind::Update << Level::Base << QStringList{john} << QStringList{}
                                             << "\nbasescope\n\n";
        // Two DNs without rows leave just two newlines.
        QTest::newRow("insert without rows") << Kind::Insert << Level::Base << QStringList{john, "ou=x"}
                                             << QStringList{} << "\n\n";
        // Rows alone give nothing: without a DN there is no statement to put them in.
        QTest::newRow("no item") << Kind::Update << Level::Base << QStringList{} << johnRows << QString();
    }

    void texts()
    {
        QFETCH(Kind, kind);
        QFETCH(Level, level);
        QFETCH(QStringList, dns);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        QCOMPARE(SqlStatementTemplates::text(kind, level, dns, rowsOf(rows), isBinary), expected);
    }

    void itemTexts()
    {
        QCOMPARE(SqlStatementTemplates::itemText(Kind::Select, Level::Base), "Select this record only - basescope");
        QCOMPARE(SqlStatementTemplates::itemText(Kind::Update, Level::OneLevel),
                 "Update immediate children only - onelevelscope");
        QCOMPARE(SqlStatementTemplates::itemText(Kind::Delete, Level::Subtree),
                 "Delete this record and all children - subtreescope");
        // The Insert label names no scope, although a level has to be passed.
        QCOMPARE(SqlStatementTemplates::itemText(Kind::Insert, Level::Base), "Copy Insert Statement");
    }
};

QTEST_GUILESS_MAIN(tst_SqlStatementTemplates)
#include "tst_SqlStatementTemplates.moc"
