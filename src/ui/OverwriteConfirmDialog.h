#pragma once

#include "ui/CodeDialog.h"

// "Confirm": a copy or move target exists. Yes (9998), No (9996, the default
// button, so Enter answers No), Yes To All (9997), No To All (9995), Cancel (1).
class OverwriteConfirmDialog : public CheckedMessageDialog
{
    Q_OBJECT
public:
    explicit OverwriteConfirmDialog(QWidget *parent);

    // Set before openDialog().
    void setMessage(const QString &message);
    QString message() const;

    static QString note();
};
