#pragma once

#include "transfer/ExportWriter.h"

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

// Entries in an Excel workbook (.xlsx) with the one sheet "Export": one row
// per entry as the entries arrive, from row 1, and the header row of column
// names written last as row 0. Every cell is a string cell, so no directory
// value is ever read as a number, a date or a formula; a cell holds its
// whole value, a NUL written as the sheet's escape "_x0000_". The workbook stays
// in memory until the end. An export beyond what a sheet holds fails with a
// text that says which limit was hit.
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
    void writeCell(int row, int column, const QString &text, const QString &dn);

    QString m_tempName; // the file the workbook is written to; removed unless it became the export
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_row = 1;
};
