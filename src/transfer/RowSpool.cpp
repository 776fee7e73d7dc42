#include "transfer/RowSpool.h"

#include "transfer/ExportFile.h"

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw std::runtime_error(ExportFile::failureText(fileName, reason).toStdString());
}

} // namespace

RowSpool::RowSpool(const QString &spoolName, const QString &exportName)
    : m_spoolName(spoolName), m_exportName(exportName)
{
}

RowSpool::~RowSpool()
{
    discard();
}

void RowSpool::open()
{
    m_file = std::make_unique<QFile>(m_spoolName);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(m_spoolName, m_file->errorString());
}

void RowSpool::append(qsizetype cells, const QByteArray &row)
{
    m_record.clear();
    m_record.append(QByteArray::number(cells)).append(' ').append(QByteArray::number(row.size())).append('\n');
    m_record.append(row);
    if (m_file->write(m_record) != m_record.size())
        fail(m_exportName, m_file->errorString());
}

void RowSpool::rewind()
{
    if (!m_file->flush())
        fail(m_spoolName, m_file->errorString());
    m_file->close();
    if (!m_file->open(QIODevice::ReadOnly))
        fail(m_spoolName, m_file->errorString());
}

bool RowSpool::next(qsizetype &cells, QByteArray &row)
{
    if (m_file->atEnd())
        return false;
    const QList<QByteArray> counts = m_file->readLine().trimmed().split(' ');
    bool cellsOk = false;
    bool bytesOk = false;
    cells = counts.value(0).toLongLong(&cellsOk);
    const qint64 size = counts.value(1).toLongLong(&bytesOk);
    row = bytesOk && size >= 0 ? m_file->read(size) : QByteArray();
    if (!cellsOk || !bytesOk || row.size() != size)
        fail(m_exportName, QStringLiteral("the rows written so far could not be read back"));
    return true;
}

void RowSpool::discard()
{
    if (!m_file)
        return;
    m_file->close();
    m_file->remove();
    m_file.reset();
}
