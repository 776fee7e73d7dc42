/*
 * Leads the user through building one LDAP modify request for an existing entry, with a single
 * page widget that is torn down and rebuilt at each step. The chooser fills m_chosen; goNext
 * compares it with what the entry's object classes allow and opens either the plain value page or
 * the confirm page with its class table. On the confirm page the class table decides which value
 * rows are asked for. submit turns the tables of the current page into modifications, sends them
 * on a worker, and then reloads the entry and closes, or shows the error and keeps the page.
 */
#include "edit/AddAttributesDialog.h"

#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "edit/AttributeValueTable.h"
#include "edit/CreationDialogParts.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "session/SessionRequest.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iostream>

using namespace CreationDialogParts;

namespace {

// Keeps the order of first appearance, so the lists built with it hold a name once even when
// several classes or superclasses mention it.
void appendOnce(QStringList &list, const QString &name)
{
    if (!EntryEditHelper::namesContain(list, name))
        list << name;
}

} // namespace

AddAttributesDialog::AddAttributesDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                         const QList<AttributeRow> &entryRows, const QString &dn,
                                         std::function<void(const QString &dn)> reload)
    : QDialog(parent)
    , m_session(session)
    , m_context(context)
    , m_entryRows(entryRows)
    , m_dn(dn)
    , m_reload(std::move(reload))
{
    // Qt deletes the dialog once it is closed, so it has to be created with new, and callers must
    // not use their pointer after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Add New Attributes"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    resize(600, 580);
    WindowPlacement::centreOnPrimaryScreen(this);
    // The layout must exist before the first page is built, because clearPage adds the new page
    // widget to it.
    m_pageLayout = new QVBoxLayout(this);
    buildChooserPage();
}

// Made anew for each call because m_session is a QPointer: once the session is destroyed it reads
// as null, and the lookup then gets a null schema instead of a stale one. Loops take one copy up
// front.
AttributeTypeLookup AddAttributesDialog::lookup() const
{
    return AttributeTypeLookup(m_session ? m_session->schemaCache() : nullptr, m_context.settings);
}

// Deleting the page deletes its child widgets too, so the pointers to them are reset here. The
// null values also tell the other methods which page is up: chooseNames and updateCounters, for
// example, return early when the chooser's widgets are gone. Every page builder must call this
// first and then set just the pointers it creates.
void AddAttributesDialog::clearPage()
{
    delete m_page;
    m_page = new QWidget(this);
    m_pageLayout->addWidget(m_page);
    m_available = m_new = nullptr;
    m_availableCounter = m_newCounter = nullptr;
    m_next = nullptr;
    m_classTable = nullptr;
    m_valueTable = nullptr;
}

// Refills the list from names by prefix: "ma" keeps "mail" and "manager" but not "email". An empty
// text is a prefix of every name, so clearing the filter box brings the whole list back.
void AddAttributesDialog::filterInto(QListWidget *list, const QStringList &names, const QString &text)
{
    // Names are typed as the schema spells them ("roomNumber"): any case
    // matches.
    list->clear();
    for (const QString &n : names)
        if (n.startsWith(text, Qt::CaseInsensitive))
            list->addItem(n);
}

