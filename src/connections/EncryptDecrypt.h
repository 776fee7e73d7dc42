#pragma once

#include <QString>

#include <stdexcept>

class StoredPasswordException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The stored form of a password in older settings files: Base64 of
// prefix + password + suffix. It hides nothing (anyone with the file can
// decode it), so the program only reads it, to move such passwords into the
// system's secret store; it never writes it to a file. The prefix and suffix
// are settings (PasswordDefaults, built-in values in StaticText); a decoder
// needs only their lengths, 7 and 4 characters.
class EncryptDecrypt
{
public:
    static QString encryptPassword(const QString &password);
    // Throws StoredPasswordException for text that is not Base64 or decodes
    // to fewer than 11 characters.
    static QString decryptPassword(const QString &storedForm);

    static QString prefix();
    static QString suffix();
    // Replaces the prefix and suffix; they must keep their lengths.
    static bool setPrefixAndSuffix(const QString &prefix, const QString &suffix);
};
