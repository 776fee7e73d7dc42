#pragma once

#include <QDialog>

class QCheckBox;
class Preferences;

// "Confirm Exit": asked when the main window closes while sessions are open.
// "Always exit without prompt" takes effect only with OK.
class ConfirmExitDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmExitDialog(QWidget *parent, Preferences &preferences);

    // 0 (OK) or 1 (Cancel, or the close box).
    int openDialog();
    QCheckBox *alwaysExitBox() const { return m_alwaysExit; }

    void reject() override;

    static QString message();

private:
    Preferences &m_preferences;
    QCheckBox *m_alwaysExit;
};
