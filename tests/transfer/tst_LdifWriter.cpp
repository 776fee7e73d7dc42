#include "ldap/LdapException.h"
#include "transfer/LdifWriter.h"

#include <QBuffer>
#include <QTest>

#include <ios>
#include <stdexcept>

// The LDIF writer's exact output: folding, plain or base64 values, content
// and change records, the stream-kind checks and comments.
class TestLdifWriter : public QObject
{
    Q_OBJECT

    // Everything the writer produced for one set of calls.
    static QByteArray written(const std::function<void(LdifWriter &)> &calls)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LdifWriter writer(&buffer);
        calls(writer);
        writer.finish();
        return buffer.data();
    }

    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    static LdapEntry entry(const QString &dn, const QList<LdapAttribute> &attributes)
    {
        LdapEntry e(dn);
        for (const LdapAttribute &a : attributes)
            e.attributes().insert(a);
        return e;
    }

private Q_SLOTS:
    void folding_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("physical"); // lengths of the physical lines, continuation space included
        QTest::newRow("empty writes nothing") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("75") << 75 << QList<int>{75};
        QTest::newRow("76 unfolded") << 76 << QList<int>{76};
        QTest::newRow("77") << 77 << QList<int>{76, 2};
        QTest::newRow("151") << 151 << QList<int>{76, 76};
        QTest::newRow("152") << 152 << QList<int>{76, 76, 2};
        QTest::newRow("226") << 226 << QList<int>{76, 76, 76};
    }
    void folding()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, physical);
        QByteArray line;
        for (int i = 0; i < length; ++i)
            line += char('A' + i % 26);
        const QByteArray folded = LdifWriter::fold(line);
        QList<int> lengths;
        QByteArray unfolded;
        const QList<QByteArray> parts = folded.split('\n');
        QCOMPARE(parts.last(), QByteArray()); // every physical line ends with a line end
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            lengths.append(int(parts[i].size()));
            QCOMPARE(parts[i].startsWith(' '), i > 0);
            unfolded += i > 0 ? parts[i].mid(1) : parts[i];
        }
        QCOMPARE(lengths, physical);
        QCOMPARE(unfolded, line);
    }

    void longValueFoldedInRecord()
    {
        const QByteArray value(80, 'x');
        const QByteArray out = written([&](LdifWriter &w) {
            w.writeEntry(entry("cn=a", {LdapAttribute("description", value)}));
        });
        QCOMPARE(out, QByteArray("dn: cn=a\ndescription: " + QByteArray(63, 'x') + "\n " + QByteArray(17, 'x') +
                                 "\n\n"));
    }

    void valueLines_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("line");
        auto b64 = [](const QByteArray &v) { return "cn:: " + v.toBase64(); };
        QTest::newRow("plain") << QByteArray("Alice Smith") << QByteArray("cn: Alice Smith");
        QTest::newRow("empty") << QByteArray("") << QByteArray("cn: ");
        QTest::newRow("colon and less-than inside") << QByteArray("a:b<c") << QByteArray("cn: a:b<c");
        QTest::newRow("leading space") << QByteArray(" a") << b64(" a");
        QTest::newRow("trailing space") << QByteArray("a ") << b64("a ");
        QTest::newRow("leading colon") << QByteArray(":a") << b64(":a");
        QTest::newRow("leading less-than") << QByteArray("<a") << b64("<a");
        QTest::newRow("umlaut") << QByteArray("J\xc3\xbcrgen") << b64("J\xc3\xbcrgen");
        QTest::newRow("tab") << QByteArray("a\tb") << b64("a\tb");
        QTest::newRow("line feed") << QByteArray("a\nb") << b64("a\nb");
        QTest::newRow("carriage return") << QByteArray("a\rb") << b64("a\rb");
        QTest::newRow("nul") << QByteArray("a\0b", 3) << b64(QByteArray("a\0b", 3));
        QTest::newRow("delete char") << QByteArray("a\x7f") << b64("a\x7f");
        QTest::newRow("jpeg bytes") << QByteArray("\xff\xd8\xff\xe0", 4) << b64(QByteArray("\xff\xd8\xff\xe0", 4));
    }
    void valueLines()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, line);
        const QByteArray out = written([&](LdifWriter &w) { w.writeEntry(entry("cn=a", {LdapAttribute("cn", value)})); });
        QCOMPARE(out, "dn: cn=a\n" + line + "\n\n");
    }

    void dnLines_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("ascii") << QStringLiteral("uid=alice,ou=People,dc=example,dc=com")
                               << QByteArray("dn: uid=alice,ou=People,dc=example,dc=com");
        const QString umlaut = QStringLiteral("cn=J\u00fcrgen M\u00fcller,ou=People");
        QTest::newRow("umlaut") << umlaut << QByteArray("dn:: " + umlaut.toUtf8().toBase64());
        QTest::newRow("leading space") << QStringLiteral(" cn=a") << QByteArray("dn:: " + QByteArray(" cn=a").toBase64());
        // The DN test is the safe-string test alone: a tab is plain there.
        QTest::newRow("tab") << QStringLiteral("cn=a\tb") << QByteArray("dn: cn=a\tb");
        QTest::newRow("empty") << QString() << QByteArray("dn: ");
    }
    void dnLines()
    {
        QFETCH(QString, dn);
        QFETCH(QByteArray, line);
        const QByteArray out = written([&](LdifWriter &w) { w.writeEntry(LdapEntry(dn)); });
        QCOMPARE(out, line + "\n\n");
    }

    void contentRecords()
    {
        const LdapEntry alice = entry("uid=alice,ou=People", {LdapAttribute("objectClass", QStringList{"top", "person"}),
                                                              LdapAttribute("cn", QStringLiteral("Alice")),
                                                              LdapAttribute("description"), // no values: no line
                                                              LdapAttribute("userCertificate;binary", QByteArray("\x30\x82", 2))});
        const QByteArray out = written([&](LdifWriter &w) {
            w.writeMessage(LdapMessage::searchResultEntry(alice));
            w.writeEntry(LdapEntry("uid=bob", {}), {LdapControl{"1.2.3", true, "x"}});
            QVERIFY(!w.isRequest());
        });
        QCOMPARE(out, QByteArray("dn: uid=alice,ou=People\n"
                                 "objectClass: top\n"
                                 "objectClass: person\n"
                                 "cn: Alice\n"
                                 "userCertificate;binary:: MII=\n"
                                 "\n"
                                 "dn: uid=bob\n"
                                 "\n"));
    }

    void changeRecords_data()
    {
        QTest::addColumn<LdapMessage>("message");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("add") << LdapMessage::addRequest(entry("cn=a,dc=x", {LdapAttribute("objectClass", QStringLiteral("top")),
                                                                             LdapAttribute("cn", QStringLiteral("a"))}))
                             << QByteArray("dn: cn=a,dc=x\nchangetype: add\nobjectClass: top\ncn: a\n\n");
        QTest::newRow("delete") << LdapMessage::deleteRequest("cn=a,dc=x")
                                << QByteArray("dn: cn=a,dc=x\nchangetype: delete\n\n");
        QTest::newRow("moddn keep old") << LdapMessage::modifyDnRequest("cn=a,dc=x", "cn=b", false)
                                        << QByteArray("dn: cn=a,dc=x\nchangetype: moddn\nnewrdn: cn=b\ndeleteoldrdn:0\n\n");
        QTest::newRow("moddn new superior")
            << LdapMessage::modifyDnRequest("cn=a,dc=x", QStringLiteral("cn=\u00e9"), true, "ou=y,dc=x")
            << QByteArray("dn: cn=a,dc=x\nchangetype: moddn\nnewrdn:: " + QStringLiteral("cn=\u00e9").toUtf8().toBase64() +
                          "\ndeleteoldrdn:1\nnewsuperior: ou=y,dc=x\n\n");
        QTest::newRow("modify groups")
            << LdapMessage::modifyRequest(
                   "cn=a,dc=x", {LdapModification(LdapModification::Add, LdapAttribute("mail", QStringList{"a@x", "b@x"})),
                                 LdapModification(LdapModification::Delete, LdapAttribute("description")),
                                 LdapModification(LdapModification::Delete, LdapAttribute("cn", QStringLiteral("old"))),
                                 LdapModification(LdapModification::Replace, LdapAttribute("sn", QStringLiteral("S"))),
                                 LdapModification(LdapModification::Replace, LdapAttribute("title"))})
            << QByteArray("dn: cn=a,dc=x\nchangetype: modify\n"
                          "add: mail\nmail: a@x\nmail: b@x\n-\n"
                          "delete: description\n-\n"
                          "delete: cn\ncn: old\n-\n"
                          "replace: sn\nsn: S\n-\n"
                          "replace: title\n-\n\n");
        QTest::newRow("controls") << LdapMessage::deleteRequest(
            "cn=a", {LdapControl{"1.2.3", true, QByteArray("\x01\x02", 2)}, LdapControl{"1.2.840.113556.1.4.805", false, {}}})
                                  << QByteArray("dn: cn=a\ncontrol: 1.2.3 true:: AQI=\ncontrol: 1.2.840.113556.1.4.805 false\n"
                                                "changetype: delete\n\n");
    }
    void changeRecords()
    {
        QFETCH(LdapMessage, message);
        QFETCH(QByteArray, text);
        const QByteArray out = written([&](LdifWriter &w) {
            w.writeMessage(message);
            QVERIFY(w.isRequest());
        });
        QCOMPARE(out, text);
    }

    void streamKindIsKept()
    {
        const LdapMessage add = LdapMessage::addRequest(entry("cn=b", {LdapAttribute("cn", QStringLiteral("b"))}));
        const LdapMessage found = LdapMessage::searchResultEntry(entry("cn=a", {LdapAttribute("cn", QStringLiteral("a"))}));
        QString error;
        QByteArray out = written([&](LdifWriter &w) {
            w.writeMessage(found);
            error = errorOf([&] { w.writeMessage(add); });
        });
        QCOMPARE(error, QStringLiteral("Attempting to write request  in a content stream"));
        QCOMPARE(out, QByteArray("dn: cn=a\ncn: a\n\n")); // nothing of the refused record

        out = written([&](LdifWriter &w) {
            w.writeMessage(add);
            error = errorOf([&] { w.writeMessage(found); });
        });
        QCOMPARE(error, QStringLiteral("Attempting to write content  in a request stream"));
        QCOMPARE(out, QByteArray("dn: cn=b\nchangetype: add\ncn: b\n\n"));

        // writeEntry turns a change stream into a content stream.
        written([&](LdifWriter &w) {
            w.writeMessage(add);
            w.writeEntry(LdapEntry("cn=c"));
            QVERIFY(!w.isRequest());
            error = errorOf([&] { w.writeMessage(add); });
        });
        QCOMPARE(error, QStringLiteral("Attempting to write request  in a content stream"));

        written([&](LdifWriter &w) {
            error = errorOf([&] { w.writeMessage(LdapMessage(LdapMessage::SearchResultDone)); });
        });
        QVERIFY2(error.startsWith(QStringLiteral("Unsupported request type: SearchResultDone")), qPrintable(error));
    }

    void versionMustBeOne()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(errorOf([&] { LdifWriter(&buffer, QStringLiteral("1")); }).isEmpty());
        const QString error = errorOf([&] { LdifWriter(&buffer, QStringLiteral("2")); });
        QVERIFY2(error.endsWith(QStringLiteral("LDIF version:found: 2, Should be: 1")), qPrintable(error));
        QCOMPARE(LdifWriter(&buffer).version(), QStringLiteral("1"));
    }

    void comments()
    {
        const QByteArray out = written([](LdifWriter &w) {
            w.writeComments(QStringLiteral("first\r\nsecond\rthird\n\nfifth, long enough to pass the fold width without being "
                                           "folded at all\n"));
            w.writeError(LdapException(LdapResultCode::NoSuchObject, QStringLiteral("gone")));
        });
        QCOMPARE(out, QByteArray("# first\n# second\n# third\n# \n"
                                 "# fifth, long enough to pass the fold width without being folded at all\n"
                                 "# LdapException: gone (32) No Such Object\n"));
    }

    void finishFlushesAndLeavesTheDeviceOpen()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LdifWriter writer(&buffer);
        writer.writeEntry(LdapEntry("cn=a"));
        QCOMPARE(buffer.data(), QByteArray()); // still buffered
        writer.finish();
        writer.finish();
        QCOMPARE(buffer.data(), QByteArray("dn: cn=a\n\n"));
        QVERIFY(buffer.isOpen());
    }

    void deviceErrorsReachTheCaller()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadOnly);
        LdifWriter writer(&buffer);
        writer.writeEntry(LdapEntry("cn=a"));
        QVERIFY_THROWS_EXCEPTION(std::ios_base::failure, writer.finish());
    }
};

QTEST_GUILESS_MAIN(TestLdifWriter)
#include "tst_LdifWriter.moc"
