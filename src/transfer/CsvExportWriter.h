#pragma once

#include "transfer/ExportWriter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class ExportFile;
class QIODevice;
class RowSpool;

// Entries as comma-separated text in UTF-8: a header line of column names,
// then one line per entry. A cell holding a comma, a double quote or a line
// break is put in double quotes with its quotes doubled; other cells stay
// bare, and a row written before later columns were known gets empty
// fields for them. Rows go to a first pass on disk (a private file of the
// export's own) as they arrive, since the columns are known only at the
// end; the finishing pass writes the final file from it.
class CsvExportWriter : public ExportWriter
{
public:
    explicit CsvExportWriter(const QString &fileName);
    ~CsvExportWriter() override;

    // One field of a line.
    static QByteArray field(const QString &text);
    // The same, of UTF-8 text, appended to the line.
    static void appendField(QByteArray &line, QByteArrayView text);

    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    bool finishOutput() override;
    void discardOutput() override;

private:
    void writeOrFail(QIODevice &device, const QByteArray &bytes);

    std::unique_ptr<ExportFile> m_out;
    std::unique_ptr<RowSpool> m_firstPass;
    QByteArray m_row; // kept, with its room, from one entry to the next
};
