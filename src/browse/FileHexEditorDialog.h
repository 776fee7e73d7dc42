#pragma once

#include "ui/CodeDialog.h"

#include <QByteArray>

#include <optional>

class QPlainTextEdit;

// "File/Hex Dialog": any binary value shown as a hex dump, loaded from and
// saved to a file, or cleared. OK (code 0) hands back the dialog's bytes,
// none after "Clear"; Cancel (1) hands back none, leaving the value alone.
class FileHexEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    enum ButtonId { ClearId = 9997, LoadId = 9998, SaveId = 9999 };

    FileHexEditorDialog(QWidget *parent, const std::optional<QByteArray> &bytes);

    // After the dialog closed: the bytes on OK, else none.
    const std::optional<QByteArray> &getValue() const { return m_result; }
    const std::optional<QByteArray> &currentBytes() const { return m_bytes; }
    QPlainTextEdit *dumpView() const { return m_dump; }

    // The buttons' work once a path was chosen; a file that cannot be read or
    // written changes nothing and says nothing. Load returns false then.
    bool loadFromFile(const QString &path);
    bool saveToFile(const QString &path) const;
    void clear();

    // 16 bytes a line: hex pairs in two groups of eight, then the printable
    // characters ("." for the others); every line ends with "\r\n", and a
    // short last line is padded so its text column lines up.
    static QString formatHexDump(const std::optional<QByteArray> &bytes);

protected:
    bool accepted(int code) override;

private:
    std::optional<QByteArray> m_bytes;
    std::optional<QByteArray> m_result;
    QPlainTextEdit *m_dump;
};
