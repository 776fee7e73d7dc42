#pragma once

#include <QDialog>

// The base of the dialogs that change an existing entry through a job: the
// job closes its dialog through closeDialog() once the change is done.
class EntryEditDialogBase : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void closeDialog() {}
};
