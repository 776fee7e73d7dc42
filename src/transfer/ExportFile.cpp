/*
 * Writes an export into a hidden temporary file beside the target and renames it over the target
 * at the end. open() must succeed before commit(), which takes the file through flush, mode, sync
 * and rename in that order. The destructor, like discard(), drops what was not committed, and a
 * failure reaches the caller as std::runtime_error.
 */
#include "transfer/ExportFile.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A link names the file to replace: the link stays, as when a file is
// written over in place.
QString replacedFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : fileName;
}

} // namespace

ExportFile::ExportFile(const QString &fileName) : m_fileName(fileName) {}

ExportFile::~ExportFile()
{
    discard();
}

QString ExportFile::failureText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Could not write the file \"%1\": %2").arg(fileName, reason);
}

void ExportFile::fail(const QString &reason)
{
    throw std::runtime_error(failureText(m_fileName, reason).toStdString());
}

std::unique_ptr<QTemporaryFile> ExportFile::createPrivate(const QString &exportFileName, const QString &suffix)
{
    if (exportFileName.trimmed().isEmpty())
        throw std::runtime_error("No export file name was given.");
    // A temporary file is created owner-only, with a name no other file has.
    const QFileInfo target(replacedFile(exportFileName));
    // An export to /data/out.csv gets a name like /data/.out.csv.Ab12Cd plus the suffix. Staying
    // in the target's directory keeps the later rename within one file system.
    auto file = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                                 + QStringLiteral(".XXXXXX") + suffix);
    if (!file->open())
        throw std::runtime_error(failureText(exportFileName, file->errorString()).toStdString());
    return file;
}

void ExportFile::open()
{
    m_file = createPrivate(m_fileName, QString());
}

void ExportFile::commit()
{
    const QString target = replacedFile(m_fileName);
    struct stat replaced;
    // An existing 0644 file hands 0644 on, while a missing target gives 0600.
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &replaced) == 0 ? replaced.st_mode & 0777 : 0600;
    const bool written = m_file->flush();
    const QString writeError = m_file->errorString();
    if (!written) {
        discard();
        fail(writeError);
    }
    if (::fchmod(m_file->handle(), mode) != 0 || ::fsync(m_file->handle()) != 0
        || std::rename(QFile::encodeName(m_file->fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        // Read before discard(), whose own system calls can change errno.
        const QString reason = systemError();
        discard();
        fail(reason);
    }
    // The temporary name is gone after the rename, so the object must not try to remove it.
    m_file->setAutoRemove(false);
    m_file->close();
    m_file.reset();
}

void ExportFile::discard()
{
    // The temporary file removes itself.
    m_file.reset();
}
