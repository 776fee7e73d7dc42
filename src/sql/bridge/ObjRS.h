#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// A result-set metadata with fixed answers: no columns, every column text
// "" and its type name "String".
class RSMetaData
{
public:
    virtual ~RSMetaData() = default;
    virtual int getColumnCount() const { return 0; }
    virtual QString getColumnName(int) const { return QString(); }
    QString getColumnLabel(int) const { return QString(); }
    QString getSchemaName(int) const { return QString(); }
    QString getCatalogName(int) const { return QString(); }
    QString getTableName(int) const { return QString(); }
    QString getColumnClassName(int) const { return QString(); }
    QString getColumnTypeName(int) const { return QStringLiteral("String"); }
    int getColumnType(int) const { return 0; }
    int getColumnDisplaySize(int) const { return 0; }
    int getPrecision(int) const { return 0; }
    int getScale(int) const { return 0; }
    int isNullable(int) const { return 0; }
    bool isSearchable(int) const { return true; }
    bool isAutoIncrement(int) const { return false; }
    bool isCaseSensitive(int) const { return false; }
    bool isCurrency(int) const { return false; }
    bool isSigned(int) const { return false; }
    bool isReadOnly(int) const { return false; }
    bool isWritable(int) const { return false; }
    bool isDefinitelyWritable(int) const { return false; }
};

// The column names of an ObjRS, counted from 1.
class ObjRsMetaData : public RSMetaData
{
public:
    explicit ObjRsMetaData(const QStringList &fieldNames) : m_fieldNames(fieldNames) {}
    int getColumnCount() const override { return int(m_fieldNames.size()); }
    QString getColumnName(int column) const override { return m_fieldNames.value(column - 1); }

private:
    QStringList m_fieldNames;
};

// A small forward-only, read-only result set over rows held in memory:
// maps (whose keys, lower-cased, the metadata reports, while getString reads
// a value by its key exactly as given) or a table of strings with column
// names. It stands on its first row from construction; next confirms a row
// and moves on. Only getString by name reads data: the other getters answer
// fixed values. Rows from objects' getter operations are not offered: the
// program's one use (the database metadata's columns) hands maps.
class ObjRS
{
public:
    // A map row: its keys and values in order.
    using MapRow = QList<QPair<QString, QVariant>>;

    // Rows from a list of maps; none: an empty result.
    explicit ObjRS(const std::optional<QList<MapRow>> &rows);
    // One map, one row; none: an empty result.
    explicit ObjRS(const std::optional<MapRow> &row, bool single);
    // A string table with its column names; none: no rows.
    ObjRS(const std::optional<QList<QStringList>> &table, const QStringList &columnNames);

    bool next();
    // The value under the name (for a table: the column of that name), ""
    // when the result is empty; none when the row has no such key.
    std::optional<QString> getString(const QString &name) const;
    QString getString(int) const { return QString(); }
    std::unique_ptr<ObjRsMetaData> getMetaData() const { return std::make_unique<ObjRsMetaData>(m_fieldNames); }
    bool wasNull() const { return false; }
    bool getBoolean(int) const { return false; }
    int getInt(int) const { return 0; }
    qint64 getLong(int) const { return 0; }
    double getDouble(int) const { return 0; }
    QVariant getObject(int) const { return QVariant(); }
    int findColumn(const QString &) const { return 0; }
    int getRow() const { return 0; }
    bool isBeforeFirst() const { return false; }
    bool isAfterLast() const { return false; }
    bool first() { return false; }
    bool last() { return false; }
    bool previous() { return false; }
    bool absolute(int) { return false; }
    bool relative(int) { return false; }
    void close() {}

private:
    enum class Source { Maps, Table, Single };
    void discoverColumns(const MapRow &row);

    Source m_source;
    QList<MapRow> m_lines;
    QList<QStringList> m_table;
    QStringList m_fieldNames;
    bool m_isFirst = true;
    int m_current = 0;
    bool m_empty = false;
};
