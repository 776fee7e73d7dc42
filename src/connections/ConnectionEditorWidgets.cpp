#include "connections/ConnectionEditorWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QComboBox *ConnectionEditorWidgets::editableCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QGroupBox *ConnectionEditorWidgets::radioGroup(QWidget *parent, const QString &title,
                                               std::initializer_list<std::pair<QString, QRadioButton **>> radios)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    for (const auto &[text, radio] : radios) {
        *radio = new QRadioButton(text, group);
        layout->addWidget(*radio);
    }
    return group;
}

void ConnectionEditorWidgets::setEnabled(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

QGroupBox *ConnectionEditorWidgets::hostGroup(QWidget *parent, int portWidth, int buttonWidth, HostControls *c)
{
    auto *group = new QGroupBox(QStringLiteral("Host Parameters"), parent);
    auto *g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Hostname:"), group), 0, 0);
    c->host = editableCombo(group);
    g->addWidget(c->host, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Port:"), group), 1, 0);
    c->port = editableCombo(group);
    c->port->setMinimumWidth(portWidth);
    g->addWidget(c->port, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Protocol:"), group), 1, 2, Qt::AlignRight);
    // The protocol is one of its choices: nothing typed by mistake (a
    // password meant for another field) can end up stored as one.
    c->protocol = new QComboBox(group);
    g->addWidget(c->protocol, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Base DN:"), group), 2, 0);
    c->baseDn = editableCombo(group);
    g->addWidget(c->baseDn, 2, 1, 1, 3);
    c->fetchBaseDns = new QPushButton(QStringLiteral("Fetch Base DNs"), group);
    c->testConnection = new QPushButton(QStringLiteral("Test Connection"), group);
    for (QPushButton *button : {c->fetchBaseDns, c->testConnection}) {
        button->setFlat(true);
        button->setMinimumWidth(buttonWidth);
    }
    // One row of their own, so that a long outcome ("Successfull (12) -
    // Retry?") is never cut by the port column's width.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(c->fetchBaseDns);
    buttons->addStretch(1);
    buttons->addWidget(c->testConnection);
    g->addLayout(buttons, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return group;
}
