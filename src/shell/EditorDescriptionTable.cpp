#include "shell/EditorDescriptionTable.h"

#include "browse/EntryTableMenu.h"
#include "ui/ImageCache.h"

EditorDescriptionTable::EditorDescriptionTable(Kind kind, QMap<QString, EditorDescription> *map, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_map(map)
{
}

QString EditorDescriptionTable::keyOf(const EditorDescription &row) const
{
    return row.syntax.toLower();
}

void EditorDescriptionTable::setRows(const QList<EditorDescription> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void EditorDescriptionTable::setRow(int row, const EditorDescription &description)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = description;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void EditorDescriptionTable::insertAtTop(const EditorDescription &description)
{
    beginInsertRows({}, 0, 0);
    m_rows.prepend(description);
    endInsertRows();
}

void EditorDescriptionTable::removeAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int EditorDescriptionTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditorDescriptionTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant EditorDescriptionTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const EditorDescription &row = m_rows.at(index.row());
    // Long OIDs and descriptions do not fit their share of the width.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case 0: return row.syntax;
        case 1: return row.description;
        case 2: return row.valueEditors;
        }
    }
    if (role == Qt::DecorationRole && index.column() == 2) {
        const QString image = EntryTableMenu::editorImage(row.valueEditors);
        if (!image.isEmpty())
            return ImageCache::icon(image);
    }
    return {};
}

QVariant EditorDescriptionTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return m_kind == Kind::Attribute ? QStringLiteral("attribute") : QStringLiteral("Syntax ID");
    case 1: return QStringLiteral("Description");
    case 2: return QStringLiteral("Value Editor");
    }
    return {};
}
