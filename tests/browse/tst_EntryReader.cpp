/*
 * Reads entries from the fixture server and checks the attribute-table rows made from them. A
 * request goes through EntryReader, which fetches the entry, decodes its values with an
 * AttributeTypeLookup and adds empty rows for attributes the entry's classes allow. initTestCase
 * must come first, as it sets up the settings, the connection and the schema cache that lookup()
 * points to. Most tests use read(), which keeps only the rows; those that look at counts or
 * leftover rows hold a reader of their own. Expected bytes often come from a direct read of the
 * same entry, not from constants.
 */
#include "browse/EntryReader.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "schema/SchemaCache.h"

#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// In LDAP "*" asks for the user attributes only; operational ones come back only when they are
// named, hence the two extra names.
const QStringList kReadAttributes{QStringLiteral("*"), QStringLiteral("createTimeStamp"),
                                  QStringLiteral("modifiersName")};

// name | value text | required, one line per row, for whole-table comparisons.
QStringList describe(const QList<AttributeRow> &rows)
{
    // The type text is added as a fourth field, so a changed type also fails a whole-table
    // comparison.
    QStringList out;
    for (const AttributeRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4").arg(r.attributeName, r.valueText, r.required ? QStringLiteral("R") : QStringLiteral("-"),
                                                    r.typeText);
    return out;
}

// Finds the first row with exactly this name; a null value accepts any text. The pointer leads
// into the caller's list, so that list has to be kept in a variable and left unchanged while the
// pointer is used.
const AttributeRow *findRow(const QList<AttributeRow> &rows, const QString &name, const QString &value = {})
{
    for (const AttributeRow &r : rows) {
        if (r.attributeName == name && (value.isNull() || r.valueText == value))
            return &r;
    }
    return nullptr;
}

} // namespace

