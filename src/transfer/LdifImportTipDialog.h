#pragma once

#include "ui/CodeDialog.h"

class Preferences;

// "Ldif Import": no validation happens during an import; "Don't show me this
// again" with OK clears showLdifTip. OK (0), Cancel (1).
class LdifImportTipDialog : public CheckedMessageDialog
{
    Q_OBJECT
public:
    LdifImportTipDialog(QWidget *parent, Preferences &preferences);
    static QString message();
};
