/*
 * Builds the search window in code and turns the state of its widgets into one SearchRun. The
 * constructor lays out the widgets, fills them from the connection's settings and connects the
 * signals last. search() takes the filter from the current tab, adds the constraints from
 * searchConstraints() and passes the run to the host's openResultsTab callback. The host's
 * session, settings and callbacks are optional, so the code tests for them before calling through
 * them.
 */
#include "search/AdvancedSearchDialog.h"

#include "connections/ConnectionDO.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapSearchConstraints.h"
#include "search/FilterBuildPane.h"
#include "search/FilterRowTable.h"
#include "search/SearchDialogButtons.h"
#include "session/DirectorySession.h"
#include "ui/ImageCache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Kept as text because they go straight into line edits. The constructor and restoreDefaults()
// share them, so both show the same limits.
const QString defaultCountLimit = QStringLiteral("1000");
const QString defaultTimeLimit = QStringLiteral("0");

// Writes one pointer per label into the caller's array, which must have room for them all, and
// needs at least one label because the first button is checked. The buttons fill two columns, so
// index 3 lands in row 1, column 1. Sharing the group box as parent makes them mutually exclusive.
QGroupBox *radioGroup(const QString &title, const QStringList &labels, QRadioButton **buttons, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < labels.size(); ++i) {
        buttons[i] = new QRadioButton(labels[i], group);
        grid->addWidget(buttons[i], i / 2, i % 2);
    }
    buttons[0]->setChecked(true);
    return group;
}

// Limits are whole numbers of entries and seconds.
QLineEdit *limitField(const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    // An empty field is allowed and reads as 0 through toInt(). Nine digits give at most
    // 999999999, which still fits an int.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), field));
    field->setFixedWidth(65);
    return field;
}

} // namespace