// Serves both the first opening and the return through goBack. The class pairs are dropped because
// they depend on the choice, which may now change; goNext works them out again.
void AddAttributesDialog::buildChooserPage()
{
    clearPage();
    m_pageKind = Page::Chooser;
    m_pairs.clear();
    auto *layout = new QVBoxLayout(m_page);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    m_availableCounter = plainLabel(QString(), m_page);
    m_newCounter = plainLabel(QString(), m_page);
    grid->addWidget(m_availableCounter, 0, 0);
    grid->addWidget(m_newCounter, 0, 3);
    auto *availableFilter = new QLineEdit(m_page);
    availableFilter->setToolTip(QStringLiteral("Filter"));
    auto *newFilter = new QLineEdit(m_page);
    newFilter->setToolTip(QStringLiteral("Filter"));
    // The grid has five columns: each list spans two of them, with its filter box and this icon
    // above it (0 and 1, 3 and 4), and the move buttons sit in column 2 between the lists.
    for (int column : {1, 4}) {
        auto *image = new QLabel(m_page);
        image->setPixmap(ImageCache::pixmap(QStringLiteral("images/Filter_16x16.gif")));
        image->setToolTip(QStringLiteral("Use the text box to filter the list content"));
        grid->addWidget(image, 1, column);
    }
    grid->addWidget(availableFilter, 1, 0);
    grid->addWidget(newFilter, 1, 3);
    m_available = new QListWidget(m_page);
    m_new = new QListWidget(m_page);
    for (QListWidget *list : {m_available, m_new})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without a session or a schema the list is empty, and the page still opens.
    const QStringList all = m_session && m_session->schemaCache() ? m_session->schemaCache()->getAttributeNames()
                                                                  : QStringList();
    m_available->addItems(all);
    auto *moves = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral(" >> "), m_page);
    auto *remove = new QPushButton(QStringLiteral("<<"), m_page);
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    grid->addWidget(m_available, 2, 0, 1, 2);
    grid->addLayout(moves, 2, 2);
    grid->addWidget(m_new, 2, 3, 1, 2);
    layout->addLayout(grid, 1);
    layout->addWidget(separator(m_page));
    const QList<QPushButton *> buttons = addButtonRow(
        layout, m_page, {QStringLiteral("   Next >>   "), QStringLiteral("   Cancel   ")}, QStringLiteral("   Reset   "));
    // The Reset button, passed as the separate last argument, comes back first in the list, so
    // Next and Cancel follow at 1 and 2. addValuePageButtons passes no such button, and its
    // indices start with Back.
    QPushButton *resetButton = buttons[0];
    m_next = buttons[1];
    QPushButton *cancel = buttons[2];
    m_next->setEnabled(false);
    // In a QDialog push buttons are auto-default, so Enter in a filter box could otherwise press
    // one of the move buttons.
    for (QPushButton *b : {add, remove})
        b->setAutoDefault(false);

    // The full name list is captured by value because no member holds it; each filter text is
    // applied to that copy and not to the names left by the previous filter.
    connect(availableFilter, &QLineEdit::textChanged, this,
            [this, all](const QString &text) { filterInto(m_available, all, text); });
    connect(newFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { filterInto(m_new, m_chosen, text); });
    connect(add, &QPushButton::clicked, this, [this] {
        QStringList names;
        for (const QListWidgetItem *item : m_available->selectedItems())
            names << item->text();
        chooseNames(names);
    });
    connect(remove, &QPushButton::clicked, this, &AddAttributesDialog::unchooseSelected);
    connect(resetButton, &QPushButton::clicked, this, &AddAttributesDialog::resetChoice);
    connect(m_next, &QPushButton::clicked, this, &AddAttributesDialog::goNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // After Back, the earlier choice is put into the new widgets and the name added last is
    // selected again. On the first opening m_returning is false and Next stays disabled.
    if (m_returning && !m_chosen.isEmpty()) {
        m_new->addItems(m_chosen);
        for (QListWidgetItem *item : m_available->findItems(m_lastSelected, Qt::MatchExactly))
            item->setSelected(true);
        m_next->setEnabled(true);
    }
    updateCounters();
}

void AddAttributesDialog::updateCounters()
{
    if (!m_availableCounter)
        return;
    m_availableCounter->setText(QStringLiteral("Available Attributes (") + QString::number(m_available->count()) +
                                QStringLiteral(") :"));
    m_newCounter->setText(QStringLiteral("New Attributes (") + QString::number(m_new->count()) +
                          QStringLiteral(") :"));
}

