/*
 * Runs the SQL of one session and shows what comes of it. A run goes from runSql(), which takes
 * the text from the editor, to runStatement(), which takes out the scope word, refuses what is not
 * supported and picks a road by the first word. SELECT reads through openSqlResultsTab() or
 * countRoad(); UPDATE and DELETE go to their parsers over the bridge, which has this object as its
 * change host for confirmUpdate() and confirmDelete(). The roads share m_level, set anew by each
 * run, and m_bridge, made on demand and dropped when the connection closes.
 */
#include "sql/workspace/SqlWorkspace.h"

#include "connections/SettingsStore.h"
#include "connections/SqlHistoryDO.h"
#include "ldap/LdapException.h"
#include "ldap/UiThreadWaits.h"
#include "session/DirectorySession.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/OverwriteCheckingSaveDialog.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "ui/TextFileDocument.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/workspace/SqlDeleteConfirmDialog.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlInsertExecutor.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/workspace/SqlPasswordMask.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlText.h"
#include "sql/workspace/SqlUpdateConfirmDialog.h"
#include "sql/bridge/SqlUpdateParser.h"
#include "sql/workspace/SqlEntryRowsReader.h"
#include "sql/workspace/SqlHistoryDialog.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlSessionHost.h"
#include "sql/workspace/SqlTab.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTime>

#include <cstdio>
#include <stdexcept>

