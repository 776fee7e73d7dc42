/*
 * Feeds LDIF texts from memory through LdifReader and compares the resulting messages, or the text
 * of the exception, with expected values. Tests of whole texts use readAll, which gathers records
 * until the end or the first error; tests of what happens after an error hold their own reader and
 * call readMessage step by step. Slots ending in _data fill tables, and Qt Test runs the slot of
 * the same name once per row. The round trips write messages with writeAll, read them back and
 * write them again, expecting equal messages and equal bytes. Buffers and readers are local, so
 * the tests share no state.
 */
#include "ldap/LdapException.h"
#include "transfer/LdifReader.h"
#include "transfer/LdifWriter.h"

#include <QBuffer>
#include <QTest>

#include <stdexcept>

// Lets an LdapMessage be stored in a QVariant, which the "expected" column of standardForms_data
// and its QFETCH rely on.
Q_DECLARE_METATYPE(LdapMessage)

// The LDIF reader: content and change records, the texts of its errors with
// their line numbers, what it reads differently from a naive parser (UTF-8,
// long first records, URL values) and the round trip with the writer.
class TestLdifReader : public QObject
{
    Q_OBJECT

    // Reads every record; an error ends the list with its message in *error.
    static QList<LdapMessage> readAll(const QByteArray &text, QString *error = nullptr, bool *isRequest = nullptr)
    {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        // Declared outside the try block so that records read before an error are still returned;
        // errors() checks their number against readBefore.
        QList<LdapMessage> messages;
        try {
            LdifReader reader(&buffer);
            // Asked before the first readMessage, so the flag is filled in even if a record fails
            // later. If the constructor throws, the caller's value stays as it was, which is why
            // callers start with the opposite of what they expect.
            if (isRequest)
                *isRequest = reader.isRequest();
            while (std::optional<LdapMessage> m = reader.readMessage())
                messages.append(*m);
        } catch (const LdapException &e) {
            // A caller that passes no error pointer expects none, so the exception goes on and
            // fails the test. Otherwise the message is kept for local errors, while another result
            // code turns into "code N", which matches no expected text and shows the code in the
            // failure output.
            if (!error)
                throw;
            *error = e.resultCode() == LdapResultCode::LocalError ? e.message()
                                                                  : QStringLiteral("code %1").arg(e.resultCode());
        }
        return messages;
    }

    // Writes the messages in list order and returns the whole LDIF text. finish() is called before
    // the bytes are taken, so whatever the writer adds at the end is part of the result.
    static QByteArray writeAll(const QList<LdapMessage> &messages)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LdifWriter writer(&buffer);
        for (const LdapMessage &m : messages)
            writer.writeMessage(m);
        writer.finish();
        return buffer.data();
    }

    // Builds an entry from a DN and a list of attributes, so that expected values can be written
    // as one expression.
    static LdapEntry entry(const QString &dn, const QList<LdapAttribute> &attributes)
    {
        LdapEntry e(dn);
        for (const LdapAttribute &a : attributes)
            e.attributes().insert(a);
        return e;
    }

