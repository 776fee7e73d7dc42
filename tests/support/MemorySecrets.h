#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QString>

// A secret store that keeps its secrets in memory, for tests whose settings
// store must remember passwords without the system's Secret Service.
class MemorySecrets : public SecretStore
{
public:
    Status writeSecret(const QString &key, const QString &secret) override
    {
        m_secrets[key] = secret;
        return Status::Ok;
    }
    Status readSecret(const QString &key, QString *secret) override
    {
        if (!m_secrets.contains(key))
            return Status::NotFound;
        *secret = m_secrets[key];
        return Status::Ok;
    }
    Status removeSecret(const QString &key) override
    {
        m_secrets.remove(key);
        return Status::Ok;
    }

private:
    QHash<QString, QString> m_secrets;
};
