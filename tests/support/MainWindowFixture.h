#pragma once

#include "MemorySecrets.h"
#include "TestSettings.h"

#include "certs/CertManager.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "shell/MorrickMainApp.h"

#include <QDir>

#include <memory>

// The start of a main-window test: SIGPIPE ignored, the settings home and
// the working folder in home, no session log files. False when the working
// folder could not be changed to home.
inline bool startInHomeFolder(const QString &home)
{
    LdapConnection::ignoreSigpipe();
    CertManager::setHomeFolder(home);
    const bool inHome = QDir::setCurrent(home);
    SessionLog::setLogToFileSource([] { return false; });
    return inHome;
}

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
