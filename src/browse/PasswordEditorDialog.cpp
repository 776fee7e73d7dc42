#include "browse/PasswordEditorDialog.h"

#include "browse/ValueEditorWidgetFactory.h"
#include "browse/HexCodec.h"
#include "browse/ObjectTextFormatter.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kDash = QStringLiteral("-");

QString methodOf(PasswordHashValue::Kind kind)
{
    switch (kind) {
    case PasswordHashValue::Kind::PlainText:
        return QStringLiteral("Plain Text");
    case PasswordHashValue::Kind::Sha:
        return QStringLiteral("SHA");
    case PasswordHashValue::Kind::Ssha:
        return QStringLiteral("SSHA");
    case PasswordHashValue::Kind::Md5:
        return QStringLiteral("MD5");
    case PasswordHashValue::Kind::Smd5:
        return QStringLiteral("SMD5");
    case PasswordHashValue::Kind::Crypt:
        return QStringLiteral("CRYPT");
    case PasswordHashValue::Kind::Unsupported:
        break;
    }
    return {};
}

// A tab page holding a two-column grid that the factory fills.
QWidget *gridPage(QTabWidget *tabs, const QString &title)
{
    auto *page = new QWidget(tabs);
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    tabs->addTab(page, title);
    return page;
}

} // namespace

const QStringList &PasswordEditorDialog::hashMethods()
{
    static const QStringList methods{QStringLiteral("Plain Text"), QStringLiteral("SHA"),  QStringLiteral("SSHA"),
                                     QStringLiteral("MD5"),        QStringLiteral("SMD5"), QStringLiteral("CRYPT")};
    return methods;
}

PasswordEditorDialog::PasswordEditorDialog(QWidget *parent, const std::optional<QByteArray> &currentBytes)
    : CodeDialog(parent, QStringLiteral("PasswordEditorDialog"))
{
    setWindowTitle(QStringLiteral("Password Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/PasswordEditor_16x16.gif")));
    setSizeGripEnabled(true);
    if (currentBytes)
        m_current = PasswordHashValue::parseHashedPassword(*currentBytes);

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setMinimumSize(ValueEditorWidgetFactory::horizontalDialogUnits(this, 400),
                           ValueEditorWidgetFactory::verticalDialogUnits(this, 150));
    layout->addWidget(m_tabs, 1);
    if (m_current && !m_current->toString().isEmpty())
        buildCurrentTab();
    else
        m_current.reset();
    buildNewTab();

    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());

    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PasswordEditorDialog::refresh);
    refresh();
    if (!m_current)
        updatePreview();
}

void PasswordEditorDialog::buildCurrentTab()
{
    QWidget *page = gridPage(m_tabs, QStringLiteral("Current Password"));
    ValueEditorWidgetFactory::label(page, QStringLiteral("Current Password:"));
    m_currentField = ValueEditorWidgetFactory::readOnlyBorderedField(page, QString());
    ValueEditorWidgetFactory::label(page, QStringLiteral("Hash Method:"));
    m_currentMethod = ValueEditorWidgetFactory::readOnlyField(page, QString());
    ValueEditorWidgetFactory::label(page, QStringLiteral("Password (Hex):"));
    m_currentHash = ValueEditorWidgetFactory::readOnlyField(page, QString());
    ValueEditorWidgetFactory::label(page, QStringLiteral("Salt (Hex):"));
    m_currentSalt = ValueEditorWidgetFactory::readOnlyField(page, QString());
    ValueEditorWidgetFactory::label(page, QString());
    m_showCurrent = ValueEditorWidgetFactory::checkBox(page, QStringLiteral("Show current password details"));
    ValueEditorWidgetFactory::label(page, QStringLiteral("Verify Password:"));
    m_verifyField = ValueEditorWidgetFactory::passwordField(page, QString());
    ValueEditorWidgetFactory::label(page, QString());
    m_verifyButton = ValueEditorWidgetFactory::pushButton(page, QStringLiteral("Verify"));
    m_verifyButton->setEnabled(false);
    static_cast<QGridLayout *>(page->layout())->setRowStretch(7, 1);

    connect(m_showCurrent, &QCheckBox::toggled, this, &PasswordEditorDialog::showCurrentDetails);
    connect(m_verifyField, &QLineEdit::textChanged, this, &PasswordEditorDialog::showCurrentDetails);
    connect(m_verifyButton, &QPushButton::clicked, this, &PasswordEditorDialog::verifyPassword);
}

