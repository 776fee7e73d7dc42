/*
 * Asks the user about a server certificate and returns the answer as a DialogCode. ask is the way
 * in from any thread: it describes the question as a PromptRequest and, on the user-interface
 * thread, passes it to Prompts::ask with a callable that builds the dialog and runs openDialog.
 * The answer buttons go through answer, which records the code and ends the modal loop; openDialog
 * then returns that code, or Cancel when no button was used.
 */
#include "connections/UnknownCertificateDialog.h"

#include "certs/CertUtil.h"
#include "certs/CertificateViewerDialog.h"
#include "connections/InteractiveTrustManager.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "ui/Prompts.h"
#include "platform/UiHandoff.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The C locale gives English day and month names whatever the system language. The date is read in
// the time zone the value carries, without conversion to local time.
QString dateText(const QDateTime &time)
{
    return QLocale::c().toString(time.date(), QStringLiteral("ddd, MMM d, yyyy"));
}

// A field that cannot be read becomes an empty string, so a malformed certificate still brings up
// the question instead of ending it with an exception.
QString serverCertificateField(const QByteArray &der, QString (*field)(const QByteArray &))
{
    try {
        return field(der);
    } catch (const CertificateException &) {
        return QString();
    }
}

// The text can come from the server's certificate. PlainText makes QLabel show it literally; by
// default it would render text that looks like HTML as rich text. The label gets its parent when
// it is added to the grid.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString validFrom(const QByteArray &der)
{
    return dateText(CertUtil::notBefore(der));
}

QString validTo(const QByteArray &der)
{
    return dateText(CertUtil::notAfter(der));
}

} // namespace

QString UnknownCertificateDialog::messageText()
{
    return QStringLiteral("The Ldap Server you are connecting to is using an unkown security certificate");
}

QString UnknownCertificateDialog::nameMismatchText(const QString &host)
{
    return InteractiveTrustManager::nameMismatchText(host);
}

QString UnknownCertificateDialog::detailsText(const TlsPeerCheck &check, const QStringList &reasons)
{
    // value(0) gives an empty array for an empty chain, where at(0) would be out of range.
    const QByteArray der = check.chain.value(0);
    QString text = QStringLiteral("Subject: ") + serverCertificateField(der, CertUtil::subjectDn)
                   + QStringLiteral("\nValid From: ") + serverCertificateField(der, validFrom)
                   + QStringLiteral("\nValid To: ") + serverCertificateField(der, validTo);
    for (const QString &reason : reasons)
        text += QLatin1Char('\n') + reason;
    return text;
}

