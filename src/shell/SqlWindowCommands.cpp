/*
 * Registers the SQL commands of the main window and the two hooks through which the SQL workspace
 * opens the font and export dialogs. A command looks up the current session when it runs and
 * passes the work to that session's SqlWorkspace, or to its editor for undo and redo. The SQL
 * window command builds the tab; the run, file, undo and redo commands become available once the
 * session has an editor.
 */
#include "shell/SqlWindowCommands.h"

#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "sql/workspace/SqlWorkspace.h"
#include "transfer/SqlExportDialog.h"
#include "ui/OverwriteCheckingSaveDialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>

#include <optional>

void SqlWindowCommands::install()
{
    using App = MorrickMainApp;
    // The current session's editor, once its SQL tab was built.
    static const auto editor = []() -> QPlainTextEdit * {
        return App::currentSession ? App::currentSession->sqlTextWidget() : nullptr;
    };
    // Available only with an LDAP connection. The tab is built first, then the tools, status line
    // and actions are switched to match it.
    App::setCommand(
        QStringLiteral("SqlWindowAction"),
        [] {
            ConnectionSessionTab *session = App::currentSession;
            if (!session)
                return;
            SqlWorkspace::of(session)->buildSqlTab();
            App::showTabTools(App::TabTools::Sql);
            App::clearStatusLine();
            if (App::itemCountLabel)
                App::itemCountLabel->setPalette(QPalette());
            App::enableSqlActions(true);
        },
        [] { return App::currentSession && App::currentSession->ldapConnection(); });
    // The work does not test the session itself; it relies on the availability test, where an
    // existing editor implies a current session.
    App::setCommand(
        QStringLiteral("RunSqlAction"), [] { SqlWorkspace::of(App::currentSession)->runSql(); },
        [] { return editor() != nullptr; });
    App::setCommand(
        QStringLiteral("OpenSqlFileAction"),
        [] {
            // Qt separates name filters with ";;", so "A (*.a);;B (*.b)" offers two choices.
            // Cancelling returns an empty path, and nothing is opened.
            const QString path = QFileDialog::getOpenFileName(
                App::mainShell, QString(), QString(),
                OverwriteCheckingSaveDialog::nameFilters(App::sqlFileFilterNames, App::sqlFileFilterExtensions)
                    .join(QStringLiteral(";;")));
            if (!path.isEmpty())
                SqlWorkspace::of(App::currentSession)->openSqlFile(path);
        },
        [] { return editor() != nullptr; });
    App::setCommand(
        QStringLiteral("SaveSqlAction"), [] { SqlWorkspace::of(App::currentSession)->saveSqlFile(); },
        [] { return editor() != nullptr; });
    App::setCommand(
        QStringLiteral("SaveSqlAsAction"),
        [] {
            // Without a chosen path the optional is empty and no file is written.
            if (const std::optional<QString> path = SqlWorkspace::chooseFileToSave(App::mainShell))
                SqlWorkspace::of(App::currentSession)->writeSqlFile(*path);
        },
        [] { return editor() != nullptr; });
    // Needs a session but no editor, so the history can be opened before the SQL tab is built.
    App::setCommand(
        QStringLiteral("SqlHistoryAction"), [] { SqlWorkspace::of(App::currentSession)->showSqlHistory(); },
        [] { return App::currentSession != nullptr; });
    SqlWorkspace::setFontChooser([] { App::openFontDialog(); });
    SqlWorkspace::setExportOpener([](SqlWorkspace *workspace, const QString &sqlText, int maxResults) {
        SqlExportDialog::openFor(workspace, sqlText, maxResults);
    });
    // The availability test checks for the editor before its document, and the work relies on
    // that, as it dereferences the editor directly.
    App::setCommand(
        QStringLiteral("UndoTypingAction"), [] { editor()->undo(); },
        [] { return editor() && editor()->document()->isUndoAvailable(); });
    App::setCommand(
        QStringLiteral("RedoTypingAction"), [] { editor()->redo(); },
        [] { return editor() && editor()->document()->isRedoAvailable(); });
}
