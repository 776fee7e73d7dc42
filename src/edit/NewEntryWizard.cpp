#include "edit/NewEntryWizard.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeBrowseDialog.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "connections/SettingsStore.h"
#include "edit/AttributeValueTable.h"
#include "edit/CreateEntriesJob.h"
#include "edit/CreationDialogParts.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "session/SessionRequest.h"
#include "ui/DialogCode.h"
#include "ui/DnStrings.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "ui/Prompts.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QIntValidator>
#include <algorithm>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CreationDialogParts;

namespace {

void filterList(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setHidden(!text.isEmpty() && !list->item(i)->text().startsWith(text, Qt::CaseInsensitive));
}

const QString kDnDescription = QStringLiteral(
    "Please select parent of the entry and enter the RDN (example: cn=jdoe or uid=jdoe). For multivalued RDN like "
    "uid=jdoe+cn=manager click on the Add Link to add more rows.");

} // namespace

const QString &NewEntryWizard::selectionScreen()
{
    static const QString name = QStringLiteral("SELECTIONSCREEN");
    return name;
}
const QString &NewEntryWizard::userScreen()
{
    static const QString name = QStringLiteral("USERSCREEN");
    return name;
}
const QString &NewEntryWizard::groupScreen()
{
    static const QString name = QStringLiteral("GROUPSCREEN");
    return name;
}
const QString &NewEntryWizard::scratchScreen()
{
    static const QString name = QStringLiteral("SCRATCHSCREEN");
    return name;
}
const QString &NewEntryWizard::existingScreen()
{
    static const QString name = QStringLiteral("EXISTINGSCREEN");
    return name;
}

const QStringList &NewEntryWizard::entryCountChoices()
{
    static const QStringList choices = [] {
        QStringList c;
        for (int i = 1; i <= 20; ++i)
            c << QString::number(i);
        for (int i = 100; i <= 1000; i += 100)
            c << QString::number(i);
        return c;
    }();
    return choices;
}

NewEntryWizard *NewEntryWizard::open(QWidget *parent, DirectorySession *session, DirectoryBrowser *browser,
                                     const BrowseContext &context, const QString &screen, const QString &parentDn,
                                     const QString &templateDn, const QList<AttributeRow> &rows)
{
    auto *wizard = new NewEntryWizard(parent, session, browser, context, rows, parentDn, templateDn, screen);
    wizard->show();
    return wizard;
}

NewEntryWizard::NewEntryWizard(QWidget *parent, DirectorySession *session, DirectoryBrowser *browser,
                               const BrowseContext &context, const QList<AttributeRow> &rows,
                               const QString &parentDn, const QString &templateDn, const QString &screen)
    : QDialog(parent, Qt::Window)
    , m_session(session)
    , m_browser(browser)
    , m_context(context)
    , m_templateRead(new LatestRequest(this))
    , m_parentWindow(parent)
    , m_passedRows(rows)
    , m_selectedDn(parentDn)
    , m_templateDn(templateDn)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("New Entry Wizard"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    resize(600, 600);
    if (QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    const HeaderBand header = headerBand(this, QStringLiteral("images/NewEntryNew_48x48.gif"), 10);
    m_title = header.title;
    m_title->setText(QStringLiteral("Object Classes"));
    m_description = header.description;
    m_description->setText(
        QStringLiteral("Please select object classes of the new entry. Select at least one object class."));
    m_description->setMinimumWidth(480);
    layout->addWidget(header.band);
    layout->addWidget(separator(this));
    m_pageLayout = new QVBoxLayout;
    m_pageLayout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(m_pageLayout, 1);
    layout->addWidget(separator(this));
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this,
                     {QStringLiteral("   < Back   "), QStringLiteral("   Next >   "), QStringLiteral("   Finish   "),
                      QStringLiteral("   Cancel   ")});
    m_back = buttons[0];
    m_next = buttons[1];
    m_finish = buttons[2];
    m_cancel = buttons[3];
    connect(m_back, &QPushButton::clicked, this, &NewEntryWizard::goBack);
    connect(m_next, &QPushButton::clicked, this, &NewEntryWizard::goNext);
    connect(m_finish, &QPushButton::clicked, this, [this] { finish(); });
    connect(m_cancel, &QPushButton::clicked, this, &NewEntryWizard::closeWizard);

    if (screen == userScreen() || screen == groupScreen()) {
        m_choice = screen == userScreen() ? Choice::User : Choice::Group;
        userOrGroupRows(m_choice == Choice::Group);
        m_parentDn = m_selectedDn;
        buildDnScreen();
        m_title->setText(m_choice == Choice::User ? QStringLiteral("Create User") : QStringLiteral("Create Group"));
    } else if (screen == scratchScreen()) {
        m_choice = Choice::Scratch;
        m_attributeRows = m_passedRows;
        m_parentDn = m_selectedDn;
        buildObjectClassScreen();
        m_title->setText(QStringLiteral("Create a new entry"));
    } else if (screen == existingScreen() && !m_templateDn.isEmpty()) {
        m_choice = Choice::Template;
        // The selection stays, its Next disabled, while the template is read;
        // a failed read leaves it there.
        buildSelectionScreen();
        readTemplate(m_templateDn, [this] {
            newEntryLikeThis(m_templateDn);
            buildDnScreen();
            m_title->setText(QStringLiteral("New Entry like this"));
        });
    } else {
        buildSelectionScreen();
    }
}

