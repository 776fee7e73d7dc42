#include "transfer/LdifExportWriter.h"

#include "transfer/ExportFile.h"
#include "transfer/LdifWriter.h"

#include <QSaveFile>

LdifExportWriter::LdifExportWriter(const QString &fileName) : ExportWriter(fileName) {}

LdifExportWriter::~LdifExportWriter() = default;

void LdifExportWriter::openOutput()
{
    m_file = ExportFile::open(fileName());
    m_writer = std::make_unique<LdifWriter>(m_file.get());
}

void LdifExportWriter::writeEntry(const LdapEntry &entry)
{
    m_writer->writeMessage(LdapMessage::searchResultEntry(entry));
}

bool LdifExportWriter::finishOutput()
{
    m_writer->finish();
    m_writer.reset();
    ExportFile::commit(*m_file);
    m_file.reset();
    return true;
}

void LdifExportWriter::stoppedOutput()
{
    // Every record reached the writer whole, so what was read before the
    // stop is a readable file of its own.
    try {
        finishOutput();
    } catch (...) {
        discardOutput();
        throw;
    }
}

void LdifExportWriter::discardOutput()
{
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
