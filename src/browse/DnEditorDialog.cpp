/*
 * Builds a dialog around an editable combo box and hands back the DN chosen in it. The result
 * starts as the DN passed in and is replaced only in accepted() with the OK code, so typing, Clear
 * and Cancel leave getValue() unchanged. Browse opens a picker that is given the combo box to work
 * on.
 */
#include "browse/DnEditorDialog.h"

#include "browse/DirectoryTreeBrowseDialog.h"
#include "connections/SettingsStore.h"
#include "session/DirectorySession.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DnEditorDialog::DnEditorDialog(QWidget *parent, const QString &dn, DirectorySession *session,
                               const BrowseContext &context)
    : CodeDialog(parent, QStringLiteral("DnEditorDialog")), m_result(dn), m_session(session), m_context(context)
{
    setWindowTitle(QStringLiteral("DN Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/DnEditor_16x16.gif")));
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 10, 0, 0);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Enter in the field must not add the typed text to the list of search bases.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(412);
    if (session && m_context.settings)
        m_combo->addItems(m_context.settings->getSearchBases(session->connectionName()));
    // Set after the items are added, because filling an empty combo box selects its first item and
    // would replace the DN.
    m_combo->setEditText(dn);
    grid->addWidget(m_combo, 0, 0);
    m_browse = new QPushButton(QStringLiteral("Browse.."), this);
    // Push buttons in a dialog are auto-default, so Enter could otherwise press Browse instead of
    // OK.
    m_browse->setAutoDefault(false);
    // The picker browses the session's directory.
    m_browse->setEnabled(session != nullptr);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // The guarded pointer turns null if the session is destroyed while the dialog is open; the
        // button stays enabled then.
        if (!m_session)
            return;
        DirectoryTreeBrowseDialog picker(m_combo, this, m_session, m_context);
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
    // The text is taken as it stands, even when empty or not a DN.
    if (code == ::DialogCode::Ok)
        m_result = m_combo->currentText();
    return true;
}