AttributeTypeLookup NewEntryWizard::lookup() const
{
    return AttributeTypeLookup(m_session ? m_session->schemaCache() : nullptr, m_context.settings);
}

QRadioButton *NewEntryWizard::choiceButton(Choice choice) const
{
    return m_choices ? qobject_cast<QRadioButton *>(m_choices->button(int(choice))) : nullptr;
}

QComboBox *NewEntryWizard::rdnNameCombo(int row) const
{
    return row >= 0 && row < m_rdnNameCombos.size() ? m_rdnNameCombos.at(row) : nullptr;
}

QLineEdit *NewEntryWizard::rdnValueField(int row) const
{
    return row >= 0 && row < m_rdnValueFields.size() ? m_rdnValueFields.at(row) : nullptr;
}

void NewEntryWizard::clearScreen()
{
    delete m_page;
    m_page = new QWidget(this);
    m_pageLayout->addWidget(m_page);
    m_choices = nullptr;
    m_templateCombo = nullptr;
    m_availableList = m_selectedList = m_classAttributes = nullptr;
    m_availableCounter = m_selectedCounter = nullptr;
    m_showRequired = nullptr;
    m_parentCombo = nullptr;
    m_rdnGrid = nullptr;
    m_rdnNameCombos.clear();
    m_rdnValueFields.clear();
    m_dnPreview = nullptr;
    m_multipleRow = nullptr;
    m_countCombo = nullptr;
    m_prefixField = nullptr;
    m_table = nullptr;
}

void NewEntryWizard::setButtons(bool back, bool next, bool finish)
{
    m_back->setEnabled(back);
    m_next->setEnabled(next);
    m_finish->setEnabled(finish);
}

// ---- selection screen

