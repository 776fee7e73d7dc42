/*
 * Builds a searchable schema from the definition strings a server publishes. Each string goes
 * through libldap's parser, its fields are copied into a Qt struct, the libldap struct is freed,
 * and the copy is indexed and appended to the list of its kind. Lookups then go from a lower-cased
 * key through a hash to a position in that list. A definition that fails to parse is set aside and
 * does not stop the rest.
 */
#include "LdapSchema.h"

#include "ldap/LdapEntry.h"

#include <ldap_schema.h>

namespace {

// Parse what servers actually publish (missing OIDs, quoted OIDs, and so on).
constexpr int parseFlags = LDAP_SCHEMA_ALLOW_ALL;

// libldap's parsers read a definition as a C string: one holding a NUL
// would be parsed only up to it, and the rest dropped unseen.
template <typename T>
T *parsed(const QString &definition, T *(*parse)(const char *, int *, const char **, unsigned int))
{
    // Must outlive the parse call, which reads straight from this buffer.
    const QByteArray bytes = definition.toUtf8();
    if (bytes.contains('\0'))
        return nullptr;
    // The error code and position are dropped: the position points into bytes, which is gone on
    // return. Callers see only nullptr, and otherwise own the result and must release it with the
    // free function of its type.
    int code = 0;
    const char *error = nullptr;
    return parse(bytes.constData(), &code, &error, parseFlags);
}

// libldap leaves absent fields null; fromUtf8() turns a null pointer into a null QString, so no
// check is needed.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The array ends with a null pointer; a null array, meaning the field was absent, gives an empty
// list.
QStringList texts(char **list)
{
    QStringList out;
    for (char **p = list; p && *p; ++p)
        out.append(QString::fromUtf8(*p));
    return out;
}

// Files one element under its OID and all its names. A key that is already present is overwritten,
// so of two definitions sharing a name the later one is found, though both stay in the list.
template <typename T>
void index(QHash<QString, qsizetype> &map, const T &element, qsizetype at)
{
    // A definition may parse without an OID; skipping it keeps the empty string from becoming a
    // key.
    if (!element.oid.isEmpty())
        map.insert(element.oid.toLower(), at);
    // LdapSyntax has no names member, so for it this block is compiled out and only the OID is
    // indexed.
    if constexpr (requires { element.names; }) {
        for (const QString &n : element.names)
            map.insert(n.toLower(), at);
    }
}

// The returned pointer refers into the list itself, so it must not be used after the schema is
// gone or replaced. The key is lower-cased just as index() does it.
template <typename T>
const T *lookup(const QList<T> &list, const QHash<QString, qsizetype> &map, const QString &key)
{
    const auto it = map.constFind(key.toLower());
    return it == map.cend() ? nullptr : &list.at(*it);
}

} // namespace

// The four loops follow the same steps. m_unparsed collects the failures of all of them in one
// list, without noting which kind each was.
LdapSchema LdapSchema::fromDefinitions(const QStringList &attributeTypes, const QStringList &objectClasses,
                                       const QStringList &matchingRules, const QStringList &syntaxes)
{
    LdapSchema schema;
    for (const QString &definition : attributeTypes) {
        LDAPAttributeType *at = parsed(definition, ldap_str2attributetype);
        if (!at) {
            schema.m_unparsed.append(definition);
            continue;
        }
        LdapAttributeType t;
        t.oid = text(at->at_oid);
        t.names = texts(at->at_names);
        t.description = text(at->at_desc);
        t.superior = text(at->at_sup_oid);
        t.equality = text(at->at_equality_oid);
        t.ordering = text(at->at_ordering_oid);
        t.substring = text(at->at_substr_oid);
        t.syntaxOid = text(at->at_syntax_oid);
        // The parser splits the bound from the OID: a syntax ending in "{64}" gives a length of 64
        // here.
        t.syntaxLength = at->at_syntax_len;
        t.usage = at->at_usage;
        t.obsolete = at->at_obsolete;
        t.singleValue = at->at_single_value;
        t.collective = at->at_collective;
        t.noUserModification = at->at_no_user_mod;
        t.definition = definition;
        // Safe to free only now that every field has been copied; t holds no pointer into at.
        ldap_attributetype_free(at);
        // The size before the append is the position t is about to take, so indexing has to come
        // first: the first element gets 0, the second 1.
        index(schema.m_attributeIndex, t, schema.m_attributeTypes.size());
        schema.m_attributeTypes.append(t);
    }
    for (const QString &definition : objectClasses) {
        LDAPObjectClass *oc = parsed(definition, ldap_str2objectclass);
        if (!oc) {
            schema.m_unparsed.append(definition);
            continue;
        }
        LdapObjectClass c;
        c.oid = text(oc->oc_oid);
        c.names = texts(oc->oc_names);
        c.description = text(oc->oc_desc);
        c.superiors = texts(oc->oc_sup_oids);
        c.kind = oc->oc_kind;
        c.required = texts(oc->oc_at_oids_must);
        c.optional = texts(oc->oc_at_oids_may);
        c.obsolete = oc->oc_obsolete;
        c.definition = definition;
        ldap_objectclass_free(oc);
        index(schema.m_classIndex, c, schema.m_objectClasses.size());
        schema.m_objectClasses.append(c);
    }
    for (const QString &definition : matchingRules) {
        LDAPMatchingRule *mr = parsed(definition, ldap_str2matchingrule);
        if (!mr) {
            schema.m_unparsed.append(definition);
            continue;
        }
        LdapMatchingRule r;
        r.oid = text(mr->mr_oid);
        r.names = texts(mr->mr_names);
        r.description = text(mr->mr_desc);
        r.syntaxOid = text(mr->mr_syntax_oid);
        r.obsolete = mr->mr_obsolete;
        r.definition = definition;
        ldap_matchingrule_free(mr);
        index(schema.m_ruleIndex, r, schema.m_matchingRules.size());
        schema.m_matchingRules.append(r);
    }
    for (const QString &definition : syntaxes) {
        LDAPSyntax *syn = parsed(definition, ldap_str2syntax);
        if (!syn) {
            schema.m_unparsed.append(definition);
            continue;
        }
        LdapSyntax s;
        s.oid = text(syn->syn_oid);
        s.description = text(syn->syn_desc);
        s.definition = definition;
        ldap_syntax_free(syn);
        index(schema.m_syntaxIndex, s, schema.m_syntaxes.size());
        schema.m_syntaxes.append(s);
    }
    return schema;
}

LdapSchema LdapSchema::fromEntry(const LdapEntry &subschema)
{
    // An attribute the entry does not have becomes an empty list, so a server that publishes no
    // matching rules, say, still yields a usable schema.
    auto values = [&](const char *name) {
        const LdapAttribute *a = subschema.attribute(QString::fromLatin1(name));
        return a ? a->stringValues() : QStringList();
    };
    return fromDefinitions(values("attributeTypes"), values("objectClasses"), values("matchingRules"),
                           values("ldapSyntaxes"));
}

const LdapAttributeType *LdapSchema::attributeType(const QString &nameOrOid) const
{
    return lookup(m_attributeTypes, m_attributeIndex, nameOrOid);
}

const LdapObjectClass *LdapSchema::objectClass(const QString &nameOrOid) const
{
    return lookup(m_objectClasses, m_classIndex, nameOrOid);
}

const LdapMatchingRule *LdapSchema::matchingRule(const QString &nameOrOid) const
{
    return lookup(m_matchingRules, m_ruleIndex, nameOrOid);
}

const LdapSyntax *LdapSchema::syntax(const QString &oid) const
{
    return lookup(m_syntaxes, m_syntaxIndex, oid);
}
