#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// An attribute list file ("AttributeList.txt"): the line "AttributeFilter",
// a line feed, then the names joined with "," (no blanks, no final line
// feed). Reading skips every line that starts with "AttributeFilter" and
// takes the last other line as the list.
class AttributeListFile
{
public:
    static QString defaultFileName() { return QStringLiteral("AttributeList.txt"); }
    // Many times a schema's every name: a larger file is no attribute list.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    static QByteArray format(const QStringList &names);
    // The names of the list line split at ","; blanks are kept (" sn" is no
    // "sn"). No list line gives no names.
    static QStringList parse(const QByteArray &content);

    // Creates or replaces the file; false with the reason in error.
    static bool write(const QString &path, const QStringList &names, QString *error = nullptr);
    // Nothing, with the reason in error, when the file cannot be read or is
    // larger than MaxFileBytes.
    static std::optional<QStringList> read(const QString &path, QString *error = nullptr);
};