AdvancedSearchDialog::AdvancedSearchDialog(QWidget *parent, const SearchDialogHost &host)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_host(host)
{
    setWindowTitle(QStringLiteral("Search"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Search_16x16.gif")));
    setModal(false);
    resize(677, 629);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title band, as the program's wizards have it.
    auto *band = new QWidget(this);
    // Without this the band would not paint its palette's white background.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(5, 5, 2, 0);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Search"), band);
    QFont bold = title->font();
    bold.setPointSize(10);
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    auto *description = new QLabel(QStringLiteral("Please define search parameters to search"), band);
    description->setContentsMargins(15, 0, 0, 0);
    texts->addWidget(description);
    texts->addStretch(1);
    bandLayout->addLayout(texts, 1);
    auto *banner = new QLabel(band);
    banner->setPixmap(ImageCache::pixmap(QStringLiteral("images/NewConnectionWizard_64x64.bmp")));
    bandLayout->addWidget(banner, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(band);
    auto *bandLine = new QFrame(this);
    bandLine->setFrameShape(QFrame::HLine);
    bandLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bandLine);

    auto *main = new QWidget(this);
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(14, 8, 14, 4);
    auto *baseRow = new QGridLayout;
    baseRow->addWidget(new QLabel(QStringLiteral("Search Base:"), main), 0, 0);
    m_base = new QComboBox(main);
    m_base->setEditable(true);
    // Pressing Enter adds no typed base to the list, and without a completer a half-typed DN is
    // not completed into a remembered one.
    m_base->setInsertPolicy(QComboBox::NoInsert);
    m_base->setCompleter(nullptr);
    m_base->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    baseRow->addWidget(m_base, 0, 1);
    m_browse = new QToolButton(main);
    m_browse->setAutoRaise(true);
    m_browse->setIcon(ImageCache::icon(QStringLiteral("images/Search_16x16.gif")));
    m_browse->setToolTip(QStringLiteral("Select Search Base"));
    baseRow->addWidget(m_browse, 0, 2);
    m_referrals = new QCheckBox(QStringLiteral("Enable Referrals"), main);
    m_referrals->setChecked(true);
    baseRow->addWidget(m_referrals, 1, 1);
    baseRow->setColumnStretch(1, 1);
    mainLayout->addLayout(baseRow);

    auto *groups = new QHBoxLayout;
    QRadioButton *scopeOrder[3];
    groups->addWidget(radioGroup(QStringLiteral("Search Scope"),
                                 {QStringLiteral("Base"), QStringLiteral("One Level"), QStringLiteral("Subtree")},
                                 scopeOrder, main));
    for (int i = 0; i < 3; ++i)
        m_scopes[i] = scopeOrder[i];
    // radioGroup() has just checked "Base", so Subtree is checked here to match the initial
    // m_scope of 2. The toggled handlers are connected further down, so neither change reaches
    // m_scope.
    m_scopes[2]->setChecked(true);

    auto *limits = new QGroupBox(QStringLiteral("Search Limits"), main);
    auto *limitGrid = new QGridLayout(limits);
    limitGrid->setContentsMargins(8, 4, 8, 4);
    m_countLimit = limitField(defaultCountLimit, limits);
    m_timeLimit = limitField(defaultTimeLimit, limits);
    limitGrid->addWidget(new QLabel(QStringLiteral("Count Limit:"), limits), 0, 0);
    limitGrid->addWidget(m_countLimit, 0, 1);
    limitGrid->addWidget(new QLabel(QStringLiteral("Time Limit:"), limits), 1, 0);
    limitGrid->addWidget(m_timeLimit, 1, 1);
    groups->addWidget(limits);
    // The label order carries meaning: searchConstraints() reads these buttons, and the referral
    // handlers below, by index. Reordering the labels means changing the indexes there and in
    // restoreDefaults().
    groups->addWidget(radioGroup(QStringLiteral("Dereference Aliases"),
                                 {QStringLiteral("Never"), QStringLiteral("Searching"), QStringLiteral("Finding"),
                                  QStringLiteral("Always")},
                                 m_aliases, main));
    groups->addWidget(radioGroup(QStringLiteral("Referral Handler"),
                                 {QStringLiteral("Default"), QStringLiteral("Bind"), QStringLiteral("Auth"),
                                  QStringLiteral("Rebind")},
                                 m_handlers, main));
    mainLayout->addLayout(groups);

    m_tabs = new QTabWidget(main);
    FilterBuildPane::Look look;
    look.joinImage = QStringLiteral("images/Join_16x16.gif");
    look.openText = QStringLiteral("Open");
    look.openToolTip = QStringLiteral("Filter History");
    look.saveText = QStringLiteral("Save");
    look.saveToolTip = QStringLiteral("Save");
    look.previewScrolls = false;
    look.tableWeight = 311;
    look.previewWeight = 38;
    m_pane = new FilterBuildPane(m_host.session ? m_host.session->schemaCache() : nullptr, look, m_tabs);
    m_pane->rowTable()->setColumnShares(26, 32, 4);
    m_pane->rowTable()->setAttributeChoiceOnly(true);
    m_tabs->addTab(m_pane, QStringLiteral("Build Filter"));
    auto *textPage = new QWidget(m_tabs);
    auto *textLayout = new QVBoxLayout(textPage);
    m_textFilter = new QLineEdit(textPage);
    textLayout->addWidget(m_textFilter);
    textLayout->addStretch(1);
    m_tabs->addTab(textPage, QStringLiteral("Text Filter"));
    mainLayout->addWidget(m_tabs, 1);
    layout->addWidget(main, 1);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(17, 6, 17, 14);
    m_help = new QPushButton(this);
    m_help->setIcon(ImageCache::icon(QStringLiteral("images/Help_16x16.gif")));
    m_help->setToolTip(QStringLiteral("Online Help"));
    m_help->setFixedSize(30, 24);
    // Push buttons in a dialog are auto-default and would take over Enter when focused. Turning
    // that off on each button leaves "Search" as the one that answers.
    m_help->setAutoDefault(false);
    buttons->addWidget(m_help);
    m_restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    m_restore->setAutoDefault(false);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    m_search = new QPushButton(QStringLiteral("Search"), this);
    m_search->setAutoDefault(false);
    // Enter in the base or a filter text starts the search.
    m_search->setDefault(true);
    buttons->addWidget(m_search);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    SettingsStore *settings = m_host.settings;
    m_base->addItems(settings ? LdapDn::displayForms(settings->getSearchBases(connectionName()))
                              : QStringList{QString()});
    // Adding items to an empty combo box selects the first one and shows its text. Clearing the
    // edit text leaves the field blank while the remembered bases stay in the list.
    m_base->clearEditText();
    m_pane->initRows();
    if (settings)
        m_pane->restoreRows(settings->getRawFilters(connectionName()));

    // A change of scope emits toggled twice, once for the button going off and once for the one
    // going on, and only the latter counts. Going from Subtree to One Level ignores the signal of
    // button 2 and stores 1 from button 1.
    for (int scope = 0; scope < 3; ++scope)
        connect(m_scopes[scope], &QRadioButton::toggled, this, [this, scope](bool on) {
            if (on)
                m_scope = scope;
        });
    m_pane->wireFileTools(m_host.settings, [] { return QStringLiteral("ldapfilter.txt"); });
    connect(m_help, &QPushButton::clicked, this, [] { ProductLinks::open(ProductLinks::Link::SearchHelp); });
    SearchDialogButtons::wire(this, m_host, m_base, m_browse, m_restore, m_search, m_cancel);
}

QString AdvancedSearchDialog::connectionName() const
{
    // This name is the key for the remembered bases and filters as well as for their reset.
    // Without a session it is empty.
    return m_host.session ? m_host.session->connectionName() : QString();
}

LdapSearchConstraints AdvancedSearchDialog::searchConstraints() const
{
    // With no connection record to start from, the host's general constraints are returned, or
    // default-constructed ones when the host supplies none.
    if (!m_host.session || !m_host.session->connection())
        return m_host.constraints ? m_host.constraints() : LdapSearchConstraints{};
    // The session's record (its bind for the referral handlers, its batch
    // size) with what the dialog says for this one search.
    ConnectionDO options = m_host.session->connection()->clone();
    options.setEnableReferals(m_referrals->isChecked());
    options.setEntryCountLimit(m_countLimit->text());
    options.setTimeout(m_timeLimit->text());
    // The buttons exclude each other, so one of these four flags is true and the others are false.
    options.setNever(m_aliases[0]->isChecked());
    options.setSearching(m_aliases[1]->isChecked());
    options.setFinding(m_aliases[2]->isChecked());
    options.setAlways(m_aliases[3]->isChecked());
    // "Default" at index 0 has no flag of its own: it leaves all three false. "Auth" gives false,
    // true, false.
    options.setBindReferrals(m_handlers[1]->isChecked());
    options.setAuthReferrals(m_handlers[2]->isChecked());
    options.setRebingReferrals(m_handlers[3]->isChecked());
    LdapSearchConstraints constraints = m_host.session->constraintsFor(options);
    // Runs after constraintsFor() so that it can replace that result. An empty field or "0"
    // converts to 0 and takes the host's maxResults, while "500" keeps what constraintsFor() made
    // of it. Without the host's callback its result stands in either case.
    if (m_countLimit->text().toInt() <= 0 && m_host.constraints)
        constraints.maxResults = m_host.constraints().maxResults;
    return constraints;
}

void AdvancedSearchDialog::search()
{
    SearchRun run;
    run.base = m_base->currentText();
    run.scope = m_scope;
    bool start = true;
    // The tab in front decides which filter runs, and the content of the other tab is ignored.
    // Only the row filter can clear the start flag, so an empty typed filter is still passed on.
    if (m_tabs->currentWidget() == m_pane) {
        run.filter = m_pane->recordFilter(m_host.settings, connectionName());
        start = !run.filter.isEmpty();
    } else {
        // What the user typed is what runs, as in the Search dialog.
        run.filter = m_textFilter->text();
    }
    if (start && m_host.openResultsTab) {
        run.constraints = searchConstraints();
        m_host.openResultsTab(run);
    }
    // Reached on every path, so the window closes even when no search was started.
    accept();
}

void AdvancedSearchDialog::restoreDefaults()
{
    // Only the row tab is reset: the typed filter and the choice of tab stay as they are.
    m_pane->resetRows();
    m_referrals->setChecked(true);
    m_timeLimit->setText(defaultTimeLimit);
    m_countLimit->setText(defaultCountLimit);
    m_base->clear();
    m_base->clearEditText();
    // Checking the default button unchecks whichever sibling was chosen, so the other buttons need
    // no reset.
    m_handlers[0]->setChecked(true);
    m_aliases[0]->setChecked(true);
    m_scopes[2]->setChecked(true);
    m_scope = 2;
    // Emptying the widgets alone would not last, because the constructor refills the bases and
    // rows from the settings the next time the dialog is created for this connection.
    if (m_host.settings)
        m_host.settings->resetConnectionLists(connectionName());
}
