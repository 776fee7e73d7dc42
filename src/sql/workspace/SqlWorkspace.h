#pragma once

#include "ldap/LdapSearchResults.h"
#include "sql/bridge/SqlChangeHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class JdbcLdapConnection;
class QWidget;
class SqlHistoryDialog;
class SqlResultsTab;
class SqlSessionHost;
class SqlTab;
class TextFileDocument;

// A session's SQL work: its SQL tab, the bridge connection over the
// session's own LDAP connection, the run of the editor's statement by its
// first word (SELECT into a results tab or a count box, INSERT at once,
// UPDATE and DELETE through their confirmation runs), and the host those
// runs and the SQL history are reached through. One per session, made on
// first use, living as long as the session's tab; user-interface thread
// only.
class SqlWorkspace : public QObject, public SqlChangeHost
{
    Q_OBJECT
public:
    // The editor's SQL files, as the open and save dialogs offer them.
    static inline const QStringList sqlFileFilterNames{QStringLiteral("Sql Files (*.sql)"),
                                                       QStringLiteral("All Files (*.*)")};
    static inline const QStringList sqlFileFilterExtensions{QStringLiteral("*.sql"), QStringLiteral("*.*")};
    // The SQL history's time of a run, and the status of a run that worked.
    static inline const QString historyTimeFormat{QStringLiteral("HH:mm")};
    static inline const QString historyWorkingStatus{QStringLiteral("Working")};

    static SqlWorkspace *of(SqlSessionHost *host);
    ~SqlWorkspace() override;

    // An SQL file to write, asked with the save dialog that confirms
    // replacing a file; none when the user cancelled.
    static std::optional<QString> chooseFileToSave(QWidget *parent);

    // Shows the SQL tab, building it when there is none or it was closed.
    SqlTab *buildSqlTab();
    SqlTab *sqlTab() const;
    SqlSessionHost *host() const { return m_host; }

    // The bridge over the session's connection, its default scope subtree.
    JdbcLdapConnection &sqlBridgeConnection();

    // Runs the editor's selection, or its whole text (then selected).
    void runSql();
    // The SELECT road: a results tab, or none for a count statement. The
    // history keeps runText, the statement as it was run (its scope word
    // included, which sqlText no longer holds).
    SqlResultsTab *openSqlResultsTab(const QString &title, const QString &scopeWord, int maximum,
                                     const QString &sqlText, const QString &runText);

    // 0 base, 1 one level, 2 subtree; -1 before the first run.
    int sqlSearchLevel() const { return m_level; }
    // The editor's SQL files. True when the editor has no unsaved changes
    // or the user agrees to lose them.
    bool confirmDiscardSql();
    // Loads the file into the editor (after confirmDiscardSql); a failure
    // is shown, leaving the editor empty and bound to no file.
    void openSqlFile(const QString &path);
    // Writes the editor to its file, asking for one when it has none.
    void saveSqlFile();
    // Binds the editor to the file and writes it; a failure is shown.
    void writeSqlFile(const QString &fileName);

    // "Show History": the SQL history, read from its file the first time,
    // newest first, in a dialog that does not block (nothing runs after it
    // opens).
    SqlHistoryDialog *showSqlHistory();
    // "Export": the editor's selection, or its whole text (then selected),
    // with the chosen level's scope word appended unless it holds one, and
    // "Max Results:", handed to the export opener. A limit that is not a
    // 32-bit number opens nothing.
    void exportSql();
    // What opens the SQL Export dialog for a statement (the program
    // installs it at start-up; the dialog's jobs live above this folder).
    using ExportOpener = std::function<void(SqlWorkspace *workspace, const QString &sqlText, int maxResults)>;
    static void setExportOpener(ExportOpener opener);
    // The editor menu's "Font": the program's font preference dialog, whose
    // choice the main window gives every SQL editor (installed at start-up).
    static void setFontChooser(std::function<void()> chooser);
    static void chooseFont();
    // Takes the first of "onelevelscope", "subtreescope" and "basescope"
    // found in the statement (in that order, ignoring case) out of it as a
    // whole word: its level 1, 2 or 0; -1 when none is there.
    static int takeScopeWord(QString &statement);

    // The first match of a regular expression in text, or none.
    static std::optional<QString> firstMatch(const QString &pattern, const QString &text);

    void recordHistory(const QString &dateAndTime, const QString &sqlText, const QString &results,
                       const QString &status) override;
    void confirmUpdate(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                       LdapConnection *connection, SqlUpdateExecutor &executor,
                       const QList<LdapModification> &modifications) override;
    void confirmDelete(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                       LdapConnection *connection, SqlDeleteExecutor &executor) override;

private:
    explicit SqlWorkspace(SqlSessionHost *host);
    QWidget *dialogParent() const;
    // The refusals and notices of a run.
    void showMessage(bool error, const QString &title, const QString &text) const;
    void runStatement(const QString &statement);
    int maxResults() const;
    void countRoad(const QString &historyText, LdapSearchResults results);
    TextFileDocument *sqlDocument() const;

    // Lives at least as long as this workspace (its page owns it).
    SqlSessionHost *m_host;
    QPointer<SqlTab> m_tab;
    std::unique_ptr<JdbcLdapConnection> m_bridge;
    int m_level = -1;
};
