/*
 * Turns an item's kind into lower-case text, giving an empty string for an item of no kind.
 */
#include "browse/DirectoryTreeItem.h"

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
