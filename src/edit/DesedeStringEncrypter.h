#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A failure of the cipher library below the encrypter.
class EncryptionException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text to Base64 cipher text and back with triple DES ("DESede") or DES
// ("DES") in ECB mode with PKCS#5 padding, keyed by the first 24 (or 8)
// bytes of a key text's UTF-8. The program's own key is a setting
// (SettingsStore::fixedEncryptionKey). Wrong arguments throw
// std::invalid_argument; the cipher library's failures EncryptionException.
// Neither message ever holds the key or a text.
class DesedeStringEncrypter
{
public:
    static constexpr QLatin1String desedeScheme{"DESede"};
    static constexpr QLatin1String desScheme{"DES"};

    DesedeStringEncrypter(const QString &scheme, const QString &key);

    QString encrypt(const QString &plainText) const;
    QString decrypt(const QString &cipherText) const;

    // Whether the DES scheme can be used here: single DES lives in
    // OpenSSL's legacy provider, which a system may lack.
    static bool isDesAvailable();

private:
    QByteArray run(const QByteArray &input, bool encrypting) const;

    bool m_tripleDes;
    QByteArray m_key;
};
