// One scenario of the large-directory benchmark, run once through the
// program's own classes on the offscreen platform, against the server that
// bench/run started. Prints one line:
//
//   ms=<elapsed> peak_kib=<peak resident memory> [stall_ms=<n>] [node_bytes=<n>] [count=<n>]
//
//   large_directory expand HOST PORT BIND_DN PASSWORD BASE PARENT
//       the directory tree of a session on BASE, PARENT expanded in its view
//   large_directory ldif|csv|excel HOST PORT BIND_DN PASSWORD PARENT FILE
//       the export job of PARENT's children, all user attributes, to FILE
//   large_directory sql HOST PORT BIND_DN PASSWORD BASE PARENT
//       "select * from onelevelscope PARENT" in the session's SQL tab
//   large_directory slow HOST PORT BIND_DN PASSWORD BASE PARENT
//       a scripted session through a relay that holds every response back
//       200 ms: connect, expand PARENT (100 children), select ten entries,
//       the Schema View, the SQL tab's tree, Entry Properties, a paste of
//       one entry; stall_ms is the longest time the window did not answer
//   large_directory import HOST PORT BIND_DN PASSWORD FILE
//       the LDIF import of FILE in log-only mode, on a worker as the import
//       dialog runs it
//   large_directory same-entries FILE1 FILE2
//       whether two LDIF content files hold the same entries (any order)
//   large_directory search HOST PORT BIND_DN PASSWORD BASE PARENT
//       a subtree search of PARENT, as the search dialog's Find Now runs it,
//       into its results tab until every entry is shown
//   large_directory members HOST PORT BIND_DN PASSWORD GROUP
//       the "Add/Remove Members" dialog on GROUP, from open to every row shown
//   large_directory memberof HOST PORT BIND_DN PASSWORD ENTRY
//       the "User Group Membership" dialog on ENTRY, from open to both tables shown
//   large_directory create HOST PORT BIND_DN PASSWORD BASE PARENT COUNT
//       a New Entry numbered series of COUNT persons under PARENT, added by
//       the create job as the wizard's Finish starts it in a session on BASE
//   large_directory settings FOLDER CONNECTIONS
//       writes a settings folder of CONNECTIONS saved connections, each with
//       full recent lists, and a full SQL history (untimed)
//   large_directory startup FOLDER
//       the main window built and shown on the settings in FOLDER, until
//       its first paint is done
//   large_directory print HOST PORT BIND_DN PASSWORD BASE ENTRY FILE
//       ENTRY shown in a session's Table View (untimed), then that view
//       printed to the PDF file FILE
//   large_directory delete HOST PORT BIND_DN PASSWORD DN
//       the delete job of DN with its subtree, as the tree's Delete starts it
//   large_directory copy HOST PORT BIND_DN PASSWORD DN PORT2 TARGET
//       the copy job of DN with its subtree under TARGET on the server at
//       PORT2 of the same host (same credentials), as Paste after Copy starts it
//   large_directory move HOST PORT BIND_DN PASSWORD DN TARGET
//       the move job of DN with its subtree under TARGET, as Paste after Cut
//       starts it (one server: one Modify DN)

#include "browse/DirectoryBrowser.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryTableView.h"
#include "browse/DirectoryTreeModel.h"
#include "edit/CopyEntriesJob.h"
#include "edit/EntryPropertiesDialog.h"
#include "edit/TreeEntryJobs.h"
#include "session/LatestRequest.h"
#include "session/DirectorySession.h"
#include "ui/JobProgressView.h"
#include "ui/ErrorReporter.h"
#include "ui/JobProgressWindow.h"
#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/SettingsStore.h"
#include "edit/CopyEntriesJob.h"
#include "edit/CreateEntriesJob.h"
#include "edit/DeleteSubtreeJob.h"
#include "edit/GroupMembersDialog.h"
#include "edit/GroupMembersTab.h"
#include "edit/GroupMembershipDialog.h"
#include "edit/GroupTable.h"
#include "edit/MemberOfTab.h"
#include "edit/TreeEntryJobs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/PrintCommands.h"
#include "shell/SearchTabRequest.h"
#include "shell/WelcomeTab.h"
#include "transfer/DocumentPrinter.h"
#include "transfer/PrintSettings.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "sql/workspace/SqlResultsTab.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"
#include "transfer/CsvExportJob.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/LdifExportJob.h"
#include "transfer/LdifImporter.h"
#include "transfer/LdifReader.h"

