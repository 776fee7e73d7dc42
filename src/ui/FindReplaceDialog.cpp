/*
 * Builds the search window and links its controls to a FindReplaceAdapter and the text viewer. A
 * search reads the options, works out a start offset from the viewer's caret, asks the adapter for
 * a match and selects it in the viewer. That selection is shared state: replaceCurrent hands it
 * back to the adapter, which refuses it if it is no longer the last match. The replace buttons
 * follow the outcome of each completed search. disposeControls ends the dialog's use by dropping
 * adapter and viewer.
 */
#include "ui/FindReplaceDialog.h"

#include "ui/Prompts.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

FindReplaceDialog::FindReplaceDialog(QWidget *parent, QTextDocument *document, QPlainTextEdit *viewer)
    : QDialog(parent), m_adapter(std::make_unique<FindReplaceAdapter>(document)), m_viewer(viewer)
{
    setWindowTitle(QStringLiteral("Find/Replace"));
    setModal(false);
    // Closing only hides the window, so the object outlives openAndWait and remains its creator's
    // to delete.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *outer = new QGridLayout(this);
    auto *left = new QWidget(this);
    auto *grid = new QGridLayout(left);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("&Find:"), left), 0, 0);
    m_findField = new QLineEdit(left);
    grid->addWidget(m_findField, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("R&eplace With:"), left), 1, 0);
    m_replaceField = new QLineEdit(left);
    grid->addWidget(m_replaceField, 1, 1, 1, 3);
    // The labels were added without keeping pointers, so they are fetched from their grid cells.
    // The buddy makes a label's mnemonic move the focus to its field.
    static_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget())->setBuddy(m_findField);
    static_cast<QLabel *>(grid->itemAtPosition(1, 0)->widget())->setBuddy(m_replaceField);

    auto *options = new QGroupBox(QStringLiteral("Options"), left);
    auto *optionsLayout = new QVBoxLayout(options);
    m_matchCase = new QCheckBox(QStringLiteral("&Match Case"), options);
    m_wholeWord = new QCheckBox(QStringLiteral("&Whole Word"), options);
    m_regularExpression = new QCheckBox(QStringLiteral("Regular Expression"), options);
    optionsLayout->addWidget(m_matchCase);
    optionsLayout->addWidget(m_wholeWord);
    optionsLayout->addWidget(m_regularExpression);
    grid->addWidget(options, 2, 0, 1, 2);

    auto *direction = new QGroupBox(QStringLiteral("Direction"), left);
    auto *directionLayout = new QVBoxLayout(direction);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_down = new QRadioButton(QStringLiteral("D&own"), direction);
    // Both radio buttons have the same parent, so Qt keeps them exclusive, and checking this one
    // makes downward the initial direction.
    m_down->setChecked(true);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    grid->addWidget(direction, 2, 2, 1, 2);
    outer->addWidget(left, 0, 0);

    auto *right = new QWidget(this);
    auto *buttons = new QVBoxLayout(right);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_findButton = new QPushButton(QStringLiteral("&Find:"), right);
    m_replaceButton = new QPushButton(QStringLiteral("&Replace"), right);
    m_replaceFindButton = new QPushButton(QStringLiteral("Replace/Fin&d"), right);
    m_closeButton = new QPushButton(QStringLiteral("Close"), right);
    for (QPushButton *button : {m_findButton, m_replaceButton, m_replaceFindButton, m_closeButton}) {
        // Without this, a push button in a QDialog becomes the default as it gets the focus; Enter
        // is meant to stay with the button chosen by setDefault below.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    outer->addWidget(right, 0, 1);

    connect(m_findButton, &QPushButton::clicked, this, &FindReplaceDialog::findFromControls);
    connect(m_replaceButton, &QPushButton::clicked, this, [this] {
        replaceCurrent(m_replaceField->text());
        // The adapter forgets its match after replacing, so a second Replace would have nothing to
        // work on until the next search.
        enableReplaceButtons(false);
    });
    // The order matters: the replacement needs the match that the following search overwrites.
    connect(m_replaceFindButton, &QPushButton::clicked, this, [this] {
        replaceCurrent(m_replaceField->text());
        findFromControls();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &FindReplaceDialog::disposeControls);
    // Once the search text is edited, the remembered match may no longer fit it, so replacing
    // waits for a new search.
    connect(m_findField, &QLineEdit::textChanged, this, [this] { enableReplaceButtons(false); });

    m_findField->setFocus();
    enableReplaceButtons(false);
    m_findButton->setDefault(true);
    adjustSize();
}

// Runs a nested event loop, so the caller is held here while the editor and this window go on
// handling events. The finished signal ends it, whether it comes from disposeControls or from
// QDialog's own closing by Escape or the window frame.
void FindReplaceDialog::openAndWait()
{
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    m_findField->setFocus();
    loop.exec();
}

void FindReplaceDialog::findFromControls()
{
    find(m_findField->text(), m_down->isChecked(), m_matchCase->isChecked(), m_wholeWord->isChecked(),
         m_regularExpression->isChecked());
}

void FindReplaceDialog::find(const QString &text, bool downward, bool matchCase, bool wholeWord,
                             bool regularExpression)
{
    // Refused before the adapter is asked, because its regular expression branch does not look at
    // wholeWord.
    if (wholeWord && regularExpression) {
        showError(QStringLiteral("You can't search on both Whole Words and Regular Expressions"));
        return;
    }
    if (!m_viewer || !m_adapter)
        return;
    const QTextCursor caret = m_viewer->textCursor();
    // After a match the caret stands at its end, so a downward search goes on from there. For a
    // match at 4 of length 3, downward starts at 7 and upward at 3.
    int start = caret.position();
    // Upward, a search must start before the selected (last found) match to
    // move on to an earlier one.
    if (!downward)
        start = (caret.hasSelection() ? caret.selectionStart() : caret.position()) - 1;
    const int length = m_viewer->document()->characterCount() - 1;
    // Brings start into the document: with 10 characters, a caret at 10 gives 9. An empty document
    // gives -1 here, which the next test raises to 0.
    if (start >= length)
        start = length - 1;
    if (start < 0)
        start = 0;
    FindReplaceAdapter::Match match;
    try {
        match = m_adapter->find(start, text, downward, matchCase, wholeWord, regularExpression);
    } catch (const PatternError &error) {
        showError(QString::fromStdString(error.what()));
        return;
    }
    if (match.found()) {
        // The anchor goes to the start of the match and the caret to its end, which the start
        // calculation above relies on in the next search.
        QTextCursor selection(m_viewer->document());
        selection.setPosition(match.offset);
        selection.setPosition(match.offset + match.length, QTextCursor::KeepAnchor);
        m_viewer->setTextCursor(selection);
    }
    enableReplaceButtons(match.found());
}

void FindReplaceDialog::replaceCurrent(const QString &text)
{
    if (!m_adapter || !m_viewer)
        return;
    const QTextCursor caret = m_viewer->textCursor();
    // Without a selection the offset is -1, which never equals a found match, so the adapter
    // declines and the replace buttons are turned off.
    const FindReplaceAdapter::Match selected{caret.hasSelection() ? caret.selectionStart() : -1,
                                             caret.selectionEnd() - caret.selectionStart()};
    const FindReplaceAdapter::Match replaced = m_adapter->replace(text, selected);
    if (!replaced.found()) {
        enableReplaceButtons(false);
        return;
    }
    // Selects the inserted text with the caret at its end, the position from which a following
    // downward search reads its start. An empty replacement leaves just a caret.
    QTextCursor selection(m_viewer->document());
    selection.setPosition(replaced.offset);
    selection.setPosition(replaced.offset + replaced.length, QTextCursor::KeepAnchor);
    m_viewer->setTextCursor(selection);
}

void FindReplaceDialog::enableReplaceButtons(bool enabled)
{
    m_replaceButton->setEnabled(enabled);
    m_replaceFindButton->setEnabled(enabled);
}

// With adapter and viewer gone, later calls of find or replaceCurrent return without effect.
// done(0) comes last: it hides the window and emits finished, which releases openAndWait.
void FindReplaceDialog::disposeControls()
{
    m_adapter.reset();
    m_viewer = nullptr;
    m_findButton->setEnabled(false);
    enableReplaceButtons(false);
    done(0);
}

void FindReplaceDialog::showError(const QString &message)
{
    Prompts::ask(PromptRequest{QStringLiteral("FindReplaceError"), QStringLiteral("Error"), message, QString()},
                 [&] {
                     QMessageBox::critical(parentWidget(), QStringLiteral("Error"), message);
                     return 0;
                 });
}
