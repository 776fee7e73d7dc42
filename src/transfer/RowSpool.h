#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// The rows of a CSV or Excel export kept on disk until every entry is read,
// since the header row is known only then: each record is "<cells>
// <bytes>\n" and then the row's bytes, so a value holding a line break
// cannot split a record. The file is a private one of the export's own
// (ExportFile::createPrivate), gone with the spool. Failures throw with the
// export file's name.
class RowSpool
{
public:
    explicit RowSpool(const QString &exportName);
    ~RowSpool();
    RowSpool(const RowSpool &) = delete;
    RowSpool &operator=(const RowSpool &) = delete;

    void open();
    void append(qsizetype cells, const QByteArray &row);
    // Ends the writing and reads from the first record on.
    void rewind();
    // The next record into cells and row; false at the end.
    bool next(qsizetype &cells, QByteArray &row);
    // Closes and removes the file; never throws.
    void discard();

private:
    QString m_exportName;
    std::unique_ptr<QTemporaryFile> m_file;
    QByteArray m_record;
};
