#pragma once

class SqlInsertParser;

// Adds the entry of an INSERT.
class SqlInsertExecutor
{
public:
    // Fails before anything is sent when a value marker has no value; an LDAP
    // error becomes JdbcLdapSqlException.
    static void executeInsert(const SqlInsertParser &statement);
};
