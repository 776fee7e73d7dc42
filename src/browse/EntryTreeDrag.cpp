#include "browse/EntryTreeDrag.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "session/DirectorySession.h"

#include <QMimeData>
#include <QTreeView>
#include <QUuid>

#include <optional>

namespace {

std::optional<EntryTreeDrag::Record> &currentDrag()
{
    static std::optional<EntryTreeDrag::Record> current;
    return current;
}

} // namespace

QString EntryTreeDrag::mimeType()
{
    return QStringLiteral("application/x-peltar-entry-drag");
}

QMimeData *EntryTreeDrag::begin(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items)
{
    currentDrag().reset();
    if (!view || !view->session())
        return nullptr;
    Record record;
    QString label;
    for (const DirectoryTreeItem *item : items) {
        if (!item || item->isDummy || item->childDn.isEmpty())
            continue;
        if (record.dns.isEmpty())
            label = item->text;
        record.dns << item->childDn;
    }
    if (record.dns.isEmpty())
        return nullptr;
    record.token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    record.source = view->session();
    record.sourceView = view;
    auto *data = new QMimeData;
    data->setText(label);
    data->setData(mimeType(), record.token);
    currentDrag() = std::move(record);
    return data;
}

void EntryTreeDrag::end()
{
    currentDrag().reset();
}

const EntryTreeDrag::Record *EntryTreeDrag::matching(const QMimeData *data, const QObject *source)
{
    const std::optional<Record> &current = currentDrag();
    if (!data || !current || !current->source || !current->sourceView)
        return nullptr;
    // Where the platform names the source, it is the tree the drag started in.
    if (source && source != current->sourceView->tree())
        return nullptr;
    if (!data->hasFormat(mimeType()) || data->data(mimeType()) != current->token)
        return nullptr;
    return &*current;
}

Qt::DropAction EntryTreeDrag::dropAction(const QStringList &dns, const DirectoryTreeItem *target,
                                         Qt::KeyboardModifiers modifiers)
{
    if (dns.isEmpty() || !target || target->isDummy || target->childDn.isEmpty())
        return Qt::IgnoreAction;
    if (dns.size() == 1 && dns.first() == target->childDn)
        return Qt::IgnoreAction;
    for (const QString &dn : dns)
        if (dn == target->parentDn)
            return Qt::IgnoreAction;
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}
