#pragma once

#include <QString>

class SchemaCache;
class SettingsStore;

// The value editor and the Type text of an attribute, as one session sees
// them: the attribute's syntax from the session's schema, then the settings'
// value-editor tables. The session tab answers its editor-name and
// type-description questions through one of these, and the entry reader and
// the entry edit helpers take it in place of the session.
//
// Either pointer may be null: without schema no syntax is known, without
// settings every answer is empty.
class AttributeTypeLookup
{
public:
    AttributeTypeLookup(const SchemaCache *schema, const SettingsStore *settings)
        : m_schema(schema), m_settings(settings)
    {
    }

    const SchemaCache *schema() const { return m_schema; }
    const SettingsStore *settings() const { return m_settings; }

    // The SYNTAX OID of the attribute's type, without a "{len}" bound; the
    // type is looked up without the name's options ("userCertificate" for
    // "userCertificate;binary"). Empty when the schema does not say.
    QString syntaxOf(const QString &attributeName) const;

    // The settings' editor for (syntax, name); when that is empty, the
    // editor of "unknownType" ("Text Editor" by default).
    QString valueEditorName(const QString &attributeName) const;
    // The settings' description for (syntax, name); when that is empty or
    // names a string syntax, the description of "unknownType" ("Text").
    QString typeDescription(const QString &attributeName) const;

    // Whether the attribute's values are secrets that tables, their copies
    // and the SQL tab show masked: the settings give it (or its name without
    // options) the Password Editor, or it is a userPassword by name.
    bool isPasswordAttribute(const QString &attributeName) const;
    // userPassword, in any case and with any options: masked even where no
    // settings are known.
    static bool isPasswordName(const QString &attributeName);

    static QString unknownTypeName() { return QStringLiteral("unknownType"); }

private:
    const SchemaCache *m_schema;
    const SettingsStore *m_settings;
};
