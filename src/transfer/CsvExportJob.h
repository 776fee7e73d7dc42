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
    static CsvExportJob *start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                               QWidget *parent, SessionLog *log);
    static CsvExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                               SessionLog *log);
    ~CsvExportJob() override;

    // One field of a line.
    static QByteArray field(const QString &text) { return CsvExportWriter::field(text); }
    static QString firstPassFileName(const QString &exportFileName)
    {
        return CsvExportWriter::firstPassFileName(exportFileName);
    }

private:
    CsvExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
