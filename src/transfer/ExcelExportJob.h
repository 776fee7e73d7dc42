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
    // The search the record describes, on the session (its log gets the
    // job's lines).
    static ExcelExportJob *start(DirectorySession *session, const ConnectionDO &record, QWidget *parent);
    static ExcelExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                 SessionLog *log);
    ~ExcelExportJob() override;

    static constexpr int kMaxRows = ExcelExportWriter::kMaxRows;
    static constexpr int kMaxColumns = ExcelExportWriter::kMaxColumns;
    static constexpr int kMaxCellLength = ExcelExportWriter::kMaxCellLength;

private:
    ExcelExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
