#pragma once

#include "transfer/CsvExportWriter.h"
#include "transfer/ExportJob.h"

#include <memory>

// The CSV export (CsvExportWriter) behind the export frame's progress
// window.
class CsvExportJob : public ExportJob
{
    Q_OBJECT
public:
    // The search the record describes, on the session (its log gets the
    // job's lines).
    static CsvExportJob *start(DirectorySession *session, const ConnectionDO &record, QWidget *parent);
    static CsvExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                               SessionLog *log);
    ~CsvExportJob() override;

    // One field of a line.
    static QByteArray field(const QString &text) { return CsvExportWriter::field(text); }

private:
    CsvExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
