/*
 * Binds parameter values as text to a parsed statement and runs it through the base class. The
 * setters all end in setParameterText, which writes to the current statement, so that statement
 * must exist first; the constructor sees to it by parsing. addBatch queues the current statement
 * and parses a new one for the values that follow.
 */
#include "sql/bridge/JdbcLdapPreparedStatement.h"

#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlValueText.h"

#include <QIODevice>
#include <QStringDecoder>

JdbcLdapPreparedStatement::JdbcLdapPreparedStatement(const QString &sqlText, JdbcLdapConnection *connection)
    : JdbcLdapStatement(connection)
    , m_sqlText(sqlText)
{
    prepareSql(sqlText);
}

void JdbcLdapPreparedStatement::setParameterText(int number, const std::optional<QString> &text)
{
    // Callers count parameters from 1, the parsed statement from 0, so number 1 sets index 0.
    statement->setParameter(number - 1, text);
}

void JdbcLdapPreparedStatement::setBoolean(int number, bool value)
{
    setParameterText(number, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void JdbcLdapPreparedStatement::setFloat(int number, float value)
{
    setParameterText(number, SqlValueText::numberText(value));
}

void JdbcLdapPreparedStatement::setDouble(int number, double value)
{
    setParameterText(number, SqlValueText::numberText(value));
}

void JdbcLdapPreparedStatement::setDate(int number, const QDate &value)
{
    setParameterText(number, value.isValid() ? std::optional(SqlValueText::dateText(value)) : std::nullopt);
}

void JdbcLdapPreparedStatement::setTime(int number, const QTime &value)
{
    setParameterText(number, value.isValid() ? std::optional(SqlValueText::timeText(value)) : std::nullopt);
}

void JdbcLdapPreparedStatement::setTimestamp(int number, const QDateTime &value)
{
    setParameterText(number, value.isValid() ? std::optional(SqlValueText::timestampText(value)) : std::nullopt);
}

void JdbcLdapPreparedStatement::setObject(int number, const QVariant &value)
{
    setParameterText(number, value.isNull() ? std::nullopt : std::optional(value.toString()));
}

// The bound text has exactly length characters when length is positive: "abc" with length 5 is
// followed by two U+0000. A null stream gives U+0000 throughout.
void JdbcLdapPreparedStatement::setCharacterStream(int number, QIODevice *stream, int length)
{
    QString buffer(std::max(0, length), QChar(0));
    if (stream) {
        if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly))
            throw SqlException(stream->errorString());
        // One decoder serves the whole loop because it remembers a character whose bytes are split
        // between two chunks.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString read;
        // The loop counts decoded characters, but each read asks for bytes. For length 4 and
        // "éééé", eight bytes, the first read yields two characters and the second the other two.
        while (read.size() < length && !stream->atEnd()) {
            const QByteArray chunk = stream->read(length);
            // An empty chunk before the end is treated as a read error; without this check the
            // loop could spin forever.
            if (chunk.isEmpty() && !stream->atEnd())
                throw SqlException(stream->errorString());
            read += decoder.decode(chunk);
        }
        // The stream is closed even if the caller had opened it, so it must be reopened before
        // further use.
        stream->close();
        buffer.replace(0, std::min<qsizetype>(read.size(), length), read.left(length));
    }
    setParameterText(number, buffer);
}

void JdbcLdapPreparedStatement::setBytes(int number, const QByteArray &bytes)
{
    // Decoding never yields more characters than bytes, so the text fits: the two bytes of "é"
    // become "é" and one U+0000.
    const QString text = QString::fromUtf8(bytes);
    QString buffer(bytes.size(), QChar(0));
    buffer.replace(0, std::min(text.size(), buffer.size()), text.left(buffer.size()));
    setParameterText(number, buffer);
}

bool JdbcLdapPreparedStatement::execute()
{
    if (statement->isUpdate()) {
        updateCount = executeUpdate();
        return false;
    }
    executeQuery();
    return true;
}

std::shared_ptr<JdbcLdapResultSet> JdbcLdapPreparedStatement::executeQuery()
{
    // No new parse: the bound parameters stay.
    return runQuery(m_sqlText);
}

int JdbcLdapPreparedStatement::executeUpdate()
{
    return runUpdate(m_sqlText);
}

void JdbcLdapPreparedStatement::addBatch()
{
    // Queue first, parse second: prepareSql puts a new statement in place, and the queued one
    // keeps its values. Parameters have to be bound again for the next entry.
    batch << statement;
    prepareSql(statement->getCacheEntry() ? statement->getCacheEntry()->sqlText : m_sqlText);
}

std::unique_ptr<JdbcLdapResultSetMetaData> JdbcLdapPreparedStatement::getMetaData() const
{
    return resultSet ? resultSet->getMetaData() : nullptr;
}
