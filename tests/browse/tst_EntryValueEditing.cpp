/*
 * Drives the session's entry table as a user would: add an entry, show it, open a cell's editor,
 * change the value, then compare the server, the table and the session log. Entries are added and
 * checked over m_admin, a connection apart from the session, so the log holds only what the table
 * itself sent. One session, one settings store and one log view serve the whole class; init()
 * clears the log, the recorded prompts and custom editors before each test. Dialogs are answered
 * through a prompt hook that runs m_dialogAnswer, so it has to be set before the cell's button is
 * clicked. Requests finish through the event loop, which is why results are awaited with QTRY
 * macros.
 */
#include "ui/SessionLogView.h"
#include "browse/DialogCellEditor.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DnEditorDialog.h"
#include "browse/EditableComboCellEditor.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableView.h"
#include "browse/FileHexEditorDialog.h"
#include "browse/GeneralizedTimeEditorDialog.h"
#include "browse/ImageEditorDialog.h"
#include "browse/IntegerEditorDialog.h"
#include "ui/JobProgressWindow.h"
#include "browse/PasswordEditorDialog.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "FixtureSession.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

// Values edited in the session's Table View against the fixture: each edit
// is one modify request, the table then shows what the server holds, and
// errors leave the old value. Every editor kind opens from its cell.
class TestEntryValueEditing : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Comes before m_settings and is therefore destroyed after the store that was made with its
    // path.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_settings;
    LdapConnection m_admin;
    // Created on m_admin and so declared after it. cleanupTestCase resets it explicitly, while the
    // connection still exists.
    std::unique_ptr<TestTree> m_tree;
    // The tab widget the session is opened in. It has to be shown, because openEditor() looks for
    // visible editors.
    QTabWidget m_folder;
    // A raw pointer, set in initTestCase and deleted by cleanupTestCase.
    ConnectionSessionTab *m_session = nullptr;
    // Receives the session log as text; logLines() reads it back, which makes it the record of
    // which changes were sent.
    QPlainTextEdit m_logView;
    // Prompts in the order they were raised. answerPrompts() fills it and init() empties it, so a
    // test sees its own prompts only.
    QList<PromptRequest> m_asked;
    // Answers the value editor dialog that a cell opens.
    std::function<int(QDialog *)> m_dialogAnswer;

    DirectoryBrowser *browser() const { return m_session->browser(); }
    EntryTableView *table() const { return browser()->table(); }

    // Timestamps change from line to line, so they are cut off by length. This relies on a freshly
    // made prefix being as long as the logged ones.
    QStringList logLines() const
    {
        QStringList lines;
        for (const QString &line : m_logView.toPlainText().split(u'\n', Qt::SkipEmptyParts))
            lines << line.mid(SessionLog::timestampPrefix().size());
        return lines;
    }

    // Adds through m_admin, not through the session, so creating the entry leaves no line in the
    // log under test. The cn must be new within the tree, since it forms the DN.
    QString addEntry(const QString &cn, const QList<LdapAttribute> &more = {})
    {
        const QString dn = QStringLiteral("cn=%1,%2").arg(cn, m_tree->dn());
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"),
                                                 QStringList{"person", "organizationalPerson", "inetOrgPerson"}));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), cn));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), cn));
        for (const LdapAttribute &a : more)
            entry.attributes().insert(a);
        m_admin.add(entry);
        return dn;
    }

    // Shows the entry as a click in the directory tree would and waits for the read to end. The
    // tree item is a local variable, so it has to last until that wait is over.
    void showEntry(const QString &dn)
    {
        DirectoryTreeItem item;
        item.whatItem = QStringLiteral("Attribute");
        item.childDn = dn;
        // Takes the first RDN as the label, "cn=copy" for example. The split is at the first
        // comma, so an escaped comma inside a name would cut it short.
        item.text = dn.section(u',', 0, 0);
        browser()->showTreeItemInTable(&item, 1);
        // A failure here returns from this helper only; the calling test goes on and fails at its
        // next lookup.
        QVERIFY(requestDone(browser()->entryRequest()));
    }

    // Asks the server and not the table, so a wrong display cannot hide a wrong value. A missing
    // attribute gives an empty list.
    QList<QByteArray> valuesOf(const QString &dn, const QString &name)
    {
        const LdapEntry entry = m_admin.read(dn, {name});
        const LdapAttribute *attribute = entry.attributes().find(name);
        return attribute ? attribute->values() : QList<QByteArray>();
    }

    QStringList textsOf(const QString &dn, const QString &name)
    {
        QStringList texts;
        for (const QByteArray &v : valuesOf(dn, name))
            texts << QString::fromUtf8(v);
        // LDAP promises no order of values, so they are sorted, and expected lists have to be
        // written in sorted order: "three" before "two".
        texts.sort();
        return texts;
    }

    // The Value cell of the row with that name and shown text.
    QModelIndex valueCell(const QString &name, const QString &text) const
    {
        // Column 0 holds the name and column 1 the shown text, so masked or binary values are
        // looked up by their placeholder and unset ones by an empty string. The index is not
        // persistent: fetch it again after the entry has been read anew. No match gives an invalid
        // index.
        const QAbstractItemModel *model = table()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name && model->index(r, 1).data().toString() == text)
                return model->index(r, 1);
        return {};
    }

    // Opens the cell's editor as a double click on its row does.
    template <class Editor> Editor *openEditor(const QModelIndex &cell)
    {
        // The selection is replaced by this one row, because editSelectedValues() works on the
        // selection and not on a cell passed to it.
        table()->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table()->editSelectedValues();
        // Closed editors can remain children of the viewport until their deferred deletion, so
        // only a visible one counts as the editor just opened.
        for (Editor *editor : table()->viewport()->findChildren<Editor *>())
            if (editor->isVisible())
                return editor;
        // Null tells the caller that no editor of this type opened; check it before use.
        return nullptr;
    }

    bool anyJobWindow() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<JobProgressWindow *>(w) && w->isVisible())
                return true;
        return false;
    }

    // The key is lower-cased while the description keeps the given spelling. The row is marked
    // custom, which is what init() looks for when it removes such rows.
    void setEditor(const QString &attribute, const QString &editor)
    {
        m_settings->preferences().attributeEditors.insert(attribute.toLower(),
                                                          EditorDescription(attribute, attribute, editor, true));
    }

    // The button returned for the delete question: 1 declines and 0 confirms. init() does not
    // reset it, so a test that changes it has to put it back.
    int m_confirmAnswer = 0;

    EntryTableMenu *menu() const { return table()->findChild<EntryTableMenu *>(); }

    // Adds the cells one at a time in the given order, since the order of selection can matter:
    // addNewValueRows expects its new rows in that order.
    void selectCells(const QList<QModelIndex> &cells)
    {
        table()->selectionModel()->clearSelection();
        for (const QModelIndex &cell : cells)
            table()->selectionModel()->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Separators become "-", so the grouping of a menu is compared along with its texts.
    static QStringList actionTexts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    QStringList checkedEditors()
    {
        // The submenu is not really opened here, so the signal is sent by hand to let the menu
        // bring its check marks up to date with the selection.
        Q_EMIT menu()->editValueWithMenu()->aboutToShow();
        QStringList checked;
        for (const QAction *a : menu()->editValueWithMenu()->actions())
            if (a->isChecked())
                checked << a->text();
        return checked;
    }

    // Answers prompts and the value editors' dialogs as the test says.
    void answerPrompts()
    {
        // The hook captures this object, so cleanupTestCase removes it before the object goes
        // away. Each request is recorded first, whatever its answer.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked << request;
            // For a value editor the request kind is the class name of its dialog, such as
            // "DnEditorDialog", which allows the dialog to be found among all widgets by that
            // name.
            if (request.kind.endsWith(QLatin1String("EditorDialog"))) {
                for (QWidget *w : QApplication::allWidgets())
                    if (auto *dialog = qobject_cast<QDialog *>(w);
                        dialog && dialog->metaObject()->className() == request.kind && m_dialogAnswer)
                        return m_dialogAnswer(dialog);
                // Without a prepared answer the dialog is cancelled, which leaves the value as it
                // was.
                return int(DialogCode::Cancel);
            }
            if (request.kind == QLatin1String("DeleteMoveConfirmDialog"))
                return m_confirmAnswer;
            // Anything else, error dialogs included, is acknowledged, so no test stops to wait for
            // a user.
            return int(DialogCode::Ok);
        });
    }

    // Runs act on the dialog once it is the application's modal window.
    template <class T> static void whenModal(std::function<void(T *)> act)
    {
        // The click that opens a modal dialog does not return until the dialog closes, so the
        // action has to come from a timer that fires inside the dialog's own event loop.
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stopped before the action runs: the action may process events itself, and a
                // timer still ticking would start it a second time.
                timer->stop();
                // Deferred, because the timer is still in the middle of emitting its signal.
                timer->deleteLater();
                act(dialog);
            }
        });
        timer->start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without this, writing to a connection the server has closed could end the test process
        // with a signal where an error is wanted.
        LdapConnection::ignoreSigpipe();
        // Keeps the session log from being written to a file as well.
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_home.path());
        // These static members point at objects this test owns, so cleanupTestCase sets them back
        // to null before those objects go away.
        MorrickMainApp::settingsStore = m_settings.get();
        MorrickMainApp::maxResultsText = QStringLiteral("1000");
        m_admin.connect(s.host, s.port, 5000);
        m_admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-value-editing"));

        // The session's base is the test's own branch, so the tests work apart from the fixture's
        // other entries.
        m_session =
            openFixtureSession(fixtureRecord(QStringLiteral("value editing"), m_tree->dn()), &m_folder, &m_folder);
        // Attached before any test runs, so that the lines of the first change are already
        // captured.
        SessionLogView::attach(m_session->sessionLog(), &m_logView);
        MorrickMainApp::currentSession = m_session;
        m_folder.resize(1000, 600);
        // A widget reports itself visible only when its parents are shown, and openEditor()
        // depends on that.
        m_folder.show();

        answerPrompts();
    }

    void cleanupTestCase()
    {
        // The order matters: the prompt hook and the static pointers are cleared first, then the
        // session goes, and last the branch it was opened on.
        Prompts::setAnswerer({});
        MorrickMainApp::settingsStore = nullptr;
        MorrickMainApp::currentSession = nullptr;
        delete m_session;
        m_tree.reset();
    }

    void init()
    {
        // Installed again for every test, because dialogOutlivesATableReset takes the hook away to
        // run real dialogs.
        answerPrompts();
        m_asked.clear();
        m_logView.clear();
        // The stored function often holds references to locals of the previous test, so it must
        // not outlive that test.
        m_dialogAnswer = {};
        // keys() returns a separate list, so removing entries inside the loop does not disturb the
        // iteration. Built-in rows are not custom and stay.
        for (const QString &key : m_settings->preferences().attributeEditors.keys())
            if (m_settings->preferences().attributeEditors.value(key).custom)
                m_settings->preferences().attributeEditors.remove(key);
    }

    void cleanup()
    {
        // A progress window that is still open would belong to a finished test but be seen by the
        // next one's anyJobWindow() check.
        QTRY_VERIFY(!anyJobWindow());
        // Log lines of the last request reach the view through the event loop.
        QTest::qWait(50);
    }

    void textEdits_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("after");

        // The second placeholder takes either ", value='one'" or nothing. With nothing the line
        // reads "{type='description'}", the form for a whole attribute.
        const QString del = QStringLiteral("Deleted : LDAPAttribute: {type='%1'%2} from Entry ");
        const QString add = QStringLiteral("Added : LDAPAttribute: {type='%1', value='%2'} to Entry ");
        // Two values make the row multi-valued, the case in which the other value has to survive
        // the edit.
        const QStringList d1{QStringLiteral("one"), QStringLiteral("two")};
        // A value of several is removed by itself; a single value names the
        // attribute alone.
        QTest::newRow("multi-valued") << "description" << d1 << "one" << "three"
                                      << QStringList{del.arg("description", ", value='one'"), add.arg("description", "three")}
                                      << QStringList{"three", "two"};
        // A replaced value is logged as a delete followed by an add, in that order.
        QTest::newRow("single-valued") << "description" << QStringList{"one"} << "one" << "uno"
                                       << QStringList{del.arg("description", ""), add.arg("description", "uno")}
                                       << QStringList{"uno"};
        // "description" compares without regard to case in LDAP, so "One" equals "one" for the
        // server. The edit still has to be sent, and it works because the old value is deleted
        // first.
        QTest::newRow("case only") << "description" << QStringList{"one"} << "one" << "One"
                                   << QStringList{del.arg("description", ""), add.arg("description", "One")}
                                   << QStringList{"One"};
        // An unset attribute has nothing to delete, so a single add is expected.
        QTest::newRow("empty row") << "telephoneNumber" << QStringList{} << "" << "555 1234"
                                   << QStringList{add.arg("telephoneNumber", "555 1234")} << QStringList{"555 1234"};
        QTest::newRow("same text") << "description" << QStringList{"one"} << "one" << "one" << QStringList{}
                                   << QStringList{"one"};
        // Emptying the field is not a way to delete: nothing is sent and the old value remains.
        // Removal goes through the menu's Delete item.
        QTest::newRow("cleared") << "description" << QStringList{"one"} << "one" << "" << QStringList{}
                                 << QStringList{"one"};
        QTest::newRow("empty row left empty") << "telephoneNumber" << QStringList{} << "" << "" << QStringList{}
                                              << QStringList{};
    }

    void textEdits()
    {
        QFETCH(QString, attribute);
        QFETCH(QStringList, before);
        QFETCH(QString, edited);
        QFETCH(QString, typed);
        QFETCH(QStringList, log);
        QFETCH(QStringList, after);
        // The row's tag makes the cn unique, since all rows add to the same branch: "case only"
        // becomes "text-case-only".
        const QString cn = QStringLiteral("text-%1").arg(QTest::currentDataTag()).replace(u' ', u'-');
        QList<LdapAttribute> more;
        // LDAP does not allow an attribute without values, so an empty list adds none and the
        // table shows the empty row offered by the entry's classes.
        if (!before.isEmpty())
            more << LdapAttribute(attribute, before);
        const QString dn = addEntry(cn, more);
        showEntry(dn);

        auto *editor = openEditor<QLineEdit>(valueCell(attribute, edited));
        QVERIFY(editor);
        QCOMPARE(editor->text(), edited);
        editor->setText(typed);
        // Return commits the text; setText alone changes only the field.
        QTest::keyClick(editor, Qt::Key_Return);

        // When nothing should be sent there is no event to wait for, so the test waits a fixed
        // time and then checks that the log is still empty.
        if (log.isEmpty()) {
            QVERIFY(!anyJobWindow());
            QTest::qWait(200);
            QVERIFY(logLines().isEmpty());
        } else {
            // The expected lines were written without the DN, which is known only after the entry
            // has been added.
            for (QString &line : log)
                line += dn;
            QTRY_COMPARE(logLines(), log);
            // The table shows the server's values, the stored one selected.
            QTRY_VERIFY(valueCell(attribute, typed).isValid());
            const QList<AttributeRow> selected = table()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().valueText, typed);
        }
        // By now the table shows the new value, so the server can be asked directly. Every
        // expected value also has to have its own row.
        QCOMPARE(textsOf(dn, attribute), after);
        for (const QString &value : after)
            QVERIFY2(valueCell(attribute, value).isValid(), qPrintable(value));
    }

    void serverErrorKeepsTheOldValue()
    {
        const QString dn =
            addEntry(QStringLiteral("refused"), {LdapAttribute(QStringLiteral("description"), QStringList{"one", "two"})});
        showEntry(dn);
        auto *editor = openEditor<QLineEdit>(valueCell(QStringLiteral("description"), QStringLiteral("one")));
        QVERIFY(editor);
        // "two" is there already: the server refuses the whole request.
        editor->setText(QStringLiteral("two"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The error arrives through the event loop after the request has failed, so the prompt is
        // awaited.
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().kind, QStringLiteral("ErrorDialog"));
        QCOMPARE(m_asked.first().title, QStringLiteral("Error occured while modifying attribute(s)"));
        // One line, the error: no "Deleted" line appears although the request begins with a
        // delete. An LDAP modify is carried out completely or not at all, so "one" is still
        // stored.
        QTRY_COMPARE(logLines().size(), 1);
        QVERIFY(logLines().first().startsWith(QLatin1String("Error:")));
        QCOMPARE(textsOf(dn, QStringLiteral("description")), (QStringList{"one", "two"}));
        QVERIFY(valueCell(QStringLiteral("description"), QStringLiteral("one")).isValid());
    }

    void booleanCell()
    {
        // Must come before showEntry, as the editor setting decides how the rows are read.
        setEditor(QStringLiteral("description"), QStringLiteral("Boolean Editor"));
        const QString dn = addEntry(QStringLiteral("boolean"));
        showEntry(dn);
        auto *combo = openEditor<EditableComboCellEditor>(valueCell(QStringLiteral("description"), QString()));
        QVERIFY(combo);
        // Index 0 is the empty choice for an unset value and index 1 is "True".
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->currentIndex(), 0);
        // The empty choice sends nothing.
        QTest::keyClick(combo, Qt::Key_Return);
        QTest::qWait(100);
        QVERIFY(logLines().isEmpty());

        // The first editor closed on Return, so a new one is opened; the old pointer must not be
        // used again.
        combo = openEditor<EditableComboCellEditor>(valueCell(QStringLiteral("description"), QString()));
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_VERIFY(valueCell(QStringLiteral("description"), QStringLiteral("True")).isValid());
        // The Boolean syntax's own spelling goes to the server.
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QList<QByteArray>{"TRUE"});

        // Escape keeps the value.
        combo = openEditor<EditableComboCellEditor>(valueCell(QStringLiteral("description"), QStringLiteral("True")));
        QCOMPARE(combo->currentIndex(), 1);
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Escape);
        QTest::qWait(100);
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QList<QByteArray>{"TRUE"});
        // Still the single add line of the first change: Escape sent nothing.
        QCOMPARE(logLines().size(), 1);
    }

    void dnCell()
    {
        const QString dn = addEntry(QStringLiteral("dn-cell"));
        showEntry(dn);
        // "manager" gets the DN editor from its syntax, so no editor setting is needed here.
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("manager"), QString()));
        QVERIFY(qobject_cast<DnValueCellEditor *>(cell));
        QCOMPARE(cell->button()->text(), QStringLiteral("..."));
        const QString target = QStringLiteral("cn=Staff,ou=Groups,") + s.baseDn;
        // Runs while click() is still in progress and can therefore use the locals of this test by
        // reference. It stays set until init() clears it or the test assigns another.
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *dnDialog = qobject_cast<DnEditorDialog *>(dialog);
            dnDialog->combo()->setEditText(target);
            dnDialog->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell->button()->click();
        QTRY_VERIFY(valueCell(QStringLiteral("manager"), target).isValid());
        QCOMPARE(textsOf(dn, QStringLiteral("manager")), QStringList{target});
        // Only one line, because the row was empty and nothing had to be deleted.
        QTRY_COMPARE(logLines().size(), 1);

        // Cancel gives the value back unchanged: nothing is sent.
        m_logView.clear();
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("manager"), target));
        m_dialogAnswer = [](QDialog *) { return int(DialogCode::Cancel); };
        // Return on the cell opens the dialog just as the button does; the prompt recorded next
        // proves that it was opened.
        QTest::keyClick(cell, Qt::Key_Return);
        QCOMPARE(m_asked.last().kind, QStringLiteral("DnEditorDialog"));
        QTest::qWait(100);
        QVERIFY(logLines().isEmpty());
    }

    void integerCell_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("preset");
        QTest::newRow("number") << "42" << 42;
        // Text that is no number opens the spinner at 0. The old text is replaced only because OK
        // follows a change.
        QTest::newRow("not a number") << "many" << 0;
    }

    void integerCell()
    {
        QFETCH(QString, before);
        QFETCH(int, preset);
        // "description" accepts any text, so it can hold a value like "many" that a real integer
        // attribute would refuse.
        setEditor(QStringLiteral("description"), QStringLiteral("Integer Editor"));
        const QString dn = addEntry(QStringLiteral("integer-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
                                    {LdapAttribute(QStringLiteral("description"), before)});
        showEntry(dn);
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), before));
        QVERIFY(qobject_cast<IntegerCellEditor *>(cell));
        // Starts at a number that neither data row expects, so the comparison below also shows
        // that the dialog was really opened.
        int shown = -1;
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *integer = qobject_cast<IntegerEditorDialog *>(dialog);
            shown = integer->spinner()->value();
            integer->spinner()->setValue(7);
            integer->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell->button()->click();
        QCOMPARE(shown, preset);
        QTRY_VERIFY(valueCell(QStringLiteral("description"), QStringLiteral("7")).isValid());
        QCOMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"7"});
        // The stored value is exchanged by a delete and an add, two lines.
        QTRY_COMPARE(logLines().size(), 2);
    }

    void integerCellTakesTypedDigits()
    {
        setEditor(QStringLiteral("description"), QStringLiteral("Integer Editor"));
        const QString dn = addEntry(QStringLiteral("integer-typed"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("12"))});
        showEntry(dn);
        auto *cell = qobject_cast<IntegerCellEditor *>(
            openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), QStringLiteral("12"))));
        QVERIFY(cell);
        QCOMPARE(cell->field()->text(), QStringLiteral("12"));
        // Focus settles through the event loop, so the test waits for it before typing. The cast
        // gives both sides the same pointer type, which the macro requires.
        QTRY_COMPARE(cell->window()->focusWidget(), static_cast<QWidget *>(cell->field()));
        // Only digits go in; Enter stores the number.
        QTest::keyClick(cell->field(), Qt::Key_A, Qt::ControlModifier);
        // The field drops characters that are not digits, a minus sign included: "4x2-" leaves
        // "42".
        QTest::keyClicks(cell->field(), QStringLiteral("4x2-"));
        QCOMPARE(cell->field()->text(), QStringLiteral("42"));
        QTest::keyClick(cell->field(), Qt::Key_Return);
        QTRY_COMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"42"});
        QTRY_VERIFY(valueCell(QStringLiteral("description"), QStringLiteral("42")).isValid());
        // Typing into the cell goes straight to the server without opening the dialog.
        QVERIFY(m_asked.isEmpty());

        // Escape keeps the stored number.
        cell = qobject_cast<IntegerCellEditor *>(
            openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), QStringLiteral("42"))));
        QVERIFY(cell);
        QTRY_COMPARE(cell->window()->focusWidget(), static_cast<QWidget *>(cell->field()));
        QTest::keyClicks(cell->field(), QStringLiteral("7"));
        QTest::keyClick(cell->field(), Qt::Key_Escape);
        QTest::qWait(200);
        QCOMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"42"});
        // The two lines belong to the change from 12 to 42. The "7" given up with Escape added
        // none.
        QCOMPARE(logLines().size(), 2);
    }

    void dialogOutlivesATableReset()
    {
        setEditor(QStringLiteral("description"), QStringLiteral("Integer Editor"));
        const QString dn = addEntry(QStringLiteral("integer-real"), {LdapAttribute(QStringLiteral("description"), QStringLiteral("5"))});
        showEntry(dn);
        // The real dialog, run by its own event loop.
        Prompts::setAnswerer({});
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), "5"));
        QVERIFY(cell);
        // Scheduled before the click, because the click does not return while the dialog is open.
        whenModal<IntegerEditorDialog>([](IntegerEditorDialog *dialog) {
            dialog->spinner()->setValue(6);
            dialog->button(DialogCode::Ok)->click();
        });
        cell->button()->click();
        QTRY_COMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"6"});
        QTRY_VERIFY(valueCell(QStringLiteral("description"), "6").isValid());

        // The entry is read again while the dialog is open (another change
        // finishing): the dialog stays, and its answer is for rows that are
        // gone.
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), "6"));
        QVERIFY(cell);
        // QPointers turn null when the widget is deleted, so the test can ask whether the editor
        // and the dialog are still there without touching freed memory.
        QPointer<DialogCellEditor> editor(cell);
        QPointer<IntegerEditorDialog> open;
        bool stayed = false;
        whenModal<IntegerEditorDialog>([&](IntegerEditorDialog *dialog) {
            open = dialog;
            // Reads the entry again from inside the dialog's event loop, which replaces the rows
            // that the open cell editor belongs to.
            showEntry(dn);
            QTest::qWait(50);
            stayed = open && open->isVisible();
            // Guarded, because the dialog would be gone already if it had been closed along with
            // the editor.
            if (open) {
                open->spinner()->setValue(9);
                open->button(DialogCode::Ok)->click();
            }
        });
        cell->button()->click();
        // Put back before the checks, so that a prompt raised during the waits below is recorded
        // and does not open a real dialog.
        answerPrompts();
        QVERIFY(stayed);
        QTRY_VERIFY(!editor);
        QTest::qWait(200);
        QCOMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"6"});
        // Both lines come from the change of 5 to 6. The answer 9 was given for rows that no
        // longer exist and must not be sent.
        QCOMPARE(logLines().size(), 2);
        QVERIFY(valueCell(QStringLiteral("description"), "6").isValid());
    }

    void generalizedTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDateTime>("instant");
        // Tells whether the text had a fraction, which decides the form in which a changed time is
        // written back.
        QTest::addColumn<bool>("fraction");
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("Z") << "20080325143000Z" << true << QDateTime(QDate(2008, 3, 25), QTime(14, 30), utc) << false;
        QTest::newRow("fraction") << "20080325143000.123Z" << true
                                  << QDateTime(QDate(2008, 3, 25), QTime(14, 30, 0, 123), utc) << true;
        // The digits are a decimal fraction and not a count of milliseconds: ".5" is 500 ms.
        QTest::newRow("half second") << "20080325143000.5Z" << true
                                     << QDateTime(QDate(2008, 3, 25), QTime(14, 30, 0, 500), utc) << true;
        // The offset is subtracted to get UTC: 14:30 at +01:30 is 13:00. A negative one is added,
        // so 14:30 at -05:00 gives 19:30 below.
        QTest::newRow("offset") << "20080325143000+0130" << true
                                << QDateTime(QDate(2008, 3, 25), QTime(13, 0), utc) << false;
        QTest::newRow("negative offset") << "20080325143000-0500" << true
                                         << QDateTime(QDate(2008, 3, 25), QTime(19, 30), utc) << false;
        QTest::newRow("month 13") << "20081325143000Z" << false << QDateTime() << false;
        QTest::newRow("hour 24") << "20080325243000Z" << false << QDateTime() << false;
        QTest::newRow("31 February") << "20080231143000Z" << false << QDateTime() << false;
        // A time without a zone is refused, since it does not name one instant.
        QTest::newRow("no zone") << "20080325143000" << false << QDateTime() << false;
        QTest::newRow("minutes") << "200803251430Z" << true << QDateTime(QDate(2008, 3, 25), QTime(14, 30), utc) << false;
        QTest::newRow("minutes, end of year") << "202612311200Z" << true
                                              << QDateTime(QDate(2026, 12, 31), QTime(12, 0), utc) << false;
        QTest::newRow("hour") << "2008032514Z" << true << QDateTime(QDate(2008, 3, 25), QTime(14, 0), utc) << false;
        // The fraction belongs to the last unit given. After the hour, .25 means a quarter of an
        // hour, 14:15.
        QTest::newRow("hour fraction") << "2008032514.25Z" << true
                                       << QDateTime(QDate(2008, 3, 25), QTime(14, 15), utc) << true;
        // Here the last unit is the minute, so ",5" is 30 seconds. A comma counts the same as a
        // point.
        QTest::newRow("minute fraction") << "200803251430,5Z" << true
                                         << QDateTime(QDate(2008, 3, 25), QTime(14, 30, 30), utc) << true;
        QTest::newRow("comma fraction") << "20080325143000,25Z" << true
                                        << QDateTime(QDate(2008, 3, 25), QTime(14, 30, 0, 250), utc) << true;
        QTest::newRow("offset hours") << "20080325143000+01" << true
                                      << QDateTime(QDate(2008, 3, 25), QTime(13, 30), utc) << false;
        QTest::newRow("minutes and offset") << "200803251430-0130" << true
                                            << QDateTime(QDate(2008, 3, 25), QTime(16, 0), utc) << false;
        // QTime has no second 60, so a leap second is taken as 59 and not refused; 61 is an error.
        QTest::newRow("leap second") << "20161231235960Z" << true
                                     << QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59), utc) << false;
        QTest::newRow("second 61") << "20161231235961Z" << false << QDateTime() << false;
        // Thirteen digits leave the seconds with one digit, which fits none of the accepted
        // lengths.
        QTest::newRow("odd minutes") << "2008032514301Z" << false << QDateTime() << false;
        QTest::newRow("no hour") << "20080325Z" << false << QDateTime() << false;
        QTest::newRow("empty fraction") << "20080325143000.Z" << false << QDateTime() << false;
        QTest::newRow("text") << "yesterday" << false << QDateTime() << false;
        QTest::newRow("empty") << "" << false << QDateTime() << false;
    }

    void generalizedTimeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDateTime, instant);
        QFETCH(bool, fraction);
        // Starts as the opposite of the expected result, so the check below passes only if the
        // parser sets the flag, to false as well as to true.
        bool hadFraction = !fraction;
        const std::optional<QDateTime> parsed = GeneralizedTimeCellEditor::parseGeneralizedTime(text, &hadFraction);
        QCOMPARE(parsed.has_value(), valid);
        // For refused text there is no date to look at, and using the empty optional would be
        // undefined.
        if (!valid)
            return;
        QCOMPARE(parsed->toUTC(), instant);
        QCOMPARE(hadFraction, fraction);
        // Written back in local time with its offset, the same instant.
        const QString written = GeneralizedTimeCellEditor::formatGeneralizedTime(*parsed, fraction);
        // 19 is 14 digits plus a five-character offset such as "+0100"; a fraction adds a point
        // and three digits, 23. The offset is written in this form even when the local zone is
        // UTC.
        QCOMPARE(written.size(), fraction ? 23 : 19);
        QCOMPARE(GeneralizedTimeCellEditor::parseGeneralizedTime(written)->toUTC(), instant);
    }

    void generalizedTimeCell()
    {
        setEditor(QStringLiteral("description"), QStringLiteral("Generalized Time Editor"));
        const QString dn = addEntry(QStringLiteral("time"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("20080325143000Z"))});
        showEntry(dn);
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), "20080325143000Z"));
        QVERIFY(qobject_cast<GeneralizedTimeCellEditor *>(cell));
        QDateTime shown;
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *time = qobject_cast<GeneralizedTimeEditorDialog *>(dialog);
            shown = time->getValue();
            time->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell->button()->click();
        const QDateTime instant(QDate(2008, 3, 25), QTime(14, 30), QTimeZone::utc());
        // The dialog works in local time, so the stored UTC time is converted before comparing.
        QCOMPARE(shown, instant.toLocalTime());
        // The expected text depends on the time zone of the machine, so it is built with the same
        // formatter and not written as a constant.
        const QString written = GeneralizedTimeCellEditor::formatGeneralizedTime(instant, false);
        QTRY_COMPARE(textsOf(dn, QStringLiteral("description")), QStringList{written});
        // OK without a change still rewrites a readable time, as the "Z" form is replaced by one
        // with an offset. An unreadable value, in the next test, is left alone.
        QTRY_COMPARE(logLines().size(), 2);
    }

    void unreadableTimeIsKeptUnlessChanged()
    {
        setEditor(QStringLiteral("description"), QStringLiteral("Generalized Time Editor"));
        const QString dn = addEntry(QStringLiteral("time-unread"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("next Tuesday"))});
        showEntry(dn);
        // OK on the dialog that opened at now writes nothing over the value.
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), "next Tuesday"));
        QVERIFY(cell);
        // The dialog is confirmed without touching the calendar or the time, so OK alone must not
        // count as a choice.
        m_dialogAnswer = [&](QDialog *dialog) {
            qobject_cast<GeneralizedTimeEditorDialog *>(dialog)->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell->button()->click();
        QTest::qWait(200);
        QVERIFY(logLines().isEmpty());
        QCOMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"next Tuesday"});

        // A date the user picks replaces it.
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("description"), "next Tuesday"));
        const QDate picked(2026, 12, 29);
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *time = qobject_cast<GeneralizedTimeEditorDialog *>(dialog);
            time->calendar()->setSelectedDate(picked);
            time->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell->button()->click();
        QTRY_COMPARE(logLines().size(), 2);
        const QStringList stored = textsOf(dn, QStringLiteral("description"));
        QCOMPARE(stored.size(), 1);
        // Only the date is compared: the time of day comes from the moment the dialog opened.
        QCOMPARE(GeneralizedTimeCellEditor::parseGeneralizedTime(stored.first())->toLocalTime().date(), picked);
    }

    void binaryCells()
    {
        setEditor(QStringLiteral("audio"), QStringLiteral("File/Hex Dialog"));
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end: 3 bytes plus the 6 of " sound" make 9.
        const QByteArray bytes("\x00\x01\xff sound", 9);
        const QString dn = addEntry(QStringLiteral("binary"), {LdapAttribute(QStringLiteral("audio"), bytes)});
        showEntry(dn);
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("audio"), QStringLiteral("{Binary Data}")));
        QVERIFY(qobject_cast<BinaryValueCellEditor *>(cell));
        QTest::keyClick(cell, Qt::Key_Escape);
        QCOMPARE(cell->label()->text(), QStringLiteral("{Binary Data}"));

        // Cancel after Clear, and OK after Clear, both keep the value.
        for (int code : {int(DialogCode::Cancel), int(DialogCode::Ok)}) {
            // Captures the code by value, so each round's function keeps its own button.
            m_dialogAnswer = [code](QDialog *dialog) {
                auto *hex = qobject_cast<FileHexEditorDialog *>(dialog);
                hex->clear();
                hex->button(code)->click();
                return code;
            };
            // A new editor for every round, as the previous one closes with its dialog.
            cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("audio"), QStringLiteral("{Binary Data}")));
            cell->button()->click();
            QTest::qWait(100);
            QVERIFY2(logLines().isEmpty(), qPrintable(logLines().join(u'\n')));
            QCOMPARE(valuesOf(dn, QStringLiteral("audio")), QList<QByteArray>{bytes});
        }

        // New bytes from a file replace the value.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("new.bin"));
        const QByteArray newBytes("\x7f\x80 other", 8);
        {
            // The inner block closes the file, so all bytes are written out before the dialog
            // loads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(newBytes);
        }
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *hex = qobject_cast<FileHexEditorDialog *>(dialog);
            hex->loadFromFile(file);
            hex->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("audio"), QStringLiteral("{Binary Data}")));
        cell->button()->click();
        QTRY_COMPARE(valuesOf(dn, QStringLiteral("audio")), QList<QByteArray>{newBytes});
        QTRY_COMPARE(logLines().size(), 2);
        // The log names the size and not the content of binary values: 2 bytes plus the 6 of "
        // other" are the 8 expected in the next line.
        QVERIFY(logLines().at(0).startsWith(QLatin1String("Deleted : LDAPAttribute: {type='audio'}")));
        QVERIFY(logLines().at(1).contains(QLatin1String("{Binary Data} (8 bytes)")));

        // A picture chosen in the Image Editor is stored as JPEG.
        const QString png = dir.filePath(QStringLiteral("p.png"));
        // A small picture in a format other than JPEG, so storing it has to involve a conversion.
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(png, "PNG"));
        m_dialogAnswer = [&](QDialog *dialog) {
            auto *image = qobject_cast<ImageEditorDialog *>(dialog);
            image->pathField()->setText(png);
            image->okButton()->click();
            return int(DialogCode::Ok);
        };
        // No setting is needed: jpegPhoto uses the Image Editor by default, and its unset row
        // opens with an empty label.
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("jpegPhoto"), QString()));
        QVERIFY(qobject_cast<ImageValueCellEditor *>(cell));
        QCOMPARE(cell->label()->text(), QString());
        cell->button()->click();
        QTRY_COMPARE(valuesOf(dn, QStringLiteral("jpegPhoto")).size(), 1);
        // JPEG data begins with the bytes FF D8, so the PNG was not stored as it came from the
        // file.
        QVERIFY(valuesOf(dn, QStringLiteral("jpegPhoto")).first().startsWith("\xff\xd8"));
    }

    void menuItems()
    {
        QVERIFY(menu());
        // The tests below trigger items by these texts, so renaming one breaks them as well as
        // this list.
        QCOMPARE(actionTexts(menu()),
                 (QStringList{"Add New Value", "Add Attribute", "Add/Remove objectClass", "Edit Group Membership",
                              "Add/Remove Members", "-", "Edit", "Delete", "Edit Value With .....", "-",
                              "Locate Attribute in Schema Tree", "-",
                              "Copy Attribute Name", "Copy Value", "Copy Text", "-", "Reload", "-", "Properties"}));
        // The editor names are the same strings that the settings store, as editValueWith checks
        // after choosing one.
        QCOMPARE(actionTexts(menu()->editValueWithMenu()),
                 (QStringList{"Text Editor", "-", "Boolean Editor", "DN Editor", "File/Hex Dialog", "Image Editor",
                              "Integer Editor", "Password Editor", "Generalized Time Editor", "-",
                              "Restore Default Editor"}));
    }

    void deleteValues()
    {
        // The question appears only while this preference is on. The store is shared, so the test
        // switches it off again at its end.
        m_settings->preferences().confirmDeleteAttribute = true;
        const QString dn = addEntry(QStringLiteral("delete"),
                                    {LdapAttribute(QStringLiteral("description"), QStringList{"one", "two", "three"}),
                                     LdapAttribute(QStringLiteral("telephoneNumber"), QStringLiteral("1"))});
        showEntry(dn);
        selectCells({valueCell(QStringLiteral("description"), QStringLiteral("one")),
                     valueCell(QStringLiteral("description"), QStringLiteral("two")),
                     valueCell(QStringLiteral("telephoneNumber"), QStringLiteral("1"))});
        // "No" to the question sends nothing.
        m_confirmAnswer = 1;
        menu()->action(QStringLiteral("Delete"))->trigger();
        // The question is asked once for the whole selection and in the singular, although three
        // rows are selected.
        QCOMPARE(m_asked.last().kind, QStringLiteral("DeleteMoveConfirmDialog"));
        QCOMPARE(m_asked.last().message, QStringLiteral("Are you sure you want to delete the selected attribute?"));
        QTest::qWait(100);
        QVERIFY(logLines().isEmpty());

        // One request: each value of a multi-valued attribute by itself, a
        // single value as the whole attribute.
        m_confirmAnswer = 0;
        menu()->action(QStringLiteral("Delete"))->trigger();
        const QString from = QStringLiteral(" from Entry ") + dn;
        // Two of the three description values are removed one by one, which leaves "three". The
        // phone number is the only value, so its line names no value.
        QTRY_COMPARE(logLines(), (QStringList{"Deleted : LDAPAttribute: {type='description', value='one'}" + from,
                                              "Deleted : LDAPAttribute: {type='description', value='two'}" + from,
                                              "Deleted : LDAPAttribute: {type='telephoneNumber'}" + from}));
        QCOMPARE(textsOf(dn, QStringLiteral("description")), QStringList{"three"});
        QVERIFY(valuesOf(dn, QStringLiteral("telephoneNumber")).isEmpty());
        QTRY_VERIFY(!valueCell(QStringLiteral("description"), QStringLiteral("one")).isValid());
        QVERIFY(valueCell(QStringLiteral("description"), QStringLiteral("three")).isValid());
        m_settings->preferences().confirmDeleteAttribute = false;
    }

    void addNewValueRows()
    {
        // Set here and not taken over from deleteValues, so the test also works when it is run
        // alone.
        m_settings->preferences().confirmDeleteAttribute = false;
        const QString dn = addEntry(QStringLiteral("new-rows"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("one")),
                                     LdapAttribute(QStringLiteral("telephoneNumber"), QStringLiteral("1"))});
        showEntry(dn);
        const int count = table()->model()->rowCount();
        // With nothing selected there is no attribute to add a value for, and the menu item
        // changes nothing.
        table()->clearSelection();
        menu()->action(QStringLiteral("Add New Value"))->trigger();
        QCOMPARE(table()->model()->rowCount(), count);

        const QModelIndex first = valueCell(QStringLiteral("description"), QStringLiteral("one"));
        selectCells({first, valueCell(QStringLiteral("telephoneNumber"), QStringLiteral("1"))});
        menu()->action(QStringLiteral("Add New Value"))->trigger();
        // One new row for each selected row, even though the two belong to different attributes.
        QCOMPARE(table()->model()->rowCount(), count + 2);
        // Right after the first selected row, in selection order, selected.
        const QList<AttributeRow> added = table()->selectedRows();
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.at(0).attributeName, QStringLiteral("description"));
        QCOMPARE(added.at(1).attributeName, QStringLiteral("telephoneNumber"));
        for (const AttributeRow &row : added)
            QVERIFY(row.newValue && row.valueText.isEmpty());
        const QModelIndexList selected = table()->selectionModel()->selectedRows();
        // selectedRows() does not promise table order, so the smaller row number is taken before
        // comparing it with the row after "description".
        QCOMPARE(std::min(selected.at(0).row(), selected.at(1).row()), first.row() + 1);

        // Deleting unsaved rows only takes them out of the table.
        menu()->action(QStringLiteral("Delete"))->trigger();
        // The rows existed only in the table, so no request was needed and the log stays empty.
        QCOMPARE(table()->model()->rowCount(), count);
        QTest::qWait(100);
        QVERIFY(logLines().isEmpty());

        // A value typed into a new row is one ADD.
        selectCells({valueCell(QStringLiteral("description"), QStringLiteral("one"))});
        menu()->action(QStringLiteral("Add New Value"))->trigger();
        // The new row is already the selection, so it is opened directly; openEditor() would
        // select a row again by its cell.
        table()->editSelectedValues();
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : table()->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        QVERIFY(editor);
        editor->setText(QStringLiteral("two"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(logLines(),
                     QStringList{"Added : LDAPAttribute: {type='description', value='two'} to Entry " + dn});
        QCOMPARE(textsOf(dn, QStringLiteral("description")), (QStringList{"one", "two"}));
    }

    void newRowShowsWhenOnlyValuesAreShown()
    {
        const QString dn = addEntry(QStringLiteral("filtered"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("one"))});
        showEntry(dn);
        // This filter hides rows without a value, and a new row has none yet. It must be shown all
        // the same, or the user could not type into it.
        table()->setRowFilter(EntryTableView::RowFilter::WithValues);
        const int count = table()->model()->rowCount();
        selectCells({valueCell(QStringLiteral("description"), QStringLiteral("one"))});
        QCOMPARE(table()->selectedRows().size(), 1);
        menu()->action(QStringLiteral("Add New Value"))->trigger();
        QCOMPARE(table()->model()->rowCount(), count + 1);
        const QList<AttributeRow> added = table()->selectedRows();
        // The result is saved first and the filter put back before the checks, so a failure here
        // does not leave the shared table filtered.
        table()->setRowFilter(EntryTableView::RowFilter::All);
        QCOMPARE(added.size(), 1);
        QVERIFY(added.first().newValue);
        QCOMPARE(added.first().attributeName, QStringLiteral("description"));
    }

    void editValueWith()
    {
        const QString dn = addEntry(QStringLiteral("editor-choice"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("plain"))});
        showEntry(dn);
        selectCells({valueCell(QStringLiteral("cn"), QStringLiteral("editor-choice"))});
        QCOMPARE(checkedEditors(), QStringList{"Text Editor"});

        // Choosing an editor stores a custom setting for the attribute and reads the entry again,
        // so the test waits for that read before looking at the table.
        menu()->action(QStringLiteral("Image Editor"))->trigger();
        QVERIFY(requestDone(browser()->entryRequest()));
        // The type in the new setting comes from the chosen editor, here "jpegPhoto", while the
        // key and the attribute remain "cn".
        QCOMPARE(m_settings->preferences().attributeEditors.value(QStringLiteral("cn")),
                 EditorDescription(QStringLiteral("jpegPhoto"), QStringLiteral("cn"), QStringLiteral("Image Editor"), true));
        // The value read again under its new editor, selected and open in it.
        const QList<AttributeRow> selected = table()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().attributeName, QStringLiteral("cn"));
        // The same stored text is now treated as binary: the editor setting, not the data, decides
        // how a value is shown.
        QCOMPARE(selected.first().valueText, QStringLiteral("{Binary Data}"));
        ImageValueCellEditor *image = nullptr;
        for (ImageValueCellEditor *e : table()->viewport()->findChildren<ImageValueCellEditor *>())
            if (e->isVisible())
                image = e;
        QVERIFY(image);
        QCOMPARE(checkedEditors(), QStringList{"Image Editor"});
        // Closes the editor that was opened by the choice, without changing the name.
        QTest::keyClick(image, Qt::Key_Escape);

        menu()->action(QStringLiteral("Restore Default Editor"))->trigger();
        // "cn" has no built-in setting, so restoring the default removes the entry altogether.
        QVERIFY(!m_settings->preferences().attributeEditors.contains(QStringLiteral("cn")));
        QVERIFY(requestDone(browser()->entryRequest()));
        QVERIFY(valueCell(QStringLiteral("cn"), QStringLiteral("editor-choice")).isValid());

        // On "photo" the built-in row comes back.
        setEditor(QStringLiteral("photo"), QStringLiteral("File/Hex Dialog"));
        selectCells({valueCell(QStringLiteral("photo"), QString())});
        menu()->action(QStringLiteral("Restore Default Editor"))->trigger();
        QVERIFY(requestDone(browser()->entryRequest()));
        // The last field is false: the built-in row is back in place of the custom one, not merely
        // changed to the old editor name.
        QCOMPARE(m_settings->preferences().attributeEditors.value(QStringLiteral("photo")),
                 EditorDescription(QStringLiteral("photo"), QStringLiteral("photo"), QStringLiteral("Image Editor"), false));

        // An operational attribute's editor is none of the eight.
        selectCells({valueCell(QStringLiteral("creatorsName"), s.rootDn)});
        QCOMPARE(checkedEditors(), QStringList{});
        // Switching editors and reading again changes nothing on the server.
        QCOMPARE(logLines(), QStringList{});
    }

    void copyItems()
    {
        const QString dn = addEntry(QStringLiteral("copy"),
                                    {LdapAttribute(QStringLiteral("description"), QStringLiteral("plain"))});
        showEntry(dn);
        selectCells({valueCell(QStringLiteral("description"), QStringLiteral("plain"))});
        menu()->action(QStringLiteral("Copy Attribute Name"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("description"));
        menu()->action(QStringLiteral("Copy Value"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("plain"));
        menu()->action(QStringLiteral("Copy Text"))->trigger();
        // Name and value are separated by a tab, so a copied row pastes into two columns.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("description\tplain"));
    }

    void passwordEditorValuesAreMasked()
    {
        // Any attribute the settings give the Password Editor is a secret.
        setEditor(QStringLiteral("description"), QStringLiteral("Password Editor"));
        // Stored in an ordinary text attribute to show that the masking follows the editor setting
        // and not the name userPassword.
        const QString secret = QStringLiteral("{SSHA}c2VjcmV0IGhhc2g=");
        const QString dn = addEntry(QStringLiteral("masked"), {LdapAttribute(QStringLiteral("description"), secret)});
        showEntry(dn);
        const QString shown = QStringLiteral("{SSHA}") + PasswordEditorDialog::maskedText();
        // The row is found by its masked text, so the model itself hands out the mask and not just
        // the painted cell.
        const QModelIndex cell = valueCell(QStringLiteral("description"), shown);
        QVERIFY(cell.isValid());
        selectCells({cell});
        menu()->action(QStringLiteral("Copy Value"))->trigger();
        // Copying gives the mask too. The stored value must not reach the clipboard by way of any
        // of the three copies checked here.
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        menu()->action(QStringLiteral("Copy Text"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("description\t") + shown);
        QCOMPARE(table()->copyText(), QStringLiteral("description\t") + shown);
    }

    void passwordCell()
    {
        const QString dn = addEntry(QStringLiteral("password"));
        showEntry(dn);
        // Only prepares the dialog's answer; nothing happens until the cell's button is clicked.
        // The inner function copies password and method, because these parameters are gone by the
        // time it runs.
        auto setPassword = [&](const QString &password, const QString &method) {
            m_dialogAnswer = [=](QDialog *dialog) {
                auto *editor = qobject_cast<PasswordEditorDialog *>(dialog);
                editor->newPasswordField()->setText(password);
                editor->methodCombo()->setCurrentText(method);
                editor->okButton()->click();
                return int(DialogCode::Ok);
            };
        };
        // Uses a connection of its own, since a bind on m_admin would change who that connection
        // acts as. Connecting stays outside the try block, so an unreachable server is not
        // mistaken for a wrong password.
        auto canBind = [&](const QString &password) {
            LdapConnection user;
            user.connect(s.host, s.port, 5000);
            try {
                user.bind(3, dn, password.toUtf8());
                return true;
            } catch (const LdapException &) {
                return false;
            }
        };

        // Closing the editor with no new password sends nothing.
        auto *cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("userPassword"), QString()));
        // userPassword gets this editor without a setting made by the test.
        QVERIFY(qobject_cast<PasswordValueCellEditor *>(cell));
        m_dialogAnswer = [](QDialog *) { return int(DialogCode::Cancel); };
        cell->button()->click();
        QTest::qWait(100);
        QVERIFY(logLines().isEmpty());

        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("userPassword"), QString()));
        // Must be set after the cancelled round and before the click, because the dialog asks for
        // its answer while it opens.
        setPassword(QStringLiteral("first one"), QStringLiteral("SSHA"));
        cell->button()->click();
        QTRY_COMPARE(valuesOf(dn, QStringLiteral("userPassword")).size(), 1);
        QVERIFY(valuesOf(dn, QStringLiteral("userPassword")).first().startsWith("{SSHA}"));
        // Binding as the entry proves that the stored hash fits the password, which its prefix
        // alone does not.
        QVERIFY(canBind(QStringLiteral("first one")));
        // The log never carries the value.
        QTRY_COMPARE(logLines().size(), 1);
        QVERIFY(logLines().first().contains(QLatin1String("value='********'")));

        // The cell shows the scheme and bullets, not the hash.
        const QString shown = QStringLiteral("{SSHA}") + PasswordEditorDialog::maskedText();
        // Waits until the table has been read again, as the cell opened next must belong to the
        // new row.
        QTRY_VERIFY(valueCell(QStringLiteral("userPassword"), shown).isValid());
        cell = openEditor<DialogCellEditor>(valueCell(QStringLiteral("userPassword"), shown));
        QCOMPARE(cell->label()->text(), shown);
        setPassword(QStringLiteral("second"), QStringLiteral("MD5"));
        cell->button()->click();
        // The new scheme shows that the change has arrived. The binds that follow show that the
        // old password was replaced and not kept as a second value.
        QTRY_VERIFY(valuesOf(dn, QStringLiteral("userPassword")).first().startsWith("{MD5}"));
        QVERIFY(canBind(QStringLiteral("second")));
        QVERIFY(!canBind(QStringLiteral("first one")));
    }
};

// Cells, dialogs and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TestEntryValueEditing)
#include "tst_EntryValueEditing.moc"
