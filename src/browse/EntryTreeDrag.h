#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>

class DirectoryBrowser;
class DirectorySession;
struct DirectoryTreeItem;
class QMimeData;

// The drag of entries out of an entry tree of this program. One drag runs at
// a time: it is current from its start until the platform's drag returns
// (dropped or given up). Its data carries a token of its own under a private
// type beside the plain text, so that data from another program, from
// another of our widgets or kept from an earlier drag is known as such: a
// drop of it moves or copies nothing.
class EntryTreeDrag
{
public:
    // What the drag carries: the entries and the session and view they were
    // picked in.
    struct Record
    {
        QByteArray token;
        QPointer<DirectorySession> source;
        QPointer<DirectoryBrowser> sourceView;
        QStringList dns;
    };

    static QString mimeType();

    // Starts the drag of those of items that show an entry, picked in view:
    // the data to drag, with the label of the first as its text (what other
    // programs receive) and the drag's new token. Null, and no drag, when
    // none shows an entry.
    static QMimeData *begin(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items);
    // The drag has ended: its data means nothing from now on.
    static void end();
    // The current drag, when data is its data and source (the event's
    // source: the widget of this program that started the drag, null when
    // the platform names none, as for another program's) its tree; else
    // null.
    static const Record *matching(const QMimeData *data, const QObject *source);

    // What a drop of the dragged dns onto target does: nothing onto an item
    // that shows no entry, onto the one dragged entry itself, or onto a
    // direct child of a dragged entry (DNs compared as the tree holds them);
    // otherwise a copy with Ctrl held, else a move. A drop onto a parent, or
    // of several entries onto one of them, passes: the jobs check what they
    // would write.
    static Qt::DropAction dropAction(const QStringList &dns, const DirectoryTreeItem *target,
                                     Qt::KeyboardModifiers modifiers);
};
