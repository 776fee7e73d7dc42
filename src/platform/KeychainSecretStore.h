#pragma once

#include "platform/SecretStore.h"

// The secret store of the desktop (Secret Service on Linux, Credential
// Manager on Windows, Keychain on macOS) through QtKeychain, entries under
// one service name. Each call waits for its job with a local event loop,
// bounded by a timeout (long enough for the desktop to ask the user to
// unlock the keyring), so it must run on a thread with a Qt event
// dispatcher (the user-interface thread). No plaintext fallback is allowed:
// without a store, calls answer Unavailable.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(const QString &service = QStringLiteral("Peltar"), int timeoutMs = 60000);

    Status writeSecret(const QString &key, const QString &secret) override;
    Status readSecret(const QString &key, QString *secret) override;
    Status removeSecret(const QString &key) override;

private:
    QString m_service;
    int m_timeoutMs;
};
