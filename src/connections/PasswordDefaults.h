#pragma once

#include <QString>

// The fixed parts of the program's password handling, as settings: the
// prefix and suffix of the stored password form of older settings files,
// and the passwords the default keystores are made and opened with. The file
// "passwords.properties" in the settings folder may give other values under
// these keys; a key it lacks, or a value of the wrong form (a prefix of 7
// letters and digits, a suffix of a capital letter and three digits, a
// non-empty keystore password), keeps the built-in value.
class PasswordDefaults
{
public:
    PasswordDefaults() = delete;

    static constexpr const char *prefixKey = "storedPasswordPrefix";
    static constexpr const char *suffixKey = "storedPasswordSuffix";
    static constexpr const char *trustedKeystoreKey = "trustedKeystorePassword";
    static constexpr const char *clientKeystoreKey = "clientKeystorePassword";

    static QString settingsFile();
    // Reads the file into the stored-password form and the certificate
    // settings. Called once at start-up, before the settings store and the
    // default keystores are first used.
    static void load();
};
