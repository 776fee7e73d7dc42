#pragma once

#include "transfer/ExportWriter.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
class ExportFile;
class RowSpool;

// Entries in an Excel workbook (.xlsx) with the one sheet "Export": the
// header row of column names as row 0, then one row per entry in the order
// the entries arrived. Every cell is a string cell, so no directory value is
// ever read as a number, a date or a formula; a cell holds its whole value,
// a NUL written as the sheet's escape "_x0000_". The columns are known only
// at the end, so the rows go to a first pass on disk as the entries arrive
// and the finishing streams the sheet from it, a row at a time, with its
// strings inline: the memory used stays the same whatever the number of
// entries. An export beyond what a sheet holds fails, when the entry that
// goes beyond arrives, with a text that says which limit was hit.
class ExcelExportWriter : public ExportWriter
{
public:
    explicit ExcelExportWriter(const QString &fileName);
    ~ExcelExportWriter() override;

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxCellLength = 32767;

    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    bool finishOutput() override;
    void discardOutput() override;

private:
    void writeCell(int row, int column, const char *text);

    std::unique_ptr<ExportFile> m_out; // the file the workbook is written to
    QByteArray m_tempDir; // the library's own temporary files, beside the export
    std::unique_ptr<RowSpool> m_rows;
    QByteArray m_cells; // kept, with its room, from one entry to the next
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_row = 1;
};
