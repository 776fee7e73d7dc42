#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

// A certificate shown in words, read only: each certificate of a chain, the
// first one first. The full viewer with its detail rows comes with the
// certificate manager.
class CertificateViewerDialog : public QDialog
{
    Q_OBJECT

public:
    CertificateViewerDialog(QWidget *parent, const QList<QByteArray> &chain, const QString &title);
};