// Names are copied, not moved: they stay in the available list, so "mail" chosen twice stands
// twice in the new list. Repeats are dropped later, when the class pairs and the value rows are
// made. An empty list of names leaves m_lastSelected as it was.
void AddAttributesDialog::chooseNames(const QStringList &names)
{
    if (!m_new)
        return;
    m_new->addItems(names);
    if (!names.isEmpty())
        m_lastSelected = names.last();
    m_available->clearSelection();
    m_chosen = itemTexts(m_new);
    m_next->setEnabled(m_new->count() > 0);
    updateCounters();
}

void AddAttributesDialog::unchooseSelected()
{
    if (!m_new)
        return;
    // Deleting a QListWidgetItem takes it out of its list, so no separate removal is needed.
    // m_chosen is read back afterwards, when the deleted items are gone.
    qDeleteAll(m_new->selectedItems());
    m_chosen = itemTexts(m_new);
    m_next->setEnabled(m_new->count() > 0);
    updateCounters();
}

void AddAttributesDialog::resetChoice()
{
    if (!m_new)
        return;
    m_new->clear();
    m_chosen.clear();
    m_next->setEnabled(false);
    updateCounters();
}

// Gathers the entry's class names from its non-empty objectclass rows, adds their superclasses,
// and joins the Optional and Required attributes of all of them. It works on the rows handed to
// the constructor, so later changes on the server do not show. Without a schema the result is
// empty, and every chosen name then counts as not allowed.
QStringList AddAttributesDialog::allowedNames() const
{
    QStringList classes;
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    for (const AttributeRow &row : m_entryRows) {
        if (!StringComparator::equalsIgnoreCase(row.attributeName, u"objectclass") || row.valueText.isEmpty())
            continue;
        appendOnce(classes, row.valueText);
        if (schema)
            for (const QString &super : schema->getSuperClassChain(row.valueText))
                appendOnce(classes, super);
    }
    QStringList allowed;
    if (schema)
        for (const QString &c : std::as_const(classes)) {
            for (const QString &n : schema->getObjectClassKeyValues(c, QStringLiteral("Optional")))
                appendOnce(allowed, n);
            for (const QString &n : schema->getObjectClassKeyValues(c, QStringLiteral("Required")))
                appendOnce(allowed, n);
        }
    return allowed;
}

// Repeated names give one pair. A name for which the schema yields no class, or any name when
// there is no schema, still gets a pair with an empty class string, so goNext opens the confirm
// page for it too.
QList<AttributeClassPair> AddAttributesDialog::neededClassPairs() const
{
    const QStringList allowed = allowedNames();
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    QList<AttributeClassPair> pairs;
    QStringList seen;
    for (const QString &name : m_chosen) {
        if (EntryEditHelper::namesContain(allowed, name) || EntryEditHelper::namesContain(seen, name))
            continue;
        seen << name;
        const std::optional<QString> classes = schema ? schema->getObjectClassesOfAttribute(name) : std::nullopt;
        pairs << AttributeClassPair{name, classes.value_or(QString())};
    }
    return pairs;
}

// The row starts with an empty text, which buildModifications reports as missing until the user
// fills it in.
AttributeRow AddAttributesDialog::valueRow(const QString &name) const
{
    return AttributeRow(name, QString(), true, lookup().typeDescription(name), std::nullopt, 0);
}

// A row with an empty text does not count as a value, so an attribute that is merely listed for
// the entry is still asked for when a new class requires it.
bool AddAttributesDialog::entryHasValue(const QString &name) const
{
    return std::any_of(m_entryRows.cbegin(), m_entryRows.cend(), [&name](const AttributeRow &row) {
        return !row.valueText.isEmpty() && StringComparator::equalsIgnoreCase(row.attributeName, name);
    });
}

// An empty pair list means the entry's classes already allow every chosen name, so no class has to
// be confirmed.
void AddAttributesDialog::goNext()
{
    m_pairs = neededClassPairs();
    if (m_pairs.isEmpty())
        buildValuePage();
    else
        buildConfirmPage();
}