void NewEntryWizard::buildSelectionScreen()
{
    clearScreen();
    m_screen = Screen::Selection;
    m_title->setText(QStringLiteral("Object Classes"));
    setButtons(false, true, false);
    auto *grid = new QGridLayout(m_page);
    m_choices = new QButtonGroup(m_page);
    auto radio = [this](const QString &text, Choice choice) {
        auto *button = new QRadioButton(text, m_page);
        m_choices->addButton(button, int(choice));
        return button;
    };
    QRadioButton *useTemplate = radio(QStringLiteral("Use existing Entry as template"), Choice::Template);
    grid->addWidget(useTemplate, 0, 0, 1, 2);
    m_templateCombo = new QComboBox(m_page);
    m_templateCombo->setEditable(true);
    if (m_context.settings && m_session)
        m_templateCombo->addItems(m_context.settings->getSearchBases(m_session->connectionName()));
    m_templateCombo->setEditText(m_templateDn.isEmpty() ? m_selectedDn : m_templateDn);
    auto *browse = new QToolButton(m_page);
    browse->setIcon(ImageCache::icon(QStringLiteral("images/Search_16x16.gif")));
    connect(browse, &QToolButton::clicked, this, [this] {
        if (!m_session)
            return;
        DirectoryTreeBrowseDialog picker(m_templateCombo, this, m_session, m_context);
        picker.openDialog();
        updateSelectionDescription();
    });
    auto *comboRow = new QHBoxLayout;
    comboRow->addWidget(m_templateCombo, 1);
    comboRow->addWidget(browse);
    grid->addLayout(comboRow, 1, 0, 1, 2);
    grid->addWidget(radio(QStringLiteral("Create an Entry from scratch"), Choice::Scratch), 2, 0);
    grid->addWidget(radio(QStringLiteral("Create a User"), Choice::User), 2, 1);
    grid->addWidget(radio(QStringLiteral("Create a Group"), Choice::Group), 3, 0);
    QRadioButton *dynamic = radio(QStringLiteral("Create a Dynamic Group"), Choice::DynamicGroup);
    grid->addWidget(dynamic, 3, 1);
    dynamic->hide();
    grid->setRowStretch(4, 1);
    choiceButton(m_choice)->setChecked(true);
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int id) {
        m_choice = Choice(id);
        updateSelectionDescription();
    });
    connect(m_templateCombo, &QComboBox::editTextChanged, this, &NewEntryWizard::updateSelectionDescription);
    updateSelectionDescription();
}

void NewEntryWizard::updateSelectionDescription()
{
    if (!m_templateCombo)
        return;
    const bool useTemplate = m_choice == Choice::Template;
    m_templateCombo->setEnabled(useTemplate);
    if (useTemplate) {
        const bool hasText = !m_templateCombo->currentText().isEmpty();
        m_description->setText(hasText ? QStringLiteral("Please Click Next to continue")
                                       : QStringLiteral("Please provide an exisiting entry"));
        m_next->setEnabled(hasText);
    } else {
        m_description->setText(QStringLiteral("Please click Next to continue"));
        m_next->setEnabled(true);
    }
}

void NewEntryWizard::readTemplate(const QString &dn, std::function<void()> then)
{
    if (!m_session || !m_session->ldapConnection())
        return;
    m_next->setEnabled(false);
    const SessionRequest *request = EntryReader::startRead(
        m_templateRead, m_session, dn, m_session->readConstraints(m_context.maxResults()),
        [this, then = std::move(then)](const EntryFetch &fetch) {
            m_next->setEnabled(true);
            try {
                EntryReader reader(*m_session->ldapConnection(), lookup());
                m_templateRows = reader.rowsOf(fetch);
                if (std::exception_ptr refusal = reader.lastRefusal())
                    std::rethrow_exception(refusal);
            } catch (const LdapException &) {
                showLdapError(std::current_exception());
                return;
            }
            // A copy starts without the template's secrets: its password hash
            // would be copied unseen (the table masks it). One empty row per
            // attribute.
            QList<AttributeRow> rows;
            for (AttributeRow row : std::as_const(m_templateRows)) {
                if (row.isPassword()) {
                    if (EntryEditHelper::rowsHaveName(row.attributeName, rows))
                        continue;
                    row.valueText.clear();
                    row.valueObject.reset();
                    row.size = 0;
                }
                rows << row;
            }
            m_templateRows = rows;
            m_attributeRows = m_templateRows;
            m_typedRows.clear();
            then();
        });
    if (!request)
        m_next->setEnabled(true);
}

void NewEntryWizard::newEntryLikeThis(const QString &dn)
{
    m_parentDn = DnStrings::parentDn(dn);
    m_rdnNames.clear();
    m_rdnValues.clear();
    const std::optional<QList<LdapDn::Rdn>> rdns = LdapDn::parse(dn);
    if (rdns && !rdns->isEmpty()) {
        for (const LdapDn::Ava &ava : rdns->first().mid(0, kMaxRdnRows)) {
            m_rdnNames << ava.type;
            m_rdnValues << QStringLiteral("copy of ") + ava.value;
        }
    }
    m_rdnRows = std::max<int>(1, int(m_rdnNames.size()));
}