#include "LdapRelay.h"
#include "TestSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <malloc.h>
#include <sys/resource.h>
#include <type_traits>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace {

struct Server
{
    QString host;
    int port = 0;
    QString bindDn;
    QString password;
};

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes the program holds on the heap now.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs the event loop, as the program idles in it, until done() holds (tested
// every 2 ms) or the timeout; false on timeout.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 600000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&] { loop.exit(1); });
    check.start();
    return loop.exec() == 0;
}

// A 10 ms timer on the user-interface thread; the longest gap between two of
// its ticks beyond its period is the longest time the thread did not answer.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 stallMs() const { return std::max<qint64>(0, m_longest - 10); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

ConnectionPtr recordFor(const Server &s, const QString &baseDn)
{
    auto r = std::make_shared<ConnectionDO>();
    r->setConnectionName(QStringLiteral("bench"));
    r->setHostName(s.host);
    r->setPort(QString::number(s.port));
    r->setProtocol(QStringLiteral("LDAP v3"));
    r->setBaseDn(baseDn);
    r->setBindDN(s.bindDn);
    r->setPassword(s.password);
    r->setTimeout(QStringLiteral("0"));
    r->setEntryCountLimit(QStringLiteral("0"));
    r->setFilter(QStringLiteral("(objectclass=*)"));
    return r;
}

// A session tab as the window opens one, its first level read; aside: the
// connection opened on a worker, as the connect windows open it.
ConnectionSessionTab *openSession(QTabWidget &folder, const Server &s, const QString &baseDn, bool aside = false)
{
    const ConnectionPtr r = recordFor(s, baseDn);
    ConnectionAttempt attempt(*r);
    if (aside)
        LdapConnectionOpener().openConnectionAside(attempt, false, false);
    else
        LdapConnectionOpener().openConnection(attempt, false, false);
    auto *session = new ConnectionSessionTab(&folder, r, &folder, attempt.takeConnection());
    DirectoryTreeModel *model = session->browser()->treeModel();
    if (!waitFor([&] { return model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty(); }, 30000))
        return nullptr;
    return session;
}

int expand(const Server &s, const QString &base, const QString &parent)
{
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    ConnectionSessionTab *session = openSession(folder, s, base);
    if (!session)
        return 1;
    DirectoryBrowser *browser = session->browser();
    DirectoryTreeModel *model = browser->treeModel();
    DirectoryTreeItem *item = model->findTreeItem(parent);
    if (!item) {
        std::fprintf(stderr, "no tree item for %s\n", qPrintable(parent));
        return 1;
    }
    const size_t before = heapInUse();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    browser->tree()->expand(model->indexOf(item));
    if (!waitFor([&] { return item->alreadyExpanded; }))
        return 1;
    // The view lays out the new rows when it next paints.
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    const qint64 stall = probe.stallMs();
    const size_t nodes = item->children().size();
    const size_t after = heapInUse();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld node_bytes=%zu count=%zu\n", (long long)ms, peakKib(),
                (long long)stall, nodes ? (after - before) / nodes : 0, nodes);
    return 0;
}

