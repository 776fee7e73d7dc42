#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
struct SearchTabRequest;

// The quick search bar of the main window's tool bar "7": an attribute, an
// operator and a value make a filter that is run, as the user typed it, over
// the current session's base DN into a new "  Search Results " tab. The
// filter is the user's own query under the user's own bind and goes only to
// the server as the search filter. User-interface thread only.
class QuickSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit QuickSearchBar(QWidget *parent = nullptr);

    // "(!(A=V))" for "!=", otherwise "(A O V)" with nothing trimmed or escaped.
    static QString filterText(const QString &attribute, const QString &op, const QString &value);
    static QStringList operators();
    static QString operatorImage(const QString &op);
    // What Find Now would ask of the current session, with the "Max Results:"
    // value as its size limit.
    static SearchTabRequest requestFor(const QString &filter);

    QComboBox *attributeBox() const { return m_attributes; }
    QToolButton *operatorButton() const { return m_operator; }
    QMenu *operatorMenu() const { return m_operatorMenu; }
    QLineEdit *valueField() const { return m_value; }
    QToolButton *findNowButton() const { return m_findNow; }
    QToolButton *clearButton() const { return m_clear; }

    void chooseOperator(const QString &op);
    // Builds and keeps the filter; with a current session opens its results tab.
    void findNow();

    // The "Max Results:" field of tool bar "10".
    static QWidget *createMaxResultsField(QWidget *parent);

private:
    QComboBox *m_attributes;
    QToolButton *m_operator;
    QMenu *m_operatorMenu;
    QLineEdit *m_value;
    QToolButton *m_findNow;
    QToolButton *m_clear;
};
