#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

class PliskBase64EncodingException : public std::runtime_error
{
public:
    explicit PliskBase64EncodingException(const QString &message) : std::runtime_error(message.toStdString()) {}
    PliskBase64EncodingException(const QString &message, const std::exception &cause)
        : std::runtime_error(message.toStdString() + "\n" + cause.what())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// The system's own Base64 (RFC 4648 alphabet, "=" padding): one unbroken
// run, lines of a column size, a lenient decoder that answers nothing for
// input it does not take and a strict one that says why.
class PliskBase64
{
public:
    PliskBase64() = delete;

    static QByteArray encode(const QByteArray &octets);
    static QByteArray encodeFormatted(const QByteArray &octets, int start, int colSize);
    static std::optional<QByteArray> decode(const QByteArray &octets);
    static QByteArray decode(const QString &text);
};
