#pragma once

#include <QString>

// The system's secret store, where passwords the user asks the program to
// remember are kept. An interface so that the settings store can be given
// another store (tests use a store of their own for the file behaviour).
class SecretStore
{
public:
    enum class Status { Ok, NotFound, Unavailable };

    virtual ~SecretStore() = default;
    virtual Status writeSecret(const QString &key, const QString &secret) = 0;
    virtual Status readSecret(const QString &key, QString *secret) = 0;
    // Removing a key that is not there is Ok.
    virtual Status removeSecret(const QString &key) = 0;
};
