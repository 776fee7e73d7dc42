/*
 * Checks the answers a SchemaCache gives about attribute types, object classes, matching rules and
 * syntaxes. Most tests query one shared cache, filled once in initTestCase from handwritten
 * definitions; the tests without a schema and with the slapd fixture use caches of their own. A
 * cache is filled in two steps, first the schema and then buildSchemaMaps(), before it is queried.
 */
#include "ldap/LdapConnection.h"
#include "ldap/LdapSchema.h"
#include "schema/SchemaCache.h"

#include "TestServer.h"

#include <QTest>

// Schema questions answered from definition strings and from the fixture.
class TestSchemaCache : public QObject
{
    Q_OBJECT

    static LdapSchema sampleSchema()
    {
        // The lists are attribute types, object classes, matching rules and syntaxes, in that
        // order. Several entries are edge cases: cn and sn leave their syntax to the superior type
        // name, the classes c, a, b and ab form a diamond, loopA and loopB name each other as
        // superior, and oddMatch refers to a syntax that is not in the list.
        return LdapSchema::fromDefinitions(
            {
                "( 2.5.4.0 NAME 'objectClass' EQUALITY objectIdentifierMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
                "( 2.5.4.41 NAME 'name' EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch "
                "SYNTAX 1.3.6.1.4.1.1466.115.121.1.15{32768} )",
                "( 2.5.4.3 NAME ( 'cn' 'commonName' ) DESC 'common name' SUP name )",
                "( 2.5.4.4 NAME ( 'sn' 'surname' ) SUP name )",
                "( 2.5.4.35 NAME 'userPassword' EQUALITY octetStringMatch "
                "SYNTAX 1.3.6.1.4.1.1466.115.121.1.40{128} )",
                "( 0.9.2342.19200300.100.1.1 NAME ( 'uid' 'userid' ) EQUALITY caseIgnoreMatch "
                "SYNTAX 1.3.6.1.4.1.1466.115.121.1.15{256} )",
                "( 2.5.18.2 NAME 'modifyTimestamp' EQUALITY generalizedTimeMatch "
                "SYNTAX 1.3.6.1.4.1.1466.115.121.1.24 SINGLE-VALUE NO-USER-MODIFICATION USAGE directoryOperation )",
            },
            {
                "( 2.5.6.0 NAME 'top' ABSTRACT MUST objectClass )",
                "( 2.5.6.6 NAME 'person' SUP top STRUCTURAL MUST ( sn $ cn $ objectClass ) MAY userPassword )",
                "( 2.5.6.7 NAME 'organizationalPerson' SUP person STRUCTURAL MAY ( sn $ uid ) )",
                "( 2.16.840.1.113730.3.2.2 NAME 'inetOrgPerson' SUP organizationalPerson STRUCTURAL )",
                "( 9.9.1 NAME 'c' SUP top )",
                "( 9.9.2 NAME 'a' SUP c )",
                "( 9.9.3 NAME 'b' SUP c )",
                "( 9.9.4 NAME 'ab' SUP ( b $ a ) AUXILIARY )",
                "( 9.9.5 NAME 'loopA' SUP loopB )",
                "( 9.9.6 NAME 'loopB' SUP loopA )",
            },
            {"( 2.5.13.2 NAME 'caseIgnoreMatch' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
             "( 9.9.9 NAME 'oddMatch' SYNTAX 9.9.9.9 )"},
            {"( 1.3.6.1.4.1.1466.115.121.1.15 DESC 'Directory String' )",
             "( 1.3.6.1.4.1.1466.115.121.1.40 DESC 'Octet String' )"});
    }

    // Filled in initTestCase and just queried after that, so the tests do not depend on their
    // order.
    SchemaCache m_cache;

private Q_SLOTS:
    void initTestCase()
    {
        m_cache.setSchema(sampleSchema());
        // Must follow setSchema(), as the maps are made from the schema held at that moment.
        m_cache.buildSchemaMaps();
        QVERIFY(m_cache.hasDefinitions());
    }

