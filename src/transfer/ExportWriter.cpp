#include "transfer/ExportWriter.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapAttribute.h"
#include "ldap/LdapDn.h"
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

// A value as its text gives it in UTF-8: the conversion to text drops a
// leading byte order mark.
QByteArrayView textOf(const QByteArray &value)
{
    return value.startsWith("\xEF\xBB\xBF") ? QByteArrayView(value).sliced(3) : QByteArrayView(value);
}

ExportWriter::BinaryTest ExportWriter::binaryTestFor(const SettingsStore *store, const SchemaCache *schema)
{
    auto tables = std::make_shared<const EditorTables>(store, schema);
    // The tables' answer depends on the name only, and an export asks it
    // for every attribute of every entry.
    return [tables, byName = QHash<QString, bool>()](const LdapAttribute &attribute) mutable {
        if (attribute.isBinary())
            return true;
        auto known = byName.constFind(attribute.name());
        if (known == byName.cend())
            known = byName.insert(attribute.name(), tables->isBinary(attribute.name()));
        return *known;
    };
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

qsizetype ExportWriter::columnOf(const QString &name)
{
    const auto known = m_columnOfName.constFind(name);
    if (known != m_columnOfName.cend())
        return *known;
    const QString column = name.toLower();
    qsizetype index = m_columns.indexOf(column);
    if (index < 0) {
        index = m_columns.size();
        m_columns.append(column);
    }
    m_columnOfName.insert(name, index);
    return index;
}

// A text value's bytes are its UTF-8 as they came (a value that is not
// UTF-8 is binary), so the cells are made from them without a round trip
// through text.
QList<QByteArray> ExportWriter::cellsOf(const LdapEntry &entry, const QByteArray &binaryText)
{
    QList<QByteArray> cells(m_columns.size());
    // A new column is the next one; a name met again in the entry (in
    // another case) replaces its cell.
    auto put = [&cells](qsizetype column, QByteArray text) {
        if (column == cells.size())
            cells.append(std::move(text));
        else
            cells[column] = std::move(text);
    };
    if (m_exportDn)
        put(columnOf(QStringLiteral("dn")), LdapDn::displayForm(entry.dn()).toUtf8());
    for (const LdapAttribute &attribute : entry.attributes()) {
        const qsizetype column = columnOf(attribute.name());
        if (isBinary(attribute)) {
            put(column, binaryText);
            continue;
        }
        const QList<QByteArray> &values = attribute.values();
        // The common single value is shared, not copied.
        if (values.size() == 1 && textOf(values.front()).size() == values.front().size()) {
            put(column, values.front());
            continue;
        }
        QByteArray text;
        for (qsizetype i = 0; i < attribute.values().size(); ++i) {
            if (i > 0)
                text += '|';
            text += textOf(attribute.values().at(i));
        }
        put(column, std::move(text));
    }
    return cells;
}