int slowSession(const Server &s, const QString &base, const QString &parent)
{
    // The paste's target, made anew for each run.
    const QString target = QStringLiteral("ou=Paste,") + base;
    {
        LdapConnection admin;
        admin.connect(s.host, s.port, 10000);
        admin.bind(3, s.bindDn, s.password.toUtf8());
        try {
            const LdapEntry copy = admin.read(QStringLiteral("uid=user000000,") + target);
            admin.remove(copy.dn());
        } catch (const LdapException &) {
        }
        try {
            LdapAttributeSet unit;
            unit.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
            unit.insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("Paste")));
            admin.add(LdapEntry(target, unit));
            // A level with a child: the view expands it, and the copy joins it.
            LdapAttributeSet seed;
            seed.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
            seed.insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("seed")));
            admin.add(LdapEntry(QStringLiteral("ou=seed,") + target, seed));
        } catch (const LdapException &) {
            // there from an earlier run
        }
    }
    LdapRelay relay(s.host, s.port);
    relay.setResponseDelay(200);
    MorrickMainApp::maxResultsText = QStringLiteral("100");
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    const auto failed = [](const char *step) {
        std::fprintf(stderr, "the scripted session stopped at: %s\n", step);
        return 1;
    };
    ConnectionSessionTab *session = openSession(folder, Server{s.host, relay.port(), s.bindDn, s.password}, base, true);
    if (!session || !waitFor([&] { return !session->session()->isReadingSchema(); }, 30000))
        return failed("connect");
    ++steps;
    DirectoryBrowser *browser = session->browser();
    DirectoryTreeModel *model = browser->treeModel();
    DirectoryTreeItem *item = model->findTreeItem(parent);
    if (!item)
        return failed("the first level");
    browser->tree()->expand(model->indexOf(item));
    if (!waitFor([&] { return item->alreadyExpanded && item->children().size() >= 10; }, 60000))
        return failed("expand");
    ++steps;
    for (int i = 0; i < 10; ++i) {
        browser->tree()->selectionModel()->setCurrentIndex(model->indexOf(item->children().at(size_t(i)).get()),
                                                           QItemSelectionModel::ClearAndSelect);
        if (!waitFor([&] { return !browser->entryRequest()->isWaiting(); }, 30000))
            return failed("select");
    }
    ++steps;
    const QString first = item->children().front()->childDn;
    session->innerFolder()->setCurrentWidget(session->schemaTab());
    session->attributeTypesNode()->setExpanded(true);
    if (!waitFor([&] { return session->attributeTypesNode()->childCount() > 0; }, 30000))
        return failed("the Schema View");
    ++steps;
    SqlTab *tab = SqlWorkspace::of(session)->buildSqlTab();
    tab->tree()->setCurrentIndex(tab->treeModel()->indexOf(tab->treeModel()->addRootItem(first)));
    if (!waitFor([&] { return !tab->entryRead()->isWaiting(); }, 30000))
        return failed("the SQL tab's tree");
    ++steps;
    bool propertiesShown = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<EntryPropertiesDialog *>(QApplication::activeModalWidget())) {
            propertiesShown = true;
            dialog->reject();
        }
    });
    closer.start();
    EntryPropertiesDialog::openFor(&folder, session->session(), browser->context(), first, -1);
    if (!waitFor([&] { return propertiesShown; }, 30000))
        return failed("Entry Properties");
    closer.stop();
    ++steps;
    DirectoryTreeItem *pasteTarget = model->findTreeItem(target);
    if (!pasteTarget)
        return failed("the paste's target");
    browser->tree()->expand(model->indexOf(pasteTarget));
    if (!waitFor([&] { return pasteTarget->alreadyExpanded; }, 30000))
        return failed("the paste's target's level");
    QPointer<CopyEntriesJob> paste =
        TreeEntryJobs::startTransfer(session->session(), {first}, browser, browser, pasteTarget, false);
    if (!paste || !waitFor([&] { return paste.isNull() && pasteTarget->children().size() == 2; }, 60000))
        return failed("the paste");
    ++steps;
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld count=%d\n", (long long)ms, peakKib(), (long long)probe.stallMs(),
                steps);
    return 0;
}

