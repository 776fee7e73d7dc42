#include "browse/ChildDnComparator.h"

#include "browse/DirectoryTreeItem.h"
#include "schema/StringComparator.h"

int ChildDnComparator::compare(QStringView a, QStringView b)
{
    return StringComparator::compareIgnoreCase(a, b);
}

int ChildDnComparator::compare(const DirectoryTreeItem *item, QStringView dn)
{
    return compare(item ? QStringView(item->childDn) : QStringView(), dn);
}
