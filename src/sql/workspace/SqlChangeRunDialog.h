#pragma once

#include "sql/bridge/SqlAffectedEntry.h"
#include "sql/workspace/SqlChangeRun.h"
#include "ui/TitleAreaDialog.h"

#include <QList>
#include <QString>

class LdapConnection;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class SessionLog;
class SqlAffectedEntryModel;
class SqlRunCounts;

// The confirmation of an UPDATE or DELETE, which is also the view of its
// run (SqlChangeRun): it lists the matched entries and, on Yes, starts the
// run, showing each row's mark and a line per entry in its messages pane.
// The run stops at the first failed entry and the dialog offers Skip (on to
// the next failure), Skip All Errors (to the end, only marking failures)
// and Cancel.
//
// One worker at a time: Skip and Skip All Errors are disabled while one
// runs. Cancel, the close box and Esc all stop the run before its next
// entry; once the dialog is closing no status reaches it. Whoever opened
// the dialog calls finishRun() after it closed, before destroying it.
class SqlChangeRunDialog : public TitleAreaDialog, private SqlChangeRun::Listener
{
    Q_OBJECT
public:
    // The button ids, also the codes the dialog closes with.
    enum ButtonId { SkipId = 5, SkipAllErrorsId = 9912, CancelId = 1, YesId = 2, NoId = 3 };

    ~SqlChangeRunDialog() override;

    // Before the dialog opens: the continuation references the search met,
    // which the run leaves alone; each is a line of the messages and, once
    // the run starts, of the session log.
    void listSkippedReferences(const QStringList &urls);
    // Waits, answering the worker's hand-offs, until no worker runs.
    void finishRun();
    bool isRunning() const { return m_run.isRunning(); }

    QPushButton *button(int id) const;
    QTableView *table() const { return m_table; }
    QComboBox *filterCombo() const { return m_filter; }
    QPlainTextEdit *messagesText() const { return m_messages; }
    const QList<SqlAffectedEntry> &rows() const { return m_run.rows(); }
    int nextIndex() const { return m_run.nextIndex(); }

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
                       SqlRunCounts &counts, SessionLog *log, const Texts &texts, SqlChangeRun::Change change);
    // After construction, by the subclass.
    void build(const QString &titleImage);

private:
    void buttonPressed(int id);
    void startRun(SqlChangeRun::Mode mode);
    void entryRecorded(int row, const QString &line, bool failed, bool continuing) override;
    void runCompleted() override;
    QString countsMessage() const;
    void appendLine(const QString &line);
    void applyFilter(int choice);
    void sortBy(int column);

    Texts m_texts;
    SqlChangeRun m_run;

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