int exportTo(const QString &format, const Server &s, const QString &parent, const QString &file)
{
    ExportJob::setFileLauncher([](const QString &) { return true; });
    auto connection = std::make_unique<LdapConnection>();
    ConnectionDO r = *recordFor(s, parent);
    r.setOnelevelSearch(true);
    r.setSubTreeSearch(false);
    r.setExportFileName(file);
    r.setAllUserAttributes(true);
    QElapsedTimer clock;
    clock.start();
    connection->connect(s.host, s.port, 10000);
    connection->bind(3, s.bindDn, s.password.toUtf8());
    DirectorySession session(recordFor(s, parent), std::move(connection));
    ExportJob *job = format == QLatin1String("ldif")  ? static_cast<ExportJob *>(LdifExportJob::start(&session, r, nullptr))
                     : format == QLatin1String("csv") ? static_cast<ExportJob *>(CsvExportJob::start(&session, r, nullptr))
                                                      : static_cast<ExportJob *>(ExcelExportJob::start(&session, r, nullptr));
    if (!job)
        return 1;
    QPointer<JobProgressWindow> window = JobProgressView::windowOf(job);
    const int count = [&] {
        if (!waitFor([&] { return !window || window->cancelButton()->text() == QLatin1String("Close"); }) || !window)
            return -1;
        return job->exportedCount();
    }();
    const qint64 ms = clock.elapsed();
    if (count < 0 || window->message()->text() != QLatin1String("File Created")) {
        std::fprintf(stderr, "the export did not finish: %s\n", window ? qPrintable(window->caption()->text()) : "");
        return 1;
    }
    std::printf("ms=%lld peak_kib=%ld count=%d\n", (long long)ms, peakKib(), count);
    window->cancelButton()->click();
    return 0;
}

int sqlSelect(const Server &s, const QString &base, const QString &parent)
{
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    ConnectionSessionTab *session = openSession(folder, s, base);
    if (!session)
        return 1;
    SqlTab *tab = SqlWorkspace::of(session)->buildSqlTab();
    tab->maxResultsField()->setText(QStringLiteral("0"));
    tab->editor()->setPlainText(QStringLiteral("select * from onelevelscope ") + parent);
    QWidget *before = session->innerFolder()->currentWidget();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    tab->runButton()->click();
    SqlResultsTab *results = nullptr;
    if (!waitFor([&] {
            QWidget *current = session->innerFolder()->currentWidget();
            results = current != before ? qobject_cast<SqlResultsTab *>(current) : nullptr;
            return results && results->rootItem() && !results->rootItem()->children().empty()
                   && !results->rootItem()->children().front()->isDummy;
        })) {
        std::fprintf(stderr, "no results tab\n");
        return 1;
    }
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld count=%zu\n", (long long)ms, peakKib(),
                (long long)probe.stallMs(), results->rootItem()->children().size());
    return 0;
}

int importFile(const Server &s, const QString &file)
{
    LdapConnection connection;
    QElapsedTimer clock;
    clock.start();
    connection.connect(s.host, s.port, 10000);
    connection.bind(3, s.bindDn, s.password.toUtf8());
    LdifImporter importer(&connection, nullptr);
    importer.setFileName(file);
    importer.setLogOnly(true);
    struct : LdifImporter::Listener
    {
        void report(const QList<LdapOperationOutcome> &) override {}
        void showCounts(const QString &) override {}
    } listener;
    importer.setListener(&listener);
    LdifImporter::Ending ending{};
    // The window's thread waits for the worker's end to be posted to it, as
    // under the import dialog, rather than looking every 2 ms.
    QEventLoop loop;
    StallProbe probe;
    std::thread worker([&] {
        ending = importer.run();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    importer.finish();
    const qint64 ms = clock.elapsed();
    if (ending != LdifImporter::Ending::EndOfFile || importer.failureCount() != 0) {
        std::fprintf(stderr, "the import did not finish: %s\n", qPrintable(importer.countsText()));
        return 1;
    }
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld count=%d\n", (long long)ms, peakKib(), (long long)probe.stallMs(),
                importer.successCount());
    return 0;
}

// Find Now of the search dialog: a subtree search under parent into a new
// results tab of the session, until the tab's title tells the count.
int searchTab(const Server &s, const QString &base, const QString &parent)
{
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    ConnectionSessionTab *session = openSession(folder, s, base);
    if (!session)
        return 1;
    SearchTabRequest request;
    request.baseDn = parent;
    request.tabTitle = QStringLiteral("  Search Results ");
    request.scope = 2;
    request.filter = QStringLiteral("(objectclass=*)");
    request.fromQuickSearch = false;
    const size_t before = heapInUse();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    auto *results = qobject_cast<DirectoryBrowser *>(session->openSearchTab(request));
    if (!results)
        return 1;
    QTabWidget *inner = session->innerFolder();
    if (!waitFor([&] { return inner->tabText(inner->indexOf(results)).endsWith(u')'); }))
        return 1;
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    const qint64 stall = probe.stallMs();
    DirectoryTreeModel *model = results->treeModel();
    size_t rows = 0;
    for (int i = 0; i < model->topLevelCount(); ++i)
        rows += model->topLevelItem(i)->children().size();
    const size_t after = heapInUse();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld row_bytes=%zu count=%zu\n", (long long)ms, peakKib(),
                (long long)stall, rows ? (after - before) / rows : 0, rows);
    return 0;
}

