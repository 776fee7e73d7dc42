#include "browse/UnixCrypt.h"

#include <QTest>
#include <QTextStream>

// The traditional crypt against results of the C library's crypt(3), and
// the edges of its key and salt handling.
class TestUnixCrypt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownResults_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QString>("expected");
        // Produced by crypt(3) of glibc.
        QTest::newRow("secret") << "secret" << "ab" << "abNANd1rDfiNc";
        QTest::newRow("empty password") << "" << ".." << "..X8NBuQ4l6uQ";
        QTest::newRow("password") << "password" << "xy" << "xyAjYtmfRYx/.";
        QTest::newRow("eight digits") << "12345678" << "AZ" << "AZOGH12i9vIGc";
        QTest::newRow("ninth ignored") << "123456789" << "AZ" << "AZOGH12i9vIGc";
        QTest::newRow("alphabet start") << "test" << "./" << "./H7.I.sVn7zo";
        QTest::newRow("with blank") << "hello world" << "zz" << "zzkintsAxIFa.";
        QTest::newRow("digit salt") << "Abc" << "9a" << "9aQRP4ELe7DV2";
        QTest::newRow("one letter") << "x" << "Yy" << "YySetJmEasGfY";
        QTest::newRow("capitals") << "ABCDEFGH" << "Z9" << "Z9k438AN8SWFE";
        QTest::newRow("punctuation") << "~!@#$%^&" << "Pq" << "PqwH.VoM9UhuE";
        QTest::newRow("single a") << "a" << ".." << "..4/MD05HLWjI";
        QTest::newRow("eight letters") << "abcdefgh" << "ab" << "abYH7TYgEKz2Q";
        QTest::newRow("DEL characters") << "\x7f\x7f" << "zz" << "zzch8H/.LwPVU";
    }
    void knownResults()
    {
        QFETCH(QString, password);
        QFETCH(QString, salt);
        QFETCH(QString, expected);
        QCOMPARE(UnixCrypt::crypt(password, salt), expected);
    }

    void saltEdges_data()
    {
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("empty is ..") << "" << ".." << "..";
        QTest::newRow("one character gets .") << "a" << "a." << "a.";
        QTest::newRow("third character ignored") << "abXYZ" << "ab" << "ab";
        // Outside the alphabet: counts as value 0 ("."), copied unchanged.
        QTest::newRow("outside alphabet") << "!a" << ".a" << "!a";
        QTest::newRow("beyond 7 bits") << QString(QChar(0xE9)) + "a" << ".a" << QString(QChar(0xE9)) + "a";
    }
    void saltEdges()
    {
        QFETCH(QString, salt);
        QFETCH(QString, sameAs);
        QFETCH(QString, prefix);
        const QString result = UnixCrypt::crypt(QStringLiteral("hello"), salt);
        QCOMPARE(result.size(), 13);
        QVERIFY(result.startsWith(prefix));
        QCOMPARE(result.mid(2), UnixCrypt::crypt(QStringLiteral("hello"), sameAs).mid(2));
    }

    void absentInputs()
    {
        QCOMPARE(UnixCrypt::crypt(QString(), QStringLiteral("ab")), QStringLiteral("*"));
        QCOMPARE(UnixCrypt::crypt(QStringLiteral("x"), QString()), QStringLiteral("*"));
    }

    void wideCharactersSpillIntoPreviousByte()
    {
        // 0xC0 doubled is 0x180: its high bit lands on the preceding byte's
        // lowest bit, which the key schedule ignores, so it equals 0x80 there.
        const QString wide = QStringLiteral("a") + QChar(0xC0);
        const QString narrow = QStringLiteral("a") + QChar(0x40);
        QCOMPARE(UnixCrypt::crypt(wide, QStringLiteral("ab")), UnixCrypt::crypt(narrow, QStringLiteral("ab")));
    }

    void commandLine()
    {
        QString out;
        QTextStream err(&out);
        QCOMPARE(UnixCrypt::runFromCommandLine({"secret", "ab"}, err), 0);
        err.flush();
        QCOMPARE(out, QStringLiteral("Crypt=abNANd1rDfiNc\n"));
        out.clear();
        QCOMPARE(UnixCrypt::runFromCommandLine({"secret"}, err), 1);
        err.flush();
        QVERIFY(out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUnixCrypt)
#include "tst_UnixCrypt.moc"
