#include "browse/AttributeTypeLookup.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapAttribute.h"
#include "schema/SchemaCache.h"

QString AttributeTypeLookup::syntaxOf(const QString &attributeName) const
{
    if (!m_schema)
        return {};
    const std::optional<QString> syntax =
        m_schema->getAttributeTypeValue(LdapAttribute(attributeName).baseName(), QStringLiteral("SYNTAX"));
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