    void requiredAttributesWithAllNames_data()
    {
        QTest::addColumn<QString>("objectClass");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("names");
        // person requires sn, cn and objectClass. Each is given with its other names, cn as
        // commonName and sn as surname, which makes five names in sorted order.
        QTest::newRow("required") << "person" << "Required" << QStringList{"cn", "commonName", "objectClass", "sn", "surname"};
        QTest::newRow("row name ignoring case") << "PERSON" << "required"
                                                << QStringList{"cn", "commonName", "objectClass", "sn", "surname"};
        // The class's own MAY list is what counts: userPassword, optional in its superior person,
        // is missing, while sn is listed although person requires it.
        QTest::newRow("optional") << "organizationalPerson" << "Optional" << QStringList{"sn", "surname", "uid", "userid"};
        QTest::newRow("unknown class") << "nothing" << "Required" << QStringList{};
    }
    void requiredAttributesWithAllNames()
    {
        QFETCH(QString, objectClass);
        QFETCH(QString, row);
        QFETCH(QStringList, names);
        QCOMPARE(m_cache.getObjectClassAttributeNames(objectClass, row), names);
    }

    void attributeValuesAndDetails()
    {
        // cn has no SYNTAX of its own, and the one of its superior is not looked up, so there is
        // no value.
        QCOMPARE(m_cache.getAttributeTypeValue("CN", "syntax"), std::optional<QString>());
        QCOMPARE(m_cache.getAttributeTypeValue("commonName", "Description"), std::optional<QString>("common name"));
        // The length bound is cut off: the definition ends in 15{256}, the answer in 15.
        QCOMPARE(m_cache.getAttributeTypeValue("uid", "SYNTAX"),
                 std::optional<QString>("1.3.6.1.4.1.1466.115.121.1.15"));
        // A type that inherits its syntax has a SYNTAX row with no value and no description row.
        const auto cn = SchemaCache::describeSchemaElement(*m_cache.schema(), "attributeTypes", "cn");
        QVERIFY(cn);
        bool hasSyntaxRow = false;
        for (const OidNameRow &r : *cn) {
            QVERIFY(r.name != QLatin1String("SYNTAX Description"));
            if (r.name == QLatin1String("SYNTAX")) {
                hasSyntaxRow = true;
                QVERIFY(!r.value);
            }
        }
        QVERIFY(hasSyntaxRow);

        const AttributePropertiesOptions ts = m_cache.getAttributeTypeDetails("modifyTimestamp");
        // The usage is respelled, from directoryOperation in the definition to
        // DIRECTORY_OPERATION.
        QCOMPARE(ts.usage, QStringLiteral("DIRECTORY_OPERATION"));
        QCOMPARE(ts.singleValue, QStringLiteral("yes"));
        // NO-USER-MODIFICATION in the definition turns into "no" here. collective is "no" because
        // the definition lacks that keyword.
        QCOMPARE(ts.modifiable, QStringLiteral("no"));
        QCOMPARE(ts.collective, QStringLiteral("no"));
        const AttributePropertiesOptions pw = m_cache.getAttributeTypeDetails("userPassword");
        // Found through the syntax list: the bound {128} is dropped, and the OID that remains,
        // ending in 40, has the description "Octet String".
        QCOMPARE(pw.syntaxDescription, QStringLiteral("Octet String"));
        // An unknown type gives a record with null strings, not an exception. isNull() is stricter
        // than isEmpty(), which an empty string would pass as well.
        QVERIFY(m_cache.getAttributeTypeDetails("unknown").syntax.isNull());
    }

    void superClassChain_data()
    {
        QTest::addColumn<QString>("objectClass");
        QTest::addColumn<QStringList>("chain");
        // The chain runs from the most general class down to the nearest superior and leaves out
        // both top and the class itself.
        QTest::newRow("inetOrgPerson") << "inetOrgPerson" << QStringList{"person", "organizationalPerson"};
        // c is reached through a and through b but is listed once, ahead of both. The SUP list of
        // ab names b first, yet a comes before b in the result.
        QTest::newRow("diamond") << "ab" << QStringList{"c", "a", "b"};
        // loopA leads to loopB and loopB back to loopA; the walk stops at the class it started
        // from, so loopB alone is left.
        QTest::newRow("cycle ends") << "loopA" << QStringList{"loopB"};
        QTest::newRow("top only") << "person" << QStringList{};
    }
    void superClassChain()
    {
        QFETCH(QString, objectClass);
        QFETCH(QStringList, chain);
        QCOMPARE(m_cache.getSuperClassChain(objectClass), chain);
    }