// The choice survives in m_chosen and m_lastSelected, but values typed so far go with the page:
// the next value table starts from empty rows.
void AddAttributesDialog::goBack()
{
    m_returning = true;
    buildChooserPage();
}

void AddAttributesDialog::addValuePageButtons(QVBoxLayout *layout)
{
    layout->addWidget(separator(m_page));
    const QList<QPushButton *> buttons = addButtonRow(
        layout, m_page,
        {QStringLiteral("   << Back   "), QStringLiteral("   Submit   "), QStringLiteral("   Cancel   ")});
    connect(buttons[0], &QPushButton::clicked, this, &AddAttributesDialog::goBack);
    connect(buttons[1], &QPushButton::clicked, this, [this] { submit(); });
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::close);
}

void AddAttributesDialog::buildValuePage()
{
    clearPage();
    m_pageKind = Page::Values;
    auto *layout = new QVBoxLayout(m_page);
    layout->addWidget(plainLabel(QStringLiteral("Please provide values for the following attributes:"), m_page));
    m_valueTable = new AttributeValueTable(m_session, m_context, m_page, true);
    const QStringList allowed = allowedNames();
    QList<AttributeRow> rows;
    QStringList names;
    for (const QString &name : m_chosen)
        if (EntryEditHelper::namesContain(allowed, name) && !EntryEditHelper::namesContain(names, name)) {
            names << name;
            rows << valueRow(name);
        }
    EntryReader::sortRows(rows);
    m_valueTable->setRows(rows);
    layout->addWidget(m_valueTable, 1);
    addValuePageButtons(layout);
}

// Works out which values the confirm page has to ask for: the attributes required by the classes
// in the table, then the chosen names. If the table names a class requiring "cn" and "sn" and the
// entry already has a "cn", only "sn" is added to the chosen names. The entryHasValue test applies
// to required attributes alone; a chosen one is asked for even if the entry has a value.
QList<AttributeRow> AddAttributesDialog::collectValueRows() const
{
    QStringList names;
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    if (m_classTable && schema)
        for (int r = 0; r < m_classTable->rowCount(); ++r) {
            const QString c = m_classTable->item(r, 1) ? m_classTable->item(r, 1)->text() : QString();
            if (c.isEmpty())
                continue;
            for (const QString &n : schema->getObjectClassKeyValues(c, QStringLiteral("Required")))
                // The entry's own values stay; the server refuses a second one.
                if (!StringComparator::equalsIgnoreCase(n, u"objectclass") && !entryHasValue(n))
                    appendOnce(names, n);
        }
    const QStringList allowed = allowedNames();
    for (const QString &n : m_chosen)
        if (EntryEditHelper::namesContain(allowed, n))
            appendOnce(names, n);
    // This second pass brings in the chosen names the entry's present classes do not allow,
    // including those for which no class is known and which have no row in the class table.
    for (const QString &n : m_chosen)
        appendOnce(names, n);
    QList<AttributeRow> rows;
    const AttributeTypeLookup types = lookup();
    for (const QString &n : std::as_const(names)) {
        // Attributes the schema types as Operational get no row, so they are neither asked for nor
        // sent.
        if (StringComparator::equalsIgnoreCase(types.typeDescription(n), u"Operational")) {
            std::cout << "Ignoring Attribute:" << n.toStdString() << std::endl;
            continue;
        }
        rows << valueRow(n);
    }
    EntryReader::sortRows(rows);
    return rows;
}