namespace {

// Shows the wait cursor on the active window until the scope ends.
class WaitCursor
{
public:
    WaitCursor() : m_window(QApplication::activeWindow())
    {
        if (m_window)
            m_window->setCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { restore(); }
    // May be called more than once: the first call forgets the window, so a later one, or the
    // destructor, does nothing. Call it before opening a message box, or the wait cursor stays on
    // the window behind the box.
    void restore()
    {
        if (m_window)
            m_window->unsetCursor();
        m_window = nullptr;
    }

private:
    // Guarded, because the window can be destroyed while the statement runs; the pointer is then
    // null and there is no cursor to put back.
    QPointer<QWidget> m_window;
};

struct ScopeWord
{
    const char *word;
    int level;
};

// Lower case, because takeScopeWord() looks for them in a lowered copy of the statement. The order
// decides which word wins when a statement holds two of them.
const ScopeWord scopeWords[] = {{"onelevelscope", 1}, {"subtreescope", 2}, {"basescope", 0}};

// Any level other than 0 and 1 gives the subtree word.
QString scopeWordOf(int level)
{
    switch (level) {
    case 0: return QStringLiteral("objectScope");
    case 1: return QStringLiteral("oneLevelScope");
    default: return QStringLiteral("subTreeScope");
    }
}

} // namespace

SqlWorkspace *SqlWorkspace::of(SqlSessionHost *host)
{
    if (!host)
        return nullptr;
    // The constructor makes the workspace a child of the session page, so the page itself is the
    // register: a second call finds the first call's object. Only direct children are searched, so
    // a workspace deeper in the widget tree is not taken for this page's own.
    if (auto *existing = host->sessionPage()->findChild<SqlWorkspace *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new SqlWorkspace(host);
}

std::optional<QString> SqlWorkspace::chooseFileToSave(QWidget *parent)
{
    OverwriteCheckingSaveDialog dialog(parent);
    dialog.setFilterNames(sqlFileFilterNames);
    dialog.setFilterExtensions(sqlFileFilterExtensions);
    return dialog.open();
}

SqlWorkspace::SqlWorkspace(SqlSessionHost *host)
    : QObject(host->sessionPage())
    , m_host(host)
{
    // The bridge works over the session's connection: it goes first when
    // the connection closes.
    host->session()->setDisconnector([this] { m_bridge.reset(); });
    // Tabs other than the SQL tab close without a question. For the SQL tab the close goes on only
    // if its text is saved or the user agrees to lose it.
    host->setInnerTabCloseGuard([this](QWidget *tab) { return tab != m_tab || confirmDiscardSql(); });
}

// Defined here because the header only declares JdbcLdapConnection, and the unique_ptr needs the
// complete type to delete it.
SqlWorkspace::~SqlWorkspace() = default;

SqlTab *SqlWorkspace::buildSqlTab()
{
    QTabWidget *folder = m_host->innerFolder();
    // A tab that still exists but is no longer in the folder counts as closed, so a new one is
    // built. Were only the pointer tested, a removed tab waiting for its deletion would be handed
    // out again.
    if (m_tab && folder->indexOf(m_tab) >= 0) {
        folder->setCurrentWidget(m_tab);
        return m_tab;
    }
    m_tab = new SqlTab(m_host, this, folder);
    m_host->setSqlTextWidget(m_tab->editor());
    const int index = folder->addTab(m_tab, SqlTab::title());
    folder->setCurrentIndex(index);
    return m_tab;
}

SqlTab *SqlWorkspace::sqlTab() const
{
    return m_tab;
}

// The returned reference is good only until the session's connection closes, as the disconnector
// then destroys the bridge. Fetch it for each statement rather than keep it.
JdbcLdapConnection &SqlWorkspace::sqlBridgeConnection()
{
    if (!m_bridge) {
        LdapConnection *connection = m_host->session()->ldapConnection();
        // During a run this ends in the catch of runStatement(), which reports it to the user.
        if (!connection)
            throw LdapException(LdapResultCode::ServerDown, QStringLiteral("The connection is closed"));
        m_bridge = std::make_unique<JdbcLdapConnection>(connection);
        // The bridge is owned by this object, so the host pointer it gets stays valid as long as
        // the bridge exists.
        m_bridge->setChangeHost(this);
    }
    // Set on every call, not just at creation, so a default scope changed on the bridge in the
    // meantime does not carry over to the next statement.
    m_bridge->setDefaultSearchScope(QStringLiteral("subTreeScope"));
    return *m_bridge;
}

// Null when there is no SQL tab, and also when the editor's document is of another class; callers
// must test for it.
TextFileDocument *SqlWorkspace::sqlDocument() const
{
    return m_tab ? qobject_cast<TextFileDocument *>(m_tab->editor()->document()) : nullptr;
}

bool SqlWorkspace::confirmDiscardSql()
{
    const TextFileDocument *document = sqlDocument();
    // Without a document there is nothing to lose, so the answer is yes and no box opens.
    if (!document || !document->isDirty())
        return true;
    const QString title = QStringLiteral("Are you sure?");
    const QString text =
        QStringLiteral("You have unsaved changes, if you wish to leave and discard the unsaved changes, click OK");
    QWidget *parent = dialogParent();
    const int answer = Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, QString()}, [&] {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Ok ? int(DialogCode::Ok) : int(DialogCode::Cancel);
    });
    return answer == DialogCode::Ok;
}

