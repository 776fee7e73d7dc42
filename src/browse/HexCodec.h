#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text and hex conversions of password values: UTF-8 both ways, and
// lower-case hex, high half of each byte first.
struct HexCodec
{
    static QByteArray utf8Bytes(const QString &text) { return text.toUtf8(); }
    static QString fromUtf8(const QByteArray &bytes) { return QString::fromUtf8(bytes); }
    static std::optional<QString> toHex(const std::optional<QByteArray> &bytes)
    {
        if (!bytes)
            return std::nullopt;
        return QString::fromLatin1(bytes->toHex());
    }
};