void NewEntryWizard::userOrGroupRows(bool group)
{
    const AttributeTypeLookup types = lookup();
    m_templateRows = group ? EntryEditHelper::groupClassRows(types) : EntryEditHelper::userClassRows(types);
    m_attributeRows = EntryEditHelper::attributeRowsForClasses(types, m_templateRows);
    m_typedRows.clear();
}

// ---- object-class screen

void NewEntryWizard::buildObjectClassScreen()
{
    clearScreen();
    m_screen = Screen::ObjectClasses;
    m_title->setText(QStringLiteral("Object Classes"));
    m_description->setText(
        QStringLiteral("Please select object classes of the new entry. Select at least one object class."));
    setButtons(m_passedSelection, true, false);
    auto *grid = new QGridLayout(m_page);
    m_availableCounter = plainLabel(QString(), m_page);
    m_selectedCounter = plainLabel(QString(), m_page);
    grid->addWidget(plainLabel(QStringLiteral("Available Classes:"), m_page), 0, 0);
    grid->addWidget(plainLabel(QStringLiteral("Selected Classes:"), m_page), 0, 2);
    auto *availableFilter = new QLineEdit(m_page);
    availableFilter->setPlaceholderText(QStringLiteral("Filter the available classes"));
    availableFilter->addAction(ImageCache::icon(QStringLiteral("images/Filter_16x16.gif")), QLineEdit::LeadingPosition);
    auto *selectedFilter = new QLineEdit(m_page);
    selectedFilter->setPlaceholderText(QStringLiteral("Filter the selected classes"));
    selectedFilter->addAction(ImageCache::icon(QStringLiteral("images/Filter_16x16.gif")), QLineEdit::LeadingPosition);
    grid->addWidget(availableFilter, 1, 0);
    grid->addWidget(selectedFilter, 1, 2);
    grid->addWidget(m_availableCounter, 2, 0);
    grid->addWidget(m_selectedCounter, 2, 2);
    m_availableList = new QListWidget(m_page);
    m_selectedList = new QListWidget(m_page);
    for (QListWidget *list : {m_availableList, m_selectedList})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    QStringList selected = m_selectedClasses;
    if (selected.isEmpty()) {
        // The classes of the rows the wizard started with.
        for (const AttributeRow &row : std::as_const(m_attributeRows))
            if (StringComparator::equalsIgnoreCase(row.attributeName, u"objectclass") && !row.valueText.isEmpty() &&
                !EntryEditHelper::namesContain(selected, row.valueText))
                selected << row.valueText;
    }
    if (!EntryEditHelper::namesContain(selected, QStringLiteral("top")))
        selected.prepend(QStringLiteral("top"));
    m_selectedList->addItems(selected);
    if (schema)
        for (const QString &c : schema->getObjectClassNames())
            if (!EntryEditHelper::namesContain(selected, c))
                m_availableList->addItem(c);
    auto *moveButtons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral(">>"), m_page);
    auto *remove = new QPushButton(QStringLiteral("<<"), m_page);
    moveButtons->addStretch();
    moveButtons->addWidget(add);
    moveButtons->addWidget(remove);
    moveButtons->addStretch();
    grid->addWidget(m_availableList, 3, 0);
    grid->addLayout(moveButtons, 3, 1);
    grid->addWidget(m_selectedList, 3, 2);
    grid->addWidget(plainLabel(QStringLiteral("Selection Attribute List:"), m_page), 4, 0);
    m_showRequired = new QRadioButton(QStringLiteral("Required"), m_page);
    auto *showOptional = new QRadioButton(QStringLiteral("Optional"), m_page);
    m_showRequired->setChecked(true);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(m_showRequired);
    switchRow->addWidget(showOptional);
    switchRow->addStretch();
    grid->addLayout(switchRow, 4, 2);
    m_classAttributes = new QListWidget(m_page);
    m_classAttributes->setMaximumHeight(80);
    grid->addWidget(m_classAttributes, 5, 0, 1, 3);

    connect(add, &QPushButton::clicked, this, [this] { moveClasses(true); });
    connect(remove, &QPushButton::clicked, this, [this] { moveClasses(false); });
    connect(availableFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { filterList(m_availableList, text); });
    connect(selectedFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { filterList(m_selectedList, text); });
    connect(m_availableList, &QListWidget::itemSelectionChanged, this,
            [this] { showClassAttributes(m_availableList); });
    connect(m_selectedList, &QListWidget::itemSelectionChanged, this,
            [this] { showClassAttributes(m_selectedList); });
    connect(m_showRequired, &QRadioButton::toggled, this, [this] {
        showClassAttributes(m_selectedList->selectedItems().isEmpty() ? m_availableList : m_selectedList);
    });
    updateClassCounters();
}

