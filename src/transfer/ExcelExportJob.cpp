#include "transfer/ExcelExportJob.h"

#include "session/DirectorySession.h"

namespace {

const ExportJob::Format excelFormat{QStringLiteral("Excel Export"), QStringLiteral("File Open Error"), 300, true,
                                    true, false};

} // namespace

ExcelExportJob::ExcelExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log)
    : ExportJob(excelFormat, record, parent, log, std::make_unique<ExcelExportWriter>(record.getExportFileName()))
{
}

ExcelExportJob::~ExcelExportJob() = default;

ExcelExportJob *ExcelExportJob::start(DirectorySession *session, const ConnectionDO &record, QWidget *parent)
{
    SessionLog *log = session ? session->sessionLog() : nullptr;
    return static_cast<ExcelExportJob *>(launch(new ExcelExportJob(record, parent, log), session));
}

ExcelExportJob *ExcelExportJob::start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                      SessionLog *log)
{
    return static_cast<ExcelExportJob *>(launch(new ExcelExportJob(record, parent, log), results));
}
