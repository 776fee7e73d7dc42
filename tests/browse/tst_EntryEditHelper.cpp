/*
 * Tests the helper functions that turn attribute rows into LDAP attributes and object classes into
 * rows, plus the pair type and dialog base used beside them. initTestCase has to run first: it
 * creates the settings, connects to the fixture server and fills two schema caches, one from the
 * server and one from a handful of definitions. The session() and smallSession() lookups combine
 * one of those caches with the shared settings, and most tests pass one of them to a static
 * helper. Row lists are flattened to strings by describe(), so a whole table, including its order,
 * is checked in one comparison.
 */
#include "browse/EntryEditDialogBase.h"
#include "browse/EntryEditHelper.h"
#include "browse/NamePair.h"
#include "ldap/LdapConnection.h"
#include "schema/SchemaCache.h"

#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// name | value text | required, one line per row.
QStringList describe(const QList<AttributeRow> &rows)
{
    // Type text and size are left out here, so tests that depend on them compare those fields
    // separately.
    QStringList out;
    for (const AttributeRow &r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.attributeName, r.valueText,
                                              r.required ? QStringLiteral("R") : QStringLiteral("-"));
    return out;
}

// Builds a text row without a value object. The size is the QString length, which equals the byte
// count only for ASCII text: "Ann" gives 3.
AttributeRow valueRow(const QString &name, const QString &value, bool required = false)
{
    return AttributeRow(name, value, required, QStringLiteral("Text"), std::nullopt, int(value.size()));
}

} // namespace

