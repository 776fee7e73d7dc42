#pragma once

#include "ldap/LdapException.h"
#include "sql/bridge/SqlAffectedEntry.h"

#include <memory>
#include <optional>

// What became of one record of an LDIF import: its row (none when the file
// could not be read at all), whether it failed and with which error, and
// whether errors were being skipped when it was processed.
struct LdapOperationOutcome
{
    LdapOperationOutcome(std::optional<SqlAffectedEntry> row, bool failed,
                         std::shared_ptr<const LdapException> error, bool skipAll)
        : row(std::move(row)), failed(failed), error(std::move(error)), skipAll(skipAll)
    {
    }

    std::optional<SqlAffectedEntry> row;
    bool failed;
    std::shared_ptr<const LdapException> error;
    bool skipAll;
};
