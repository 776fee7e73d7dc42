/*
 * Lays out the selected inner tab of the current session as a paged document and hands it to the
 * printer or the preview. documentOfCurrentView takes the SQL text or the visible part of a table
 * and adds the header and footer fields; printCurrentView builds that document anew for a run,
 * then reads the print settings again for the output step. install ties this, and the Page Setup
 * dialog, to the menu actions. Session, open sessions and settings store are static state of
 * MorrickMainApp, read when a command runs.
 */
#include "shell/PrintCommands.h"

#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableView.h"
#include "connections/SettingsStore.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "transfer/DocumentPrinter.h"
#include "transfer/PageSetupDialog.h"
#include "transfer/PrintSettings.h"
#include "platform/UiHandoff.h"
#include "ui/ErrorReporter.h"

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

using App = MorrickMainApp;

// Falls back to the main window when no window of the application is active; the result is null if
// that is gone too.
QWidget *activeShell()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : App::mainShell.data();
}

// The table a tab shows its rows in: the entry table of the Table View, of
// a search results tab or of an SQL results tab. Other tabs have none.
QTableView *tableViewerOf(ConnectionSessionTab *session, QWidget *page)
{
    // The Table View page is recognised by identity because its table belongs to the session's
    // browser; results tabs carry their own table and are told apart by type.
    if (page == session->tableViewTab())
        return session->browser() ? session->browser()->table() : nullptr;
    if (auto *results = qobject_cast<DirectoryBrowser *>(page))
        return results->table();
    if (auto *results = qobject_cast<SqlResultsTab *>(page))
        return results->table();
    return nullptr;
}

// The view's columns in the order and widths shown, without the hidden
// ones, and its shown rows.
PrintDocument::Table tableOf(const QTableView &view)
{
    // Walks the header by visual position and stores logical indexes, since the user may have
    // dragged columns. With columns 0, 1, 2, column 2 dragged to the front and column 1 hidden,
    // the list becomes 2, 0, and widths holds their sizes in the same order.
    const QHeaderView *header = view.horizontalHeader();
    QList<int> columns;
    QList<double> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << logical;
        widths << header->sectionSize(logical);
    }
    QList<int> rows;
    // Needs a view with a model; the caller tests table->model() before calling.
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (!view.isRowHidden(row))
            rows << row;
    return PrintDocument::tableFrom(*view.model(), columns, widths, rows);
}

} // namespace

std::optional<PrintDocument> PrintCommands::documentOfCurrentView()
{
    // A session whose tab was just closed stays current until it goes.
    ConnectionSessionTab *session = App::currentSession;
    if (!session || !App::openSessions.contains(session) || !App::settingsStore)
        return std::nullopt;
    // The welcome tab, when shown, is the view.
    if (App::connectionTabFolder && App::welcomeTab && App::connectionTabFolder->currentWidget() == App::welcomeTab)
        return std::nullopt;
    QTabWidget *inner = session->innerFolder();
    QWidget *page = inner->currentWidget();
    if (!page)
        return std::nullopt;
    const QString tabName = inner->tabText(inner->currentIndex());

    const PrintSettings settings = PrintSettings::from(App::settingsStore->preferences());
    PrintDocument document(settings.pageSizeCm(), settings.marginsCm(), settings.scale(), session->connectionName());
    // Compared with the untrimmed tab text, so the title must match exactly, spaces included;
    // trimming happens later, for the placeholder value alone. An SQL tab without an editor still
    // yields a document, with empty text, whereas a tab without a table yields none.
    if (tabName == SqlTab::title()) {
        const QPlainTextEdit *editor = session->sqlTextWidget();
        document.addText(editor ? editor->toPlainText() : QString(), 10, 0.3);
        document.addVerticalSpace(0.2);
    } else if (const QTableView *table = tableViewerOf(session, page); table && table->model()) {
        document.addTable(tableOf(*table));
    } else {
        return std::nullopt;
    }

    // One set of values serves all six fields, so header and footer show the same connection name,
    // tab name and date.
    const PrintDocument::Placeholders values{session->connectionName(), tabName.trimmed(), QDate::currentDate()};
    using Band = PrintDocument::Band;
    document.addPrintHeader(settings.print_header_left, Band::Header, values);
    document.addPrintHeader(settings.print_header_middle, Band::Header, values);
    document.addPrintHeader(settings.print_header_right, Band::Header, values);
    document.setOnAllPages(Band::Header, settings.headerOnAllPages);
    document.addPrintHeader(settings.print_footer_left, Band::Footer, values);
    document.addPrintHeader(settings.print_footer_middle, Band::Footer, values);
    document.addPrintHeader(settings.print_footer_right, Band::Footer, values);
    document.setOnAllPages(Band::Footer, settings.footerOnAllPages);
    return document;
}

void PrintCommands::printCurrentView(bool printNow)
{
    std::optional<PrintDocument> document = documentOfCurrentView();
    if (!document)
        return;
    // A document is returned only after the settings store was found, so the pointer can be
    // dereferenced here without another test.
    const PrintSettings settings = PrintSettings::from(App::settingsStore->preferences());
    // Shared by both paths: the preview receives it as a callback, the direct print calls it from
    // the catch block. It looks up the session when the error occurs, and reports without a
    // session log if there is none.
    const auto failed = [](QWidget *shell, std::exception_ptr error) {
        ConnectionSessionTab *session = App::currentSession;
        ErrorReporter::reportError(shell, session ? session->sessionLog() : nullptr, error,
                                   UiHandoff::exceptionMessage(error), QStringLiteral("Print"));
    };
    if (!printNow) {
        DocumentPrinter::showPreview(activeShell(), *document, settings, failed);
        return;
    }
    try {
        DocumentPrinter::printNow(activeShell(), *document, settings);
    } catch (const std::exception &) {
        // current_exception keeps the exception's real type, which a copy of the std::exception
        // reference would slice off.
        failed(activeShell(), std::current_exception());
    }
}

void PrintCommands::install()
{
    // Looser than the tests in documentOfCurrentView: with the welcome tab in front this still
    // holds, and the command then does nothing.
    const auto available = [] { return App::currentSession && App::settingsStore; };
    App::setCommand(QStringLiteral("PrintAction"), [] { printCurrentView(true); }, available);
    App::setCommand(QStringLiteral("PrintPreviewAction"), [] { printCurrentView(false); }, available);
    App::setCommand(
        QStringLiteral("PageSetupAction"),
        [] {
            // The dialog gets printCurrentView as a plain function pointer. No session is needed
            // here, so this command is available as soon as there is a settings store.
            PageSetupDialog dialog(activeShell(), App::settingsStore->preferences(), &printCurrentView);
            // OK keeps what the dialog wrote; any other end puts back what
            // the settings held before it opened.
            if (dialog.exec() != QDialog::Accepted)
                dialog.storeSettings();
        },
        [] { return bool(App::settingsStore); });
}
