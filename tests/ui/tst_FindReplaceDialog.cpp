/*
 * Checks searching and replacing in a text editor through the buttons and options of the find
 * dialog. Each test gets a new editor with the same three lines and a dialog working on that
 * editor's document; the result is read from the editor's selection, which the dialog sets to the
 * match. Prompts are answered automatically and kept as text, so the tests can also check that no
 * error was raised. Expected positions count characters from the start of the text, so they depend
 * on the exact wording set in init().
 */
#include "ui/FindReplaceDialog.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

class TestFindReplaceDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void findsByTheOptions_data();
    void findsByTheOptions();
    void searchesUpAndDownWithoutWrap();
    void replaceButtons();
    void replaceOnlyTheMatchStillThere_data();
    void replaceOnlyTheMatchStillThere();
    void optionErrorsAreShown();
    void closeLeavesTheEditorUsable();

private:
    QPlainTextEdit *m_editor = nullptr;
    FindReplaceDialog *m_dialog = nullptr;
    // Each prompt as "title: message", in the order raised.
    QStringList m_errors;
};

// Runs before each test and before each row of a table, so no row sees another's text or options.
void TestFindReplaceDialog::init()
{
    m_editor = new QPlainTextEdit;
    // The second line starts at 22, after 21 characters and a line break, and the third at 58.
    // "cn" occurs at 7 and at 51.
    m_editor->setPlainText("Select cn FROM people\nselect sn from persons where cn='x'\nselected");
    m_dialog = new FindReplaceDialog(nullptr, m_editor->document(), m_editor);
    m_dialog->show();
    Prompts::setAnswerer([this](const PromptRequest &request) {
        m_errors << request.title + ": " + request.message;
        return 0;
    });
}

void TestFindReplaceDialog::cleanup()
{
    Prompts::setAnswerer({});
    m_errors.clear();
    // The dialog goes first because it was given the editor and its document. Neither has a
    // parent, so the test deletes both.
    delete m_dialog;
    delete m_editor;
}

// textCursor() returns a copy, so the move has no effect until the cursor is set back. Setting a
// position also drops any selection.
static void setCaret(QPlainTextEdit *editor, int position)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
}

void TestFindReplaceDialog::findsByTheOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("regex");
    // -1 means that no match is expected.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::newRow("ignoring case") << "SELECT" << false << false << false << 0 << 6;
    QTest::newRow("matching case") << "select" << true << false << false << 22 << 6;
    // "person" occurs only as part of "persons", so as a whole word it is not found.
    QTest::newRow("whole word skips 'persons'") << "person" << false << true << false << -1 << 0;
    QTest::newRow("whole word") << "cn" << false << true << false << 7 << 2;
    // Matches "sons", the end of "persons": that word starts at 37 and its first s is at 40.
    // Neither "select" nor "sn" fits, since an s must end the match.
    QTest::newRow("regex") << "s[a-z]+s" << true << false << true << 40 << 4;
    // The anchors hold for each line and not for the whole text, so only the last line,
    // "selected", matches.
    QTest::newRow("regex ignoring case") << "^SEL\\w+$" << false << false << true << 58 << 8;
    QTest::newRow("not found") << "nothing" << false << false << false << -1 << 0;
}

void TestFindReplaceDialog::findsByTheOptions()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, regex);
    QFETCH(int, offset);
    QFETCH(int, length);
    // The search starts at the caret, so it is put at the beginning to make the first match in the
    // text the expected one.
    setCaret(m_editor, 0);
    QTest::keyClicks(m_dialog->findField(), text);
    m_dialog->matchCaseBox()->setChecked(matchCase);
    m_dialog->wholeWordBox()->setChecked(wholeWord);
    m_dialog->regularExpressionBox()->setChecked(regex);
    m_dialog->findButton()->click();
    const QTextCursor cursor = m_editor->textCursor();
    // A failed search must not move the caret, and with no match there is nothing for Replace to
    // act on.
    if (offset < 0) {
        QVERIFY(!cursor.hasSelection());
        QCOMPARE(cursor.position(), 0);
        QVERIFY(!m_dialog->replaceButton()->isEnabled());
    } else {
        QCOMPARE(cursor.selectionStart(), offset);
        QCOMPARE(cursor.selectionEnd() - cursor.selectionStart(), length);
        QVERIFY(m_dialog->replaceButton()->isEnabled());
        QVERIFY(m_dialog->replaceFindButton()->isEnabled());
    }
    // Finding nothing is an ordinary result and raises no prompt.
    QVERIFY(m_errors.isEmpty());
}

void TestFindReplaceDialog::searchesUpAndDownWithoutWrap()
{
    QTest::keyClicks(m_dialog->findField(), "cn");
    setCaret(m_editor, 0);
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 7);
    // The search goes on from the match just selected, so a second click finds the "cn" at 51 and
    // not the one at 7 again.
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 51);
    // No wrap-around at the end: the selection stays as it was.
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 51);
    // The old match is still selected, but the last search failed, so Replace is off.
    QVERIFY(!m_dialog->replaceButton()->isEnabled());

    m_dialog->upButton()->setChecked(true);
    // characterCount() includes the final paragraph separator. The text has 66 characters and the
    // count is 67, so 66 is the last valid caret position.
    setCaret(m_editor, m_editor->document()->characterCount() - 1);
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 51);
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 7);
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectionStart(), 7);
    QVERIFY(!m_dialog->replaceButton()->isEnabled());
}

