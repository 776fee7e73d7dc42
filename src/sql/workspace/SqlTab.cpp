/*
 * Lays out the SQL tab: a statement editor on top and, below it, keyword lists, the directory tree
 * and the attribute names and values that supply text for it. Expanding a tree item reads its
 * children, while making an item current reads that entry; the entry fills m_entryRows for the
 * statement templates and m_entryValues for the value list. Double clicks, list and tree menus and
 * drops all end in insertIntoSql. Both kinds of read finish later, so a result is shown only if no
 * newer read has replaced it.
 */
#include "sql/workspace/SqlTab.h"

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/ChildEntriesReader.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "connections/ProductLinks.h"
#include "edit/AttributeSelectionDialog.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "sql/workspace/CSourceHighlighter.h"
#include "sql/workspace/SqlEntryRowsReader.h"
#include "sql/workspace/SqlKeywordTable.h"
#include "sql/workspace/SqlSessionHost.h"
#include "sql/workspace/SqlWorkspace.h"
#include "ui/FindReplaceDialog.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "ui/TextFileDocument.h"
#include "ui/TextPaneMenu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <initializer_list>

namespace {

QLabel *darkBlueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from reading the label's text as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

QListWidget *wordList(const QStringList &items, QAbstractItemView::SelectionMode mode, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(mode);
    list->addItems(items);
    return list;
}

// Set on the value list's items whose text stands for a value that must not
// reach the editor (a masked password, "{Binary Data}").
constexpr int kWithheldRole = Qt::UserRole + 1;

bool isWithheld(const QListWidgetItem *item)
{
    // An item on which the role was never set gives an invalid QVariant, which reads as false.
    // Words, operators and attribute names therefore count as insertable without being marked.
    return item->data(kWithheldRole).toBool();
}

} // namespace

// The order of the steps matters: buildLowerPane creates the tree and the lists, so it has to run
// before the root's children are loaded and before the event filters go onto the views.
SqlTab::SqlTab(SqlSessionHost *host, SqlWorkspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_session(host->session())
    , m_entryRead(new LatestRequest(this))
    , m_workspace(workspace)
    , m_treeModel(host->settingsStore())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split);

    m_editor = new QPlainTextEdit(split);
    m_editor->setObjectName(QStringLiteral("sqlText"));
    // The document is put in place before the highlighter and the undo and redo connections below,
    // because those attach to this document object and not to the editor.
    auto *document = new TextFileDocument(m_editor);
    m_editor->setDocument(document);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (const std::optional<QFont> font = m_host->sqlEditorFont())
        m_editor->setFont(*font);
    new CSourceHighlighter(CTextTools::Kind::Sql, document);
    // Undo and Redo Typing follow what the editor can undo, Run whether
    // there is a statement.
    const auto followEditor = [this] {
        if (m_session)
            m_host->updateActionEnabling();
    };
    connect(m_editor, &QPlainTextEdit::textChanged, this, followEditor);
    connect(document, &QTextDocument::undoAvailable, this, followEditor);
    connect(document, &QTextDocument::redoAvailable, this, followEditor);

    split->addWidget(m_editor);
    split->addWidget(buildLowerPane());
    split->setStretchFactor(0, 12);
    split->setStretchFactor(1, 9);
    m_editor->setFocus();

    if (m_session && m_session->connection()) {
        DirectoryTreeItem *root = m_treeModel.addRootItem(m_session->connection()->getBaseDn());
        // Read once its level has been read, not before.
        root->alreadyExpanded = false;
        loadChildren(root);
    }

    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = buildEditorMenu();
        // popup returns at once, so the menu cannot live on the stack. A new one is built for each
        // right click, and without this attribute they would pile up as children of the editor.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_editor->viewport()->mapToGlobal(at));
    });
    // Drag and drop events of a scroll area arrive at its viewport, so the filter goes there and
    // not onto the editor itself.
    m_editor->viewport()->installEventFilter(this);
    SettingsStore *settings = m_host->settingsStore();
    // Without a settings store dragging is on. The preference only governs the views as drag
    // sources; the editor takes dropped text either way.
    if (!settings || settings->preferences().enableDragNDrop) {
        for (QAbstractItemView *view :
             std::initializer_list<QAbstractItemView *>{m_tree, m_names, m_values, m_statements, m_operators}) {
            m_dragSources.append(view);
            view->viewport()->installEventFilter(this);
        }
    }
}

