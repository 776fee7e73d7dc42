/*
 * Builds the wizard page that gathers what an export needs and decides when the page is complete.
 * One class serves the three formats: family() holds the texts, flags and settings functions in
 * which they differ. The constructor builds the controls, fills them from the connection's recent
 * values and then runs the first check. From then on a changed text leads to checkPage(), which
 * puts the first problem in the subtitle and tells the wizard when completeness changes. The
 * choosers work on the same combo boxes, so a picked value is checked like a typed one.
 */
#include "transfer/ExportPage.h"

#include "browse/DirectoryTreeBrowseDialog.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "edit/AttributeSelectionDialog.h"
#include "ldap/LdapDn.h"
#include "search/FilterBuilderDialog.h"
#include "session/DirectorySession.h"
#include "transfer/ExportJob.h"
#include "ui/ImageCache.h"
#include "ui/OverwriteCheckingSaveDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <climits>
#include <initializer_list>
#include <utility>

namespace {

QComboBox *editableCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // A typed text stays a text: the drop-down lists only the recent values.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(321);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// An empty image name leaves the button with its text alone; the fixed size keeps the buttons of
// the rows alike.
QPushButton *pushButton(QWidget *parent, const QString &image, const QString &text = QString())
{
    auto *button = new QPushButton(text, parent);
    if (!image.isEmpty())
        button->setIcon(ImageCache::icon(image));
    button->setFixedSize(60, 23);
    return button;
}

QGroupBox *group(QWidget *parent, const QString &title, QGridLayout **grid)
{
    auto *box = new QGroupBox(title, parent);
    *grid = new QGridLayout(box);
    (*grid)->setContentsMargins(10, 10, 10, 10);
    return box;
}

// Radio buttons two to a row, in the order given.
QGroupBox *choiceGroup(QWidget *parent, const QString &title,
                       std::initializer_list<std::pair<QString, QRadioButton **>> choices)
{
    QGridLayout *grid = nullptr;
    QGroupBox *box = group(parent, title, &grid);
    int i = 0;
    // Each pair carries the address of a button pointer, which receives the new button. Radio
    // buttons with the same parent exclude one another, so each box is a choice independent of the
    // others.
    for (const auto &[label, button] : choices) {
        *button = new QRadioButton(label, box);
        // Indexes 0 and 1 fill the first row; index 2 gives row 1, column 0 and index 3 gives row
        // 1, column 1.
        grid->addWidget(*button, i / 2, i % 2);
        ++i;
    }
    return box;
}

// An empty text fails the parse and counts as out of range. Parsing in 64 bits lets 2147483648 be
// compared with INT_MAX and refused; a number too long even for that clears ok.
bool inRange(const QString &digits, int largest)
{
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return ok && value >= 0 && value <= largest;
}

// Clearing and filling an editable combo box also changes its edit text, so a caller that wants a
// particular text sets it after this call.
void refill(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
}

} // namespace

