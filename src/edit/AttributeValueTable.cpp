/*
 * Shows attribute rows in a sortable table and keeps the values typed into them in the rows,
 * without sending anything to a server. An edit runs from the delegate's setModelData(), which
 * notes the source row, through the base class to the delegate's storeValue() and on to the
 * table's storeValue(), which rewrites that row. getValue() is the way back, from a row to what
 * the editor is given. Both directions pick the value's form by the editor's name, so a new kind
 * of editor has to be added to both.
 */
#include "edit/AttributeValueTable.h"

#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "connections/SettingsStore.h"
#include "schema/StringComparator.h"

#include <QBrush>
#include <QHeaderView>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The attribute tables of the creation dialogs name their first column
// after the attribute's type.
class ValueRowModel : public AttributeRowModel
{
public:
    // The order of these columns is relied on by number further down: the delegate sits on column
    // 1, and columns 3 and 4 start with no width.
    ValueRowModel(QObject *parent)
        : AttributeRowModel({NameColumn, ValueColumn, TypeColumn, SizeColumn, RequiredColumn}, parent)
    {
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
            return QStringLiteral("Attribute Type");
        return AttributeRowModel::headerData(section, orientation, role);
    }
};

} // namespace

AttributeValueTable::AttributeValueTable(DirectorySession *session, const BrowseContext &context, QWidget *parent,
                                         bool redAll)
    : QTableView(parent)
    , m_model(new ValueRowModel(this))
    , m_proxy(new SortableTableProxy(this))
    , m_context(context)
    , m_redAll(redAll)
{
    m_model->setValuesEditable(true);
    m_proxy->setSourceModel(m_model);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_proxy->addSorter(std::make_unique<AttributeRowSorter>(m_model, c));
    setModel(m_proxy);
    m_proxy->attachHeader(horizontalHeader());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged |
                    QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Whole-number arithmetic: a font 15 pixels high gives rows of 15 * 8 / 6 = 20 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 8 / 6);
    const int fontHeight = font().pointSize();
    m_model->setNameStyle([this, fontHeight](const AttributeRow &row, int role) -> QVariant {
        const SettingsStore *settings = m_context.settings;
        if (role == Qt::ForegroundRole) {
            if (isRed(row)) {
                // The names are gathered while colours are asked for, so a row whose colour nobody
                // asked for is not among them. A name stays in the set when its row gets a value
                // later; setRows() empties it.
                m_redNames.insert(row.attributeName);
                return QBrush(QColor(255, 0, 0));
            }
            return settings ? QVariant(QBrush(settings->getAttributeColor(row.attributeName, row.required,
                                                                           row.newValue)))
                            : QVariant();
        }
        if (role == Qt::FontRole && settings) {
            if (auto f = settings->getAttributeFont(row.attributeName, fontHeight, row.required, row.newValue))
                return *f;
        }
        return {};
    });
    // storeValue() casts this column's delegate to AttributeValueTableEditing unchecked, so no
    // other kind of delegate may be set here.
    setItemDelegateForColumn(1, new AttributeValueTableEditing(session, context, this));
    // The last two columns stay narrow until the user widens them.
    setColumnWidth(3, 0);
    setColumnWidth(4, 0);
}

bool AttributeValueTable::isRed(const AttributeRow &row) const
{
    return (m_redAll || row.required) && row.valueText.isEmpty();
}

QList<AttributeRow> AttributeValueTable::withTypedValues(const QList<AttributeRow> &rows,
                                                         const QList<AttributeRow> &typed, const QStringList &keep)
{
    // A value may exist as bytes alone, with no text to show, so both places are looked at.
    const auto hasValue = [](const AttributeRow &row) { return !row.valueText.isEmpty() || row.valueObject; };
    QList<AttributeRow> result;
    QStringList carried;
    for (const AttributeRow &row : rows) {
        const QString &name = row.attributeName;
        const bool typedHere = !EntryEditHelper::namesContain(keep, name) &&
                               std::any_of(typed.cbegin(), typed.cend(), [&](const AttributeRow &t) {
                                   return hasValue(t) && StringComparator::equalsIgnoreCase(t.attributeName, name);
                               });
        if (!typedHere) {
            result << row;
            continue;
        }
        // The first row of an attribute brings in all its typed rows, and further rows of it add
        // none. Two "mail" rows against three typed mail values give three rows, not six.
        if (EntryEditHelper::namesContain(carried, name))
            continue;
        carried << name;
        for (const AttributeRow &t : typed)
            if (hasValue(t) && StringComparator::equalsIgnoreCase(t.attributeName, name))
                result << t;
    }
    EntryReader::sortRows(result);
    return result;
}

