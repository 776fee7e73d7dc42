/*
 * Streams entries as LDIF into an ExportFile that takes the export file's place only on commit.
 * openOutput() comes first, because writeEntry() and finishOutput() use the file and the writer it
 * makes.
 */
#include "transfer/LdifExportWriter.h"

#include "transfer/ExportFile.h"
#include "transfer/LdifWriter.h"

#include <ios>
#include <stdexcept>

namespace {

// A write failure names the export file, not the temporary one.
template <class Write>
void naming(const QString &fileName, Write write)
{
    try {
        write();
    } catch (const std::ios_base::failure &e) {
        throw std::runtime_error(ExportFile::failureText(fileName, QString::fromLocal8Bit(e.what())).toStdString());
    }
}

} // namespace

LdifExportWriter::LdifExportWriter(const QString &fileName) : ExportWriter(fileName) {}

LdifExportWriter::~LdifExportWriter() = default;

void LdifExportWriter::openOutput()
{
    m_file = std::make_unique<ExportFile>(fileName());
    m_file->open();
    m_writer = std::make_unique<LdifWriter>(&m_file->device());
}

void LdifExportWriter::writeEntry(const LdapEntry &entry)
{
    naming(fileName(), [&] { m_writer->writeMessage(LdapMessage::searchResultEntry(entry)); });
}

bool LdifExportWriter::finishOutput()
{
    naming(fileName(), [this] { m_writer->finish(); });
    // The writer works on the file's device, so it goes before the file is committed or dropped.
    m_writer.reset();
    const bool committed = commitUnlessStopped([this] { m_file->commit(); });
    // Also runs after a commit, when it only releases the file object; after a cancel nothing was
    // committed and the output is dropped.
    discardOutput();
    return committed;
}

void LdifExportWriter::discardOutput()
{
    m_writer.reset();
    m_file.reset();
}