void SqlWorkspace::openSqlFile(const QString &path)
{
    TextFileDocument *document = sqlDocument();
    if (!document || !confirmDiscardSql())
        return;
    // Clearing also drops the old file name, so the new name has to be set after it.
    document->clear();
    document->setFileName(path);
    try {
        document->load();
    } catch (const std::exception &e) {
        // Bound to a file it could not read, the editor's next Save would
        // write over that file without asking.
        document->clear();
        showMessage(true, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}

void SqlWorkspace::saveSqlFile()
{
    const TextFileDocument *document = sqlDocument();
    if (!document)
        return;
    // An empty name counts as no name and leads to the save dialog.
    if (const std::optional<QString> bound = document->fileName(); bound && !bound->isEmpty()) {
        writeSqlFile(*bound);
        return;
    }
    if (const std::optional<QString> path = chooseFileToSave(m_host->shell()))
        writeSqlFile(*path);
}

void SqlWorkspace::writeSqlFile(const QString &fileName)
{
    TextFileDocument *document = sqlDocument();
    if (!document)
        return;
    // save() gets no path, so the document must be bound first. A failed save leaves this binding
    // in place.
    document->setFileName(fileName);
    try {
        document->save();
    } catch (const std::exception &e) {
        showMessage(true, QStringLiteral("Error"),
                    QStringLiteral("Can't save file ") + fileName + QStringLiteral("; ") + QString::fromUtf8(e.what()));
    }
}

int SqlWorkspace::takeScopeWord(QString &statement)
{
    // The lowered copy serves only the search. The removal works on the statement itself, so the
    // case of the remaining text, such as attribute values, is kept.
    const QString lower = statement.toLower();
    for (const ScopeWord &scope : scopeWords) {
        const QString word = QLatin1String(scope.word);
        if (lower.contains(word)) {
            // Takes out each whole-word occurrence of this one word, in any case. For example
            // "select cn from o=x oneLevelScope" becomes "select cn from o=x " and gives 1. With
            // both subTreeScope and baseScope present the result is 2, and baseScope stays in the
            // text.
            statement.remove(QRegularExpression(QStringLiteral("(?i)\\b") + word + QStringLiteral("\\b")));
            return scope.level;
        }
    }
    return -1;
}

namespace {

SqlWorkspace::ExportOpener &exportOpener()
{
    // One opener for the whole program, created on first use and empty until setExportOpener() is
    // called, so callers test it before the call.
    static SqlWorkspace::ExportOpener opener;
    return opener;
}

} // namespace

static std::function<void()> &fontChooser()
{
    static std::function<void()> chooser;
    return chooser;
}

void SqlWorkspace::setFontChooser(std::function<void()> chooser)
{
    fontChooser() = std::move(chooser);
}

void SqlWorkspace::chooseFont()
{
    if (fontChooser())
        fontChooser()();
}

void SqlWorkspace::setExportOpener(ExportOpener opener)
{
    exportOpener() = std::move(opener);
}

void SqlWorkspace::exportSql()
{
    if (!m_tab)
        return;
    QPlainTextEdit *editor = m_tab->editor();
    QTextCursor cursor = editor->textCursor();
    // textCursor() returns a copy, so the wider selection shows in the editor only after
    // setTextCursor().
    if (!cursor.hasSelection()) {
        cursor.select(QTextCursor::Document);
        editor->setTextCursor(cursor);
    }
    // Qt separates the paragraphs of a selection with U+2029 instead of a line feed.
    QString statement = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (!statement.isEmpty() && !statement.contains(QLatin1String("onelevelscope"))
        && !statement.contains(QLatin1String("subtreescope")) && !statement.contains(QLatin1String("basescope"))) {
        // Indexed by the level, so the order must be base, one level, subtree. With the subtree
        // button chosen, level 2 puts "subtreescope" on a line of its own after the statement.
        static const char *const words[] = {"basescope", "onelevelscope", "subtreescope"};
        statement += QLatin1Char('\n') + QLatin1String(words[m_tab->selectedLevel()]);
    }
    int maximum = 0;
    try {
        maximum = maxResults();
    } catch (const std::exception &e) {
        // A bad limit goes to the error stream without a message box, unlike in runStatement(),
        // where it is reported to the user.
        std::fprintf(stderr, "%s\n", e.what());
        return;
    }
    if (exportOpener())
        exportOpener()(this, statement, maximum);
}

SqlHistoryDialog *SqlWorkspace::showSqlHistory()
{
    SettingsStore *settings = m_host->settingsStore();
    if (!settings)
        return nullptr;
    if (!settings->isHistoryLoaded())
        settings->loadHistory();
    // Without an SQL tab the dialog gets no editor.
    auto *dialog = new SqlHistoryDialog(m_host->shell(), settings->getSqlHistory(), m_tab ? m_tab->editor() : nullptr);
    // The dialog deletes itself when closed, so the returned pointer must not be kept past that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

std::optional<QString> SqlWorkspace::firstMatch(const QString &pattern, const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    // An invalid pattern also ends here, since it never matches.
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

QWidget *SqlWorkspace::dialogParent() const
{
    // No window is active while another program has the focus; the window of the session page then
    // serves as parent.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_host->sessionPage()->window();
}

void SqlWorkspace::showMessage(bool error, const QString &title, const QString &text) const
{
    QWidget *parent = dialogParent();
    Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, QString()}, [&] {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok,
                        parent);
        // The text can hold file names and pieces of the statement; without this Qt might take
        // them for HTML and render them.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 0;
    });
}

int SqlWorkspace::maxResults() const
{
    bool ok = false;
    // Empty text, "12a" and 3000000000 all fail and throw; 0 and negative numbers pass. Without an
    // SQL tab the host's own field is read.
    const int value = m_tab ? m_tab->maxResultsField()->text().toInt(&ok) : m_host->maxResultsText().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("Max Results is not a 32-bit number");
    return value;
}

void SqlWorkspace::runSql()
{
    if (!m_tab)
        return;
    QPlainTextEdit *editor = m_tab->editor();
    if (editor->document()->isEmpty())
        return;
    QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection()) {
        cursor.select(QTextCursor::Document);
        editor->setTextCursor(cursor);
    }
    // The selection's paragraph separators are line ends.
    QString statement = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    runStatement(statement);
}

