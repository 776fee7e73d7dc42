/*
 * Shows the attribute and syntax editor tables, each a row model behind a sorting proxy and a
 * view, with Add, Edit and Remove beside it. The models also get pointers to the maps in the
 * settings' preferences, so removing a row changes the live settings at once. storeValues merely
 * marks the shared backups as applied, and cancelPressed copies the backed-up maps back unless
 * that mark is set. Selections are made in proxy rows and must pass through selectedRow before
 * they index a model.
 */
#include "shell/ValueEditorsPreferencePage.h"

#include "connections/SettingsStore.h"
#include "shell/AddValueEditorDialog.h"
#include "shell/EditValueEditorDialog.h"
#include "shell/EditorDescriptionTable.h"
#include "ui/SortableTableProxy.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The models receive the addresses of the two maps inside the preferences. The settings must
// therefore outlive the page, and later code changes the contents of those maps without replacing
// the map objects.
ValueEditorsPreferencePage::ValueEditorsPreferencePage(SettingsStore &settings, ValueEditorBackups &backups,
                                                       NamesSource attributeNames, QWidget *parent)
    : PreferencePage(QStringLiteral("Value Editors"), parent)
    , m_settings(settings)
    , m_backups(backups)
    , m_attributeNames(std::move(attributeNames))
    , m_attributeRows(new EditorDescriptionTable(EditorDescriptionTable::Kind::Attribute,
                                                 &settings.preferences().attributeEditors, this))
    , m_syntaxRows(new EditorDescriptionTable(EditorDescriptionTable::Kind::Syntax,
                                              &settings.preferences().syntaxEditors, this))
{
    m_attributeRows->setRows(settings.getAttributeEditors());
    m_syntaxRows->setRows(settings.getSyntaxEditors());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Attribute Types Editors"), this), 0, 0);
    m_attributeTable = buildTable(m_attributeRows, m_attributeProxy, true);
    grid->addWidget(m_attributeTable, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Syntax Type Editors"), this), 2, 0);
    m_syntaxTable = buildTable(m_syntaxRows, m_syntaxProxy, false);
    grid->addWidget(m_syntaxTable, 3, 0);

    // Set in the second pass of the loop, the syntax one, so the connect has to wait until the
    // loop is over. The button stands in the syntax column but applies to both tables.
    QPushButton *apply = nullptr;
    for (const bool attribute : {true, false}) {
        auto *column = new QVBoxLayout;
        const QString which = attribute ? QStringLiteral("attribute") : QStringLiteral("syntax");
        auto button = [this, column, which](const QString &text) {
            auto *b = new QPushButton(text, this);
            // Gives names such as "attributeAdd" and "syntaxRemove", which tell the two sets of
            // equal button texts apart.
            b->setObjectName(which + text);
            column->addWidget(b);
            return b;
        };
        connect(button(QStringLiteral("Add")), &QPushButton::clicked, this, [this, attribute] { addRow(attribute); });
        connect(button(QStringLiteral("Edit")), &QPushButton::clicked, this,
                [this, attribute] { editRow(attribute); });
        connect(button(QStringLiteral("Remove")), &QPushButton::clicked, this,
                [this, attribute] { removeRow(attribute); });
        column->addStretch(1);
        if (!attribute) {
            apply = new QPushButton(QStringLiteral("Apply"), this);
            apply->setObjectName(QStringLiteral("applyButton"));
            column->addWidget(apply);
        }
        // Grid rows 0 and 2 hold the headings, so the buttons go into rows 1 and 3, level with
        // their tables.
        grid->addLayout(column, attribute ? 1 : 3, 1);
    }
    grid->setColumnStretch(0, 1);
    contents()->addLayout(grid, 1);
    connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
}

// Hands the view back as the result and the proxy through the reference parameter. The proxy
// belongs to the view, while the row model belongs to the page.
QTableView *ValueEditorsPreferencePage::buildTable(EditorDescriptionTable *rows, SortableTableProxy *&proxy,
                                                   bool attribute)
{
    auto *table = new QTableView(this);
    table->setObjectName(attribute ? QStringLiteral("attributeTable") : QStringLiteral("syntaxTable"));
    proxy = new SortableTableProxy(table);
    proxy->setSourceModel(rows);
    proxy->addTextSorters(rows->columnCount());
    table->setModel(proxy);
    proxy->attachHeader(table->horizontalHeader());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place: a double click opens the edit dialog instead.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setHighlightSections(false);
    // The columns share the width (below), so the table never scrolls sideways.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The columns have to fit the viewport, which is the table without its frame and header, so
    // its resize events are the ones to watch.
    table->viewport()->installEventFilter(this);
    connect(table, &QAbstractItemView::doubleClicked, this, [this, attribute] { editRow(attribute); });
    return table;
}

bool ValueEditorsPreferencePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (QTableView *table : {m_attributeTable, m_syntaxTable}) {
            if (!table || watched != table->viewport())
                continue;
            const int w = table->viewport()->width();
            QHeaderView *header = table->horizontalHeader();
            // The last column takes what the two roundings leave, so the widths add up exactly:
            // for 333 pixels they are 116, 133 and 84.
            header->resizeSection(0, w * 35 / 100);
            header->resizeSection(1, w * 40 / 100);
            header->resizeSection(2, w - w * 35 / 100 - w * 40 / 100);
        }
    }
    // The event is passed on, since the view still needs it for its own layout.
    return PreferencePage::eventFilter(watched, event);
}

