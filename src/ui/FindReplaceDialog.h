/*
 * Declares a window that holds its own search adapter but only watches the viewer it works on. The
 * public operations take their input as parameters, so they can be called without the buttons, and
 * the accessors expose the controls themselves.
 */
#pragma once

#include "ui/FindReplaceAdapter.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The "Find/Replace" window over the document a text viewer shows. It is not
// modal: the editor stays usable while it is open.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    // The adapter searches document while caret and selection belong to viewer, so offsets agree
    // only if document is the one viewer shows.
    FindReplaceDialog(QWidget *parent, QTextDocument *document, QPlainTextEdit *viewer);

    // Shows the window and returns when it is gone.
    void openAndWait();

    void find(const QString &text, bool downward, bool matchCase, bool wholeWord, bool regularExpression);
    void replaceCurrent(const QString &text);
    void enableReplaceButtons(bool enabled);
    void disposeControls();
    void showError(const QString &message);

    QLineEdit *findField() const { return m_findField; }
    QLineEdit *replaceField() const { return m_replaceField; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wholeWordBox() const { return m_wholeWord; }
    QCheckBox *regularExpressionBox() const { return m_regularExpression; }
    QRadioButton *upButton() const { return m_up; }
    QRadioButton *downButton() const { return m_down; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceFindButton() const { return m_replaceFindButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    // Reads the current controls and passes them to find; both Find and Replace/Find end up here.
    void findFromControls();

    // Null after disposeControls, which find and replaceCurrent test for.
    std::unique_ptr<FindReplaceAdapter> m_adapter;
    // Becomes null by itself if the viewer is destroyed while this window is still open.
    QPointer<QPlainTextEdit> m_viewer;
    QLineEdit *m_findField;
    QLineEdit *m_replaceField;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regularExpression;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QPushButton *m_findButton;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceFindButton;
    QPushButton *m_closeButton;
};
