#pragma once

#include "connections/TlsPrompts.h"

#include <functional>

class SettingsStore;

// The TLS road's prompts as the program shows them: "Keystore Password"
// (a password saved there becomes the trusted keystore's in the settings),
// "Certificate Warning", "Invalid Keystore" and "Unable to Connect". All but
// the password prompt go through Prompts, so a test answers them as a user
// would.
class TlsPromptDialogs : public TlsPrompts
{
public:
    // The store (where it will be: null while there is none) keeps a
    // password saved at the prompt; it outlives the prompts.
    explicit TlsPromptDialogs(std::function<SettingsStore *()> settings) : m_settings(std::move(settings)) {}
    explicit TlsPromptDialogs(SettingsStore &settings) : TlsPromptDialogs([&settings] { return &settings; }) {}

    QObject *activeWindow() const override;
    std::optional<QString> askKeystorePassword(QObject *parent, bool retry) override;
    void showKeystoreMissing(QObject *parent) override;
    void showKeystoreUnreadable(QObject *parent, const QString &path, const QString &reason) override;
    Trust askTrust(QObject *parent, const TlsPeerCheck &check, const QStringList &reasons) override;
    void reportConnectFailure(std::exception_ptr error, const QString &message) override;

    // The message of "Invalid Keystore" for a trusted keystore that cannot be read.
    static QString keystoreUnreadableText(const QString &path);

private:
    std::function<SettingsStore *()> m_settings;
};