// A session of its own on the server, as a session tab holds one, for the
// dialogs that read through it.
std::unique_ptr<DirectorySession> sessionOn(const Server &s, const QString &baseDn)
{
    auto connection = std::make_unique<LdapConnection>();
    connection->connect(s.host, s.port, 10000);
    connection->bind(3, s.bindDn, s.password.toUtf8());
    return std::make_unique<DirectorySession>(recordFor(s, baseDn), std::move(connection));
}

BrowseContext unlimitedContext()
{
    BrowseContext context;
    context.settings = MorrickMainApp::settingsStore;
    context.maxResultsText = [] { return QStringLiteral("0"); };
    return context;
}

// A group dialog on dn, from open to its tab's loaded signal and every row
// shown; rowsOf counts the rows of the table the row is about.
template <typename Dialog, typename RowsOf>
int timeGroupDialog(const Server &s, const QString &dn, RowsOf rowsOf)
{
    const std::unique_ptr<DirectorySession> session = sessionOn(s, dn);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    Dialog dialog(&window, session.get(), unlimitedContext(), dn);
    bool loaded = false;
    QObject::connect(dialog.tab(), &std::remove_pointer_t<decltype(dialog.tab())>::loaded, [&] { loaded = true; });
    dialog.show();
    if (!waitFor([&] { return loaded; }))
        return 1;
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld count=%d\n", (long long)ms, peakKib(), (long long)probe.stallMs(),
                rowsOf(dialog));
    return 0;
}

// The group's members in "Add/Remove Members", from open to every row shown.
int groupMembers(const Server &s, const QString &group)
{
    return timeGroupDialog<GroupMembersDialog>(
        s, group, [](GroupMembersDialog &d) { return d.tab()->table()->model()->rowCount(); });
}

// "User Group Membership" of the entry, from open to both tables shown.
int memberOf(const Server &s, const QString &entry)
{
    return timeGroupDialog<GroupMembershipDialog>(
        s, entry, [](GroupMembershipDialog &d) { return d.tab()->memberTable()->model()->rowCount(); });
}

// The rows of the wizard's attribute screen for a person, as the user left
// them; the series numbers cn (its RDN).
QList<AttributeRow> personRows()
{
    const auto row = [](const QString &name, const QString &value, bool required) {
        return AttributeRow(name, value, required, QStringLiteral("Text"), std::nullopt, int(value.size()));
    };
    return {row(QStringLiteral("objectClass"), QStringLiteral("inetOrgPerson"), true),
            row(QStringLiteral("cn"), QStringLiteral("Series"), true),
            row(QStringLiteral("sn"), QStringLiteral("Series"), true),
            row(QStringLiteral("givenName"), QStringLiteral("New"), false),
            row(QStringLiteral("mail"), QStringLiteral("series@example.com"), false),
            row(QStringLiteral("telephoneNumber"), QStringLiteral("+1 555 000000"), false),
            row(QStringLiteral("description"), QStringLiteral("A person of a numbered series"), false)};
}

// The wizard's Finish for a series of count entries: the entries built as it
// builds them, then the create job until it ends.
int createSeries(const Server &s, const QString &base, const QString &parent, int count)
{
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    ConnectionSessionTab *session = openSession(folder, s, base);
    if (!session)
        return 1;
    QWidget wizard;
    wizard.show();
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    QList<LdapEntry> entries;
    const QStringList names{QStringLiteral("cn")};
    const QStringList values{QStringLiteral("Series")};
    EntryEditHelper::buildNewEntries(entries, AttributeTypeLookup(nullptr, nullptr), personRows(),
                                     EntryEditHelper::newEntryDn(names, values, parent), count,
                                     QStringLiteral("user"), names, values, parent);
    auto *job = new CreateEntriesJob(nullptr, entries, session->session(), session->browser(), false, true, &wizard,
                                     parent);
    bool created = false;
    bool done = false;
    QObject::connect(job, &CreateEntriesJob::entriesCreated, [&] { created = true; });
    QObject::connect(job, &BackgroundJob::finished, [&] { done = true; });
    if (!waitFor([&] { return done; }) || !created) {
        std::fprintf(stderr, "the series was not created\n");
        return 1;
    }
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld stall_ms=%lld count=%lld\n", (long long)ms, peakKib(), (long long)probe.stallMs(),
                (long long)entries.size());
    return 0;
}

