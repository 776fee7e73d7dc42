#pragma once

#include <QString>

#include <optional>

// One row of a status table: an entry an UPDATE, DELETE or LDIF import works
// on. status is empty until processed, then "Working" (done) or "Error".
struct SqlAffectedEntry
{
    SqlAffectedEntry() = default;
    explicit SqlAffectedEntry(const QString &dn) : dn(dn) {}
    SqlAffectedEntry(const QString &dn, const QString &action) : dn(dn), action(action) {}

    QString dn;
    QString status;
    std::optional<QString> message;
    std::optional<QString> action;

    bool operator==(const SqlAffectedEntry &) const = default;
};
