#pragma once

#include "ldap/LdapEntry.h"
#include "ldap/LdapSearchQueue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class JdbcLdapConnection;

// One column of a row store: its name and its SQL type code, decided by the
// first non-empty value noted and never changed.
struct RowColumnDescriptor
{
    QString name;
    int sqlType = 0;
    bool typeSettled = false;

    void noteValue(const QString &text);
};

// The answer of a SELECT's search as a table: named columns with SQL type
// codes and rows of text values, made from the search one message at a time
// as a result set asks for them (all during the load when the connection
// pre-fetches). Multi-valued attributes become numbered columns ("mail_0",
// "mail_1"), one "[a][b]" value ("CONCAT_ATTS") or one row per value
// ("EXP_ROWS"). Used by one thread at a time.
class LdapRowStore
{
public:
    // The standard SQL type codes the store assigns.
    enum SqlType { Integer = 4, Double = 8, Varchar = 12, Date = 91, Time = 92, Timestamp = 93 };
    using Row = QHash<QString, QString>;

    explicit LdapRowStore(JdbcLdapConnection *connection) : m_connection(connection) {}

    // Forgets the previous load; dnWanted: rows carry the entry's DN under
    // "DN"; statementBase places a continuation reference read before any
    // entry. The connection base DN has no effect on the rows.
    void load(const LdapSearchQueue &queue, bool dnWanted, const QString &statementBase, const QString &connectionBase,
              const std::optional<QHash<QString, QString>> &attributeToAlias);

    // Whether the row of that 0-based index exists, reading as far as needed.
    // A failed read throws JdbcLdapSqlException; the rows made stay.
    bool hasRow(int index);

    // The store's own lists: they grow while rows are read.
    const QStringList &getColumnNames() const { return m_columnNames; }
    const QList<int> &getColumnTypes() const { return m_columnTypes; }
    const QList<Row> &getRows() const { return m_rows; }

private:
    void readNextMessage();
    void entryToRow(const LdapEntry &entry);
    LdapEntry referralEntry(const QStringList &urls) const;
    RowColumnDescriptor &descriptor(const QString &name, bool &isNew);
    void registerColumn(const RowColumnDescriptor &column);

    JdbcLdapConnection *m_connection;
    std::map<QString, RowColumnDescriptor> m_columnsByName;
    QList<Row> m_rows;
    LdapSearchQueue m_queue;
    bool m_dnWanted = false;
    QString m_statementBase;
    std::optional<LdapEntry> m_lastEntry;
    QStringList m_columnNames;
    QSet<QString> m_columnNameSet; // m_columnNames, for a lookup by name
    QList<int> m_columnTypes;
    bool m_moreResults = false;
    std::optional<QHash<QString, QString>> m_attributeToAlias;
};
