#pragma once

#include "connections/ConnectionDO.h"
#include "connections/TaskProgress.h"
#include "schema/SortableNameRow.h"

#include <QList>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QLabel;
class QProgressBar;

// Reads the naming contexts of a connection editor's server as typed and
// marks the Fetch Base DNs button with their number. Like the connection
// test, it opens and closes only a connection of its own. Runs on the
// user-interface thread.
class FetchBaseDnsTask
{
public:
    FetchBaseDnsTask(const ConnectionDO &record, QAbstractButton *button, QProgressBar *bar = nullptr,
                     QLabel *label = nullptr);

    // The dialog form (bar and label hidden again) and the wizard form
    // (the label keeps the task's name, or why it failed).
    bool start();
    bool run();

    // The sorted naming contexts of the last successful fetch; none after a failure.
    const std::optional<QList<SortableNameRow>> &namingContexts() const { return m_namingContexts; }

private:
    bool fetch(QString *error);

    ConnectionDO m_record;
    QPointer<QAbstractButton> m_button;
    TaskProgress m_progress;
    std::optional<QList<SortableNameRow>> m_namingContexts;
};
