/*
 * Parks exported rows in a private temporary file and reads them back in the order they were
 * added. The calls go open, append for each row, rewind, then next until it answers false. Failed
 * writes, seeks and reads throw with the export's name in the message.
 */
#include "transfer/RowSpool.h"

#include "transfer/ExportFile.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw std::runtime_error(ExportFile::failureText(fileName, reason).toStdString());
}

} // namespace

RowSpool::RowSpool(const QString &exportName) : m_exportName(exportName) {}

RowSpool::~RowSpool()
{
    discard();
}

void RowSpool::open()
{
    m_file = ExportFile::createPrivate(m_exportName, QStringLiteral(".rows"));
}

void RowSpool::append(qsizetype cells, const QByteArray &row)
{
    m_record.resize(0);
    // The byte count lets a row hold line breaks itself: 3 cells in 10 bytes are stored as "3 10",
    // a newline, then the 10 bytes.
    m_record.append(QByteArray::number(cells)).append(' ').append(QByteArray::number(row.size())).append('\n');
    m_record.append(row);
    if (m_file->write(m_record) != m_record.size())
        fail(m_exportName, m_file->errorString());
}

void RowSpool::rewind()
{
    if (!m_file->flush() || !m_file->seek(0))
        fail(m_exportName, m_file->errorString());
}

bool RowSpool::next(qsizetype &cells, QByteArray &row)
{
    if (m_file->atEnd())
        return false;
    // Two 19-digit counts, the space, the newline and readLine's terminator take 41 bytes.
    char counts[48];
    const qint64 length = m_file->readLine(counts, sizeof counts);
    // readLine answers -1 on failure, which must not put end before the buffer.
    const char *end = counts + std::max<qint64>(length, 0);
    qsizetype size = -1;
    const auto first = std::from_chars(counts, end, cells);
    const auto second = first.ec == std::errc() && first.ptr < end && *first.ptr == ' '
                            ? std::from_chars(first.ptr + 1, end, size)
                            : std::from_chars_result{end, std::errc::invalid_argument};
    // The newline must directly follow the second number, so a cut-off line is refused.
    const bool countsOk = length > 0 && second.ec == std::errc() && second.ptr + 1 == end && *second.ptr == '\n'
                          && cells >= 0 && size >= 0;
    // Read into the row's own room, kept from one record to the next.
    if (countsOk)
        row.resize(size);
    if (!countsOk || m_file->read(row.data(), size) != size)
        fail(m_exportName, QStringLiteral("the rows written so far could not be read back"));
    return true;
}

void RowSpool::discard()
{
    // The temporary file removes itself.
    m_file.reset();
}
