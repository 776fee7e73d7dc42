#pragma once

#include <QString>

#include <optional>

// Base64 of a text's UTF-8 bytes and back; no cipher despite the name, which
// the stored-password form of older settings files is known by.
class DesEncrypter
{
public:
    static QString encrypt(const QString &text);
    // None when the text is not valid Base64 (standard alphabet, "=" padding).
    static std::optional<QString> decrypt(const QString &text);
};
