#pragma once

#include "transfer/ExportJob.h"

#include <memory>

// The LDIF export (LdifExportWriter) behind the export frame's progress
// window.
class LdifExportJob : public ExportJob
{
    Q_OBJECT
public:
    // The search the record describes, on the session (its log gets the
    // job's lines).
    static LdifExportJob *start(DirectorySession *session, const ConnectionDO &record, QWidget *parent);
    static LdifExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                SessionLog *log);
    ~LdifExportJob() override;

private:
    LdifExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
};
