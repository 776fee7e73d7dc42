#include "edit/AttributeListFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
const QByteArray kHeader = QByteArrayLiteral("AttributeFilter");
} // namespace

QByteArray AttributeListFile::format(const QStringList &names)
{
    return kHeader + '\n' + names.join(QLatin1Char(',')).toUtf8();
}

QStringList AttributeListFile::parse(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    // A final line feed ends the last line; it starts none.
    if (content.endsWith('\n'))
        lines.removeLast();
    std::optional<QByteArray> list;
    for (QByteArray line : std::as_const(lines)) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith(kHeader))
            list = line;
    }
    if (!list || list->isEmpty())
        return {};
    return QString::fromUtf8(*list).split(QLatin1Char(','));
}

bool AttributeListFile::write(const QString &path, const QStringList &names, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(format(names)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QStringList> AttributeListFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // One byte more than a list may hold tells a larger file, also where the
    // size is not known beforehand (a pipe, a device).
    const QByteArray content = file.read(MaxFileBytes + 1);
    if (content.size() > MaxFileBytes) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes: not an attribute list").arg(MaxFileBytes);
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return parse(content);
}
