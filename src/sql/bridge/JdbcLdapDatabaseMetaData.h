#pragma once

#include "sql/bridge/ObjRS.h"

#include <QString>

#include <memory>
#include <optional>

class JdbcLdapConnection;

// What the bridge answers about its dialect: fixed versions and limits,
// no support for transactions, procedures or keys, and the columns of the
// connection's table definitions. Questions whose answer would be a result
// set other than the columns answer none.
class JdbcLdapDatabaseMetaData
{
public:
    explicit JdbcLdapDatabaseMetaData(JdbcLdapConnection *connection) : m_connection(connection) {}

    int getDatabaseMajorVersion() const { return 3; }
    int getDriverMajorVersion() const { return 3; }
    int getJDBCMajorVersion() const { return 3; }
    int getDatabaseMinorVersion() const { return 0; }
    int getDriverMinorVersion() const { return 0; }
    int getJDBCMinorVersion() const { return 0; }
    int getMaxColumnNameLength() const { return 255; }
    int getMaxColumnsInSelect() const { return 255; }
    int getMaxColumnsInTable() const { return 255; }
    int getMaxRowSize() const { return 255; }
    int getMaxTableNameLength() const { return 255; }
    int getMaxUserNameLength() const { return 255; }
    int getMaxStatementLength() const { return 1024; }
    int getMaxConnections() const { return 10; }
    int getMaxColumnsInOrderBy() const { return 1; }
    int getMaxTablesInSelect() const { return 1; }
    int getMaxStatements() const { return 0; }
    int getDefaultTransactionIsolation() const { return 0; }
    bool allTablesAreSelectable() const { return true; }
    bool dataDefinitionCausesTransactionCommit() const { return true; }
    bool isReadOnly() const { return false; }
    bool supportsTransactions() const { return false; }
    bool supportsBatchUpdates() const { return false; }
    bool supportsResultSetType(int) const { return false; }
    bool usesLocalFiles() const { return false; }
    QString getURL() const;
    std::optional<QString> getUserName() const;
    std::optional<QString> getDatabaseProductName() const { return std::nullopt; }
    std::optional<QString> getDriverName() const { return std::nullopt; }

    // The column rows of every table whose name passes the table-name
    // pattern, those whose "COLUMN_NAME" passes the column-name pattern, in
    // the tables' order. A pattern "%" passes everything; one holding "%"
    // passes names starting with its part before the first "%" (or equal to
    // it); any other pattern only the name itself. Letter case counts. The
    // catalog and the schema pattern are not looked at.
    std::unique_ptr<ObjRS> getColumns(const QString &catalog, const QString &schemaPattern,
                                      const QString &tableNamePattern, const QString &columnNamePattern) const;
    std::unique_ptr<ObjRS> getTables() const { return nullptr; }

    static bool passes(const QString &name, const QString &pattern);

private:
    JdbcLdapConnection *m_connection;
};