int ValueEditorsPreferencePage::selectedRow(bool attribute) const
{
    QTableView *table = attribute ? m_attributeTable : m_syntaxTable;
    SortableTableProxy *proxy = attribute ? m_attributeProxy : m_syntaxProxy;
    QModelIndexList selected = table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // Sorting moves rows in the proxy alone. If source row 4 is shown at the top and selected,
    // this turns proxy row 0 into 4, the index the model understands.
    return proxy->mapToSource(selected.first()).row();
}

// The names are asked for at each opening, and only for attributes; the test for an empty source
// matters because calling an empty std::function throws. The syntax dialog gets an empty list.
void ValueEditorsPreferencePage::addRow(bool attribute)
{
    auto *dialog = new AddValueEditorDialog(window(), attribute ? m_attributeRows : m_syntaxRows,
                                            attribute && m_attributeNames ? m_attributeNames() : QStringList());
    dialog->show();
}

// Serves both the Edit button and the double click, and does nothing without a selection.
void ValueEditorsPreferencePage::editRow(bool attribute)
{
    const int row = selectedRow(attribute);
    if (row < 0)
        return;
    auto *dialog = new EditValueEditorDialog(window(), attribute ? m_attributeRows : m_syntaxRows, row,
                                             attribute && m_attributeNames ? m_attributeNames() : QStringList());
    dialog->show();
}

void ValueEditorsPreferencePage::removeRow(bool attribute)
{
    const int row = selectedRow(attribute);
    EditorDescriptionTable *rows = attribute ? m_attributeRows : m_syntaxRows;
    if (row < 0 || !rows->rows().at(row).custom)
        return; // the built-in rows stay
    // The key has to be taken before removeAt, after which this index no longer stands for the
    // removed row.
    const QString key = rows->keyOf(rows->rows().at(row));
    rows->removeAt(row);
    // A custom row may have stood in for a built-in one: that one comes
    // back, as the table shows it, or else as it was built in.
    const auto shown = std::find_if(rows->rows().begin(), rows->rows().end(), [&](const EditorDescription &r) {
        return !r.custom && rows->keyOf(r) == key;
    });
    if (shown != rows->rows().end()) {
        // A built-in row with the same key is still in the table, so only the map changes: insert
        // overwrites the custom entry with that row.
        rows->map().insert(key, *shown);
    } else if (const std::optional<EditorDescription> builtIn = SettingsStore::builtInEditor(attribute, key)) {
        // No such row is shown, so the built-in editor has to return to both the map and the
        // table.
        rows->map().insert(key, *builtIn);
        rows->insertAtTop(*builtIn);
    } else {
        // Nothing built in has this key, so the live map must lose the entry along with the row.
        rows->map().remove(key);
    }
}

bool ValueEditorsPreferencePage::storeValues()
{
    // The tables are live already: Apply only keeps Cancel from undoing them.
    m_backups.applied = true;
    return true;
}

void ValueEditorsPreferencePage::restoreDefaults()
{
    // Works on the live maps, so Cancel can still undo it while applied is false. Clearing first
    // keeps old custom entries from surviving the rebuild.
    Preferences &p = m_settings.preferences();
    p.attributeEditors.clear();
    p.syntaxEditors.clear();
    m_settings.buildSyntaxEditors();
    m_settings.buildAttributeEditors();
    reloadRows();
}

// The models keep their rows apart from the maps, so they must be filled again after the maps have
// been rebuilt.
void ValueEditorsPreferencePage::reloadRows()
{
    m_attributeRows->setRows(m_settings.getAttributeEditors());
    m_syntaxRows->setRows(m_settings.getSyntaxEditors());
}

void ValueEditorsPreferencePage::cancelPressed()
{
    // While the mark is set, Cancel keeps everything, including changes made after Apply.
    if (m_backups.applied)
        return;
    Preferences &p = m_settings.preferences();
    p.attributeEditors = m_backups.attributeEditors;
    p.syntaxEditors = m_backups.syntaxEditors;
}
