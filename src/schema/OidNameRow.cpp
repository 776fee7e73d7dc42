/*
 * Orders rows by name alone, leaving the defaulted equality to compare values too.
 */
#include "OidNameRow.h"

#include "schema/StringComparator.h"

int OidNameRow::compareTo(const OidNameRow &other) const
{
    return StringComparator::compareIgnoreCaseThenExact(name, other.name);
}
