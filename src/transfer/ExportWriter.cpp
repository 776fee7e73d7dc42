#include "transfer/ExportWriter.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapAttribute.h"
#include "ldap/LdapSchema.h"
#include "schema/SchemaCache.h"

#include <QHash>
#include <QMap>

#include <memory>
#include <optional>

namespace {

// The value-editor tables and the schema as they were when the export
// started; asked by the worker only.
class EditorTables
{
public:
    EditorTables(const SettingsStore *store, const SchemaCache *schema)
    {
        if (store) {
            m_byName = store->preferences().attributeEditors;
            m_bySyntax = store->preferences().syntaxEditors;
        }
        if (schema && schema->schema())
            m_schema = *schema->schema();
    }

    bool isBinary(const QString &attributeName) const
    {
        const QString editor = editorOf(attributeName);
        return editor == QLatin1String("Password Editor") || editor == QLatin1String("File/Hex Dialog")
               || editor == QLatin1String("Image Editor");
    }

private:
    // The type's syntax without a "{len}" bound, a type without one taking
    // its superior's; the hop bound ends a cyclic schema.
    QString syntaxOf(const QString &attributeName) const
    {
        if (!m_schema)
            return {};
        const LdapAttributeType *type = m_schema->attributeType(LdapAttribute(attributeName).baseName());
        for (int hop = 0; type && type->syntaxOid.isEmpty() && !type->superior.isEmpty() && hop < 32; ++hop)
            type = m_schema->attributeType(type->superior);
        return type ? type->syntaxOid : QString();
    }

    QString rowEditor(const QString &syntax, const QString &name) const
    {
        if (name.isEmpty() || SettingsStore::isOperationalAttribute(name))
            return {};
        const auto byName = m_byName.constFind(name.toLower());
        if (byName != m_byName.cend())
            return byName->valueEditors;
        const auto bySyntax = m_bySyntax.constFind(syntax);
        return bySyntax != m_bySyntax.cend() ? bySyntax->valueEditors : QString();
    }

    QString editorOf(const QString &attributeName) const
    {
        const QString syntax = syntaxOf(attributeName);
        const QString editor = rowEditor(syntax, attributeName);
        return editor.isEmpty() ? rowEditor(syntax, QStringLiteral("unknownType")) : editor;
    }

    QMap<QString, EditorDescription> m_byName;
    QMap<QString, EditorDescription> m_bySyntax;
    std::optional<LdapSchema> m_schema;
};

} // namespace

ExportWriter::BinaryTest ExportWriter::binaryTestFor(const SettingsStore *store, const SchemaCache *schema)
{
    auto tables = std::make_shared<const EditorTables>(store, schema);
    return [tables](const LdapAttribute &attribute) { return attribute.isBinary() || tables->isBinary(attribute.name()); };
}

ExportWriter::ExportWriter(const QString &fileName)
    : m_fileName(fileName), m_isBinary(binaryTestFor(nullptr, nullptr))
{
}

ExportWriter::~ExportWriter() = default;

bool ExportWriter::isBinary(const LdapAttribute &attribute) const
{
    return m_isBinary(attribute);
}

void ExportWriter::noticeFinishing(const QString &title, int fromEnd) const
{
    if (m_finishing)
        m_finishing(title, fromEnd);
}

bool ExportWriter::commitUnlessStopped(const std::function<void()> &commit) const
{
    if (m_commitGate)
        return m_commitGate(commit);
    commit();
    return true;
}

QStringList ExportWriter::cellsOf(const LdapEntry &entry, const QString &binaryText)
{
    QHash<QString, QString> row;
    auto put = [&](const QString &column, const QString &text) {
        row.insert(column, text);
        if (!m_columns.contains(column))
            m_columns.append(column);
    };
    if (m_exportDn)
        put(QStringLiteral("dn"), entry.dn());
    for (const LdapAttribute &attribute : entry.attributes())
        put(attribute.name().toLower(),
            isBinary(attribute) ? binaryText : attribute.stringValues().join(QLatin1Char('|')));
    QStringList cells;
    cells.reserve(m_columns.size());
    for (const QString &column : std::as_const(m_columns))
        cells.append(row.value(column));
    return cells;
}
