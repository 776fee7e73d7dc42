#pragma once

#include "ui/CodeDialog.h"

class Preferences;

// "Tip" after the port was changed from 389; "Don't show me this again" with
// OK clears showSSLTip. OK (0), Cancel (1).
class SslPortTipDialog : public CheckedMessageDialog
{
    Q_OBJECT
public:
    SslPortTipDialog(QWidget *parent, Preferences &preferences);
    static QString message();
};
