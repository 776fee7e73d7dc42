/*
 * Runs the LDIF, CSV and Excel export jobs against the fixture server and checks the files,
 * progress windows and error reports they leave. Most tests fill a ConnectionDO with record(),
 * start a job on the shared session, take its window to the end with runToDone() and read the file
 * back. Where a test needs a moment in mid-export, it blocks the job's thread on a shared future,
 * at a chosen entry or while the file is finished, and releases it after looking. Prompts are
 * gathered in m_asked, and the hooks are set and removed around each test.
 */
#include "ui/JobProgressView.h"
#include "transfer/CsvExportJob.h"
#include "transfer/CsvExportWriter.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/ExcelExportWriter.h"
#include "transfer/LdifExportJob.h"
#include "transfer/LdifReader.h"

#include "ui/JobProgressWindow.h"
#include "ldap/LdapConnection.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"

#include "ModalDialogs.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>

namespace {

// Goes through the test data tables as an int, the declared column type, and is cast back with
// Kind(kind) in the tests.
enum class Kind { Ldif, Csv, Excel };

QString suffix(Kind kind)
{
    return kind == Kind::Ldif ? QStringLiteral(".ldif") : kind == Kind::Csv ? QStringLiteral(".csv")
                                                                            : QStringLiteral(".xlsx");
}

// The switch covers the three kinds, so the null at its end is met just by an int cast to some
// other value. A start may also return null when it refuses the record, as
// countLimitOutOfRangeIsRefused() shows for CSV.
ExportJob *startExport(Kind kind, DirectorySession *session, const ConnectionDO &record)
{
    switch (kind) {
    case Kind::Ldif: return LdifExportJob::start(session, record, nullptr);
    case Kind::Csv: return CsvExportJob::start(session, record, nullptr);
    case Kind::Excel: return ExcelExportJob::start(session, record, nullptr);
    }
    return nullptr;
}

// With -p, unzip writes the member's bytes to standard output and nothing around them. It has to
// be on the PATH; if it can't run or the member isn't there, the result is empty and the caller's
// own check fails.
QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// The text of a sheet's <t> element as the sheet holds it (the library's
// "_xHHHH_" escapes left as they are).
QString xmlText(QString t)
{
    t.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"));
    // The ampersand is put back last. A cell with the text "&lt;" is stored as "&amp;lt;"; with
    // "&amp;" undone first, that would end as "<" instead of "&lt;".
    t.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

// The texts of the shared strings, in their order.
QStringList sharedStrings(const QString &file)
{
    QStringList texts;
    const QByteArray xml = unzip(file, QStringLiteral("xl/sharedStrings.xml"));
    // Takes strings that have a single text element, since the position in the list is the number
    // by which cells refer to them. The dot has to match line breaks too, or a value of two lines
    // would be left out and the later numbers would shift.
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        texts << xmlText(it.next().captured(1));
    return texts;
}

// Row number (1-based, as the sheet counts) to the cells' texts by column
// letter, whether a cell refers to a shared string or holds its text inline.
std::map<int, std::map<QString, QString>> sheetRows(const QString &file)
{
    const QStringList strings = sharedStrings(file);
    std::map<int, std::map<QString, QString>> rows;
    const QString xml = QString::fromUtf8(unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Captures the column letters, the row number, the other attributes and the content. A cell
    // with r="E4", t="s" and the value 7 gives "E", "4" and the eighth shared string.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)([0-9]+)\"([^>]*)>(.*?)</c>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression value(QStringLiteral("<v>([0-9]+)</v>"));
    static const QRegularExpression inlineText(QStringLiteral("^<is><t[^>]*>(.*)</t></is>$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A cell that is neither kind of string, such as a number, keeps this marker, so a
        // comparison with the expected text fails and shows what the cell holds.
        QString text = QStringLiteral("<not a string: %1>").arg(m.captured(4));
        if (m.captured(3).contains(QLatin1String("t=\"s\"")))
            text = strings.value(value.match(m.captured(4)).captured(1).toInt());
        else if (const QRegularExpressionMatch t = inlineText.match(m.captured(4));
                 m.captured(3).contains(QLatin1String("t=\"inlineStr\"")) && t.hasMatch())
            text = xmlText(t.captured(1));
        // Rows and columns without a cell get no entry here, so size() counts what the sheet
        // really has, and at() throws for a cell that is missing.
        rows[m.captured(2).toInt()][m.captured(1)] = text;
    }
    return rows;
}

// Entries whose values try the sheet's text handling: markup characters,
// white space at either end, control characters and a NUL, text that reads
// like the sheet's escapes, letters beyond the Basic Multilingual Plane, a
// value as long as a cell holds, binary values, names in either case, and
// rows written before later columns appeared, among plain rows.
QList<LdapEntry> awkwardCellEntries()
{
    auto entry = [](const QString &dn, const QList<LdapAttribute> &attributes) {
        LdapAttributeSet set;
        for (const LdapAttribute &a : attributes)
            set.insert(a);
        return LdapEntry(dn, set);
    };
    QList<LdapEntry> entries;
    entries << entry(QStringLiteral("cn=First,o=Cells"), {LdapAttribute("cn", QStringLiteral("First"))});
    entries << entry(QStringLiteral("cn=A&B <x> \"q\" 'a',o=Cells"),
                     {LdapAttribute("CN", QStringLiteral("A&B <x> \"q\" 'a'")),
                      LdapAttribute("description", QStringLiteral("  both ends  ")),
                      LdapAttribute("title", QStringLiteral("\tleading tab")),
                      LdapAttribute("l", QStringLiteral("trailing line break\n"))});
    entries << entry(QStringLiteral("cn=Control,o=Cells"),
                     {LdapAttribute("cn", QStringLiteral("Control")),
                      LdapAttribute("description", QStringLiteral("bell\x07 unit\x1f cr\r\nlf del\x7f") + QChar(0)
                                                       + QStringLiteral("nul")),
                      LdapAttribute("sn", QStringLiteral("_x0041_ _X0041_ _x00e9_ _x12_ __x0041__ _x0041"))});
    // The description is one letter short of the limit plus one letter that takes two bytes in
    // UTF-8: it is exactly kMaxCellLength long in characters but longer in bytes, so a limit
    // counted in bytes would cut it.
    entries << entry(QStringLiteral("cn=Wide,o=Cells"),
                     {LdapAttribute("cn", QString::fromUtf8("Wide \xF0\x9F\x98\x80 \xE6\xBC\xA2\xE5\xAD\x97 e\xCC\x81")),
                      LdapAttribute("description", QString(ExcelExportWriter::kMaxCellLength - 1, QLatin1Char('x'))
                                                       + QString::fromUtf8("\xC3\xA9")),
                      LdapAttribute("telephoneNumber", QStringList{"1", "2", "=3", "+4", "-5", "0012", "1e5"})});
    // The length is given for the photo because its bytes include a zero, at which a constructor
    // without a length would stop. The description is there with an empty value, which differs
    // from having no such attribute.
    entries << entry(QStringLiteral("cn=Binary,o=Cells"),
                     {LdapAttribute("cn", QStringLiteral("Binary")),
                      LdapAttribute("jpegPhoto", QByteArray("\xff\xd8\xff\x00\x01", 5)),
                      LdapAttribute("description", QString())});
    // i / 50 runs from 0 to 3, so x-late0 to x-late3 first turn up at i = 0, 50, 100 and 150, each
    // after earlier rows are written. Odd rows say "Mail" and even ones "mail", to try names that
    // differ in case alone.
    for (int i = 0; i < 200; ++i)
        entries << entry(QStringLiteral("uid=row%1,o=Cells").arg(i),
                         {LdapAttribute("uid", QStringLiteral("row%1").arg(i)),
                          LdapAttribute(i % 2 ? "Mail" : "mail", QStringLiteral("row%1@example.com").arg(i)),
                          LdapAttribute(QStringLiteral("x-late%1").arg(i / 50), QStringLiteral("late"))});
    return entries;
}

// A CSV or Excel writer whose finishing waits for the test, before the
// real finishing or after it (the file then in place).
template <class Writer>
class HeldWriter : public Writer
{
public:
    // The flag is kept by reference and set from the job's thread, so it must outlive the job. The
    // future is shared, so the writer waits on a copy of its own.
    HeldWriter(const QString &fileName, bool afterCommit, std::atomic<bool> &held, std::shared_future<void> go)
        : Writer(fileName), m_afterCommit(afterCommit), m_held(held), m_go(std::move(go))
    {
    }
    // Holding before the real finishing lets a Cancel arrive while there is no file yet; holding
    // after it lets the Cancel arrive too late. The result of the real finishing is passed on
    // unchanged.
    bool finishOutput() override
    {
        if (!m_afterCommit)
            hold();
        const bool committed = Writer::finishOutput();
        if (m_afterCommit)
            hold();
        return committed;
    }

private:
    void hold()
    {
        // Set before the wait: a test that sees true knows the thread is inside finishOutput() and
        // stays there until the promise is fulfilled.
        m_held = true;
        m_go.wait();
    }
    bool m_afterCommit;
    std::atomic<bool> &m_held;
    std::shared_future<void> m_go;
};

// The CSV or Excel export frame around a held writer.
class HeldExportJob : public ExportJob
{
public:
    // Tells Csv from everything else, so Ldif must not be passed: it would get the Excel writer
    // under an LDIF name.
    static ExportJob *start(Kind kind, DirectorySession *session, const ConnectionDO &record,
                            bool afterCommit, std::atomic<bool> &held, std::shared_future<void> go)
    {
        std::unique_ptr<ExportWriter> writer;
        if (kind == Kind::Csv)
            writer = std::make_unique<HeldWriter<CsvExportWriter>>(record.getExportFileName(), afterCommit, held, go);
        else
            writer = std::make_unique<HeldWriter<ExcelExportWriter>>(record.getExportFileName(), afterCommit, held, go);
        const Format format{kind == Kind::Csv ? QStringLiteral("CSV Export") : QStringLiteral("Excel Export"),
                            QStringLiteral("File Open Error"), 300, true, true, kind == Kind::Csv};
        return launch(new HeldExportJob(format, record, session->sessionLog(), std::move(writer)), session);
    }

private:
    HeldExportJob(const Format &format, const ConnectionDO &record, SessionLog *log, std::unique_ptr<ExportWriter> writer)
        : ExportJob(format, record, nullptr, log, std::move(writer))
    {
    }
};

} // namespace

// The three exports against the fixture: the People subtree read back, a
// small subtree of awkward values byte for byte, Cancel in the middle of the
// 300 devices, and failures reported once with no file left looking done.
class TestExportJobs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The prompts of the current test, oldest first. init() empties it, so a size of 1 means one
    // report from this test.
    QList<PromptRequest> m_asked;

    const TestServer &server() { return TestServer::shared(); }
    // A subtree of this program's own, so the awkward entries don't mix with the fixture's.
    // initTestCase() makes it and cleanupTestCase() removes it.
    QString testBase() { return QStringLiteral("ou=test-export,") + server().baseDn; }

    // A root connection apart from the session's, for setting up and checking entries. It is
    // shared so that a cleanup object in a test can hold it as well.
    std::shared_ptr<LdapConnection> connection()
    {
        auto c = std::make_shared<LdapConnection>();
        c->connect(server().host, server().port, 5000);
        c->bind(3, server().rootDn, server().rootPassword.toUtf8());
        return c;
    }

    // A session the exports run on, bound as the fixture's root or as one
    // of its people.
    static std::unique_ptr<DirectorySession> openSession(const QString &uid = QString())
    {
        const TestServer &s = TestServer::shared();
        auto c = std::make_unique<LdapConnection>();
        c->connect(s.host, s.port, 5000);
        if (uid.isEmpty())
            c->bind(3, s.rootDn, s.rootPassword.toUtf8());
        else
            c->bind(3, QStringLiteral("uid=%1,ou=People,").arg(uid) + s.baseDn, TestServer::samplePassword().toUtf8());
        return std::make_unique<DirectorySession>(std::make_shared<ConnectionDO>(), std::move(c));
    }
    // Opened once and used by most exports. A test that needs another user's rights or a loaded
    // schema opens a session of its own.
    std::unique_ptr<DirectorySession> m_session;
    DirectorySession *session() { return m_session.get(); }

    // Scope 1 is one level and 2 the subtree; any other number would set neither flag. The file
    // name is taken within the test folder. A count limit of "0" cuts nothing off, as the tests
    // that expect all 300 devices show. No DN column is asked for here; tests that want one call
    // setExportDN(true).
    ConnectionDO record(const QString &base, const QString &file, int scope = 2)
    {
        ConnectionDO r;
        r.setBaseDn(base);
        r.setOnelevelSearch(scope == 1);
        r.setSubTreeSearch(scope == 2);
        r.setFilter(QStringLiteral("(objectClass=*)"));
        r.setEntryCountLimit(QStringLiteral("0"));
        r.setTimeout(QStringLiteral("0"));
        r.setExportFileName(m_dir.filePath(file));
        r.setAllUserAttributes(true);
        return r;
    }

    // Runs the export to its done notice and closes it with "Close"; note:
    // what the closing message says after the count (else it says nothing
    // more).
    bool runToDone(ExportJob *job, int expected, QString *note = nullptr)
    {
        // The job deletes itself once its window is closed, so it is watched through a QPointer,
        // and its turning null is the sign that the export has ended.
        QPointer<ExportJob> guard(job);
        if (!job)
            return false;
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        // The wait also ends when the window disappears, as it does after a failure or a Cancel.
        // The last test then returns false before the null window is used.
        if (!QTest::qWaitFor([&] { return !w || w->cancelButton()->text() == QLatin1String("Close"); }, 20000) || !w)
            return false;
        const QString caption = w->caption()->text();
        // What follows the count is cut out for the caller: a caption of doneText(7) and "\n1
        // referral not followed" gives a note of the latter alone.
        if (note && caption.startsWith(ExportJob::doneText(expected)))
            *note = caption.mid(ExportJob::doneText(expected).size());
        // Without a note the caption must be the count text exactly, so an unexpected addition
        // fails the test. The window is read before the click, which closes it.
        bool ok = w->message()->text() == QLatin1String("File Created")
                  && (note ? caption.startsWith(ExportJob::doneText(expected)) : caption == ExportJob::doneText(expected))
                  && w->progressBar()->value() == w->progressBar()->maximum();
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        // After a failed check the wait is skipped, as the result is settled; the window has been
        // clicked in either case, so it doesn't stand in the way of later tests.
        ok = ok && QTest::qWaitFor([&] { return guard.isNull(); }, 5000) && w.isNull();
        return ok;
    }

    void addEntry(LdapConnection &c, const QString &rdn, const QList<LdapAttribute> &attributes)
    {
        LdapAttributeSet set;
        for (const LdapAttribute &a : attributes)
            set.insert(a);
        c.add(LdapEntry(rdn + QLatin1Char(',') + testBase(), set));
    }

    // The files in the test folder named name, with anything after it, and
    // the hidden ones beside it (an export's temporary files).
    QStringList filesNamed(const QString &name)
    {
        // For "mode.csv" this finds "mode.csv", "mode.csvtemp.csv" and ".mode.csv.x". Names that
        // begin with a dot are listed only with QDir::Hidden, and QDir::Files leaves folders out.
        // The name serves as a wildcard pattern, so it must not hold '*', '?' or '['.
        return QDir(m_dir.path()).entryList({name + QLatin1Char('*'), QLatin1Char('.') + name + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden);
    }

    // Keeps the entries in the order the server sends them, which peopleSubtree() compares with
    // the order in the file. References and the closing result are passed over.
    QList<LdapEntry> serverEntries(LdapConnection &c, const QString &base)
    {
        QList<LdapEntry> entries;
        LdapSearchQueue q = c.searchAsync(base, LdapConnection::ScopeSubtree, {}, {}, false, c.constraints());
        while (std::optional<LdapResponse> r = q.getResponse())
            if (r->type == LdapResponse::Entry)
                entries << r->entry;
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
        // Takes the place of what would be started on an exported file and reports success without
        // starting anything.
        ExportJob::setFileLauncher([](const QString &) { return true; });
        m_session = openSession();

        auto c = connection();
        // Clears what an interrupted run may have left. The children go before the base, as LDAP
        // deletes leaf entries only. Eve is on the list though she isn't made here, because a test
        // adds her for a while. Normally none of them exists, hence the ignored exceptions.
        for (const char *rdn : {"cn=Ann", "cn=Bob", "cn=Chris", "cn=Dora", "cn=Eve"}) {
            try {
                c->remove(QLatin1String(rdn) + QLatin1Char(',') + testBase());
            } catch (const LdapException &) {
            }
        }
        try {
            c->remove(testBase());
        } catch (const LdapException &) {
        }
        c->add(LdapEntry(testBase(), [] {
            LdapAttributeSet set;
            set.insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"top", "organizationalUnit"}));
            set.insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("test-export")));
            return set;
        }()));
        // The two awkward-value tests depend on these four entries to the letter. Ann brings the
        // columns objectclass, cn and sn, Bob adds description and telephonenumber, Chris adds
        // physicaldeliveryofficename and l. Another attribute or entry here changes the header,
        // the row count and the padding they expect.
        const QStringList role{"top", "organizationalRole"};
        addEntry(*c, QStringLiteral("cn=Ann"),
                 {LdapAttribute("objectClass", QStringList{"top", "person"}), LdapAttribute("cn", QStringLiteral("Ann")),
                  LdapAttribute("sn", QStringLiteral("Lee"))});
        addEntry(*c, QStringLiteral("cn=Bob"),
                 {LdapAttribute("objectClass", role), LdapAttribute("cn", QStringLiteral("Bob")),
                  LdapAttribute("description", QStringLiteral("Sales, North")),
                  LdapAttribute("telephoneNumber", QStringLiteral("555"))});
        addEntry(*c, QStringLiteral("cn=Chris"),
                 {LdapAttribute("objectClass", role), LdapAttribute("cn", QStringLiteral("Chris")),
                  LdapAttribute("description", QStringLiteral("He said \"hi\"")),
                  LdapAttribute("physicalDeliveryOfficeName", QStringLiteral(",")),
                  LdapAttribute("l", QStringLiteral("=1+2"))});
        addEntry(*c, QStringLiteral("cn=Dora"),
                 {LdapAttribute("objectClass", role), LdapAttribute("cn", QStringLiteral("Dora")),
                  LdapAttribute("description", QStringList{QStringLiteral("line one\nline two"),
                                                            QString::fromUtf8("Zoë Ελλάδα")})});
    }

    void cleanupTestCase()
    {
        // The session is closed first. The removals after it aren't guarded: an entry that a test
        // took away, or one it left under the base, makes this step fail.
        m_session.reset();
        auto c = connection();
        for (const char *rdn : {"cn=Ann", "cn=Bob", "cn=Chris", "cn=Dora"})
            c->remove(QLatin1String(rdn) + QLatin1Char(',') + testBase());
        c->remove(testBase());
    }

    void peopleSubtree_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LDIF") << int(Kind::Ldif);
        QTest::newRow("CSV") << int(Kind::Csv);
        QTest::newRow("Excel") << int(Kind::Excel);
    }
    void peopleSubtree()
    {
        QFETCH(int, kind);
        auto c = connection();
        const QString people = QStringLiteral("ou=People,") + server().baseDn;
        // Read through another connection before the export starts, so the expected entries don't
        // come from the code under test.
        const QList<LdapEntry> held = serverEntries(*c, people);
        // Makes sure there is something to compare; two empty lists would be equal as well.
        QVERIFY(held.size() > 12);
        ConnectionDO r = record(people, QStringLiteral("people") + suffix(Kind(kind)));
        r.setExportDN(true);
        QVERIFY(runToDone(startExport(Kind(kind), session(), r), int(held.size())));
        QVERIFY(m_asked.isEmpty());

        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString juergen = QString::fromUtf8("cn=Jürgen Müller,") + people;
        const QString alice = QStringLiteral("uid=alice,") + people;
        if (Kind(kind) == Kind::Ldif) {
            // readAll() has left the file at its end, so the reader needs it back at the start.
            file.seek(0);
            LdifReader reader(&file);
            QList<LdapEntry> read;
            while (std::optional<LdapMessage> m = reader.readMessage())
                read << m->entry();
            QCOMPARE(read, held);
            QVERIFY(!bytes.startsWith("version"));
            // The length is checked on the lines as written. Only after that are they unfolded, by
            // dropping each line break that is followed by a space, because a long base64 value
            // can't be found while it is folded.
            for (const QByteArray &line : bytes.split('\n'))
                QVERIFY2(line.size() <= 76, line.constData());
            QByteArray unfolded = bytes;
            unfolded.replace("\n ", "");
            // The DN has letters outside ASCII, which LDIF doesn't allow as plain text, so it must
            // follow a double colon in base64.
            QVERIFY(unfolded.contains("\ndn:: " + juergen.toUtf8().toBase64() + "\n"));
            const LdapAttribute *photo = held.at(held.indexOf(*std::find_if(held.begin(), held.end(), [&](const LdapEntry &e) {
                                                   return e.dn() == alice;
                                               }))).attribute(QStringLiteral("jpegPhoto"));
            QVERIFY(photo);
            QVERIFY(unfolded.contains("\njpegPhoto:: " + photo->values().first().toBase64() + "\n"));
            QVERIFY(bytes.contains("\njpegPhoto:: "));
        } else if (Kind(kind) == Kind::Csv) {
            QVERIFY(bytes.startsWith("dn,objectclass,"));
            QVERIFY(bytes.contains("\n\"" + juergen.toUtf8() + "\","));
            const qsizetype at = bytes.indexOf("\n\"" + alice.toUtf8() + "\",");
            QVERIFY(at > 0);
            // Cuts out the line of this entry. The match begins with the line break before it, so
            // the search for its end starts one character later, at at + 1.
            QVERIFY(bytes.mid(at, bytes.indexOf('\n', at + 1) - at).contains(",{Binary Data}"));
            QCOMPARE(filesNamed(QFileInfo(r.getExportFileName()).fileName()), QStringList{QFileInfo(r.getExportFileName()).fileName()});
        } else {
            // An xlsx file is a zip archive, and these are the two letters a zip file begins with.
            QVERIFY(bytes.startsWith("PK"));
            QVERIFY(unzip(r.getExportFileName(), QStringLiteral("xl/workbook.xml")).contains("<sheet name=\"Export\""));
            const auto rows = sheetRows(r.getExportFileName());
            QCOMPARE(int(rows.size()), int(held.size()) + 1);
            QCOMPARE(rows.at(1).at("A"), QStringLiteral("dn"));
            QStringList dns;
            // Sheet rows count from 1 and the first holds the header, so the entry at index 0 of
            // dns is in row 2. The same 2 is added below to get from an entry's index to its row.
            for (int row = 2; row <= int(held.size()) + 1; ++row)
                dns << rows.at(row).at("A");
            QVERIFY(dns.contains(juergen));
            const auto &aliceRow = rows.at(2 + int(dns.indexOf(alice)));
            QVERIFY(std::any_of(aliceRow.begin(), aliceRow.end(),
                                [](const auto &cell) { return cell.second == QLatin1String("\"{Binary Data}\""); }));
        }
    }

    // Commas, quotes, a line break, a lone comma, a formula-like value and
    // letters outside Latin-1, with rows written before later columns
    // appeared. The server sends one level's children shorter names first.
    void awkwardValuesAsCsv()
    {
        // One level leaves out the base entry itself, so four rows are expected rather than five.
        ConnectionDO r = record(testBase(), QStringLiteral("awkward.csv"), 1);
        r.setExportDN(true);
        QVERIFY(runToDone(CsvExportJob::start(session(), r, nullptr), 4));
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray base = testBase().toUtf8();
        // The header names all eight columns although l is first met in the last row, and every
        // row is padded to that width: Ann has a DN and three values, then four empty cells.
        // Several values are joined by '|'. A value with a comma, a quote or a line break is put
        // in quotes, with inner quotes doubled. The formula-like value passes as it is.
        const QByteArray expected =
            "dn,objectclass,cn,sn,description,telephonenumber,physicaldeliveryofficename,l\n"
            "\"cn=Ann," + base + "\",top|person,Ann,Lee,,,,\n"
            "\"cn=Bob," + base + "\",top|organizationalRole,Bob,,\"Sales, North\",555,,\n"
            "\"cn=Dora," + base + "\",top|organizationalRole,Dora,,\"line one\nline two|" + QString::fromUtf8("Zoë Ελλάδα").toUtf8() + "\",,,\n"
            "\"cn=Chris," + base + "\",top|organizationalRole,Chris,,\"He said \"\"hi\"\"\",,\",\",=1+2\n";
        QCOMPARE(file.readAll(), expected);
    }

    void awkwardValuesAsExcel()
    {
        ConnectionDO r = record(testBase(), QStringLiteral("awkward.xlsx"), 1);
        r.setExportDN(true);
        QVERIFY(runToDone(ExcelExportJob::start(session(), r, nullptr), 4));
        const QByteArray sheet = unzip(r.getExportFileName(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains("<sheetData>"));
        // A value that begins with '=' has to be stored as text; a formula element would mean that
        // a spreadsheet calculates it.
        QVERIFY(!sheet.contains("<f>"));
        const auto rows = sheetRows(r.getExportFileName());
        QCOMPARE(int(rows.size()), 5);
        const QStringList header{"dn", "objectclass", "cn", "sn", "description", "telephonenumber",
                                 "physicaldeliveryofficename", "l"};
        QCOMPARE(int(rows.at(1).size()), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(rows.at(1).at(QString(QChar('A' + i))), header.at(i));
        // Ann's row was written when four columns were known.
        QCOMPARE(int(rows.at(2).size()), 4);
        QCOMPARE(rows.at(2).at("A"), QStringLiteral("cn=Ann,") + testBase());
        // Bob is in row 3, Dora in row 4 and Chris in row 5: they come in the server's order, not
        // in the order in which they were added.
        QCOMPARE(rows.at(3).at("E"), QStringLiteral("Sales, North"));
        QCOMPARE(rows.at(4).at("E"), QString::fromUtf8("line one\nline two|Zoë Ελλάδα"));
        QCOMPARE(rows.at(5).at("E"), QStringLiteral("He said \"hi\""));
        QCOMPARE(rows.at(5).at("G"), QStringLiteral(","));
        QCOMPARE(rows.at(5).at("H"), QStringLiteral("=1+2"));
    }

    // Cells hold the whole value: a NUL goes in as the sheet's escape for a
    // control character, and text that reads like such an escape has its
    // underscore escaped, so neither is taken for the other.
    void excelCellsKeepNulAndEscapeLikeText()
    {
        auto c = connection();
        const QString dn = QStringLiteral("cn=Eve,") + testBase();
        const QString nulValue = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
        addEntry(*c, QStringLiteral("cn=Eve"),
                 {LdapAttribute("objectClass", QStringList{"top", "person"}), LdapAttribute("cn", QStringLiteral("Eve")),
                  LdapAttribute("sn", QStringLiteral("_x0041_ and _x00e9_ stay, _X0041_, _x12_ and _xZZZZ_ too")),
                  LdapAttribute("description", nulValue)});
        // Removes Eve however the test is left, since a failed check returns at once. Left behind,
        // she would keep cleanupTestCase() from removing the base. The exception is swallowed
        // because one that leaves a destructor ends the program.
        struct Remove
        {
            std::shared_ptr<LdapConnection> c;
            QString dn;
            ~Remove()
            {
                try {
                    c->remove(dn);
                } catch (const LdapException &) {
                }
            }
        } remove{c, dn};
        // Shows that the server holds the NUL and what follows it, so a shorter cell below would
        // be the export's doing.
        QCOMPARE(c->read(dn).attribute(QStringLiteral("description"))->stringValue(), nulValue);

        ConnectionDO r = record(dn, QStringLiteral("escapes.xlsx"));
        // With named attributes and no DN the columns are known: sn is A and description is B.
        r.setAllUserAttributes(false);
        r.setSearchAttributes({QStringLiteral("sn"), QStringLiteral("description")});
        QVERIFY(runToDone(ExcelExportJob::start(session(), r, nullptr), 1));
        const auto rows = sheetRows(r.getExportFileName());
        QCOMPARE(rows.at(1).at("A"), QStringLiteral("sn"));
        // An escape is "_x", four hex digits and "_". The first two pieces have that form, so
        // their leading underscore becomes "_x005F_": "_x0041_" turns into "_x005F_x0041_". A
        // capital X, two digits or letters beyond F don't make an escape and stay as they are.
        QCOMPARE(rows.at(2).at("A"), QStringLiteral("_x005F_x0041_ and _x005F_x00e9_ stay, _X0041_, _x12_ and _xZZZZ_ too"));
        QCOMPARE(rows.at(2).at("B"), QStringLiteral("before_x0000_after"));
    }

    // The streamed sheet holds the cells of the workbook the writer made when
    // it kept the whole sheet in memory (shared strings, the header row
    // written last), from the same entries: that workbook is kept as a file.
    void excelCellsAsTheWholeSheetForm()
    {
        const QString name = m_dir.filePath(QStringLiteral("cells.xlsx"));
        // Drives the writer by hand in the order a job would: options, openOutput(), one
        // writeEntry() for each entry, finishOutput(). No server takes part, so the input is the
        // same at every run.
        ExcelExportWriter writer(name);
        writer.setExportsDn(true);
        writer.openOutput();
        for (const LdapEntry &e : awkwardCellEntries())
            writer.writeEntry(e);
        QVERIFY(writer.finishOutput());
        // Gives an empty string when the file isn't found, so a missing reference file is told
        // apart from differing cells.
        const QString before = QFINDTESTDATA("data/excel-whole-sheet.xlsx");
        QVERIFY(!before.isEmpty());
        const auto expected = sheetRows(before);
        const auto actual = sheetRows(name);
        // Five special entries, 200 plain ones and the header row.
        QCOMPARE(int(expected.size()), 206);
        QCOMPARE(int(actual.size()), int(expected.size()));
        // Walking through the expected rows is enough because the row counts are already known to
        // be equal; the cell counts are compared in the same way before the texts, so an extra
        // cell can't go unseen.
        for (const auto &[row, cells] : expected) {
            QVERIFY2(actual.count(row), qPrintable(QStringLiteral("row %1").arg(row)));
            const auto &got = actual.at(row);
            QVERIFY2(got.size() == cells.size(), qPrintable(QStringLiteral("row %1: %2 cells, expected %3")
                                                                .arg(row).arg(got.size()).arg(cells.size())));
            for (const auto &[column, text] : cells) {
                const QString where = QStringLiteral("%1%2").arg(column).arg(row);
                // The texts in the message are cut to 80 characters, as one of the cells is as
                // long as a cell can be.
                QVERIFY2(got.count(column), qPrintable(where));
                QVERIFY2(got.at(column) == text, qPrintable(where + QStringLiteral(": ") + got.at(column).left(80)
                                                            + QStringLiteral(" != ") + text.left(80)));
            }
        }
    }

    // Exports carry passwords: a new export file and every temporary file
    // beside it are the owner's alone whatever the umask; a file that is
    // replaced keeps its own mode.
    void fileModes_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("existing"); // -1: no file there yet
        QTest::addColumn<int>("expected");
        QTest::newRow("new, umask 022") << 022 << -1 << 0600;
        QTest::newRow("new, umask 077") << 077 << -1 << 0600;
        QTest::newRow("new, umask 002") << 002 << -1 << 0600;
        QTest::newRow("new, umask 0") << 0 << -1 << 0600;
        QTest::newRow("replacing 0600") << 022 << 0600 << 0600;
        // The umask 022 would take the group's write bit from a new file, so a result of 0660
        // shows that the old mode was really carried over. The next row does the same with the
        // read bits under 077.
        QTest::newRow("replacing 0660") << 022 << 0660 << 0660;
        QTest::newRow("replacing 0644 under umask 077") << 077 << 0644 << 0644;
    }
    void fileModes()
    {
        QFETCH(int, mask);
        QFETCH(int, existing);
        QFETCH(int, expected);
        // The umask belongs to the whole process, so it holds for the job's thread as well.
        // umask() returns the former value, which the guard puts back however the test ends.
        const mode_t before = ::umask(mode_t(mask));
        struct Restore { mode_t mask; ~Restore() { ::umask(mask); } } restore{before};
        // The permission bits with the set-id and sticky bits, or -1 for a file that can't be
        // examined, which equals none of the expected modes.
        auto modeOf = [](const QString &file) {
            struct stat st;
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        for (Kind kind : {Kind::Ldif, Kind::Csv, Kind::Excel}) {
            const QString name = QStringLiteral("mode") + suffix(kind);
            // Earlier data rows leave a file of this name behind, and with it a row for a new file
            // would test a replacement.
            QFile::remove(m_dir.filePath(name));
            if (existing >= 0) {
                QFile old(m_dir.filePath(name));
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.close();
                // Set by chmod, since the mode given when a file is created is cut by the umask
                // under test.
                QCOMPARE(::chmod(QFile::encodeName(old.fileName()).constData(), mode_t(existing)), 0);
            }
            // The temporary files, as the export's first entry was written
            // (those the system keeps unnamed until they are needed by name
            // are not seen).
            std::promise<void> looked;
            std::shared_future<void> go = looked.get_future().share();
            std::atomic<bool> held{false};
            // Called on the job's thread with the number of the entry. Stopping it at the first
            // keeps the temporary files in place while the test thread looks at them. It refers to
            // locals of this loop, so the job has to be over before they go.
            ExportJob::setEntryObserver([&](int n) {
                if (n == 1) {
                    held = true;
                    go.wait();
                }
            });
            // A failed check returns from the test at once; this still lets the job's thread go
            // on. It is declared after the promise and so runs before the promise is destroyed.
            auto releaseAnyway = qScopeGuard([&looked] { looked.set_value(); });
            ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, name, 1);
            ExportJob *job = startExport(kind, session(), r);
            QTRY_VERIFY_WITH_TIMEOUT(held.load(), 10000);
            QStringList temporaries = filesNamed(name);
            // The export file itself is left out: where one is being replaced, it is still there
            // with its old mode.
            temporaries.removeOne(name);
            for (const QString &temporary : std::as_const(temporaries))
                QVERIFY2(modeOf(m_dir.filePath(temporary)) == 0600,
                         qPrintable(QStringLiteral("%1: %2").arg(temporary).arg(modeOf(m_dir.filePath(temporary)), 4, 8)));
            // Dismissed before the release, since a second set_value() on the same promise throws.
            releaseAnyway.dismiss();
            looked.set_value();
            QVERIFY(runToDone(job, 300));
            QVERIFY2(modeOf(r.getExportFileName()) == expected,
                     qPrintable(QStringLiteral("%1: %2").arg(name).arg(modeOf(r.getExportFileName()), 4, 8, QLatin1Char('0'))));
            QCOMPARE(filesNamed(name), QStringList{name});
        }
    }

    // The first pass of a CSV export is a private file: a user's file with
    // the name it once had stays as it was, and a missing folder is told
    // under the export file's own name.
    void csvFirstPassIsPrivate()
    {
        const QString name = QStringLiteral("private.csv");
        const QByteArray mine = "a file of the user's own\n";
        // Gives "private.csvtemp.csv", a name that the export must neither write to nor remove.
        const QString users = m_dir.filePath(name + QStringLiteral("temp.csv"));
        {
            QFile file(users);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(mine);
        }
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, name, 1);
        QVERIFY(runToDone(CsvExportJob::start(session(), r, nullptr), 300));
        QFile file(users);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), mine);
        // The user's file begins with the export's name, so filesNamed() finds it too. These two
        // names and no third mean that the first pass left nothing behind.
        QCOMPARE(filesNamed(name), (QStringList{name, name + QStringLiteral("temp.csv")}));
    }

    // The DN column also comes from an attribute list naming "dn"; the bar
    // runs to the count limit plus ten; the status names the entry.
    void dnFromAttributeListAndBarFromLimit()
    {
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, QStringLiteral("devices.csv"), 1);
        r.setAllUserAttributes(false);
        // "Dn" is written in mixed case and after cn, yet the column is called "dn" and comes
        // first, as the header below shows.
        r.setSearchAttributes({QStringLiteral("cn"), QStringLiteral("Dn")});
        r.setEntryCountLimit(QStringLiteral("1000"));
        ExportJob *job = CsvExportJob::start(session(), r, nullptr);
        QVERIFY(job);
        // The window is read right after the start, before this test lets the event loop turn, so
        // it still has its first texts and range.
        QCOMPARE(JobProgressView::windowOf(job)->progressBar()->maximum(), 1010);
        QCOMPARE(JobProgressView::windowOf(job)->windowTitle(), QStringLiteral("CSV Export"));
        QCOMPARE(JobProgressView::windowOf(job)->message()->text(), ExportJob::runningTitle());
        QVERIFY(runToDone(job, 300));
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The header, 300 devices and the empty piece that split() gives after the last line
        // break.
        QCOMPARE(lines.size(), 302);
        QCOMPARE(lines.at(0), QByteArray("dn,cn"));
        QCOMPARE(lines.at(1), "\"cn=device000,ou=Devices," + server().baseDn.toUtf8() + "\",device000");
    }

    // The SQL results form: the search was started by the caller.
    void runningResultsAsLdif()
    {
        auto c = connection();
        LdapSearchQueue q = c->searchAsync(QStringLiteral("ou=Devices,") + server().baseDn, LdapConnection::ScopeOneLevel,
                                           {}, {}, false, c->constraints());
        ConnectionDO r;
        r.setEntryCountLimit(QStringLiteral("0"));
        r.setExportFileName(m_dir.filePath(QStringLiteral("results.ldif")));
        // The running search already fixes base, scope and filter, so the record carries just the
        // limit and the file name, and there is no session. The connection must stay until the
        // export is done, as the queue gets its answers from it.
        QVERIFY(runToDone(LdifExportJob::start(q, r, nullptr, nullptr), 300));
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        LdifReader reader(&file);
        int n = 0;
        while (reader.readMessage())
            ++n;
        QCOMPARE(n, 300);
    }

    // Cancel leaves the file that was there as it was: a complete earlier
    // export is never replaced by the part read before the Cancel.
    void cancelInTheMiddle_data() { peopleSubtree_data(); }
    void cancelInTheMiddle()
    {
        QFETCH(int, kind);
        std::promise<void> cancelled;
        std::shared_future<void> go = cancelled.get_future().share();
        std::atomic<bool> held{false};
        // Stopping at the fifth of 300 entries makes sure that the Cancel falls within the export,
        // however quick the server is.
        ExportJob::setEntryObserver([&](int n) {
            if (n == 5) {
                held = true;
                go.wait();
            }
        });
        const QString name = QStringLiteral("cancelled") + suffix(Kind(kind));
        const QByteArray earlier = "the complete export of last week\n";
        {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, name, 1);
        QPointer<ExportJob> job = startExport(Kind(kind), session(), r);
        QVERIFY(job);
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        QTRY_VERIFY(held.load());
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        // The job's thread is still blocked here, so the window can't have moved on from this text
        // before it is read.
        QCOMPARE(w->message()->text(), QStringLiteral("Canceling Operation, please wait ....."));
        cancelled.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY(w.isNull());
        QVERIFY(m_asked.isEmpty());
        // Neither a temporary file nor a second copy may stay beside the earlier export.
        QCOMPARE(filesNamed(name), QStringList{name});
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }

    // Binary by the syntax the schema gives when the name has no editor of
    // its own, and by the settings as they were when the export started.
    void binaryColumnsFollowTheSchemaAndTheSettingsAtStart()
    {
        QTemporaryDir settingsDir;
        std::unique_ptr<SettingsStore> settings = makeTestSettings(settingsDir.path());
        // With an editor for audio in the settings, the column would be binary by its name and the
        // schema wouldn't be tried.
        QVERIFY(!settings->preferences().attributeEditors.contains(QStringLiteral("audio")));
        ExportJob::setEditorSettings(settings.get());
        // The exports keep a plain pointer to the settings. The guard is declared after their
        // owner, so it clears the pointer before the settings are deleted.
        const auto noSettings = qScopeGuard([] { ExportJob::setEditorSettings(nullptr); });
        auto c = connection();
        TestTree tree(*c, QStringLiteral("test-export-binary"));
        // Two entries are needed: the export is held at the first while the settings change, and
        // the second is written afterwards.
        for (const char *cn : {"b1", "b2"}) {
            LdapEntry entry(QStringLiteral("cn=%1,").arg(QLatin1String(cn)) + tree.dn());
            entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"person", "organizationalPerson", "inetOrgPerson"}));
            entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), QLatin1String(cn)));
            entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("s")));
            // Audio by its syntax; its bytes happen to read as text.
            entry.attributes().insert(LdapAttribute(QStringLiteral("audio"), QByteArray("RIFF plain")));
            c->add(entry);
        }
        auto sessionConnection = std::make_unique<LdapConnection>();
        sessionConnection->connect(server().host, server().port, 5000);
        sessionConnection->bind(3, server().rootDn, server().rootPassword.toUtf8());
        DirectorySession session(std::make_shared<ConnectionDO>(), std::move(sessionConnection));
        session.loadSchema();
        // The schema arrives through the event loop. An export started before it is there couldn't
        // know the syntax of audio.
        QTRY_VERIFY(session.schemaCache()->schema());

        // A change of the settings while the export runs does not reach it.
        std::promise<void> changed;
        std::shared_future<void> go = changed.get_future().share();
        std::atomic<bool> held{false};
        ExportJob::setEntryObserver([&](int n) {
            if (n == 1) {
                held = true;
                go.wait();
            }
        });
        auto releaseAnyway = qScopeGuard([&changed] { changed.set_value(); });
        ConnectionDO r = record(tree.dn(), QStringLiteral("binary.csv"), 1);
        ExportJob *job = CsvExportJob::start(&session, r, nullptr);
        QVERIFY(job);
        QTRY_VERIFY_WITH_TIMEOUT(held.load(), 10000);
        // Gives cn a hex editor while the export is held. If the change reached the running job,
        // the cn of the second entry would be taken for binary; the last line below expects a
        // plain b2.
        settings->preferences().attributeEditors.insert(
            QStringLiteral("cn"), EditorDescription(QStringLiteral("cn"), QStringLiteral("cn"), QStringLiteral("File/Hex Dialog"), true));
        releaseAnyway.dismiss();
        changed.set_value();
        QVERIFY(runToDone(job, 2));
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.at(0), QByteArray("objectclass,cn,sn,audio"));
        QCOMPARE(lines.at(1), QByteArray("person|organizationalPerson|inetOrgPerson,b1,s,{Binary Data}"));
        QCOMPARE(lines.at(2), QByteArray("person|organizationalPerson|inetOrgPerson,b2,s,{Binary Data}"));
    }

    void cancelWhileFinishing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("afterCommit");
        QTest::newRow("CSV, before the file is in place") << int(Kind::Csv) << false;
        QTest::newRow("CSV, after") << int(Kind::Csv) << true;
        QTest::newRow("Excel, before the file is in place") << int(Kind::Excel) << false;
        QTest::newRow("Excel, after") << int(Kind::Excel) << true;
    }
    // Cancel while the finished file is written: either no file, or the
    // window says the file was made; never a cancelled window over a file.
    void cancelWhileFinishing()
    {
        QFETCH(int, kind);
        QFETCH(bool, afterCommit);
        std::promise<void> release;
        std::shared_future<void> go = release.get_future().share();
        std::atomic<bool> held{false};
        const QString name = QStringLiteral("finishing") + suffix(Kind(kind));
        // Removes the file of an earlier data row, so that whatever exists afterwards was made by
        // this export.
        QFile::remove(m_dir.filePath(name));
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, name, 1);
        QPointer<ExportJob> job = HeldExportJob::start(Kind(kind), session(), r, afterCommit, held, go);
        QVERIFY(job);
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        auto releaseAnyway = qScopeGuard([&release] { release.set_value(); });
        QTRY_VERIFY_WITH_TIMEOUT(held.load(), 10000);
        // The thread is held inside finishOutput(), so the Cancel is known to come before or after
        // the file is put in place, as the row says.
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        releaseAnyway.dismiss();
        release.set_value();
        // Before the commit the Cancel wins: job and window go, and no file stays, not even a
        // temporary one. After it the Cancel is too late, so the window must reach its normal
        // notice with the full count.
        if (!afterCommit) {
            QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
            QVERIFY(w.isNull());
            const QStringList left = QDir(m_dir.path()).entryList({name + QLatin1Char('*'), QLatin1Char('.') + name + QLatin1Char('*')},
                                                                  QDir::Files | QDir::Hidden);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
        } else {
            QVERIFY(runToDone(job, 300));
            QVERIFY(QFile::exists(r.getExportFileName()));
        }
        QVERIFY(m_asked.isEmpty());
    }

    void unwritableFileIsReportedOnce_data() { peopleSubtree_data(); }
    void unwritableFileIsReportedOnce()
    {
        QFETCH(int, kind);
        // The folder doesn't exist, so the output can't be opened, even by root; the mode bits of
        // a read-only folder wouldn't stop root.
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn,
                                QStringLiteral("no-such-folder/out") + suffix(Kind(kind)), 1);
        QPointer<ExportJob> job = startExport(Kind(kind), session(), r);
        QVERIFY(job);
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY(w.isNull());
        QTRY_COMPARE(m_asked.size(), 1);
        // Lets the event loop run a little longer, so that a second report of the same failure
        // would arrive and be counted.
        QTest::qWait(100);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Error Occured"));
        QVERIFY2(m_asked.first().message.contains(QStringLiteral("\"") + r.getExportFileName() + QStringLiteral("\"")),
                 qPrintable(m_asked.first().message));
        // The user should read the name that was asked for, not that of a temporary file.
        QVERIFY2(!m_asked.first().message.contains(QLatin1String("temp.csv")), qPrintable(m_asked.first().message));
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("no-such-folder"))).exists());
    }

    // The real error dialog, closed by a timer: a CSV export whose file
    // name is a folder fails only when the finished file is written.
    void csvFinishingFailureHasItsOwnTexts()
    {
        // Takes out the recorder set by init(), so that the real dialog opens. The next test gets
        // it back from its own init().
        Prompts::setAnswerer({});
        const QString folder = m_dir.filePath(QStringLiteral("a-folder.csv"));
        // A file can't be put in place over a folder, so the entries are all written before the
        // failure comes.
        QVERIFY(QDir().mkpath(folder));
        QString title;
        QString message;
        QTimer *poll = whenModalShows<StatusErrorDialog>(this, [&](StatusErrorDialog *dialog) {
            title = dialog->windowTitle();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text().startsWith(QLatin1String("Error")))
                    message = label->text();
            // Closes the dialog from the event loop, after this callback has returned. With the
            // dialog as context, the call is dropped if the dialog is gone by then.
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        });
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, QStringLiteral("a-folder.csv"), 1);
        QPointer<ExportJob> job = CsvExportJob::start(session(), r, nullptr);
        QVERIFY(job);
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 10000);
        poll->deleteLater();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(title, QStringLiteral("CSV Export Error"));
        QVERIFY2(message.startsWith(QStringLiteral("Error Occured while exporting records in CSV Format\n\nReason:\n "
                                                   "Could not write the file \"") + folder + "\""),
                 qPrintable(message));
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY(w.isNull());
        QVERIFY(QFileInfo(folder).isDir());
        // The folder itself isn't listed, since filesNamed() looks for files only; an empty list
        // means that no temporary file was left.
        QCOMPARE(filesNamed(QStringLiteral("a-folder.csv")), QStringList());
    }

    // A one-level export of the base meets ou=Remote's continuation
    // reference: followed as the record says, the entry it names is
    // exported as the tree shows it; not followed, the session log and the
    // closing message say so, once.
    void referralsAsTheRecordChooses_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::newRow("Enable Referrals") << true;
        QTest::newRow("referrals off") << false;
    }
    void referralsAsTheRecordChooses()
    {
        QFETCH(bool, follow);
        // The base's children and references as the server sends them. Other
        // tests add and remove their own subtrees under the base meanwhile, so
        // the children are counted before and after the export.
        auto c = connection();
        QStringList references;
        // Clears the references at each call, so the second count doesn't list them twice.
        const auto countChildren = [&] {
            int children = 0;
            references.clear();
            LdapSearchQueue q = c->searchAsync(server().baseDn, LdapConnection::ScopeOneLevel, {},
                                               {QStringLiteral("1.1")}, false, c->constraints());
            while (std::optional<LdapResponse> response = q.getResponse()) {
                if (response->type == LdapResponse::Entry)
                    ++children;
                else if (response->type == LdapResponse::Reference)
                    references << response->referrals;
            }
            return children;
        };
        const int childrenBefore = countChildren();
        QCOMPARE(references.size(), 1);
        QVERIFY(references.first().contains(QLatin1String("/ou=People,") + server().baseDn));

        QStringList logged;
        QObject view;
        session()->sessionLog()->attachView(&view, [&](const QString &text) { logged << text; });
        // The view's callback writes to the local list, so it is detached before the list goes,
        // also after a failed check.
        auto detach = qScopeGuard([&] { session()->sessionLog()->detachView(&view); });
        ConnectionDO r = record(server().baseDn, QStringLiteral("referrals.ldif"), 1);
        r.setEnableReferals(follow);
        QString note;
        ExportJob *job = LdifExportJob::start(session(), r, nullptr);
        QVERIFY(job);
        QPointer<JobProgressWindow> w = JobProgressView::windowOf(job);
        // Waits here for the finished export but leaves the window open, so that the second count
        // is taken close to the export. runToDone() then finds the window already finished and
        // closes it.
        QVERIFY(QTest::qWaitFor([&] { return !w || w->cancelButton()->text() == QLatin1String("Close"); }, 20000) && w);
        const QString caption = w->caption()->text();
        const int childrenAfter = countChildren();
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        LdifReader reader(&file);
        QStringList dns;
        while (std::optional<LdapMessage> m = reader.readMessage())
            dns << m->dn();
        // A followed reference adds one entry that is no child of the base: with 8 entries in the
        // file, 7 are children.
        const int children = dns.size() - (follow ? 1 : 0);
        QVERIFY2(children == childrenBefore || children == childrenAfter,
                 qPrintable(QStringLiteral("%1 children exported, %2 before, %3 after")
                                .arg(children).arg(childrenBefore).arg(childrenAfter)));
        QVERIFY(runToDone(job, dns.size(), &note));
        QVERIFY(caption.startsWith(ExportJob::doneText(dns.size())));
        QVERIFY(m_asked.isEmpty());
        const QString people = QStringLiteral("ou=People,") + server().baseDn;
        // The entry is a child of the base and also the target of the reference, so following it
        // puts the entry in the file a second time.
        QCOMPARE(dns.count(people), follow ? 2 : 1);
        const QString told = ExportJob::referralOffText(references);
        const auto toldLines = std::count_if(logged.begin(), logged.end(),
                                             [](const QString &line) { return line.contains(QLatin1String("Referral not followed")); });
        if (follow) {
            QCOMPARE(note, QString());
            QCOMPARE(toldLines, 0);
        } else {
            QCOMPARE(note, QStringLiteral("\n1 referral not followed; the session log names it"));
            QCOMPARE(toldLines, 1);
            QVERIFY(logged.last().endsWith(told));
        }
    }

    // A search the server ends in an error is reported as the failure it
    // is, with the server's word: when nothing came no file is written (the
    // earlier one stays as it was); what came before is kept, and the
    // report says the file is incomplete.
    void searchErrorsAreFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("uid"); // empty: the root
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("reason");
        const QString nowhere = QStringLiteral("ou=Nowhere,") + TestServer::shared().baseDn;
        const QString devices = QStringLiteral("ou=Devices,") + TestServer::shared().baseDn;
        const QString groups = QStringLiteral("ou=Groups,") + TestServer::shared().baseDn;
        for (Kind kind : {Kind::Ldif, Kind::Csv, Kind::Excel}) {
            const QByteArray format = suffix(kind).mid(1).toLatin1();
            // A base that doesn't exist ends the search before any entry, which stands for the
            // case of nothing received.
            QTest::newRow(format + ", no such base") << int(kind) << QString() << nowhere << "0" << 0
                                                     << "No Such Object (32)";
            // The limit of 5 is well under the number of devices, so the server sends five entries
            // and then the error: the case of a partial result.
            QTest::newRow(format + ", size limit") << int(kind) << QString() << devices << "5" << 5
                                                   << "Size Limit Exceeded (4)";
        }
        // An access rule lets oscar know of the groups but not read them.
        QTest::newRow("ldif, insufficient access") << int(Kind::Ldif) << "oscar" << groups << "0" << 0
                                                   << "Insufficient Access Rights (50)";
    }
    void searchErrorsAreFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, uid);
        QFETCH(QString, base);
        QFETCH(QString, limit);
        QFETCH(int, received);
        QFETCH(QString, reason);
        // Null for the root, who uses the shared session. It is declared before the job and the
        // checks wait for the job's end, so the session outlasts the export.
        const std::unique_ptr<DirectorySession> person = uid.isEmpty() ? nullptr : openSession(uid);
        const QString name = QStringLiteral("failed") + suffix(Kind(kind));
        const QByteArray earlier = "an earlier export\n";
        {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        ConnectionDO r = record(base, name, 1);
        r.setEntryCountLimit(limit);
        QPointer<ExportJob> job = startExport(Kind(kind), person ? person.get() : session(), r);
        QVERIFY(job);
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Error Occured"));
        const QString message = m_asked.first().message;
        QVERIFY2(message.contains(QStringLiteral("The search ended with an error: ") + reason), qPrintable(message));
        QCOMPARE(filesNamed(name), QStringList{name});
        QFile file(r.getExportFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With nothing received the earlier file must be the same to the byte, and the checks of a
        // partial file below don't apply.
        if (received == 0) {
            QVERIFY2(message.endsWith(QStringLiteral("No entry was received; \"%1\" was not written.").arg(r.getExportFileName())),
                     qPrintable(message));
            QCOMPARE(file.readAll(), earlier);
            return;
        }
        QVERIFY2(message.endsWith(QStringLiteral("\"%1\" holds the %2 entries received before it and is incomplete.")
                                      .arg(r.getExportFileName())
                                      .arg(received)),
                 qPrintable(message));
        int rows = 0;
        if (Kind(kind) == Kind::Ldif) {
            LdifReader reader(&file);
            while (reader.readMessage())
                ++rows;
        } else if (Kind(kind) == Kind::Csv) {
            // One line break ends the header and one each row: six in all for five entries. This
            // holds while no value has a line break of its own.
            rows = int(file.readAll().count('\n')) - 1;
        } else {
            rows = int(sheetRows(r.getExportFileName()).size()) - 1;
        }
        QCOMPARE(rows, received);
    }

    // The same failure in the real error dialog, closed by a timer.
    void searchErrorInTheRealDialog()
    {
        Prompts::setAnswerer({});
        QString message;
        QTimer *poll = whenModalShows<StatusErrorDialog>(this, [&](StatusErrorDialog *dialog) {
            // All labels are run together, since the test asks only whether the server's word
            // appears somewhere in the dialog.
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                message += label->text();
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        });
        ConnectionDO r = record(QStringLiteral("ou=Nowhere,") + server().baseDn, QStringLiteral("nowhere.ldif"), 1);
        QPointer<ExportJob> job = LdifExportJob::start(session(), r, nullptr);
        QVERIFY(job);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 10000);
        poll->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY2(message.contains(QLatin1String("No Such Object (32)")), qPrintable(message));
        QVERIFY(!QFile::exists(r.getExportFileName()));
    }

    void countLimitOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("not a number") << QStringLiteral("ten");
        // This is 2 to the power of 32. Cut to 32 bits it would become 0, the limit that lets
        // everything through, so it must be refused and not shortened.
        QTest::newRow("beyond 32 bits") << QStringLiteral("4294967296");
        QTest::newRow("negative") << QStringLiteral("-1");
    }
    void countLimitOutOfRangeIsRefused()
    {
        QFETCH(QString, limit);
        ConnectionDO r = record(QStringLiteral("ou=Devices,") + server().baseDn, QStringLiteral("limit.csv"), 1);
        r.setEntryCountLimit(limit);
        // The refusal is a null returned at once; there is no job or window to wait for, only the
        // prompt.
        QVERIFY(!CsvExportJob::start(session(), r, nullptr));
        QTRY_COMPARE(m_asked.size(), 1);
        QVERIFY(m_asked.first().message.contains(limit));
        QVERIFY(!QFile::exists(r.getExportFileName()));
    }

    // Run before each test and each data row, so that prompts of an earlier one aren't counted.
    // The answer 0 is given at once, which keeps a reported error from blocking the run.
    void init()
    {
        m_asked.clear();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_asked << r;
            return 0;
        });
    }
    void cleanup()
    {
        Prompts::setAnswerer({});
        // An observer refers to locals of the test that set it. Removed here, also after a
        // failure, it can't be called by the next test's export once they are gone.
        ExportJob::setEntryObserver({});
    }
};

QTEST_MAIN(TestExportJobs)
#include "tst_ExportJobs.moc"
