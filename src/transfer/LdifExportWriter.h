#pragma once

#include "transfer/ExportWriter.h"

#include <memory>

class ExportFile;
class LdifWriter;

// Entries as LDIF content records through the program's LDIF writer (no
// "version:" line, folded at 76 columns, base64 where a value is not
// plain), each record written as it arrives. The file takes the export
// file's place only when the export ends well: a stopped or failed export
// leaves the file that was there as it was.
class LdifExportWriter : public ExportWriter
{
public:
    explicit LdifExportWriter(const QString &fileName);
    ~LdifExportWriter() override;

    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    bool finishOutput() override;
    void discardOutput() override;

private:
    std::unique_ptr<ExportFile> m_file;
    std::unique_ptr<LdifWriter> m_writer;
};
