#include "browse/DnEditorDialog.h"

#include "connections/SettingsStore.h"
#include "browse/DirectoryTreeBrowseDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DnEditorDialog::DnEditorDialog(QWidget *parent, const QString &dn)
    : CodeDialog(parent, QStringLiteral("DnEditorDialog")), m_result(dn)
{
    setWindowTitle(QStringLiteral("DN Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/DnEditor_16x16.gif")));
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 10, 0, 0);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(412);
    const ConnectionSessionTab *session = MorrickMainApp::currentSession;
    if (session && MorrickMainApp::settingsStore)
        m_combo->addItems(MorrickMainApp::settingsStore->getSearchBases(session->connectionName()));
    m_combo->setEditText(dn);
    grid->addWidget(m_combo, 0, 0);
    m_browse = new QPushButton(QStringLiteral("Browse.."), this);
    m_browse->setAutoDefault(false);
    // The picker browses the current session's directory.
    m_browse->setEnabled(session != nullptr);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        if (!MorrickMainApp::currentSession)
            return;
        DirectoryTreeBrowseDialog picker(m_combo, this, MorrickMainApp::currentSession);
        picker.openDialog();
    });
    grid->addWidget(m_browse, 0, 1);
    layout->addLayout(grid);
    layout->addStretch();

    QPushButton *clearButton = buttonBox()->addButton(QStringLiteral("Clear"), QDialogButtonBox::ActionRole);
    clearButton->setProperty("dialogCode", int(ClearId));
    clearButton->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, m_combo, [this] { m_combo->setEditText(QString()); });
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok, true);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());
}

bool DnEditorDialog::accepted(int code)
{
    if (code == ::DialogCode::Ok)
        m_result = m_combo->currentText();
    return true;
}
