#pragma once

#include <QString>
#include <QTextDocument>

#include <optional>
#include <stdexcept>

// A file that could not be opened, read or written.
class TextFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The document behind the program's text panes (SQL editor, console, the
// SQL and LDIF dialogs' text areas): a plain-text document bound to a file,
// with a dirty flag. The file's line ends are kept: a file read with CR LF
// (or CR) is written back with CR LF (or CR), and a save goes through a
// temporary file, so a failed save leaves the old file as it was.
class TextFileDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit TextFileDocument(QObject *parent = nullptr);

    bool isDirty() const { return m_dirty; }
    // Unset until setFileName; "" after clear().
    std::optional<QString> fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);

    // Throw std::logic_error without a file name, TextFileError on file errors.
    void save();
    void load();
    void clear() override;

    // The text as it is written to the file (with the file's line ends).
    QString fileText() const;
    // The text with "\n" between lines, one character per document position.
    QString text() const;
    void setText(const QString &text);
    // The line end used when saving: "\n", "\r\n" or "\r".
    QString lineEnd() const { return m_lineEnd; }

private:
    std::optional<QString> m_fileName;
    bool m_dirty = false;
    QString m_lineEnd = QStringLiteral("\n");
};
