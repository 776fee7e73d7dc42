#include "transfer/ExportWriter.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapAttribute.h"

#include <QHash>

ExportWriter::BinaryTest ExportWriter::binaryTestFor(const SettingsStore *store)
{
    return [store](const LdapAttribute &attribute) {
        if (attribute.isBinary())
            return true;
        if (!store)
            return false;
        const QString editor = store->getValueEditorName(QString(), attribute.name().toLower());
        return editor == QLatin1String("Password Editor") || editor == QLatin1String("File/Hex Dialog")
               || editor == QLatin1String("Image Editor");
    };
}

ExportWriter::ExportWriter(const QString &fileName) : m_fileName(fileName), m_isBinary(binaryTestFor(nullptr)) {}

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
