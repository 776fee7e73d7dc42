#pragma once

#include "ui/ErrorStatus.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The error dialog: title, message with the status's reason, the severity's
// icon, "OK", a Details button that opens the list of the status's exception
// and children, and, for a running job that asks whether to go on, "Abort".
class StatusErrorDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int AllSeverities = ErrorStatus::Info | ErrorStatus::Warning | ErrorStatus::Error;

    StatusErrorDialog(QWidget *parent, const QString &title, const QString &message, const ErrorStatus &status,
                      int severityMask = AllSeverities, bool withAbort = true);

    // Shows the dialog when the status matches the mask; returns 0 (OK), 7
    // (Abort) or 1 (closed with the close box). A status the mask leaves out
    // is not shown and counts as OK.
    int openDialog();

    // The plain error dialog (no "Abort"); returns 0 or 1.
    static int openError(QWidget *parent, const QString &title, const QString &message, const ErrorStatus &status);
    // With "Abort"; returns 0, 1 or 7.
    static int openWithAbort(QWidget *parent, const QString &title, const QString &message, const ErrorStatus &status);

    // The texts as shown and copied, for callers and tests.
    static QString dialogMessage(const QString &message, const ErrorStatus &status);
    static QStringList detailLines(const ErrorStatus &status, int severityMask = AllSeverities);
    static QString copyText(const ErrorStatus &status, int severityMask = AllSeverities);

    bool detailsShown() const;
    void toggleDetails();

    void reject() override;

private:
    ErrorStatus m_status;
    int m_mask;
    QListWidget *m_details = nullptr;
    QPushButton *m_detailsButton = nullptr;
};