    void classesOfAttribute()
    {
        // Required and optional use both count: person requires sn, organizationalPerson allows
        // it. inetOrgPerson merely inherits it and is not named. The names are sorted and joined
        // by a comma without a space.
        QCOMPARE(m_cache.getObjectClassesOfAttribute("sn"), std::optional<QString>("organizationalPerson,person"));
        // uid is listed by no class under its first name... it is, as "uid"; userid is not.
        QCOMPARE(m_cache.getObjectClassesOfAttribute("userid"), std::optional<QString>("organizationalPerson"));
        // No class lists this type, which gives an empty optional and not an empty string.
        QCOMPARE(m_cache.getObjectClassesOfAttribute("modifyTimestamp"), std::optional<QString>());
    }

    void sortedNames()
    {
        const QStringList names = m_cache.getAttributeNames();
        QCOMPARE(names.first(), QStringLiteral("cn"));
        // Upper case sorts first here too: at the fifth character 'P' is 80 and 'i' is 105.
        // Ignoring case, userid would come first.
        QVERIFY(names.indexOf("userPassword") < names.indexOf("userid"));
        QCOMPARE(m_cache.objectClassName(), QStringLiteral("objectClass"));
        QVERIFY(m_cache.isKnownAttribute("userPASSWORD"));
        QVERIFY(!m_cache.isKnownAttribute("nothing"));
        QVERIFY(m_cache.getObjectClassNames().contains("inetOrgPerson"));

        // Exact order: upper case before lower case.
        const QStringList plain = SchemaCache::listSchemaNames(*m_cache.schema(), "objectclasses");
        // The kind was asked for as "objectclasses", in lower case, and is found all the same.
        QCOMPARE(plain, (QStringList{"a", "ab", "b", "c", "inetOrgPerson", "loopA", "loopB", "organizationalPerson",
                                     "person", "top"}));
        QCOMPARE(SchemaCache::listSchemaNames(*m_cache.schema(), "attributeTypes"),
                 (QStringList{"cn", "commonName", "modifyTimestamp", "name", "objectClass", "sn", "surname", "uid",
                              "userPassword", "userid"}));
        // The syntax definitions have no NAME, so their descriptions are listed instead.
        QCOMPARE(SchemaCache::listSchemaNames(*m_cache.schema(), "Syntax"),
                 (QStringList{"Directory String", "Octet String"}));
    }

    void matchingRuleRows()
    {
        const auto odd = SchemaCache::describeSchemaElement(*m_cache.schema(), "matchingRules", "oddMatch");
        QVERIFY(odd);
        QStringList rowNames;
        for (const OidNameRow &r : *odd)
            rowNames << r.name;
        QCOMPARE(rowNames, (QStringList{"Name", "ID", "SYNTAX"}));
        QVERIFY(!SchemaCache::describeSchemaElement(*m_cache.schema(), "objectClasses", "nothing"));
        // An unknown kind gives a list with no rows, whereas an unknown element of a known kind
        // gives no list, as the line above checks. Callers must tell the two apart before they
        // dereference the result.
        QCOMPARE(SchemaCache::describeSchemaElement(*m_cache.schema(), "other", "cn")->size(), 0);
    }

    void noSchemaGivesEmptyAnswers()
    {
        SchemaCache empty;
        // Building the maps with no schema set has to work and leave them empty.
        empty.buildSchemaMaps();
        QVERIFY(!empty.hasDefinitions());
        QVERIFY(empty.getAttributeNames().isEmpty());
        QVERIFY(!empty.isKnownAttribute("cn"));
        QVERIFY(empty.getSuperClassChain("person").isEmpty());
        // The condition and join words do not come from the schema, so they are there even in an
        // empty cache.
        QCOMPARE(empty.conditionWords().size(), 16);
        QCOMPARE(empty.joinWords(), (QStringList{"And", "Or"}));
    }

    void fixtureSchema()
    {
        const TestServer &s = TestServer::shared();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection connection;
        // No bind follows: the fixture lets the schema be read anonymously.
        connection.connect(s.host, s.port);
        SchemaCache cache;
        // loadSchema() is handed a function that fetches the schema. The lambda holds the
        // connection by reference, so the connection must outlive its use.
        cache.loadSchema([&] { return connection.schema(); });
        cache.buildSchemaMaps();
        // The server's own definitions give the same chain as the handwritten ones above.
        QCOMPARE(cache.getSuperClassChain("inetOrgPerson"), (QStringList{"person", "organizationalPerson"}));
        QVERIFY(cache.getObjectClassAttributeNames("person", "Required").contains("surname"));
        QVERIFY(cache.isKnownAttribute("mail"));
    }
};

QTEST_GUILESS_MAIN(TestSchemaCache)
#include "tst_SchemaCache.moc"
