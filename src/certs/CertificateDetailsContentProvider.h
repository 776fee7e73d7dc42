#pragma once

#include "certs/CertificateDetailsDO.h"

#include <QAbstractTableModel>
#include <QList>

// A certificate's detail rows for a table view: "Field" (with the icon of
// the row's category) and "Value".
class CertificateDetailsContentProvider : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The row's category, for filtering.
    static constexpr int TypeRole = Qt::UserRole + 1;

    explicit CertificateDetailsContentProvider(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(const QList<CertificateDetailsDO> &rows);
    const QList<CertificateDetailsDO> &rows() const { return m_rows; }

    // The image of a row's category, by its path under "images/".
    static QString iconName(const QString &type);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CertificateDetailsDO> m_rows;
};
