/*
 * Checks how schema and entry names are ordered, how an entry's object classes mark it as group or
 * person, and how the comparator folds case. The _data functions feed the test of the same name
 * one case per row. Neither a server nor a GUI is needed.
 */
#include "schema/OidNameRow.h"
#include "schema/SortableNameRow.h"
#include "schema/StringComparator.h"

#include <QTest>

#include <algorithm>
#include <map>

class TestNameRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oidNameRowOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // Both fold to the same text, so the exact comparison decides: 'N' is 78 and 'n' is 110,
        // which puts the capital first.
        QTest::newRow("case then exact") << QStringList{"name", "Name"} << QStringList{"Name", "name"};
        QTest::newRow("folded first") << QStringList{"name", "Description"} << QStringList{"Description", "name"};
        // Exact order would put the capital 'S' first. Folded, "syntax" is a prefix of the other
        // name, and the shorter one leads.
        QTest::newRow("prefix first") << QStringList{"SYNTAX Description", "syntax"}
                                      << QStringList{"syntax", "SYNTAX Description"};
    }
    void oidNameRowOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QList<OidNameRow> rows;
        for (const QString &n : names)
            rows.append(OidNameRow(n, std::nullopt));
        std::sort(rows.begin(), rows.end());
        QStringList got;
        for (const OidNameRow &r : rows)
            got << r.name;
        QCOMPARE(got, sorted);
    }

    void sortableNameRowOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("ignoring case") << "ou=b,o=x" << "OU=A,o=x" << 1;
        QTest::newRow("exact tie-break") << "ou=A" << "ou=a" << -1;
        QTest::newRow("equal") << "ou=a" << "ou=a" << 0;
    }
    void sortableNameRowOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // The two rows differ in their first argument and in their flags, yet the "equal" case
        // expects 0: just the second argument may decide the order.
        const SortableNameRow ra(QStringLiteral("p"), a, QStringLiteral("true"), true, false);
        const SortableNameRow rb(QString(), b);
        const int c = ra.compareTo(rb);
        // Reduces the result to -1, 0 or 1, so its size does not matter.
        QCOMPARE((c > 0) - (c < 0), sign);
        QVERIFY(!rb.childHint.has_value());
        QVERIFY(!rb.isGroup && !rb.isPerson);
    }

    void classify_data()
    {
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("person");
        // The first class that marks a person or a group decides: "top" is passed over, "person"
        // sets the flag, and the group class after it changes nothing.
        QTest::newRow("person first") << QStringList{"top", "person", "groupOfNames"} << false << true;
        QTest::newRow("group first") << QStringList{"groupOfNames", "person"} << true << false;
        QTest::newRow("case ignored") << QStringList{"GROUPOFURLS"} << true << false;
        QTest::newRow("neither") << QStringList{"top", "device"} << false << false;
    }
    void classify()
    {
        QFETCH(QStringList, classes);
        QFETCH(bool, group);
        QFETCH(bool, person);
        // Both start as true, so the "neither" case fails unless classify() writes both flags.
        bool isGroup = true, isPerson = true;
        SortableNameRow::classify(classes, &isGroup, &isPerson);
        QCOMPARE(isGroup, group);
        QCOMPARE(isPerson, person);
    }

    void comparatorIsOneKeyForCase()
    {
        std::map<QString, int, StringComparator> map;
        map[QStringLiteral("cn")] = 1;
        map[QStringLiteral("CN")] = 2;
        QCOMPARE(map.size(), size_t(1));
        // The second assignment finds an equal key, so std::map keeps the first spelling and
        // replaces the value alone.
        QCOMPARE(map.begin()->first, QStringLiteral("cn"));
        QCOMPARE(map.begin()->second, 2);
        // Folding is per code unit: upper then lower, so 'ß' stays itself.
        QVERIFY(StringComparator::compareIgnoreCase(u"Stra\u00dfe", u"STRASSE") != 0);
        // U+00C4 and U+00E4 are single code units that fold to the same one, so this pair is
        // equal.
        QCOMPARE(StringComparator::compareIgnoreCase(u"\u00c4rger", u"\u00e4RGER"), 0);
    }
};

QTEST_GUILESS_MAIN(TestNameRows)
#include "tst_NameRows.moc"
