#pragma once

#include "transfer/ExportWriter.h"

#include <memory>

class LdifWriter;
class QSaveFile;

// Entries as LDIF content records through the program's LDIF writer (no
// "version:" line, folded at 76 columns, base64 where a value is not
// plain). A stopped export keeps the records written before the stop: each
// of them is whole, and the file reads back.
class LdifExportWriter : public ExportWriter
{
public:
    explicit LdifExportWriter(const QString &fileName);
    ~LdifExportWriter() override;

    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    bool finishOutput() override;
    void discardOutput() override;
    void stoppedOutput() override;

private:
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<LdifWriter> m_writer;
};
