#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QPushButton;

// The base of the small modal dialogs that answer with a fixed button code
// (DialogCode): a button press closes the dialog with its code, the close box
// with Cancel (1). openDialog() goes through Prompts, so a test can answer
// in place of a user.
class CodeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CodeDialog(QWidget *parent, const QString &promptKind);

    int openDialog();
    // Shows the dialog beside its window without waiting and without taking
    // the keyboard, and deletes it once closed: for a tip that comes while
    // the user types, whose next keys still belong to the fields. A test's
    // answerer answers it as it answers openDialog().
    void showAside();

    // The closing code's button, or null.
    QPushButton *button(int code) const;
    void reject() override;

protected:
    // Adds a button that closes the dialog with code once accepted() agrees.
    QPushButton *addCodeButton(const QString &label, int code, bool isDefault = false);
    // Runs before a button's code closes the dialog; false keeps it open.
    virtual bool accepted(int code);
    // The button row, placed by the subclass's layout.
    QDialogButtonBox *buttonBox() const { return m_buttons; }
    // A system icon in a label: QStyle::SP_MessageBoxQuestion, ...
    QLabel *systemIcon(int standardPixmap);
    QLabel *wrappedLabel(const QString &text, int widthHint);
    // The text the prompt seam reports for this dialog.
    void setPromptMessage(const QString &message) { m_promptMessage = message; }

private:
    QString m_promptKind;
    QString m_promptMessage;
    QDialogButtonBox *m_buttons;
};

// A question or tip with an optional "Don't show me this again"-style check
// box whose effect runs only with the confirming button (code 0 or Yes).
class CheckedMessageDialog : public CodeDialog
{
    Q_OBJECT
public:
    struct Layout
    {
        int marginWidth = 15;
        int marginHeight = 5;
        int horizontalSpacing = 20;
        int verticalSpacing = 6;
        int messageWidth = 0; // 0: as computed
    };

    CheckedMessageDialog(QWidget *parent, const QString &promptKind, const QString &title, const QString &message,
                         int standardPixmap, const Layout &layout);

    // The tips' layout: margin height 8, vertical spacing 15.
    static Layout tipLayout(int messageWidth);
    static QString dontShowAgainText() { return QStringLiteral("Don't show me this again"); }

    QCheckBox *checkBox() const { return m_check; }
    QLabel *messageLabel() const { return m_message; }

protected:
    // Adds the check box and the effect it has with confirmCode.
    void addCheckBox(const QString &text, int confirmCode, std::function<void()> effect);
    bool accepted(int code) override;
    QGridLayout *grid() const { return m_grid; }

private:
    QGridLayout *m_grid;
    QLabel *m_message;
    QCheckBox *m_check = nullptr;
    int m_confirmCode = 0;
    std::function<void()> m_effect;
};
