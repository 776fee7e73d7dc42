/*
 * Pins the exact text produced when a condition word, an attribute and a value become one filter
 * item, and when several items are joined into one filter. The builder functions are static, so no
 * row depends on an earlier one. Condition and join words act as lookup keys: the same strings
 * fill the combos, choose the template and appear in these tables, so a change to a word has to be
 * made in all of them together.
 */
#include "schema/SchemaCache.h"
#include "ldap/LdapFilterConditionBuilder.h"

#include <QtTest>

class tst_LdapFilterConditionBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordLists();
    // Qt Test runs a slot named like a test plus _data first, then calls the test once for each
    // row it added; the pairing is by name only.
    void buildCondition_data();
    void buildCondition();
    void joinConditions_data();
    void joinConditions();
};

void tst_LdapFilterConditionBuilder::wordLists()
{
    QCOMPARE(LdapFilterConditionBuilder::joinWords(), (QStringList{"And", "Or"}));
    const QStringList &words = LdapFilterConditionBuilder::conditionWords();
    // Eight conditions, each followed by its negation, so plain words have even indexes: Present
    // is the seventh pair and sits at 2 * 6 = 12.
    QCOMPARE(words.size(), 16);
    QCOMPARE(words.first(), QStringLiteral("Begining With"));
    QCOMPARE(words.at(12), QStringLiteral("Present"));
    QCOMPARE(words.last(), QStringLiteral("Not Similar To"));
    // The filter dialogs fill their combos from the session's schema cache:
    // every word there must build an item.
    const SchemaCache cache;
    QCOMPARE(cache.conditionWords(), words);
    QCOMPARE(cache.joinWords(), LdapFilterConditionBuilder::joinWords());
}

void tst_LdapFilterConditionBuilder::buildCondition_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("item");

    // The whole condition table with attribute cn and value jo.
    const char *table[][2] = {
        {"Begining With", "(cn=jo*)"},
        {"Not Begining With", "(!(cn=jo*))"},
        {"Containing", "(cn=*jo*)"},
        {"Not Containing", "(!(cn=*jo*))"},
        {"Equal To", "(cn=jo)"},
        {"Not Equal To", "(!(cn=jo))"},
        {"Ending in", "(cn=*jo)"},
        {"Not Ending in", "(!(cn=*jo))"},
        {"Greater Than or Equal to", "(cn>=jo)"},
        {"Not Greater Than or Equal to", "(!(cn>=jo))"},
        {"Less Than or Equal to", "(cn<=jo)"},
        {"Not Less Than or Equal to", "(!(cn<=jo))"},
        {"Present", "(cn=*)"},
        {"Not Present", "(!(cn=*))"},
        {"Similar To", "(cn~=jo)"},
        {"Not Similar To", "(!(cn~=jo))"},
    };
    // The condition word also serves as the row name, so a failure names the word. The const char
    // pointers are converted to QString when streamed, which matches the column type.
    for (const auto &row : table)
        QTest::newRow(row[0]) << row[0] << "cn" << "jo" << row[1];

    QTest::newRow("present ignores the value") << "Present" << "cn" << "anything" << "(cn=*)";
    QTest::newRow("empty value equal") << "Equal To" << "cn" << "" << "(cn=)";
    // The wildcard is added even when there is nothing to put beside it: "" + "*" gives the same
    // text as Present, and Containing below gives two stars.
    QTest::newRow("empty value beginning") << "Begining With" << "cn" << "" << "(cn=*)";
    QTest::newRow("empty value containing") << "Containing" << "cn" << "" << "(cn=**)";
    QTest::newRow("empty attribute") << "Equal To" << "" << "x" << "(=x)";
    QTest::newRow("value not escaped") << "Equal To" << "cn" << "a*(b)\\" << "(cn=a*(b)\\)";
    // Words are matched exactly, letter case and blanks included. A word that isn't in the table
    // yields an empty string instead of a filter.
    QTest::newRow("other letter case") << "equal to" << "cn" << "jo" << "";
    QTest::newRow("trailing blank") << "Equal To " << "cn" << "jo" << "";
    QTest::newRow("no condition word") << "Matches" << "cn" << "jo" << "";
}

void tst_LdapFilterConditionBuilder::buildCondition()
{
    QFETCH(QString, word);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(QString, item);
    QCOMPARE(LdapFilterConditionBuilder::buildCondition(word, attribute, value), item);
}

void tst_LdapFilterConditionBuilder::joinConditions_data()
{
    using Items = QList<std::optional<QString>>;
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("join");
    QTest::addColumn<bool>("negate");
    QTest::addColumn<QString>("filter");

    const Items ab{QStringLiteral("(a=1)"), QStringLiteral("(b=2)")};
    QTest::newRow("or") << ab << "Or" << false << "(|(a=1)(b=2))";
    QTest::newRow("and negated") << ab << "And" << true << "(!(&(a=1)(b=2)))";
    // Only the exact word "Or" selects "|"; other text, the empty word included, falls to "&".
    QTest::newRow("lower-case or is and") << ab << "or" << false << "(&(a=1)(b=2))";
    QTest::newRow("empty join word") << ab << "" << false << "(&(a=1)(b=2))";
    QTest::newRow("single item wrapped") << Items{QStringLiteral("(cn=a)")} << "And" << false << "(&(cn=a))";
    // An absent item and an empty string both add no text, but the outer brackets and the operator
    // are still written.
    const Items nothing{std::nullopt, QString(), std::nullopt};
    QTest::newRow("nothing and") << nothing << "And" << false << "(&)";
    QTest::newRow("nothing or") << nothing << "Or" << false << "(|)";
    // Negation wraps the finished join, so "(&)" becomes "(!(&))"; the items themselves stay as
    // they are.
    QTest::newRow("nothing negated") << nothing << "And" << true << "(!(&))";
    QTest::newRow("absent skipped") << Items{QStringLiteral("(a=1)"), std::nullopt, QStringLiteral("(c=3)")} << "Or"
                                    << false << "(|(a=1)(c=3))";
}

void tst_LdapFilterConditionBuilder::joinConditions()
{
    using Items = QList<std::optional<QString>>;
    // The fetched type has to be the one given to addColumn, hence the same alias in both
    // functions.
    QFETCH(Items, items);
    QFETCH(QString, join);
    QFETCH(bool, negate);
    QFETCH(QString, filter);
    QCOMPARE(LdapFilterConditionBuilder::joinConditions(items, join, negate), filter);
}

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included after
// it; otherwise the meta-object is missing at link time.
QTEST_GUILESS_MAIN(tst_LdapFilterConditionBuilder)
#include "tst_LdapFilterConditionBuilder.moc"
