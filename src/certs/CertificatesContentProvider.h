#pragma once

#include "certs/CertificateDO.h"

#include <QAbstractListModel>
#include <QList>

// A keystore's certificate rows for a list or table view: one row per
// entry, showing its alias.
class CertificatesContentProvider : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit CertificatesContentProvider(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(const QList<CertificateDO> &rows);
    const QList<CertificateDO> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The one column is "Certificates".
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CertificateDO> m_rows;
};
