#pragma once

#include "session/BackgroundJob.h"
#include "ui/JobProgressWindow.h"
#include "connections/ConnectionDO.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchQueue.h"
#include "session/SessionLog.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class LdapAttribute;
class SettingsStore;

// The frame that the LDIF, CSV and Excel exports share, on the program's
// job frame: the worker reads an asynchronous search entry by entry and
// hands each entry to the format's own writing step, behind a progress
// window that stays open when the export is done ("File Created", Open File,
// Close). The output goes to a temporary file that replaces the export file
// only once it is complete, so a failed export never leaves a half file that
// looks finished; a failure is reported once and skips what depends on it.
//
// A job is created by the static start() of its format with either the
// session's connection (the job starts the search described by the record)
// or a search already running (the SQL results). It keeps a copy of the
// record, never logs it (it carries the bind password), and deletes itself
// once its worker has ended and its window has closed.
class ExportJob : public BackgroundJob
{
    Q_OBJECT
public:
    // Tells whether an attribute is exported as "{Binary Data}".
    using BinaryTest = std::function<bool(const LdapAttribute &)>;

    // Binary when the values are not text, or when the settings give the
    // attribute a password, file or image editor.
    static BinaryTest binaryTestFor(const SettingsStore *store);

    int exportedCount() const { return m_count.load(); }
    const QString &fileName() const { return m_record.getExportFileName(); }

    // The progress window's title line while the export runs.
    static QString runningTitle() { return QStringLiteral("Exporting, Please wait .................."); }
    static QString doneText(int count) { return QStringLiteral("Done... No of records exported : %1").arg(count); }

    // The launcher of Open File; tests replace it. Returns false on failure.
    static void setFileLauncher(std::function<bool(const QString &)> launcher);
    // Runs on every export's worker after each entry was written, with the
    // count so far; tests hold an export at a known entry with it.
    static void setEntryObserver(std::function<void(int)> observer);

    // The settings whose value editors make an attribute "{Binary Data}" in
    // the CSV and Excel exports started from now on (none: only values that
    // are not text). The program sets its settings store once.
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
    };

protected:
    ExportJob(const Format &format, const ConnectionDO &record, QWidget *parent, SessionLog *log);

    // The two ways in: the job is created, validated and started, or the
    // failure (a count limit that is not a whole number in range) is
    // reported and nothing starts.
    static ExportJob *launch(ExportJob *job, std::shared_ptr<LdapConnection> connection);
    static ExportJob *launch(ExportJob *job, const LdapSearchQueue &results);

    // Worker thread: the format's output on a temporary file, one entry, the
    // finished file moved into place. discardOutput() drops everything and
    // never throws. finishOutput() runs only when the reading was not stopped.
    virtual void openOutput() = 0;
    virtual void writeEntry(const LdapEntry &entry) = 0;
    virtual void finishOutput() = 0;
    virtual void discardOutput() = 0;
    // After a stop: LDIF keeps the records written so far; the others discard.
    virtual void stoppedOutput() { discardOutput(); }

    // Posts the finishing notice: title line and bar at maximum - fromEnd.
    void postFinishing(const QString &title, int fromEnd);

    const ConnectionDO &record() const { return m_record; }
    // With the DN column: the record asks for it, or (wizard form) the
    // attribute list names "dn".
    bool exportsDn() const { return m_exportDn; }
    bool isBinary(const LdapAttribute &attribute) const;
    int barMaximum() const { return m_barMaximum; }

    // CSV and Excel: the entry's cells in column order ("dn" first when the
    // DN is exported, then each attribute by its lower-cased name, values
    // joined by "|"), the columns growing as new names appear. Only columns
    // known by now get a cell; a missing one is empty.
    QStringList cellsOf(const LdapEntry &entry, const QString &binaryText);
    const QStringList &columns() const { return m_columns; }

    void prepare() override;
    void run() override;
    void cancelled() override;

private:
    void readAll(LdapSearchQueue &queue);
    void postDone();
    void openFile();
    void closeByUser();

    Format m_format;
    ConnectionDO m_record;
    std::shared_ptr<LdapConnection> m_connection;
    LdapSearchQueue m_results;
    bool m_sqlResults = false;
    bool m_exportDn = false;
    int m_barMaximum = 10;
    BinaryTest m_isBinary;
    std::atomic<int> m_count{0};
    QStringList m_columns;
};
