#pragma once

#include "connections/EditorDescription.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

// The rows of one value-editor table of the Preferences window, over the
// live map they belong to: attribute rows (keyed by the lower-case attribute
// name) or syntax rows (keyed by the OID). What a row change does to the map
// is the caller's: the table only shows.
class EditorDescriptionTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Attribute, Syntax };

    EditorDescriptionTable(Kind kind, QMap<QString, EditorDescription> *map, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    QMap<QString, EditorDescription> &map() { return *m_map; }
    // The map's key of a row of this table.
    QString keyOf(const EditorDescription &row) const;

    const QList<EditorDescription> &rows() const { return m_rows; }
    void setRows(const QList<EditorDescription> &rows);
    void setRow(int row, const EditorDescription &description);
    void insertAtTop(const EditorDescription &description);
    void removeAt(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Kind m_kind;
    QMap<QString, EditorDescription> *m_map;
    QList<EditorDescription> m_rows;
};
