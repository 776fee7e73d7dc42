#include "transfer/CsvExportJob.h"

#include "session/DirectorySession.h"

namespace {

const ExportJob::Format csvFormat{QStringLiteral("CSV Export"),
                                  QStringLiteral("File Open Error"),
                                  300,
                                  true,
                                  true,
                                  true,
                                  QStringLiteral("CSV Export Error"),
                                  QStringLiteral("Error Occured while exporting records in CSV Format")};

} // namespace

CsvExportJob::CsvExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log)
    : ExportJob(csvFormat, record, parent, log, std::make_unique<CsvExportWriter>(record.getExportFileName()))
{
}

CsvExportJob::~CsvExportJob() = default;

CsvExportJob *CsvExportJob::start(DirectorySession *session, const ConnectionDO &record, QWidget *parent)
{
    SessionLog *log = session ? session->sessionLog() : nullptr;
    return static_cast<CsvExportJob *>(launch(new CsvExportJob(record, parent, log), session));
}

CsvExportJob *CsvExportJob::start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                  SessionLog *log)
{
    return static_cast<CsvExportJob *>(launch(new CsvExportJob(record, parent, log), results));
}
