#pragma once

#include "transfer/ExportJob.h"

#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

// Exports entries to an Excel workbook (.xlsx) with the one sheet "Export":
// one row per entry as the entries arrive, from row 1, and the header row of
// column names written last as row 0. Every cell is a string cell, so no
// directory value is ever read as a number, a date or a formula; a cell
// holds its whole value, a NUL written as the sheet's escape "_x0000_". The
// workbook stays in memory until the end. An export beyond what a sheet
// holds fails with a text that says which limit was hit.
class ExcelExportJob : public ExportJob
{
    Q_OBJECT
public:
    static ExcelExportJob *start(std::shared_ptr<LdapConnection> connection, const ConnectionDO &record,
                                 QWidget *parent, SessionLog *log);
    static ExcelExportJob *start(const LdapSearchQueue &results, const ConnectionDO &record, QWidget *parent,
                                 SessionLog *log);
    ~ExcelExportJob() override;

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxCellLength = 32767;

protected:
    void openOutput() override;
    void writeEntry(const LdapEntry &entry) override;
    void finishOutput() override;
    void discardOutput() override;

private:
    ExcelExportJob(const ConnectionDO &record, QWidget *parent, SessionLog *log);
    void writeCell(int row, int column, const QString &text, const QString &dn);

    QString m_tempName; // the file the workbook is written to; removed unless it became the export
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_row = 1;
};
