#pragma once

#include "shell/PreferencePage.h"

class Preferences;
class QComboBox;
class QLabel;
class QLineEdit;

// The two test servers the welcome tab offers for a trial connection: a
// plain one and a TLS one, host and port each. A host must be given; ports
// are free text, and one that is not a number fails at the connect.
class TestConnectionsPage : public PreferencePage
{
    Q_OBJECT
public:
    TestConnectionsPage(Preferences &preferences, QWidget *parent);

    void restoreDefaults() override;

    QLineEdit *hostField(int server) const { return server == 1 ? m_host1 : m_host2; }
    QComboBox *portField(int server) const { return server == 1 ? m_port1 : m_port2; }
    QLabel *messageLine() const { return m_message; }

    static QString introText()
    {
        return QStringLiteral("Here you can configure the test connections options displayed on the welcome page");
    }

protected:
    bool storeValues() override;

private:
    void showError(const QString &text);

    Preferences &m_preferences;
    QLabel *m_message;
    QLineEdit *m_host1;
    QComboBox *m_port1;
    QLineEdit *m_host2;
    QComboBox *m_port2;
};
