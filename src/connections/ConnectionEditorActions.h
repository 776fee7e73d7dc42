#pragma once

#include "connections/ConnectionEditorFields.h"

#include <QPointer>
#include <QString>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QWidget;
class SettingsStore;

// The three buttons a connection editor carries to try its settings
// without saving them: Test Connection, Fetch Base DNs and Check
// Credentials. Each press builds a temporary record from the fields as
// typed, opens a connection of its own and closes exactly that one, and
// shows the outcome on the button. The Connection Properties dialog runs
// the tasks in their dialog form with its own progress bar and label, the
// New Connection wizard in their wizard form.
class ConnectionEditorActions
{
public:
    enum class Form { Dialog, Wizard };

    // settings: where a host that answered a test joins the recent hosts.
    ConnectionEditorActions(const ConnectionEditorFields &fields, Form form, QProgressBar *bar, QLabel *label,
                            SettingsStore &settings);

    void testConnection(QAbstractButton *button);
    void fetchBaseDns(QAbstractButton *button);
    // The result arrives by a queued call; a result that has not come after
    // ten seconds reads "Error Occured". parent: of the message boxes.
    void checkCredentials(QAbstractButton *button, QWidget *parent);

    static constexpr int CredentialsPolls = 100;
    static constexpr int CredentialsPollMs = 100;
    static QString invalidCredentialsText() { return QStringLiteral("Invalid Credentials - Retry?"); }
    static QString noResultText() { return QStringLiteral("Error Occured"); }
    static QString bindingText() { return QStringLiteral("Binding, Please wait.."); }

private:
    ConnectionEditorFields m_fields;
    Form m_form;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    SettingsStore &m_settings;
};
