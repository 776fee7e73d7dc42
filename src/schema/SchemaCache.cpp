/*
 * Holds one LDAP schema and answers questions about it from flattened name/value rows. The schema
 * arrives through loadSchema or setSchema; buildSchemaMaps then turns its object classes and
 * attribute types into two maps of rows keyed by name, and the lookups read those maps. Until the
 * maps exist, lookups find nothing and return empty or absent results. Sorted name lists and the
 * attribute-to-class index are derived from the maps on first use and kept. The static functions
 * work on a schema passed in and need no cache state.
 */
#include "SchemaCache.h"

#include "ldap/LdapFilterConditionBuilder.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Keeps the difference between a property that is not given and one that is given as empty: a null
// string becomes nullopt, while a non-null "" stays a present, empty value.
std::optional<QString> present(const QString &s)
{
    return s.isNull() ? std::nullopt : std::optional<QString>(s);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Trims what the dialect counts as blank: every character up to U+0020.
QStringView trimBlank(QStringView s)
{
    // Both loops stop where b meets e, so wholly blank input gives an empty view. " Usage\t"
    // becomes "Usage". QString::trimmed() draws the line elsewhere: it also strips U+00A0, which
    // stays here, and keeps control characters such as U+0001, which go.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

void sortExact(QStringList &list)
{
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return StringComparator::compareExact(a, b) < 0; });
}

// Adds no row when the OID is empty or the schema does not define that syntax. A syntax that is
// defined but has a null description still gets its row, with an absent value.
void appendSyntaxDescription(SchemaDefinition &rows, const LdapSchema &schema, const QString &syntaxOid)
{
    if (syntaxOid.isEmpty())
        return;
    if (const LdapSyntax *syntax = schema.syntax(syntaxOid))
        rows.append({QStringLiteral("SYNTAX Description"), present(syntax->description)});
}

} // namespace

SchemaCache::SchemaCache()
    : m_joinWords(LdapFilterConditionBuilder::joinWords())
    , m_conditionWords(LdapFilterConditionBuilder::conditionWords())
{
}

// The fetch runs with the lock held, so a second caller waits for the first one's result instead
// of fetching again. Once a schema is held, by either route, fetch is not called. The pointer
// refers to the cache's own schema, so it must not outlive the cache.
const LdapSchema *SchemaCache::loadSchema(const SchemaFetch &fetch)
{
    QMutexLocker lock(&m_lock);
    if (!m_schema)
        m_schema = fetch();
    return &*m_schema;
}

// Replaces the schema only. Maps that buildSchemaMaps has already filled are left as they are, so
// the schema must be set before that call to take part in them.
void SchemaCache::setSchema(const LdapSchema &schema)
{
    QMutexLocker lock(&m_lock);
    m_schema = schema;
}

void SchemaCache::buildSchemaMaps()
{
    QMutexLocker lock(&m_lock);
    // Runs once: with no schema yet it leaves the maps unset, so a later call can still build
    // them; with the maps built it returns at once.
    if (m_objectClassDefinitions || !m_schema)
        return;
    auto fill = [this](const QString &category) {
        DefinitionMap map;
        // An element with several names gets one entry per name, each with the full rows. An
        // attribute type named "cn" and "commonName" can so be looked up by either.
        for (const QString &name : listSchemaNames(*m_schema, category)) {
            // A later name equal to an earlier one ignoring case replaces the
            // definition and keeps the earlier spelling as the key.
            if (auto def = describeSchemaElement(*m_schema, category, name))
                map[name] = *def;
        }
        return map;
    };
    m_objectClassDefinitions = fill(QStringLiteral("objectClasses"));
    m_attributeTypeDefinitions = fill(QStringLiteral("attributeTypes"));
}

// A map not built yet and a name not found both come back as null, which lets the callers treat
// the two alike. The pointer is into the map and is not owned by the caller.
const SchemaDefinition *SchemaCache::definition(const std::optional<DefinitionMap> &map, const QString &name) const
{
    if (!map)
        return nullptr;
    auto it = map->find(name);
    return it == map->end() ? nullptr : &it->second;
}

bool SchemaCache::hasObjectClass(const QString &name) const
{
    return definition(m_objectClassDefinitions, name) != nullptr;
}

// The first row with that name decides, so asking for "Name" gives only the first of several
// names. An unknown attribute, a missing row and a row without a value all give nullopt.
std::optional<QString> SchemaCache::getAttributeTypeValue(const QString &attribute, const QString &rowName) const
{
    if (const SchemaDefinition *def = definition(m_attributeTypeDefinitions, attribute)) {
        for (const OidNameRow &row : *def) {
            if (StringComparator::equalsIgnoreCase(row.name, rowName))
                return row.value;
        }
    }
    return std::nullopt;
}

