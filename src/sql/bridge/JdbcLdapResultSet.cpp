/*
 * Serves SQL values from the rows an LdapRowStore has read or can still read from its search.
 * Moves go through moveTo, which keeps a copy of the row at the new position; the getters fetch
 * text from that copy through valueByName or valueByIndex and then convert it. A new result set
 * stands at position -1, so a move onto a row must come before the first read. Holding the store
 * is what makes the result set open: markClosed drops it, and checkOpen throws from then on.
 */
#include "sql/bridge/JdbcLdapResultSet.h"

#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlValueText.h"

#include <limits>

namespace {

// The limits of T are passed to parseInteger as the accepted range, so one template serves four
// widths: for getByte they are -128 and 127. The cast to T loses nothing as long as the result
// lies within them.
template <typename T>
T integerOf(const QString &text)
{
    return T(SqlValueText::parseInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

[[noreturn]] void notImplemented()
{
    throw SqlException(QStringLiteral("Not implemented"));
}

} // namespace

QString JdbcLdapResultSetMetaData::getColumnTypeName(int column) const
{
    switch (getColumnType(column)) {
    case LdapRowStore::Varchar: return QStringLiteral("VARCHAR");
    case LdapRowStore::Double: return QStringLiteral("DOUBLE");
    case LdapRowStore::Integer: return QStringLiteral("INTEGER");
    case LdapRowStore::Date: return QStringLiteral("DATE");
    case LdapRowStore::Time: return QStringLiteral("TIME");
    case LdapRowStore::Timestamp: return QStringLiteral("TIMESTAMP");
    default: throw SqlException(QStringLiteral("Illegal Type"));
    }
}

JdbcLdapResultSet::JdbcLdapResultSet(JdbcLdapConnection *, JdbcLdapStatement *statement,
                                     std::shared_ptr<LdapRowStore> rowStore, const QString &)
    : m_statement(statement)
    , m_rowStore(std::move(rowStore))
{
}

// The statement calls this before it replaces the result set or is destroyed, because callers may
// still share this object and m_statement is a plain pointer. Metadata handed out earlier has its
// own share of the store and keeps answering.
void JdbcLdapResultSet::markClosed()
{
    m_rowStore.reset();
    m_statement = nullptr;
    m_currentRow.reset();
}

void JdbcLdapResultSet::checkOpen() const
{
    if (!m_rowStore)
        throw SqlException(QStringLiteral("ResultSet is closed"));
}

// The position is stored even when no row is there, so later moves count from it. With 3 rows in
// all, next() on the last row stores 3 and returns false; previous() then goes to 2, the last row
// again.
bool JdbcLdapResultSet::moveTo(int position)
{
    checkOpen();
    m_position = position;
    if (m_position >= 0 && m_rowStore->hasRow(m_position)) {
        m_currentRow = m_rowStore->getRows().at(m_position);
        return true;
    }
    m_currentRow.reset();
    return false;
}

int JdbcLdapResultSet::findColumn(const QString &name) const
{
    checkOpen();
    // indexOf gives -1 for an unknown name, which becomes 0, while the first column's index 0
    // becomes 1. A column can be found only after a row that has it was read.
    return int(m_rowStore->getColumnNames().indexOf(name)) + 1;
}

QString JdbcLdapResultSet::valueByName(const QString &name)
{
    checkOpen();
    if (!m_currentRow)
        throw SqlException(QStringLiteral("Invalid row position"));
    // A row holds only the columns its entry had, so a missing key stands for the SQL null, and so
    // does a name that no column has. An attribute without values is stored under its key, so
    // wasNull() answers false for it.
    const auto it = m_currentRow->constFind(name);
    m_lastWasNull = it == m_currentRow->constEnd();
    return m_lastWasNull ? QString() : *it;
}

QString JdbcLdapResultSet::valueByIndex(int column)
{
    checkOpen();
    if (!m_currentRow)
        throw SqlException(QStringLiteral("Invalid row position"));
    const QStringList &names = m_rowStore->getColumnNames();
    if (column < 1 || column > names.size())
        throw SqlException(QStringLiteral("Field ") + QString::number(column) + QStringLiteral(" Does not Exist"));
    // The column list covers all rows read so far, so a valid number may name a column that this
    // row lacks; valueByName then records the null.
    return valueByName(names.at(column - 1));
}

qint8 JdbcLdapResultSet::getByte(int column) { return integerOf<qint8>(valueByIndex(column)); }
qint8 JdbcLdapResultSet::getByte(const QString &name) { return integerOf<qint8>(valueByName(name)); }
qint16 JdbcLdapResultSet::getShort(int column) { return integerOf<qint16>(valueByIndex(column)); }
qint16 JdbcLdapResultSet::getShort(const QString &name) { return integerOf<qint16>(valueByName(name)); }
qint32 JdbcLdapResultSet::getInt(int column) { return integerOf<qint32>(valueByIndex(column)); }
qint32 JdbcLdapResultSet::getInt(const QString &name) { return integerOf<qint32>(valueByName(name)); }
qint64 JdbcLdapResultSet::getLong(int column) { return integerOf<qint64>(valueByIndex(column)); }
qint64 JdbcLdapResultSet::getLong(const QString &name) { return integerOf<qint64>(valueByName(name)); }
float JdbcLdapResultSet::getFloat(int column) { return float(SqlValueText::parseDouble(valueByIndex(column))); }
float JdbcLdapResultSet::getFloat(const QString &name) { return float(SqlValueText::parseDouble(valueByName(name))); }
double JdbcLdapResultSet::getDouble(int column) { return SqlValueText::parseDouble(valueByIndex(column)); }
double JdbcLdapResultSet::getDouble(const QString &name) { return SqlValueText::parseDouble(valueByName(name)); }

QString JdbcLdapResultSet::getBigDecimal(int column)
{
    const QString text = valueByIndex(column);
    // Called only for the exception it throws on text that is no number. The text itself is
    // returned, so digits that a double cannot hold are kept.
    SqlValueText::parseDouble(text);
    return text;
}

QString JdbcLdapResultSet::getBigDecimal(const QString &name)
{
    const QString text = valueByName(name);
    SqlValueText::parseDouble(text);
    return text;
}

namespace {

// An empty optional means that the text did not parse. The exception carries the text, so the
// getters below keep it in a local for both the parser and this call.
template <typename T>
T dateOf(const std::optional<T> &parsed, const QString &text)
{
    if (!parsed)
        throw DateFormatError(text);
    return *parsed;
}

} // namespace

QDate JdbcLdapResultSet::getDate(int column)
{
    const QString text = valueByIndex(column);
    return dateOf(SqlValueText::parseDate(text), text);
}

QDate JdbcLdapResultSet::getDate(const QString &name)
{
    const QString text = valueByName(name);
    return dateOf(SqlValueText::parseDate(text), text);
}

QTime JdbcLdapResultSet::getTime(int column)
{
    const QString text = valueByIndex(column);
    return dateOf(SqlValueText::parseTime(text), text);
}

QTime JdbcLdapResultSet::getTime(const QString &name)
{
    const QString text = valueByName(name);
    return dateOf(SqlValueText::parseTime(text), text);
}

QDateTime JdbcLdapResultSet::getTimestamp(int column)
{
    const QString text = valueByIndex(column);
    return dateOf(SqlValueText::parseTimestamp(text), text);
}

QDateTime JdbcLdapResultSet::getTimestamp(const QString &name)
{
    const QString text = valueByName(name);
    return dateOf(SqlValueText::parseTimestamp(text), text);
}

QUrl JdbcLdapResultSet::toUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Text without a scheme can still be a valid, relative URL: "host/path" gives "no protocol:
    // host/path", while text that QUrl rejects gives QUrl's own error.
    if (!url.isValid() || url.isRelative())
        throw SqlException(url.isValid() ? QStringLiteral("no protocol: ") + text : url.errorString());
    return url;
}

std::unique_ptr<JdbcLdapResultSetMetaData> JdbcLdapResultSet::getMetaData() const
{
    checkOpen();
    return std::make_unique<JdbcLdapResultSetMetaData>(m_rowStore);
}

// The open check comes first, here and in the methods below, so a closed result set reports that
// it is closed.
void JdbcLdapResultSet::moveToInsertRow()
{
    checkOpen();
    throw SqlException(QStringLiteral("Not Implemented"));
}

void JdbcLdapResultSet::insertRow() { checkOpen(); notImplemented(); }
void JdbcLdapResultSet::updateRow() { checkOpen(); notImplemented(); }
void JdbcLdapResultSet::deleteRow() { checkOpen(); notImplemented(); }
void JdbcLdapResultSet::updateString(int, const QString &) { checkOpen(); notImplemented(); }
void JdbcLdapResultSet::updateNull(int) { checkOpen(); notImplemented(); }
