#include "browse/DirectoryTreeItem.h"

int DirectoryTreeItem::row() const
{
    if (!m_parent)
        return 0;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

QString DirectoryTreeItem::itemTypeText() const
{
    switch (itemType) {
    case Kind::User:
        return QStringLiteral("user");
    case Kind::Group:
        return QStringLiteral("group");
    case Kind::Container:
        return QStringLiteral("container");
    case Kind::None:
        break;
    }
    return {};
}
