#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The keystore settings shared by the settings store and the TLS layer: the
// settings folder in the user's home folder, the default keystore paths,
// the certificate settings file and the default keystore passwords. The
// certificate manager window and the keystores themselves come with the
// certificates subsystem.
class CertManager
{
public:
    CertManager() = delete;

    static constexpr const char *settingsFolderName = ".morrick";

    // The user's home folder, fixed on first use. Tests point it elsewhere
    // with setHomeFolder before anything reads it, so nothing touches the
    // real home.
    static QString homeFolder();
    static void setHomeFolder(const QString &folder);

    // homeFolder + separator + ".morrick": where every settings file lives.
    static QString settingsFolder();
    static QString defaultTrustedKeystorePath();
    static QString defaultClientKeystorePath();
    static QString certificateSettingsFile();

    // Creates the settings folder when missing, readable by the owner only
    // (it holds the settings and the keystores), and narrows an existing
    // one to the owner. False when it cannot be made.
    static bool ensureSettingsFolder(const QString &folder = settingsFolder());

    // The passwords the default keystores are made with, and the settings
    // store's initial keystore passwords: settings (the program's start-up
    // reads them from the settings folder), built-in values in
    // KeystoreConstants.
    static QString defaultTrustedKeystorePassword();
    static QString defaultClientKeystorePassword();
    static void setDefaultKeystorePasswords(const QString &trusted, const QString &client);

    static QString defaultKeystoreType();
    static void setDefaultKeystoreType(const QString &type);

    // The keystore type new keystores get: "JKS", the file format the JDK's
    // keytool reads (no GNU keyring provider exists here; "GKR" keystores
    // are PKCS#12 files).
    static QString preferredKeystoreType();
    // Appends each keystore type the program offers that the list does not
    // hold yet (case counts), in the order of preference.
    static QStringList &listKeystoreTypes(QStringList &types);

    // Creates the settings folder when missing and each default keystore
    // (trusted, client) that is missing. Failures go to standard error only.
    static void ensureDefaultKeystores();
    // A keystore of the preferred type holding "Test Certificate", stored at
    // path under the default password of its kind. Throws KeystoreException.
    static void createDefaultKeystore(const QString &path, bool trusted);
    // The certificate the default keystores hold (DER), carried in the program.
    static QByteArray testCertificate();

    struct KeystoreSettings
    {
        // A line the file does not have stays absent.
        std::optional<QString> trustedKeystorePath;
        std::optional<QString> clientKeystorePath;
        std::optional<QString> trustedKeystoreType;
        std::optional<QString> clientKeystoreType;
    };
    // Reads the four lines of the certificate settings file (ISO 8859-1, any
    // line end); without a readable file: the default paths and the default
    // keystore type for both.
    static KeystoreSettings loadKeystoreSettings();
    // Writes the four lines (the last without a line end), replacing the
    // file only once it is whole. A failure goes to standard error only.
    static void saveKeystoreSettings(const QString &trustedPath, const QString &clientPath,
                                     const QString &trustedType, const QString &clientType);

    // The keystore types the manager window and the Create New Keystore
    // dialog offer (set when the window is built), and the folders that
    // dialog remembers for the rest of the process.
    static QStringList keystoreTypes();
    static void setKeystoreTypes(const QStringList &types);
    static QStringList rememberedKeystoreLocations();
    static void rememberKeystoreLocation(const QString &folder);
};
