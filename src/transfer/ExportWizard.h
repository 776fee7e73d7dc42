#pragma once

#include "browse/BrowseContext.h"
#include "connections/ConnectionDO.h"
#include "transfer/ExportPage.h"

#include <QPointer>
#include <QWizard>

#include <optional>

class DirectorySession;
class SettingsStore;

// "Ldif Export", "Export Data in Csv format", "Export Data in Excel format":
// one page (ExportPage) on which the user describes the export, and Finish,
// which builds the export's connection record from the page and the
// session's record, remembers the page's values for the connection, asks
// before an existing file is written over, and starts the format's export
// job once the wizard has closed. The wizard does not wait for the job.
class ExportWizard : public QWizard
{
    Q_OBJECT
public:
    // shell: the parent of the wizard's dialogs and of the job's window;
    // fromTree: opened from the directory tree (entryDn is then the tree's
    // selected entry, the search base shown); otherwise entryDn is the entry
    // the session showed last.
    ExportWizard(ExportFormat format, QWidget *shell, DirectorySession *session, SettingsStore *settings,
                 const BrowseContext &browse, const QString &entryDn, bool fromTree);

    // The window title the main window's commands and the tree's items give.
    static QString titleFor(ExportFormat format, bool fromTree);

    // Opens the wizard titled for its caller over shell and returns at once;
    // it deletes itself when closed. Null without an open session.
    static ExportWizard *open(ExportFormat format, QWidget *shell, DirectorySession *session, SettingsStore *settings,
                              const BrowseContext &browse, const QString &entryDn, bool fromTree);

    // "overwrite?": Yes goes on, No or closing the box does not.
    static bool confirmOverwrite(QWidget *parent);

    // The records the returning-attributes text selects (all user attributes,
    // the DN column) for the format.
    static void setReturningAttributes(ConnectionDO &record, ExportFormat format, const QString &text);

    ExportPage *page() const { return m_page; }
    // The record the last Finish built; none before.
    const std::optional<ConnectionDO> &connection() const { return m_connection; }

    // True when the export was started; false when the user would not have
    // the file written over (the wizard then stays open with its values).
    bool performFinish();
    void accept() override;

    // Creates the format's job on the session's connection (what Finish
    // queues for after the wizard has closed). A job that cannot be created
    // is reported in the error dialog over shell.
    static void startJob(ExportFormat format, DirectorySession *session, const ConnectionDO &record, QWidget *shell);

private:
    ExportFormat m_format;
    QPointer<QWidget> m_shell;
    QPointer<DirectorySession> m_session;
    SettingsStore *m_settings;
    ExportPage *m_page;
    std::optional<ConnectionDO> m_connection;
};