AttributePropertiesOptions SchemaCache::getAttributeTypeDetails(const QString &attribute) const
{
    AttributePropertiesOptions options;
    const SchemaDefinition *def = definition(m_attributeTypeDefinitions, attribute);
    if (!def)
        return options;
    // Pairs each row label with the member it fills. Labels must match those describeSchemaElement
    // writes, apart from case and surrounding blanks; otherwise the member keeps its null string.
    const std::pair<const char *, QString AttributePropertiesOptions::*> fields[] = {
        {"SYNTAX", &AttributePropertiesOptions::syntax},
        {"SYNTAX Description", &AttributePropertiesOptions::syntaxDescription},
        {"Usage", &AttributePropertiesOptions::usage},
        {"Single Value Attribute", &AttributePropertiesOptions::singleValue},
        {"Collective Attribute", &AttributePropertiesOptions::collective},
        {"Modifiable Attribute", &AttributePropertiesOptions::modifiable},
    };
    for (const OidNameRow &row : *def) {
        const QStringView name = trimBlank(row.name);
        for (const auto &[label, field] : fields) {
            // An absent value is stored as a null string, the form the struct uses for a property
            // that is not given. If a label occurred twice, the last row would win.
            if (StringComparator::equalsIgnoreCase(name, QString::fromLatin1(label)))
                options.*field = row.value.value_or(QString());
        }
    }
    return options;
}

QStringList SchemaCache::getObjectClassAttributeNames(const QString &objectClass, const QString &rowName) const
{
    QStringList names;
    for (const QString &attribute : getObjectClassKeyValues(objectClass, rowName)) {
        // An attribute the class lists but the schema does not define is dropped, although
        // getAttributeTypeNames would have echoed its name back.
        if (!definition(m_attributeTypeDefinitions, attribute))
            continue;
        // Puts in all the names of the attribute, not just the one the class uses: a class
        // requiring "cn" yields "cn" and "commonName" when the type carries both. The duplicate
        // check here is case-sensitive.
        for (const QString &name : getAttributeTypeNames(attribute))
            if (!names.contains(name))
                names.append(name);
    }
    return names;
}

QStringList SchemaCache::getAttributeTypeNames(const QString &attribute) const
{
    QStringList names;
    if (const SchemaDefinition *def = definition(m_attributeTypeDefinitions, attribute)) {
        for (const OidNameRow &row : *def) {
            if (row.name == QLatin1String("Name") && row.value && !names.contains(*row.value))
                names.append(*row.value);
        }
    }
    // An unknown attribute, or one without a named row, answers with the given name itself, so the
    // list is never empty.
    return names.isEmpty() ? QStringList{attribute} : names;
}

QStringList SchemaCache::getObjectClassKeyValues(const QString &objectClass, const QString &rowName) const
{
    QStringList values;
    if (const SchemaDefinition *def = definition(m_objectClassDefinitions, objectClass)) {
        for (const OidNameRow &row : *def) {
            if (StringComparator::equalsIgnoreCase(row.name, rowName) && row.value)
                values.append(*row.value);
        }
    }
    return values;
}

// Leaves out the class asked about and "top". Ancestors come before the classes derived from them:
// for inetOrgPerson under organizationalPerson under person, the chain is person,
// organizationalPerson.
QStringList SchemaCache::getSuperClassChain(const QString &objectClass)
{
    QMutexLocker lock(&m_lock);
    QStringList chain, visiting;
    collectSuperClasses(objectClass, chain, visiting);
    return chain;
}

// Gathers the given classes and their ancestors without repeats, then each class's required names
// followed by its optional ones. Names differing only in case count as one, and the first spelling
// met is kept. The lock is not held here because getSuperClassChain takes it itself.
QStringList SchemaCache::getAllowedAttributeNames(const QStringList &objectClasses)
{
    QStringList classes;
    const auto addClass = [&classes](const QString &name) {
        for (const QString &c : std::as_const(classes))
            if (StringComparator::equalsIgnoreCase(c, name))
                return;
        classes.append(name);
    };
    for (const QString &objectClass : objectClasses) {
        addClass(objectClass);
        for (const QString &super : getSuperClassChain(objectClass))
            addClass(super);
    }
    QStringList names;
    for (const QString &objectClass : std::as_const(classes)) {
        for (const char *kind : {"Required", "Optional"})
            for (const QString &name : getObjectClassAttributeNames(objectClass, QString::fromLatin1(kind)))
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
    }
    return names;
}