void AttributeValueTable::setRows(const QList<AttributeRow> &rows)
{
    // Emptied before the new rows go in, as the model may be asked for colours as soon as it has
    // them.
    m_redNames.clear();
    m_model->setRows(rows);
    if (!rows.isEmpty())
        scrollTo(m_proxy->index(m_proxy->rowCount() - 1, 0));
}

int AttributeValueTable::sourceRow(int viewRow) const
{
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

void AttributeValueTable::storeValue(int row, const QVariant &value)
{
    // Takes a source row, not a view row. The delegate passes -1 outside a commit, and such a call
    // ends here.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The changes go into a copy, so the early returns below leave the row as it was.
    AttributeRow stored = m_model->row(row);
    auto *editing = static_cast<AttributeValueTableEditing *>(itemDelegateForColumn(1));
    const QString editor = editing->editorName(stored.attributeName);
    if (EntryEditHelper::isBinaryEditorName(editor)) {
        // The dialog cell hands back the row with the bytes it holds now.
        if (value.metaType() != QMetaType::fromType<AttributeRow>())
            return;
        const AttributeRow edited = value.value<AttributeRow>();
        stored.valueText = edited.valueText;
        stored.valueObject = edited.valueObject;
        stored.size = edited.valueObject ? int(edited.valueObject->size()) : 0;
    } else if (editor == QLatin1String("Boolean Editor")) {
        // The value is a position in the editor's list: 1 stores the text "True" with the bytes
        // "TRUE", 2 stores "False" with "FALSE", and 0 clears both. Any other number is kept as
        // its digits.
        const int index = value.toInt();
        stored.valueText = index == 1   ? QStringLiteral("True")
                           : index == 2 ? QStringLiteral("False")
                           : index == 0 ? QString()
                                        : QString::number(index);
        // The Boolean syntax takes only the upper-case words.
        stored.valueObject = stored.valueText.isEmpty() ? std::nullopt
                                                        : std::optional<QByteArray>(stored.valueText.toUpper().toLatin1());
    } else {
        // An invalid value means there is nothing to store, whereas an empty string is valid and
        // clears the text.
        if (!value.isValid())
            return;
        stored.valueText = value.toString();
        // The size counts UTF-8 bytes, not characters: "é" has size 2.
        stored.size = int(stored.valueText.toUtf8().size());
    }
    m_model->setRow(row, stored);
}

void AttributeValueTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A viewport of 333 pixels gives 133, 156 and 44. The third column takes what is left, so
    // rounding leaves no gap. Widths the user gave these three columns are replaced at each
    // resize.
    const int w = viewport()->width();
    setColumnWidth(0, w * 40 / 100);
    setColumnWidth(1, w * 47 / 100);
    setColumnWidth(2, w - columnWidth(0) - columnWidth(1));
}

AttributeValueTableEditing::AttributeValueTableEditing(DirectorySession *session, const BrowseContext &context,
                                                       AttributeValueTable *table)
    : AttributeValueEditingSupport(session, context, table), m_table(table)
{
}

void AttributeValueTableEditing::setModelData(QWidget *editor, QAbstractItemModel *model,
                                              const QModelIndex &index) const
{
    QModelIndex source = index;
    AttributeRowModel::sourceOf(source);
    // storeValue() is handed a row's content but not its position, and several rows may share one
    // attribute name. The position is therefore left here for the time of the base call and has to
    // be set before it.
    m_editedRow = source.row();
    AttributeValueEditingSupport::setModelData(editor, model, index);
    m_editedRow = -1;
}

QVariant AttributeValueTableEditing::getValue(const AttributeRow &row)
{
    const QString name = editorName(row.attributeName);
    if (EntryEditHelper::isBinaryEditorName(name))
        return QVariant::fromValue(row);
    if (name == QLatin1String("Boolean Editor")) {
        if (StringComparator::equalsIgnoreCase(row.valueText, u"true"))
            return 1;
        if (StringComparator::equalsIgnoreCase(row.valueText, u"false"))
            return 2;
        // Text that is neither word, in any letter case, counts as no choice.
        return 0;
    }
    return row.valueText;
}

void AttributeValueTableEditing::storeValue(const AttributeRow &, const QVariant &value)
{
    m_table->storeValue(m_editedRow, value);
}
