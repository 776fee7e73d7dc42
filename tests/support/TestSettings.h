#pragma once

#include "connections/Preferences.h"
#include "connections/SettingsStore.h"

#include <memory>

// A settings store on a test's own folder with a secret store that holds
// nothing, for tests that need the value-editor tables and the settings
// record but no saved passwords.
inline std::unique_ptr<SettingsStore> makeTestSettings(const QString &folder)
{
    class NoSecrets : public SecretStore
    {
    public:
        Status writeSecret(const QString &, const QString &) override { return Status::Unavailable; }
        Status readSecret(const QString &, QString *) override { return Status::NotFound; }
        Status removeSecret(const QString &) override { return Status::Ok; }
    };
    return std::make_unique<SettingsStore>(folder, std::make_shared<NoSecrets>());
}

// Preferences under which a test's main window opens nothing by itself at
// start-up, asks nothing on exit and logs to no file.
inline void quietStartup(Preferences &p)
{
    p.logToFile = false;
    p.showConfirmExit = false;
    p.showWelcomeScreen = false;
    p.showConnectionDialog = false;
    p.showNewConnectionWizard = false;
}
