/*
 * Builds a search window from a host's session, settings and callbacks, and turns its controls
 * into one search run. The constructor lays out the widgets, fills them from the connection's
 * remembered values and only then connects signals, so filling them does not run the scope
 * handlers. The base is read from the combo when it is needed, while the scope is kept in a member
 * that the radio buttons update. Starting a search takes the filter from the visible tab, passes
 * the run to the host's callback and closes the window.
 */
#include "search/SearchDialog.h"

#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "schema/SchemaCache.h"
#include "search/FilterBuildPane.h"
#include "search/FilterRowTable.h"
#include "search/SearchDialogButtons.h"
#include "session/DirectorySession.h"
#include "ui/ImageCache.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The host is copied into the dialog, because the search and restore steps go back to its session,
// settings and callbacks long after construction.
SearchDialog::SearchDialog(QWidget *parent, const SearchDialogHost &host, bool useSelectedDn)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_host(host)
{
    setWindowTitle(QStringLiteral("Search"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Search_16x16.gif")));
    setModal(false);
    resize(705, 576);
    const QString connection = connectionName();
    SettingsStore *settings = m_host.settings;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);

    auto *main = new QWidget(this);
    auto *grid = new QGridLayout(main);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(new QLabel(QStringLiteral("Search Base:"), main), 0, 0);
    m_base = new QComboBox(main);
    m_base->setEditable(true);
    m_base->setInsertPolicy(QComboBox::NoInsert);
    // The default completer could finish a typed base into a different, recent one; without it the
    // text stays exactly as typed.
    m_base->setCompleter(nullptr);
    m_base->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_base, 0, 1);
    m_browse = new QToolButton(main);
    m_browse->setAutoRaise(true);
    m_browse->setIcon(ImageCache::icon(QStringLiteral("images/Icon_OpenFolder_16x16.gif")));
    m_browse->setToolTip(QStringLiteral("Select Search Base"));
    m_browse->setFixedHeight(23);
    grid->addWidget(m_browse, 0, 2);

    auto *scopes = new QWidget(main);
    auto *scopeColumn = new QVBoxLayout(scopes);
    scopeColumn->setContentsMargins(0, 0, 0, 0);
    m_oneLevel = new QRadioButton(QStringLiteral("One Level"), scopes);
    m_oneLevel->setToolTip(QStringLiteral("Search parent and immediate entries only"));
    m_subtree = new QRadioButton(QStringLiteral("Subtree"), scopes);
    m_subtree->setToolTip(QStringLiteral("Search Parent and its subentries"));
    m_subtree->setChecked(true);
    scopeColumn->addWidget(m_oneLevel);
    scopeColumn->addWidget(m_subtree);
    grid->addWidget(scopes, 1, 0, 1, 3);

    m_tabs = new QTabWidget(main);
    FilterBuildPane::Look look;
    look.joinImage = QStringLiteral("images/Join_11x11.gif");
    look.joinToolTip = QStringLiteral("Add Join Filter");
    look.openText = QStringLiteral("Open Filter");
    look.openToolTip = QStringLiteral("Open Filter");
    look.saveText = QStringLiteral("Save");
    look.saveToolTip = QStringLiteral("Save Filter");
    look.previewLabel = QStringLiteral("Filter Preview:  ");
    look.tableWeight = 196;
    look.previewWeight = 31;
    m_pane = new FilterBuildPane(m_host.session ? m_host.session->schemaCache() : nullptr, look, m_tabs);
    // Wide layout: the shares add up to 96, so at a width of 1000 the "-" column gets the
    // remaining 40. Narrow layout: the columns before "+" take 98 percent, so "+" is cut from 40
    // to 20.
    m_pane->rowTable()->setColumnShares(26, 33, 4);
    m_pane->rowTable()->setOpenTitle(QStringLiteral("   Open File   "));
    m_tabs->addTab(m_pane, QStringLiteral("Build Filter"));
    auto *textPage = new QWidget(m_tabs);
    auto *textLayout = new QVBoxLayout(textPage);
    m_textFilter = new QLineEdit(QStringLiteral("(objectclass=*)"), textPage);
    textLayout->addWidget(m_textFilter);
    textLayout->addStretch(1);
    m_tabs->addTab(textPage, QStringLiteral("Text Filter"));
    grid->addWidget(m_tabs, 2, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(main, 1);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(8);
    // The link target only makes the label clickable; the handler connected below ignores it and
    // opens a fixed help page.
    m_help = new QLabel(QStringLiteral("<a href=\"complexsearch\">Help</a>"), this);
    m_help->setTextFormat(Qt::RichText);
    m_help->setToolTip(QStringLiteral("Online Help"));
    buttons->addWidget(m_help);
    m_restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    m_restore->setToolTip(QStringLiteral("Restore Defaults"));
    // Push buttons in a dialog are auto-default, so without this Enter would press Restore
    // Defaults whenever it had the focus.
    m_restore->setAutoDefault(false);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    m_search = new QPushButton(QStringLiteral("   Search   "), this);
    m_search->setToolTip(QStringLiteral("Search"));
    m_search->setAutoDefault(false);
    // Enter in the base or a filter text starts the search.
    m_search->setDefault(true);
    buttons->addWidget(m_search);
    m_cancel = new QPushButton(QStringLiteral("  Cancel  "), this);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // The base: the selected entry when asked for (or when nothing was
    // remembered), else the most recent base.
    const QStringList bases =
        settings ? LdapDn::displayForms(settings->getSearchBases(connection)) : QStringList{QString()};
    m_base->addItems(bases);
    const QString selected = LdapDn::displayForm(m_host.selectedDn);
    if (!bases.isEmpty()) {
        // Only the edit text changes here; the drop-down still lists just the remembered bases.
        if (useSelectedDn && !selected.isEmpty())
            m_base->setEditText(selected);
        else
            m_base->setCurrentIndex(0);
    } else if (!selected.isEmpty()) {
        m_base->setEditText(selected);
    }
    // This comes before the restore and does not depend on settings, so the pane is set up even
    // when nothing can be restored.
    m_pane->initRows();
    if (settings) {
        // Recorded after the combo was filled, so this window's list does not gain the entry. It
        // is stored even if no search follows.
        if (!selected.isEmpty())
            settings->addSearchBase(connection, selected);
        // A missing or null stored text keeps the "(objectclass=*)" default, while a stored text
        // that is empty but not null replaces it.
        if (const std::optional<QString> text = settings->getTextFilter(connection); text && !text->isNull())
            m_textFilter->setText(*text);
        m_pane->restoreRows(settings->getRawFilters(connection));
    }

    // Switching fires toggled on both buttons, so only the one turned on sets the scope. Connected
    // after Subtree was checked, these handlers leave the initial scope to the member's
    // initializer, 2.
    connect(m_oneLevel, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_scope = 1;
    });
    connect(m_subtree, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_scope = 2;
    });
    // The name is computed when the lambda is called, so it follows later edits of the base.
    m_pane->wireFileTools(m_host.settings, [this] { return proposedFileName(); });
    connect(m_help, &QLabel::linkActivated, this, [] { ProductLinks::open(ProductLinks::Link::SearchHelp); });
    SearchDialogButtons::wire(this, m_host, m_base, m_browse, m_restore, m_search, m_cancel);
}