void NewEntryWizard::moveClasses(bool toSelected)
{
    QListWidget *from = toSelected ? m_availableList : m_selectedList;
    QListWidget *to = toSelected ? m_selectedList : m_availableList;
    if (!from)
        return;
    for (QListWidgetItem *item : from->selectedItems()) {
        if (!toSelected && StringComparator::equalsIgnoreCase(item->text(), u"top"))
            continue;
        to->addItem(item->text());
        delete item;
    }
    if (!toSelected)
        m_availableList->sortItems();
    m_selectedClasses = itemTexts(m_selectedList);
    updateClassCounters();
}

void NewEntryWizard::updateClassCounters()
{
    m_availableCounter->setText(QStringLiteral("Available Classes (") + QString::number(m_availableList->count()) +
                                QStringLiteral(") : "));
    m_selectedCounter->setText(QStringLiteral("Selected Classes (") + QString::number(m_selectedList->count()) +
                               QStringLiteral(") : "));
}

void NewEntryWizard::showClassAttributes(QListWidget *list)
{
    m_classAttributes->clear();
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    if (!schema)
        return;
    const QString key = m_showRequired->isChecked() ? QStringLiteral("Required") : QStringLiteral("Optional");
    for (const QListWidgetItem *item : list->selectedItems())
        m_classAttributes->addItems(schema->getObjectClassKeyValues(item->text(), key));
}

// ---- DN screen

void NewEntryWizard::buildDnScreen()
{
    clearScreen();
    m_screen = Screen::Dn;
    m_title->setText(QStringLiteral("Distinguished Name"));
    m_description->setText(kDnDescription);
    setButtons(true, true, false);
    auto *layout = new QVBoxLayout(m_page);
    auto *parentRow = new QHBoxLayout;
    parentRow->addWidget(plainLabel(QStringLiteral("Parent:    "), m_page));
    m_parentCombo = new QComboBox(m_page);
    m_parentCombo->setEditable(true);
    if (m_context.settings && m_session)
        m_parentCombo->addItems(m_context.settings->getSearchBases(m_session->connectionName()));
    m_parentCombo->setEditText(m_parentDn);
    parentRow->addWidget(m_parentCombo, 1);
    auto *browse = new QPushButton(QStringLiteral("Browse"), m_page);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        if (!m_session)
            return;
        DirectoryTreeBrowseDialog picker(m_parentCombo, this, m_session, m_context);
        picker.openDialog();
    });
    parentRow->addWidget(browse);
    layout->addLayout(parentRow);
    m_rdnGrid = new QGridLayout;
    layout->addLayout(m_rdnGrid);
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(plainLabel(QStringLiteral("Dn Preview:"), m_page));
    m_dnPreview = plainLabel(QString(), m_page);
    m_dnPreview->setWordWrap(true);
    previewRow->addWidget(m_dnPreview, 1);
    layout->addLayout(previewRow);
    QLabel *multiple = LinkLabel::create(QStringLiteral("Create Multiple Entries like This Entry"), m_page);
    connect(multiple, &QLabel::linkActivated, this, &NewEntryWizard::showMultipleEntriesRow);
    layout->addWidget(multiple);
    layout->addStretch();
    connect(m_parentCombo, &QComboBox::editTextChanged, this, &NewEntryWizard::updateDnPreview);
    rebuildRdnRows();
    if (m_multipleShown)
        buildMultipleEntriesRow();
}

