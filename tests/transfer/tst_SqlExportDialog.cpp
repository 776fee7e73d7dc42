/*
 * Drives the SQL export dialog against a slapd fixture, from the Export button of an SQL tab to
 * the finished CSV, Excel or LDIF file. One session, one settings store and one prompt answerer
 * are set up at the start and shared by the slots. Prompts are recorded in m_prompts and answered
 * with m_answer instead of being shown, except where the real error box is under test. An export
 * goes on after the click, so a test waits for its progress window to offer Close before it reads
 * the file. The written file is then compared with one made by the export job directly.
 */
#include "connections/SettingsStore.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/SqlWindowCommands.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/workspace/SqlTab.h"
#include "sql/workspace/SqlWorkspace.h"
#include "transfer/CsvExportJob.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/LdifExportJob.h"
#include "transfer/SqlExportDialog.h"
#include "ui/DialogCode.h"
#include "ui/JobProgressWindow.h"
#include "ui/Prompts.h"

#include "FixtureSession.h"
#include "TestServer.h"
#include "TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

enum class Format { Csv, Excel, Ldif };

// Needs the unzip program on the path; -p writes the member to standard output. If the program or
// the member is missing the result is empty, which the search for "alice" in the contents then
// catches.
QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// What a file holds, a workbook by its sheet and strings (its other parts
// carry the time it was written).
QByteArray contentOf(const QString &file, Format format)
{
    // Text cells in a sheet can refer to the shared strings by number, so the two parts are
    // compared together.
    if (format == Format::Excel)
        return unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")) + unzip(file, QStringLiteral("xl/sharedStrings.xml"));
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Closes the progress windows of finished exports; false when none finished in time.
bool closeFinishedExports()
{
    // qWaitFor handles events while it waits, up to 20 seconds, so the export and its window can
    // go on meanwhile.
    return QTest::qWaitFor(
        [] {
            bool closed = false;
            // A finished export is known by its button, which then reads "Close". One pass closes
            // all such windows, and the wait ends after the first pass that closed any.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<JobProgressWindow *>(w);
                    window && window->isVisible() && window->cancelButton()->text() == QLatin1String("Close")) {
                    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
                    closed = true;
                }
            return closed;
        },
        20000);
}

} // namespace

// Test data is carried in QVariant, so the enum has to be a known meta type. The macro must stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Format)