// Gives the text that a drag from the view carries: the DN of the first selected tree row, or the
// first selected list item in list order, without the quotes a double click adds to values. Only
// one item is ever dragged. An empty result, also for a first item that is withheld, makes
// dragSourceEvent start no drag.
QString SqlTab::dragText(const QAbstractItemView *view) const
{
    if (view == m_tree) {
        const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
        const DirectoryTreeItem *item = selected.isEmpty() ? nullptr : m_treeModel.item(selected.first());
        return item ? item->childDn : QString();
    }
    if (const auto *list = qobject_cast<const QListWidget *>(view))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                return isWithheld(list->item(i)) ? QString() : list->item(i)->text();
    return QString();
}

void SqlTab::refreshSelected()
{
    const QModelIndex current = m_tree->selectionModel()->currentIndex();
    DirectoryTreeItem *item = m_treeModel.item(current);
    // Placeholder items and items without a DN have nothing that could be read.
    if (!item || item->isDummy || item->childDn.isEmpty())
        return;
    // Cleared before the read, so that if the read delivers nothing, the next expansion tries
    // again. showChildren sets it once rows have arrived.
    item->alreadyExpanded = false;
    readLevel(item, true);
    // The current item has not changed, so the tree sends no signal; the entry's attributes are
    // read again by calling the handler directly.
    treeSelectionChanged();
}

bool SqlTab::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the tree itself while mouse events reach the viewports, which is why the
    // tests below compare against both kinds of object.
    if (watched == m_editor->viewport())
        return editorDropEvent(event);
    // F5 in the tree refreshes, as its menu's "Refresh" does; the window's
    // own F5 rests while the SQL tab is shown.
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        refreshSelected();
        return true;
    }
    for (const QAbstractItemView *source : std::as_const(m_dragSources))
        if (watched == source->viewport())
            return dragSourceEvent(const_cast<QAbstractItemView *>(source), event);
    return QWidget::eventFilter(watched, event);
}

bool SqlTab::editorDropEvent(QEvent *event)
{
    // Each drag and drop case returns true, which keeps the editor's built-in handling out;
    // otherwise dropped text could be inserted a second time.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Whatever the gesture asked for, text is copied into the editor.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. The enter
        // event has to be accepted for the later moves and the drop to be delivered.
        if (drag->mimeData()->hasText()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText()) {
            // The text goes to the caret, not to the spot under the mouse pointer.
            insertIntoSql(drop->mimeData()->text());
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        }
        return true;
    }
    default:
        return false;
    }
}

