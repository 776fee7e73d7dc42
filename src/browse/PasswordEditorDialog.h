#pragma once

#include "browse/PasswordHashValue.h"
#include "ui/CodeDialog.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Password Editor": shows a userPassword value's scheme, hash and salt and
// checks a password against it ("Current Password"), and builds a new value
// from a typed password with a chosen hash method ("New Password"). Nothing
// secret is shown in the clear until the user ticks a "Show ... details"
// box: the stored form, the hash, the salt and the preview read as bullets.
// OK (code 0) hands back the new value's stored form as UTF-8; Cancel none.
class PasswordEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    static const QStringList &hashMethods();
    static QString maskedText() { return QString(8, QChar(0x2022)); }

    PasswordEditorDialog(QWidget *parent, const std::optional<QByteArray> &currentBytes);

    const std::optional<QByteArray> &getValue() const { return m_result; }

    const std::optional<PasswordHashValue> &currentValue() const { return m_current; }
    const std::optional<PasswordHashValue> &newValue() const { return m_new; }

    QTabWidget *tabs() const { return m_tabs; }
    // The current tab's widgets; null when there is no current value.
    QLineEdit *currentField() const { return m_currentField; }
    QLineEdit *currentMethodField() const { return m_currentMethod; }
    QLineEdit *currentHashField() const { return m_currentHash; }
    QLineEdit *currentSaltField() const { return m_currentSalt; }
    QCheckBox *showCurrentBox() const { return m_showCurrent; }
    QLineEdit *verifyField() const { return m_verifyField; }
    QPushButton *verifyButton() const { return m_verifyButton; }
    // The new tab's widgets.
    QLineEdit *newPasswordField() const { return m_newPassword; }
    QComboBox *methodCombo() const { return m_method; }
    QLineEdit *previewField() const { return m_preview; }
    QLineEdit *newHashField() const { return m_newHash; }
    QLineEdit *newSaltField() const { return m_newSalt; }
    QPushButton *newSaltButton() const { return m_newSaltButton; }
    QCheckBox *showNewBox() const { return m_showNew; }
    QPushButton *okButton() const;

    // The "Verify" button's check; true when the text matches the current value.
    bool verifyPassword();

protected:
    bool accepted(int code) override;

private:
    void buildCurrentTab();
    void buildNewTab();
    void refresh();
    void showCurrentDetails();
    void updatePreview();
    static void show(QLineEdit *field, const QString &text, bool clear);

    std::optional<PasswordHashValue> m_current;
    std::optional<PasswordHashValue> m_new;
    std::optional<QByteArray> m_result;

    QTabWidget *m_tabs;
    QLineEdit *m_currentField = nullptr;
    QLineEdit *m_currentMethod = nullptr;
    QLineEdit *m_currentHash = nullptr;
    QLineEdit *m_currentSalt = nullptr;
    QCheckBox *m_showCurrent = nullptr;
    QLineEdit *m_verifyField = nullptr;
    QPushButton *m_verifyButton = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_preview = nullptr;
    QLineEdit *m_newHash = nullptr;
    QLineEdit *m_newSalt = nullptr;
    QPushButton *m_newSaltButton = nullptr;
    QCheckBox *m_showNew = nullptr;
};
