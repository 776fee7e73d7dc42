/*
 * Drives MultiEntryModifyJob against a live slapd and checks each outcome from several sides: what
 * the server then holds, which signals the job emits, what the session log shows and what the user
 * is asked. A test builds an entry under a temporary tree, starts a job on it, attaches spies and
 * then lets the event loop run until the job has finished. Entries are created and read back over
 * a separate root connection, so the checks don't pass through the job's own session. The log view
 * and the list of recorded prompts are shared by the tests and emptied before each one, which is
 * why line and prompt counts can be exact.
 */
#include "ui/SessionLogView.h"
#include "ui/JobProgressView.h"
#include "browse/AttributeRowModel.h"
#include "browse/PasswordEditorDialog.h"
#include "ui/JobProgressWindow.h"
#include "ui/SortableTableProxy.h"
#include "browse/EntryEditDialogBase.h"
#include "browse/MultiEntryModifyJob.h"
#include "ldap/LdapConnection.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"
#include "session/SessionLog.h"

#include "FixtureSession.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Stands in for the dialog that asked for a change. It counts the close requests instead of acting
// on them, so a test can tell success (1) from failure (0).
class ClosingDialog : public EntryEditDialogBase
{
public:
    int closes = 0;
    void closeDialog() override { ++closes; }
};

LdapModification addition(const QString &name, const QString &value)
{
    return {LdapModification::Add, LdapAttribute(name, value)};
}

// A null value, which is the default, builds a delete with no values, and that removes the whole
// attribute. The test is for null and not for empty, so passing "" would name one empty value
// instead.
LdapModification deletion(const QString &name, const QString &value = QString())
{
    return {LdapModification::Delete, value.isNull() ? LdapAttribute(name) : LdapAttribute(name, value)};
}

} // namespace

// QTest::addColumn and QFETCH carry LdapModification through the meta-type system. The macro has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(LdapModification)

class TestMultiEntryModifyJob : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Root connection used to prepare entries and to read results, independent of the session the
    // job runs on.
    LdapConnection m_admin;
    // Built on m_admin, so it can only be created once that connection is bound, and it has to go
    // before the connection does.
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    // Prompts caught by the answerer installed in initTestCase, in the order they were raised.
    QList<PromptRequest> m_asked;

    ConnectionSessionTab *openSession(const QString &name)
    {
        return openFixtureSession(fixtureRecord(name, s.baseDn, QStringLiteral("100")), &m_folder, &m_folder);
    }

    // Asks the server afresh on each call. An attribute the entry lacks gives an empty list, so
    // callers can check for absence with isEmpty().
    QStringList valuesOf(const QString &dn, const QString &name)
    {
        const LdapEntry entry = m_admin.read(dn, {name});
        const LdapAttribute *attribute = entry.attributes().find(name);
        return attribute ? attribute->stringValues() : QStringList();
    }

    // Runs the job to its end and lets the log views catch up.
    static bool waitFor(MultiEntryModifyJob *job)
    {
        // The spy is attached after the job was constructed, so this relies on the finished signal
        // arriving through the event loop that wait() runs. A job that takes longer than ten
        // seconds counts as failed. Callers look only at their spies, the log and the server
        // afterwards, not at the job pointer.
        QSignalSpy done(job, &BackgroundJob::finished);
        if (!done.wait(10000))
            return false;
        // The log shows its lines through the event loop.
        QTest::qWait(50);
        return true;
    }

    // The session most jobs run on. Its log is the one shown in m_logView, so a line written to
    // another session's log would not appear there.
    ConnectionSessionTab *m_session = nullptr;
    QPlainTextEdit m_logView;

    // Empty parts are skipped because splitting an empty text would otherwise give one empty
    // string, and a silent log would count as one line.
    QStringList logLines() const { return m_logView.toPlainText().split(u'\n', Qt::SkipEmptyParts); }