// The tables are function-local statics, so the returned reference stays valid while the program
// runs. The member pointers at the end of a table name the settings functions that read and extend
// the format's own list of recent files.
const ExportPage::Family &ExportPage::family(ExportFormat format)
{
    static const Family ldif{QStringLiteral("Ldif Export"),
                             QStringLiteral("Please Click Finish to export the data in Ldif format"),
                             QStringLiteral("Ldif File Name:"),
                             QStringLiteral("Ldif File(*.ldif)"),
                             QStringLiteral("*.ldif"),
                             QStringLiteral("export.ldif"),
                             QStringLiteral("Ldif File Name must be specified"),
                             QStringLiteral("exportinldifformat.html"),
                             false,
                             false,
                             &SettingsStore::getLdifFileNames,
                             &SettingsStore::addLdifFileName};
    static const Family csv{QStringLiteral(" CSV (Comma Seperated) Format"),
                            QStringLiteral("Please Click Finish to export the data in csv format"),
                            QStringLiteral("Csv File Name:"),
                            QStringLiteral("Csv File(*.csv)"),
                            QStringLiteral("*.csv"),
                            QStringLiteral("export.csv"),
                            QStringLiteral("Csv File Name must be specified"),
                            QStringLiteral("exportdataincsvformat.html"),
                            true,
                            false,
                            &SettingsStore::getCsvFileNames,
                            &SettingsStore::addCsvFileName};
    // The Excel export writes an .xlsx workbook, so that is what the chooser offers.
    static const Family excel{
        QStringLiteral("Export in Excel Format"),
        QStringLiteral("Excel export is a very memory intensive operation, please use csv export for \n"
                       "larger export(more than 10,000 records) and then open the file in excel"),
        QStringLiteral("Excel File Name:"),
        QStringLiteral("Excel File(*.xlsx)"),
        QStringLiteral("*.xlsx"),
        QStringLiteral("export.xlsx"),
        QStringLiteral("Excel File Name must be specified"),
        QStringLiteral("exportinexcelformat.html"),
        true,
        true,
        &SettingsStore::getExcelFileNames,
        &SettingsStore::addExcelFileName};
    // Without a default label a compiler can warn of a format that has no case; the return after
    // the switch covers a value outside the enumeration.
    switch (format) {
    case ExportFormat::Ldif: return ldif;
    case ExportFormat::Csv: return csv;
    case ExportFormat::Excel: return excel;
    }
    return ldif;
}

// The order of the steps is fixed: fillControls() writes into the controls that buildControls()
// creates, and checkPage() reads them. The shell, the session and the settings may be null; the
// methods that use them test for it and do less.
ExportPage::ExportPage(ExportFormat format, QWidget *shell, DirectorySession *session, SettingsStore *settings,
                       const BrowseContext &browse, const QString &entryDn, bool fromTree, QWidget *parent)
    : QWizardPage(parent), m_format(format), m_shell(shell), m_session(session), m_settings(settings),
      m_browse(browse), m_entryDn(entryDn), m_fromTree(fromTree)
{
    setObjectName(texts().title);
    setTitle(texts().title);
    setSubTitle(texts().description);
    setPixmap(QWizard::LogoPixmap, ImageCache::pixmap(StaticText::exportWizard_64x64));
    buildControls();
    fillControls();
    // Set only now, so the texts changed by the fill do not run a check apiece; the call below
    // does one for the final state.
    m_built = true;
    checkPage();
}

QString ExportPage::connectionName() const
{
    return m_session ? m_session->connectionName() : QString();
}

