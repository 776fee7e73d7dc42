#pragma once

#include <QSaveFile>
#include <QString>

#include <memory>

// Where an export writes: a temporary file beside the export file, which
// replaces the export file only on commit(), so the file name never shows a
// half export. Used on one thread.
class ExportFile
{
public:
    // Opens the temporary file for the export file name; throws
    // std::runtime_error with a text naming the file when it cannot be created.
    static std::unique_ptr<QSaveFile> open(const QString &fileName);

    // Moves the finished file into place; throws when that fails.
    static void commit(QSaveFile &file);

    // The text of a write failure of that file.
    static QString failureText(const QString &fileName, const QString &reason);

};