private Q_SLOTS:
    // The order matters: the fixture is checked before anything connects to it, the tree needs the
    // bound root connection, and the log view can only be attached once the session exists.
    void initTestCase()
    {
        LdapConnection::ignoreSigpipe();
        // Keeps the log lines of these tests out of any log file.
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        connectAsRoot(m_admin, s);
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-values-modify"));
        m_session = openSession(QStringLiteral("modify job"));
        SessionLogView::attach(m_session->sessionLog(), &m_logView);
        // Answers every prompt at once with 0 and records it. Without an answerer a prompt would
        // open a real modal dialog and hold the test until somebody closed it.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return 0;
        });
    }
    // The answerer captures this, so it is taken out before the test object goes away. The tree is
    // dropped here, while m_admin is still there to serve it.
    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        m_tree.reset();
    }
    // Qt Test calls this before each test function and each data row, so the counts checked in a
    // test cover that test alone.
    void init()
    {
        m_logView.clear();
        m_asked.clear();
    }

    // Starts from {one, two}, deletes "one" and adds "three", so {three, two} must remain. The
    // untouched value shows that a delete naming a value leaves the others in place.
    void changedValueIsDeleteThenAddInOneRequest()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("change"), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("description"),
                                                            QStringList{QStringLiteral("one"), QStringLiteral("two")})});
        auto *job = new MultiEntryModifyJob(nullptr, {deletion("description", "one"), addition("description", "three")},
                                            m_session->session(), dn, MultiEntryModifyJob::modifyAttributeTexts(), nullptr,
                                            AttributeRow());
        // Spies have to be attached before waitFor() runs the event loop, or the emission would be
        // missed.
        QSignalSpy modified(job, &MultiEntryModifyJob::entryModified);
        QVERIFY(JobProgressView::windowOf(job));
        QCOMPARE(JobProgressView::windowOf(job)->windowTitle(), QStringLiteral("Modifying Attribute"));
        // The progress range equals the number of modifications, here one delete and one add,
        // although they travel in a single request.
        QCOMPARE(JobProgressView::windowOf(job)->progressBar()->maximum(), 2);
        QCOMPARE(JobProgressView::windowOf(job)->windowModality(), Qt::NonModal);
        QVERIFY(waitFor(job));

        QStringList values = valuesOf(dn, QStringLiteral("description"));
        // LDAP attribute values form an unordered set, so they are sorted before being compared
        // with a fixed list.
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("three"), QStringLiteral("two")}));
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.first().first().toString(), dn);
        const QStringList lines = logLines();
        // One line per modification, in the order they were passed, and only one entryModified
        // signal for the whole request.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(u'|'));
        QVERIFY2(lines[0].endsWith(QStringLiteral("Deleted : LDAPAttribute: {type='description', value='one'} from Entry ") + dn),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("Added : LDAPAttribute: {type='description', value='three'} to Entry ") + dn),
                 qPrintable(lines[1]));
        QVERIFY(m_asked.isEmpty());
    }

    void wholeAttributeDeleteGoesBeforeTheAdd()
    {
        // Only in this order can a value-less DELETE and an ADD of the same
        // attribute leave the new value behind.
        const QString dn = m_tree->addPerson(QStringLiteral("single"), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("description"), QStringLiteral("old"))});
        auto *job = new MultiEntryModifyJob(nullptr, {deletion("description"), addition("description", "new")}, m_session->session(),
                                            dn, MultiEntryModifyJob::modifyAttributeTexts());
        QVERIFY(waitFor(job));
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("new")});
        // The closing brace directly after the type shows that a delete without values is logged
        // with no value part at all.
        QVERIFY(logLines().value(0).contains(QStringLiteral("Deleted : LDAPAttribute: {type='description'} from")));
    }

    // The entry starts without a telephone number, so there is nothing to delete and one
    // modification is enough. It gives exactly one log line.
    void newValueIsAnAddAlone()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("added"), m_tree->dn());
        auto *job = new MultiEntryModifyJob(nullptr, {addition("telephoneNumber", "+1 555 0100")}, m_session->session(), dn,
                                            MultiEntryModifyJob::modifyAttributeTexts());
        QVERIFY(waitFor(job));
        QCOMPARE(valuesOf(dn, QStringLiteral("telephoneNumber")), QStringList{QStringLiteral("+1 555 0100")});
        QCOMPARE(logLines().size(), 1);
    }

    // Adding "extra" is valid, but "absent" is not among the values, so the server refuses the
    // request as a whole. The entry must still hold just "kept", and the asking dialog must stay
    // open so that the input isn't lost.
    void failedRequestChangesNothingAndIsReported()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("failing"), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("description"), QStringLiteral("kept"))});
        ClosingDialog dialog;
        // The first change would work alone; the request is all or nothing.
        auto *job = new MultiEntryModifyJob(nullptr, {addition("description", "extra"), deletion("description", "absent")},
                                            m_session->session(), dn, MultiEntryModifyJob::objectClassTexts(), &dialog);
        QSignalSpy modified(job, &MultiEntryModifyJob::entryModified);
        QSignalSpy failed(job, &MultiEntryModifyJob::modifyFailed);
        QVERIFY(waitFor(job));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(dialog.closes, 0);
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("kept")});
        QCOMPARE(m_asked.size(), 1);
        // The title belongs to the text set handed to the job, here objectClassTexts(). It is
        // compared letter by letter, so a change of wording there must be repeated here.
        QCOMPARE(m_asked[0].title, QStringLiteral("Error occured while deleting entry(es)"));
        const QStringList lines = logLines();
        // Two modifications were sent, yet only the error is logged. Lines saying "Added" or
        // "Deleted" would claim changes that never happened.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("Error: ")), qPrintable(lines[0]));
    }

    // Follows a refused edit through the real modal dialog: the progress window must be gone while
    // the error is shown, the dialog must carry the server's message, and the table must get its
    // selection and focus back afterwards.
    void refusedEditShowsTheRealErrorDialog()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("refused real"), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("description"), QStringLiteral("kept"))});
        // The real dialogs this time, over a real window and table.
        Prompts::setAnswerer({});
        QWidget window;
        window.resize(400, 300);
        auto *table = new QTableView(&window);
        AttributeRowModel model;
        model.setRows({AttributeRow(QStringLiteral("description"), QStringLiteral("kept"), false, QStringLiteral("Text"),
                                    std::nullopt, 4)});
        table->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives the table a selection before the job starts, so that the checks at the end can
        // show it survived the failure.
        table->selectRow(0);
        const AttributeRow edited(QStringLiteral("manager"), QStringLiteral("not a DN"), false, QStringLiteral("DN"),
                                  std::nullopt, 8);
        QString shown;
        bool jobWindowGone = false;
        // The error dialog is modal and runs its own event loop inside the waitFor() call below,
        // so the code after that call can't reach it. A timer still fires in the nested loop, and
        // can inspect the dialog and close it.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<StatusErrorDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the qWait() below, which processes events itself. A timer still
            // running would fire every 10 ms during that wait and enter this handler again.
            timer->stop();
            timer->deleteLater();
            // Whatever the event loop does meanwhile, the job's error step
            // is still waiting on this dialog.
            QTest::qWait(100);
            // Assumed gone until a visible JobProgressWindow is found among the top-level widgets.
            // A hidden one that merely hasn't been deleted yet doesn't count.
            jobWindowGone = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<JobProgressWindow *>(w) && w->isVisible())
                    jobWindowGone = false;
            // The title goes first and the label texts follow on lines of their own, which is why
            // the check below expects the text to start with the title and a line break.
            QStringList texts{dialog->windowTitle()};
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
            shown = texts.join(u'\n');
            // Ends the dialog's event loop, so the job's error step can return and the job can
            // finish.
            dialog->close();
        });
        // Has to run before the job reaches its error step, since nothing else would close the
        // dialog.
        timer->start();
        // The server's schema refuses a manager that is no DN.
        auto *job = new MultiEntryModifyJob(&window, {deletion("description", "kept"), addition("manager", "not a DN")},
                                            m_session->session(), dn, MultiEntryModifyJob::modifyAttributeTexts(), table,
                                            edited);
        QSignalSpy failed(job, &MultiEntryModifyJob::modifyFailed);
        QSignalSpy modified(job, &MultiEntryModifyJob::entryModified);
        const bool finished = waitFor(job);
        // Put back before the checks that follow, because a failing QVERIFY leaves the function at
        // once and later tests would then meet real dialogs.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            return 0;
        });
        QVERIFY(finished);
        QVERIFY2(shown.startsWith(QStringLiteral("Error occured while modifying attribute(s)\n")), qPrintable(shown));
        QVERIFY(jobWindowGone);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(modified.count(), 0);
        // The first argument of modifyFailed is the error text. The same text must appear in the
        // dialog here and in the log line below.
        QVERIFY2(shown.contains(failed.first().first().toString()), qPrintable(shown));
        // After the dialog: the selection kept, the table focused.
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->currentIndex().row(), 0);
        // Focus may only move once pending events have been handled, so this check is retried. The
        // window's focusWidget() is used because it names the focused child even when the window
        // isn't the active one.
        QTRY_COMPARE(window.focusWidget(), table);
        // The delete of "kept" was valid by itself and came first, but the refused add cancels it
        // too.
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("kept")});
        QVERIFY(valuesOf(dn, QStringLiteral("manager")).isEmpty());
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("Error: ") + failed.first().first().toString()), qPrintable(lines[0]));
    }

    // The counterpart of the failing case: once the server has accepted the change, the dialog is
    // told to close exactly once.
    void successClosesTheAskingDialog()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("dialog"), m_tree->dn());
        ClosingDialog dialog;
        auto *job = new MultiEntryModifyJob(nullptr, {addition("description", "d")}, m_session->session(), dn,
                                            MultiEntryModifyJob::objectClassTexts(), &dialog);
        QVERIFY(waitFor(job));
        QCOMPARE(dialog.closes, 1);
    }

    // The DN names no entry made by these tests, so a request sent to it would be refused and
    // reported. The success signal with no log line and no prompt therefore shows that nothing was
    // sent, while views listening to entryModified still refresh.
    void emptyListSendsNothingButRefreshes()
    {
        auto *job = new MultiEntryModifyJob(nullptr, {}, m_session->session(), QStringLiteral("cn=nowhere"),
                                            MultiEntryModifyJob::deleteAttributeTexts());
        QSignalSpy modified(job, &MultiEntryModifyJob::entryModified);
        QVERIFY(waitFor(job));
        QCOMPARE(modified.count(), 1);
        QVERIFY(logLines().isEmpty());
        QVERIFY(m_asked.isEmpty());
    }

    // The job must work from the session and DN it was given at construction. If it read the
    // current selection again later, the change meant for "first" would land on "second", or go
    // out over the other session.
    void jobKeepsItsEntryAndSessionWhenTheSelectionMoves()
    {
        const QString a = m_tree->addPerson(QStringLiteral("first"), m_tree->dn());
        const QString b = m_tree->addPerson(QStringLiteral("second"), m_tree->dn());
        ConnectionSessionTab *other = openSession(QStringLiteral("other session"));
        MorrickMainApp::currentSession = m_session;
        MorrickMainApp::selectedEntryDn = a;
        auto *job = new MultiEntryModifyJob(nullptr, {addition("description", "for first")}, MorrickMainApp::currentSession->session(),
                                            MorrickMainApp::selectedEntryDn,
                                            MultiEntryModifyJob::modifyAttributeTexts());
        // The user moves on before the worker has sent anything.
        MorrickMainApp::currentSession = other;
        MorrickMainApp::selectedEntryDn = b;
        // Checked before the event loop runs, right after the selection has moved.
        QCOMPARE(job->dn(), a);
        QCOMPARE(job->session(), m_session->session());
        QVERIFY(waitFor(job));
        QCOMPARE(valuesOf(a, QStringLiteral("description")), QStringList{QStringLiteral("for first")});
        QVERIFY(valuesOf(b, QStringLiteral("description")).isEmpty());
        // m_logView shows only m_session's log, so this one line also proves that the job logged
        // to the session it started with.
        QCOMPARE(logLines().size(), 1);
        delete other;
        // The pointer is global and outlives this test, so it is reset and no later test starts
        // with a session already selected.
        MorrickMainApp::currentSession = nullptr;
    }

    // After a successful change the edited row must be selected again, found by its content and
    // not by an old position, with a proxy standing between the table and the rows.
    void editedRowIsSelectedAgainThroughTheSortedTable()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("reselect"), m_tree->dn());
        AttributeRowModel model;
        SortableTableProxy proxy;
        proxy.setSourceModel(&model);
        QTableView table;
        table.setModel(&proxy);
        const AttributeRow edited(QStringLiteral("description"), QStringLiteral("picked"), false,
                                  QStringLiteral("Text"), std::nullopt, 6);
        auto *job = new MultiEntryModifyJob(nullptr, {addition("description", "picked")}, m_session->session(), dn,
                                            MultiEntryModifyJob::modifyAttributeTexts(), &table, edited);
        // The view reads the entry again; here its rows are made by hand.
        connect(job, &MultiEntryModifyJob::entryModified, this, [&] {
            model.setRows({AttributeRow(QStringLiteral("cn"), QStringLiteral("reselect"), true, QStringLiteral("Text"),
                                        std::nullopt, 8),
                           edited});
        });
        // The model has no rows until the handler above fills it, so the selection can only
        // succeed if the job looks for the row after emitting entryModified.
        QVERIFY(waitFor(job));
        const QModelIndexList selected = table.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // The proxy may place the row elsewhere, so the position is mapped back to the source
        // model, where the edited row was put second, at index 1.
        QCOMPARE(proxy.mapToSource(selected.first()).row(), 1);
    }

    // Each verb takes its own preposition: Added to, Deleted from, Replaced of. One value is
    // written as value='…', several as values='…','…'.
    void logTextMasksSecretsAndBinaryValues_data()
    {
        QTest::addColumn<LdapModification>("modification");
        QTest::addColumn<QString>("expected");
        const QString dn = QStringLiteral("uid=x,dc=example,dc=com");
        QTest::newRow("plain values") << LdapModification(LdapModification::Add,
                                                          LdapAttribute(QStringLiteral("mail"),
                                                                        QStringList{QStringLiteral("a@x"), QStringLiteral("b@x")}))
                                      << QStringLiteral("Added : LDAPAttribute: {type='mail', values='a@x','b@x'} to Entry ") + dn;
        QTest::newRow("password") << addition(QStringLiteral("userPassword"), QStringLiteral("{SSHA}c2VjcmV0c2FsdA=="))
                                  << QStringLiteral("Added : LDAPAttribute: {type='userPassword', value='********'} to Entry ") + dn;
        // Attribute names are case-insensitive in LDAP, so the mask must apply to any spelling.
        // The name itself is logged as it was written.
        QTest::newRow("password, other case") << deletion(QStringLiteral("USERPASSWORD"), QStringLiteral("secret"))
                                              << QStringLiteral("Deleted : LDAPAttribute: {type='USERPASSWORD', value='********'} from Entry ") + dn;
        // The length is passed explicitly and comes back in the text as "(4 bytes)". The bytes are
        // not valid UTF-8, so they could not be shown as text.
        QTest::newRow("binary bytes") << LdapModification(LdapModification::Replace,
                                                          LdapAttribute(QStringLiteral("jpegPhoto"), QByteArray("\xff\xd8\xff\xe0", 4)))
                                      << QStringLiteral("Replaced : LDAPAttribute: {type='jpegPhoto', value='{Binary Data} (4 bytes)'} of Entry ") + dn;
        // "abc" would be perfectly readable, so here it is the ;binary option in the name that
        // makes the value count as binary.
        QTest::newRow("binary option") << LdapModification(LdapModification::Add,
                                                           LdapAttribute(QStringLiteral("userCertificate;binary"), QByteArray("abc")))
                                       << QStringLiteral("Added : LDAPAttribute: {type='userCertificate;binary', value='{Binary Data} (3 bytes)'} to Entry ") + dn;
        // With no value there is nothing to mask, so the asterisks must not appear either.
        QTest::newRow("no values") << deletion(QStringLiteral("userPassword"))
                                   << QStringLiteral("Deleted : LDAPAttribute: {type='userPassword'} from Entry ") + dn;
    }
    // The DN has to match the one used to build the expected texts in the data function.
    void logTextMasksSecretsAndBinaryValues()
    {
        QFETCH(LdapModification, modification);
        QFETCH(QString, expected);
        QCOMPARE(MultiEntryModifyJob::logText(modification, QStringLiteral("uid=x,dc=example,dc=com")), expected);
    }

    void passwordChangeIsLoggedMasked()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("secretive"), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("userPassword"), QStringLiteral("oldSecret1"))});
        auto *job = new MultiEntryModifyJob(nullptr, {deletion("userPassword"), addition("userPassword", "newSecret2")},
                                            m_session->session(), dn, MultiEntryModifyJob::modifyAttributeTexts());
        QVERIFY(waitFor(job));
        const QString log = m_logView.toPlainText();
        // Two lines must be there before the checks below mean anything, as an empty log wouldn't
        // contain the passwords either.
        QCOMPARE(logLines().size(), 2);
        QVERIFY(!log.contains(QStringLiteral("oldSecret1")));
        QVERIFY(!log.contains(QStringLiteral("newSecret2")));
        QCOMPARE(valuesOf(dn, QStringLiteral("userPassword")), QStringList{QStringLiteral("newSecret2")});
    }

    // Rows come from the dialog's own method list, so a method added there is tested here without
    // further work.
    void passwordEditorValueBindsOnTheServer_data()
    {
        QTest::addColumn<QString>("method");
        for (const QString &method : PasswordEditorDialog::hashMethods())
            QTest::newRow(qPrintable(method)) << method;
    }
    // Takes a password from the editor dialog through the job to the server, then logs in with it.
    // This shows that the stored form is one the server can check, whichever method was picked.
    void passwordEditorValueBindsOnTheServer()
    {
        QFETCH(QString, method);
        // remove() changes the string it is called on, so it works on a copy and leaves method
        // intact for the combo box below.
        const QString dn = m_tree->addPerson(QStringLiteral("bind ") + QString(method).remove(u' '), m_tree->dn(),
                                             {LdapAttribute(QStringLiteral("userPassword"), QStringLiteral("old"))});
        PasswordEditorDialog dialog(nullptr, QByteArray("old"));
        // Queued before exec(), which doesn't return until the dialog closes. With a delay of zero
        // it runs as soon as the dialog's event loop starts.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.tabs()->setCurrentIndex(1);
            dialog.methodCombo()->setCurrentText(method);
            dialog.newPasswordField()->setText(QStringLiteral("fresh Pass 7"));
            dialog.okButton()->click();
        });
        dialog.exec();
        QVERIFY(dialog.getValue());
        const QByteArray stored = *dialog.getValue();
        auto *job = new MultiEntryModifyJob(nullptr, {deletion("userPassword"), {LdapModification::Add, LdapAttribute(QStringLiteral("userPassword"), stored)}},
                                            m_session->session(), dn, MultiEntryModifyJob::modifyAttributeTexts());
        QVERIFY(waitFor(job));
        // The stored form must stay out of the log as well, whether it is a hash or plain text.
        QVERIFY(!m_logView.toPlainText().contains(QString::fromUtf8(stored)));
        LdapConnection user;
        user.connect(s.host, s.port, 5000);
        user.bind(3, dn, QByteArray("fresh Pass 7"));
        QVERIFY(user.isBound());
        LdapConnection wrong;
        wrong.connect(s.host, s.port, 5000);
        // A refused bind with the old password shows that it was replaced and not merely joined by
        // a second value.
        QVERIFY_THROWS_EXCEPTION(LdapException, wrong.bind(3, dn, QByteArray("old")));
    }
};

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestMultiEntryModifyJob)
#include "tst_MultiEntryModifyJob.moc"
