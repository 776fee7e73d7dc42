#pragma once

#include "ldap/LdapSchema.h"
#include "schema/AttributePropertiesOptions.h"
#include "schema/OidNameRow.h"
#include "schema/StringComparator.h"

#include <QMutex>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// One session's view of the server schema. The schema is fetched once; each
// attribute type and object class becomes a definition (a list of name/value
// rows such as ("Name", "cn") or ("Required", "sn")) stored under every one
// of its names, and every schema question of the program is answered from
// those definitions. Without schema data every question gets its empty
// answer.
//
// Thread use: the user-interface thread fills and asks it; workers may ask
// isKnownAttribute() and getAllowedAttributeNames() once the session has
// opened. The fill steps and the
// lazily built lists run under the cache's lock.
class SchemaCache
{
public:
    using DefinitionMap = std::map<QString, SchemaDefinition, StringComparator>;
    using SchemaFetch = std::function<LdapSchema()>;

    SchemaCache();

    // The filter rows' word lists, fixed for the cache's life.
    const QStringList &joinWords() const { return m_joinWords; }
    const QStringList &conditionWords() const { return m_conditionWords; }

    // Fetches the schema when the cache has none yet and returns it. A fetch
    // that throws leaves the cache without schema, so a later call tries again.
    const LdapSchema *loadSchema(const SchemaFetch &fetch);
    void setSchema(const LdapSchema &schema);
    const LdapSchema *schema() const { return m_schema ? &*m_schema : nullptr; }

    // Turns the schema into the two definition maps, once.
    void buildSchemaMaps();
    bool hasDefinitions() const { return m_objectClassDefinitions.has_value(); }
    bool hasObjectClass(const QString &name) const;

    std::optional<QString> getAttributeTypeValue(const QString &attribute, const QString &rowName) const;
    AttributePropertiesOptions getAttributeTypeDetails(const QString &attribute) const;
    // The class's own "Required" or "Optional" attributes, each expanded to
    // every name of its attribute type.
    QStringList getObjectClassAttributeNames(const QString &objectClass, const QString &rowName) const;
    QStringList getObjectClassKeyValues(const QString &objectClass, const QString &rowName) const;
    // Every name of the attribute type ("uid", "userid"); the name alone
    // when the schema does not know it.
    QStringList getAttributeTypeNames(const QString &attribute) const;
    // Ancestors, most distant first, without "top" and the class itself.
    QStringList getSuperClassChain(const QString &objectClass);
    // Every name of every attribute type that the classes or their
    // superclasses list as required or optional: what an entry of those
    // classes may hold.
    QStringList getAllowedAttributeNames(const QStringList &objectClasses);
    // The comma-joined classes that list the attribute, or nothing.
    std::optional<QString> getObjectClassesOfAttribute(const QString &attribute);
    const QStringList &getAttributeNames();
    const QStringList &getObjectClassNames();
    bool isKnownAttribute(const QString &name);
    // The attribute type named "objectclass" as the schema spells it; set by
    // getAttributeNames().
    const QString &objectClassName() const { return m_objectClassName; }

    // The schema questions the Schema View asks directly. category is one of
    // "attributeTypes", "objectClasses", "matchingRules" (exactly) or "SYNTAX"
    // (ignoring case for listing and describing).
    static QStringList listSchemaNames(const LdapSchema &schema, const QString &category);
    static std::optional<SchemaDefinition> describeSchemaElement(const LdapSchema &schema,
                                                                 const QString &category, const QString &name);

private:
    const SchemaDefinition *definition(const std::optional<DefinitionMap> &map, const QString &name) const;
    void collectSuperClasses(const QString &objectClass, QStringList &chain, QStringList &visiting) const;
    QStringList sortedKeys(const DefinitionMap &map, QString *objectClassName) const;

    QStringList m_joinWords;
    QStringList m_conditionWords;

    mutable QMutex m_lock;
    std::optional<LdapSchema> m_schema;
    std::optional<DefinitionMap> m_objectClassDefinitions;
    std::optional<DefinitionMap> m_attributeTypeDefinitions;
    std::map<QString, QString, StringComparator> m_attributeClassIndex;
    std::optional<QStringList> m_attributeNames;
    std::optional<QStringList> m_objectClassNames;
    QString m_objectClassName;
};