void SqlWorkspace::runStatement(const QString &text)
{
    const UiThreadWaits::Allowed waits(UiThreadWaits::Exception::SqlStatement);
    QString statement = text;
    // Taken out before the checks and the parsers see the statement. The untouched text goes along
    // separately for the history, so a statement taken back from there still has its scope.
    m_level = takeScopeWord(statement);
    if (firstMatch(QStringLiteral("(?i)group.*by"), statement)) {
        showMessage(true, QStringLiteral("Operation Not Allowed"), QStringLiteral("Group by Not allowed"));
        return;
    }
    if (firstMatch(QStringLiteral("(?i)having"), statement)) {
        showMessage(true, QStringLiteral("Operation Not Allowed"), QStringLiteral("Having Not allowed"));
        return;
    }
    // The history keeps a password as its mask: a statement taken back from
    // it must get the password typed in again, or the mask would become the
    // password.
    if (const QList<SqlPasswordMask::HeldMask> masks = SqlPasswordMask::heldMasks(statement); !masks.isEmpty()) {
        QStringList values;
        for (const SqlPasswordMask::HeldMask &mask : masks)
            values << QStringLiteral("the %1 value in place of \"%2\"").arg(mask.attribute, mask.value);
        showMessage(true, QStringLiteral("Unable to Run"),
                    QStringLiteral("The statement holds a password as the SQL history masks it. Type ")
                        + values.join(QStringLiteral(", ")) + QStringLiteral(", then run it again."));
        return;
    }
    // A scope word in the statement beats the level buttons, which count only when none was found.
    if (m_level == -1)
        m_level = m_tab->selectedLevel();

    // Only for choosing the road, so leading blanks and case do not matter: "  SELECT cn" takes
    // the Select road. The parsers get the statement in its own case.
    const QString first = statement.trimmed().toLower();
    enum class Road { Select, Delete, Update, Insert } road;
    if (first.startsWith(QLatin1String("select")))
        road = Road::Select;
    else if (first.startsWith(QLatin1String("delete")))
        road = Road::Delete;
    else if (first.startsWith(QLatin1String("update")))
        road = Road::Update;
    else if (first.startsWith(QLatin1String("insert")))
        road = Road::Insert;
    else {
        showMessage(true, QStringLiteral("Unable to Run"),
                    QStringLiteral("SQL Statement should start with Select, Update, Insert or Delete"));
        return;
    }

    // Begins after the refusals, whose boxes therefore open with the normal cursor. It stands
    // outside the try so that the handler can still restore it.
    WaitCursor wait;
    try {
        // Read for all four roads inside the try, so a bad limit is reported as an SQL error
        // before anything is parsed or sent, even for an INSERT.
        const int maximum = maxResults();
        switch (road) {
        case Road::Select:
            openSqlResultsTab(QStringLiteral("  SQL Search Results "), scopeWordOf(m_level), maximum, statement, text);
            break;
        case Road::Delete: {
            SqlDeleteParser parser;
            parser.parseDelete(&sqlBridgeConnection(), statement);
            // Zero or less means that nothing matched, and gets a notice instead of an error.
            if (parser.execute(m_level, text, maximum) <= 0) {
                wait.restore();
                showMessage(false, QStringLiteral("No Record Found"),
                            QStringLiteral("No Record(s) Found, please check your sql statement"));
            }
            break;
        }
        case Road::Update: {
            SqlUpdateParser parser;
            parser.parseUpdate(&sqlBridgeConnection(), statement);
            if (parser.execute(m_level, text, maximum) <= 0) {
                wait.restore();
                showMessage(false, QStringLiteral("No Record Found"),
                            QStringLiteral("No Record(s) Found, please check your sql statement"));
            }
            break;
        }
        case Road::Insert: {
            SqlInsertParser parser;
            parser.parseInsert(&sqlBridgeConnection(), statement);
            // A failure throws from here, which skips both the success box and the history entry.
            // INSERT has no confirmation run, so its entry is written on this road.
            SqlInsertExecutor::executeInsert(parser);
            wait.restore();
            showMessage(false, QStringLiteral("Insert Record"), QStringLiteral("1 Record is Added!!"));
            recordHistory(QTime::currentTime().toString(historyTimeFormat), SqlText::trim(text),
                          QStringLiteral("1 item(s) displayed"), historyWorkingStatus);
            break;
        }
        }
    } catch (...) {
        // Restored first, so the error is not shown under a wait cursor.
        wait.restore();
        ErrorReporter::reportError(m_host->sessionPage()->window(), m_host->session()->sessionLog(),
                                   std::current_exception(),
                                   QStringLiteral("Error Occured"), QStringLiteral("SQL Error"));
    }
}