UnknownCertificateDialog::UnknownCertificateDialog(QWidget *parent, const TlsPeerCheck &check,
                                                   const QStringList &reasons)
    : QDialog(parent), m_code(::DialogCode::Cancel)
{
    const QByteArray der = check.chain.value(0); // the server's own certificate
    setWindowTitle(QStringLiteral("Certificate Warning"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Certificate_16x13.gif")));
    resize(473, 322);

    // Title area: white band with the title, the message and the warning icon.
    auto *titleArea = new QFrame;
    titleArea->setObjectName(QStringLiteral("titleArea"));
    // Needed for the white palette to show: a child widget does not fill its own background by
    // default.
    titleArea->setAutoFillBackground(true);
    QPalette white = titleArea->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Set together with the background, so the text stays readable on white when the desktop theme
    // uses light text.
    white.setColor(QPalette::WindowText, Qt::black);
    titleArea->setPalette(white);
    auto *titleLayout = new QHBoxLayout(titleArea);
    auto *titleTexts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Unknown Certificate"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleTexts->addWidget(title);
    auto *messageRow = new QHBoxLayout;
    auto *warningIcon = new QLabel;
    warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    messageRow->addWidget(warningIcon, 0, Qt::AlignTop);
    auto *message = new QLabel(messageText());
    message->setWordWrap(true);
    messageRow->addWidget(message, 1);
    titleTexts->addLayout(messageRow);
    titleLayout->addLayout(titleTexts, 1);

    auto *box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(10);
    auto *subjectLabel = new QLabel(QStringLiteral("Subject:"));
    subjectLabel->setMinimumWidth(92);
    grid->addWidget(subjectLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(plainLabel(serverCertificateField(der, CertUtil::subjectDn)), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valid From:")), 1, 0);
    grid->addWidget(plainLabel(serverCertificateField(der, validFrom)), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valid To:")), 2, 0);
    grid->addWidget(plainLabel(serverCertificateField(der, validTo)), 2, 1);
    // The first row after the three fields. With two reasons they take rows 3 and 4 and the
    // question lands in row 5; with none the question is in row 3.
    int row = 3;
    // Why it asks, in red: a warning that names no reason is one a user
    // learns to click away.
    for (const QString &reason : reasons) {
        auto *line = plainLabel(reason);
        line->setObjectName(QStringLiteral("reason"));
        line->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(line, row++, 0, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Would you like to continue anyway?")), row, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *view = new QPushButton(QStringLiteral("View Certificate"));
    // Takes der by value, since the local is gone once the constructor returns while the button
    // lives on.
    connect(view, &QPushButton::clicked, this, [this, der] {
        try {
            CertificateViewerDialog(this, der, serverCertificateField(der, CertUtil::aliasFor)).exec();
        } catch (const CertificateException &e) {
            // A certificate the viewer cannot open only brings up this message; the question
            // behind it stays open for an answer.
            QMessageBox::critical(this, QStringLiteral("Certificate Error"), QString::fromUtf8(e.what()));
        }
    });

    auto *buttons = new QDialogButtonBox;
    // Buttons with ActionRole do not close a dialog by themselves, so each is connected to answer
    // with its own code.
    auto addButton = [&](const QString &text, int code) {
        QPushButton *button = buttons->addButton(QStringLiteral(" %1 ").arg(text), QDialogButtonBox::ActionRole);
        button->setProperty("code", code);
        connect(button, &QPushButton::clicked, this, [this, code] { answer(code); });
        return button;
    };
    addButton(QStringLiteral("Always"), ::DialogCode::Always);
    QPushButton *once = addButton(QStringLiteral("This Session Only"), ::DialogCode::ThisSessionOnly);
    addButton(QStringLiteral("End Connection"), ::DialogCode::EndConnection);
    // Enter gives this answer unless another button has the focus.
    once->setDefault(true);
    once->setAutoDefault(true);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 0);
    body->addWidget(box);
    body->addWidget(view, 0, Qt::AlignRight);
    body->addStretch();

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(titleArea);
    layout->addLayout(body, 1);
    layout->addWidget(line);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);
}

// The code has to be stored before done ends the loop in exec. The dialog's own result is Accepted
// for all three buttons, so m_code is the only thing that tells them apart.
void UnknownCertificateDialog::answer(int code)
{
    m_code = code;
    done(QDialog::Accepted);
}

int UnknownCertificateDialog::openDialog()
{
    // Reset for each opening: Escape and the window's close button do not pass through answer, so
    // Cancel is what they leave behind.
    m_code = ::DialogCode::Cancel;
    exec();
    return m_code;
}

int UnknownCertificateDialog::ask(QWidget *parent, const TlsPeerCheck &check, const QStringList &reasons)
{
    const PromptRequest request{QStringLiteral("UnknownCertificateDialog"), QStringLiteral("Certificate Warning"),
                                messageText(), detailsText(check, reasons)};
    // A referral's handshake may run on a worker: the dialog opens on the
    // user-interface thread all the same.
    QPointer<QWidget> owner(parent);
    // Remains Cancel if the handoff does not run the question, so no acceptance is returned that
    // nobody gave.
    int code = ::DialogCode::Cancel;
    UiHandoff::sync(QCoreApplication::instance(), [&] {
        // If the parent window was destroyed before this runs, owner is null and the dialog opens
        // without a parent.
        code = Prompts::ask(request, [&] { return UnknownCertificateDialog(owner, check, reasons).openDialog(); });
    });
    return code;
}
