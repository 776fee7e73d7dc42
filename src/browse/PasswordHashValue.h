#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One userPassword value: a scheme word in braces followed by the encoded
// hash ("{SSHA}...", "{CRYPT}ab..."), or a plain-text password. Parses a
// stored value, makes a new one from a password with a fresh salt, checks a
// candidate password, and gives the stored form back. Immutable once built.
//
// The scheme word of a stored value is recognised ignoring case and written
// back as it was read, so "{ssha}..." verifies like "{SSHA}..." and renders
// unchanged.
class PasswordHashValue
{
public:
    enum class Kind { PlainText, Sha, Ssha, Md5, Smd5, Crypt, Unsupported };

    // The stored value's bytes read as UTF-8.
    static PasswordHashValue parseHashedPassword(const QByteArray &stored);
    // Throws std::invalid_argument "Password is empty" for a null text.
    static PasswordHashValue parseHashedPassword(const QString &stored);

    // method: "Plain Text", "SHA", "SSHA", "MD5", "SMD5" or "CRYPT", exactly;
    // a null method is plain text. Throws std::invalid_argument "Unsupported
    // Hash" for any other method, then "Empty Password" for a null password
    // (an empty one is fine). Salts come from OpenSSL's secure random source.
    static PasswordHashValue createHashedPassword(const QString &method, const QString &password);

    // A null candidate matches nothing; neither does an unsupported value.
    bool verify(const QString &candidate) const;
    // The stored form.
    QString toString() const;

    Kind kind() const { return m_kind; }
    // The scheme word as written ("Unsup" for an unknown one); none for plain text.
    std::optional<QString> scheme() const;
    const std::optional<QByteArray> &hashBytes() const { return m_hash; }
    const std::optional<QByteArray> &saltBytes() const { return m_salt; }
    std::optional<QString> hashHex() const;
    std::optional<QString> saltHex() const;

private:
    PasswordHashValue() = default;

    static std::optional<QByteArray> digestWithSalt(Kind kind, const QByteArray &password,
                                                    const std::optional<QByteArray> &salt);
    static QByteArray cryptDigest(const QString &password, const QByteArray &salt);
    // Equal content, compared in constant time; two absent arrays are equal.
    static bool bytesEqual(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b);

    Kind m_kind = Kind::PlainText;
    QString m_schemeWord;
    std::optional<QByteArray> m_hash;
    std::optional<QByteArray> m_salt;
    QString m_rawText; // only for Unsupported
};
