#pragma once

#include "ui/TitleAreaDialog.h"
#include "sql/bridge/SqlAffectedEntry.h"
#include "transfer/LdifImporter.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <thread>

class DirectorySession;
class LdapConnection;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class SessionLog;
class SettingsStore;
class SortableTableProxy;
class SqlAffectedEntryModel;

// "Ldif Import": applies an LDIF file to the connection of the session it
// was opened for, on a worker thread (LdifImporter), showing each record as
// a row and a line of its message pane, or in log-only mode only counting
// and logging. A failed record stops the run and offers Skip (on to the next
// failure) and Skip All Errors; Close, which reads Cancel during a run, and
// the close box stop the run before its next record, report what was done
// and close.
//
// Log lines, the log file and the recent file names are those of the
// session the dialog was made for, whichever session is current later.
class LdifImportDialog : public TitleAreaDialog, private LdifImporter::Listener
{
    Q_OBJECT
public:
    enum ButtonId { SkipId = 5, SkipAllErrorsId = 9912, CloseId = 1 };

    LdifImportDialog(QWidget *parent, LdapConnection *connection, SessionLog *log, const QString &connectionName,
                     SettingsStore &settings);
    ~LdifImportDialog() override;

    // The dialog for the session's connection, waiting until it closes;
    // nothing without a connection or settings.
    static void openFor(QWidget *parent, DirectorySession *session, SettingsStore *settings);

    // The Start button's action.
    void start();
    bool isRunning() const { return m_running.load(); }

    QComboBox *fileCombo() const { return m_fileCombo; }
    QCheckBox *logOnlyBox() const { return m_logOnly; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *button(int id) const;
    // Null in log-only mode.
    QTableView *table() const { return m_table; }
    QPlainTextEdit *messagesText() const { return m_messages; }
    const QList<SqlAffectedEntry> &rows() const { return m_rows; }
    const LdifImporter &importer() const { return m_importer; }

    void done(int code) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildResults();
    void setLogOnly(bool logOnly);
    void chooseFile();
    void openLogFile();
    void startRun();
    void runEnded(LdifImporter::Ending ending);
    void becomeIdle();
    void rememberFileName();
    // Until the worker has gone, or for at most boundMs; false when it
    // still runs then.
    bool waitForWorker(int boundMs = -1);
    // Stops the run: the record in flight gets a moment for its answer,
    // then its request is abandoned.
    void stopWorker();
    void fitColumns();

    void report(const QList<LdapOperationOutcome> &outcomes) override;
    void showCounts(const QString &message) override;
    void showOutcomes(const QList<LdapOperationOutcome> &outcomes);

    SettingsStore &m_settings;
    QPointer<SessionLog> m_log;
    QString m_connectionName;
    LdifImporter m_importer;
    QString m_runFileName;

    // The worker runs (any thread may ask), and, on the user-interface
    // thread, a run was started whose end has not been handled yet.
    std::atomic<bool> m_running{false};
    bool m_runActive = false;
    bool m_closing = false;
    std::thread m_worker;

    QList<SqlAffectedEntry> m_rows;
    QComboBox *m_fileCombo = nullptr;
    QCheckBox *m_logOnly = nullptr;
    QPushButton *m_start = nullptr;
    QSplitter *m_results = nullptr;
    SqlAffectedEntryModel *m_model = nullptr;
    SortableTableProxy *m_proxy = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_messages = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_skipAll = nullptr;
    QPushButton *m_close = nullptr;
};
