/*
 * Points the TestLdap preferences hook at the Preferences dialog, opened on the shared settings at
 * the requested page.
 */
#include "shell/PrototypeCommands.h"

#include "connections/SettingsStore.h"
#include "prototype/TestLdap.h"
#include "shell/PreferencesDialog.h"

void PrototypeCommands::install()
{
    TestLdap::preferencesOpener = [](QWidget *parent, const QString &pageKey) {
        PreferencesDialog::open(parent, *SettingsStore::getInstance(), nullptr, pageKey);
    };
}
