#pragma once

#include <QLatin1String>

// The keystore types the program offers and the passwords its default
// keystores are made with. The program's shared constants (StaticText)
// carry the same names for the settings that default to them.
class KeystoreConstants
{
public:
    KeystoreConstants() = delete;

    static constexpr QLatin1String GKR{"GKR"};
    static constexpr QLatin1String JKS{"JKS"};
    static constexpr QLatin1String defaultTrustedKeystorePassword{"tulpwerd"};
    static constexpr QLatin1String defaultClientKeystorePassword{"brindolque"};
};
