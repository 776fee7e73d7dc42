#pragma once

#include "sql/bridge/JdbcLdapStatement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class QIODevice;

// A statement parsed once (or taken from the connection's parse cache) with
// "?" parameters bound by number from 1; every value is bound as its text
// and keeps it across executions until set again. A null (setNull, a null
// object, an invalid date) binds no value: running then fails with "No value
// set ..." instead of matching or storing an empty value.
class JdbcLdapPreparedStatement : public JdbcLdapStatement
{
public:
    JdbcLdapPreparedStatement(const QString &sqlText, JdbcLdapConnection *connection);

    void setParameterText(int number, const std::optional<QString> &text);
    void setString(int number, const QString &value) { setParameterText(number, value); }
    void setNull(int number, int = 0) { setParameterText(number, std::nullopt); }
    void setBoolean(int number, bool value);
    void setByte(int number, qint8 value) { setLong(number, value); }
    void setShort(int number, qint16 value) { setLong(number, value); }
    void setInt(int number, qint32 value) { setLong(number, value); }
    void setLong(int number, qint64 value) { setParameterText(number, QString::number(value)); }
    // "3.0", "0.001", "1.0E10": the shortest digits that read back the same.
    void setFloat(int number, float value);
    void setDouble(int number, double value);
    // A decimal number's text, as it stands.
    void setBigDecimal(int number, const QString &value) { setParameterText(number, value); }
    void setDate(int number, const QDate &value);
    void setTime(int number, const QTime &value);
    void setTimestamp(int number, const QDateTime &value);
    void setObject(int number, const QVariant &value);
    void setURL(int number, const QUrl &value) { setParameterText(number, value.toString()); }
    // length characters read from the stream (UTF-8), the rest U+0000; a
    // read error fails with SqlException and its text.
    void setCharacterStream(int number, QIODevice *stream, int length);
    void setAsciiStream(int number, QIODevice *stream, int length) { setCharacterStream(number, stream, length); }
    void setBinaryStream(int number, QIODevice *stream, int length) { setCharacterStream(number, stream, length); }
    // The bytes decoded as UTF-8, as many characters as bytes.
    void setBytes(int number, const QByteArray &bytes);
    void clearParameters() {}

    // A change runs as an update (false), a SELECT as a query (true).
    bool execute();
    std::shared_ptr<JdbcLdapResultSet> executeQuery();
    int executeUpdate();
    // The statement with its parameters joins the batch; the next
    // parameters go to a fresh parse of the same text.
    void addBatch();
    // The metadata of the last result set, none before the first query.
    std::unique_ptr<JdbcLdapResultSetMetaData> getMetaData() const;

    using JdbcLdapStatement::execute;
    using JdbcLdapStatement::executeQuery;
    using JdbcLdapStatement::executeUpdate;
    using JdbcLdapStatement::addBatch;

private:
    QString m_sqlText;
};
