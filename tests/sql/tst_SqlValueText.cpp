/*
 * Checks how values become text and types on their way into result sets, and how a result set
 * built from lists or maps is walked. Number, integer and timestamp conversions are tried at their
 * limits, then the rule by which the first filled value fixes a column's type. The last test steps
 * through ObjRS objects with next() and reads them before, on and after their rows.
 */
#include "sql/bridge/LdapRowStore.h"
#include "sql/bridge/ObjRS.h"
#include "sql/bridge/SqlValueText.h"

#include <QTest>

#include <limits>

class tst_SqlValueText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A number is written plainly from 0.001 up to just below ten million, and with a mantissa and
    // an exponent outside that range. Either way at least one digit follows the point: 3 gives
    // "3.0" and 1e10 gives "1.0E10".
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 3.0 << "3.0";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("negative") << -42.125 << "-42.125";
        QTest::newRow("smallest plain") << 0.001 << "0.001";
        QTest::newRow("below plain") << 0.0001 << "1.0E-4";
        QTest::newRow("largest plain") << 9999999.0 << "9999999.0";
        QTest::newRow("ten million") << 1e7 << "1.0E7";
        QTest::newRow("big") << 1e10 << "1.0E10";
        QTest::newRow("mantissa digits") << 1.25e-5 << "1.25E-5";
        // The fewest digits that read back as the same value, not the longer exact expansion of
        // the binary number.
        QTest::newRow("shortest digits") << 0.1 << "0.1";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(SqlValueText::numberText(value), expected);
    }

    void floatTextsUseTheFloatsOwnDigits()
    {
        // A float needs its own overload: widened to double first, 0.1f would come out as
        // 0.10000000149011612.
        QCOMPARE(SqlValueText::numberText(0.1f), QStringLiteral("0.1"));
        QCOMPARE(SqlValueText::numberText(1.5e10f), QStringLiteral("1.5E10"));
    }

    void integersAndTheirErrors()
    {
        QCOMPARE(SqlValueText::parseInteger("-42", INT_MIN, INT_MAX), -42);
        QCOMPARE(SqlValueText::parseInteger("+7", INT_MIN, INT_MAX), 7);
        // The first four are not whole numbers at all, while "128" is one but lies just above the
        // upper limit of 127. Both cases raise the same error.
        for (const char *bad : {"", "abc", "4 2", "1.5", "128"})
            QVERIFY_THROWS_EXCEPTION(NumberFormatError, SqlValueText::parseInteger(QString::fromLatin1(bad), -128, 127));
        QCOMPARE(SqlValueText::timestampText(QDateTime(QDate(2008, 3, 25), QTime(12, 30, 0))),
                 QStringLiteral("2008-03-25 12:30:00.0"));
        // The fraction loses its trailing zeros, so 250 ms gives ".25", but it keeps at least one
        // digit, as the ".0" above shows.
        QCOMPARE(SqlValueText::timestampText(QDateTime(QDate(2008, 3, 25), QTime(12, 30, 0, 250))),
                 QStringLiteral("2008-03-25 12:30:00.25"));
    }

    void firstValueDecidesTheColumnType_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("date") << "2008-03-25" << 91;
        QTest::newRow("time") << "12:30:00" << 92;
        QTest::newRow("timestamp") << "2008-03-25 12:30:00" << 93;
        QTest::newRow("timestamp with fraction") << "2008-03-25 12:30:00.5" << 93;
        QTest::newRow("double") << "3.5" << 8;
        QTest::newRow("integer") << "42" << 4;
        // Leading digits are enough for a number: "42abc" counts as an integer, and the object
        // identifier in the next row as a double. A hyphen after the digits, as in "2008-03" or
        // "555-1234", gives 12, the same as a plain word.
        QTest::newRow("digits first is enough") << "42abc" << 4;
        QTest::newRow("an oid") << "1.2.840.113556" << 8;
        QTest::newRow("half a date") << "2008-03" << 12;
        QTest::newRow("a phone number") << "555-1234" << 12;
        QTest::newRow("a word") << "abc" << 12;
    }

    void firstValueDecidesTheColumnType()
    {
        QFETCH(QString, value);
        QFETCH(int, type);
        RowColumnDescriptor column;
        // An empty value decides nothing: the type stays 0 and the next value still has its say.
        column.noteValue(QString());
        QCOMPARE(column.sqlType, 0);
        column.noteValue(value);
        QCOMPARE(column.sqlType, type);
        // Once set, the type stays, whatever kind of value comes later.
        column.noteValue(QStringLiteral("abc"));
        column.noteValue(QStringLiteral("7"));
        QCOMPARE(column.sqlType, type);
    }

    void objectResultSets()
    {
        ObjRS table(QList<QStringList>{{"a", "b"}, {"c", "d"}}, QStringList{"x", "y"});
        // Reading works before the first next() and already gives the first row. The first next()
        // then stays on that row, so "b" is read twice before "d".
        QCOMPARE(table.getString(QStringLiteral("y")), QStringLiteral("b"));
        QVERIFY(table.next());
        QCOMPARE(table.getString(QStringLiteral("y")), QStringLiteral("b"));
        QVERIFY(table.next());
        QCOMPARE(table.getString(QStringLiteral("y")), QStringLiteral("d"));
        QVERIFY(!table.next());
        // Past the last row the getters return 0 and an empty text instead of failing.
        QCOMPARE(table.getInt(1), 0);
        QCOMPARE(table.getString(1), QString());

        // TABLE_CAT has no value but still counts as a column, with String as its type name. The
        // columns keep the order written here, so COLUMN_NAME is number 2.
        const ObjRS::MapRow row{{"TABLE_CAT", QVariant()}, {"COLUMN_NAME", "sn"}};
        ObjRS maps(QList<ObjRS::MapRow>{row, row});
        const auto meta = maps.getMetaData();
        QCOMPARE(meta->getColumnCount(), 2);
        QCOMPARE(meta->getColumnName(2), QStringLiteral("column_name"));
        QCOMPARE(meta->getColumnTypeName(1), QStringLiteral("String"));
        QCOMPARE(maps.getString(QStringLiteral("COLUMN_NAME")), QStringLiteral("sn"));
        // The metadata gives the name in lower case, but a lookup needs the spelling of the map's
        // key. An unknown name on an existing row gives no value at all, not an empty text.
        QCOMPARE(maps.getString(QStringLiteral("column_name")), std::nullopt);
        QVERIFY(maps.next());
        QVERIFY(maps.next());
        QVERIFY(!maps.next());

        ObjRS single(ObjRS::MapRow{{"a", 1}}, true);
        QVERIFY(single.next());
        QVERIFY(!single.next());
        ObjRS empty(QList<ObjRS::MapRow>{});
        QVERIFY(!empty.next());
        QCOMPARE(empty.getMetaData()->getColumnCount(), 0);
        // No list at all behaves like an empty list: next() is false at once, and reading any name
        // gives an empty text.
        ObjRS none(std::optional<QList<ObjRS::MapRow>>{});
        QVERIFY(!none.next());
        QCOMPARE(none.getString(QStringLiteral("any")), QString());
    }
};

QTEST_GUILESS_MAIN(tst_SqlValueText)
#include "tst_SqlValueText.moc"
