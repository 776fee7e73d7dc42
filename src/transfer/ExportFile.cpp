#include "transfer/ExportFile.h"

#include <stdexcept>

QString ExportFile::failureText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Could not write the file \"%1\": %2").arg(fileName, reason);
}

std::unique_ptr<QSaveFile> ExportFile::open(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        throw std::runtime_error("No export file name was given.");
    auto file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly))
        throw std::runtime_error(failureText(fileName, file->errorString()).toStdString());
    return file;
}

void ExportFile::commit(QSaveFile &file)
{
    if (!file.commit())
        throw std::runtime_error(failureText(file.fileName(), file.errorString()).toStdString());
}

