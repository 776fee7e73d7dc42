/*
 * Pins down the small text functions that the SQL code builds on, and the masking of password
 * values in whole statements. Trimming, case folding and splitting are tried at their edges,
 * mostly characters and empty fields that Qt's own functions treat differently. The masking test
 * compares complete statements, so it shows both what is hidden and that everything around it
 * stays as written. No state is shared between the tests.
 */
#include "sql/workspace/SqlPasswordMask.h"
#include "sql/bridge/SqlText.h"

#include <QtTest>

class tst_SqlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trim();
    void lowerProbeKeepsPositions();
    void equalsIgnoreCase_data();
    void equalsIgnoreCase();
    void split_data();
    void split();
    void passwordValuesMasked_data();
    void passwordValuesMasked();
};

void tst_SqlText::trim()
{
    // Everything up to U+0020 is cut from the ends, control characters such as U+0001 included.
    // QString::trimmed would stop at U+0001, and it would remove the U+00A0 tested next.
    QCOMPARE(SqlText::trim(QString::fromUtf16(u"\t\n\x01 a b \x1f\r")), QStringLiteral("a b"));
    // U+00A0 is above U+0020 and stays.
    QCOMPARE(SqlText::trim(QString::fromUtf16(u"\u00a0a\u00a0")), QString::fromUtf16(u"\u00a0a\u00a0"));
    QCOMPARE(SqlText::trim(QStringLiteral("   ")), QString());
    QVERIFY(SqlText::isBlank(QStringLiteral(" \t\n")));
    QVERIFY(!SqlText::isBlank(QStringLiteral(" x ")));
}

void tst_SqlText::lowerProbeKeepsPositions()
{
    // Full case mapping would turn U+0130 into two units and move every
    // position after it.
    const QString text = QString::fromUtf16(u"\u0130 SELECT x FROM y");
    const QString probe = SqlText::lowerProbe(text);
    // A position found in the probe is used on the original text, so both need the same length.
    // Here "from" and "FROM" must both be found at 11.
    QCOMPARE(probe.size(), text.size());
    QCOMPARE(probe.indexOf(QLatin1String("from")), text.indexOf(QLatin1String("FROM")));
}

void tst_SqlText::equalsIgnoreCase_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("ascii") << "ObjectClass" << "objectclass" << true;
    QTest::newRow("different") << "cn" << "sn" << false;
    // A trailing blank counts: nothing is trimmed before comparing.
    QTest::newRow("lengths") << "cn" << "cn " << false;
    QTest::newRow("umlaut") << QString::fromUtf16(u"M\u00dcller") << QString::fromUtf16(u"m\u00fcller") << true;
    // Sharp s has no one-unit upper case: it equals only itself.
    QTest::newRow("sharp s") << QString::fromUtf16(u"stra\u00dfe") << "STRASSE" << false;
    // Kelvin sign: upper-casing leaves it, lower-casing meets k.
    QTest::newRow("kelvin") << QString::fromUtf16(u"\u212a") << "k" << true;
}

void tst_SqlText::equalsIgnoreCase()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(SqlText::equalsIgnoreCase(a, b), equal);
    // Compared both ways round, as folding only one side could make the answer depend on the
    // order.
    QCOMPARE(SqlText::equalsIgnoreCase(b, a), equal);
}

void tst_SqlText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("plain") << "a,b" << QStringList{"a", "b"};
    QTest::newRow("trailing empties dropped") << "a,b,," << QStringList{"a", "b"};
    // Only empties at the end are dropped; those before the last filled field keep their place, so
    // field positions stay right.
    QTest::newRow("inner and leading kept") << ",a,,b" << QStringList{"", "a", "", "b"};
    QTest::newRow("no separator") << "a" << QStringList{"a"};
    // Text without any separator comes back as one field, even when empty. The next row differs:
    // with separators only, all fields are trailing empties and the list is empty.
    QTest::newRow("empty text") << "" << QStringList{""};
    QTest::newRow("separators only") << ",," << QStringList{};
    QTest::newRow("blanks kept") << " a , b" << QStringList{" a ", " b"};
}

void tst_SqlText::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(SqlText::split(text, QLatin1Char(',')), fields);
}

void tst_SqlText::passwordValuesMasked_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("kept");

    // Eight bullets whatever the value's length, so the mask does not tell how long the password
    // was: "secret" and "x" look alike.
    const QString b = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    QTest::newRow("set") << "update ou=P,o=T set sn='x', userPassword='secret' where cn='a'"
                         << "update ou=P,o=T set sn='x', userPassword='" + b + "' where cn='a'";
    // A bare value ends at the comma, and the name keeps the case it was written in.
    QTest::newRow("set bare, any case") << "UPDATE ou=P SET USERPASSWORD=secret,sn=x"
                                        << "UPDATE ou=P SET USERPASSWORD=" + b + ",sn=x";
    // The scheme in braces stays readable and only the part after it is masked.
    QTest::newRow("scheme kept") << "update ou=P set userPassword = \"{SSHA}c2VjcmV0\""
                                 << "update ou=P set userPassword = \"{SSHA}" + b + "\"";
    // Comparisons are masked like assignments, for each operator and for each occurrence in the
    // statement.
    QTest::newRow("condition") << "select cn from ou=P where userPassword like 'sec%' or userpassword<>'x'"
                               << "select cn from ou=P where userPassword like '" + b + "' or userpassword<>'" + b + "'";
    // The value is it\'s, where the backslash keeps the quote from ending it. Stopping at that
    // quote would leave the rest of the password readable.
    QTest::newRow("escaped quote inside") << "update ou=P set userPassword='it\\'s' where cn='a'"
                                          << "update ou=P set userPassword='" + b + "' where cn='a'";
    // In an insert the name and the value stand apart and are matched by position: userPassword is
    // the second column, so the second value is masked.
    QTest::newRow("insert") << "insert into cn=a,ou=P (cn, userPassword ,sn) values ('a', 'secret','b')"
                            << "insert into cn=a,ou=P (cn, userPassword ,sn) values ('a', '" + b + "','b')";
    // The comma inside the quotes does not separate values. Counting it would mask only part of
    // the password and shift the values after it.
    QTest::newRow("insert, value with comma") << "INSERT INTO ou=P (userPassword,cn) VALUES ('a,b','c')"
                                              << "INSERT INTO ou=P (userPassword,cn) VALUES ('" + b + "','c')";
    QTest::newRow("with an option") << "update ou=P set userPassword;binary = 'x'"
                                    << "update ou=P set userPassword;binary = '" + b + "'";
    // A parameter marker and an empty literal hold no password, so there is nothing to replace.
    QTest::newRow("marker and empty stay") << "update ou=P set userPassword=? where userPassword=''"
                                           << "update ou=P set userPassword=? where userPassword=''";
    // The whole name has to match; one that merely contains or extends it is left alone.
    QTest::newRow("other names stay") << "update ou=P set passwordHint='a', userPasswordX='b'"
                                      << "update ou=P set passwordHint='a', userPasswordX='b'";
}

void tst_SqlText::passwordValuesMasked()
{
    QFETCH(QString, statement);
    QFETCH(QString, kept);
    QCOMPARE(SqlPasswordMask::masked(statement), kept);
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_SqlText.moc"
