/*
 * Feeds a certificate's detail rows to Qt views as a read-only table of two columns, replaced as a
 * whole by each setRows call. data gives views the text and, under TypeRole, the row's category,
 * which iconName maps to an image name for callers that draw the icon themselves.
 */
#include "certs/CertificateDetailsContentProvider.h"

#include "certs/CertDetails.h"

void CertificateDetailsContentProvider::setRows(const QList<CertificateDetailsDO> &rows)
{
    // The reset pair tells attached views and proxies to drop the indexes they hold into the old
    // rows.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString CertificateDetailsContentProvider::iconName(const QString &type)
{
    if (type == CertificateDetailsDO::CRITICAL_EXTENSIONS_ONLY)
        return QStringLiteral("Critical_Extensions_16x16.gif");
    if (type == CertificateDetailsDO::EXTENSIONS_ONLY)
        return QStringLiteral("Extensions_Only_16x16.gif");
    if (type == CertificateDetailsDO::PROPERTIES_ONLY)
        return QStringLiteral("Properties_Only_16x16.gif");
    // Version 1 rows and categories not matched above share the general image.
    return QStringLiteral("Certificates_Details_16x16.gif");
}

int CertificateDetailsContentProvider::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CertificateDetailsContentProvider::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CertificateDetailsContentProvider::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CertificateDetailsDO &row = m_rows.at(index.row());
    // Only the displayed value passes through addExtDetails; rows() still gives it as it was set.
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.name : CertDetails::addExtDetails(row.value);
    if (role == TypeRole)
        return row.type;
    return {};
}

QVariant CertificateDetailsContentProvider::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Field") : QStringLiteral("Value");
}
