#include "transfer/CsvExportWriter.h"

#include "transfer/ExportFile.h"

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
    const QString name = firstPassFileName(fileName());
    if (fileName().trimmed().isEmpty())
        throw std::runtime_error("No export file name was given.");
    m_firstPass = std::make_unique<QFile>(name);
    if (!m_firstPass->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(ExportFile::failureText(name, m_firstPass->errorString()).toStdString());
}

// A first-pass record is "<cells> <bytes>\n" and then the row itself, so a
// value holding a line break cannot split it.
void CsvExportWriter::writeEntry(const LdapEntry &entry)
{
    const QStringList cells = cellsOf(entry, QStringLiteral("{Binary Data}"));
    QByteArray row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        row += field(cells.at(i));
    }
    writeOrFail(*m_firstPass, QByteArray::number(cells.size()) + ' ' + QByteArray::number(row.size()) + '\n' + row);
}

bool CsvExportWriter::finishOutput()
{
    noticeFinishing(QStringLiteral("Finalizing Export, Please wait.. (This process can take several minutes)"), 2);
    if (!m_firstPass->flush())
        throw std::runtime_error(ExportFile::failureText(m_firstPass->fileName(), m_firstPass->errorString()).toStdString());
    m_firstPass->close();
    if (!m_firstPass->open(QIODevice::ReadOnly))
        throw std::runtime_error(ExportFile::failureText(m_firstPass->fileName(), m_firstPass->errorString()).toStdString());

    std::unique_ptr<QSaveFile> out = ExportFile::open(fileName());
    QByteArray header;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        if (i > 0)
            header += ',';
        header += field(columns().at(i));
    }
    writeOrFail(*out, header + lineEnd);
    const qsizetype width = columns().size();
    while (!m_firstPass->atEnd()) {
        if (isStopped()) {
            discardOutput();
            return false;
        }
        const QList<QByteArray> counts = m_firstPass->readLine().trimmed().split(' ');
        bool cellsOk = false;
        bool bytesOk = false;
        const qsizetype cells = counts.value(0).toLongLong(&cellsOk);
        const qint64 size = counts.value(1).toLongLong(&bytesOk);
        QByteArray row = m_firstPass->read(size);
        if (!cellsOk || !bytesOk || row.size() != size)
            throw std::runtime_error(
                ExportFile::failureText(fileName(), QStringLiteral("the rows written so far could not be read back"))
                    .toStdString());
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
    if (!m_firstPass)
        return;
    m_firstPass->close();
    m_firstPass->remove();
    m_firstPass.reset();
}
