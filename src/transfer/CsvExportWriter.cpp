#include "transfer/CsvExportWriter.h"

#include "transfer/ExportFile.h"
#include "transfer/RowSpool.h"

#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace {

const QByteArray lineEnd("\n");

} // namespace

CsvExportWriter::CsvExportWriter(const QString &fileName) : ExportWriter(fileName) {}

CsvExportWriter::~CsvExportWriter() = default;

QByteArray CsvExportWriter::field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

void CsvExportWriter::writeOrFail(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw std::runtime_error(ExportFile::failureText(fileName(), device.errorString()).toStdString());
}

void CsvExportWriter::openOutput()
{
    if (fileName().trimmed().isEmpty())
        throw std::runtime_error("No export file name was given.");
    m_firstPass = std::make_unique<RowSpool>(firstPassFileName(fileName()), fileName());
    m_firstPass->open();
}

void CsvExportWriter::writeEntry(const LdapEntry &entry)
{
    const QStringList cells = cellsOf(entry, QStringLiteral("{Binary Data}"));
    QByteArray row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        row += field(cells.at(i));
    }
    m_firstPass->append(cells.size(), row);
}

bool CsvExportWriter::finishOutput()
{
    noticeFinishing(QStringLiteral("Finalizing Export, Please wait.. (This process can take several minutes)"), 2);
    m_firstPass->rewind();
    std::unique_ptr<QSaveFile> out = ExportFile::open(fileName());
    QByteArray header;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        if (i > 0)
            header += ',';
        header += field(columns().at(i));
    }
    writeOrFail(*out, header + lineEnd);
    const qsizetype width = columns().size();
    qsizetype cells = 0;
    QByteArray row;
    while (m_firstPass->next(cells, row)) {
        if (isStopped()) {
            discardOutput();
            return false;
        }
        for (qsizetype i = std::max<qsizetype>(cells, 1); i < width; ++i)
            row += ',';
        writeOrFail(*out, row + lineEnd);
    }
    const bool committed = commitUnlessStopped([&out] { ExportFile::commit(*out); });
    discardOutput();
    return committed;
}

void CsvExportWriter::discardOutput()
{
    if (m_firstPass)
        m_firstPass->discard();
    m_firstPass.reset();
}
