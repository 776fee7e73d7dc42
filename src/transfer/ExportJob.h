#pragma once

#include "session/BackgroundJob.h"
#include "ui/JobProgressWindow.h"
#include "connections/ConnectionDO.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchQueue.h"
#include "session/SessionLog.h"
#include "session/SessionSearch.h"
#include "transfer/ExportWriter.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class DirectorySession;
class SettingsStore;

// The frame that the LDIF, CSV and Excel exports share, on the program's
// job frame: the worker reads an asynchronous search entry by entry and
// hands each entry to the format's writer (ExportWriter), behind a progress
// window that stays open when the export is done ("File Created", Open File,
// Close). The output goes to a temporary file that replaces the export file
// only once it is complete, so a failed export never leaves a half file that
// looks finished; a failure is reported once and skips what depends on it.
//
// A job is created by the static start() of its format with either the
// session (the job starts the search described by the record through the
// session's search, which follows referrals as the record's choices say, as
// the tree's reads do) or a search already running (the SQL results). A
// referral that is not followed is told once in the session log and in the
// closing message; a search that ends in an error is reported as the
// failure it is. A job keeps a copy of the record, never logs it (it
// carries the bind password), and deletes itself once its worker has ended
// and its window has closed.
class ExportJob : public BackgroundJob
{
    Q_OBJECT
public:
    int exportedCount() const { return m_count.load(); }
    const QString &fileName() const { return m_record.getExportFileName(); }

    // The progress window's title line while the export runs.
    static QString runningTitle() { return QStringLiteral("Exporting, Please wait .................."); }
    static QString doneText(int count) { return QStringLiteral("Done... No of records exported : %1").arg(count); }
    // The text of a reference the search was not asked to follow.
    static QString referralOffText(const QStringList &urls);
    // The largest entry count limit an export takes: its bar runs to the
    // limit plus ten.
    static constexpr int maxCountLimit = INT_MAX - 10;

    // The launcher of Open File; tests replace it. Returns false on failure.
    static void setFileLauncher(std::function<bool(const QString &)> launcher);
    // Runs on every export's worker after each entry was written, with the
    // count so far; tests hold an export at a known entry with it.
    static void setEntryObserver(std::function<void(int)> observer);

    // The settings whose value editors make an attribute "{Binary Data}" in
    // the CSV and Excel exports started from now on (none: only values that
    // are not text), with the schema of the session whose log the job
    // writes to. The program sets its settings store once.
    static void setEditorSettings(const SettingsStore *store);

    // What differs between the formats in the frame.
    struct Format
    {
        QString windowTitle;
        QString openFailureTitle;
        int statusEvery;       // the status line follows every Nth entry
        bool dnInStatus;       // "Processing Entry #N : DN" or "Processing Entry #N"
        bool barFromLimit;     // bar maximum = count limit + 10, else 10
        bool streaming;        // batch size 1
        // A failure while the finished file is written is shown with this
        // title and message (empty: as every other failure).
        QString finishingErrorTitle = {};
        QString finishingErrorMessage = {};
    };

protected:
    ExportJob(const Format &format, const ConnectionDO &record, QWidget *parent, SessionLog *log,
              std::unique_ptr<ExportWriter> writer);
    ~ExportJob() override;

    // The two ways in: the job is created, validated and started, or the
    // failure (a count limit that is not a whole number in range) is
    // reported and nothing starts.
    static ExportJob *launch(ExportJob *job, DirectorySession *session);
    static ExportJob *launch(ExportJob *job, const LdapSearchQueue &results);

    const ConnectionDO &record() const { return m_record; }
    int barMaximum() const { return m_barMaximum; }

    void prepare() override;
    void run() override;
    void cancelled() override;

private:
    // Writes every entry; the search's failure (its final result or why it
    // broke off) when it ended in one.
    std::optional<LdapResponse> readAll(SessionSearch &search);
    // A reference that comes to the job was not followed: told once.
    void tellNotFollowed(const QStringList &urls);
    // What the closing message adds about the referrals not followed (the
    // failure report names each).
    QString notFollowedNote() const;
    // The failure a search that ended in an error is reported as.
    std::runtime_error searchFailure(const LdapResponse &result, bool written) const;
    // The writer's finishing, its failure reported with the format's texts.
    bool finishOutput();
    // Posts the finishing notice: title line and bar at maximum - fromEnd.
    void postFinishing(const QString &title, int fromEnd);
    void postDone();
    void openFile();
    void closeByUser();

    Format m_format;
    ConnectionDO m_record;
    // The session the search is started on (wizard form); it halts the
    // job before it goes.
    DirectorySession *m_session = nullptr;
    LdapSearchQueue m_results;
    // Worker thread: the notices of the referrals not followed, in order.
    QStringList m_notFollowed;
    bool m_sqlResults = false;
    int m_barMaximum = 10;
    std::unique_ptr<ExportWriter> m_writer;
    std::atomic<int> m_count{0};
};
