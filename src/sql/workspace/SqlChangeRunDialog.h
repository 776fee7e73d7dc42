#pragma once

#include "sql/bridge/SqlAffectedEntry.h"
#include "ui/TitleAreaDialog.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>

#include <atomic>
#include <thread>

class LdapConnection;
class LdapException;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class SessionLog;
class SqlRunCounts;

// The rows of a status table: a Status column (tick or error image, no
// text) and a DN column, and for an LDIF import an Action and a Messages
// column after them.
class SqlAffectedEntryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The text of a cell that sorting compares; the Status column's is the
    // status word.
    static constexpr int StatusRole = Qt::UserRole;
    enum class Columns { StatusAndDn, WithActionAndMessage };

    explicit SqlAffectedEntryModel(QList<SqlAffectedEntry> &rows, QObject *parent = nullptr,
                                   Columns columns = Columns::StatusAndDn)
        : QAbstractTableModel(parent), m_rows(rows), m_columns(columns)
    {
    }
    void rowChanged(int row);
    // Rows added at the end, and all rows removed.
    void append(const QList<SqlAffectedEntry> &rows);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SqlAffectedEntry> &m_rows;
    Columns m_columns;
};

// The confirmation of an UPDATE or DELETE, which is also the run's view: it
// lists the matched entries and, on Yes, applies the change to one entry
// after another on a worker thread, marking each row, writing a line per
// entry into its messages pane and handing those lines to the session log.
// The run stops at the first failed entry and offers Skip (on to the next
// failure), Skip All Errors (to the end, only marking failures) and Cancel.
//
// One worker at a time: Skip and Skip All Errors are disabled while one
// runs. Cancel, the close box and Esc all stop the run before its next
// entry; once the dialog is closing no status reaches it. Whoever opened
// the dialog calls finishRun() after it closed, before destroying it.
class SqlChangeRunDialog : public TitleAreaDialog
{
    Q_OBJECT
public:
    // The button ids, also the codes the dialog closes with.
    enum ButtonId { SkipId = 5, SkipAllErrorsId = 9912, CancelId = 1, YesId = 2, NoId = 3 };

    ~SqlChangeRunDialog() override;

    // Waits, answering the worker's hand-offs, until no worker runs.
    void finishRun();
    bool isRunning() const { return m_running.load(); }

    QPushButton *button(int id) const;
    QTableView *table() const { return m_table; }
    QComboBox *filterCombo() const { return m_filter; }
    QPlainTextEdit *messagesText() const { return m_messages; }
    const QList<SqlAffectedEntry> &rows() const { return m_rows; }
    int nextIndex() const { return m_nextIndex.load(); }

    void done(int code) override;

protected:
    struct Texts
    {
        QString windowTitle;   // "SQL Update"
        QString confirmTitle;  // "Are you sure, you want to update?"
        QString confirmText;   // after the count: "item(s) found matching ..."
        QString doneTitle;     // "Item(s) Updated"
        QString doneWord;      // "updated": "n item(s) are updated"
    };

    SqlChangeRunDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows, LdapConnection *connection,
                       SqlRunCounts &counts, SessionLog *log, const Texts &texts);
    // After construction, by the subclass.
    void build(const QString &titleImage);

    // The change of one entry, on the worker thread.
    virtual void apply(LdapConnection &connection, const QString &dn) = 0;
    // The messages pane's line for an entry.
    virtual QString successLine(const QString &dn) const = 0;
    virtual QString failureLine(const QString &message, const QString &dn) const = 0;
    // The form of a line in the session log text.
    virtual QString logLine(const QString &line) const { return line + QLatin1Char('\n'); }

private:
    enum class Worker { StopAtError, SkipAllErrors };

    void buttonPressed(int id);
    void startWorker(Worker kind);
    void runWorker(Worker kind);
    // Hands the buffered log text to the session log and empties it.
    void handOverLog();
    void postRowStatus(int row, bool failed, const QString &errorMessage, bool continuing);
    void postSummary();
    void showRowStatus(int row, bool failed, const QString &errorMessage, bool continuing);
    void showSummary();
    QString countsMessage() const;
    void appendLine(const QString &line);
    void applyFilter(int choice);
    void sortBy(int column);

    QList<SqlAffectedEntry> m_rows;
    LdapConnection *m_connection;
    SqlRunCounts &m_counts;
    QPointer<SessionLog> m_log;
    Texts m_texts;

    // Written by the user-interface thread while the worker waits in a
    // hand-off, read and emptied only by the worker in between.
    QString m_logText;
    std::atomic<int> m_nextIndex{0};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    bool m_closing = false;
    std::thread m_worker;

    SqlAffectedEntryModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_filter = nullptr;
    QPlainTextEdit *m_messages = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_skipAll = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
