/*
 * Parses schema definitions from strings and then from a running slapd, and checks what can be
 * looked up afterwards. fromDefinitions takes separate lists for attribute types, object classes,
 * matching rules and syntaxes, in that order, and the last two may be left out. A definition that
 * can't be parsed ends up in unparsed() and is not found by lookups, so tests that expect success
 * check that list first. Lookups return a pointer that is null when nothing matches.
 */
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapSchema.h"

#include <QTest>

// Schema parsing: from definition strings, and the fixture server's schema.
class TestLdapSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void attributeTypeDefinitions_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("usage");
        QTest::addColumn<bool>("singleValue");
        // The bound in braces is split off the OID: "...121.1.15{32768}" gives the bare OID and
        // the length 32768. Looking up "NAME" also shows that letter case is ignored.
        QTest::newRow("bound kept apart")
            << "( 2.5.4.41 NAME 'name' EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch "
               "SYNTAX 1.3.6.1.4.1.1466.115.121.1.15{32768} )"
            << "NAME" << "1.3.6.1.4.1.1466.115.121.1.15" << 32768 << 0 << false;
        // The lookup uses the second name, so aliases must be indexed too. USAGE
        // directoryOperation gives 1, a missing USAGE gives 0, and a syntax without braces gives
        // length 0.
        QTest::newRow("alias, operational")
            << "( 1.3.6.1.1.20 NAME ( 'entryDN' 'dn' ) DESC 'DN of the entry' EQUALITY distinguishedNameMatch "
               "SYNTAX 1.3.6.1.4.1.1466.115.121.1.12 SINGLE-VALUE NO-USER-MODIFICATION USAGE directoryOperation )"
            << "dn" << "1.3.6.1.4.1.1466.115.121.1.12" << 0 << 1 << true;
        // The schema holds just this definition, so the superior "name" can't supply a syntax;
        // syntaxOid stays empty, which callers must be ready for.
        QTest::newRow("by oid, no syntax (inherited)")
            << "( 2.5.4.3 NAME ( 'cn' 'commonName' ) SUP name )" << "2.5.4.3" << "" << 0 << 0 << false;
    }
    void attributeTypeDefinitions()
    {
        QFETCH(QString, definition);
        QFETCH(QString, lookup);
        const LdapSchema schema = LdapSchema::fromDefinitions({definition}, {});
        QVERIFY(schema.unparsed().isEmpty());
        const LdapAttributeType *t = schema.attributeType(lookup);
        QVERIFY(t);
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(t->syntaxOid, "syntax");
        QTEST(t->syntaxLength, "length");
        QTEST(t->usage, "usage");
        QTEST(t->singleValue, "singleValue");
        // The source text is kept whole, with the braces that were split off above.
        QCOMPARE(t->definition, definition);
    }

    void objectClassesAndOthers()
    {
        // The broken attribute type goes to unparsed() alone; the definitions in the other three
        // lists are still read.
        const LdapSchema schema = LdapSchema::fromDefinitions(
            {QStringLiteral("( this is not a definition")},
            {QStringLiteral("( 2.5.6.6 NAME 'person' SUP top STRUCTURAL MUST ( sn $ cn ) "
                            "MAY ( userPassword $ telephoneNumber ) )"),
             QStringLiteral("( 1.3.6.1.4.1.1466.101.120.111 NAME 'extensibleObject' SUP top AUXILIARY )")},
            {QStringLiteral("( 2.5.13.2 NAME 'caseIgnoreMatch' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )")},
            {QStringLiteral("( 1.3.6.1.4.1.1466.115.121.1.15 DESC 'Directory String' )")});
        QCOMPARE(schema.unparsed().size(), 1);
        const LdapObjectClass *person = schema.objectClass(QStringLiteral("PERSON"));
        QVERIFY(person);
        // The lists keep the order of the definition, sn before cn, with the "$" separators
        // dropped.
        QCOMPARE(person->required, QStringList({"sn", "cn"}));
        QCOMPARE(person->optional, QStringList({"userPassword", "telephoneNumber"}));
        QCOMPARE(person->superiors, QStringList{"top"});
        // STRUCTURAL is stored as 1; the AUXILIARY class below gives 2.
        QCOMPARE(person->kind, 1);
        QCOMPARE(schema.objectClass(QStringLiteral("extensibleObject"))->kind, 2);
        const LdapMatchingRule *rule = schema.matchingRule(QStringLiteral("caseignorematch"));
        QVERIFY(rule);
        // A matching rule refers to its syntax by OID only, so getting the description takes a
        // second lookup.
        QCOMPARE(schema.syntax(rule->syntaxOid)->description, QStringLiteral("Directory String"));
        QVERIFY(!schema.objectClass(QStringLiteral("inetOrgPerson")));
    }

    // A definition is parsed whole or not at all: one holding a NUL would
    // otherwise be read only up to it.
    void definitionsHoldingNulAreUnparsed()
    {
        // A string of length one that holds the NUL character, not an empty string; QString
        // carries it inside longer text unchanged.
        const QString nul(QChar(0));
        // The part before each NUL is a complete definition by itself, so a parser that stopped
        // there would report success and lose the rest without a sign.
        const QStringList definitions{
            QStringLiteral("( 2.5.4.3 NAME 'cn' )") + nul + QStringLiteral(" SINGLE-VALUE"),
            QStringLiteral("( 2.5.6.6 NAME 'person' )") + nul + QStringLiteral(" MUST cn"),
            QStringLiteral("( 2.5.13.2 NAME 'caseIgnoreMatch' )") + nul + QStringLiteral("x"),
            QStringLiteral("( 1.3.6.1.4.1.1466.115.121.1.15 )") + nul + QStringLiteral("x"),
        };
        const LdapSchema schema = LdapSchema::fromDefinitions({definitions[0]}, {definitions[1]}, {definitions[2]},
                                                              {definitions[3]});
        // Comparing whole lists also fixes the order: attribute types, object classes, matching
        // rules, then syntaxes, each with its text uncut.
        QCOMPARE(schema.unparsed(), definitions);
        QVERIFY(!schema.attributeType(QStringLiteral("cn")));
        QVERIFY(!schema.objectClass(QStringLiteral("person")));
    }

    void fromServer()
    {
        QVERIFY2(TestServer::shared().isValid(), "the slapd fixture did not run");
        // Writing to a socket the peer has closed raises SIGPIPE, whose default action ends the
        // process; ignored, it comes back as a write error.
        LdapConnection::ignoreSigpipe();
        LdapConnection c;
        c.connect(TestServer::shared().host, TestServer::shared().port, 5000);
        c.bind(3, {}, {});
        const LdapEntry dse = c.rootDse();
        QVERIFY(dse.attribute(QStringLiteral("namingContexts"))->stringValues().contains(TestServer::shared().baseDn));

        const LdapSchema schema = c.schema();
        QVERIFY(schema.unparsed().isEmpty());
        const LdapObjectClass *inetOrgPerson = schema.objectClass(QStringLiteral("inetOrgPerson"));
        QVERIFY(inetOrgPerson);
        // superiors names only the direct superior, so reaching person takes two steps:
        // inetOrgPerson, organizationalPerson, person.
        QCOMPARE(inetOrgPerson->superiors, QStringList{"organizationalPerson"});
        // Its required attributes come from person, up the chain.
        const LdapObjectClass *organizationalPerson = schema.objectClass(inetOrgPerson->superiors.first());
        QCOMPARE(schema.objectClass(organizationalPerson->superiors.first())->required, QStringList({"sn", "cn"}));
        // commonName is the second name of cn, so this passes only if aliases in the server's own
        // definitions are indexed.
        QVERIFY(schema.attributeType(QStringLiteral("commonName")));
        QVERIFY(schema.syntax(QStringLiteral("1.3.6.1.4.1.1466.115.121.1.15")));
        QVERIFY(schema.matchingRule(QStringLiteral("caseIgnoreMatch")));
    }
};

QTEST_GUILESS_MAIN(TestLdapSchema)
#include "tst_LdapSchema.moc"