SqlResultsTab *SqlWorkspace::openSqlResultsTab(const QString &title, const QString &, int maximum,
                                               const QString &sqlText, const QString &runText)
{
    // A widget has a single cursor, not a stack of them: restoring this one also ends the wait
    // cursor that runStatement() put on the same window.
    WaitCursor wait;
    JdbcLdapConnection &bridge = sqlBridgeConnection();
    SqlSelectParser parser;
    parser.parseSelect(&bridge, sqlText);
    // Stays unset when the statement names no attributes, so the tab can tell "no columns given"
    // from a list.
    std::optional<QStringList> columns;
    if (!parser.getAttributes().isEmpty())
        columns = parser.getAttributes();
    // A statement such as "select count(*) from o=x" matches and opens no results tab.
    const bool count = firstMatch(QStringLiteral("(?i)count.*\\)"), sqlText).has_value();
    // The scope comes from m_level, so the run must have settled it before this call.
    LdapSearchResults results = SqlSearchExecutor::searchWithLimits(parser, m_level, maximum);
    if (count) {
        countRoad(runText, results);
        return nullptr;
    }
    wait.restore();

    QTabWidget *folder = m_host->innerFolder();
    auto *tab = new SqlResultsTab(m_host, columns, folder);
    const int index = folder->addTab(tab, title);
    // The rows can arrive after the user closed the tab or the session, so the callback holds
    // guarded pointers and tests each on its own. With only the tab gone, the history entry is
    // still written.
    QPointer<SqlResultsTab> shown(tab);
    QPointer<SqlWorkspace> self(this);
    const QString historyText = SqlText::trim(runText);
    // Worked out now and copied into the callback, because the parser is a local that is gone once
    // this function returns.
    const QString searchBase = JdbcLdapConnection::resolveSearchBase(parser);
    auto *reader = new SqlEntryRowsReader(
        m_host->sessionPage()->window(), m_host->session(), results, QString(),
        [shown, self, historyText, searchBase](const std::vector<SortableNameRow> &rows,
                                               std::optional<int> sizeLimitCount) {
            if (shown)
                shown->showRows(rows, sizeLimitCount, searchBase);
            if (self)
                self->recordHistory(QTime::currentTime().toString(historyTimeFormat), historyText,
                                    QString::number(rows.size()) + QStringLiteral(" item(s) displayed"),
                                    historyWorkingStatus);
        });
    reader->start();
    folder->setCurrentIndex(index);
    return tab;
}

