#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One page of the Preferences window: the page's name in bold over a line,
// then its controls. The window's strip carries Restore Defaults, OK and
// Cancel for the page shown; what each does is the page's own. Pages change
// the settings record in memory only; the settings store writes it at its
// next save.
class PreferencePage : public QWidget
{
    Q_OBJECT
public:
    PreferencePage(const QString &title, QWidget *parent);

    QString title() const { return m_title; }
    QVBoxLayout *contents() const { return m_contents; }

    // Apply: copies the controls into the settings; false when a value is
    // refused (nothing is stored then, and the window stays open).
    bool apply();
    // Puts the page's default values into the controls; stores nothing.
    virtual void restoreDefaults() = 0;
    // OK: true closes the window.
    virtual bool okPressed() { return apply(); }
    // Cancel, before the window closes.
    virtual void cancelPressed() {}

Q_SIGNALS:
    // Values reached the settings: open windows that show them follow.
    void applied();

protected:
    // What apply() stores; false stores nothing.
    virtual bool storeValues() = 0;
    // The page's Apply button at the foot of its controls.
    QPushButton *addApplyButton(const QString &label = QStringLiteral("   Apply   "));
    // A bold heading in the page's font family.
    static QLabel *boldLabel(const QString &text, QWidget *parent, int pointSize = 0);

private:
    QString m_title;
    QVBoxLayout *m_contents;
};