void NewEntryWizard::rebuildRdnRows()
{
    for (QComboBox *c : std::as_const(m_rdnNameCombos))
        c->deleteLater();
    for (QLineEdit *v : std::as_const(m_rdnValueFields))
        v->deleteLater();
    while (QLayoutItem *item = m_rdnGrid->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_rdnNameCombos.clear();
    m_rdnValueFields.clear();
    QStringList names;
    for (const AttributeRow &row : std::as_const(m_attributeRows))
        if (!StringComparator::equalsIgnoreCase(row.attributeName, u"objectclass") &&
            !EntryEditHelper::namesContain(names, row.attributeName))
            names << row.attributeName;
    names.sort(Qt::CaseInsensitive);
    for (int i = 0; i < m_rdnRows; ++i) {
        m_rdnGrid->addWidget(plainLabel(QStringLiteral("RDN:    "), m_page), i, 0);
        auto *name = new QComboBox(m_page);
        name->setEditable(true);
        name->addItems(names);
        name->setEditText(m_rdnNames.value(i, i == 0 && names.contains(QStringLiteral("cn")) ? QStringLiteral("cn")
                                                                                             : QString()));
        m_rdnGrid->addWidget(name, i, 1);
        m_rdnGrid->addWidget(plainLabel(QStringLiteral("="), m_page), i, 2);
        auto *value = new QLineEdit(m_rdnValues.value(i), m_page);
        m_rdnGrid->addWidget(value, i, 3);
        QLabel *addLink = LinkLabel::create(QStringLiteral("Add"), m_page);
        QLabel *removeLink = LinkLabel::create(QStringLiteral("Remove"), m_page);
        m_rdnGrid->addWidget(addLink, i, 4);
        m_rdnGrid->addWidget(removeLink, i, 5);
        connect(addLink, &QLabel::linkActivated, this, [this, i] { addRdnRow(i); });
        connect(removeLink, &QLabel::linkActivated, this, [this, i] { removeRdnRow(i); });
        connect(name, &QComboBox::editTextChanged, this, &NewEntryWizard::updateDnPreview);
        connect(value, &QLineEdit::textChanged, this, &NewEntryWizard::updateDnPreview);
        m_rdnNameCombos << name;
        m_rdnValueFields << value;
    }
    m_rdnGrid->setColumnStretch(3, 1);
    updateDnPreview();
}

void NewEntryWizard::readRdnFields()
{
    if (m_rdnNameCombos.isEmpty())
        return;
    m_rdnNames.clear();
    m_rdnValues.clear();
    for (int i = 0; i < m_rdnNameCombos.size(); ++i) {
        m_rdnNames << m_rdnNameCombos.at(i)->currentText().trimmed();
        m_rdnValues << m_rdnValueFields.at(i)->text();
    }
    if (m_parentCombo)
        m_parentDn = m_parentCombo->currentText().trimmed();
    if (m_countCombo)
        m_countText = m_countCombo->currentText();
    if (m_prefixField)
        m_prefix = m_prefixField->text();
}

QString NewEntryWizard::dnText() const
{
    return EntryEditHelper::newEntryDn(m_rdnNames, m_rdnValues, m_parentDn);
}

void NewEntryWizard::updateDnPreview()
{
    readRdnFields();
    if (m_dnPreview)
        m_dnPreview->setText(dnText());
}

void NewEntryWizard::addRdnRow(int after)
{
    readRdnFields();
    if (m_rdnRows >= kMaxRdnRows) {
        const QString title = QStringLiteral("Exceeded maximum RDN allowed depth");
        const QString text = QStringLiteral("Maximum RDN allowed depth is: ") + QString::number(m_rdnRows);
        Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, QString()}, [&] {
            QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return int(::DialogCode::Ok);
        });
        return;
    }
    m_rdnNames.insert(after + 1, QString());
    m_rdnValues.insert(after + 1, QString());
    ++m_rdnRows;
    rebuildRdnRows();
}

