#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class LdapEntry;

// Schema elements as RFC 4512 defines them, parsed by libldap's schema parser.
// Codes are libldap's (and the protocol's): usage 0 userApplications,
// 1 directoryOperation, 2 distributedOperation, 3 dSAOperation; kind
// 0 ABSTRACT, 1 STRUCTURAL, 2 AUXILIARY.
struct LdapAttributeType
{
    QString oid;
    QStringList names;
    QString description;
    QString superior;
    QString equality;
    QString ordering;
    QString substring;
    QString syntaxOid;     // without any "{len}" bound
    int syntaxLength = 0;  // the "{len}" bound, 0 when none
    int usage = 0;
    bool obsolete = false;
    bool singleValue = false;
    bool collective = false;
    bool noUserModification = false;
    QString definition;    // the text it was parsed from
};

struct LdapObjectClass
{
    QString oid;
    QStringList names;
    QString description;
    QStringList superiors;
    int kind = 1;
    QStringList required;
    QStringList optional;
    bool obsolete = false;
    QString definition;
};

struct LdapMatchingRule
{
    QString oid;
    QStringList names;
    QString description;
    QString syntaxOid;
    bool obsolete = false;
    QString definition;
};

struct LdapSyntax
{
    QString oid;
    QString description;
    QString definition;
};

// A server's schema: the four kinds of element in the order the server lists
// them, looked up by any name or by OID, ignoring case. Built from a
// subschema entry or from definition strings (so it can be tested without a
// server). Definitions libldap cannot parse are kept in unparsed().
class LdapSchema
{
public:
    static LdapSchema fromDefinitions(const QStringList &attributeTypes, const QStringList &objectClasses,
                                      const QStringList &matchingRules = {}, const QStringList &syntaxes = {});
    // Reads attributeTypes, objectClasses, matchingRules and ldapSyntaxes.
    static LdapSchema fromEntry(const LdapEntry &subschema);

    const QList<LdapAttributeType> &attributeTypes() const { return m_attributeTypes; }
    const QList<LdapObjectClass> &objectClasses() const { return m_objectClasses; }
    const QList<LdapMatchingRule> &matchingRules() const { return m_matchingRules; }
    const QList<LdapSyntax> &syntaxes() const { return m_syntaxes; }

    // nullptr when the schema has no such element.
    const LdapAttributeType *attributeType(const QString &nameOrOid) const;
    const LdapObjectClass *objectClass(const QString &nameOrOid) const;
    const LdapMatchingRule *matchingRule(const QString &nameOrOid) const;
    const LdapSyntax *syntax(const QString &oid) const;

    const QStringList &unparsed() const { return m_unparsed; }

private:
    QList<LdapAttributeType> m_attributeTypes;
    QList<LdapObjectClass> m_objectClasses;
    QList<LdapMatchingRule> m_matchingRules;
    QList<LdapSyntax> m_syntaxes;
    // lower-cased name or OID -> index in its list
    QHash<QString, qsizetype> m_attributeIndex, m_classIndex, m_ruleIndex, m_syntaxIndex;
    QStringList m_unparsed;
};
