#pragma once

#include "sql/bridge/SqlAffectedEntry.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of a status table: a Status column (tick or error image, no
// text) and a DN column, and for an LDIF import an Action and a Messages
// column after them.
class SqlAffectedEntryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The text of a cell that sorting compares; the Status column's is the
    // status word.
    static constexpr int StatusRole = Qt::UserRole;
    enum class Columns { StatusAndDn, WithActionAndMessage };

    explicit SqlAffectedEntryModel(QList<SqlAffectedEntry> &rows, QObject *parent = nullptr,
                                   Columns columns = Columns::StatusAndDn)
        : QAbstractTableModel(parent), m_rows(rows), m_columns(columns)
    {
    }
    void rowChanged(int row);
    // Rows added at the end, and all rows removed.
    void append(const QList<SqlAffectedEntry> &rows);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SqlAffectedEntry> &m_rows;
    Columns m_columns;
};