// Depth first: a superior's own superiors are appended before the superior. The caller must hold
// m_lock and pass both lists empty on the outermost call, since the first element of visiting is
// taken to be the class asked about.
void SchemaCache::collectSuperClasses(const QString &objectClass, QStringList &chain, QStringList &visiting) const
{
    // A server can send a superclass cycle; walking a class already on the
    // current path would never end.
    for (const QString &v : visiting) {
        if (StringComparator::equalsIgnoreCase(v, objectClass))
            return;
    }
    visiting.append(objectClass);
    for (const QString &superior : getObjectClassKeyValues(objectClass, QStringLiteral("Super Class"))) {
        if (StringComparator::equalsIgnoreCase(superior, u"top"))
            continue;
        collectSuperClasses(superior, chain, visiting);
        // The check against visiting.first() keeps a class out of its own chain. With A under B
        // and B under A, asking for A walks to B, stops at the second A, skips A and yields just
        // B.
        if (!chain.contains(superior) && !StringComparator::equalsIgnoreCase(superior, visiting.first()))
            chain.append(superior);
    }
    // Only the current path is kept, so a class reachable through two superiors is not mistaken
    // for a cycle; the chain's own check prevents a duplicate.
    visiting.removeLast();
}

std::optional<QString> SchemaCache::getObjectClassesOfAttribute(const QString &attribute)
{
    const SchemaDefinition *def = definition(m_attributeTypeDefinitions, attribute);
    if (!def)
        return std::nullopt;
    QMutexLocker lock(&m_lock);
    // The index is filled on the first request after the object class map exists. It maps each
    // attribute name, as written in a class's Required or Optional rows, to the comma-joined keys
    // of those classes.
    if (m_attributeClassIndex.empty() && m_objectClassDefinitions) {
        for (const auto &[classKey, classDef] : *m_objectClassDefinitions) {
            for (const char *kind : {"Required", "Optional"}) {
                for (const OidNameRow &row : classDef) {
                    if (!row.value || !StringComparator::equalsIgnoreCase(row.name, QString::fromLatin1(kind)))
                        continue;
                    auto it = m_attributeClassIndex.find(*row.value);
                    if (it == m_attributeClassIndex.end())
                        m_attributeClassIndex.emplace(*row.value, classKey);
                    else
                        it->second += QLatin1Char(',') + classKey;
                }
            }
        }
    }
    // Classes may refer to the attribute by any of its names, so each is tried in turn; the first
    // one with an index entry gives the whole answer.
    for (const OidNameRow &row : *def) {
        if (row.name != QLatin1String("Name") || !row.value)
            continue;
        auto it = m_attributeClassIndex.find(*row.value);
        if (it != m_attributeClassIndex.end() && !it->second.isEmpty())
            return it->second;
    }
    return std::nullopt;
}

QStringList SchemaCache::sortedKeys(const DefinitionMap &map, QString *objectClassName) const
{
    QStringList keys;
    keys.reserve(qsizetype(map.size()));
    for (const auto &entry : map) {
        keys.append(entry.first);
        // Passes back the spelling the schema itself uses for objectclass. It is left untouched
        // when there is no such key.
        if (objectClassName && StringComparator::equalsIgnoreCase(entry.first, u"objectclass"))
            *objectClassName = entry.first;
    }
    // The map's order ignores case, so the keys are sorted again to give the exact order.
    sortExact(keys);
    return keys;
}

const QStringList &SchemaCache::getAttributeNames()
{
    static const QStringList none;
    QMutexLocker lock(&m_lock);
    if (!m_attributeNames) {
        // The empty list is returned without being cached, so a call made before buildSchemaMaps
        // does not stop a later one from getting the real names. Building the list also records
        // m_objectClassName.
        if (!m_attributeTypeDefinitions)
            return none;
        m_attributeNames = sortedKeys(*m_attributeTypeDefinitions, &m_objectClassName);
    }
    return *m_attributeNames;
}

const QStringList &SchemaCache::getObjectClassNames()
{
    static const QStringList none;
    QMutexLocker lock(&m_lock);
    if (!m_objectClassNames) {
        if (!m_objectClassDefinitions)
            return none;
        m_objectClassNames = sortedKeys(*m_objectClassDefinitions, nullptr);
    }
    return *m_objectClassNames;
}

bool SchemaCache::isKnownAttribute(const QString &name)
{
    const QStringList &names = getAttributeNames();
    for (const QString &n : names) {
        if (StringComparator::equalsIgnoreCase(n, name))
            return true;
    }
    return false;
}