void AddAttributesDialog::buildConfirmPage()
{
    clearPage();
    m_pageKind = Page::Confirm;
    auto *layout = new QVBoxLayout(m_page);
    QLabel *intro = plainLabel(
        QStringLiteral("To add the attribute(s), following object classes will be added. Please confirm the object "
                       "class for the attribute(s) highlighted in Red:"),
        m_page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_classTable = new QTableWidget(0, 3, m_page);
    m_classTable->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Object Class"), QString()});
    m_classTable->verticalHeader()->hide();
    m_classTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classTable->setMinimumHeight(120);
    // A pair without classes has nothing to confirm and gets no table row; its value row still
    // comes from collectValueRows.
    for (const AttributeClassPair &pair : std::as_const(m_pairs)) {
        if (pair.objectClasses.isEmpty())
            continue;
        const int r = m_classTable->rowCount();
        m_classTable->insertRow(r);
        m_classTable->setItem(r, 0, new QTableWidgetItem(pair.attributeName));
        const QStringList classes = pair.objectClasses.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The item text in column 1 is the chosen class that collectValueRows and
        // buildModifications read, even where a drop-down covers the cell. For "person,device" the
        // item starts as "person", the same as the drop-down's first entry; with a single class
        // the item is shown as it is.
        m_classTable->setItem(r, 1, new QTableWidgetItem(classes.value(0)));
        if (classes.size() > 1) {
            auto *combo = new QComboBox(m_classTable);
            combo->addItems(classes);
            QPalette red = combo->palette();
            red.setColor(QPalette::Text, QColor(255, 0, 0));
            red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
            combo->setPalette(red);
            // Connected after the drop-down is filled, so its initial selection does not run this.
            // A change takes away the red that marks an open choice, then copies the new class
            // into the item; that must come before collectValueRows, which reads the item.
            connect(combo, &QComboBox::currentTextChanged, this, [this, combo](const QString &text) {
                combo->setPalette(QPalette());
                for (int row = 0; row < m_classTable->rowCount(); ++row)
                    if (m_classTable->cellWidget(row, 1) == combo)
                        m_classTable->item(row, 1)->setText(text);
                // The values typed so far stay: another class changes
                // which rows are asked for, not what was entered.
                if (m_valueTable)
                    m_valueTable->setRows(AttributeValueTable::withTypedValues(collectValueRows(), m_valueTable->rows()));
            });
            m_classTable->setCellWidget(r, 1, combo);
        }
        QLabel *removeLink = LinkLabel::create(QStringLiteral("Remove"), m_classTable);
        removeLink->setAlignment(Qt::AlignCenter);
        const QString name = pair.attributeName;
        // The row is looked up by attribute name at the time of the click, so the link does not
        // depend on the index the row had when it was made.
        connect(removeLink, &QLabel::linkActivated, this, [this, name] {
            for (int row = 0; row < m_classTable->rowCount(); ++row)
                if (m_classTable->item(row, 0)->text() == name) {
                    removePair(row);
                    return;
                }
        });
        m_classTable->setCellWidget(r, 2, removeLink);
    }
    m_classTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_classTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_classTable);
    QLabel *values = plainLabel(QStringLiteral("Please provide the values for the following attribute(s), the "
                                               "following list includes the required attribute(s) of the above "
                                               "object classes:"),
                                m_page);
    values->setWordWrap(true);
    layout->addWidget(values);
    // Created after the class table is complete, because collectValueRows takes the required
    // attributes from its rows.
    m_valueTable = new AttributeValueTable(m_session, m_context, m_page, true);
    m_valueTable->setRows(collectValueRows());
    layout->addWidget(m_valueTable, 1);
    addValuePageButtons(layout);
}

// Taking out a pair drops every copy of that name from m_chosen, whatever its case. The pairs are
// then recomputed before the rebuild, since the class table is filled from m_pairs alone. The
// confirm page stays up even when no pair is left.
void AddAttributesDialog::removePair(int row)
{
    if (!m_classTable || row < 0 || row >= m_classTable->rowCount())
        return;
    const QString name = m_classTable->item(row, 0)->text();
    m_chosen.removeIf([&name](const QString &n) { return StringComparator::equalsIgnoreCase(n, name); });
    m_pairs = neededClassPairs();
    buildConfirmPage();
}

