#pragma once

#include "transfer/ExportJob.h"

#include <memory>

// The LDIF export (LdifExportWriter) behind the export frame's progress
// window.
class LdifExportJob : public ExportJob
{
    Q_OBJECT
public:
    static LdifExportJob *start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                QWidget *parent, SessionLog *log);
    static LdifExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                SessionLog *log);
    ~LdifExportJob() override;

private:
    LdifExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