class tst_SqlExportDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dir;
    // Declared after the directories and so destroyed before them: the store is gone when its
    // directory is removed.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QTabWidget> m_folder;
    ConnectionSessionTab *m_session = nullptr;
    QList<PromptRequest> m_prompts;
    // Unlike m_prompts, this is not reset between tests, so a test that changes it puts 0 back
    // itself.
    int m_answer = 0;

    SqlWorkspace *workspace() { return SqlWorkspace::of(m_session); }
    // Called anew for each access. The tests rely on getting the same tab back, since they set its
    // text through one call and read the selection through another.
    SqlTab *tab() { return workspace()->buildSqlTab(); }

    // Finds the visible dialog that the Export button opened, or null. The caller takes it over.
    static SqlExportDialog *openDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<SqlExportDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // Makes a dialog without going through the Export button. The 1000 is also given to the
    // reference search, so that both files come from equal searches.
    std::unique_ptr<SqlExportDialog> dialog(const QString &sql)
    {
        auto d = std::make_unique<SqlExportDialog>(nullptr, workspace(), m_settings.get(),
                                                   QStringLiteral(" CSV (Comma Seperated) Format"), sql, 1000);
        d->show();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without this, writing to a connection the server has closed could end the test program
        // with a signal.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        // When this fails, Qt Test runs none of the test slots.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        // Reports success without starting a program for the written file.
        ExportJob::setFileLauncher([](const QString &) { return true; });
        m_settings = makeTestSettings(m_settingsDir.path());
        // A plain pointer to a store owned by this object, so cleanupTestCase sets it back to
        // null.
        MorrickMainApp::settingsStore = m_settings.get();
        // The answerer captures this object and is removed in cleanupTestCase, before the object
        // goes.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts.append(request);
            return m_answer;
        });
        // The program's wiring of the Export button.
        SqlWindowCommands::install();
        m_folder = std::make_unique<QTabWidget>();
        // The record's name, sqlexport, is also the key under which the tests look up recent file
        // names.
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("sqlexport"), s.baseDn, QStringLiteral("1000")),
                                       m_folder.get(), m_folder.get());
        m_folder->resize(1200, 800);
        m_folder->show();
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        // The widgets go first, while the settings store they may still use is set.
        m_folder.reset();
        MorrickMainApp::settingsStore = nullptr;
    }

    void init() { m_prompts.clear(); }

    void exportButtonHandsOverTheStatement_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("expected");
        // The tab's level is added as a word on a line of its own when the statement has no scope
        // word.
        QTest::newRow("the level's word appended") << "select cn from dc=x" << "select cn from dc=x\nonelevelscope";
        QTest::newRow("a scope word kept") << "select cn from basescope dc=x" << "select cn from basescope dc=x";
        // Scope words are matched with their case, so BASESCOPE does not count and the level is
        // still added.
        QTest::newRow("upper case is no scope word")
            << "select cn from BASESCOPE dc=x" << "select cn from BASESCOPE dc=x\nonelevelscope";
        // An empty statement stays empty and does not become a lone scope word.
        QTest::newRow("empty editor") << "" << "";
    }

    void exportButtonHandsOverTheStatement()
    {
        QFETCH(QString, editor);
        QFETCH(QString, expected);
        tab()->editor()->setPlainText(editor);
        tab()->oneLevelButton()->setChecked(true);
        QTest::mouseClick(tab()->exportButton(), Qt::LeftButton);
        // Set back right after the click: a failing check below leaves the slot early, and the
        // next rows and tests would start with the wrong level.
        tab()->subTreeButton()->setChecked(true);
        // Owning the dialog closes it at the end of the row, so openDialog cannot find an old one
        // in the next row.
        std::unique_ptr<SqlExportDialog> opened(openDialog());
        QVERIFY(opened);
        QVERIFY(!opened->isModal());
        QCOMPARE(opened->sqlPane()->toPlainText(), expected);
        QVERIFY(opened->csvButton()->isChecked());
        QCOMPARE(opened->title(), QStringLiteral("SQL Export in CSV Format"));
        // The whole text became the editor's selection.
        QCOMPARE(tab()->editor()->textCursor().selectedText(), editor);
    }

    void validatesAndSwitchesFormats()
    {
        // Added before the dialog is made. The CSV list is still empty because slots run in the
        // order declared and the ones that export come later.
        m_settings->addLdifFileName(QStringLiteral("sqlexport"), QStringLiteral("/tmp/recent.ldif"));
        std::unique_ptr<SqlExportDialog> d = dialog(QStringLiteral("select cn from dc=x"));
        // No recent CSV name: the file name is empty.
        QCOMPARE(d->fileNameBox()->currentText(), QString());
        QCOMPARE(d->message(), QStringLiteral("Please enter the file name"));
        QCOMPARE(d->messageKind(), TitleAreaDialog::MessageKind::Error);
        QVERIFY(!d->exportButton()->isEnabled());

        // Changing the format loads the recent name of that format, which also clears the
        // complaint about the missing file name.
        d->ldifButton()->setChecked(true);
        QCOMPARE(d->title(), QStringLiteral("SQL Export in LDIF Format"));
        // An LDIF record begins with its DN, so there is nothing to choose here.
        QVERIFY(!d->exportDnBox()->isEnabled());
        QCOMPARE(d->fileNameBox()->currentText(), QStringLiteral("/tmp/recent.ldif"));
        QCOMPARE(d->message(), QStringLiteral("Click Export to export the records"));
        QVERIFY(d->exportButton()->isEnabled());

        // The file name is still filled in, so the message can come from the empty statement
        // alone.
        d->sqlPane()->clear();
        QCOMPARE(d->message(), QStringLiteral("Please enter the SQL Statement"));
        QVERIFY(!d->exportButton()->isEnabled());

        d->excelButton()->setChecked(true);
        QCOMPARE(d->title(), QStringLiteral("SQL Export in Excel Format"));
        QVERIFY(d->exportDnBox()->isEnabled());
        QVERIFY(d->exportDnBox()->isChecked());
    }

    void writesWhatTheExportJobsWrite_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectLastLine");
        QTest::addColumn<int>("scope");
        const QString select = QStringLiteral("select cn, sn, mail from ou=People,dc=example,dc=com where uid='a*'");
        // The first line is no SQL, so the export can succeed only if the selected last line is
        // what gets run.
        QTest::newRow("csv, the selection only") << Format::Csv << "not sql\n" + select << true << -1;
        QTest::newRow("xlsx, one level") << Format::Excel << select + "\nonelevelscope" << false << 1;
        QTest::newRow("ldif, no scope word: the bridge's default") << Format::Ldif << select << false << -1;
    }

    void writesWhatTheExportJobsWrite()
    {
        QFETCH(Format, format);
        QFETCH(QString, text);
        QFETCH(bool, selectLastLine);
        QFETCH(int, scope);
        const QString ext = format == Format::Csv ? "csv" : format == Format::Excel ? "xlsx" : "ldif";
        const QString file = m_dir.filePath(QStringLiteral("sql.") + ext);
        const QString reference = m_dir.filePath(QStringLiteral("reference.") + ext);

        std::unique_ptr<SqlExportDialog> d = dialog(text);
        (format == Format::Csv ? d->csvButton() : format == Format::Excel ? d->excelButton() : d->ldifButton())
            ->setChecked(true);
        d->fileNameBox()->setEditText(file);
        if (selectLastLine) {
            QTextCursor cursor = d->sqlPane()->textCursor();
            // The cursor goes to the end and then back to the start of that line with the anchor
            // kept, which selects the last line.
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            d->sqlPane()->setTextCursor(cursor);
        }
        QTest::mouseClick(d->exportButton(), Qt::LeftButton);
        // The file is new, so no question about overwriting may come up.
        QCOMPARE(m_prompts.size(), 0);
        // -1 stands for a statement without a scope word; onelevelscope gives 1.
        QCOMPARE(d->scope(), scope);
        QVERIFY(closeFinishedExports());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(d->isVisible());

        // The same search handed to the format's job directly.
        const QString statement = text.section(QLatin1Char('\n'), -1) == QLatin1String("onelevelscope")
                                      ? text.section(QLatin1Char('\n'), 0, 0)
                                      : text.section(QLatin1Char('\n'), -1);
        // The parser gets the bare select: a scope word on the last line is cut off, and so is the
        // "not sql" line of the CSV row.
        SqlSelectParser select;
        select.parseSelect(&workspace()->sqlBridgeConnection(), statement);
        // Where no scope was named, -1 becomes 2, the LDAP value for the whole subtree, which is
        // what the dialog's export has to match.
        const LdapSearchQueue queue = SqlSearchExecutor::searchAsync(select, scope >= 0 ? scope : 2, select, 1000);
        ConnectionDO record;
        record.setEntryCountLimit(QStringLiteral("1000"));
        record.setExportFileName(reference);
        // The dialog is left with its DN box as it starts, ticked, so the reference must have the
        // DN too.
        record.setExportDN(true);
        switch (format) {
        case Format::Csv: CsvExportJob::start(queue, record, nullptr, nullptr); break;
        case Format::Excel: ExcelExportJob::start(queue, record, nullptr, nullptr); break;
        case Format::Ldif: LdifExportJob::start(queue, record, nullptr, nullptr); break;
        }
        QVERIFY(closeFinishedExports());
        const QByteArray written = contentOf(file, format);
        // Also rules out two empty contents comparing equal. The pattern a* matches alice and must
        // leave out bob.
        QVERIFY(written.contains("alice"));
        QCOMPARE(written.contains("bob"), false);
        QCOMPARE(written, contentOf(reference, format));
        // The name is first in the format's recent list.
        const QStringList recent = format == Format::Csv     ? m_settings->getCsvFileNames(QStringLiteral("sqlexport"))
                                   : format == Format::Excel ? m_settings->getExcelFileNames(QStringLiteral("sqlexport"))
                                                             : m_settings->getLdifFileNames(QStringLiteral("sqlexport"));
        // value(0) gives an empty string for an empty list, so a missing name fails the comparison
        // instead of reading past the end.
        QCOMPARE(recent.value(0), file);
    }

    void asksBeforeReplacingAFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("existing.csv"));
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        // Closing writes "old" to disk before the dialog looks at the file.
        existing.close();
        std::unique_ptr<SqlExportDialog> d =
            dialog(QStringLiteral("select cn from ou=People,dc=example,dc=com where uid='alice'"));
        d->fileNameBox()->setEditText(file);
        m_answer = DialogCode::No;
        QTest::mouseClick(d->exportButton(), Qt::LeftButton);
        // The click returns after the question has been answered, so the answer can be set back
        // before the checks.
        m_answer = 0;
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.first().title, QStringLiteral("overwrite?"));
        QCOMPARE(m_prompts.first().message, QStringLiteral("File exists, do you want to overwrite?"));
        QCOMPARE(contentOf(file, Format::Csv), QByteArray("old"));
        // The name is remembered even though the export was refused.
        QCOMPARE(m_settings->getCsvFileNames(QStringLiteral("sqlexport")).value(0), file);

        m_prompts.clear();
        // With the replace box ticked the same click asks nothing and writes over the file.
        d->replaceBox()->setChecked(true);
        QTest::mouseClick(d->exportButton(), Qt::LeftButton);
        QCOMPARE(m_prompts.size(), 0);
        QVERIFY(closeFinishedExports());
        QVERIFY(contentOf(file, Format::Csv).contains("alice"));
    }

    void aFailureIsShownInAnErrorBox()
    {
        // The real box opens; a timer reads and closes it.
        Prompts::setAnswerer({});
        std::unique_ptr<SqlExportDialog> d = dialog(QStringLiteral("update dc=x set a=1"));
        d->fileNameBox()->setEditText(m_dir.filePath(QStringLiteral("never.csv")));
        QString shown;
        // Set up before the click, because the modal box keeps the click from returning. The timer
        // fires in the box's own event loop, or waits there until the box is up.
        QTimer::singleShot(0, this, [&shown] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            // Closing the box ends its event loop, and the click below can return.
            box->accept();
        });
        QTest::mouseClick(d->exportButton(), Qt::LeftButton);
        // Put back before the checks, since a failing one leaves the slot early.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts.append(request);
            return m_answer;
        });
        QVERIFY2(shown.startsWith(QStringLiteral("SQL Export|")), qPrintable(shown));
        // The box must carry some text after its title; the wording is left open.
        QVERIFY(shown.size() > QStringLiteral("SQL Export|").size());
        QVERIFY(d->isVisible());
        // The statement is refused before a file is made, so no empty file is left behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("never.csv"))));
    }
};

QTEST_MAIN(tst_SqlExportDialog)
#include "tst_SqlExportDialog.moc"
