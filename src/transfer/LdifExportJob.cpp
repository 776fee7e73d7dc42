#include "transfer/LdifExportJob.h"

#include "transfer/ExportFile.h"
#include "transfer/LdifWriter.h"

#include <QSaveFile>

namespace {

const ExportJob::Format ldifFormat{QStringLiteral("Ldif Export"), QStringLiteral("Open File Error"), 100, false,
                                   false, false};

} // namespace

LdifExportJob::LdifExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log)
    : ExportJob(ldifFormat, record, parent, log)
{
}

LdifExportJob::~LdifExportJob() = default;

LdifExportJob *LdifExportJob::start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                    QWidget *parent, SessionLog *log)
{
    return static_cast<LdifExportJob *>(launch(new LdifExportJob(record, parent, log), std::move(connection)));
}

LdifExportJob *LdifExportJob::start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                    SessionLog *log)
{
    return static_cast<LdifExportJob *>(launch(new LdifExportJob(record, parent, log), results));
}

void LdifExportJob::openOutput()
{
    m_file = ExportFile::open(fileName());
    m_writer = std::make_unique<LdifWriter>(m_file.get());
}

void LdifExportJob::writeEntry(const LdapEntry &entry)
{
    m_writer->writeMessage(LdapMessage::searchResultEntry(entry));
}

void LdifExportJob::finishOutput()
{
    m_writer->finish();
    m_writer.reset();
    ExportFile::commit(*m_file);
    m_file.reset();
}

void LdifExportJob::stoppedOutput()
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

void LdifExportJob::discardOutput()
{
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
