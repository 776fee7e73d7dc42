#pragma once

#include "transfer/ExcelExportWriter.h"
#include "transfer/ExportJob.h"

#include <memory>

// The Excel export (ExcelExportWriter) behind the export frame's progress
// window.
class ExcelExportJob : public ExportJob
{
    Q_OBJECT
public:
    static ExcelExportJob *start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                 QWidget *parent, SessionLog *log);
    static ExcelExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                 SessionLog *log);
    ~ExcelExportJob() override;

    static constexpr int kMaxRows = ExcelExportWriter::kMaxRows;
    static constexpr int kMaxColumns = ExcelExportWriter::kMaxColumns;
    static constexpr int kMaxCellLength = ExcelExportWriter::kMaxCellLength;

private:
    ExcelExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
