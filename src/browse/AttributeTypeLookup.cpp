#include "browse/AttributeTypeLookup.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapAttribute.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"

QString AttributeTypeLookup::syntaxOf(const QString &attributeName) const
{
    if (!m_schema)
        return {};
    const QString baseName = LdapAttribute(attributeName).baseName();
    std::optional<QString> syntax = m_schema->getAttributeTypeValue(baseName, QStringLiteral("SYNTAX"));
    // A type without a syntax of its own takes its superior's (seeAlso is a
    // DN through distinguishedName). The hop bound ends a cyclic schema.
    if (!syntax && m_schema->schema()) {
        const LdapAttributeType *type = m_schema->schema()->attributeType(baseName);
        for (int hop = 0; type && type->syntaxOid.isEmpty() && !type->superior.isEmpty() && hop < 32; ++hop)
            type = m_schema->schema()->attributeType(type->superior);
        if (type && !type->syntaxOid.isEmpty())
            syntax = type->syntaxOid;
    }
    if (!syntax)
        return {};
    // The editor tables are keyed by the bare OID.
    const qsizetype bound = syntax->indexOf(u'{');
    return (bound < 0 ? *syntax : syntax->left(bound)).trimmed();
}

QString AttributeTypeLookup::valueEditorName(const QString &attributeName) const
{
    if (!m_settings)
        return {};
    const QString syntax = syntaxOf(attributeName);
    const QString editor = m_settings->getValueEditorName(syntax, attributeName);
    if (!editor.isEmpty())
        return editor;
    return m_settings->getValueEditorName(syntax, unknownTypeName());
}

QString AttributeTypeLookup::typeDescription(const QString &attributeName) const
{
    if (!m_settings)
        return {};
    const QString syntax = syntaxOf(attributeName);
    const QString description = m_settings->getTypeDescription(syntax, attributeName);
    if (!description.isEmpty() && !description.toLower().contains(QLatin1String("string")))
        return description;
    return m_settings->getTypeDescription(syntax, unknownTypeName());
}

bool AttributeTypeLookup::isPasswordAttribute(const QString &attributeName) const
{
    if (isPasswordName(attributeName))
        return true;
    const QString passwordEditor = QStringLiteral("Password Editor");
    if (valueEditorName(attributeName) == passwordEditor)
        return true;
    // The settings name attributes without options.
    const QString baseName = LdapAttribute(attributeName).baseName();
    return baseName != attributeName && valueEditorName(baseName) == passwordEditor;
}

bool AttributeTypeLookup::isPasswordName(const QString &attributeName)
{
    return StringComparator::equalsIgnoreCase(LdapAttribute(attributeName).baseName(), u"userPassword");
}
