#pragma once

#include "ui/CodeDialog.h"

class Preferences;

// "Are you sure?" before a copy, move or delete. The message chooses the
// window image and the confirm flag that "Don't show me this again" clears
// with Yes; details (the entries it is about) follow it on their own lines.
// Yes (0), No (1).
class DeleteMoveConfirmDialog : public CheckedMessageDialog
{
    Q_OBJECT
public:
    DeleteMoveConfirmDialog(QWidget *parent, Preferences &preferences, const QString &message,
                            const QString &details = {});

    static QString moveMessage();
    static QString deleteMessage();
    static QString deleteAttributeMessage();
    static QString copyMessage();
    // The window image for a message.
    static QString imageFor(const QString &message);
};
