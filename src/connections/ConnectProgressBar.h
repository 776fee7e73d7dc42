#pragma once

#include "connections/LdapConnectionOpener.h"

class QLabel;
class QProgressBar;

// A connect window's progress bar and label as an opener's progress view:
// the bar counts the open's five steps and the label names the step. The
// window shows and hides them itself.
class ConnectProgressBar
{
public:
    ConnectProgressBar() = delete;

    // Nothing is shown once the bar is gone.
    static LdapConnectionOpener::ProgressView view(QProgressBar *bar, QLabel *label);
};
