#pragma once

#include <QString>

class QDialog;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QWidget;

// The frame both membership dialogs share: resizable, 531 by 591, a tab
// folder with margins of 5 and one "Close" button that is not the default;
// and the pieces both membership tabs start with.
struct GroupDialogFrame
{
    static QTabWidget *build(QDialog *dialog, const QString &title, const QString &image);
    // Row 0: the bold "Entry DN: " and the read-only DN over span columns;
    // row 1: a separator across all of them.
    static QLineEdit *addDnRows(QGridLayout *grid, const QString &dn, int span);
    // The loading bar of two steps, at step 1.
    static QProgressBar *loadingBar(QWidget *parent);
};