bool SqlTab::dragSourceEvent(QAbstractItemView *view, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is only remembered and then passed on, so that the view still updates its
        // selection, from which dragText takes its text.
        m_pressedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto *move = static_cast<QMouseEvent *>(event);
    // A drag starts once the pointer has moved far enough with the left button held. From a press
    // at (10,10) a move to (14,13) has length 4 + 3 = 7, which is still a click if the start
    // distance is 10.
    if (!(move->buttons() & Qt::LeftButton)
        || (move->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    const QString text = dragText(view);
    // With nothing to carry, the move goes on to the view as an ordinary one.
    if (text.isEmpty())
        return false;
    auto *drag = new QDrag(view);
    auto *data = new QMimeData;
    data->setText(text);
    // The drag takes ownership of the mime data, so it must not be deleted here.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    return true;
}

QWidget *SqlTab::buildLowerPane()
{
    auto *pane = new QWidget(this);
    auto *grid = new QVBoxLayout(pane);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    QLabel *hint = darkBlueLabel(QStringLiteral("Double Click, Right Click or Drag to add to the SQL Pane"), pane);
    QFont small = hint->font();
    small.setPointSize(8);
    hint->setFont(small);
    top->addWidget(hint);

    auto *levelBox = new QGroupBox(pane);
    auto *levelLayout = new QHBoxLayout(levelBox);
    levelLayout->addWidget(darkBlueLabel(QStringLiteral("SQL Search Level: "), levelBox));
    m_baseOnly = new QRadioButton(QStringLiteral("Base Only"), levelBox);
    m_oneLevel = new QRadioButton(QStringLiteral("One Level"), levelBox);
    m_subTree = new QRadioButton(QStringLiteral("Sub Tree (All)"), levelBox);
    // Radio buttons with the same parent exclude each other, so checking another one clears this
    // default.
    m_subTree->setChecked(true);
    levelLayout->addWidget(m_baseOnly);
    levelLayout->addWidget(m_oneLevel);
    levelLayout->addWidget(m_subTree);
    top->addWidget(levelBox);

    auto *maxBox = new QGroupBox(pane);
    auto *maxLayout = new QHBoxLayout(maxBox);
    maxLayout->addWidget(new QLabel(QStringLiteral("Max Results:"), maxBox));
    m_maxResults = new QLineEdit(QStringLiteral("1000"), maxBox);
    m_maxResults->setFixedWidth(66);
    m_host->restrictMaxResultsInput(m_maxResults);
    maxLayout->addWidget(m_maxResults);
    maxLayout->addWidget(darkBlueLabel(QStringLiteral(" <---- Important SQL Parameters"), maxBox));
    top->addWidget(maxBox);
    top->addStretch(1);
    grid->addLayout(top);

    auto *row = new QHBoxLayout;
    m_statements = wordList(SqlKeywordTable::statementWords(), QAbstractItemView::SingleSelection, pane);
    m_operators = wordList(SqlKeywordTable::operatorWords(), QAbstractItemView::SingleSelection, pane);
    m_tree = new QTreeView(pane);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model has to be set before the selection model is connected further down, because
    // setModel gives the view a new selection model and a connection to the earlier one would
    // never fire.
    m_tree->setModel(&m_treeModel);
    m_tree->setMinimumWidth(300);
    m_names = wordList({}, QAbstractItemView::ExtendedSelection, pane);
    m_values = wordList({}, QAbstractItemView::ExtendedSelection, pane);
    m_run = new QPushButton(QStringLiteral("Run"), pane);
    m_run->setMinimumHeight(42);
    m_run->setFixedWidth(160);
    m_export = new QPushButton(QStringLiteral("Export"), pane);
    m_showHistory = new QPushButton(QStringLiteral("Show History"), pane);
    for (QPushButton *button : {m_export, m_showHistory}) {
        button->setMinimumHeight(42);
        button->setFixedWidth(160);
    }
    // Our own link texts, not directory values.
    m_attributeList = LinkLabel::create(QStringLiteral("Add To SQL From Attribute List"), pane);
    m_examples = LinkLabel::create(QStringLiteral("Show SQL Examples"), pane);
    for (QWidget *w : std::initializer_list<QWidget *>{m_statements, m_operators, m_tree, m_names, m_values})
        row->addWidget(w, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_run);
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    buttons->addWidget(m_showHistory);
    buttons->addWidget(m_attributeList, 0, Qt::AlignRight);
    buttons->addWidget(m_examples, 0, Qt::AlignRight);
    row->addLayout(buttons);
    grid->addLayout(row, 1);

    connect(m_run, &QPushButton::clicked, this, [this] { m_workspace->runSql(); });
    connect(m_export, &QPushButton::clicked, this, [this] { m_workspace->exportSql(); });
    connect(m_showHistory, &QPushButton::clicked, this, [this] { m_workspace->showSqlHistory(); });
    connect(m_attributeList, &QLabel::linkActivated, this, &SqlTab::addFromAttributeList);
    connect(m_examples, &QLabel::linkActivated, this, [] {
        ProductLinks::openAddress(ProductLinks::address(ProductLinks::Link::OnlineHelp)
                                  + QStringLiteral("selectstatement.html"));
    });
    for (QListWidget *list : {m_statements, m_operators, m_names, m_values}) {
        // Only directory values become quoted literals; keywords, operators and attribute names go
        // in bare.
        const bool quoted = list == m_values;
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list, quoted] {
            const QList<QListWidgetItem *> selected = list->selectedItems();
            if (selected.isEmpty() || isWithheld(selected.first()))
                return;
            const QString text = selected.first()->text();
            insertIntoSql(quoted ? QLatin1Char('\'') + text + QLatin1Char('\'') : text);
        });
        addListMenu(list, quoted);
    }
    connect(m_names, &QListWidget::itemSelectionChanged, this, &SqlTab::attributeNameSelected);
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const DirectoryTreeItem *item = m_treeModel.item(index);
        if (item && !item->childDn.isEmpty())
            insertIntoSql(item->childDn);
    });
    // This also fires when showChildren expands the item in code. The alreadyExpanded test keeps
    // that from starting another read.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_treeModel.setExpanded(index, true);
        if (DirectoryTreeItem *item = m_treeModel.item(index); item && !item->alreadyExpanded)
            loadChildren(item);
    });
    connect(m_tree, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_treeModel.setExpanded(index, false); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &SqlTab::treeSelectionChanged);
    addTreeMenu();
    return pane;
}

