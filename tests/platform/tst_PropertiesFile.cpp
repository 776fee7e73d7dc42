/*
 * Checks how key=value text is read and written, without a GUI. Literal bytes are parsed and the
 * whole result is compared, so an extra entry fails a row just as a missing one does. The write
 * test goes the other way and sends one pair through serialize and back through parse. The last
 * test takes the object interface through a real file in a temporary directory.
 */
#include "platform/PropertiesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPropertiesFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsesTheFormat_data();
    void parsesTheFormat();
    void malformedUnicodeEscapeFails();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void savesAndLoadsAFile();
};

using Entries = PropertiesFile::Entries;

void TestPropertiesFile::parsesTheFormat_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Entries>("expected");
    QTest::newRow("equals") << QByteArray("font=Sans,10\n") << Entries{{"font", "Sans,10"}};
    // Blanks before the key and around the separator are dropped, those after the value are kept.
    QTest::newRow("colon and blanks") << QByteArray("  key : value  \n") << Entries{{"key", "value  "}};
    QTest::newRow("space separator") << QByteArray("key value\n") << Entries{{"key", "value"}};
    QTest::newRow("space then equals") << QByteArray("key   =   v\n") << Entries{{"key", "v"}};
    // The first separator ends the key; the second = already belongs to the value.
    QTest::newRow("second separator is value") << QByteArray("a==b\n") << Entries{{"a", "=b"}};
    QTest::newRow("comments and blank lines")
        << QByteArray("# c\n! also\n\n   \nk=v\n") << Entries{{"k", "v"}};
    QTest::newRow("comment not continued") << QByteArray("# c \\\nk=v\n") << Entries{{"k", "v"}};
    QTest::newRow("continuation") << QByteArray("k=a\\\n    b\\\n c\n") << Entries{{"k", "abc"}};
    // Two backslashes are one escaped backslash, so the line ends here and j=b is an entry of its
    // own.
    QTest::newRow("even backslashes end the line") << QByteArray("k=a\\\\\nj=b\n")
                                                   << Entries{{"k", "a\\"}, {"j", "b"}};
    QTest::newRow("continuation at end of file") << QByteArray("k=a\\") << Entries{{"k", "a"}};
    // A backslash before a letter with no special meaning is dropped: \x gives x.
    QTest::newRow("escapes") << QByteArray("k=\\t\\n\\r\\f\\x\\=\\:\n") << Entries{{"k", "\t\n\r\fx=:"}};
    QTest::newRow("escaped key separator") << QByteArray("a\\=b\\ c=d\n") << Entries{{"a=b c", "d"}};
    QTest::newRow("unicode escape") << QByteArray("k=\\u00e9\\u20AC\n") << Entries{{"k", QString::fromUtf8("é€")}};
    QTest::newRow("latin-1 bytes") << QByteArray("k=caf\xe9\n") << Entries{{"k", QString::fromUtf8("café")}};
    QTest::newRow("CR and CRLF line ends") << QByteArray("a=1\rb=2\r\nc=3") << Entries{{"a", "1"}, {"b", "2"}, {"c", "3"}};
    QTest::newRow("key only") << QByteArray("flag\n") << Entries{{"flag", ""}};
    QTest::newRow("later duplicate wins") << QByteArray("k=1\nk=2\n") << Entries{{"k", "2"}};
}

void TestPropertiesFile::parsesTheFormat()
{
    QFETCH(QByteArray, data);
    QFETCH(Entries, expected);
    Entries entries;
    QString error;
    QVERIFY2(PropertiesFile::parse(data, &entries, &error), qPrintable(error));
    QCOMPARE(entries, expected);
}

void TestPropertiesFile::malformedUnicodeEscapeFails()
{
    Entries entries;
    QString error;
    QVERIFY(!PropertiesFile::parse("k=\\u12g4\n", &entries, &error));
    QCOMPARE(error, QStringLiteral("Malformed \\uxxxx encoding."));
    // Input that ends after two of the four hex digits must fail too.
    QVERIFY(!PropertiesFile::parse("k=\\u12", &entries, &error));
}

void TestPropertiesFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("font") << "font" << "DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1";
    QTest::newRow("leading and inner blanks") << "a key" << "  two  spaces ";
    QTest::newRow("separators and comments") << "#k:=!" << "=:#!\\";
    QTest::newRow("controls") << "k" << "line\none\ttab\r\f";
    // The emoji takes two UTF-16 units in a QString, and both must survive the trip.
    QTest::newRow("non-latin") << QString::fromUtf8("schlüssel") << QString::fromUtf8("€ 😀 ü");
    QTest::newRow("trailing backslash") << "k" << "ends\\";
    QTest::newRow("empty") << "" << "";
}

void TestPropertiesFile::writtenValuesReadBack()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray data = PropertiesFile::serialize({{key, value}});
    // A raw CR or LF would end the line early on reading, so those in the value must be written as
    // escapes. The one newline left ends the entry.
    QVERIFY(!data.contains('\r'));
    QCOMPARE(data.count('\n'), 1);
    Entries entries;
    QVERIFY(PropertiesFile::parse(data, &entries));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(entries, (Entries{{key, value}}));
}

void TestPropertiesFile::savesAndLoadsAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.properties");
    PropertiesFile file;
    // Loading a missing file reports failure and leaves an object that can still be filled.
    QVERIFY(!file.load(path));
    file.setValue("font", "Mono,12");
    file.setValue("wrap", "true");
    file.setValue("font", "Mono,13");
    QVERIFY(file.save(path));
    PropertiesFile again;
    QVERIFY(again.load(path));
    QCOMPARE(again.keys(), (QStringList{"font", "wrap"}));
    QCOMPARE(again.value("font"), QStringLiteral("Mono,13"));
    again.remove("wrap");
    QVERIFY(!again.contains("wrap"));
    QCOMPARE(again.value("wrap", "dflt"), QStringLiteral("dflt"));
}

QTEST_GUILESS_MAIN(TestPropertiesFile)
#include "tst_PropertiesFile.moc"
