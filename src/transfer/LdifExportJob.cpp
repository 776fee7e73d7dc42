/*
 * Ties the general export job to LDIF: each start() builds a job with the LDIF labels and an
 * LdifExportWriter on the record's export file, then hands it to launch() with either a session or
 * a queue of results.
 */
#include "transfer/LdifExportJob.h"

#include "session/DirectorySession.h"

#include "transfer/LdifExportWriter.h"

namespace {

const ExportJob::Format ldifFormat{QStringLiteral("Ldif Export"), QStringLiteral("Open File Error"), 100, false,
                                   false, false};

} // namespace

LdifExportJob::LdifExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log)
    : ExportJob(ldifFormat, record, parent, log, std::make_unique<LdifExportWriter>(record.getExportFileName()))
{
}

LdifExportJob::~LdifExportJob() = default;

LdifExportJob *LdifExportJob::start(DirectorySession *session, const ConnectionDO &record, QWidget *parent)
{
    // A null session gives a null log; the session still goes on to launch().
    SessionLog *log = session ? session->sessionLog() : nullptr;
    // The cast holds as long as launch() returns the job it was given.
    return static_cast<LdifExportJob *>(launch(new LdifExportJob(record, parent, log), session));
}

LdifExportJob *LdifExportJob::start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                    SessionLog *log)
{
    return static_cast<LdifExportJob *>(launch(new LdifExportJob(record, parent, log), results));
}
