/*
 * Keeps a tree of items under a hidden root and serves it to Qt views. Each item is owned by its
 * parent's child vector and caches its own row; m_byId maps ids to linked items and must change
 * together with those vectors. New entries come in singly through adopt(), or as a whole level
 * through appendItems(), and leave through removeChildren() or removeItem(). These four tell the
 * views before and after they touch the vectors, so code that changes the tree should go through
 * them. Changes to an item's fields are announced with itemChanged().
 */
#include "browse/DirectoryTreeModel.h"

#include "ldap/LdapDn.h"

#include "browse/ChildDnComparator.h"
#include "browse/EntryTreeDrag.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapDn.h"
#include "schema/SortableNameRow.h"
#include "ui/DnStrings.h"
#include "ui/IconCursorCache.h"

#include <QBrush>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>

DirectoryTreeModel::DirectoryTreeModel(const SettingsStore *settings, QObject *parent)
    : QAbstractItemModel(parent), m_settings(settings)
{
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

// The internal pointer is the item's address, put there by index() and indexOf(). An index of
// another model, such as a proxy, carries some other pointer, so it gives null instead of being
// cast.
DirectoryTreeItem *DirectoryTreeModel::item(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<DirectoryTreeItem *>(index.internalPointer());
}

// The hidden root has no index: the invalid index stands for it, which is also how Qt names the
// parent of top-level rows. So beginInsertRows(indexOf(&m_root), ...) inserts at the top level.
QModelIndex DirectoryTreeModel::indexOf(const DirectoryTreeItem *item) const
{
    if (!item || item == &m_root)
        return {};
    return createIndex(item->row(), 0, const_cast<DirectoryTreeItem *>(item));
}

DirectoryTreeItem *DirectoryTreeModel::itemById(quint64 id) const
{
    return m_byId.value(id, nullptr);
}

DirectoryTreeItem *DirectoryTreeModel::attach(DirectoryTreeItem *parent, std::unique_ptr<DirectoryTreeItem> child)
{
    child->m_parent = parent;
    // The row is the size before the push: with two children already there, the new one gets row
    // 2.
    child->m_row = int(parent->m_children.size());
    // The raw pointer stays good after the move, because only the owning pointer moves into the
    // vector and the item itself keeps its address.
    DirectoryTreeItem *raw = child.get();
    registerItem(raw);
    parent->m_children.push_back(std::move(child));
    return raw;
}

DirectoryTreeItem *DirectoryTreeModel::adopt(DirectoryTreeItem *parent, std::unique_ptr<DirectoryTreeItem> child)
{
    const int row = int(parent->m_children.size());
    // Must come before attach() grows the vector, since Qt wants the insertion announced while
    // rowCount() still gives the old number.
    beginInsertRows(indexOf(parent), row, row);
    DirectoryTreeItem *raw = attach(parent, std::move(child));
    endInsertRows();
    return raw;
}

// Takes the ids of a whole subtree out of the map, and neither unlinks nor frees anything. Call it
// while the items still exist; otherwise itemById() would hand out pointers to freed items.
void DirectoryTreeModel::forget(DirectoryTreeItem *item)
{
    m_byId.remove(item->m_id);
    for (const auto &child : item->m_children)
        forget(child.get());
}

// The fields are filled before adopt(), so the views meet a finished item. It counts as expanded
// from the start and gets no dummy, so resetForReload() acts on it at once.
DirectoryTreeItem *DirectoryTreeModel::addRootItem(const QString &dn)
{
    auto root = std::make_unique<DirectoryTreeItem>();
    root->text = dn.isEmpty() ? QStringLiteral("RootDSE") : dn;
    root->childDn = dn;
    root->whatItem = QStringLiteral("Attribute");
    root->alreadyExpanded = true;
    root->rootElement = true;
    root->imageCollapsed = IconCursorCache::ClosedFolder;
    root->imageExpanded = IconCursorCache::OpenFolder;
    return adopt(&m_root, std::move(root));
}

std::unique_ptr<DirectoryTreeItem> DirectoryTreeModel::newEntryItem(const SortableNameRow &row)
{
    auto child = std::make_unique<DirectoryTreeItem>();
    child->text = DnStrings::firstRdn(row.dn);
    child->childDn = row.dn;
    child->parentDn = row.parentDn;
    child->whatItem = QStringLiteral("Attribute");
    return child;
}

// The item is linked in first, because applyRowKind() may insert a dummy below it as a row of its
// own and then signals the new icon. Nothing looks for an existing item with the same DN.
DirectoryTreeItem *DirectoryTreeModel::appendEntryItem(DirectoryTreeItem *parent, const SortableNameRow &row,
                                                       bool noDummy)
{
    DirectoryTreeItem *raw = adopt(parent, newEntryItem(row));
    applyRowKind(raw, row, noDummy);
    return raw;
}

void DirectoryTreeModel::appendEntryItems(DirectoryTreeItem *parent, const std::vector<SortableNameRow> &rows,
                                          bool noDummy)
{
    appendItems(parent, makeEntryItems(rows, noDummy));
}

DirectoryTreeModel::ItemList DirectoryTreeModel::makeEntryItems(const std::vector<SortableNameRow> &rows, bool noDummy)
{
    ItemList items;
    items.reserve(rows.size());
    for (const SortableNameRow &row : rows) {
        std::unique_ptr<DirectoryTreeItem> child = newEntryItem(row);
        // The views learn of the new items' own children with the items.
        if (setKind(child.get(), row) && !noDummy) {
            auto dummy = std::make_unique<DirectoryTreeItem>();
            dummy->isDummy = true;
            // This pointer survives the later moves of the child into the list and then into the
            // parent's vector, as the child's address does not change. Ids are not given here: the
            // counter and the map belong to a model, and this may run on a worker.
            dummy->m_parent = child.get();
            child->m_children.push_back(std::move(dummy));
        }
        items.push_back(std::move(child));
    }
    return items;
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot come to mean a newer
// item. An item prepared with a dummy needs the recursion to give the dummy an id too.
void DirectoryTreeModel::registerItem(DirectoryTreeItem *item)
{
    item->m_id = m_nextId++;
    m_byId.insert(item->m_id, item);
    for (const auto &child : item->m_children)
        registerItem(child.get());
}

void DirectoryTreeModel::appendItems(DirectoryTreeItem *parent, ItemList items)
{
    // An empty list would announce a range whose last row lies before its first, which Qt does not
    // allow.
    if (items.empty())
        return;
    const int first = int(parent->m_children.size());
    // With 3 children present and 4 items to add, the range is rows 3 to 6. Only these rows are
    // announced; dummies below them are already in place, so the views find them through
    // rowCount().
    beginInsertRows(indexOf(parent), first, first + int(items.size()) - 1);
    parent->m_children.reserve(parent->m_children.size() + items.size());
    m_byId.reserve(m_byId.size() + qsizetype(items.size()));
    for (std::unique_ptr<DirectoryTreeItem> &child : items) {
        child->m_parent = parent;
        child->m_row = int(parent->m_children.size());
        registerItem(child.get());
        parent->m_children.push_back(std::move(child));
    }
    endInsertRows();
}

// A row flagged as both person and group counts as a person. The result tells the caller whether a
// dummy is wanted; none is added here, so this also works on items not linked in yet.
bool DirectoryTreeModel::setKind(DirectoryTreeItem *item, const SortableNameRow &row)
{
    if (row.isPerson) {
        item->imageCollapsed = item->imageExpanded = IconCursorCache::User;
        item->hasEmptyChilds = false;
        item->itemType = DirectoryTreeItem::Kind::User;
    } else if (row.isGroup) {
        item->imageCollapsed = item->imageExpanded = IconCursorCache::Group;
        item->hasEmptyChilds = false;
        item->itemType = DirectoryTreeItem::Kind::Group;
    } else {
        item->imageCollapsed = IconCursorCache::ClosedFolder;
        item->imageExpanded = IconCursorCache::OpenFolder;
        item->itemType = DirectoryTreeItem::Kind::Container;
    }
    // Only the server's "no children" takes the expander away; no answer
    // keeps it, so the entry can still be read.
    if (row.childHint && row.childHint->compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    // Overrides the false set above for a person or group: such an entry loses its expander only
    // when the hint says FALSE.
    item->hasEmptyChilds = true;
    return true;
}

void DirectoryTreeModel::applyRowKind(DirectoryTreeItem *item, const SortableNameRow &row, bool noDummy)
{
    if (setKind(item, row) && !noDummy)
        addDummyChild(item);
    itemChanged(item);
}

// Appends without looking for children or a dummy already there, so the item should be empty;
// markUnread() clears it first for this reason.
void DirectoryTreeModel::addDummyChild(DirectoryTreeItem *parent)
{
    auto dummy = std::make_unique<DirectoryTreeItem>();
    dummy->isDummy = true;
    adopt(parent, std::move(dummy));
}

void DirectoryTreeModel::removeChildren(DirectoryTreeItem *parent)
{
    if (parent->m_children.empty())
        return;
    beginRemoveRows(indexOf(parent), 0, int(parent->m_children.size()) - 1);
    // The ids go first, while the children can still be walked; clear() destroys them with all
    // their descendants.
    for (const auto &child : parent->m_children)
        forget(child.get());
    parent->m_children.clear();
    endRemoveRows();
}

// Destroys the item, so the caller's pointer is dead afterwards. The hidden root has no parent and
// is left alone.
void DirectoryTreeModel::removeItem(DirectoryTreeItem *item)
{
    DirectoryTreeItem *parent = item->m_parent;
    if (!parent)
        return;
    const int row = item->row();
    beginRemoveRows(indexOf(parent), row, row);
    forget(item);
    parent->m_children.erase(parent->m_children.begin() + row);
    // Later siblings move up by one: after row 2 of 5 is erased, the old rows 3 and 4 become 2 and
    // 3. With stale rows, indexOf() would build wrong indexes and the next removal would erase the
    // wrong child.
    for (size_t i = size_t(row); i < parent->m_children.size(); ++i)
        parent->m_children[i]->m_row = int(i);
    endRemoveRows();
}

void DirectoryTreeModel::markUnread(DirectoryTreeItem *item)
{
    removeChildren(item);
    item->alreadyExpanded = false;
    item->hasEmptyChilds = true;
    item->expanded = false;
    addDummyChild(item);
    itemChanged(item);
}

bool DirectoryTreeModel::resetForReload(DirectoryTreeItem *item)
{
    if (!item->alreadyExpanded)
        return false;
    item->alreadyExpanded = false;
    removeChildren(item);
    itemChanged(item);
    return true;
}

bool DirectoryTreeModel::clearReadMarks(DirectoryTreeItem *item)
{
    if (!item->sizeLimitExceeded && !item->readIncomplete)
        return false;
    item->sizeLimitExceeded.reset();
    item->readIncomplete.reset();
    // Matching on the prefix drops whatever was added after the fixed name. This test must precede
    // the rootElement one: the RootDSE item has an empty childDn, which would leave it without
    // text.
    if (item->text.startsWith(QLatin1String("RootDSE")))
        item->text = QStringLiteral("RootDSE");
    else if (item->text.startsWith(QLatin1String("Search Results")))
        item->text = QStringLiteral("Search Results");
    else if (item->rootElement)
        item->text = item->childDn;
    else
        item->text = DnStrings::firstRdn(item->childDn);
    itemChanged(item);
    return true;
}

void DirectoryTreeModel::distinguishSameTexts(DirectoryTreeItem *parent, const QString &searchBase)
{
    // Texts are counted in full before one is changed, ignoring case, so "uid=bob" and "UID=Bob"
    // give a count of 2. Renaming the first does not lower that count, so the second is renamed as
    // well.
    QHash<QString, int> shown;
    for (const auto &child : parent->m_children)
        ++shown[child->text.toCaseFolded()];
    for (const auto &child : parent->m_children) {
        if (child->isDummy || child->childDn.isEmpty() || shown.value(child->text.toCaseFolded()) < 2)
            continue;
        child->text = relativeDn(child->childDn, searchBase);
        itemChanged(child.get());
    }
}

// Works like the overload for a linked parent but sends no signal, since these items have no index
// yet.
void DirectoryTreeModel::distinguishSameTexts(ItemList &items, const QString &searchBase)
{
    QHash<QString, int> shown;
    for (const auto &child : items)
        ++shown[child->text.toCaseFolded()];
    for (const auto &child : items) {
        if (!child->isDummy && !child->childDn.isEmpty() && shown.value(child->text.toCaseFolded()) >= 2)
            child->text = relativeDn(child->childDn, searchBase);
    }
}

QString DirectoryTreeModel::relativeDn(const QString &dn, const QString &base)
{
    const auto rdns = LdapDn::parse(dn);
    const auto baseRdns = LdapDn::parse(base);
    // A DN or base that cannot be parsed, an empty base, or a base at least as long as the DN
    // leaves nothing to cut off, so the whole DN is shown.
    if (!rdns || !baseRdns || baseRdns->isEmpty() || baseRdns->size() >= rdns->size())
        return LdapDn::displayForm(dn);
    QStringList own;
    QStringList tail;
    // For "uid=bob,ou=A,dc=x,dc=y" under "dc=x,dc=y", 4 - 2 = 2 RDNs go to own and the last two to
    // tail.
    for (qsizetype i = 0; i < rdns->size(); ++i)
        (i < rdns->size() - baseRdns->size() ? own : tail) << LdapDn::rdnToString(rdns->at(i));
    // The split went by count alone; this check makes sure that the tail really is the base, and
    // not another branch of the same depth.
    if (!LdapDn::equals(tail.join(u','), base))
        return LdapDn::displayForm(dn);
    return LdapDn::displayForm(own.join(u','));
}

void DirectoryTreeModel::itemChanged(DirectoryTreeItem *item)
{
    const QModelIndex index = indexOf(item);
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void DirectoryTreeModel::setExpanded(const QModelIndex &index, bool expanded)
{
    if (DirectoryTreeItem *it = item(index)) {
        it->expanded = expanded;
        itemChanged(it);
    }
}

DirectoryTreeItem *DirectoryTreeModel::findTreeItem(const QString &dn) const
{
    // A full pass over the top level comes first, so a top-level item wins over a deeper one with
    // the same DN under an earlier sibling.
    for (const auto &top : m_root.m_children)
        if (ChildDnComparator::matches(top.get(), dn))
            return top.get();
    for (const auto &top : m_root.m_children)
        if (DirectoryTreeItem *found = findChildByDn(top.get(), dn))
            return found;
    return nullptr;
}

// Tests the descendants but not item itself, each child before its own subtree. Only items already
// read into the tree can be found.
DirectoryTreeItem *DirectoryTreeModel::findChildByDn(const DirectoryTreeItem *item, const QString &dn)
{
    for (const auto &child : item->m_children) {
        if (child->isDummy)
            continue;
        if (ChildDnComparator::matches(child.get(), dn))
            return child.get();
        if (DirectoryTreeItem *found = findChildByDn(child.get(), dn))
            return found;
    }
    return nullptr;
}

DirectoryTreeItem *DirectoryTreeModel::insertChildDn(DirectoryTreeItem *parent, const QString &dn)
{
    return appendEntryItem(parent, SortableNameRow(parent->childDn, dn, QStringLiteral("FALSE"), false, false),
                           true);
}

// Looks up the parent but not dn itself, so calling it twice for one DN adds two items.
DirectoryTreeItem *DirectoryTreeModel::refreshDn(const QString &dn)
{
    DirectoryTreeItem *parent = findTreeItem(DnStrings::parentDn(dn));
    return parent ? insertChildDn(parent, dn) : nullptr;
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const DirectoryTreeItem *p = parent.isValid() ? item(parent) : &m_root;
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // number.
    if (!p || column != 0 || row < 0 || size_t(row) >= p->m_children.size())
        return {};
    return createIndex(row, 0, p->m_children[size_t(row)].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex &child) const
{
    const DirectoryTreeItem *it = item(child);
    // Children of the hidden root report an invalid parent, which marks them as top level for Qt.
    if (!it || !it->m_parent || it->m_parent == &m_root)
        return {};
    return indexOf(it->m_parent);
}

// A dummy counts as a row; that is what makes the view draw an expander for an unread item.
int DirectoryTreeModel::rowCount(const QModelIndex &parent) const
{
    const DirectoryTreeItem *p = parent.isValid() ? item(parent) : &m_root;
    return p ? int(p->m_children.size()) : 0;
}

int DirectoryTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant DirectoryTreeModel::data(const QModelIndex &index, int role) const
{
    const DirectoryTreeItem *it = item(index);
    if (!it)
        return {};
    if (role == Qt::DisplayRole)
        return it->text;
    // A results row shows a name; its tooltip names the entry in full.
    if (role == Qt::ToolTipRole && it->searchFlag == QLatin1String("true") && !it->childDn.isEmpty())
        return LdapDn::displayForm(it->childDn);
    // Limited to the two look roles, so a marked item still reaches the icon code below.
    if (m_settings && (it->sizeLimitExceeded || it->readIncomplete) && (role == Qt::FontRole || role == Qt::ForegroundRole)) {
        if (role == Qt::ForegroundRole)
            return QBrush(m_settings->getSizeLimitColor());
        if (auto font = m_settings->getSizeLimitFont(QGuiApplication::font().pointSize()))
            return *font;
        // Without a font in the settings the view keeps its own.
        return {};
    }
    if (role == Qt::DecorationRole && it->image() >= 0) {
        const QPixmap pixmap = IconCursorCache::instance()->image(it->image());
        if (!pixmap.isNull())
            return QIcon(pixmap);
    }
    return {};
}

// Dummies and items without a DN, such as RootDSE, keep the base flags: they can be neither
// dragged nor dropped onto.
Qt::ItemFlags DirectoryTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (const DirectoryTreeItem *it = item(index); it && !it->isDummy && !it->childDn.isEmpty())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList DirectoryTreeModel::mimeTypes() const
{
    return {EntryTreeDrag::mimeType()};
}

Qt::DropActions DirectoryTreeModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions DirectoryTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
