/*
 * Builds a modal dialog of message, bar, caption and button row, and tells a close by the user
 * from one by the job. Cancel just emits cancelClicked and leaves the window open. A close made
 * through closeByJob() is silent, while a close from the window itself emits closedByUser once.
 * Two flags decide this, and neither is ever reset, so a window serves one run.
 */
#include "ui/JobProgressWindow.h"

#include "ui/ImageCache.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

JobProgressWindow::JobProgressWindow(QWidget *parent, const QString &title, const QString &progressText)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    setWindowModality(Qt::ApplicationModal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *panel = new QWidget(this);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    m_message = new QLabel(progressText.isEmpty() ? QStringLiteral("Operation in progress, please wait.....")
                                                      : progressText,
                               panel);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_bar = new QProgressBar(panel);
    m_bar->setRange(0, kSteps);
    m_bar->setValue(0);
    m_caption = new QLabel(panel);
    // Captions carry DNs from the server.
    m_caption->setTextFormat(Qt::PlainText);
    panelLayout->addWidget(m_message);
    panelLayout->addWidget(m_bar);
    panelLayout->addWidget(m_caption);
    outer->addWidget(panel);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(separator);

    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(8, 8, 8, 8);
    m_buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("   Cancel   "), this);
    // Without this, Enter could press Cancel, since buttons in a dialog are auto-default.
    m_cancel->setAutoDefault(false);
    m_buttons->addWidget(m_cancel);
    outer->addLayout(m_buttons);
    connect(m_cancel, &QPushButton::clicked, this, &JobProgressWindow::cancelClicked);

    resize(480, 173);
    WindowPlacement::centreOnPrimaryScreen(this);
}

QPushButton *JobProgressWindow::addButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setAutoDefault(false);
    // Cancel stays last: with the stretch and Cancel the count is 2, so the first new button goes
    // to index 1 and the next to index 2.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

void JobProgressWindow::closeByJob()
{
    // Must be set before close(), which runs closeEvent() at once.
    m_closingByJob = true;
    close();
}

void JobProgressWindow::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent() calls reject() on a visible dialog, so both handlers run for one close
    // and m_closeReported stops a second signal.
    if (!m_closingByJob && !m_closeReported) {
        m_closeReported = true;
        Q_EMIT closedByUser();
    }
    QDialog::closeEvent(event);
}

void JobProgressWindow::reject()
{
    // Escape and the close box end up here; both are the user's close.
    if (!m_closingByJob && !m_closeReported) {
        // Set before the signal, so a slot that closes the window again causes no second report.
        m_closeReported = true;
        Q_EMIT closedByUser();
    }
    QDialog::reject();
}
