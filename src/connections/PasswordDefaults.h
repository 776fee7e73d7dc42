#pragma once

#include <QString>

// The fixed parts of the program's password handling, as settings: the
// prefix and suffix of the stored password form of older settings files,
// the passwords the default keystores are made and opened with, and the
// string encrypter's key. The file
// "passwords.properties" in the settings folder may give other values under
// these keys; a key it lacks, or a value of the wrong form (a prefix of 7
// letters and digits, a suffix of a capital letter and three digits, a
// non-empty keystore password, a key of 24 characters or more), keeps the
// built-in value.
class PasswordDefaults
{
public:
    PasswordDefaults() = delete;

    static constexpr const char *prefixKey = "storedPasswordPrefix";
    static constexpr const char *suffixKey = "storedPasswordSuffix";
    static constexpr const char *trustedKeystoreKey = "trustedKeystorePassword";
    static constexpr const char *clientKeystoreKey = "clientKeystorePassword";
    // The string encrypter's key: at least 24 characters after trimming.
    static constexpr const char *encrypterKeyKey = "stringEncrypterKey";

    static QString settingsFile();
    // Reads the file into the stored-password form and the certificate
    // settings. Called once at start-up, before the settings store and the
    // default keystores are first used.
    static void load();
};
