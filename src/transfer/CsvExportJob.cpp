#include "transfer/CsvExportJob.h"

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

CsvExportJob *CsvExportJob::start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                  QWidget *parent, SessionLog *log)
{
    return static_cast<CsvExportJob *>(launch(new CsvExportJob(record, parent, log), std::move(connection)));
}

CsvExportJob *CsvExportJob::start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                  SessionLog *log)
{
    return static_cast<CsvExportJob *>(launch(new CsvExportJob(record, parent, log), results));
}
