/*
 * Builds a preference page with a host and a port for each of two test servers. The fields are
 * filled from a Preferences object that the page holds by reference. storeValues checks both hosts
 * and then writes the four values back, while restoreDefaults touches the widgets alone. Edits and
 * defaults therefore reach the preferences only once storeValues succeeds.
 */
#include "shell/TestConnectionsPage.h"

#include "connections/Preferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TestConnectionsPage::TestConnectionsPage(Preferences &preferences, QWidget *parent)
    : PreferencePage(QStringLiteral("Test Connection"), parent), m_preferences(preferences)
{
    m_message = new QLabel(introText(), this);
    m_message->setObjectName(QStringLiteral("messageLine"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    contents()->addWidget(m_message);

    // The last two parameters are references to the member pointers, so one lambda can build both
    // blocks and still leave each field in its own member.
    auto block = [this](const QString &heading, const QString &host, const QString &port, QLineEdit *&hostField,
                        QComboBox *&portField) {
        contents()->addSpacing(10);
        contents()->addWidget(boldLabel(heading, this));
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Hostname:"), this), 0, 0);
        hostField = new QLineEdit(host, this);
        grid->addWidget(hostField, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 0);
        portField = new QComboBox(this);
        // Editable, so that a port outside the list, such as 1389, can be stored and typed;
        // setEditText then shows it without adding an item.
        portField->setEditable(true);
        portField->addItems({QStringLiteral("389"), QStringLiteral("636")});
        portField->setEditText(port);
        grid->addWidget(portField, 1, 1);
        grid->setColumnStretch(1, 1);
        contents()->addLayout(grid);
    };
    block(QStringLiteral("Test Server1 (Non-SSL)"), preferences.testServer1HostName, preferences.testServer1Port,
          m_host1, m_port1);
    block(QStringLiteral("Test Server2 (SSL)"), preferences.testServer2HostName, preferences.testServer2Port,
          m_host2, m_port2);
    addApplyButton();
}

// The error takes the place of the introduction, since both share the one message label.
void TestConnectionsPage::showError(const QString &text)
{
    m_message->setText(text);
    m_message->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
}

bool TestConnectionsPage::storeValues()
{
    // A host of blanks is a host the user typed: kept as it is.
    if (m_host1->text().isEmpty()) {
        showError(QStringLiteral("Please provide host name for test server1"));
        return false;
    }
    if (m_host2->text().isEmpty()) {
        showError(QStringLiteral("Please provide host name for test server2"));
        return false;
    }
    // Reached only when both hosts are given: a missing second host leaves the first server's
    // preferences unchanged as well.
    m_preferences.testServer1HostName = m_host1->text();
    m_preferences.testServer1Port = m_port1->currentText();
    m_preferences.testServer2HostName = m_host2->text();
    m_preferences.testServer2Port = m_port2->currentText();
    return true;
}

void TestConnectionsPage::restoreDefaults()
{
    // A default-constructed Preferences supplies the values.
    const Preferences defaults;
    m_host1->setText(defaults.testServer1HostName);
    m_port1->setEditText(defaults.testServer1Port);
    m_host2->setText(defaults.testServer2HostName);
    m_port2->setEditText(defaults.testServer2Port);
}
