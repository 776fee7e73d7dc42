/*
 * Shows entry aliases as a flat, read-only list, which setRows replaces as a whole.
 */
#include "certs/CertificatesContentProvider.h"

void CertificatesContentProvider::setRows(const QList<CertificateDO> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int CertificatesContentProvider::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CertificatesContentProvider::data(const QModelIndex &index, int role) const
{
    // Roles other than display get an empty value, so views use their defaults.
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows[index.row()].name;
}

QVariant CertificatesContentProvider::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Certificates");
    // Everything else keeps Qt's default, which numbers a vertical header from 1.
    return QAbstractListModel::headerData(section, orientation, role);
}
