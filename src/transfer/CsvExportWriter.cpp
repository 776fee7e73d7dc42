#include "transfer/CsvExportWriter.h"

#include "transfer/ExportFile.h"
#include "transfer/RowSpool.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr char lineEnd = '\n';

} // namespace

CsvExportWriter::CsvExportWriter(const QString &fileName) : ExportWriter(fileName) {}

CsvExportWriter::~CsvExportWriter() = default;

QByteArray CsvExportWriter::field(const QString &text)
{
    QByteArray line;
    appendField(line, text.toUtf8());
    return line;
}

void CsvExportWriter::appendField(QByteArray &line, QByteArrayView text)
{
    const auto special = [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; };
    if (std::none_of(text.begin(), text.end(), special)) {
        line += text;
        return;
    }
    line += '"';
    for (qsizetype quote; (quote = text.indexOf('"')) >= 0; text = text.sliced(quote + 1))
        line.append(text.first(quote + 1)).append('"');
    line.append(text).append('"');
}

void CsvExportWriter::writeOrFail(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw std::runtime_error(ExportFile::failureText(fileName(), device.errorString()).toStdString());
}

// The final file is made at once, so a folder that is missing or refuses
// the file is told before the search is read.
void CsvExportWriter::openOutput()
{
    m_out = std::make_unique<ExportFile>(fileName());
    m_out->open();
    m_firstPass = std::make_unique<RowSpool>(fileName());
    m_firstPass->open();
}

void CsvExportWriter::writeEntry(const LdapEntry &entry)
{
    const QList<QByteArray> cells = cellsOf(entry, QByteArrayLiteral("{Binary Data}"));
    m_row.resize(0);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_row += ',';
        appendField(m_row, cells.at(i));
    }
    m_firstPass->append(cells.size(), m_row);
}

bool CsvExportWriter::finishOutput()
{
    noticeFinishing(QStringLiteral("Finalizing Export, Please wait.. (This process can take several minutes)"), 2);
    m_firstPass->rewind();
    QFile &out = m_out->device();
    // The lines go to the file in pieces of about this size.
    constexpr qsizetype piece = 64 * 1024;
    QByteArray lines;
    lines.reserve(2 * piece);
    for (qsizetype i = 0; i < columns().size(); ++i) {
        if (i > 0)
            lines += ',';
        appendField(lines, columns().at(i).toUtf8());
    }
    lines += lineEnd;
    const qsizetype width = columns().size();
    qsizetype cells = 0;
    QByteArray row;
    while (m_firstPass->next(cells, row)) {
        if (isStopped()) {
            discardOutput();
            return false;
        }
        lines += row;
        for (qsizetype i = std::max<qsizetype>(cells, 1); i < width; ++i)
            lines += ',';
        lines += lineEnd;
        if (lines.size() >= piece) {
            writeOrFail(out, lines);
            lines.resize(0);
        }
    }
    writeOrFail(out, lines);
    const bool committed = commitUnlessStopped([this] { m_out->commit(); });
    discardOutput();
    return committed;
}

void CsvExportWriter::discardOutput()
{
    m_firstPass.reset();
    m_out.reset();
}
