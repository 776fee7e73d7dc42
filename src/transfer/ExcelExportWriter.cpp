#include "transfer/ExcelExportWriter.h"

#include "transfer/ExportFile.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

ExcelExportWriter::ExcelExportWriter(const QString &fileName) : ExportWriter(fileName) {}

ExcelExportWriter::~ExcelExportWriter()
{
    discardOutput();
}

// The library writes the workbook to a name of its own choosing only at the
// end; a temporary file beside the export file holds that name until the
// finished workbook is renamed over the export file.
void ExcelExportWriter::openOutput()
{
    if (fileName().trimmed().isEmpty())
        fail(QStringLiteral("No export file name was given."));
    const QFileInfo target(fileName());
    m_file = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                              + QStringLiteral(".XXXXXX"));
    if (!m_file->open())
        fail(ExportFile::failureText(fileName(), m_file->errorString()));
    m_file->close();
    m_workbook = workbook_new(QFile::encodeName(m_file->fileName()).constData());
    if (!m_workbook)
        fail(ExportFile::failureText(fileName(), QStringLiteral("the workbook could not be created")));
    m_sheet = workbook_add_worksheet(m_workbook, "Export");
    if (!m_sheet)
        fail(ExportFile::failureText(fileName(), QStringLiteral("the sheet could not be created")));
}

void ExcelExportWriter::writeCell(int row, int column, const QString &text, const QString &dn)
{
    if (text.isEmpty())
        return;
    if (text.size() > kMaxCellLength)
        fail(QStringLiteral("The value of \"%1\" in the entry \"%2\" is longer than the %3 characters an Excel cell "
                            "holds. Export these entries as CSV or LDIF.")
                 .arg(columns().value(column), dn)
                 .arg(kMaxCellLength));
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                                   text.toUtf8().constData(), nullptr);
    if (error != LXW_NO_ERROR)
        fail(ExportFile::failureText(fileName(), QString::fromUtf8(lxw_strerror(error))));
}

void ExcelExportWriter::writeEntry(const LdapEntry &entry)
{
    const QStringList cells = cellsOf(entry, QStringLiteral("\"{Binary Data}\""));
    if (cells.size() > kMaxColumns)
        fail(QStringLiteral("The entries have more than the %1 different attributes an Excel sheet has columns "
                            "for. Export them as CSV or LDIF.")
                 .arg(kMaxColumns));
    if (m_row >= kMaxRows)
        fail(QStringLiteral("The export has more than the %1 entries an Excel sheet has rows for (one row holds the "
                            "column names). Export them as CSV or LDIF.")
                 .arg(kMaxRows - 1));
    for (int column = 0; column < cells.size(); ++column)
        writeCell(m_row, column, cells.at(column), entry.dn());
    ++m_row;
}

bool ExcelExportWriter::finishOutput()
{
    noticeFinishing(QStringLiteral("Finalizing Export, Please wait...."), 4);
    for (int column = 0; column < columns().size(); ++column)
        writeCell(0, column, columns().at(column), QString());
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR)
        fail(ExportFile::failureText(fileName(), QString::fromUtf8(lxw_strerror(error))));
    m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing export file in one step.
    const bool committed = commitUnlessStopped([this] {
        if (std::rename(QFile::encodeName(m_file->fileName()).constData(), QFile::encodeName(fileName()).constData())
            != 0)
            fail(ExportFile::failureText(fileName(), QString::fromLocal8Bit(std::strerror(errno))));
        m_file->setAutoRemove(false);
    });
    m_file.reset();
    return committed;
}

void ExcelExportWriter::discardOutput()
{
    if (m_workbook) {
        // The library has no way to drop a workbook unwritten: it is written
        // to the temporary file, which then goes.
        workbook_close(m_workbook);
        m_workbook = nullptr;
        m_sheet = nullptr;
    }
    m_file.reset();
}
