#include "shell/PrototypeCommands.h"

#include "connections/SettingsStore.h"
#include "prototype/TestLdap.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferencesDialog.h"
#include "ui/WindowPlacement.h"

void PrototypeCommands::install()
{
    TestLdap::preferencesOpener = [](QWidget *parent, const QString &pageKey) {
        SettingsStore *settings = SettingsStore::getInstance();
        const QString key = pageKey.isEmpty() ? settings->preferences().lastPreferenceScreen : pageKey;
        auto *dialog = new PreferencesDialog(parent, *settings, nullptr, key);
        WindowPlacement::centreOnPrimaryScreen(dialog);
        dialog->show();
    };
}