private Q_SLOTS:
    void contentRecords()
    {
        // Starts as true so that the check for false below proves that the reader gave the answer.
        bool isRequest = true;
        const QList<LdapMessage> messages = readAll("# exported\n"
                                                    "\n"
                                                    "dn: uid=alice,ou=People\n"
                                                    "objectClass: top\n"
                                                    "# a comment inside the record\n"
                                                    "cn:    Alice Smith   \n"
                                                    "OBJECTCLASS: person\n"
                                                    "description: a long value fol\n"
                                                    " ded over two lines\n"
                                                    "sn: M\xc3\xbcller\n"
                                                    "jpegPhoto:: /9j/4A==\n"
                                                    "title:\n"
                                                    "initials:   \n"
                                                    "street: <Main Street>\n"
                                                    "\n\n"
                                                    "dn:: " + QStringLiteral("cn=J\u00fcrgen").toUtf8().toBase64() + "\n"
                                                    "cn: J\xc3\xbcrgen\n",
                                                    nullptr, &isRequest);
        QVERIFY(!isRequest);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].type(), LdapMessage::SearchResultEntry);
        // The spaces between the colon and the value are dropped but those at the end are kept, so
        // "cn:    Alice Smith   " gives "Alice Smith   ". A value of nothing but spaces becomes
        // empty, like one with nothing after the colon. OBJECTCLASS adds its value to objectClass
        // because names are matched without regard to case, and the comment between the two does
        // not end the record. "<Main Street>" stays plain text, since a URL is marked by ":<" and
        // not by a "<" after the space.
        const LdapEntry expected =
            entry("uid=alice,ou=People", {LdapAttribute("objectClass", QStringList{"top", "person"}),
                                          LdapAttribute("cn", QStringLiteral("Alice Smith   ")),
                                          LdapAttribute("description", QStringLiteral("a long value folded over two lines")),
                                          LdapAttribute("sn", QStringLiteral("M\u00fcller")),
                                          LdapAttribute("jpegPhoto", QByteArray("\xff\xd8\xff\xe0", 4)),
                                          LdapAttribute("title", QByteArray("")),
                                          LdapAttribute("initials", QByteArray("")),
                                          LdapAttribute("street", QStringLiteral("<Main Street>"))});
        QCOMPARE(messages[0].entry(), expected);
        QVERIFY(messages[0].controls().isEmpty());
        // The DN was given in base64 after "dn::" and the cn in raw UTF-8; both have to decode to
        // the same characters.
        QCOMPARE(messages[1].dn(), QStringLiteral("cn=J\u00fcrgen"));
        QCOMPARE(messages[1].entry().attribute("cn")->stringValue(), QStringLiteral("J\u00fcrgen"));
    }

    void lineEndsOfEveryKind()
    {
        // The first record ends its lines with CR LF, the second with a lone CR and the third with
        // LF, and the last line has no line end. The continuation line " b" loses its one leading
        // space and joins "a" to give "ab", so folding is also checked across CR LF.
        const QList<LdapMessage> messages = readAll("dn: cn=a\r\ncn: a\r\n b\r\n\r\ndn: cn=b\rcn: b\r\rdn: cn=c\ncn: c");
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].entry().attribute("cn")->stringValue(), QStringLiteral("ab"));
        QCOMPARE(messages[1].dn(), QStringLiteral("cn=b"));
        QCOMPARE(messages[2].entry().attribute("cn")->stringValue(), QStringLiteral("c"));
    }

    void changeRecords()
    {
        bool isRequest = false;
        // Covers the change types with the spellings a reader has to accept: upper case in MODDN,
        // MAIL and Replace, no space in "deleteoldrdn:0", and base64 for a newrdn and for a mail
        // value. The line "cn: ignored" in the delete record has a colon, so it is skipped without
        // an error.
        const QList<LdapMessage> messages = readAll("dn: cn=a,dc=x\n"
                                                    "changetype: add\n"
                                                    "objectClass: top\n"
                                                    "cn: a\n"
                                                    "\n"
                                                    "dn: cn=a,dc=x\n"
                                                    "control: 1.2.840.113556.1.4.805 true\n"
                                                    "changetype: delete\n"
                                                    "cn: ignored\n"
                                                    "\n"
                                                    "dn: cn=a,dc=x\n"
                                                    "changetype: modrdn\n"
                                                    "newrdn: cn=b\n"
                                                    "deleteoldrdn: 1\n"
                                                    "\n"
                                                    "dn: cn=b,dc=x\n"
                                                    "changetype: MODDN\n"
                                                    "newrdn:: " + QStringLiteral("cn=\u00e9").toUtf8().toBase64() + "\n"
                                                    "deleteoldrdn:0\n"
                                                    "newsuperior: ou=y,dc=x\n"
                                                    "\n"
                                                    "dn: cn=b,ou=y,dc=x\n"
                                                    "control: 1.2.3 false: text value\n"
                                                    "control: 1.2.4 true:: AQI=\n"
                                                    "control: 1.2.5\n"
                                                    "changetype: modify\n"
                                                    "replace: mail\n"
                                                    "mail: a@x\n"
                                                    "MAIL:: YkB4\n"
                                                    "-\n"
                                                    "delete: description\n"
                                                    "-\n"
                                                    "add: street\n"
                                                    "street: <Main Street>\n"
                                                    "-\n"
                                                    "Replace: title\n"
                                                    "-\n",
                                                    nullptr, &isRequest);
        QVERIFY(isRequest);
        // A control without true or false counts as not critical, as 1.2.5 shows. Its value may
        // follow as text or as base64, where "AQI=" gives the two bytes 01 02. The lines "mail:
        // a@x" and "MAIL:: YkB4" end up as two values of one modification, a@x and b@x. Delete and
        // replace groups without value lines become modifications without values. The
        // modifications are expected in file order, since a server applies them in sequence.
        const QList<LdapMessage> expected{
            LdapMessage::addRequest(entry("cn=a,dc=x", {LdapAttribute("objectClass", QStringLiteral("top")),
                                                        LdapAttribute("cn", QStringLiteral("a"))})),
            LdapMessage::deleteRequest("cn=a,dc=x", {LdapControl{"1.2.840.113556.1.4.805", true, {}}}),
            LdapMessage::modifyDnRequest("cn=a,dc=x", "cn=b", true),
            LdapMessage::modifyDnRequest("cn=b,dc=x", QStringLiteral("cn=\u00e9"), false, "ou=y,dc=x"),
            LdapMessage::modifyRequest(
                "cn=b,ou=y,dc=x",
                {LdapModification(LdapModification::Replace, LdapAttribute("mail", QStringList{"a@x", "b@x"})),
                 LdapModification(LdapModification::Delete, LdapAttribute("description")),
                 LdapModification(LdapModification::Add, LdapAttribute("street", QStringLiteral("<Main Street>"))),
                 LdapModification(LdapModification::Replace, LdapAttribute("title"))},
                {LdapControl{"1.2.3", false, "text value"}, LdapControl{"1.2.4", true, QByteArray("\x01\x02", 2)},
                 LdapControl{"1.2.5", false, {}}}),
        };
        QCOMPARE(messages.size(), expected.size());
        // Compared one by one so that a failure prints the message that differs.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(messages[i] == expected[i], qPrintable(messages[i].toString()));
    }

    void errors_data()
    {
        // The column names are looked up by QFETCH in errors(), so a renamed column has to be
        // renamed there too. Message texts are compared as a whole, so spelling, spacing and
        // brackets in the rows must match what the reader produces character for character.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("readBefore"); // records read successfully before the error
        QTest::addColumn<QString>("message");
        const QString p = QStringLiteral("LDAP -.ldif_dsml.LDIFReader");
        // The line given is that of the record's dn line, counted from 1, and not that of the line
        // that failed.
        auto rec = [](int line) { return QStringLiteral(" in the record starting on line %1 of the file.").arg(line); };
        const QByteArray mod = "dn: cn=a\nchangetype: modify\n";

        QTest::newRow("empty file") << QByteArray("") << 0 << p + ": the LDIF file only contains version line.";
        QTest::newRow("only comments") << QByteArray("# one\n\n#two\n") << 0
                                       << p + ": the LDIF file only contains version line.";
        QTest::newRow("version line alone") << QByteArray("version: 1\n\n# c\n") << 0
                                            << p + ": the LDIF file only contains version line.";
        QTest::newRow("version 2") << QByteArray("\nversion: 2\n\ndn: cn=a\ncn: a\n") << 0
                                   << p + ": unsupported LDIF version '2' on line 2 of the file, should be 1.";
        QTest::newRow("version line then dn only") << QByteArray("version: 1\ndn: cn=a\n") << 0
                                                   << p + ": the first record only has dn field(line 2 of the file)";
        QTest::newRow("dn only") << QByteArray("\n# c\ndn: cn=a\n # more\n") << 0
                                 << p + ": the first record only has dn field(line 3 of the file)";
        QTest::newRow("later record without dn") << QByteArray("dn: cn=a\ncn: a\n\n# c\n\n\ncn: b\n") << 1
                                                 << "LDAP -.ldif_dsml.LDIFReacer: Any record should start with 'dn:'(on line 7 "
                                                    "of the file).";
        // The file is taken as a change file because its second line begins with "control",
        // although the attribute has a longer name. The record then lacks the changetype line that
        // change files need.
        QTest::newRow("attribute named control... makes a change file")
            << QByteArray("dn: cn=a\ncontrolNumber: 5\n") << 0
            << p + ": malformed changetype field in record starting on line 1 of the file).";
        // The first record decides the kind for the whole file. After a change record, a plain
        // content record is an error, even though it would be valid in a content file.
        QTest::newRow("change record without changetype")
            << QByteArray("dn: cn=a\nchangetype: delete\n\n\n#\n\n\ndn: cn=b\ncn: b\n") << 1
            << p + ": malformed changetype field in record starting on line 8 of the file).";
        QTest::newRow("unknown change type") << QByteArray("dn: cn=a\nchangetype: rename\n") << 0
                                             << p + ": unsupported request type 'rename' specified in changetype filed of the "
                                                    "record starting on line 1 of the file.";
        QTest::newRow("no newrdn") << QByteArray("dn: cn=a\nchangetype: modrdn\ndeleteoldrdn: 1\n") << 0
                                   << p + ": malformed newrdn field in record starting on line 1 of the file.";
        QTest::newRow("no deleteoldrdn") << QByteArray("dn: cn=a\nchangetype: modrdn\nnewrdn: cn=b\n") << 0
                                         << p + ": malformed deleteoldrdn field in record starting on line 1 of the file.";
        // Just the first character of the value is named in the message, so "true" is reported as
        // 't'.
        QTest::newRow("deleteoldrdn true")
            << QByteArray("dn: cn=a\nchangetype: modrdn\nnewrdn: cn=b\ndeleteoldrdn: true\n") << 0
            << p + ": value for deleteoldrdn field should '0' or '1', found 't'" + rec(1);
        // The line after deleteoldrdn must be newsuperior if it is there at all; another attribute
        // name in that place is an error and is not skipped.
        QTest::newRow("bad newsuperior")
            << QByteArray("dn: cn=a\nchangetype: moddn\nnewrdn: cn=b\ndeleteoldrdn: 0\nsuperior: dc=x\n") << 0
            << p + ": malformed newsuperior field" + rec(1);
        // A group head is an operation and an attribute name with a colon between them, so
        // "replace cn" cannot be split.
        QTest::newRow("group head without colon") << mod + "replace cn\n-\n" << 0
                                                  << p + ": malformed opName:attrName field" + rec(1);
        QTest::newRow("value line without colon") << mod + "replace: cn\ncn b\n-\n" << 0
                                                  << p + " : no ':' found in attrName:attrValue field" + rec(1);
        QTest::newRow("value line for another attribute")
            << mod + "replace: cn\nsn: b\n-\n" << 0
            << p + " : found attribute name 'sn', should be 'cn' in attrName:attrValue field" + rec(1);
        // Names are compared whole: a NUL inside one does not end it.
        QTest::newRow("value line matching the attribute up to a NUL")
            << mod + QByteArray("replace: cn\0x\ncn: b\n-\n", 22) << 0
            << p + " : found attribute name 'cn', should be '" + QString::fromUtf8("cn\0x", 4)
                   + "' in attrName:attrValue field" + rec(1);
        QTest::newRow("unknown modify operation")
            << mod + "increment: uidNumber\nuidNumber: 1\n-\n" << 0
            << p + " : Not supported modify  request (increment) specified in record starting on line 1 of the file.";
        // An add needs at least one value, whereas delete and replace without values are accepted
        // in changeRecords().
        QTest::newRow("add group without values") << mod + "add: cn\n-\n" << 0
                                                  << p + ": For 'add', no value specified for atribute 'cn'" + rec(1);
        // The word true is read as the criticality, which leaves nothing for the OID.
        QTest::newRow("control without oid") << QByteArray("dn: cn=a\ncontrol: true\nchangetype: delete\n") << 0
                                             << p + ": Control with no oid" + rec(1);
        // After true or false the next character has to be the colon that introduces a value, so
        // the space is the character reported.
        QTest::newRow("control, no colon") << QByteArray("dn: cn=a\ncontrol: 1.2.3 true x\nchangetype: delete\n") << 0
                                           << p + ": Unexcepted char ' '. Expecting to see ':'" + rec(1);
        QTest::newRow("control, nothing after colon") << QByteArray("dn: cn=a\ncontrol: 1.2.3 true:\nchangetype: delete\n")
                                                      << 0 << p + ": No control value after ':'" + rec(1);
        // The two spaces after "::" do not count as a value.
        QTest::newRow("control, nothing after ::") << QByteArray("dn: cn=a\ncontrol: 1.2.3 true::  \nchangetype: delete\n")
                                                   << 0 << p + ": No control value after '::'" + rec(1);
        QTest::newRow("control, nothing after :<") << QByteArray("dn: cn=a\ncontrol: 1.2.3 true:<\nchangetype: delete\n")
                                                   << 0 << p + ": No control value after ':<'" + rec(1);
        // Line numbers count comment, empty and continuation lines.
        QTest::newRow("seventh line") << QByteArray("dn: cn=a\nchangetype: delete\n\n# c\ndn: cn=b\n changetype: \n"
                                                    "dn: cn=c\nchangetype: modify\nadd: cn\n-\n")
                                      << 1 << p + ": malformed changetype field in record starting on line 5 of the file).";
        QTest::newRow("record on line 7") << QByteArray("dn: cn=a\nchangetype: delete\n\n# c\n#\n\ndn: cn=c\n"
                                                        "changetype: modify\nadd: cn\n-\n")
                                          << 1 << p + ": For 'add', no value specified for atribute 'cn'" + rec(7);
        // Values given by URL are never fetched.
        QTest::newRow("url value in content")
            << QByteArray("dn: cn=a\ncn: a\n\ndn: cn=b\njpegPhoto:< file:///etc/passwd\n") << 1
            << p + ": the value of 'jpegPhoto' is given by URL (':<'), which is not read," + rec(4);
        // The URL follows ":<" directly here. The form is recognised by the two characters after
        // the name, with or without a space behind them.
        QTest::newRow("url value in modify") << mod + "replace: jpegPhoto\njpegPhoto:<file:///x\n-\n" << 0
                                             << p + ": the value of 'jpegPhoto' is given by URL (':<'), which is not read," +
                                                    rec(1);
        // Controls carry values in the same three forms as attributes, so the URL form has to be
        // refused here as well. The message speaks of a control, as there is no attribute to name.
        QTest::newRow("url value of a control")
            << QByteArray("dn: cn=a\ncontrol: 1.2.3 true:< file:///x\nchangetype: delete\n") << 0
            << p + ": the value of a control is given by URL (':<'), which is not read," + rec(1);
        // The '*' is outside the base64 alphabet. Decoding has to be strict for this row: a
        // decoder that skips unknown characters would return bytes and hide the damage.
        QTest::newRow("bad base64") << QByteArray("dn: cn=a\ncn:: not*base64\n") << 0
                                    << p + ": malformed base64 value for 'cn'" + rec(1);
        // A line without a colon fails its record instead of being left out.
        QTest::newRow("content line without colon") << QByteArray("dn: cn=a\ncn: a\nsn Lee\n") << 0
                                                    << p + ": no ':' found on line 3" + rec(1);
        QTest::newRow("continued line without colon, named by its first line")
            << QByteArray("dn: cn=a\ncn: a\n\ndn: cn=b\ncn: b\n# c\nsn Lee\n  Smith\nmail: b@x\n") << 1
            << p + ": no ':' found on line 7" + rec(4);
        // Two line numbers appear in these messages: the first is the line without a colon, here
        // 4, and the second the start of its record, here 1.
        QTest::newRow("add line without colon") << QByteArray("dn: cn=a\nchangetype: add\ncn: a\nsn\n") << 0
                                                << p + ": no ':' found on line 4" + rec(1);
        // Extra lines in a delete record are ignored if they have a colon, as changeRecords()
        // shows, but a line without one still fails the record.
        QTest::newRow("delete line without colon") << QByteArray("dn: cn=a\nchangetype: delete\nstray\n") << 0
                                                   << p + ": no ':' found on line 3" + rec(1);
        QTest::newRow("modrdn line without colon")
            << QByteArray("dn: cn=a\nchangetype: modrdn\nnewrdn: cn=b\ndeleteoldrdn: 1\nnewsuperior: dc=x\nstray\n")
            << 0 << p + ": no ':' found on line 6" + rec(1);
    }
    void errors()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, readBefore);
        QFETCH(QString, message);
        QString error;
        const QList<LdapMessage> messages = readAll(text, &error);
        // If the reader throws nothing, the error stays empty and this comparison fails, so a row
        // cannot pass by being read successfully.
        QCOMPARE(error, message);
        QCOMPARE(messages.size(), readBefore);
    }

    // What RFC 2849 allows and the OpenLDAP tools read, each in the
    // smallest file that shows it.
    void standardForms_data()
    {
        // "records" is the number of records in the whole file, while "expected" is the one that
        // matters to the row and may stand anywhere among them.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<LdapMessage>("expected");
        QTest::addColumn<int>("records");
        // Shared by the rows whose comments or version lines must leave no trace. If a folded
        // comment leaked into the record, for example, the description would read "kept folded"
        // and no longer match.
        const LdapMessage kept = LdapMessage::searchResultEntry(
            entry("cn=a", {LdapAttribute("cn", QStringLiteral("a")), LdapAttribute("description", QStringLiteral("kept"))}));
        QTest::newRow("folded comment after a value")
            << QByteArray("dn: cn=a\ncn: a\ndescription: kept\n# a comment\n folded\n") << kept << 1;
        QTest::newRow("folded comment before the record")
            << QByteArray("# a comment\n folded\n  twice\ndn: cn=a\ncn: a\ndescription: kept\n") << kept << 1;
        QTest::newRow("folded comment before a second record")
            << QByteArray("dn: cn=b\ncn: b\n\n# a comment\n folded\ndn: cn=a\ncn: a\ndescription: kept\n") << kept << 2;
        // The dn loses its trailing space while the description keeps its two, as "two  ". Spaces
        // at the end of an attribute value are data.
        QTest::newRow("trailing spaces of a value")
            << QByteArray("dn: cn=a \ncn: a\ndescription:  two  \n")
            << LdapMessage::searchResultEntry(
                   entry("cn=a", {LdapAttribute("cn", QStringLiteral("a")), LdapAttribute("description", QStringLiteral("two  "))}))
            << 1;
        QTest::newRow("changeType") << QByteArray("dn: cn=a\nchangeType: delete\n") << LdapMessage::deleteRequest("cn=a") << 1;
        // Trailing spaces are cut from the change type and from the attribute name in the group
        // head, but not from the value, so the result is "b " under the name "cn".
        QTest::newRow("CHANGETYPE, spaces after the type")
            << QByteArray("dn: cn=a\nCHANGETYPE: Modify  \nreplace: cn  \ncn: b \n-\n")
            << LdapMessage::modifyRequest("cn=a", {LdapModification(LdapModification::Replace, LdapAttribute("cn", QStringLiteral("b ")))})
            << 1;
        // Expected by both rows below, in which the delete group has no closing dash: once the
        // file ends there, once an empty line and another record follow.
        const LdapMessage modify = LdapMessage::modifyRequest(
            "cn=a", {LdapModification(LdapModification::Replace, LdapAttribute("cn", QStringLiteral("b"))),
                     LdapModification(LdapModification::Delete, LdapAttribute("sn"))});
        QTest::newRow("no final dash at the end of the file")
            << QByteArray("dn: cn=a\nchangetype: modify\nreplace: cn\ncn: b\n-\ndelete: sn\n") << modify << 1;
        QTest::newRow("no final dash before the next record")
            << QByteArray("dn: cn=a\nchangetype: modify\nreplace: cn\ncn: b\n-\ndelete: sn\n\ndn: cn=c\nchangetype: delete\n")
            << modify << 2;
        QTest::newRow("version line, empty line") << QByteArray("version: 1\n\ndn: cn=a\ncn: a\ndescription: kept\n") << kept << 1;
        QTest::newRow("version line, dn line") << QByteArray("version: 1\ndn: cn=a\ncn: a\ndescription: kept\n") << kept << 1;
        // The version line may come after comments, in another case, without a space before the
        // number and with one after it. The folded comment behind it must not be taken for a
        // continuation of the version line or of the dn.
        QTest::newRow("comments, Version:1 ") << QByteArray("# c\n\nVersion:1 \n# d\n e\n\ndn: cn=a\ncn: a\ndescription: kept\n")
                                             << kept << 1;
        // Whether the file holds changes is decided from the first record, not from the version
        // line in front of it.
        QTest::newRow("version line of a change file")
            << QByteArray("version: 1\n\ndn: cn=a\nchangetype: delete\n") << LdapMessage::deleteRequest("cn=a") << 1;
    }
    void standardForms()
    {
        QFETCH(QByteArray, text);
        QFETCH(LdapMessage, expected);
        QFETCH(int, records);
        QString error;
        const QList<LdapMessage> messages = readAll(text, &error);
        // Checked first, so that a row that fails to parse shows the reader's message and not just
        // a wrong count.
        QCOMPARE(error, QString());
        QCOMPARE(messages.size(), records);
        // The record is searched for because it is not the first one in every row. value(0) gives
        // a default message when the list is empty, so the failure text can be built in that case
        // too.
        QVERIFY2(messages.contains(expected), qPrintable(messages.value(0).toString()));
    }

    // Lines are still counted from the start of the file after a version
    // line and folded comments.
    void lineNumbersAfterVersionAndFoldedComments()
    {
        QString error;
        const QList<LdapMessage> read =
            readAll("version: 1\n\n# a\n b\ndn: cn=a\nchangetype: delete\n\n# c\n d\ndn: cn=b\ncn: b\n", &error);
        QCOMPARE(read.size(), 1);
        QCOMPARE(error, QStringLiteral("LDAP -.ldif_dsml.LDIFReader: malformed changetype field in record starting on "
                                       "line 10 of the file)."));
    }

    // A record that fails on a URL value or on a line without a colon is consumed up to its end,
    // so the next call starts at the following dn. In the record cn=d the line "cn: d" still
    // follows the bad one and must not be taken for the start of a new record.
    void readingGoesOnAfterAnError()
    {
        QBuffer buffer;
        buffer.setData("dn: cn=a\n"
                       "cn: a\n"
                       "\n"
                       "dn: cn=b\n"
                       "cn:< file:///etc/shadow\n"
                       "\n"
                       "dn: cn=c\n"
                       "cn: c\n"
                       "\n"
                       "dn: cn=d\n"
                       "sn d\n"
                       "cn: d\n"
                       "\n"
                       "dn: cn=e\n"
                       "cn: e\n");
        buffer.open(QIODevice::ReadOnly);
        LdifReader reader(&buffer);
        QCOMPARE(reader.readMessage()->dn(), QStringLiteral("cn=a"));
        QVERIFY_THROWS_EXCEPTION(LdapException, reader.readMessage()); // the URL value
        QCOMPARE(reader.readMessage()->dn(), QStringLiteral("cn=c"));
        QVERIFY_THROWS_EXCEPTION(LdapException, reader.readMessage()); // the line without a colon
        QCOMPARE(reader.readMessage()->dn(), QStringLiteral("cn=e"));
        // The end of the file is an empty optional and not an error, and asking once more gives
        // the same answer.
        QVERIFY(!reader.readMessage());
        QVERIFY(!reader.readMessage());
    }

    void controlErrorLeavesTheRestOfTheRecord()
    {
        QBuffer buffer;
        buffer.setData("dn: cn=a\n"
                       "control: 1.2.3 maybe\n"
                       "changetype: delete\n"
                       "\n"
                       "dn: cn=b\n"
                       "changetype: delete\n");
        buffer.open(QIODevice::ReadOnly);
        LdifReader reader(&buffer);
        // Returns the error text of one read, or a null string if the read succeeds, which then
        // fails the comparison with the expected text.
        auto messageOf = [&] {
            try {
                reader.readMessage();
            } catch (const LdapException &e) {
                return e.message();
            }
            return QString();
        };
        // "maybe" is neither true nor false, so the reader looks for the colon of a value in its
        // place and reports the 'm'.
        QCOMPARE(messageOf(),
                 QStringLiteral("LDAP -.ldif_dsml.LDIFReader: Unexcepted char 'm'. Expecting to see ':' in the record "
                                "starting on line 1 of the file."));
        QCOMPARE(messageOf(), QStringLiteral("LDAP -.ldif_dsml.LDIFReacer: Any record should start with 'dn:'(on line 3 of "
                                             "the file)."));
        QCOMPARE(reader.readMessage()->dn(), QStringLiteral("cn=b"));
    }

    void longFirstRecordIsTold()
    {
        // The first record's dn line, its continuations and the comments before
        // its second line are far beyond any fixed read-ahead buffer.
        QByteArray text = "dn: cn=" + QByteArray(75 - 7, 'a') + "\n";
        // Each continuation is a space and 75 characters, which makes 76, the longest line that
        // roundTripContent() allows the writer. The space is removed on joining, so a line adds 75
        // characters to the DN.
        for (int i = 0; i < 2000; ++i)
            text += " " + QByteArray(75, 'a') + "\n";
        // A comment's own continuation lines are the comment's.
        for (int i = 0; i < 2000; ++i)
            text += "# " + QByteArray(200, 'c') + "\n " + QByteArray(75, 'c') + "\n";
        // This second logical line is what makes the file a change file, and it comes after 6001
        // physical lines: one for the dn, 2000 continuations and 4000 comment lines. The reader
        // has to get past them before isRequest() can answer.
        text += "changetype: delete\n";
        bool isRequest = false;
        const QList<LdapMessage> messages = readAll(text, nullptr, &isRequest);
        QVERIFY(isRequest);
        QCOMPARE(messages.size(), 1);
        // 68 characters from the first line and 2000 times 75 from the continuations make 150068,
        // so a lost or doubled line would show in the length.
        QCOMPARE(messages[0].dn(), "cn=" + QString(75 - 7 + 2000 * 75, 'a'));
    }

    void errorTextKeepsPercentSigns()
    {
        // Names from the file reach the exception's full text as they are.
        QBuffer buffer;
        // "%1x%2" is an attribute name that differs from "cn", so the reader puts it into its
        // message. It looks like two placeholders of QString::arg, and a later arg() call on the
        // finished text would replace them.
        buffer.setData("dn: cn=a\nchangetype: modify\nreplace: cn\n%1x%2: b\n-\n");
        buffer.open(QIODevice::ReadOnly);
        LdifReader reader(&buffer);
        try {
            reader.readMessage();
            QFAIL("no error");
        } catch (const LdapException &e) {
            QVERIFY2(e.message().contains(QStringLiteral("found attribute name '%1x%2'")), qPrintable(e.message()));
            // The description is the message followed by the code and name of the result, 82 being
            // the local error that readAll() also tests for.
            QCOMPARE(e.description(), e.message() + QStringLiteral(" (82) Local Error"));
        }
    }

    void versionMustBeOne()
    {
        QBuffer buffer;
        buffer.setData("dn: cn=a\ncn: a\n");
        buffer.open(QIODevice::ReadOnly);
        try {
            // The version argument is checked in the constructor, which throws a
            // std::runtime_error here; the file itself has no version line.
            LdifReader reader(&buffer, 2);
            QFAIL("version 2 accepted");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("LDAP -.ldif_dsml.LDIFReader:found: 2, Should be: 1"));
        }
        // The same buffer is used again without being rewound. With the default argument the
        // reader accepts it and reports version 1 although the text does not state one.
        QCOMPARE(LdifReader(&buffer).version(), QStringLiteral("1"));
    }

    void roundTripContent()
    {
        QByteArray photo;
        // Since 7 and 256 have no common factor, i * 7 cut to a byte runs through all 256 values
        // before it repeats, for example 252 for i = 36 and then 3 for i = 37. The photo therefore
        // holds NUL, line ends and bytes that are not valid UTF-8, and at 3000 bytes it has to be
        // folded many times.
        for (int i = 0; i < 3000; ++i)
            photo += char(i * 7);
        // The description values are ones that a plain "name: value" line could change: spaces at
        // either end, a colon or "<" at the start, an empty value, a tab, a line break, and 200
        // characters that need folding.
        const QList<LdapMessage> entries{
            LdapMessage::searchResultEntry(
                entry("uid=alice,ou=People,dc=example,dc=com",
                      {LdapAttribute("objectClass", QStringList{"top", "person", "inetOrgPerson"}),
                       LdapAttribute("cn", QStringLiteral("Alice Smith")), LdapAttribute("jpegPhoto", photo),
                       LdapAttribute("description", QStringList{" leading", "trailing ", ":colon", "<angle", "", "tab\there",
                                                                "line\nbreak", QString(200, 'x')}),
                       LdapAttribute("userCertificate;binary", QByteArray("\x30\x82\x00\x01", 4))})),
            LdapMessage::searchResultEntry(entry(QStringLiteral("cn=J\u00fcrgen M\u00fcller,ou=People,dc=example,dc=com"),
                                                 {LdapAttribute("cn", QStringLiteral("J\u00fcrgen M\u00fcller")),
                                                  LdapAttribute("sn", QStringLiteral("M\u00fcller"))})),
        };
        const QByteArray text = writeAll(entries);
        // The limit applies to physical lines, so a continuation's leading space counts towards
        // the 76. Splitting at the line feed leaves it out of the count.
        for (const QByteArray &line : text.split('\n'))
            QVERIFY(line.size() <= 76);
        const QList<LdapMessage> back = readAll(text);
        QCOMPARE(back.size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            QCOMPARE(back[i].entry(), entries[i].entry());
        // Writing the entries that were read must give the same bytes, which also catches changes
        // in the order of attributes or values that comparing entries might not show.
        QCOMPARE(writeAll(back), text);
    }

    void roundTripChanges()
    {
        // Controls appear once with a binary value that contains a NUL and once without a value,
        // and the modify request has groups with two values, one value and none. The two DN
        // changes differ in having a new superior, so both the presence and the absence of that
        // line are written and read.
        const QList<LdapMessage> changes{
            LdapMessage::addRequest(entry("cn=a,dc=x", {LdapAttribute("objectClass", QStringLiteral("top")),
                                                        LdapAttribute("cn", QStringLiteral("a"))}),
                                    {LdapControl{"1.2.3", true, QByteArray("\x00\xff", 2)}}),
            LdapMessage::modifyRequest(
                QStringLiteral("cn=\u00e9,dc=x"),
                {LdapModification(LdapModification::Add, LdapAttribute("mail", QStringList{"a@x", " b"})),
                 LdapModification(LdapModification::Delete, LdapAttribute("description")),
                 LdapModification(LdapModification::Replace, LdapAttribute("jpegPhoto", QByteArray("\xff\xd8", 2))),
                 LdapModification(LdapModification::Replace, LdapAttribute("title"))}),
            LdapMessage::modifyDnRequest("cn=a,dc=x", QStringLiteral("cn=\u00e9"), true, "ou=y,dc=x"),
            LdapMessage::modifyDnRequest("cn=b,dc=x", "cn=c", false),
            LdapMessage::deleteRequest("cn=c,dc=x", {LdapControl{"1.2.840.113556.1.4.805", false, {}}}),
        };
        const QByteArray text = writeAll(changes);
        const QList<LdapMessage> back = readAll(text);
        QCOMPARE(back.size(), changes.size());
        // Whole messages are compared here, not just entries as in roundTripContent(), because the
        // type, the controls and the modifications have to survive as well.
        for (qsizetype i = 0; i < changes.size(); ++i)
            QVERIFY2(back[i] == changes[i], qPrintable(changes[i].toString()));
        QCOMPARE(writeAll(back), text);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLdifReader)
#include "tst_LdifReader.moc"
