#pragma once

#include "search/SearchDialogHost.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

// The buttons both search dialogs have, wired alike: the base picker,
// Restore Defaults, Search and Cancel; the dialog also closes when its
// session goes (its rows read that session's schema).
namespace SearchDialogButtons {

template <typename Dialog>
void wire(Dialog *dialog, const SearchDialogHost &host, QComboBox *base, QToolButton *browse, QPushButton *restore,
          QPushButton *search, QPushButton *cancel)
{
    QObject::connect(browse, &QToolButton::clicked, dialog, [dialog, base, pick = host.browseForBase] {
        if (pick)
            pick(base, dialog);
    });
    QObject::connect(restore, &QPushButton::clicked, dialog, &Dialog::restoreDefaults);
    QObject::connect(search, &QPushButton::clicked, dialog, &Dialog::search);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (host.session)
        QObject::connect(host.session, &QObject::destroyed, dialog, &QDialog::reject);
}

} // namespace SearchDialogButtons
