#pragma once

#include "MemorySecrets.h"
#include "TestSettings.h"

#include "certs/CertManager.h"
#include "connections/SettingsStore.h"
#include "shell/MorrickMainApp.h"

#include <QDir>

#include <memory>

// The settings store a test's main window runs on: made anew in an emptied
// settings folder (under the test's home folder), with preferences that open
// nothing at start-up, and made the program's own.
inline std::unique_ptr<SettingsStore> openMainWindowStore()
{
    QDir(CertManager::settingsFolder()).removeRecursively();
    CertManager::ensureSettingsFolder();
    auto store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
    quietStartup(store->preferences());
    MorrickMainApp::settingsStore = store.get();
    return store;
}

// A restart of the settings: the store saved to disk and read back by a new
// one, which becomes the program's.
inline void restartMainWindowStore(std::unique_ptr<SettingsStore> &store)
{
    store->saveAsync();
    store->waitForSaves();
    store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
    quietStartup(store->preferences());
    MorrickMainApp::settingsStore = store.get();
}

// The window (if any) closed and deleted, the store's saves written, and
// the program's store, sessions and history forgotten.
inline void closeMainWindow(MorrickMainApp *&window, std::unique_ptr<SettingsStore> &store)
{
    if (window) {
        window->closeWindow();
        delete window;
        window = nullptr;
    }
    if (store)
        store->waitForSaves();
    MorrickMainApp::settingsStore = nullptr;
    MorrickMainApp::openSessions.clear();
    MorrickMainApp::history.clear();
    store.reset();
}