// Starts job and waits for its end: the time since clock started.
int runTimed(BackgroundJob *job, const QElapsedTimer &clock)
{
    bool done = false;
    QObject::connect(job, &BackgroundJob::finished, [&] { done = true; });
    job->start();
    if (!waitFor([&] { return done; })) {
        std::fprintf(stderr, "the job did not end\n");
        return 1;
    }
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld count=1\n", (long long)ms, peakKib());
    return 0;
}

// The delete job of dn's subtree, or the move job under target, on a
// session of dn's parent; every question answered Yes.
int subtreeJob(const Server &s, const QString &dn, const QString &target)
{
    QTabWidget folder;
    ConnectionSessionTab *session = openSession(folder, s, CopyEntriesJob::parentOf(dn));
    if (!session)
        return 1;
    const TreeJobPrompts prompts = TreeEntryJobs::standardPrompts(nullptr, session->sessionLog());
    QElapsedTimer clock;
    clock.start();
    SubtreeJob *job = nullptr;
    if (target.isEmpty())
        job = new DeleteSubtreeJob(nullptr, session->session(), {dn}, DeleteSubtreeJob::menuTexts(), prompts);
    else
        job = new MoveEntriesJob(nullptr, session->session(), {dn}, session->session(), target,
                                 MoveEntriesJob::menuTexts(), prompts);
    return runTimed(job, clock);
}

// The copy job of dn's subtree under target, on the server at port2.
int copyToServer(const Server &s, const QString &dn, int port2, const QString &target)
{
    QTabWidget folder;
    ConnectionSessionTab *from = openSession(folder, s, CopyEntriesJob::parentOf(dn));
    Server second = s;
    second.port = port2;
    ConnectionSessionTab *to = openSession(folder, second, CopyEntriesJob::parentOf(target));
    if (!from || !to)
        return 1;
    QElapsedTimer clock;
    clock.start();
    auto *job = new CopyEntriesJob(nullptr, from->session(), {dn}, to->session(), target, CopyEntriesJob::menuTexts(),
                                   TreeEntryJobs::standardPrompts(nullptr, to->sessionLog()));
    return runTimed(job, clock);
}

