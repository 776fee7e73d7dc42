/*
 * Gives small dialogs a row of buttons that each close with a number of their own. addCodeButton()
 * stores the number on the button and routes its click through the virtual accepted() to done(),
 * while button() finds a button by that number. openDialog() and showAside() both hand the actual
 * showing to Prompts::ask() as a callback. CheckedMessageDialog builds on this with an icon, a
 * message and a check box whose effect runs from accepted().
 */
#include "ui/CodeDialog.h"

#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

CodeDialog::CodeDialog(QWidget *parent, const QString &promptKind)
    : QDialog(parent), m_promptKind(promptKind), m_buttons(new QDialogButtonBox(this))
{
    setModal(true);
}

// Title and message are read at the call, so a subclass has to set both before opening.
int CodeDialog::openDialog()
{
    return Prompts::ask(PromptRequest{m_promptKind, windowTitle(), m_promptMessage, QString()},
                        [this] { return exec(); });
}

void CodeDialog::showAside()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // Noted before show(), which may move the focus. QPointers, because either widget may be
    // destroyed while the prompt is being handled.
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focused = QApplication::focusWidget();
    Prompts::ask(PromptRequest{m_promptKind, windowTitle(), m_promptMessage, QString()}, [this] {
        show();
        return int(::DialogCode::Ok);
    });
    // A window system that activates every new window all the same gives
    // the keyboard back to where the user was typing.
    if (active && active != this)
        active->activateWindow();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    // If the callback never ran, the dialog was never shown and no close will come to trigger
    // WA_DeleteOnClose, so it has to be deleted here.
    if (!isVisible())
        deleteLater(); // answered in place of a user
}

// A button without the property would read as 0, which is Ok, so buttons belong in the row only
// through addCodeButton().
QPushButton *CodeDialog::button(int code) const
{
    for (QAbstractButton *b : m_buttons->buttons())
        if (b->property("dialogCode").toInt() == code)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

// Escape and the close box end here. QDialog's own reject() would finish with 0, which callers of
// these dialogs read as Ok.
void CodeDialog::reject()
{
    done(::DialogCode::Cancel);
}

QPushButton *CodeDialog::addCodeButton(const QString &label, int code, bool isDefault)
{
    // Dialog buttons carry their padding in the label, as everywhere in the program.
    QPushButton *b = m_buttons->addButton(label, QDialogButtonBox::ActionRole);
    b->setProperty("dialogCode", code);
    b->setAutoDefault(isDefault);
    b->setDefault(isDefault);
    connect(b, &QPushButton::clicked, this, [this, code] {
        if (accepted(code))
            done(code);
    });
    return b;
}

bool CodeDialog::accepted(int)
{
    return true;
}

QLabel *CodeDialog::systemIcon(int standardPixmap)
{
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::StandardPixmap(standardPixmap)).pixmap(32, 32));
    return icon;
}

QLabel *CodeDialog::wrappedLabel(const QString &text, int widthHint)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (widthHint > 0) {
        label->setFixedWidth(widthHint);
        // A wrapped label's lines count in the dialog's smallest size only as
        // its minimum height: without it the widgets below are drawn over it.
        label->setMinimumHeight(label->heightForWidth(widthHint));
    }
    return label;
}

// Row 0 holds icon and message, row 1 is for the check box and row 10 has the buttons, which
// leaves rows 2 to 9 to subclasses.
CheckedMessageDialog::CheckedMessageDialog(QWidget *parent, const QString &promptKind, const QString &title,
                                           const QString &message, int standardPixmap, const Layout &layout)
    : CodeDialog(parent, promptKind)
{
    setWindowTitle(title);
    setPromptMessage(message);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(layout.marginWidth, layout.marginHeight, layout.marginWidth, layout.marginHeight);
    m_grid->setHorizontalSpacing(layout.horizontalSpacing);
    m_grid->setVerticalSpacing(layout.verticalSpacing);
    m_grid->addWidget(systemIcon(standardPixmap), 0, 0, Qt::AlignVCenter);
    m_message = wrappedLabel(message, layout.messageWidth);
    m_grid->addWidget(m_message, 0, 1, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setColumnStretch(2, 1);
    m_grid->addWidget(buttonBox(), 10, 0, 1, 3);
}

void CheckedMessageDialog::addCheckBox(const QString &text, int confirmCode, std::function<void()> effect)
{
    m_check = new QCheckBox(text, this);
    m_grid->addWidget(m_check, 1, 0, 1, 3);
    m_confirmCode = confirmCode;
    m_effect = std::move(effect);
}

// Runs before the dialog closes. With Yes (9998) as the confirming code, a ticked box does nothing
// on No (9996).
bool CheckedMessageDialog::accepted(int code)
{
    if (m_check && m_check->isChecked() && code == m_confirmCode && m_effect)
        m_effect();
    return true;
}

// The margin width of 15 and horizontal spacing of 20 stay at their defaults.
CheckedMessageDialog::Layout CheckedMessageDialog::tipLayout(int messageWidth)
{
    Layout layout;
    layout.marginHeight = 8;
    layout.verticalSpacing = 15;
    layout.messageWidth = messageWidth;
    return layout;
}
