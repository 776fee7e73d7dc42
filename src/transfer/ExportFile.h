#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

// Where an export writes: a temporary file of its own beside the export
// file, which replaces the export file only on commit(), so the file name
// never shows a half export and a cancelled or failed export leaves the
// file that was there as it was. Exports carry directory data (passwords
// among it), so every file an export makes is its owner's alone (0600) from
// the moment it exists; only a file it replaces passes its own mode on.
// Every failure names the export file, never a temporary one. Used on one
// thread.
class ExportFile
{
public:
    explicit ExportFile(const QString &fileName);
    ~ExportFile();
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // A new, empty file for an export's own use that no user file can be:
    // a unique hidden name beside the export file, owner-only, removed when
    // the object goes. Throws std::runtime_error with a text naming the
    // export file when it cannot be created.
    static std::unique_ptr<QTemporaryFile> createPrivate(const QString &exportFileName, const QString &suffix);

    // Creates the temporary file; throws as above.
    void open();
    // The temporary file, open for writing (also for a library that writes
    // it by name: temporaryName()).
    QFile &device() { return *m_file; }
    QString temporaryName() const { return m_file ? m_file->fileName() : QString(); }
    // Moves the finished file into place; throws when that fails (the
    // temporary file is then removed).
    void commit();
    // Removes the temporary file; never throws.
    void discard();

    // The text of a write failure of the export file.
    static QString failureText(const QString &fileName, const QString &reason);

private:
    [[noreturn]] void fail(const QString &reason);

    QString m_fileName;
    std::unique_ptr<QTemporaryFile> m_file;
};
