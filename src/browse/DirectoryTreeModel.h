#pragma once

#include "browse/DirectoryTreeItem.h"

#include <QAbstractItemModel>
#include <QHash>

#include <vector>

class SettingsStore;
struct SortableNameRow;

// A directory tree as a Qt item model, for a QTreeView on the user-interface
// thread. Items that may have children and were not read yet hold one dummy
// child, so the view shows an expander; reading them (the child reader)
// replaces it. Every item has an id that stays unique for the model's life:
// itemById() gives null once the item was removed. An item cut by the size
// limit or read only in part takes the settings' size-limit colour and font (none without
// settings).
class DirectoryTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit DirectoryTreeModel(const SettingsStore *settings = nullptr, QObject *parent = nullptr);
    ~DirectoryTreeModel() override;

    DirectoryTreeItem *item(const QModelIndex &index) const;
    QModelIndex indexOf(const DirectoryTreeItem *item) const;
    DirectoryTreeItem *itemById(quint64 id) const;
    int topLevelCount() const { return int(m_root.children().size()); }
    DirectoryTreeItem *topLevelItem(int row) const { return m_root.children().at(size_t(row)).get(); }

    // A top-level item for dn: "RootDSE" for the empty DN, else the DN.
    DirectoryTreeItem *addRootItem(const QString &dn);
    // A child item for an entry read under parent: its first RDN as text,
    // its DN, "Attribute", not read yet; then kind, icons and lazy-loading
    // marker from the row (applyRowKind).
    DirectoryTreeItem *appendEntryItem(DirectoryTreeItem *parent, const SortableNameRow &row, bool noDummy);
    // A whole level read under parent, in the rows' order, told to the views
    // as one insertion (a level may hold many thousands of entries). Items
    // are made as appendEntryItem() makes them.
    void appendEntryItems(DirectoryTreeItem *parent, const std::vector<SortableNameRow> &rows, bool noDummy = false);
    // The same in two steps, so that a worker can make the items of a large
    // level and the user-interface thread only links them in: makeEntryItems
    // belongs to no model and runs on any thread.
    using ItemList = std::vector<std::unique_ptr<DirectoryTreeItem>>;
    static ItemList makeEntryItems(const std::vector<SortableNameRow> &rows, bool noDummy = false);
    void appendItems(DirectoryTreeItem *parent, ItemList items);
    // Kind and icons: person before group before container. Unless the server
    // said the entry has no children ("false" in any case), the item is
    // marked as holding only the dummy and, without noDummy, gets one.
    void applyRowKind(DirectoryTreeItem *item, const SortableNameRow &row, bool noDummy);

    // Results of one search under parent that show the same text (one name
    // in two branches) are shown by their DNs relative to searchBase instead,
    // so the user can tell them apart; the others keep their first RDN.
    void distinguishSameTexts(DirectoryTreeItem *parent, const QString &searchBase);
    // The same among items made by makeEntryItems and not linked in yet
    // (any thread), for a parent that holds no others.
    static void distinguishSameTexts(ItemList &items, const QString &searchBase);
    // dn without the RDNs of base at its end, in display form ("uid=bob,ou=A"
    // for "uid=bob,ou=A,dc=x" under "dc=x"); the whole DN when it does not
    // lie below base.
    static QString relativeDn(const QString &dn, const QString &base);

    void addDummyChild(DirectoryTreeItem *parent);
    void removeChildren(DirectoryTreeItem *parent);
    void removeItem(DirectoryTreeItem *item);
    // Back to unread: no children but a dummy, marked to be read again.
    void markUnread(DirectoryTreeItem *item);
    // Refresh of one item: an item already read loses its children and is
    // marked unread (without dummy: the caller reads it at once). Returns
    // false, changing nothing, for an item not read yet.
    bool resetForReload(DirectoryTreeItem *item);

    // Drops the marks of a level cut short (size limit, incomplete read):
    // the plain name again, the plain look. True when there was one.
    bool clearReadMarks(DirectoryTreeItem *item);

    // Any change of an item's fields made outside the model.
    void itemChanged(DirectoryTreeItem *item);
    // The view expanded or collapsed the item: its icon follows.
    void setExpanded(const QModelIndex &index, bool expanded);

    // The item showing dn (ignoring case): the top level first, then depth
    // first below each top-level item. Null when none.
    DirectoryTreeItem *findTreeItem(const QString &dn) const;
    static DirectoryTreeItem *findChildByDn(const DirectoryTreeItem *item, const QString &dn);
    // Appends an item for a new entry under parent, shown as a leaf until
    // read. Returns it.
    DirectoryTreeItem *insertChildDn(DirectoryTreeItem *parent, const QString &dn);
    // After an add, rename or move: inserts dn under its parent's item when
    // the parent is shown; null otherwise.
    DirectoryTreeItem *refreshDn(const QString &dn);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Items that show an entry may be dragged and dropped onto, where the
    // view allows it; entries travel as EntryTreeDrag's data.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    static std::unique_ptr<DirectoryTreeItem> newEntryItem(const SortableNameRow &row);
    // Kind and icons from the row; true when the item keeps an expander.
    static bool setKind(DirectoryTreeItem *item, const SortableNameRow &row);
    // Links child under parent without telling the views.
    DirectoryTreeItem *attach(DirectoryTreeItem *parent, std::unique_ptr<DirectoryTreeItem> child);
    // Gives item and its children ids, without telling the views.
    void registerItem(DirectoryTreeItem *item);
    DirectoryTreeItem *adopt(DirectoryTreeItem *parent, std::unique_ptr<DirectoryTreeItem> child);
    void forget(DirectoryTreeItem *item);

    const SettingsStore *m_settings;
    DirectoryTreeItem m_root;
    quint64 m_nextId = 1;
    QHash<quint64, DirectoryTreeItem *> m_byId;
};
