#pragma once

#include "ui/CodeDialog.h"

class QLineEdit;
class QPlainTextEdit;

// "DN Conflict": a copy or move target's name exists; the user types a new
// RDN value and sees the resulting DN. OK (0, default), Cancel (1) and the
// opener's third button ("Cancel Copy", "Cancel Move": 7). OK is never let
// through with an empty name or the conflicting DN itself.
class DnConflictDialog : public CodeDialog
{
    Q_OBJECT
public:
    DnConflictDialog(QWidget *parent, const QString &thirdButtonLabel);

    // Fills the dialog as the copy and move jobs open it for a conflicting DN:
    // the message, "Copy of <value>", the RDN type and the parent DN.
    void setConflict(const QString &conflictingDn);

    QString message() const { return m_message; }
    QString newRdnValue() const { return m_newRdnValue; }
    QString rdnType() const { return m_rdnType; }
    QString parentDn() const { return m_parentDn; }
    QString conflictingDn() const { return m_conflictingDn; }
    // The preview: type "=" name "," parent.
    QString newDn() const { return m_newDn; }

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *previewField() const { return m_preview; }
    QString errorText() const;

private:
    void updatePreview();
    void nameChanged();

    QString m_message, m_newRdnValue, m_rdnType, m_parentDn, m_conflictingDn, m_newDn;
    QPlainTextEdit *m_messageText;
    QLineEdit *m_name;
    QLineEdit *m_preview;
    class QLabel *m_error;
};