// The shared steps of entry creation and change: editor and class tests,
// rows turned into attributes, the existence test, and the class and
// attribute rows built from the fixture's schema and from a small one.
class TestEntryEditHelper : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }

    // Declared before m_settings so that it is destroyed after it: members go in reverse order,
    // and the store was made with this folder's path.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<SettingsStore> m_settings;
    // Bound as root in initTestCase and then shared by the tests. Its schema also feeds m_schema.
    LdapConnection m_admin;
    SchemaCache m_schema;
    SchemaCache m_smallSchema; // no inetOrgPerson, "group" and "groupOfNames" only

    // Built anew on each call from plain pointers, so the result depends on the cache and settings
    // as they are then. Before initTestCase the settings pointer is still null.
    AttributeTypeLookup session() const { return AttributeTypeLookup(&m_schema, m_settings.get()); }
    AttributeTypeLookup smallSession() const { return AttributeTypeLookup(&m_smallSchema, m_settings.get()); }

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test functions, so none of them
        // runs without a server.
        QVERIFY(server().isValid());
        // Both lookups share this store. The Boolean row added next therefore holds for the whole
        // run, and every "description" case below relies on it.
        m_settings = makeTestSettings(m_settingsFolder.path());
        // A Boolean attribute for the byte-value rows: the fixture's schemas have none.
        m_settings->preferences().attributeEditors.insert(
            "description", EditorDescription("Boolean", "description", "Boolean Editor", true));
        connectAsRoot(m_admin, server());
        // The maps are built from the schema set just before, so these two calls keep this order
        // for both caches.
        m_schema.setSchema(m_admin.schema());
        m_schema.buildSchemaMaps();
        // Lacking inetOrgPerson and groupOfUniqueNames, this schema makes the class helpers choose
        // other classes than the fixture's does. "plain" requires nothing beyond the objectClass
        // it inherits from "top", which gives the case of a class without required attributes.
        m_smallSchema.setSchema(LdapSchema::fromDefinitions(
            {"( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
             "( 2.5.4.3 NAME 'cn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )"},
            {"( 2.5.6.0 NAME 'top' ABSTRACT MUST objectClass )", "( 2.5.6.6 NAME 'person' SUP top MUST cn )",
             "( 2.5.6.7 NAME 'organizationalPerson' SUP person )", "( 9.9.1 NAME 'group' SUP top )",
             "( 2.5.6.9 NAME 'groupOfNames' SUP top MUST cn )", "( 9.9.2 NAME 'plain' SUP top )"}));
        m_smallSchema.buildSchemaMaps();
    }

    void namePairsCompareByFirstOnly()
    {
        // Equality ignores the second name, here "o=x" against "o=y", but the first is compared
        // case-sensitively, as the next check shows.
        QCOMPARE(NamePair("cn=a,o=x", "o=x"), NamePair("cn=a,o=x", "o=y"));
        QVERIFY(!(NamePair("cn=a,o=x", "o=x") == NamePair("CN=a,o=x", "o=x")));
        const QList<NamePair> list{{"cn=a", "p"}, {"cn=b", "p"}};
        // Because of that rule a list can be searched by the first name alone: "cn=b" is found at
        // index 1 although its partner is "p" and not "other".
        QCOMPARE(list.indexOf(NamePair("cn=b", "other")), 1);
    }

    void editorAndClassNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("binaryEditor");
        QTest::addColumn<bool>("groupClass");
        QTest::newRow("Password Editor") << "Password Editor" << true << false;
        QTest::newRow("File/Hex Dialog") << "File/Hex Dialog" << true << false;
        QTest::newRow("Image Editor") << "Image Editor" << true << false;
        // Editor names must match in case, while class names need not: "GROUPOFNAMES" below still
        // counts as a group class.
        QTest::newRow("editor names are exact") << "password editor" << false << false;
        QTest::newRow("Boolean is not binary") << "Boolean Editor" << false << false;
        QTest::newRow("GROUPOFNAMES") << "GROUPOFNAMES" << false << true;
        QTest::newRow("groupOfURLs") << "groupOfURLs" << false << true;
        QTest::newRow("dynamicGroupAux") << "dynamicGroupAux" << false << true;
        QTest::newRow("organizationalUnit") << "organizationalUnit" << false << false;
        // A null name is accepted and belongs to neither kind.
        QTest::newRow("null") << QString() << false << false;
    }
    void editorAndClassNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, binaryEditor);
        QFETCH(bool, groupClass);
        // Every name goes through both tests, so an editor name taken for a group class, or the
        // reverse, fails too.
        QCOMPARE(EntryEditHelper::isBinaryEditorName(name), binaryEditor);
        QCOMPARE(EntryEditHelper::isGroupClass(name), groupClass);
    }

    void binaryAttributes_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<bool>("binary");
        QTest::newRow("jpegPhoto") << "jpegPhoto" << true;
        QTest::newRow("userPassword") << "userPassword" << true;
        // The ";binary" option must not hide the attribute type, whose syntax decides the answer.
        QTest::newRow("certificate by syntax") << "userCertificate;binary" << true;
        // A Boolean attribute carries bytes in its row, as rowsToAttributes shows, yet it does not
        // count as binary.
        QTest::newRow("Boolean") << "description" << false;
        QTest::newRow("text") << "cn" << false;
    }
    void binaryAttributes()
    {
        QFETCH(QString, attribute);
        QFETCH(bool, binary);
        QCOMPARE(EntryEditHelper::isBinaryAttribute(session(), attribute), binary);
        // The row form has to agree with the name form. The row holds the text "x" and no bytes in
        // every case, so its content cannot be what makes the difference.
        QCOMPARE(EntryEditHelper::isBinaryRow(session(), valueRow(attribute, "x")), binary);
    }

    void rowsToAttributes_data()
    {
        // A null QByteArray and an empty one mean different things in the columns below, so
        // QByteArray() and QByteArray("") must not be exchanged.
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes"); // null: no value object
        QTest::addColumn<bool>("multiValued");
        QTest::addColumn<QByteArray>("value");  // null: no attribute
        QTest::addColumn<QByteArray>("modifyValue"); // null: no attribute; empty: the name alone
        QTest::newRow("text row") << "cn" << "Ann" << QByteArray() << true << QByteArray("Ann") << QByteArray("Ann");
        // A modify request for a single-valued row names the attribute alone, which in LDAP
        // addresses the attribute as a whole. In the multi-valued case above the value is
        // included, so that its siblings stay.
        QTest::newRow("single-valued text row") << "cn" << "Ann" << QByteArray() << false << QByteArray("Ann")
                                                << QByteArray("");
        // The shown text "True" and the stored bytes "TRUE" differ on purpose: the bytes have to
        // win.
        QTest::newRow("Boolean row takes its bytes") << "description" << "True" << QByteArray("TRUE") << true
                                                     << QByteArray("TRUE") << QByteArray("TRUE");
        QTest::newRow("binary row") << "jpegPhoto" << "{Binary Data}" << QByteArray("\xff\xd8") << true
                                    << QByteArray("\xff\xd8") << QByteArray("\xff\xd8");
        // Without bytes there is nothing to send for a binary row. The placeholder or empty text
        // is not used as a value, and the multi-valued flag leaves no name-only form either.
        QTest::newRow("binary row without bytes") << "jpegPhoto" << "" << QByteArray() << true << QByteArray()
                                                  << QByteArray();
        // No bytes means no attribute to add, but a single-valued row can still be named in a
        // modify request, since the name alone needs no value.
        QTest::newRow("Boolean row without bytes") << "description" << "True" << QByteArray() << false
                                                   << QByteArray() << QByteArray("");
    }
    void rowsToAttributes()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, multiValued);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, modifyValue);
        // A null column becomes std::nullopt, so "no value object" stays distinct from an object
        // with zero bytes.
        const AttributeRow row(attribute, text, false, "x",
                               bytes.isNull() ? std::nullopt : std::optional<QByteArray>(bytes), 0, multiValued);
        // A failing QCOMPARE returns from this lambda only, so the second check below still runs
        // after the first one failed.
        auto check = [&](const std::optional<LdapAttribute> &a, const QByteArray &expected) {
            QCOMPARE(a.has_value(), !expected.isNull());
            if (!a)
                return;
            QCOMPARE(a->name(), attribute);
            // An empty but non-null expectation stands for an attribute with no values, not for
            // one that holds an empty value.
            QCOMPARE(a->values(), expected.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{expected});
        };
        check(EntryEditHelper::toLdapAttribute(session(), row), value);
        check(EntryEditHelper::toModifyAttribute(session(), row), modifyValue);
    }

    void entryExists()
    {
        const QString alice = QStringLiteral("uid=alice,ou=People,") + server().baseDn;
        QVERIFY(EntryEditHelper::entryExists(alice, m_admin, false));
        QVERIFY(EntryEditHelper::entryExists(QStringLiteral("cn=Jürgen Müller,ou=People,") + server().baseDn,
                                             m_admin, false));
        QVERIFY(!EntryEditHelper::entryExists(QStringLiteral("uid=nobody,ou=People,") + server().baseDn, m_admin,
                                              false));
        // Text that is no DN gives false like a missing entry does; no exception reaches the
        // caller.
        QVERIFY(!EntryEditHelper::entryExists(QStringLiteral("not a dn"), m_admin, false));
        // Skipped, or the job's window gone: no search, so even alice is not found.
        QVERIFY(!EntryEditHelper::entryExists(alice, m_admin, true));
        QVERIFY(!EntryEditHelper::entryExists(alice, m_admin, false, [] { return true; }));
        // An unconnected connection also answers false, so a false result does not prove that the
        // server lacks the entry.
        LdapConnection closed;
        QVERIFY(!EntryEditHelper::entryExists(alice, closed, false));
        // The connection is still usable afterwards: no search was left open.
        QVERIFY(EntryEditHelper::entryExists(alice, m_admin, false, [] { return false; }));
    }

    void userAndGroupClassRows()
    {
        const QList<AttributeRow> users = EntryEditHelper::userClassRows(session());
        // The order runs from "top" down to the most specific class, and each row is marked
        // required.
        QCOMPARE(describe(users), QStringList({"objectclass|top|R", "objectclass|person|R",
                                               "objectclass|organizationalPerson|R", "objectclass|inetOrgPerson|R"}));
        QList<int> sizes;
        for (const AttributeRow &r : users) {
            sizes << r.size;
            QCOMPARE(r.typeText, QStringLiteral("ObjectClass"));
        }
        // The sizes are the lengths of the class names: "top" 3, "person" 6,
        // "organizationalPerson" 20, "inetOrgPerson" 13.
        QCOMPARE(sizes, QList<int>({3, 6, 20, 13}));
        QCOMPARE(describe(EntryEditHelper::groupClassRows(session())), QStringList({"objectclass|groupOfUniqueNames|R"}));
        QCOMPARE(EntryEditHelper::groupClassRows(session()).first().size, 18);

        // A class missing from the schema is left out and not replaced, so three of the four user
        // classes remain.
        QCOMPARE(EntryEditHelper::userClassRows(smallSession()).size(), 3);
        const QList<AttributeRow> group = EntryEditHelper::groupClassRows(smallSession());
        // "groupOfNames" is in the small schema as well, so this pins the preference: "group" is
        // chosen before it.
        QCOMPARE(describe(group), QStringList({"objectclass|group|R"}));
        QCOMPARE(group.first().size, 5);

        // With no schema cache no class can be confirmed, and both helpers return an empty list.
        const AttributeTypeLookup noSchema(nullptr, m_settings.get());
        QVERIFY(EntryEditHelper::userClassRows(noSchema).isEmpty());
        QVERIFY(EntryEditHelper::groupClassRows(noSchema).isEmpty());
    }

    // The classes' rows, the required rows given (others dropped), and an
    // empty row for each further required attribute but objectClass.
    void attributeRowsForClasses()
    {
        QList<AttributeRow> rows = EntryEditHelper::userClassRows(session());
        // "mail" is not marked required and the last class row is empty, so neither reaches the
        // result. "cn" is given; of the attributes the classes require, that leaves "sn" to be
        // added empty.
        rows << valueRow("cn", "Ann", true) << valueRow("mail", "a@x") << valueRow("objectclass", "");
        const QList<AttributeRow> result = EntryEditHelper::attributeRowsForClasses(session(), rows);
        QCOMPARE(describe(result), QStringList({"objectclass|top|R", "objectclass|person|R",
                                                "objectclass|organizationalPerson|R", "objectclass|inetOrgPerson|R",
                                                "cn|Ann|R", "sn||R"}));
        QCOMPARE(result.last().typeText, QStringLiteral("Text"));
    }

    void classAndAttributeRows_data()
    {
        QTest::addColumn<bool>("passwordRequired");
        // The mark expected on the userPassword row, the one row that differs between the two
        // runs.
        QTest::addColumn<QString>("passwordMark");
        QTest::newRow("as the schema says") << false << "-";
        QTest::newRow("password shown required") << true << "R";
    }
    void classAndAttributeRows()
    {
        QFETCH(bool, passwordRequired);
        QFETCH(QString, passwordMark);
        bool hasRequired = false;
        // The two class rows differ only in case and must yield one row, and the "x" given for cn
        // is not carried over: its row comes back empty.
        const QList<AttributeRow> rows = EntryEditHelper::classAndAttributeRows(
            session(), {valueRow("objectClass", "person"), valueRow("OBJECTCLASS", "Person"), valueRow("cn", "x")},
            &hasRequired, passwordRequired);
        // Classes, optional, then required, each in the schema cache's order; not sorted.
        QCOMPARE(describe(rows), QStringList({"objectclass|person|-", "description||-", "seeAlso||-",
                                              "telephoneNumber||-", "userPassword||" + passwordMark, "cn||R",
                                              "sn||R"}));
        // Empty rows already carry the type text of their attribute, so a suitable editor can be
        // chosen before a value exists.
        QCOMPARE(rows.at(2).typeText, QStringLiteral("DN"));
        QCOMPARE(rows.at(3).typeText, QStringLiteral("Telephone Number"));
        QVERIFY(hasRequired);
    }

    void classesWithoutRequiredAttributesSignalNothing()
    {
        bool hasRequired = false;
        // "plain" still inherits the required objectClass from "top". That one neither adds a row
        // nor sets the flag.
        const QList<AttributeRow> rows = EntryEditHelper::classAndAttributeRows(
            smallSession(), {valueRow("objectclass", "plain")}, &hasRequired, false);
        QCOMPARE(describe(rows), QStringList({"objectclass|plain|-"}));
        QVERIFY(!hasRequired);
        // An earlier "yes" is never taken back.
        hasRequired = true;
        EntryEditHelper::classAndAttributeRows(smallSession(), {valueRow("objectclass", "plain")}, &hasRequired, false);
        QVERIFY(hasRequired);
    }

    // The RDN's attribute stands for the template's row of it, operational
    // attributes are dropped, and a kept row is not repeated empty. The
    // optional userPassword stays optional: no class requires it.
    void mergeAttributeRows_data()
    {
        // Decides whether the template's own values, here the "kept" description, survive or give
        // way to empty rows from the classes.
        QTest::addColumn<bool>("keepRows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keep template rows")
            << true
            << QStringList{"objectClass|person|-", "cn|New Name|R",      "sn||R",           "description|kept|-",
                           "seeAlso||-",           "telephoneNumber||-", "userPassword||-"};
        QTest::newRow("class rows only")
            << false
            << QStringList{"objectclass|person|-", "cn|New Name|R",      "sn||R",          "description||-",
                           "seeAlso||-",           "telephoneNumber||-", "userPassword||-"};
    }
    void mergeAttributeRows()
    {
        QFETCH(bool, keepRows);
        QFETCH(QStringList, expected);
        // valueRow() gives the type "Text"; a class row read from an entry has "ObjectClass", so
        // the type is set to match.
        AttributeRow templateClass = valueRow("objectClass", "person");
        templateClass.typeText = QStringLiteral("ObjectClass");
        const QList<AttributeRow> templateRows{templateClass, valueRow("cn", "Old Name", true),
                                               valueRow("createTimeStamp", "20240101000000Z"),
                                               valueRow("description", "kept")};
        bool hasRequired = false;
        // Names and values are parallel lists. The second name is empty, so its value "ignored"
        // must not appear anywhere in the table.
        const QList<AttributeRow> rows = EntryEditHelper::mergeAttributeRows(
            {"cn", ""}, {"New Name", "ignored"}, session(), templateRows, &hasRequired, keepRows);
        QCOMPARE(describe(rows), expected);
        QVERIFY(hasRequired);
    }

    void nameTests()
    {
        const QList<AttributeRow> rows{valueRow("cn", "a"), valueRow("Mail", "b")};
        QVERIFY(EntryEditHelper::rowsHaveName("mail", rows));
        QVERIFY(!EntryEditHelper::rowsHaveName("sn", rows));
        // Both name tests ignore case, but an empty name matches nothing, even when the list
        // itself contains an empty string, as the next check shows.
        QVERIFY(EntryEditHelper::namesContain({"", "CN"}, "cn"));
        QVERIFY(!EntryEditHelper::namesContain({"", "sn"}, ""));
    }

    void dialogBaseCloseHookDoesNothing()
    {
        // Counts the calls made through a base reference, which reach this override only while
        // closeDialog() is virtual.
        struct Closing : EntryEditDialogBase
        {
            int closes = 0;
            void closeDialog() override { ++closes; }
        };
        Closing dialog;
        EntryEditDialogBase &base = dialog;
        base.closeDialog();
        QCOMPARE(dialog.closes, 1);
        // The base's hook leaves a dialog as it is: still open, no result.
        EntryEditDialogBase plain;
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        plain.closeDialog();
        // Lets pending events run, so that a close which was merely queued would show up in the
        // checks below.
        QTest::qWait(20);
        QVERIFY(plain.isVisible());
        // Rejected is also the result a QDialog starts with, so this line means little by itself;
        // the visibility check is what shows that the dialog was not closed.
        QCOMPARE(plain.result(), int(QDialog::Rejected));
        QVERIFY(QApplication::topLevelWidgets().contains(&plain));
    }
};

QTEST_MAIN(TestEntryEditHelper)
#include "tst_EntryEditHelper.moc"
