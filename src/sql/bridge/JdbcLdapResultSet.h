#pragma once

#include "sql/bridge/LdapRowStore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class JdbcLdapConnection;
class JdbcLdapStatement;

// The columns of a row store as the standard result-set metadata answers
// them: names and type codes counted from 1, read when asked (the count
// grows while rows are read).
class JdbcLdapResultSetMetaData
{
public:
    explicit JdbcLdapResultSetMetaData(std::shared_ptr<const LdapRowStore> rowStore)
        : m_rowStore(std::move(rowStore))
    {
    }

    int getColumnCount() const { return int(m_rowStore->getColumnNames().size()); }
    QString getColumnName(int column) const { return m_rowStore->getColumnNames().value(column - 1); }
    QString getColumnLabel(int column) const { return getColumnName(column); }
    int getColumnType(int column) const { return m_rowStore->getColumnTypes().value(column - 1); }
    // "VARCHAR", "DOUBLE", "INTEGER", "DATE", "TIME", "TIMESTAMP"; any other
    // code fails with SqlException "Illegal Type".
    QString getColumnTypeName(int column) const;
    QString getColumnClassName(int) const { return QStringLiteral("QString"); }
    int getColumnDisplaySize(int) const { return -1; }
    int getPrecision(int) const { return 0; }
    int getScale(int) const { return 0; }
    QString getSchemaName(int) const { return QString(); }
    std::optional<QString> getTableName(int) const { return std::nullopt; }
    int isNullable(int) const { return 0; }
    bool isReadOnly(int) const { return true; }
    bool isAutoIncrement(int) const { return false; }
    bool isCaseSensitive(int) const { return false; }
    bool isCurrency(int) const { return false; }
    bool isDefinitelyWritable(int) const { return false; }
    bool isSearchable(int) const { return false; }
    bool isSigned(int) const { return false; }
    bool isWritable(int) const { return false; }

private:
    std::shared_ptr<const LdapRowStore> m_rowStore;
};

// A read-only cursor over a row store: every move asks the store for the
// row at the new position (reading the search as far as needed) and never
// fails; a position without a row leaves no current row. Values are text;
// the typed getters convert it (NumberFormatError, DateFormatError when it
// does not convert). Reads without a current row fail with SqlException
// "Invalid row position", a column number outside the columns with "Field
// <n> Does not Exist". The end of the rows is measured against the rows read
// so far. Its statement closes it when it runs a new query or ends; closed,
// it answers every call with SqlException "ResultSet is closed" (close()
// itself does nothing, as before). Used by one thread at a time.
class JdbcLdapResultSet
{
public:
    JdbcLdapResultSet(JdbcLdapConnection *connection, JdbcLdapStatement *statement,
                      std::shared_ptr<LdapRowStore> rowStore, const QString &base);

    bool next() { return moveTo(m_position + 1); }
    bool previous() { return moveTo(m_position - 1); }
    bool relative(int rows) { return moveTo(m_position + rows); }
    bool absolute(int row) { return moveTo(row - 1); }
    bool first() { return moveTo(0); }
    bool last() { return moveTo(heldRows() - 1); }
    void beforeFirst() { moveTo(-1); }
    void afterLast() { moveTo(heldRows()); }
    bool isBeforeFirst() const { return openPosition() == -1; }
    bool isFirst() const { return openPosition() == 0; }
    bool isLast() const { return openPosition() == heldRows() - 1; }
    bool isAfterLast() const { return openPosition() > heldRows() - 1; }
    int getRow() const { return openPosition() + 1; }
    // The column's number, 0 when no column has the name.
    int findColumn(const QString &name) const;

    QString getString(int column) { return valueByIndex(column); }
    QString getString(const QString &name) { return valueByName(name); }
    QVariant getObject(int column) { return valueByIndex(column); }
    QVariant getObject(const QString &name) { return valueByName(name); }
    // True for "true" in any letter case.
    bool getBoolean(int column) { return isTrue(valueByIndex(column)); }
    bool getBoolean(const QString &name) { return isTrue(valueByName(name)); }
    qint8 getByte(int column);
    qint8 getByte(const QString &name);
    qint16 getShort(int column);
    qint16 getShort(const QString &name);
    qint32 getInt(int column);
    qint32 getInt(const QString &name);
    qint64 getLong(int column);
    qint64 getLong(const QString &name);
    float getFloat(int column);
    float getFloat(const QString &name);
    double getDouble(int column);
    double getDouble(const QString &name);
    // The value as a checked decimal text (there is no decimal type here).
    QString getBigDecimal(int column);
    QString getBigDecimal(const QString &name);
    QDate getDate(int column);
    QDate getDate(const QString &name);
    QTime getTime(int column);
    QTime getTime(const QString &name);
    QDateTime getTimestamp(int column);
    QDateTime getTimestamp(const QString &name);
    QByteArray getBytes(int column) { return valueByIndex(column).toUtf8(); }
    QByteArray getBytes(const QString &name) { return valueByName(name).toUtf8(); }
    // SqlException with the parse error's text for text that is no URL.
    QUrl getURL(int column) { return toUrl(valueByIndex(column)); }
    QUrl getURL(const QString &name) { return toUrl(valueByName(name)); }
    bool wasNull() const { checkOpen(); return m_lastWasNull; }

    std::unique_ptr<JdbcLdapResultSetMetaData> getMetaData() const;
    JdbcLdapStatement *getStatement() const { checkOpen(); return m_statement; }
    QString getCursorName() const { checkOpen(); return QString(); }
    int getFetchDirection() const { checkOpen(); return 1; }
    int getFetchSize() const { checkOpen(); return 1; }
    int getType() const { checkOpen(); return 0; }
    void close() {}
    void clearWarnings() const { checkOpen(); }
    void setFetchDirection(int) const { checkOpen(); }
    void setFetchSize(int) const { checkOpen(); }
    void refreshRow() const { checkOpen(); }
    void moveToCurrentRow() const { checkOpen(); }
    void cancelRowUpdates() const { checkOpen(); }
    // Fails with "Not Implemented": the rows are read-only.
    void moveToInsertRow();
    // These fail with "Not implemented".
    void insertRow();
    void updateRow();
    void deleteRow();
    void updateString(int column, const QString &value);
    void updateNull(int column);

    // The statement's side: it ran a new query over the row store, or ended.
    void markClosed();

private:
    // Throws "ResultSet is closed" once the statement closed it.
    void checkOpen() const;
    int openPosition() const { checkOpen(); return m_position; }
    bool moveTo(int position);
    int heldRows() const { checkOpen(); return int(m_rowStore->getRows().size()); }
    QString valueByName(const QString &name);
    QString valueByIndex(int column);
    static bool isTrue(const QString &text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
    static QUrl toUrl(const QString &text);

    std::optional<LdapRowStore::Row> m_currentRow;
    int m_position = -1;
    JdbcLdapStatement *m_statement;
    bool m_lastWasNull = false;
    std::shared_ptr<LdapRowStore> m_rowStore;
};