void NewEntryWizard::removeRdnRow(int row)
{
    readRdnFields();
    if (m_rdnRows <= 1)
        return;
    m_rdnNames.removeAt(row);
    m_rdnValues.removeAt(row);
    --m_rdnRows;
    rebuildRdnRows();
}

void NewEntryWizard::showMultipleEntriesRow()
{
    if (m_multipleRow)
        return;
    m_multipleShown = true;
    buildMultipleEntriesRow();
}

void NewEntryWizard::buildMultipleEntriesRow()
{
    m_multipleRow = new QWidget(m_page);
    auto *row = new QHBoxLayout(m_multipleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(plainLabel(QStringLiteral("#Entries:"), m_multipleRow));
    m_countCombo = new QComboBox(m_multipleRow);
    m_countCombo->addItems(entryCountChoices());
    // Any other count may be typed, as long as it is one.
    m_countCombo->setEditable(true);
    m_countCombo->setValidator(new QIntValidator(1, 100000, m_countCombo));
    if (!m_countText.isEmpty())
        m_countCombo->setCurrentText(m_countText);
    row->addWidget(m_countCombo);
    row->addWidget(plainLabel(QStringLiteral("Prefix:"), m_multipleRow));
    m_prefixField = new QLineEdit(m_prefix, m_multipleRow);
    row->addWidget(m_prefixField, 1);
    row->addWidget(plainLabel(QStringLiteral("+ Count"), m_multipleRow));
    QLabel *removeLink = LinkLabel::create(QStringLiteral("Remove"), m_multipleRow);
    connect(removeLink, &QLabel::linkActivated, this, &NewEntryWizard::removeMultipleEntriesRow);
    row->addWidget(removeLink);
    auto *layout = static_cast<QVBoxLayout *>(m_page->layout());
    layout->insertWidget(layout->count() - 1, m_multipleRow);
    connect(m_countCombo, &QComboBox::currentTextChanged, this, &NewEntryWizard::readRdnFields);
    connect(m_prefixField, &QLineEdit::textChanged, this, &NewEntryWizard::readRdnFields);
    readRdnFields();
}

void NewEntryWizard::removeMultipleEntriesRow()
{
    m_multipleShown = false;
    m_countText.clear();
    m_prefix.clear();
    m_countCombo = nullptr;
    m_prefixField = nullptr;
    if (m_multipleRow)
        m_multipleRow->deleteLater();
    m_multipleRow = nullptr;
}

// ---- attribute screen

void NewEntryWizard::buildAttributeScreen()
{
    const QString dn = dnText();
    clearScreen();
    m_screen = Screen::Attributes;
    m_description->setText(QStringLiteral(
        "Please provide the value for the attributes. Enter at least the required attributes (In Red)."));
    setButtons(true, false, true);
    auto *layout = new QVBoxLayout(m_page);
    auto *dnRow = new QHBoxLayout;
    dnRow->addWidget(plainLabel(QStringLiteral("DN:"), m_page));
    QLabel *dnLabel = plainLabel(dn, m_page);
    dnLabel->setWordWrap(true);
    dnRow->addWidget(dnLabel, 1);
    layout->addLayout(dnRow);
    m_table = new AttributeValueTable(m_session, m_context, m_page);
    bool hasRequired = false;
    const QList<AttributeRow> rows = EntryEditHelper::mergeAttributeRows(
        m_rdnNames, m_rdnValues, lookup(), m_attributeRows, &hasRequired, m_choice == Choice::Template);
    // Back on the DN screen and Next again (another name after the entry
    // was found to exist): the values typed stay, the RDN's own are new.
    m_table->setRows(AttributeValueTable::withTypedValues(rows, m_typedRows,
                                                          m_rdnNames + QStringList{QStringLiteral("objectclass")}));
    layout->addWidget(m_table, 1);
}

// ---- navigation

void NewEntryWizard::goNext()
{
    switch (m_screen) {
    case Screen::Selection: {
        const QString dn = m_templateCombo->currentText().trimmed();
        m_templateDn = dn;
        m_passedSelection = true;
        m_viaObjectClasses = false;
        switch (m_choice) {
        case Choice::Template:
            readTemplate(dn, [this, dn] {
                newEntryLikeThis(dn);
                buildDnScreen();
            });
            return;
        case Choice::User:
        case Choice::Group:
            userOrGroupRows(m_choice == Choice::Group);
            m_parentDn = m_selectedDn;
            break;
        case Choice::Scratch:
        case Choice::DynamicGroup:
            m_attributeRows = m_passedRows;
            m_typedRows.clear();
            m_parentDn = m_selectedDn;
            buildObjectClassScreen();
            return;
        }
        buildDnScreen();
        return;
    }
    case Screen::ObjectClasses: {
        m_selectedClasses = itemTexts(m_selectedList);
        QList<AttributeRow> classRows;
        for (const QString &c : std::as_const(m_selectedClasses))
            classRows << AttributeRow(QStringLiteral("objectclass"), c, true, QStringLiteral("ObjectClass"),
                                      std::nullopt, int(c.size()));
        m_templateRows = classRows;
        m_attributeRows = EntryEditHelper::attributeRowsForClasses(lookup(), classRows);
        m_viaObjectClasses = true;
        buildDnScreen();
        return;
    }
    case Screen::Dn: {
        readRdnFields();
        const bool rdnEmpty = std::any_of(m_rdnValues.cbegin(), m_rdnValues.cend(),
                                          [](const QString &v) { return v.trimmed().isEmpty(); }) ||
                              std::all_of(m_rdnNames.cbegin(), m_rdnNames.cend(),
                                          [](const QString &n) { return n.isEmpty(); });
        if (rdnEmpty) {
            m_description->setText(QStringLiteral("Please provide value for RDN"));
            return;
        }
        if (m_parentDn.isEmpty()) {
            m_description->setText(QStringLiteral("Please provide value for parent"));
            return;
        }
        m_description->setText(QStringLiteral("Please Click Next to continue"));
        m_count = m_multipleShown && m_countText.toInt() > 0 ? m_countText.toInt() : 1;
        buildAttributeScreen();
        return;
    }
    case Screen::Attributes:
        return;
    }
}

void NewEntryWizard::goBack()
{
    switch (m_screen) {
    case Screen::Selection:
        return;
    case Screen::ObjectClasses:
        buildSelectionScreen();
        return;
    case Screen::Dn:
        readRdnFields();
        if (m_viaObjectClasses)
            buildObjectClassScreen();
        else
            buildSelectionScreen();
        return;
    case Screen::Attributes:
        if (m_table)
            m_typedRows = m_table->rows();
        buildDnScreen();
        return;
    }
}

void NewEntryWizard::showLdapError(std::exception_ptr error)
{
    ErrorReporter::showErrorDialog(this, QStringLiteral("Ldap Error"), UiHandoff::exceptionMessage(error), error);
}

bool NewEntryWizard::finish()
{
    if (m_screen != Screen::Attributes || !m_table)
        return false;
    QList<LdapEntry> entries;
    EntryEditHelper::EntryKind kind = EntryEditHelper::EntryKind::None;
    try {
        kind = EntryEditHelper::buildNewEntries(entries, lookup(), m_table->rows(), dnText(), m_count, m_prefix,
                                                m_rdnNames, m_rdnValues, m_parentDn);
    } catch (const LdapException &) {
        showLdapError(std::current_exception());
        return false;
    }
    if (entries.isEmpty())
        return false;
    new CreateEntriesJob(m_parentWindow, entries, m_session, m_browser, kind == EntryEditHelper::EntryKind::Group,
                         kind == EntryEditHelper::EntryKind::User, this, m_parentDn);
    return true;
}
