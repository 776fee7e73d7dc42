/*
 * Shows an ErrorStatus tree as a modal error dialog and returns a DialogCode. The static openers
 * build the dialog on the stack and run openDialog(), which skips a status the mask leaves out.
 * The shown message, the detail list and the copied text come from static functions, of which the
 * last two share one recursive walk over the children.
 */
#include "ui/StatusErrorDialog.h"

#include "ui/DialogCode.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace {

// Adds matching children depth first, indented two spaces per level: depth 1 gives two spaces,
// depth 2 four. A child the mask leaves out takes its whole subtree with it, even where a
// grandchild would match.
void addChildLines(QStringList &lines, const ErrorStatus &status, int mask, int depth)
{
    for (const ErrorStatus &child : status.children) {
        if (!child.matches(mask))
            continue;
        lines << QString(depth * 2, QLatin1Char(' ')) + child.message;
        addChildLines(lines, child, mask, depth + 1);
    }
}

} // namespace

StatusErrorDialog::StatusErrorDialog(QWidget *parent, const QString &title, const QString &message,
                                     const ErrorStatus &status, int severityMask, bool withAbort)
    : QDialog(parent), m_status(status), m_mask(severityMask)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Problem Occurred") : title);
    setSizeGripEnabled(true);

    auto *layout = new QGridLayout(this);
    auto *icon = new QLabel(this);
    // Critical is the fallback for a severity that is neither exactly Warning nor exactly Info.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxCritical;
    if (status.severity == ErrorStatus::Warning)
        pixmap = QStyle::SP_MessageBoxWarning;
    else if (status.severity == ErrorStatus::Info)
        pixmap = QStyle::SP_MessageBoxInformation;
    icon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, 0);

    auto *text = new QLabel(dialogMessage(message, status), this);
    // Keeps markup characters in an error text literal.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMinimumWidth(320);
    layout->addWidget(text, 0, 1);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The leading :: is needed because QDialog has a DialogCode enum of its own, which would be
    // found first here.
    connect(ok, &QPushButton::clicked, this, [this] { done(::DialogCode::Ok); });
    // Without children or exception text there is no button and m_detailsButton stays null.
    if (!status.children.isEmpty() || !status.exceptionText.isEmpty()) {
        m_detailsButton = buttons->addButton(QStringLiteral("&Details >>"), QDialogButtonBox::ActionRole);
        connect(m_detailsButton, &QPushButton::clicked, this, &StatusErrorDialog::toggleDetails);
    }
    if (withAbort) {
        auto *abort = buttons->addButton(QStringLiteral("Abort"), QDialogButtonBox::RejectRole);
        abort->setObjectName(QStringLiteral("abortButton"));
        connect(abort, &QPushButton::clicked, this, [this] { done(::DialogCode::Abort); });
    }
    layout->addWidget(buttons, 1, 0, 1, 2);

    m_details = new QListWidget(this);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->addItems(detailLines(status, severityMask));
    // Room for seven lines plus the frame at top and bottom: a font height of 16 and a frame of 1
    // give 114.
    m_details->setFixedHeight(m_details->fontMetrics().height() * 7 + 2 * m_details->frameWidth());
    m_details->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_details, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_details);
        // Copies the whole status whatever rows are selected, from the dialog's own m_status and
        // m_mask.
        menu.addAction(QStringLiteral("&Copy"), this,
                       [this] { QApplication::clipboard()->setText(copyText(m_status, m_mask)); });
        menu.exec(m_details->mapToGlobal(at));
    });
    m_details->hide();
    layout->addWidget(m_details, 2, 0, 1, 2);
}

int StatusErrorDialog::openDialog()
{
    if (!m_status.matches(m_mask))
        return ::DialogCode::Ok;
    return exec();
}

int StatusErrorDialog::openError(QWidget *parent, const QString &title, const QString &message,
                                 const ErrorStatus &status)
{
    StatusErrorDialog dialog(parent, title, message, status, AllSeverities, false);
    return dialog.openDialog();
}

int StatusErrorDialog::openWithAbort(QWidget *parent, const QString &title, const QString &message,
                                     const ErrorStatus &status)
{
    StatusErrorDialog dialog(parent, title, message, status, AllSeverities, true);
    return dialog.openDialog();
}

QString StatusErrorDialog::dialogMessage(const QString &message, const ErrorStatus &status)
{
    // "Copy failed" with the status message "Busy" becomes "Copy failed", an empty line, "Reason:"
    // and " Busy". Without a message the reason stands alone.
    if (message.isEmpty())
        return status.message;
    return message + QStringLiteral("\n\nReason:\n ") + status.message;
}

QStringList StatusErrorDialog::detailLines(const ErrorStatus &status, int severityMask)
{
    QStringList lines;
    // The exception text comes first and is not indented; children start at depth 1.
    if (!status.exceptionText.isEmpty())
        lines << status.exceptionText;
    addChildLines(lines, status, severityMask, 1);
    return lines;
}

QString StatusErrorDialog::copyText(const ErrorStatus &status, int severityMask)
{
    // Starts with the status's message, where detailLines() starts with the exception text, which
    // is not copied. The last line ends with a newline too.
    QStringList lines{status.message};
    addChildLines(lines, status, severityMask, 1);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool StatusErrorDialog::detailsShown() const
{
    // isVisible() would be false as long as the dialog itself is not on screen; isHidden() tells
    // the list's own state.
    return !m_details->isHidden();
}

void StatusErrorDialog::toggleDetails()
{
    const int width = this->width();
    const bool show = m_details->isHidden();
    m_details->setVisible(show);
    if (m_detailsButton)
        m_detailsButton->setText(show ? QStringLiteral("<< &Details") : QStringLiteral("&Details >>"));
    // adjustSize() may change the width as well, so the width saved above is put back and only the
    // height follows the list.
    adjustSize();
    resize(width, sizeHint().height());
}

void StatusErrorDialog::reject()
{
    // Escape and the close box arrive here. QDialog::reject() would return 0, the same as OK, so
    // the Cancel code is given instead.
    done(::DialogCode::Cancel);
}