QList<LdapModification> AddAttributesDialog::buildModifications() const
{
    QList<LdapModification> modifications;
    if (m_pageKind == Page::Confirm && m_classTable) {
        // A class picked for several attributes is added once: two rows that both say "device"
        // give a single objectclass modification.
        QStringList classes;
        for (int r = 0; r < m_classTable->rowCount(); ++r) {
            const QString c = m_classTable->item(r, 1)->text();
            if (!c.isEmpty() && !EntryEditHelper::namesContain(classes, c)) {
                classes << c;
                modifications << LdapModification(LdapModification::Add, LdapAttribute(QStringLiteral("objectclass"), c));
            }
        }
    }
    QString error;
    const AttributeTypeLookup types = lookup();
    if (m_valueTable) {
        for (const AttributeRow &row : m_valueTable->rows()) {
            const bool binary = EntryEditHelper::isBinaryRow(types, row);
            // A binary row needs its value object, as that is what gets sent; display text alone
            // does not count as a value.
            if (row.valueText.isEmpty() || (binary && !row.valueObject)) {
                error += QStringLiteral("\n Please provide the value for attribute:") + row.attributeName;
                continue;
            }
            modifications << LdapModification(LdapModification::Add,
                                              binary ? LdapAttribute(row.attributeName, *row.valueObject)
                                                     : LdapAttribute(row.attributeName, row.valueText));
        }
    }
    // Thrown only after all rows were looked at, so one message names every missing value, one per
    // line, and no partial request is returned.
    if (!error.isEmpty())
        throw LdapException(LdapResultCode::ConstraintViolation, error, QString());
    return modifications;
}

// True means that no error was found before sending, not that the server accepted the change. It
// is also returned when a request is still waiting, in which case nothing is sent a second time.
bool AddAttributesDialog::submit()
{
    // Used both right away and after the server's answer, so the window to show the message over
    // is looked up at the time of the error.
    const auto showError = [this](std::exception_ptr error) {
        QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : this;
        ErrorReporter::showErrorDialog(over, QStringLiteral("Ldap Error"), UiHandoff::exceptionMessage(error), error);
    };
    QList<LdapModification> modifications;
    try {
        modifications = buildModifications();
        // An empty request needs no connection. This can happen when Remove has taken away the
        // last chosen attribute: the entry is then just reloaded and the dialog closed.
        if (!modifications.isEmpty() && !(m_session && m_session->ldapConnection()))
            throw LdapException(LdapResultCode::ConnectError, QStringLiteral("The session has no connection"));
    } catch (const LdapException &) {
        showError(std::current_exception());
        return false;
    }
    const auto done = [this] {
        if (m_reload)
            m_reload(m_dn);
        close();
    };
    if (modifications.isEmpty()) {
        done();
        return true;
    }
    // The modify runs on a worker: the page stays until the server has
    // answered; closing the dialog meanwhile abandons it.
    if (m_modifyRequest->isWaiting())
        return true;
    // The DN and the modifications are copied into the job, so the worker does not read the
    // dialog's members while it sends them.
    SessionRequest::startFor(
        m_modifyRequest, m_session, {windowTitle(), QString(), QString()},
        [dn = m_dn, modifications, showError, done](SessionRequest &request, LdapConnection &connection) {
            // An exception_ptr keeps the caught exception alive beyond the catch block, so it can
            // be carried into the returned function. Everything that touches the dialog, showing
            // the error or closing, is left to that function and not done next to the modify call.
            std::exception_ptr failure;
            try {
                connection.modify(dn, modifications, {}, request.stopFlag());
            } catch (const LdapException &) {
                failure = std::current_exception();
            }
            return std::function<void()>([failure, showError, done] {
                if (failure)
                    showError(failure);
                else
                    done();
            });
        });
    return true;
}