void ExportPage::buildControls()
{
    auto *main = new QGridLayout(this);
    main->setVerticalSpacing(1);

    auto addRow = [&](int row, const QString &label, QComboBox *combo, QPushButton *button) {
        main->addWidget(new QLabel(label, this), row, 0);
        main->addWidget(combo, row, 1, 1, 2);
        main->addWidget(button, row, 3);
    };
    m_fileName = editableCombo(this);
    m_fileButton = pushButton(this, StaticText::Icon_OpenFolder_16x16);
    addRow(0, texts().fileLabel, m_fileName, m_fileButton);
    m_searchBase = editableCombo(this);
    m_searchBaseButton = pushButton(this, StaticText::search_16x16);
    addRow(1, QStringLiteral("Search Base:"), m_searchBase, m_searchBaseButton);
    m_filter = editableCombo(this);
    m_filterButton = pushButton(this, StaticText::filter_16x16);
    addRow(2, QStringLiteral("Filter:"), m_filter, m_filterButton);
    m_attributes = editableCombo(this);
    m_attributesButton = pushButton(this, QString(), QStringLiteral("Browse.."));
    addRow(3, QStringLiteral("Returning Attributes:"), m_attributes, m_attributesButton);

    auto *options = new QGridLayout;
    options->setContentsMargins(0, 10, 0, 0);
    main->addLayout(options, 4, 0, 1, 4);

    QGridLayout *grid = nullptr;
    QGroupBox *scope = group(this, QStringLiteral("Search Scope"), &grid);
    m_base = new QRadioButton(QStringLiteral("Base"), scope);
    m_oneLevel = new QRadioButton(QStringLiteral("One Level"), scope);
    m_subtree = new QRadioButton(QStringLiteral("Subtree"), scope);
    grid->addWidget(m_base, 0, 0);
    grid->addWidget(m_oneLevel, 0, 1);
    grid->addWidget(m_subtree, 1, 0, 1, 2);
    options->addWidget(scope, 0, 0);

    QGroupBox *limits = group(this, QStringLiteral("Search Limits"), &grid);
    m_countLimit = new QLineEdit(limits);
    m_timeLimit = new QLineEdit(limits);
    grid->addWidget(new QLabel(QStringLiteral("Count Limit:"), limits), 0, 0);
    grid->addWidget(m_countLimit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Time Limit:"), limits), 1, 0);
    grid->addWidget(m_timeLimit, 1, 1);
    options->addWidget(limits, 0, 1);
    setTabOrder(m_countLimit, m_timeLimit);
    // A typed or pasted text that holds anything but digits is refused as a
    // whole; deleting always goes through.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // Each field gets a validator of its own, owned by the field, while the expression is shared.
    // The pattern also matches the empty text, which checkPage() then reports as missing.
    for (QLineEdit *field : {m_countLimit, m_timeLimit})
        field->setValidator(new QRegularExpressionValidator(digits, field));

    m_referrals = new QCheckBox(QStringLiteral("Enable Referrals"), this);
    options->addWidget(m_referrals, 1, 1, Qt::AlignRight);

    QGroupBox *aliases = choiceGroup(this, QStringLiteral("Dereference Aliases"),
                                     {{QStringLiteral("Never"), &m_never},
                                      {QStringLiteral("Searching"), &m_searching},
                                      {QStringLiteral("Finding"), &m_finding},
                                      {QStringLiteral("Always"), &m_always}});
    QGroupBox *referrals = choiceGroup(this, QStringLiteral("Referral Handler"),
                                       {{QStringLiteral("Default"), &m_defaultReferrals},
                                        {QStringLiteral("Bind"), &m_bindReferrals},
                                        {QStringLiteral("Auth"), &m_authReferrals},
                                        {QStringLiteral("Rebind"), &m_rebindReferrals}});

    // The format decides which of the two boxes stands on the left.
    options->addWidget(texts().referralsFirst ? referrals : aliases, 2, 0);
    options->addWidget(texts().referralsFirst ? aliases : referrals, 2, 1);

    m_replace = new QCheckBox(QStringLiteral("Replace File if Exists"), this);
    m_restoreDefaults = new QPushButton(QStringLiteral("Restore Defaults"), this);
    main->addWidget(m_replace, 5, 0, 1, 2);
    main->addWidget(m_restoreDefaults, 5, 2, 1, 2, Qt::AlignRight);

    // Set before the connections below, so these starting values raise no check. They also stand
    // when there are no settings to fill the page from.
    m_subtree->setChecked(true);
    m_countLimit->setText(QStringLiteral("1000"));
    m_timeLimit->setText(QStringLiteral("0"));
    m_referrals->setChecked(true);
    m_never->setChecked(true);
    m_defaultReferrals->setChecked(true);

    // Typing, picking from the list and a text set by code arrive here alike as a changed edit
    // text, so the choosers need no check of their own.
    for (QComboBox *combo : {m_fileName, m_searchBase, m_filter, m_attributes})
        connect(combo, &QComboBox::editTextChanged, this, &ExportPage::checkPage);
    for (QLineEdit *field : {m_countLimit, m_timeLimit})
        connect(field, &QLineEdit::textChanged, this, &ExportPage::checkPage);
    connect(m_fileButton, &QPushButton::clicked, this, &ExportPage::chooseFile);
    connect(m_searchBaseButton, &QPushButton::clicked, this, &ExportPage::chooseSearchBase);
    connect(m_filterButton, &QPushButton::clicked, this, &ExportPage::buildFilter);
    connect(m_attributesButton, &QPushButton::clicked, this, [this] { chooseAttributes(m_attributes); });
    // Only the user's choice of the item opens the chooser, never a fill.
    connect(m_attributes, &QComboBox::textActivated, this, [this](const QString &text) {
        if (text == StaticText::SELECT_FROM_THE_LIST)
            chooseAttributes(m_attributes);
    });
    connect(m_restoreDefaults, &QPushButton::clicked, this, &ExportPage::restoreDefaults);
}

void ExportPage::fillControls()
{
    const QString conn = connectionName();
    if (!m_settings)
        return;
    // Asking for the returning attributes gives the connection its record of
    // recent values; from then on its other lists answer with its own
    // (possibly empty) lists instead of one empty text.
    m_settings->getReturningAttributes(conn);

    refill(m_fileName, (m_settings->*texts().recentFiles)(conn));
    m_fileName->setEditText(m_fileName->count() > 0 ? m_fileName->itemText(0) : QString());

    refill(m_searchBase, LdapDn::displayForms(m_settings->getSearchBases(conn)));
    // A page opened from the tree starts at the entry it was given, even when there are recent
    // bases. Otherwise that entry is used only when the list is empty.
    if (m_fromTree || m_searchBase->count() == 0)
        m_searchBase->setEditText(LdapDn::displayForm(m_entryDn));
    else
        m_searchBase->setEditText(m_searchBase->itemText(0));

    QStringList filters = m_settings->getFilters(conn);
    // A connection without filters gets the default one stored, and the list is read again so that
    // the combo box shows what the settings hold.
    if (filters.isEmpty()) {
        m_settings->addFilter(conn, StaticText::defaultsearchFilter, StaticText::rawFilter);
        filters = m_settings->getFilters(conn);
    }
    refill(m_filter, filters);
    m_filter->setEditText(m_filter->count() > 0 ? m_filter->itemText(0) : QString());

    QStringList attributes = m_settings->getReturningAttributes(conn);
    // The list is a local copy, so what is dropped here, for a format that does not offer these
    // modes, stays in the settings.
    if (!texts().allModes) {
        attributes.removeOne(StaticText::ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL);
        attributes.removeOne(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN);
        attributes.removeOne(StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL);
    }
    refill(m_attributes, attributes);
    // The starting choice does not follow the recent values: it is set as text, even when the list
    // lacks it.
    m_attributes->setEditText(StaticText::ALL_USER_ATTRIBUTE_WITH_DN);
}

// The wizard asks this when completeChanged() is raised. The answer is the one showMessage()
// stored, so asking runs no new check.
bool ExportPage::isComplete() const
{
    return m_complete;
}

// The first problem wins: with both the file name and the filter empty, the message names the
// file. Emptiness is tested before the range, because inRange() also refuses an empty text and the
// user would get the less fitting message. For the count limit 2147483637 passes and 2147483638 is
// refused; the time limit may go up to 2147483647.
void ExportPage::checkPage()
{
    // While the page is built, the fields that are not there yet wait for the
    // check at its end.
    if (!m_built)
        return;
    QString message;
    const QString attributes = m_attributes->currentText();
    if (m_fileName->currentText().isEmpty())
        message = texts().fileNameMissing;
    else if (m_searchBase->currentText().isEmpty())
        message = QStringLiteral("Search Base must be specified");
    else if (m_filter->currentText().isEmpty())
        message = QStringLiteral("Filter must be specified");
    else if (m_countLimit->text().isEmpty())
        message = QStringLiteral("Count limit must be specified");
    // What the export would refuse once the wizard has closed is refused here.
    else if (!inRange(m_countLimit->text(), ExportJob::maxCountLimit))
        message = countOutOfRange();
    else if (m_timeLimit->text().isEmpty())
        message = QStringLiteral("Time limit must be specified");
    else if (!inRange(m_timeLimit->text(), INT_MAX))
        message = timeOutOfRange();
    else if (attributes.isEmpty() || attributes == StaticText::SELECT_FROM_THE_LIST)
        message = QStringLiteral("Please select the returning attributes");
    showMessage(message);
}

// The subtitle follows the message, but completeChanged() goes out only on a switch between
// complete and incomplete. Going from a missing file name to a missing filter changes the text
// alone.
void ExportPage::showMessage(const QString &message)
{
    m_message = message;
    // The header's line: the problem while there is one, else the page's description.
    setSubTitle(message.isEmpty() ? texts().description : message);
    const bool complete = message.isEmpty();
    if (complete != m_complete) {
        // Stored before the signal, because the wizard calls isComplete() while handling it.
        m_complete = complete;
        Q_EMIT completeChanged();
    }
}

// Besides the controls this resets the connection's stored lists, so its effect outlasts the page.
// The file name and the search base end up empty, which leaves the page incomplete until the user
// fills them.
void ExportPage::restoreDefaults()
{
    m_replace->setChecked(true);
    m_referrals->setChecked(true);
    m_timeLimit->setText(QStringLiteral("0"));
    m_countLimit->setText(QStringLiteral("1000"));
    refill(m_attributes, StaticText::attributeReturnArray);
    m_attributes->setCurrentIndex(0);
    for (QComboBox *combo : {m_searchBase, m_filter, m_fileName}) {
        combo->clear();
        combo->setEditText(QString());
    }
    m_filter->setEditText(StaticText::defaultsearchFilter);
    m_defaultReferrals->setChecked(true);
    m_never->setChecked(true);
    m_subtree->setChecked(true);
    if (m_settings)
        m_settings->resetConnectionLists(connectionName());
}

QString ExportPage::helpAddress() const
{
    return ProductLinks::address(ProductLinks::Link::HelpServer) + QStringLiteral("help/index.jsp?topic=/QuenbyHelp/html/")
           + texts().helpTopic;
}

void ExportPage::performHelp()
{
    ProductLinks::openAddress(helpAddress());
}

void ExportPage::chooseFile()
{
    // The shell is the dialog's parent while it exists, else the page itself.
    QFileDialog dialog(m_shell ? m_shell.data() : this, QStringLiteral("Save"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Finish asks about an existing file itself, by "Replace File if Exists".
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(OverwriteCheckingSaveDialog::nameFilters(
        {texts().fileFilterName, QStringLiteral("All Files (*.*)")}, {texts().fileFilterPattern, QStringLiteral("*.*")}));
    if (m_settings && !m_settings->preferences().saveDialog.isEmpty())
        dialog.setDirectory(m_settings->preferences().saveDialog);
    // A name already typed is offered in the chooser; the format's default name appears only for
    // an empty field.
    const QString typed = m_fileName->currentText();
    dialog.selectFile(typed.isEmpty() ? texts().defaultFileName : typed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (m_settings) {
        refill(m_fileName, (m_settings->*texts().recentFiles)(connectionName()));
        (m_settings->*texts().addRecentFile)(connectionName(), path);
    }
    // Set last, because the refill above replaces the edit text.
    m_fileName->setEditText(path);
}

void ExportPage::chooseSearchBase()
{
    if (!m_session)
        return;
    // A copy is completed with the page's settings, so the page's own context stays as it was
    // given.
    BrowseContext context = m_browse;
    if (!context.settings)
        context.settings = m_settings;
    DirectoryTreeBrowseDialog picker(m_searchBase, m_shell ? m_shell.data() : this, m_session, context);
    picker.openDialog();
}

// Like the search base chooser, this does nothing without a session. The dialog is handed the
// filter field to work on.
void ExportPage::buildFilter()
{
    if (m_session)
        FilterBuilderDialog::open(m_filter, m_shell ? m_shell.data() : this, m_session, m_settings);
}

void ExportPage::chooseAttributes(QComboBox *target)
{
    // The chosen names, joined by commas, go into target and the
    // connection's recent returning attributes; Cancel keeps the text.
    const QString names = AttributeSelectionDialog::chooseNames(m_shell ? m_shell.data() : this, m_session, m_settings);
    // After a pick of the item that opens the chooser, a Cancel leaves that item's text in the
    // field, and checkPage() keeps the page incomplete until a real choice is made.
    if (names.isEmpty())
        return;
    target->setEditText(names);
    if (m_settings)
        m_settings->addReturningAttributes(connectionName(), names);
}