// Gives a list a menu that inserts all its selected items at once. Withheld items are skipped one
// by one, so the others still go in. With values a and b selected and quoted set, the text is 'a',
// 'b' followed by a space.
void SqlTab::addListMenu(QListWidget *list, bool quoted)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, quoted](const QPoint &at) {
        QMenu menu(list);
        QAction *add = menu.addAction(QStringLiteral("Add to the SQL"));
        // exec returns null when the menu is dismissed, so this one test covers both closing it
        // and choosing nothing.
        if (menu.exec(list->viewport()->mapToGlobal(at)) != add)
            return;
        QStringList texts;
        // Walking the rows gives the texts in list order, whatever order they were clicked in.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected() && !isWithheld(list->item(i)))
                texts << (quoted ? QLatin1Char('\'') + list->item(i)->text() + QLatin1Char('\'') : list->item(i)->text());
        if (!texts.isEmpty())
            insertIntoSql(texts.join(QStringLiteral(", ")) + QLatin1Char(' '));
    });
}

void SqlTab::addTreeMenu()
{
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // This filter on the tree itself is what brings F5 to eventFilter; the filter on its viewport
    // is for dragging.
    m_tree->installEventFilter(this);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_tree);
        QAction *add = menu.addAction(QStringLiteral("Add to the SQL"));
        menu.addSeparator();
        // The tab character only makes the menu show "F5" in its shortcut column. The menu exists
        // just while it is open, so the key itself is handled in eventFilter.
        QAction *refresh = menu.addAction(ImageCache::icon(QStringLiteral("images/Referesh_16x16.gif")),
                                          QStringLiteral("Refresh\tF5"));
        menu.addSeparator();
        // The template items do their work in their own triggered handlers. exec then returns an
        // action that is neither refresh nor add, and nothing more happens here.
        SqlStatementTemplateMenu::addTo(&menu, templateSource());
        QAction *chosen = menu.exec(m_tree->viewport()->mapToGlobal(at));
        if (chosen == refresh)
            refreshSelected();
        if (chosen != add)
            return;
        QStringList dns;
        for (const QModelIndex &index : m_tree->selectionModel()->selectedRows())
            if (const DirectoryTreeItem *item = m_treeModel.item(index); item && !item->childDn.isEmpty())
                dns << item->childDn;
        if (!dns.isEmpty())
            insertIntoSql(dns.join(QStringLiteral(", ")) + QLatin1Char(' '));
    });
}

