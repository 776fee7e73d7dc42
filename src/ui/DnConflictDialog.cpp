/*
 * Asks for a new first RDN value when a DN is already taken and shows the DN it would give.
 * setConflict() splits the conflicting DN into type, value and parent, and updatePreview() joins
 * type, typed name and parent into m_newDn. Each edit by the user rebuilds that DN first and then
 * checks it, which sets the error text and the OK button.
 */
#include "ui/DnConflictDialog.h"

#include "ui/DialogCode.h"
#include "ui/DnStrings.h"
#include "ldap/LdapDn.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

DnConflictDialog::DnConflictDialog(QWidget *parent, const QString &thirdButtonLabel)
    : CodeDialog(parent, QStringLiteral("DnConflictDialog"))
{
    setWindowTitle(QStringLiteral("DN Conflict"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 2, 15, 8);
    grid->setVerticalSpacing(10);

    m_messageText = new QPlainTextEdit(this);
    m_messageText->setReadOnly(true);
    m_messageText->setFixedSize(405, 42);
    m_messageText->setFrameShape(QFrame::NoFrame);
    m_messageText->viewport()->setAutoFillBackground(false);
    grid->addWidget(m_messageText, 0, 0, 1, 2);

    m_name = new QLineEdit(this);
    m_name->setMinimumWidth(405);
    grid->addWidget(m_name, 1, 0, 1, 2);

    auto *previewLabel = new QLabel(QStringLiteral("DN Preview: "), this);
    previewLabel->setFixedHeight(22);
    grid->addWidget(previewLabel, 2, 0);
    m_preview = new QLineEdit(this);
    m_preview->setReadOnly(true);
    m_preview->setMinimumWidth(350);
    grid->addWidget(m_preview, 2, 1);

    m_error = wrappedLabel(QString(), 393);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(palette);
    grid->addWidget(m_error, 3, 0, 1, 2);
    grid->addWidget(buttonBox(), 4, 0, 1, 2);

    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok, true);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    addCodeButton(thirdButtonLabel, ::DialogCode::Abort);
    // textEdited reports only the user's typing, so the setText() in setConflict() does not start
    // the check; that is why setConflict() calls updatePreview() itself.
    connect(m_name, &QLineEdit::textEdited, this, &DnConflictDialog::nameChanged);
    m_name->setFocus();
}

// For "cn=Ann,ou=People" the name field starts as "Copy of Ann" and the preview as "cn=Copy of
// Ann,ou=People".
void DnConflictDialog::setConflict(const QString &conflictingDn)
{
    m_conflictingDn = conflictingDn;
    m_message = QStringLiteral("Enter a new name for entry DN: '") + conflictingDn + QLatin1Char('\'');
    // The value as a user reads it: the preview escapes it again.
    QString value = DnStrings::firstRdnValue(conflictingDn);
    // The parsed value has its escapes resolved: "cn=Doe\, Ann,o=x" gives "Doe, Ann". Keeping the
    // backslash would get it escaped a second time in the preview. A DN that does not parse keeps
    // the plain-string value.
    if (const std::optional<QList<LdapDn::Rdn>> rdns = LdapDn::parse(conflictingDn); rdns && !rdns->isEmpty())
        value = rdns->first().first().value;
    m_newRdnValue = QStringLiteral("Copy of ") + value;
    m_rdnType = DnStrings::firstRdnType(conflictingDn);
    m_parentDn = DnStrings::parentDn(conflictingDn);
    m_messageText->setPlainText(m_message);
    setPromptMessage(m_message);
    m_name->setText(m_newRdnValue);
    updatePreview();
}

QString DnConflictDialog::errorText() const
{
    return m_error->text();
}

void DnConflictDialog::updatePreview()
{
    // A comma or plus typed in the name stays part of the one value.
    m_newDn = m_rdnType + QLatin1Char('=') + LdapDn::escapeValue(m_name->text());
    // DnStrings::parentDn() returns a one-RDN DN unchanged, which here means there is no parent:
    // "o=x" becomes "o=Copy of x", without ",o=x" behind it.
    if (m_parentDn != m_conflictingDn)
        m_newDn += QLatin1Char(',') + m_parentDn;
    m_preview->setText(m_newDn);
}

// The preview has to be rebuilt first, as the comparison uses m_newDn. The name is stored as
// typed, unescaped, even while OK is disabled.
void DnConflictDialog::nameChanged()
{
    updatePreview();
    QString problem;
    if (m_name->text().isEmpty())
        problem = QStringLiteral("Names cannot be empty");
    else if (LdapDn::equals(m_newDn, m_conflictingDn))
        problem = QStringLiteral("You must use a different name");
    button(::DialogCode::Ok)->setEnabled(problem.isEmpty());
    m_error->setText(problem);
    m_newRdnValue = m_name->text();
}