QStringList SchemaCache::listSchemaNames(const LdapSchema &schema, const QString &category)
{
    QStringList names;
    auto is = [&](const char *c) { return StringComparator::equalsIgnoreCase(category, QString::fromLatin1(c)); };
    if (is("attributeTypes")) {
        for (const LdapAttributeType &t : schema.attributeTypes())
            names += t.names;
    } else if (is("objectClasses")) {
        for (const LdapObjectClass &c : schema.objectClasses())
            names += c.names;
    } else if (is("matchingRules")) {
        for (const LdapMatchingRule &r : schema.matchingRules())
            names += r.names;
    } else if (is("SYNTAX")) {
        // Syntaxes are listed by description, so one without a description does not appear. An
        // unrecognised category gives an empty list.
        for (const LdapSyntax &s : schema.syntaxes()) {
            if (!s.description.isEmpty())
                names.append(s.description);
        }
    }
    sortExact(names);
    return names;
}

// Gives nullopt when the schema lacks the named element, but an empty definition when no branch
// matches the category. Row order is what a reader of the definition sees, and the labels are the
// keys by which the lookups above find their values.
std::optional<SchemaDefinition> SchemaCache::describeSchemaElement(const LdapSchema &schema, const QString &category,
                                                                   const QString &name)
{
    SchemaDefinition rows;
    auto nameRows = [&rows](const QStringList &names) {
        for (const QString &n : names)
            rows.append({QStringLiteral("Name"), n});
    };
    if (category == QLatin1String("attributeTypes")) {
        const LdapAttributeType *t = schema.attributeType(name);
        if (!t)
            return std::nullopt;
        static const char *const usages[] = {"USER_APPLICATIONS", "DIRECTORY_OPERATION", "DISTRIBUTED_OPERATION",
                                             "DSA_OPERATION"};
        nameRows(t->names);
        rows.append({QStringLiteral("ID"), present(t->oid)});
        rows.append({QStringLiteral("Description"), present(t->description)});
        rows.append({QStringLiteral("SYNTAX"), t->syntaxOid.isEmpty() ? std::nullopt : present(t->syntaxOid)});
        appendSyntaxDescription(rows, schema, t->syntaxOid);
        // The range check guards the array index: 0 gives USER_APPLICATIONS, 3 gives
        // DSA_OPERATION, and any other number leaves the Usage row out.
        if (t->usage >= 0 && t->usage <= 3)
            rows.append({QStringLiteral("Usage"), QString::fromLatin1(usages[t->usage])});
        rows.append({QStringLiteral("Has Superior Attribute"), yesNo(!t->superior.isEmpty())});
        rows.append({QStringLiteral("Has Ordering Matching Rule"), yesNo(!t->ordering.isEmpty())});
        rows.append({QStringLiteral("Has Equality Matching Rule"), yesNo(!t->equality.isEmpty())});
        rows.append({QStringLiteral("Has Substring Matching Rule"), yesNo(!t->substring.isEmpty())});
        rows.append({QStringLiteral("Single Value Attribute"), yesNo(t->singleValue)});
        rows.append({QStringLiteral("Collective Attribute"), yesNo(t->collective)});
        // The schema's flag has the opposite sense, so it is inverted: noUserModification set
        // gives "no".
        rows.append({QStringLiteral("Modifiable Attribute"), yesNo(!t->noUserModification)});
    } else if (category == QLatin1String("objectClasses")) {
        const LdapObjectClass *c = schema.objectClass(name);
        if (!c)
            return std::nullopt;
        static const char *const kinds[] = {"ABSTRACT", "STRUCTURAL", "AUXILIARY"};
        nameRows(c->names);
        rows.append({QStringLiteral("ID"), present(c->oid)});
        rows.append({QStringLiteral("Description"), present(c->description)});
        // The lists are sorted as copies because the schema is const; each group's rows come out
        // in exact order whatever order the server sent.
        QStringList superiors = c->superiors, required = c->required, optional = c->optional;
        sortExact(superiors);
        sortExact(required);
        sortExact(optional);
        for (const QString &s : superiors)
            rows.append({QStringLiteral("Super Class"), s});
        if (c->kind >= 0 && c->kind <= 2)
            rows.append({QStringLiteral("Usage"), QString::fromLatin1(kinds[c->kind])});
        for (const QString &a : required)
            rows.append({QStringLiteral("Required"), a});
        for (const QString &a : optional)
            rows.append({QStringLiteral("Optional"), a});
    } else if (category == QLatin1String("matchingRules")) {
        const LdapMatchingRule *r = schema.matchingRule(name);
        if (!r)
            return std::nullopt;
        nameRows(r->names);
        rows.append({QStringLiteral("ID"), present(r->oid)});
        rows.append({QStringLiteral("SYNTAX"), r->syntaxOid.isEmpty() ? std::nullopt : present(r->syntaxOid)});
        appendSyntaxDescription(rows, schema, r->syntaxOid);
    } else if (StringComparator::equalsIgnoreCase(category, u"SYNTAX")) {
        rows.append({QStringLiteral("Name"), name});
    }
    return rows;
}