// Gives an empty name without a session; settings are read and written under whatever this
// returns.
QString SearchDialog::connectionName() const
{
    return m_host.session ? m_host.session->connectionName() : QString();
}

QString SearchDialog::proposedFileName() const
{
    const QString base = m_base->currentText();
    return base.isEmpty() ? QStringLiteral("searchFilter.txt") : base;
}

void SearchDialog::search()
{
    SearchRun run;
    run.base = m_base->currentText();
    run.scope = m_scope;
    const QString connection = connectionName();
    bool start = true;
    // Only the visible tab counts: the other tab's filter is neither run nor recorded.
    if (m_tabs->currentWidget() == m_pane) {
        run.filter = m_pane->recordFilter(m_host.settings, connection);
        // No rows make no filter, and no filter is no search.
        start = !run.filter.isEmpty();
    } else {
        // A typed filter goes as typed, even empty: the server decides.
        run.filter = m_textFilter->text();
        if (m_host.settings)
            m_host.settings->setTextFilter(connection, run.filter);
    }
    // Both callbacks are optional. Constraints are fetched only now, so the run carries their
    // values at the time of the search.
    if (start && m_host.openResultsTab) {
        if (m_host.constraints)
            run.constraints = m_host.constraints();
        m_host.openResultsTab(run);
    }
    // Reached on every path, so the window also closes when an empty row filter started nothing.
    accept();
}

void SearchDialog::restoreDefaults()
{
    m_pane->resetRows();
    m_base->clear();
    // A typed base is not a list item, so the edit text is cleared separately.
    m_base->clearEditText();
    m_oneLevel->setChecked(false);
    // The two radio buttons share a parent and exclude each other, so checking this one unchecks
    // One Level.
    m_subtree->setChecked(true);
    // toggled fires only on a change, so the scope is also set directly for when Subtree was
    // already checked.
    m_scope = 2;
    if (m_host.settings)
        m_host.settings->resetConnectionLists(connectionName());
}