// A settings folder as a long-used program leaves it: the connections, each
// with its recent lists full, the recent host names and the SQL history full.
int writeSettings(const QString &folder, int connections)
{
    std::unique_ptr<SettingsStore> store = makeTestSettings(folder);
    Preferences &p = store->preferences();
    p.logToFile = false;
    p.showConfirmExit = false;
    for (int i = 0; i < connections; ++i) {
        const QString name = QStringLiteral("Server %1").arg(i, 4, 10, QLatin1Char('0'));
        auto r = std::make_shared<ConnectionDO>();
        r->setConnectionName(name);
        r->setHostName(QStringLiteral("ldap%1.example.com").arg(i));
        r->setPort(QStringLiteral("389"));
        r->setProtocol(QStringLiteral("LDAP v3"));
        r->setBaseDn(QStringLiteral("ou=Unit %1,dc=example,dc=com").arg(i));
        r->setBindDN(QStringLiteral("cn=admin,dc=example,dc=com"));
        r->setFilter(QStringLiteral("(objectclass=*)"));
        p.connectionsVector.append(r);
        for (int k = 0; k < ConnectionPreferences::MaxEntries; ++k) {
            const QString n = QString::number(k);
            store->addSearchBase(name, QStringLiteral("ou=Place %1,ou=Unit %2,dc=example,dc=com").arg(n).arg(i));
            store->addFilter(name, QStringLiteral("(cn=user%1*)").arg(n), QStringLiteral("cn Begins With user") + n);
            store->addReturningAttributes(name, QStringLiteral("cn,sn,mail,uid") + n);
            store->addCsvFileName(name, QStringLiteral("/home/user/export%1.csv").arg(n));
            store->addExcelFileName(name, QStringLiteral("/home/user/export%1.xlsx").arg(n));
            store->addLdifFileName(name, QStringLiteral("/home/user/export%1.ldif").arg(n));
            store->addLdifImportFileName(name, QStringLiteral("/home/user/import%1.ldif").arg(n));
        }
    }
    for (int i = 0; i < SettingsStore::MaxRecentHosts; ++i)
        store->addRecentHostName(QStringLiteral("ldap%1.example.com").arg(i));
    store->loadHistory();
    for (int i = 0; i < SettingsStore::MaxHistoryRows; ++i)
        store->addSqlHistory(SqlHistoryDO(QStringLiteral("2026-12-31 10:%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("Server 0000"),
                                          QStringLiteral("select cn, sn, mail from subtreescope ou=Unit %1,dc=example,dc=com "
                                                         "where cn like 'user%'").arg(i),
                                          QStringLiteral("100 item(s) displayed"), QStringLiteral("Success")));
    store->saveAsync();
    store->waitForSaves();
    return 0;
}

// Start-up as the program goes through it once the splash shows: the
// settings read, the main window built and shown, until its first paint
// (and what it queued meanwhile) is done.
int startup(const QString &folder)
{
    WelcomeTab::install();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<SettingsStore> store = makeTestSettings(folder);
    MorrickMainApp::settingsStore = store.get();
    auto *window = new MorrickMainApp(nullptr);
    window->resize(1200, 800);
    window->show();
    if (!waitFor([&] { return window->isVisible() && !window->visibleRegion().isEmpty(); }, 30000))
        return 1;
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::printf("ms=%lld peak_kib=%ld count=%lld\n", (long long)ms, peakKib(),
                (long long)store->getConnections().size());
    delete window;
    MorrickMainApp::settingsStore = nullptr;
    return 0;
}

// Print of the Table View on a PDF file, as Print does once its dialog is
// answered: the document of the view, then every page.
int printTableView(const Server &s, const QString &base, const QString &entry, const QString &file)
{
    QTabWidget folder;
    folder.resize(1200, 800);
    folder.show();
    ConnectionSessionTab *session = openSession(folder, s, base);
    if (!session)
        return 1;
    // The entry is read on a worker.
    session->browser()->showEntry(entry);
    if (!waitFor([&] { return !session->browser()->entryRequest()->isWaiting(); }, 30000)
        || session->browser()->currentDn() != entry)
        return 1;
    MorrickMainApp::openSessions.append(session);
    MorrickMainApp::currentSession = session;
    session->innerFolder()->setCurrentWidget(session->tableViewTab());
    QApplication::processEvents();
    const int rows = session->browser()->table()->model()->rowCount();
    const long before = peakKib();
    QElapsedTimer clock;
    clock.start();
    std::optional<PrintDocument> document = PrintCommands::documentOfCurrentView();
    if (!document)
        return 1;
    const PrintSettings settings = PrintSettings::from(MorrickMainApp::settingsStore->preferences());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    DocumentPrinter::preparePrinter(printer, settings, *document);
    DocumentPrinter::fitToPrinter(*document, printer, settings);
    if (!document->print(&printer))
        return 1;
    const qint64 ms = clock.elapsed();
    MorrickMainApp::openSessions.removeAll(session);
    std::printf("ms=%lld peak_kib=%ld print_kib=%ld count=%d\n", (long long)ms, peakKib(), peakKib() - before, rows);
    return 0;
}

// Entry by DN (lower-cased) to its attributes, each as sorted "name: value" lines.
std::map<QString, QStringList> entriesOf(const QString &fileName)
{
    std::map<QString, QStringList> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    LdifReader reader(&file);
    while (std::optional<LdapMessage> m = reader.readMessage()) {
        QStringList lines;
        for (const QString &name : m->entry().attributes().names()) {
            const LdapAttribute *a = m->entry().attribute(name);
            for (const QByteArray &value : a->values())
                lines << name.toLower() + QStringLiteral(": ") + QString::fromUtf8(value.toBase64());
        }
        lines.sort();
        entries[m->dn().toLower()] = lines;
    }
    return entries;
}

int sameEntries(const QString &first, const QString &second)
{
    const auto a = entriesOf(first);
    const auto b = entriesOf(second);
    const bool same = a == b;
    std::printf("same=%s count=%zu,%zu\n", same ? "yes" : "no", a.size(), b.size());
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ErrorReporter::installAsUnexpectedErrorReporter();
    JobProgressView::install();
    const QStringList args = app.arguments();
    const QString scenario = args.value(1);
    if (scenario == QLatin1String("same-entries") && args.size() == 4)
        return sameEntries(args.at(2), args.at(3));
    if (scenario == QLatin1String("settings") && args.size() == 4)
        return writeSettings(args.at(2), args.at(3).toInt());
    if (scenario == QLatin1String("startup") && args.size() == 3)
        return startup(args.at(2));
    // The number of arguments after the scenario's name.
    static const std::map<QString, int> arguments{
        {QStringLiteral("expand"), 6},   {QStringLiteral("ldif"), 6},     {QStringLiteral("csv"), 6},
        {QStringLiteral("excel"), 6},    {QStringLiteral("sql"), 6},      {QStringLiteral("import"), 5},
        {QStringLiteral("search"), 6},   {QStringLiteral("members"), 5},  {QStringLiteral("memberof"), 5},
        {QStringLiteral("create"), 7},   {QStringLiteral("print"), 7},    {QStringLiteral("delete"), 5},
        {QStringLiteral("move"), 6},     {QStringLiteral("copy"), 7},     {QStringLiteral("slow"), 6}};
    const auto known = arguments.find(scenario);
    if (known == arguments.end() || args.size() != known->second + 2) {
        std::fprintf(stderr, "usage: see the head of bench/large_directory.cpp\n");
        return 2;
    }
    LdapConnection::ignoreSigpipe();
    SessionLog::setLogToFileSource([] { return false; });
    QTemporaryDir home;
    std::unique_ptr<SettingsStore> settings = makeTestSettings(home.path());
    MorrickMainApp::settingsStore = settings.get();
    MorrickMainApp::maxResultsText = QStringLiteral("0");
    QLineEdit status;
    QLabel itemCount;
    QLabel entryInfo;
    MorrickMainApp::statusText = &status;
    MorrickMainApp::itemCountLabel = &itemCount;
    MorrickMainApp::entryInfoLabel = &entryInfo;
    Prompts::setAnswerer([](const PromptRequest &request) {
        std::fprintf(stderr, "prompt: %s: %s\n", qPrintable(request.title), qPrintable(request.message));
        return 0;
    });

    const Server s{args.at(2), args.at(3).toInt(), args.at(4), args.at(5)};
    int rc = 2;
    try {
        if (scenario == QLatin1String("expand"))
            rc = expand(s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("import"))
            rc = importFile(s, args.at(6));
        else if (scenario == QLatin1String("sql"))
            rc = sqlSelect(s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("slow"))
            rc = slowSession(s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("ldif") || scenario == QLatin1String("csv") || scenario == QLatin1String("excel"))
            rc = exportTo(scenario, s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("search"))
            rc = searchTab(s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("members"))
            rc = groupMembers(s, args.at(6));
        else if (scenario == QLatin1String("memberof"))
            rc = memberOf(s, args.at(6));
        else if (scenario == QLatin1String("create"))
            rc = createSeries(s, args.at(6), args.at(7), args.at(8).toInt());
        else if (scenario == QLatin1String("delete"))
            rc = subtreeJob(s, args.at(6), QString());
        else if (scenario == QLatin1String("copy"))
            rc = copyToServer(s, args.at(6), args.at(7).toInt(), args.at(8));
        else if (scenario == QLatin1String("move"))
            rc = subtreeJob(s, args.at(6), args.at(7));
        else if (scenario == QLatin1String("print"))
            rc = printTableView(s, args.at(6), args.at(7), args.at(8));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    MorrickMainApp::settingsStore = nullptr;
    return rc;
}