void TestFindReplaceDialog::replaceButtons()
{
    QVERIFY(!m_dialog->replaceButton()->isEnabled());
    QTest::keyClicks(m_dialog->findField(), "cn");
    // "$1" would be a group reference in many regular expression tools; here it must be inserted
    // as typed, even in regular expression mode.
    QTest::keyClicks(m_dialog->replaceField(), "$1 uid");
    m_dialog->regularExpressionBox()->setChecked(true);
    setCaret(m_editor, 0);
    m_dialog->findButton()->click();
    // Does two steps in one click: it replaces the match at 7, then searches on and selects the
    // next "cn".
    m_dialog->replaceFindButton()->click();
    // Replaced literally, and the next match is selected.
    QVERIFY(m_editor->toPlainText().startsWith("Select $1 uid FROM"));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("cn"));
    m_dialog->replaceButton()->click();
    QVERIFY(m_editor->toPlainText().contains("where $1 uid='x'"));
    // Replacing uses up the match, so both replace buttons stay off until another search succeeds.
    QVERIFY(!m_dialog->replaceButton()->isEnabled());
    QVERIFY(!m_dialog->replaceFindButton()->isEnabled());
    m_dialog->findField()->setText("uid");
    setCaret(m_editor, 0);
    m_dialog->findButton()->click();
    QVERIFY(m_dialog->replaceButton()->isEnabled());
    // Editing the search text makes the found match out of date, so Replace must go off although
    // the text is still selected.
    QTest::keyClick(m_dialog->findField(), Qt::Key_Backspace);
    QVERIFY(!m_dialog->replaceButton()->isEnabled());
}

void TestFindReplaceDialog::replaceOnlyTheMatchStillThere_data()
{
    // Selects the change made between Find and Replace: 0 inserts text before the match, 1 edits
    // the match, 2 only moves the caret.
    QTest::addColumn<int>("change");
    QTest::newRow("text typed before the match") << 0;
    QTest::newRow("the match itself edited") << 1;
    QTest::newRow("the caret moved away") << 2;
}

void TestFindReplaceDialog::replaceOnlyTheMatchStillThere()
{
    QFETCH(int, change);
    m_editor->setPlainText("Select cn FROM people");
    QTest::keyClicks(m_dialog->findField(), "cn");
    QTest::keyClicks(m_dialog->replaceField(), "uid");
    setCaret(m_editor, 0);
    m_dialog->findButton()->click();
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("cn"));
    // A separate cursor on the document, starting at position 0. It edits the text without going
    // through the editor's own caret.
    QTextCursor edit(m_editor->document());
    if (change == 0) {
        // Three characters at the start move the match from 7 to 10. The word is intact, yet
        // Replace must still leave it alone.
        edit.insertText("-- ");
    } else if (change == 1) {
        // Positions 7 to 9 span "cn", so the insert turns the found word into "sn".
        edit.setPosition(7);
        edit.setPosition(9, QTextCursor::KeepAnchor);
        edit.insertText("sn");
    }
    // Taken after the edit, so the comparison at the end sees only what the Replace click does.
    const QString before = m_editor->toPlainText();
    if (change == 2)
        setCaret(m_editor, 14);
    m_dialog->replaceButton()->click();
    QCOMPARE(m_editor->toPlainText(), before);
}

void TestFindReplaceDialog::optionErrorsAreShown()
{
    setCaret(m_editor, 0);
    // Whole words and regular expressions exclude each other. Both boxes can be ticked, and the
    // conflict is reported only when Find is clicked.
    m_dialog->wholeWordBox()->setChecked(true);
    m_dialog->regularExpressionBox()->setChecked(true);
    QTest::keyClicks(m_dialog->findField(), "cn");
    m_dialog->findButton()->click();
    QCOMPARE(m_errors, QStringList{"Error: You can't search on both Whole Words and Regular Expressions"});
    QVERIFY(!m_editor->textCursor().hasSelection());

    m_errors.clear();
    m_dialog->wholeWordBox()->setChecked(false);
    m_dialog->findField()->setText("(unclosed");
    m_dialog->findButton()->click();
    QCOMPARE(m_errors.size(), 1);
    // Only the start of the message is compared, as the regular expression library supplies the
    // wording.
    QVERIFY2(m_errors[0].startsWith("Error: missing closing parenthesis"), qPrintable(m_errors[0]));
    // An error leaves the dialog open, so the user can correct the input and search again.
    QVERIFY(m_dialog->isVisible());
}

void TestFindReplaceDialog::closeLeavesTheEditorUsable()
{
    bool returned = false;
    // openAndWait() blocks until the dialog closes, so the click must be queued first.
    QTimer::singleShot(0, m_dialog, [this] { m_dialog->closeButton()->click(); });
    m_dialog->openAndWait();
    // Getting here is the real check: if the wait did not end with the dialog, the test would hang
    // on the line above.
    returned = true;
    QVERIFY(returned);
    QVERIFY(!m_dialog->isVisible());
    // The dialog worked on this editor, so typing here shows that it accepts input again once the
    // dialog has closed.
    QTest::keyClicks(m_editor, "still editable ");
    QVERIFY(m_editor->toPlainText().contains("still editable"));

    // A second dialog on the same document is ended by reject(), the path the Escape key takes,
    // which has to end the wait just as the Close button does.
    FindReplaceDialog other(nullptr, m_editor->document(), m_editor);
    QTimer::singleShot(0, &other, [&other] { other.reject(); });
    other.openAndWait();
    QVERIFY(!other.isVisible());
}

QTEST_MAIN(TestFindReplaceDialog)
#include "tst_FindReplaceDialog.moc"