// Counts by reading every entry. Three entries, a reference and then the size limit give a count
// of 3 with cut set.
void SqlWorkspace::countRoad(const QString &historyText, LdapSearchResults results)
{
    int count = 0;
    bool cut = false;
    // Only the size limit cuts a count; a continuation reference is another
    // server's entry and is skipped; any other failure is the run's error.
    while (true) {
        try {
            if (!results.hasMore())
                break;
            results.next();
            ++count;
        } catch (const LdapReferralException &) {
            // Back to hasMore() without counting. The loop relies on next() having used up the
            // reference it threw for, or it would meet the same one forever.
            continue;
        } catch (const LdapException &e) {
            if (e.resultCode() != LdapResultCode::SizeLimitExceeded)
                throw;
            cut = true;
            break;
        }
    }
    // The WaitCursor objects of both callers are still in scope here, so the cursor is put back by
    // hand before the box opens.
    if (QWidget *active = QApplication::activeWindow())
        active->unsetCursor();
    const QString number = QString::number(count);
    if (cut)
        showMessage(true, QStringLiteral("SQL count(*)"),
                    QStringLiteral("Size Limit Exceeded: ") + number + QString(6, QLatin1Char(' ')));
    else
        showMessage(false, QStringLiteral("SQL count(*)"),
                    QStringLiteral("Total item(s) found: ") + number + QString(7, QLatin1Char(' ')));
    // A count cut by the size limit is recorded as working too, with the entries read so far.
    recordHistory(QTime::currentTime().toString(historyTimeFormat), SqlText::trim(historyText),
                  number + QStringLiteral(" item(s) displayed"), historyWorkingStatus);
}

void SqlWorkspace::recordHistory(const QString &dateAndTime, const QString &sqlText, const QString &results,
                                 const QString &status)
{
    // The session may already be gone; the entry then has no connection name.
    const DirectorySession *session = m_host->session();
    // The history file outlives the session: no password goes into it.
    if (SettingsStore *settings = m_host->settingsStore())
        settings->addSqlHistory(SqlHistoryDO(dateAndTime, session ? session->connectionName() : QString(),
                                             SqlPasswordMask::masked(sqlText), results, status));
}

void SqlWorkspace::confirmUpdate(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                                 LdapConnection *connection, SqlUpdateExecutor &executor,
                                 const QList<LdapModification> &modifications)
{
    SqlUpdateConfirmDialog dialog(dialogParent(), rows, connection, executor, modifications,
                                  m_host->session()->sessionLog());
    dialog.listSkippedReferences(skippedReferences);
    // Blocks until the dialog closes, so the executor and the modifications, held by the caller,
    // outlive their use in it.
    dialog.exec();
    // Called whatever way the dialog was closed, as the result of exec() is not looked at.
    dialog.finishRun();
}

void SqlWorkspace::confirmDelete(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                                 LdapConnection *connection, SqlDeleteExecutor &executor)
{
    SqlDeleteConfirmDialog dialog(dialogParent(), rows, connection, executor, m_host->session()->sessionLog());
    // Listed before exec(), so the user sees the skipped references when deciding on the delete.
    dialog.listSkippedReferences(skippedReferences);
    dialog.exec();
    dialog.finishRun();
}
