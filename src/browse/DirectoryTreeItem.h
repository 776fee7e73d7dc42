#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// One item of a directory tree (the session's tree, a search or SQL results
// tree): the entry it shows, its kind, its icons and where it stands in lazy
// loading. Items are owned by their DirectoryTreeModel; jobs keep an item's
// id, not the item, and look it up again, since the user may refresh or
// collapse the tree while a job runs.
struct DirectoryTreeItem
{
    enum class Kind { None, User, Group, Container };

    // Shown text: the first RDN of the DN, "RootDSE", or a results root.
    QString text;
    // The DN of the entry shown; empty for a root that stands for no entry.
    QString childDn;
    // The DN the item was read under; empty for naming contexts.
    QString parentDn;
    // "Attribute" for an item that shows a directory entry.
    QString whatItem;
    // The children have been read.
    bool alreadyExpanded = false;
    // The item holds only the dummy child that gives it an expander.
    bool hasEmptyChilds = false;
    Kind itemType = Kind::None;
    bool rootElement = false;
    // IconCursorCache indexes.
    int imageExpanded = -1;
    int imageCollapsed = -1;
    // The children were cut by the size limit after this many entries.
    std::optional<int> sizeLimitExceeded;
    // The children shown are the first this many of a read that did not end
    // (stopped, or the server or the connection failed).
    std::optional<int> readIncomplete;
    // The children were read with this many continuation references among
    // them that nobody followed (referrals off): entries the tree lacks.
    int referencesNotFollowed = 0;
    // "true" on items of a search or SQL results tree, "false" on the
    // session's first level; unset elsewhere.
    std::optional<QString> searchFlag;
    // SQL result items: the selected columns and names.
    QStringList sqlAttributes;
    QString parentName;
    QString attribute;

    bool isDummy = false;
    bool expanded = false;

    quint64 id() const { return m_id; }
    DirectoryTreeItem *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<DirectoryTreeItem>> &children() const { return m_children; }
    // The place among its siblings.
    int row() const { return m_row; }
    // The image for the item's expanded state.
    int image() const { return expanded ? imageExpanded : imageCollapsed; }
    // Text form of itemType: "user", "group", "container", or empty.
    QString itemTypeText() const;

private:
    friend class DirectoryTreeModel;
    quint64 m_id = 0;
    DirectoryTreeItem *m_parent = nullptr;
    int m_row = 0;
    std::vector<std::unique_ptr<DirectoryTreeItem>> m_children;
};