// Entries read into attribute-table rows against the fixture: decoding by
// value editor, Type texts, Required marks, the empty rows of unset
// attributes, the row order and the counts of the status line.
class TestEntryReader : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }

    // Stays ahead of m_settings, so the store is destroyed before the folder it was created in.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<SettingsStore> m_settings;
    LdapConnection m_admin;
    SchemaCache m_schema;

    // Takes the settings as they are at the time of the call, which lets booleanAndMultiValuedRows
    // change an editor for a single read.
    AttributeTypeLookup lookup() const { return AttributeTypeLookup(&m_schema, m_settings.get()); }

    // The reader is local, so its counts are lost on return; tests that need them call
    // readEntryRows themselves.
    QList<AttributeRow> read(const QString &dn)
    {
        EntryReader reader(m_admin, lookup());
        return reader.readEntryRows(dn, QStringLiteral("(objectclass=*)"), kReadAttributes, {});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server().isValid());
        m_settings = makeTestSettings(m_settingsFolder.path());
        connectAsRoot(m_admin, server());
        m_schema.setSchema(m_admin.schema());
        m_schema.buildSchemaMaps();
    }

    void typesAndEditorsOfAttributes_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("type");
        // By the attribute's own row, by its syntax, and the "unknownType"
        // fallback for string syntaxes and types without a syntax of their own.
        QTest::newRow("password row") << "userPassword" << "Password Editor" << "userPassword";
        // This attribute shows its own name as type, whereas one classified by syntax, such as
        // "manager", shows the name of the syntax.
        QTest::newRow("photo row") << "jpegPhoto" << "Image Editor" << "jpegPhoto";
        QTest::newRow("objectClass row") << "objectClass" << "Text Editor" << "ObjectClass";
        QTest::newRow("certificate syntax, option dropped") << "userCertificate;binary" << "File/Hex Dialog"
                                                             << "Certificate";
        QTest::newRow("DN syntax") << "manager" << "DN Editor" << "DN";
        QTest::newRow("integer syntax") << "uidNumber" << "Integer Editor" << "Integer";
        QTest::newRow("IA5 string is Text") << "mail" << "Text Editor" << "Text";
        QTest::newRow("SUP without syntax") << "cn" << "Text Editor" << "Text";
        QTest::newRow("operational") << "createTimeStamp" << "Operational" << "Operational";
        // An attribute the schema does not know is treated as text and not refused, so its values
        // remain visible and editable.
        QTest::newRow("not in schema") << "noSuchAttribute" << "Text Editor" << "Text";
    }
    void typesAndEditorsOfAttributes()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, editor);
        QFETCH(QString, type);
        QCOMPARE(lookup().valueEditorName(attribute), editor);
        QCOMPARE(lookup().typeDescription(attribute), type);
    }

    void readsAliceWithBinaryAndPasswordValues()
    {
        // A direct read of the same entry supplies the expected bytes and the server's class
        // order, independent of the reader under test.
        const LdapEntry raw = m_admin.read(QStringLiteral("uid=alice,ou=People,") + server().baseDn);
        const QList<AttributeRow> rows = read(raw.dn());

        // objectClass rows first, in the server's order.
        QStringList firstClasses;
        // The fixture's alice has five classes; the comparison after the loop would fail if the
        // server returned more.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows.at(i).attributeName, QStringLiteral("objectClass"));
            QCOMPARE(rows.at(i).typeText, QStringLiteral("ObjectClass"));
            firstClasses << rows.at(i).valueText;
        }
        QCOMPARE(firstClasses, raw.attribute("objectClass")->stringValues());
        QVERIFY(rows.at(0).multiValued);

        const AttributeRow *photo = findRow(rows, "jpegPhoto");
        QVERIFY(photo);
        // The text is a placeholder, the real bytes sit in valueObject, and the size counts those
        // bytes, not the 13 characters of the placeholder.
        QCOMPARE(photo->valueText, QStringLiteral("{Binary Data}"));
        QCOMPARE(photo->valueObject, raw.attribute("jpegPhoto")->values().first());
        QCOMPARE(photo->size, int(raw.attribute("jpegPhoto")->values().first().size()));

        const AttributeRow *certificate = findRow(rows, "userCertificate;binary");
        QVERIFY(certificate);
        QCOMPARE(certificate->valueText, QStringLiteral("{Binary Data}"));
        QCOMPARE(certificate->typeText, QStringLiteral("Certificate"));
        QCOMPARE(certificate->valueObject, raw.attribute("userCertificate;binary")->values().first());
        // The type is present, so the class's allowed "userCertificate" gets no empty row.
        QVERIFY(!findRow(rows, "userCertificate"));

        const AttributeRow *password = findRow(rows, "userPassword");
        QVERIFY(password);
        const QByteArray stored = raw.attribute("userPassword")->values().first();
        // valueText keeps the stored password value in full. Display code has to use
        // shownValueText(), which keeps the scheme but not the hash.
        QCOMPARE(password->valueText, QString::fromUtf8(stored));
        QCOMPARE(password->valueObject, stored);
        QVERIFY(!password->shownValueText().contains(QStringLiteral("/y3I1")));
        QVERIFY(password->shownValueText().startsWith(QStringLiteral("{SSHA}")));

        const AttributeRow *uidNumber = findRow(rows, "uidNumber");
        // A plain text row has no value object, so code that handles rows must cope with an empty
        // optional.
        QVERIFY(uidNumber && uidNumber->required && uidNumber->valueText == QStringLiteral("1000"));
        QVERIFY(!uidNumber->valueObject);
        // The row takes the server's spelling "createTimestamp", not the requested
        // "createTimeStamp", and findRow() compares case-sensitively.
        const AttributeRow *created = findRow(rows, "createTimestamp");
        QVERIFY(created && created->typeText == QStringLiteral("Operational") && !created->valueText.isEmpty());

        // Unset attributes the classes allow: empty, not required, typed.
        const AttributeRow *manager = findRow(rows, "manager");
        QVERIFY(manager);
        QVERIFY(manager->valueText.isEmpty() && !manager->required && manager->size == 0 && !manager->multiValued);
        QCOMPARE(manager->typeText, QStringLiteral("DN"));
        QVERIFY(findRow(rows, "title", QString()));

        // Compares neighbours only, and in the "not less" direction, so rows that rank equal, such
        // as several values of one attribute, are accepted.
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY2(!(rows.at(i) < rows.at(i - 1)), qPrintable(rows.at(i).attributeName));
    }

    void readsNonAsciiEntry()
    {
        const QString dn = QStringLiteral("cn=Jürgen Müller,ou=People,") + server().baseDn;
        const QList<AttributeRow> rows = read(dn);
        QVERIFY(findRow(rows, "cn", QStringLiteral("Jürgen Müller")));
        QVERIFY(findRow(rows, "l", QStringLiteral("Zürich")));
        // The size is in UTF-8 bytes: "Müller" has 6 characters but gives 7.
        QCOMPARE(findRow(rows, "sn")->size, int(QStringLiteral("Müller").toUtf8().size()));
    }

    // A person with cn and sn only: the whole table, and the status line
    // counts its 2 required and 4 optional names and 7 rows.
    void personTableAndCounts()
    {
        TestTree tree(m_admin, QStringLiteral("test-entryread-reader"));
        const QString dn = tree.addPerson(QStringLiteral("Pat"), tree.dn());
        EntryReader reader(m_admin, lookup());
        // mid(0, 1) leaves just "*", so no operational rows with changing values get into the
        // fixed table below.
        const QList<AttributeRow> rows = reader.readEntryRows(dn, {}, kReadAttributes.mid(0, 1), {});
        QCOMPARE(describe(rows), QStringList({"objectClass|person|-|ObjectClass", "cn|Pat|R|Text", "sn|Pat|R|Text",
                                              "description||-|Text", "seeAlso||-|DN",
                                              "telephoneNumber||-|Telephone Number",
                                              "userPassword||-|userPassword"}));
        // The objectClass row is in neither name count but does count as a row: 1 class, 2
        // required and 4 optional make 7.
        QCOMPARE(reader.counts().statusText(), QStringLiteral(" 2 : 4 : 7"));
        QCOMPARE(reader.entryRows().size(), 7);
    }

    // An attribute whose editor is the Boolean Editor: any case of TRUE or
    // FALSE is shown in one spelling, the bytes stay as stored; three values
    // give three multi-valued rows in the server's order.
    void booleanAndMultiValuedRows()
    {
        // Set before the read, because the editor decides how a value is decoded.
        m_settings->preferences().attributeEditors.insert(
            "description", EditorDescription("Boolean", "description", "Boolean Editor", true));
        TestTree tree(m_admin, QStringLiteral("test-entryread-boolean"));
        const QString dn = tree.addPerson(
            QStringLiteral("Flag"), tree.dn(),
            {LdapAttribute(QStringLiteral("description"), QStringList{"true", "FALSE", "maybe"})});
        const QList<AttributeRow> rows = EntryReader::rowsOfAttributes(read(dn), {QStringLiteral("description")});
        // Taken out before the first check, so that a failing comparison cannot leave the Boolean
        // editor in place for the tests that follow.
        m_settings->preferences().attributeEditors.remove("description");

        QCOMPARE(rows.size(), 3);
        // "maybe" is no Boolean and is shown as it is; the other two are respelled for display
        // while the bytes below keep the server's form.
        const QStringList shown{"True", "False", "maybe"};
        const QList<QByteArray> stored{"true", "FALSE", "maybe"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.at(i).valueText, shown.at(i));
            QCOMPARE(rows.at(i).valueObject, stored.at(i));
            QVERIFY(rows.at(i).multiValued);
        }
    }

    void unreadableEntriesGiveNoRows_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::newRow("no such object") << QStringLiteral("cn=nobody,ou=People,dc=example,dc=com");
        // A referral entry points to another server and is treated like a missing entry: no rows
        // and no exception.
        QTest::newRow("referral") << QStringLiteral("ou=Remote,dc=example,dc=com");
    }
    void unreadableEntriesGiveNoRows()
    {
        QFETCH(QString, dn);
        EntryReader reader(m_admin, lookup());
        // Gives the reader a row beforehand, to show that an unreadable entry clears earlier
        // results and does not leave them standing.
        reader.setEntryRows({AttributeRow("cn", "old", false, "Text", std::nullopt, 3)});
        QVERIFY(reader.readEntryRows(dn, {}, kReadAttributes, {}).isEmpty());
        QVERIFY(reader.entryRows().isEmpty());
        QCOMPARE(reader.counts().statusText(), QStringLiteral(" 0 : 0 : 0"));
    }

    void failedRequestReachesCaller()
    {
        EntryReader reader(m_admin, lookup());
        // The filter lacks its closing bracket. A request that fails as a whole throws, unlike a
        // missing entry, so callers have to handle both outcomes.
        QVERIFY_THROWS_EXCEPTION(LdapException, reader.readEntryRows(server().baseDn, "(cn=", kReadAttributes, {}));
        // An unconnected connection throws as well, where EntryEditHelper::entryExists would
        // answer false.
        LdapConnection closed;
        EntryReader offline(closed, lookup());
        QVERIFY_THROWS_EXCEPTION(LdapException, offline.readEntryRows(server().baseDn, {}, kReadAttributes, {}));
    }

    // Without a schema, and for classes the schema does not know: rows of the
    // values only, typed by the settings' attribute rows.
    void classesWithoutSchemaAddNoEmptyRows()
    {
        // The entry exists in memory only, so no server rule stops it from naming an unknown
        // class.
        LdapEntry entry(QStringLiteral("cn=x"));
        entry.attributes().insert(LdapAttribute("objectClass", QStringList{"noSuchClass"}));
        entry.attributes().insert(LdapAttribute("jpegPhoto", QByteArray("\xff\xd8", 2)));
        // The first pass has a schema that lacks the class, the second has no schema at all; both
        // must give the same rows. The casts give the braced list a single element type.
        for (const SchemaCache *schema : {static_cast<const SchemaCache *>(&m_schema),
                                          static_cast<const SchemaCache *>(nullptr)}) {
            EntryReadCounts counts;
            QList<AttributeRow> rows =
                EntryReader::rowsOfEntry(entry, AttributeTypeLookup(schema, m_settings.get()), counts);
            QCOMPARE(describe(rows), QStringList({"objectClass|noSuchClass|-|ObjectClass",
                                                  "jpegPhoto|{Binary Data}|-|jpegPhoto"}));
            // Counts are for attributes known from the classes, so values that are present do not
            // add to them when no class is known.
            QCOMPARE(counts.required + counts.optional, 0);
        }
    }

    void nameListHelpers()
    {
        QStringList list{"a"};
        // Appends to the list it is given and skips exact repeats: "a" plus b, a, b, A becomes a,
        // b, A. Case makes a value different.
        EntryReader::decodeValues(LdapAttribute("x", QStringList{"b", "a", "b", "A"}), list);
        QCOMPARE(list, QStringList({"a", "b", "A"}));
        // The name is added only if no spelling of it is present; "OBJECTCLASS" in the next line
        // is enough and stays as written.
        QCOMPARE(EntryReader::withObjectClassName({"cn"}), QStringList({"cn", "ObjectClass"}));
        QCOMPARE(EntryReader::withObjectClassName({"OBJECTCLASS", "cn"}), QStringList({"OBJECTCLASS", "cn"}));
        // The values number the rows. Selecting "cn" must give 1 and 4: the match is
        // case-sensitive, so "CN" is passed over, and the input order is kept.
        const QList<AttributeRow> rows{AttributeRow("cn", "1", false, "", std::nullopt, 1),
                                       AttributeRow("CN", "2", false, "", std::nullopt, 1),
                                       AttributeRow("sn", "3", false, "", std::nullopt, 1),
                                       AttributeRow("cn", "4", false, "", std::nullopt, 1)};
        QStringList values;
        for (const AttributeRow &r : EntryReader::rowsOfAttributes(rows, {"cn"}))
            values << r.valueText;
        QCOMPARE(values, QStringList({"1", "4"}));
    }
};

// No widgets are used here, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestEntryReader)
#include "tst_EntryReader.moc"
