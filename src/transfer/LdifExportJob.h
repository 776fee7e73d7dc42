#pragma once

#include "transfer/ExportJob.h"

#include <memory>

class LdifWriter;
class QSaveFile;

// Exports entries as LDIF content records through the program's LDIF
// writer (no "version:" line, folded at 76 columns, base64 where a value is
// not plain). A stopped export keeps the records written before the stop:
// each of them is whole, and the file reads back.
class LdifExportJob : public ExportJob
{
    Q_OBJECT
public:
    static LdifExportJob *start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                QWidget *parent, SessionLog *log);
    static LdifExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                SessionLog *log);
    ~LdifExportJob() override;

protected:
    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    void finishOutput() override;
    void discardOutput() override;
    void stoppedOutput() override;

private:
    LdifExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<LdifWriter> m_writer;
};
