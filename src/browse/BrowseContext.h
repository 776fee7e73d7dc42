#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QModelIndex;
class QWidget;
class SettingsStore;

// The main window's status line as the directory views write to it: the
// message field, the "n Items" label and the label with the shown entry's
// counts. A writer the window did not give does nothing.
struct StatusLine
{
    // How a text is shown: in the colours the field has now, in its plain
    // colours, or in red (a size limit was met).
    enum class Look { Kept, Plain, Alert };

    std::function<void(const QString &text, Look look)> messageWriter;
    std::function<void(const QString &text, Look look)> itemCountWriter;
    std::function<void(const QString &text)> entryInfoWriter;
    // Empties all three.
    std::function<void()> clearer;

    void showMessage(const QString &text, Look look) const
    {
        if (messageWriter)
            messageWriter(text, look);
    }
    void showItemCount(const QString &text, Look look) const
    {
        if (itemCountWriter)
            itemCountWriter(text, look);
    }
    void showEntryInfo(const QString &text) const
    {
        if (entryInfoWriter)
            entryInfoWriter(text);
    }
    void clear() const
    {
        if (clearer)
            clearer();
    }
};

// What the directory views take from the window that shows them. The
// session tab makes one for its views; they hand it on to the readers,
// value editors and dialogs they open. Everything is used on the
// user-interface thread.
struct BrowseContext
{
    // The program's settings (editors, colours and fonts, confirmations,
    // recent search bases); null: the defaults, nothing kept.
    SettingsStore *settings = nullptr;
    // The window's "Max Results:" text, asked when a read starts.
    std::function<QString()> maxResultsText;
    StatusLine statusLine;
    // The entry a view has just shown (the window's selected entry).
    std::function<void(const QString &dn)> entryShown;
    // The user chose an item of a view's tree: a place of the window's Back
    // and Forward history.
    std::function<void(QAbstractItemView *tree, const QModelIndex &item, QAbstractItemView *table)> entryVisited;
    // The parent of the views' confirmations; none (or null): the view's
    // own window.
    std::function<QWidget *()> dialogParent;
    // "Locate Attribute in Schema Tree": shows the attribute type of that
    // name in the session's Schema View; none: the item stays disabled.
    std::function<void(const QString &attribute)> schemaLocator;

    QString maxResults() const { return maxResultsText ? maxResultsText() : QString(); }
};
