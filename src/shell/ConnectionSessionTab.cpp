#include "shell/ConnectionSessionTab.h"

#include "shell/SessionLog.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

ConnectionSessionTab::ConnectionSessionTab(const ConnectionPtr &connection, QWidget *parent)
    : QWidget(parent), m_connection(connection),
      m_sessionLog(new SessionLog(connection ? connection->getConnectionName() : QString(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sash = new QSplitter(Qt::Vertical, this);
    m_upper = new QWidget(m_sash);
    auto *upperLayout = new QVBoxLayout(m_upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    m_innerFolder = new QTabWidget(m_upper);
    upperLayout->addWidget(m_innerFolder);
    m_bottomFolder = new QTabWidget(m_sash);
    m_bottomFolder->hide();
    m_sash->addWidget(m_upper);
    m_sash->addWidget(m_bottomFolder);
    m_sash->setStretchFactor(0, 3);
    m_sash->setStretchFactor(1, 1);
    layout->addWidget(m_sash);
}

ConnectionSessionTab::~ConnectionSessionTab()
{
    closeConnection();
}

QString ConnectionSessionTab::connectionName() const
{
    return m_connection ? m_connection->getConnectionName() : QString();
}

void ConnectionSessionTab::closeConnection()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_disconnect)
        m_disconnect();
}

void ConnectionSessionTab::activateSelectedInnerTab()
{
    // The inner tabs' own activation comes with the directory views.
}