void PasswordEditorDialog::buildNewTab()
{
    QWidget *page = gridPage(m_tabs, QStringLiteral("New Password"));
    ValueEditorWidgetFactory::label(page, QStringLiteral("Enter New Password:"));
    m_newPassword = ValueEditorWidgetFactory::passwordField(page, QString());
    ValueEditorWidgetFactory::label(page, QStringLiteral("Select Hash Method:"));
    m_method = new QComboBox(page);
    m_method->addItems(hashMethods());
    m_method->setMaxVisibleItems(20);
    static_cast<QGridLayout *>(page->layout())->addWidget(m_method, 1, 1);
    ValueEditorWidgetFactory::label(page, QStringLiteral("Password Preview:"));
    m_preview = ValueEditorWidgetFactory::readOnlyBorderedField(page, QString());
    ValueEditorWidgetFactory::label(page, QString());
    m_newSaltButton = ValueEditorWidgetFactory::pushButton(page, QStringLiteral("New Salt"));
    m_newSaltButton->setEnabled(false);
    ValueEditorWidgetFactory::label(page, QStringLiteral("Password (Hex):"));
    m_newHash = ValueEditorWidgetFactory::readOnlyField(page, QString());
    ValueEditorWidgetFactory::label(page, QStringLiteral("Salt (Hex):"));
    m_newSalt = ValueEditorWidgetFactory::readOnlyField(page, QString());
    ValueEditorWidgetFactory::label(page, QString());
    m_showNew = ValueEditorWidgetFactory::checkBox(page, QStringLiteral("Show new password details"));
    static_cast<QGridLayout *>(page->layout())->setRowStretch(7, 1);

    connect(m_newPassword, &QLineEdit::textChanged, this, &PasswordEditorDialog::updatePreview);
    connect(m_method, &QComboBox::currentIndexChanged, this, &PasswordEditorDialog::updatePreview);
    connect(m_newSaltButton, &QPushButton::clicked, this, &PasswordEditorDialog::updatePreview);
    connect(m_showNew, &QCheckBox::toggled, this, &PasswordEditorDialog::updatePreview);
}

QPushButton *PasswordEditorDialog::okButton() const
{
    return button(::DialogCode::Ok);
}

void PasswordEditorDialog::refresh()
{
    if (m_verifyField && m_newPassword)
        (m_tabs->currentIndex() == 0 ? m_verifyField : m_newPassword)->setFocus();
    showCurrentDetails();
    if (m_current)
        updatePreview();
}

void PasswordEditorDialog::show(QLineEdit *field, const QString &text, bool clear)
{
    field->setText(clear || text == kDash ? text : maskedText());
    field->setCursorPosition(0);
}

void PasswordEditorDialog::showCurrentDetails()
{
    if (!m_current || !m_currentField)
        return;
    const bool clear = m_showCurrent->isChecked();
    m_currentMethod->setText(ObjectTextFormatter::textOrDash(m_current->scheme()));
    show(m_currentHash, ObjectTextFormatter::textOrDash(m_current->hashHex()), clear);
    show(m_currentSalt, ObjectTextFormatter::textOrDash(m_current->saltHex()), clear);
    show(m_currentField, m_current->toString(), clear);
    // The new password is hashed like the current one unless the user says otherwise.
    const int index = hashMethods().indexOf(methodOf(m_current->kind()));
    if (index >= 0 && m_method->currentIndex() != index)
        m_method->setCurrentIndex(index);

    const bool canVerify = m_current->hashBytes().has_value() && !m_current->toString().isEmpty();
    m_verifyField->setEnabled(canVerify);
    m_verifyButton->setEnabled(canVerify && !m_verifyField->text().isEmpty());
    m_verifyButton->setDefault(m_verifyButton->isEnabled());
    if (QPushButton *ok = okButton())
        ok->setDefault(!m_verifyButton->isEnabled() && ok->isEnabled());
}

void PasswordEditorDialog::updatePreview()
{
    const QString method = m_method->currentText();
    const QString password = m_newPassword->text();
    const bool clear = m_showNew->isChecked();
    QPushButton *ok = okButton();
    if (password.isEmpty() && method != hashMethods().first()) {
        m_new.reset();
        m_preview->setText(kDash);
        m_newHash->setText(kDash);
        m_newSalt->setText(kDash);
        m_newSaltButton->setEnabled(false);
        if (ok)
            ok->setEnabled(false);
        return;
    }
    // Every build draws a new salt.
    m_new = PasswordHashValue::createHashedPassword(method, password);
    show(m_preview, m_new->toString(), clear);
    show(m_newHash, ObjectTextFormatter::textOrDash(m_new->hashHex()), clear);
    show(m_newSalt, ObjectTextFormatter::textOrDash(m_new->saltHex()), clear);
    m_newSaltButton->setEnabled(m_new->saltBytes().has_value());
    if (ok) {
        ok->setEnabled(true);
        ok->setDefault(true);
    }
}

bool PasswordEditorDialog::verifyPassword()
{
    const bool matches = m_current && m_verifyField && m_current->verify(m_verifyField->text());
    const QString title = QStringLiteral("Password Verification");
    const QString message = matches ? QStringLiteral("Password verified sucessfully")
                                    : QStringLiteral("Password verification failed");
    Prompts::ask(PromptRequest{matches ? QStringLiteral("Information") : QStringLiteral("Error"), title, message, {}},
                 [&]() -> int {
                     QMessageBox box(matches ? QMessageBox::Information : QMessageBox::Critical, title, message,
                                     QMessageBox::Ok, this);
                     box.setTextFormat(Qt::PlainText);
                     box.setWindowIcon(windowIcon());
                     box.exec();
                     return int(::DialogCode::Ok);
                 });
    return matches;
}

bool PasswordEditorDialog::accepted(int code)
{
    if (code == ::DialogCode::Ok && m_new)
        m_result = HexCodec::utf8Bytes(m_new->toString());
    return true;
}
