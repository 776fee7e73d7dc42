#pragma once

#include "ui/CodeDialog.h"

#include <QString>

class QComboBox;
class QPushButton;

// "DN Editor": a DN typed or picked from the current session's recent search
// bases. getValue() is the combo's text after OK (code 0), else the DN the
// dialog was opened with.
class DnEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    enum ButtonId { ClearId = 9997 };

    DnEditorDialog(QWidget *parent, const QString &dn);

    const QString &getValue() const { return m_result; }
    QComboBox *combo() const { return m_combo; }
    QPushButton *browseButton() const { return m_browse; }

protected:
    bool accepted(int code) override;

private:
    QComboBox *m_combo;
    QPushButton *m_browse;
    QString m_result;
};
