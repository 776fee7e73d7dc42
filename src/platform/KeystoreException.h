#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A keystore that could not be read, written or changed. The kind tells a
// wrong password (the file is intact but the password does not open it; the
// caller may ask again) from a damaged or foreign file and from a file-system
// failure, so callers can prompt only where a prompt can help.
class KeystoreException : public std::exception
{
public:
    enum Kind {
        WrongPassword, // store password fails the integrity check, or a key password does not recover the key
        Corrupt,       // not a keystore of the type, truncated, or holding malformed entries
        Io,            // the file could not be opened, read or written
        Unsupported,   // unknown keystore type, or an entry the type cannot hold
        InvalidEntry,  // alias missing, wrong kind of entry, or a certificate/key that does not parse
    };

    KeystoreException(Kind kind, const QString &message)
        : m_kind(kind), m_message(message), m_what(message.toUtf8())
    {
    }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};