// Builds the editor's context menu with its items enabled for the state of the document at this
// moment. Nothing updates them later, so the menu has to be built anew for each opening. The
// caller must see to its deletion.
QMenu *SqlTab::buildEditorMenu()
{
    auto *menu = new QMenu(m_editor);
    QPlainTextEdit *editor = m_editor;
    const bool hasText = !editor->document()->isEmpty();
    const auto add = [menu](const char *image, const QString &text, bool enabled, auto &&run) {
        // A null image gives an item without an icon.
        QAction *action = image ? menu->addAction(ImageCache::icon(QLatin1String(image)), text) : menu->addAction(text);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, run);
    };
    add("images/Run16x16.gif", QStringLiteral("Run SQL"), hasText, [this] { m_workspace->runSql(); });
    menu->addSeparator();
    add("images/Font_16x16.gif", QStringLiteral("Font"), true, [] { SqlWorkspace::chooseFont(); });
    menu->addSeparator();
    add("images/Undo_16x16.gif", QStringLiteral("Undo"), editor->document()->isUndoAvailable(), [editor] { editor->undo(); });
    add("images/Redo_16x16.gif", QStringLiteral("Redo"), editor->document()->isRedoAvailable(), [editor] { editor->redo(); });
    menu->addSeparator();
    TextPaneMenu::addClipboardActions(menu, editor);
    menu->addSeparator();
    add(nullptr, QStringLiteral("Find/Replace"), hasText, [this, editor] {
        // The dialog is shown without blocking, so it lives on the heap and deletes itself when
        // closed.
        auto *dialog = new FindReplaceDialog(window(), editor->document(), editor);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    add(nullptr, QStringLiteral("Select All"), hasText, [editor] { editor->selectAll(); });
    return menu;
}

// Supplies the templates with the tab's current state. The returned functions can be called after
// this method has ended, so they hold a guarded pointer instead of this: once the tab is gone they
// answer with empty lists and false.
SqlStatementTemplateMenu::Source SqlTab::templateSource()
{
    QPointer<SqlTab> tab(this);
    SqlStatementTemplateMenu::Source source;
    source.selectedDns = [tab] {
        QStringList dns;
        // All selected rows supply DNs, whereas m_entryRows belongs to the current item alone.
        // With three rows selected, the three UPDATE statements carry the same columns.
        if (tab)
            for (const QModelIndex &index : tab->m_tree->selectionModel()->selectedRows())
                if (const DirectoryTreeItem *item = tab->m_treeModel.item(index); item && !item->childDn.isEmpty())
                    dns << item->childDn;
        return dns;
    };
    source.entryRows = [tab] { return tab ? tab->m_entryRows : QList<AttributeRow>(); };
    source.isBinary = [tab](const QString &name) {
        // Without a session there is no schema to ask, so no attribute is taken as binary.
        if (!tab || !tab->m_session)
            return false;
        return EntryEditHelper::isBinaryAttribute(
            AttributeTypeLookup(tab->m_session->schemaCache(), tab->m_host->settingsStore()), name);
    };
    return source;
}

void SqlTab::insertIntoSql(const QString &text)
{
    // The space keeps the new text apart from what is there: "SELECT" followed by a double click
    // on cn becomes "SELECT cn". In an empty editor the text goes in as it is.
    const QString inserted = m_editor->document()->isEmpty() ? text : QLatin1Char(' ') + text;
    // insertText replaces the selection and leaves the caret after the text.
    m_editor->textCursor().insertText(inserted);
    QTextCursor cursor = m_editor->textCursor();
    m_editor->setTextCursor(cursor);
}

// Gives the level as the LDAP scope number: 0 for the base entry, 1 for one level, 2 for the whole
// subtree. Subtree is also the answer if no button is checked.
int SqlTab::selectedLevel() const
{
    if (m_oneLevel->isChecked())
        return 1;
    if (m_baseOnly->isChecked())
        return 0;
    return 2;
}

// Reads the children for an expansion, which starts nothing if a read of the same item is still
// running.
void SqlTab::loadChildren(DirectoryTreeItem *item)
{
    readLevel(item, false);
}

// Starts a background read of the item's direct children. A plain expansion is dropped while a
// read of the item is running; with again set, a refresh starts a second one beside it, and the
// generation number decides whose rows are shown.
void SqlTab::readLevel(DirectoryTreeItem *item, bool again)
{
    if (!item || !m_session || !m_session->ldapConnection())
        return;
    // The read is tied to the id, not to the pointer, as the item can be removed from the model
    // while the read runs. showChildren looks it up again.
    const quint64 id = item->id();
    if (!again && m_reading.contains(id))
        return;
    // Only the latest read of a level is shown.
    const int generation = ++m_readGeneration[id];
    const QString dn = item->childDn;
    try {
        // If the search throws, m_reading has not been raised yet, so a later expansion of the
        // item can try again.
        LdapSearchResults results = m_session->ldapConnection()->search(
            dn, LdapConnection::ScopeOneLevel, m_session->defaultFilter(), DirectorySession::childProbeAttributes(),
            false, m_session->readConstraints(m_host->maxResultsText()));
        QPointer<SqlTab> tab(this);
        // Two refreshes of one item get generations 1 and 2. If the first delivers after the
        // second has started, the stored value is already 2 and its rows are dropped.
        auto *reader = new SqlEntryRowsReader(
            window(), m_session, results, dn,
            [tab, id, generation](const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount) {
                if (tab && tab->m_readGeneration.value(id) == generation)
                    tab->showChildren(id, rows, sizeLimitCount);
            });
        // While a read runs, however it ends, expanding the item reads
        // nothing more; only a read that delivered marks it read.
        ++m_reading[id];
        // Connected, like the count above, before the reader starts, so that no finish can be
        // missed. With two reads running the count goes from 2 to 1 to 0, and only at 0 may an
        // expansion read again.
        connect(reader, &BackgroundJob::finished, this, [this, id] {
            if (--m_reading[id] <= 0)
                m_reading.remove(id);
        });
        reader->start();
    } catch (const LdapException &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    }
}

void SqlTab::showChildren(quint64 id, const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount)
{
    DirectoryTreeItem *parent = m_treeModel.itemById(id);
    // The item may have gone while its children were read, for instance because its parent was
    // refreshed.
    if (!parent)
        return;
    // The old children go first, so a refresh replaces the level instead of adding to it.
    m_treeModel.removeChildren(parent);
    for (const SortableNameRow &row : rows)
        m_treeModel.appendEntryItem(parent, row, false);
    parent->alreadyExpanded = true;
    // A count means the read was cut short, and the item gets a mark. When a later read is
    // complete, the old mark is cut off the text by its length: for 1000 it is " (1000+)", which
    // is 8 characters.
    if (sizeLimitCount) {
        ChildEntriesReader::markSizeLimit(&m_treeModel, parent, *sizeLimitCount, m_host->browseContext().statusLine);
    } else if (const std::optional<int> old = parent->sizeLimitExceeded) {
        // Read again in full: the mark of the earlier cut goes.
        parent->text.chop(QStringLiteral(" (%1+)").arg(*old).size());
        parent->sizeLimitExceeded.reset();
        m_treeModel.itemChanged(parent);
    }
    // Expanding sends the expanded signal, whose handler reads any item not marked as read.
    // alreadyExpanded therefore has to be set before this call, or each read would start the next.
    m_tree->expand(m_treeModel.indexOf(parent));
}

void SqlTab::treeSelectionChanged()
{
    // Everything of the previous entry is cleared before the new read starts, so its values are
    // not shown under the new item. Until the read delivers, the templates see empty rows, and
    // copying a SELECT gives no text.
    m_names->clear();
    m_values->clear();
    m_entryValues.clear();
    m_entryRows.clear();
    const DirectoryTreeItem *item = m_treeModel.item(m_tree->selectionModel()->currentIndex());
    if (!item || item->childDn.isEmpty() || !m_session || !m_session->ldapConnection()) {
        // A read still running for the previous item would otherwise fill the lists although this
        // item has no entry to show.
        m_entryRead->abandon();
        return;
    }
    // One entry, base scope, read on a worker: the latest click's entry is shown.
    EntryReader::startRead(m_entryRead, m_session, item->childDn, m_session->readConstraints(m_host->maxResultsText()),
                           [this](const EntryFetch &fetch) { showEntryValues(fetch); });
}

void SqlTab::showEntryValues(const EntryFetch &fetch)
{
    // A failed or refused read is only printed; the lists stay empty, as treeSelectionChanged left
    // them.
    if (const std::exception_ptr failed = fetch.failure ? fetch.failure : fetch.refusal) {
        std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(failed)));
        return;
    }
    if (fetch.entries.isEmpty())
        return;
    const LdapEntry &entry = fetch.entries.first();
    const AttributeTypeLookup lookup(m_session->schemaCache(), m_host->settingsStore());
    EntryReadCounts counts;
    // The rows for the templates are kept apart from the values for the list below: these are
    // sorted, while the names are listed in the order the entry gives them.
    m_entryRows = EntryReader::rowsOfEntry(entry, lookup, counts);
    EntryReader::sortRows(m_entryRows);
    for (const LdapAttribute &attribute : entry.attributes()) {
        m_names->addItem(attribute.name());
        const QString editor = lookup.valueEditorName(attribute.name());
        // The editor chosen for an attribute decides whether its values are binary. Each such
        // value becomes one marker entry that cannot be inserted, so the number of values still
        // shows.
        const bool binary = editor == QLatin1String("File/Hex Dialog") || editor == QLatin1String("Image Editor");
        for (const QString &value : attribute.stringValues()) {
            if (binary) {
                m_entryValues.append({attribute.name(), QStringLiteral("{Binary Data}"), false});
                continue;
            }
            // This row is filled only so that AttributeRow's own rules decide how the value is
            // shown and whether it counts as a password; it is not kept.
            AttributeRow row;
            row.attributeName = attribute.name();
            row.valueText = value;
            row.secret = lookup.isPasswordAttribute(attribute.name());
            m_entryValues.append({attribute.name(), row.shownValueText(), !row.isPassword()});
        }
    }
}

void SqlTab::attributeNameSelected()
{
    m_values->clear();
    const QList<QListWidgetItem *> selected = m_names->selectedItems();
    if (selected.isEmpty())
        return;
    // Several names can be selected, but the values listed are those of the first one.
    const QString name = selected.first()->text();
    for (const EntryValue &value : std::as_const(m_entryValues)) {
        // An exact comparison is enough, since both names were taken from the same attribute in
        // showEntryValues.
        if (value.name != name)
            continue;
        auto *item = new QListWidgetItem(value.shown, m_values);
        // The double click, the list menu and dragText check this mark through isWithheld before
        // they pass the text on.
        item->setData(kWithheldRole, !value.insertable);
    }
}

void SqlTab::addFromAttributeList()
{
    // An empty result leaves the statement untouched.
    const QString names = AttributeSelectionDialog::chooseNames(this, m_session, m_host->settingsStore());
    if (names.isEmpty())
        return;
    // The names go to the end of the statement, not to the caret.
    QTextCursor end(m_editor->document());
    // A cursor of its own leaves the user's selection in the editor alone, where insertIntoSql
    // would replace it. The names are added as they come, without the space that insertIntoSql
    // puts in front.
    end.movePosition(QTextCursor::End);
    end.insertText(names);
}
