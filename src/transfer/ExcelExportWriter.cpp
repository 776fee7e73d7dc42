#include "transfer/ExcelExportWriter.h"

#include "transfer/ExportFile.h"
#include "transfer/RowSpool.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The cell text as the library is to take it, a C string, appended to out.
// The library writes other control characters as the sheet's "_xHHHH_"
// escape, but a NUL would end the string: it is written as that escape
// here. Text that reads like such an escape gets its underscore escaped
// ("_x005F_"), as a reader of the sheet expects, so that it is not read as a
// character. Both are ASCII, so the UTF-8 is looked at byte by byte.
void appendCellText(QByteArray &out, QByteArrayView text)
{
    if (!text.contains('\0') && !text.contains('_')) {
        out += text;
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\0') {
            out += "_x0000_";
            continue;
        }
        if (c == '_' && i + 6 < text.size() && text.at(i + 1) == 'x' && text.at(i + 6) == '_'
            && isHexDigit(text.at(i + 2)) && isHexDigit(text.at(i + 3)) && isHexDigit(text.at(i + 4))
            && isHexDigit(text.at(i + 5)))
            out += "_x005F";
        out += c;
    }
}

// The length of UTF-8 text in UTF-16 code units, as a cell counts it.
qsizetype utf16Length(QByteArrayView text)
{
    qsizetype length = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++length;
        if (byte >= 0xF0)
            ++length;
    }
    return length;
}

} // namespace

ExcelExportWriter::ExcelExportWriter(const QString &fileName) : ExportWriter(fileName) {}

ExcelExportWriter::~ExcelExportWriter()
{
    discardOutput();
}

// The library writes the workbook by name, only at the end: the export's
// temporary file (ExportFile) holds that name until the finished workbook
// takes the export file's place.
void ExcelExportWriter::openOutput()
{
    m_out = std::make_unique<ExportFile>(fileName());
    m_out->open();
    const QFileInfo target(fileName());
    m_rows = std::make_unique<RowSpool>(fileName());
    m_rows->open();
    // Rows in order with inline strings: the library keeps one row at a
    // time and writes the sheet to a file of its own in m_tempDir.
    m_tempDir = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tempDir.data();
    m_workbook = workbook_new_opt(QFile::encodeName(m_out->temporaryName()).constData(), &options);
    if (!m_workbook)
        fail(ExportFile::failureText(fileName(), QStringLiteral("the workbook could not be created")));
    m_sheet = workbook_add_worksheet(m_workbook, "Export");
    if (!m_sheet)
        fail(ExportFile::failureText(fileName(), QStringLiteral("the sheet could not be created")));
}

void ExcelExportWriter::writeCell(int row, int column, const char *text)
{
    if (!*text)
        return;
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text, nullptr);
    if (error != LXW_NO_ERROR)
        fail(ExportFile::failureText(fileName(), QString::fromUtf8(lxw_strerror(error))));
}

// A first-pass row is each cell as the library takes it, ended by a NUL
// (cellText leaves none inside), so the finishing hands the library
// pointers into the row.
void ExcelExportWriter::writeEntry(const LdapEntry &entry)
{
    const QList<QByteArray> cells = cellsOf(entry, QByteArrayLiteral("\"{Binary Data}\""));
    if (cells.size() > kMaxColumns)
        fail(QStringLiteral("The entries have more than the %1 different attributes an Excel sheet has columns "
                            "for. Export them as CSV or LDIF.")
                 .arg(kMaxColumns));
    if (m_row >= kMaxRows)
        fail(QStringLiteral("The export has more than the %1 entries an Excel sheet has rows for (one row holds the "
                            "column names). Export them as CSV or LDIF.")
                 .arg(kMaxRows - 1));
    m_cells.resize(0);
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const QByteArray &text = cells.at(column);
        if (text.size() > kMaxCellLength && utf16Length(text) > kMaxCellLength)
            fail(QStringLiteral("The value of \"%1\" in the entry \"%2\" is longer than the %3 characters an Excel "
                                "cell holds. Export these entries as CSV or LDIF.")
                     .arg(columns().value(column), entry.dn())
                     .arg(kMaxCellLength));
        appendCellText(m_cells, text);
        m_cells += '\0';
    }
    m_rows->append(cells.size(), m_cells);
    ++m_row;
}

bool ExcelExportWriter::finishOutput()
{
    noticeFinishing(QStringLiteral("Finalizing Export, Please wait...."), 4);
    for (int column = 0; column < columns().size(); ++column) {
        QByteArray text;
        appendCellText(text, columns().at(column).toUtf8());
        writeCell(0, column, text.constData());
    }
    m_rows->rewind();
    qsizetype cells = 0;
    QByteArray row;
    for (int sheetRow = 1; m_rows->next(cells, row); ++sheetRow) {
        if (isStopped()) {
            discardOutput();
            return false;
        }
        const char *text = row.constData();
        const char *end = text + row.size();
        for (int column = 0; column < cells && text < end; ++column) {
            writeCell(sheetRow, column, text);
            text += std::strlen(text) + 1;
        }
    }
    m_rows->discard();
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR)
        fail(ExportFile::failureText(fileName(), QString::fromUtf8(lxw_strerror(error))));
    const bool committed = commitUnlessStopped([this] { m_out->commit(); });
    // Stopped before the commit: the finished workbook goes with it.
    m_out.reset();
    return committed;
}

void ExcelExportWriter::discardOutput()
{
    m_rows.reset();
    if (m_workbook) {
        // The library has no way to drop a workbook unwritten: it is written
        // to the temporary file, which then goes.
        workbook_close(m_workbook);
        m_workbook = nullptr;
        m_sheet = nullptr;
    }
    m_out.reset();
}
