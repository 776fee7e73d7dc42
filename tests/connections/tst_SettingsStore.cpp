/*
 * Runs SettingsStore and CertManager against real files under a temporary home, with remembered
 * secrets kept in a map in memory. Before each test function or data row, init() picks a folder
 * name not used before and makes an empty secret store. A test may then call store() several times
 * to act as successive runs of the program over the same folder. Saves finish later than the call
 * that starts them, so a test calls waitForSaves() or destroys the store before it looks at the
 * files. The CertManager tests share one home folder instead, and so clear or overwrite the file
 * they work on.
 */
#include "certs/CertManager.h"
#include "connections/EncryptDecrypt.h"
#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "platform/JavaObjectWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// A secret store kept in memory, or one that never answers.
class MemorySecretStore : public SecretStore
{
public:
    // Public so that a test can look at what was stored without calling readSecret(), which would
    // raise the read count.
    QHash<QString, QString> secrets;
    // While this is false, each operation returns Unavailable and leaves the map as it is.
    bool available = true;
    // Counts attempts, also those that end in Unavailable or NotFound, because it is raised before
    // either check.
    int reads = 0;

    Status writeSecret(const QString &key, const QString &secret) override
    {
        if (!available)
            return Status::Unavailable;
        secrets.insert(key, secret);
        return Status::Ok;
    }
    // Writes to the out parameter only when the result is Ok, so a caller has to look at the
    // status before using it.
    Status readSecret(const QString &key, QString *secret) override
    {
        ++reads;
        if (!available)
            return Status::Unavailable;
        // Tells a key that was never stored from one stored with an empty secret; value() alone
        // would give an empty string for both.
        if (!secrets.contains(key))
            return Status::NotFound;
        *secret = secrets.value(key);
        return Status::Ok;
    }
    Status removeSecret(const QString &key) override
    {
        if (!available)
            return Status::Unavailable;
        // Removing a key that is not there also ends in Ok.
        secrets.remove(key);
        return Status::Ok;
    }
};

// A file that cannot be opened gives the same empty array as an empty file. Where the difference
// matters, tests ask QFile::exists() as well.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. The parent folder must exist already, so callers run
// ensureSettingsFolder() or mkpath() first. A failing QVERIFY here marks the test as failed but
// returns only from this helper, and the calling test goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are flushed when f goes out of scope, so a store created after put() returns sees
    // the complete file.
    f.write(bytes);
}

// The host name is derived from the connection name, "19" giving "h-19", so a test can check that
// more of a record than its name survived a save.
ConnectionPtr connection(const QString &name)
{
    auto c = std::make_shared<ConnectionDO>();
    c->setConnectionName(name);
    c->setHostName(QStringLiteral("h-") + name);
    return c;
}

// Keeps the order of the list, so comparing the result checks the order of the connections too.
QStringList names(const QList<ConnectionPtr> &list)
{
    QStringList n;
    for (const ConnectionPtr &c : list)
        n.append(c->getConnectionName());
    return n;
}
} // namespace

// The settings store: its files, backups, history, recent lists, value-editor
// tables and styles, and where remembered passwords go.
class TestSettingsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Shared by all stores of one test, so secrets outlive a store the way they would outlive a
    // run of the program.
    std::shared_ptr<MemorySecretStore> m_secrets;
    // Only a path: init() does not create the folder. Tests that place files before the first
    // store exists call ensureSettingsFolder(m_folder) themselves.
    QString m_folder;

    // Each call reads the same folder and secrets afresh, like a restart. Destroying the result
    // waits for its saves, so a single statement such as store()->saveAsync() has finished writing
    // when it ends.
    std::unique_ptr<SettingsStore> store() { return std::make_unique<SettingsStore>(m_folder, m_secrets); }

private Q_SLOTS:
    // Runs before the other slots, including the _data ones that build their rows from CertManager
    // paths, so none of them touches the real home of the user running the tests.
    void initTestCase() { CertManager::setHomeFolder(m_home.path()); }
    void init()
    {
        m_secrets = std::make_shared<MemorySecretStore>();
        // Static, so it keeps counting over tests and data rows: the first gets "settings-1", the
        // next "settings-2". Files left by one row cannot reach another, although m_home lives for
        // the whole run.
        static int n = 0;
        m_folder = m_home.path() + QStringLiteral("/settings-%1").arg(++n);
    }

    void settingsFolderLiesInTheRedirectedHome()
    {
        QCOMPARE(CertManager::settingsFolder(), m_home.path() + "/.morrick");
        QCOMPARE(CertManager::defaultTrustedKeystorePath(), m_home.path() + "/.morrick/cacert");
        QCOMPARE(CertManager::defaultClientKeystorePath(), m_home.path() + "/.morrick/clientcacert");
        QCOMPARE(CertManager::certificateSettingsFile(), m_home.path() + "/.morrick/.morrick.txt");
        // A newly built Preferences must start with the same passwords that CertManager reports as
        // defaults; a change to one side alone fails here.
        QCOMPARE(CertManager::defaultTrustedKeystorePassword(), Preferences().serverKeyStorePassword);
        QCOMPARE(CertManager::defaultClientKeystorePassword(), Preferences().clientKeyStorePassword);
    }

    void certificateSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        // The null array tells the test to write no file at all. Only in that case do all four
        // values come back as defaults.
        QTest::newRow("missing") << QByteArray() << QStringList{CertManager::defaultTrustedKeystorePath(),
                                                                CertManager::defaultClientKeystorePath(), "JKS", "JKS"};
        // CR LF, a lone CR and a lone LF each end a line, and anything after the fourth line is
        // dropped.
        QTest::newRow("mixed line ends, extra line") << QByteArray("/t\r\n/c\rJKS\nGKR\r\nignored")
                                                     << QStringList{"/t", "/c", "JKS", "GKR"};
        // Byte E9 is é in ISO 8859-1. With two lines in the file both keystore types stay unset;
        // the default "JKS" is not filled in for a file that merely ends early.
        QTest::newRow("latin1, two lines") << QByteArray("/t\xe9\n/c") << QStringList{QString::fromUtf8("/té"), "/c"};
        QTest::newRow("escapes") << QByteArray("/\\u041a\\u043B\n/c:\\users\\u12\nJKS\nJKS")
                                 << QStringList{QString::fromUtf8("/Кл"), "/c:\\users\\u12", "JKS", "JKS"};
    }

    // A path the ISO 8859-1 file cannot hold as it is comes back whole.
    void certificateSettingsKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("written");
        // ë is EB in ISO 8859-1, so it fits in one byte and needs no escape.
        QTest::newRow("latin1") << QString::fromUtf8("/home/zoë") << QByteArray("/home/zo\xeb");
        QTest::newRow("cyrillic") << QString::fromUtf8("/home/Ключи") << QByteArray("/home/\\u041A\\u043B\\u044E\\u0447\\u0438");
        // U+1F511 takes two UTF-16 units, D83D and DD11, and each is escaped separately. Reading
        // has to join them again.
        QTest::newRow("beyond the BMP") << QString::fromUtf8("/k/🔑") << QByteArray("/k/\\uD83D\\uDD11");
        QTest::newRow("text like an escape") << QStringLiteral("/k/\\u0041") << QByteArray("/k/\\u005Cu0041");
        // No backslash here is followed by u and four hex digits, so reading cannot mistake them
        // and they are written unchanged.
        QTest::newRow("other backslashes") << QStringLiteral("C:\\users\\k") << QByteArray("C:\\users\\k");
        // The file holds one value per line. A raw line feed in a path would push the values after
        // it down by one line.
        QTest::newRow("line break") << QStringLiteral("/k\nx") << QByteArray("/k\\u000Ax");
    }
    void certificateSettingsKeepEveryCharacter()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, written);
        CertManager::saveKeystoreSettings(path, QStringLiteral("/c"), QStringLiteral("JKS"), QStringLiteral("GKR"));
        QFile f(CertManager::certificateSettingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares exact bytes: four values joined by LF, with no line end after the last one.
        QCOMPARE(f.readAll(), written + "\n/c\nJKS\nGKR");
        const CertManager::KeystoreSettings s = CertManager::loadKeystoreSettings();
        QCOMPARE(s.trustedKeystorePath, std::optional<QString>(path));
        QCOMPARE(s.clientKeystorePath, std::optional<QString>(QStringLiteral("/c")));
        QCOMPARE(s.clientKeystoreType, std::optional<QString>(QStringLiteral("GKR")));
    }
    void certificateSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        QVERIFY(CertManager::ensureSettingsFolder());
        // The home folder is the same for all rows, so a file from an earlier row or test would
        // otherwise be read in the "missing" row.
        QFile::remove(CertManager::certificateSettingsFile());
        if (!file.isNull())
            put(CertManager::certificateSettingsFile(), file);
        const CertManager::KeystoreSettings s = CertManager::loadKeystoreSettings();
        // Listed in the order of the lines in the file: trusted path, client path, trusted type,
        // client type.
        const std::optional<QString> got[] = {s.trustedKeystorePath, s.clientKeystorePath, s.trustedKeystoreType,
                                             s.clientKeystoreType};
        // Values beyond the expected lines must be nullopt, which is not the same as an empty
        // string.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[i], i < lines.size() ? std::optional<QString>(lines[i]) : std::nullopt);
    }

    // The stand-alone certificate manager keeps a keystore password the
    // user saved without undoing what the main program saved while it ran.
    void keystorePasswordsGoOntoWhatIsOnDisk()
    {
        auto manager = store(); // what the manager read at its start
        {
            auto main = store();
            main->preferences().connectionsVector.append(connection(QStringLiteral("made meanwhile")));
            // Flipped so that it differs from the copy the manager holds in memory. If the manager
            // wrote out all its settings, the old flag would come back and the check below would
            // fail.
            main->preferences().showWelcomeScreen = !manager->preferences().showWelcomeScreen;
            main->saveAsync();
            main->waitForSaves();
        }
        manager->setClientKeyStorePassword(QStringLiteral("kept client"));
        // The first argument is the trusted keystore password; nullopt leaves it alone, and its
        // default is still found below. No waitForSaves() follows, so the password has to be
        // stored by the time this returns.
        manager->saveKeystorePasswordsOntoDisk(std::nullopt, QStringLiteral("kept client"));
        auto after = store();
        QCOMPARE(names(after->preferences().connectionsVector), QStringList{"made meanwhile"});
        QCOMPARE(after->preferences().showWelcomeScreen, !manager->preferences().showWelcomeScreen);
        QCOMPARE(after->getClientKeyStorePassword(), QStringLiteral("kept client"));
        QCOMPARE(after->getServerKeyStorePassword(), CertManager::defaultTrustedKeystorePassword());
        QVERIFY(!contents(after->settingsFilePath()).contains("kept client"));
    }

    void firstRunSamplesComeOnceAndStayDeleted()
    {
        auto s = store();
        QVERIFY(!QFile::exists(s->settingsFilePath()));
        // Asking for the list is what brings the samples in; no settings file exists at this
        // point.
        QCOMPARE(names(s->getConnections()), QStringList({"VantrelTest-NonSSL", "VantrelTest-SSL"}));
        const ConnectionPtr ssl = s->findConnection("VantrelTest-SSL");
        QVERIFY(ssl->isSsl() && ssl->isAnonymousAuthentication() && !ssl->isSavePassword());
        QCOMPARE(ssl->getPort(), QString("636"));
        QCOMPARE(ssl->getFilter(), QString("(objectclass=*)"));
        QCOMPARE(s->getConnections().size(), 2); // not added twice
        QVERIFY(s->deleteConnection("VantrelTest-NonSSL"));
        QVERIFY(s->deleteConnection("VantrelTest-SSL"));
        // The result tells whether a connection of that name was there to delete.
        QVERIFY(!s->deleteConnection("VantrelTest-SSL"));
        s.reset(); // waits for the saves
        auto again = store();
        // A list that was saved empty is not a first run, so the samples stay away.
        QVERIFY(again->getConnections().isEmpty());
        // With no connections at all the lookup gives null. In a list that is not empty an unknown
        // name gives a connection instead, as connectionLookups() shows.
        QVERIFY(!again->findConnection("anything"));
    }

    void filesAreOwnerOnly()
    {
        auto s = store();
        s->addSqlHistory({"t", "c", "select", "", "ok"});
        // Two saves, because the backup holds the previous save and the first one has nothing to
        // back up.
        s->saveAsync();
        s->saveAsync();
        s->waitForSaves();
        // The mask keeps the owner, group and other bits and drops the "user" bits, which Qt
        // reports for the current user. What remains must be 0700 for the folder and 0600 for the
        // files.
        QCOMPARE(QFile::permissions(m_folder) & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString &f : {s->settingsFilePath(), s->backupFilePath(), s->historyFilePath()})
            QCOMPARE(QFile::permissions(f) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void backupHoldsThePreviousSave()
    {
        auto s = store();
        s->setCurrentConnectionName("first");
        s->saveAsync();
        s->setCurrentConnectionName("second");
        s->saveAsync();
        s->waitForSaves();
        QCOMPARE(SettingsStore::loadPreferences(s->backupFilePath(), {}).currentConnectionName, QString("first"));
        QCOMPARE(SettingsStore::loadPreferences(s->settingsFilePath(), {}).currentConnectionName, QString("second"));

        // With the settings file gone, the backup is what loads.
        QFile::remove(s->settingsFilePath());
        QCOMPARE(store()->getCurrentConnectionName(), QString("first"));
    }

    // What loads when "connections.dat" or its backup cannot be read, what
    // the user is told, and that no save destroys the copy that loaded.
    void unreadableSettingsFiles_data()
    {
        QTest::addColumn<QString>("main"); // "good", "truncated", "garbage" or "missing"
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("loaded"); // the connection listed after the load, "" for defaults
        QTest::addColumn<int>("keptAside");
        // "backup" in the third column is the name of the connection inside the backup file, which
        // shows which of the two files was loaded.
        QTest::newRow("truncated file, good backup") << "truncated" << "good" << "backup" << 1;
        QTest::newRow("garbage file, good backup") << "garbage" << "good" << "backup" << 1;
        QTest::newRow("truncated file, no backup") << "truncated" << "missing" << "" << 1;
        QTest::newRow("both unreadable") << "garbage" << "truncated" << "" << 2;
        QTest::newRow("no file, unreadable backup") << "missing" << "garbage" << "" << 1;
        // While the main file loads, a bad backup is neither kept aside nor reported, and the
        // saves further down replace it.
        QTest::newRow("good file, unreadable backup") << "good" << "garbage" << "main" << 0;
    }
    void unreadableSettingsFiles()
    {
        QFETCH(QString, main);
        QFETCH(QString, backup);
        QFETCH(QString, loaded);
        QFETCH(int, keptAside);
        QVERIFY(CertManager::ensureSettingsFolder(m_folder));
        // Builds the bytes of a settings file with one connection, whose name later reveals which
        // file was read.
        const auto bytesFor = [](const QString &kind, const QString &connectionName) {
            Preferences p;
            p.connectionsVector.append(connection(connectionName));
            const QByteArray good = SettingsStore::encodePreferences(p);
            if (kind == "good")
                return good;
            // Half of a valid file: it begins correctly and then ends too early, as after an
            // interrupted write.
            if (kind == "truncated")
                return good.left(good.size() / 2);
            // The explicit length is needed because of the zero byte; without it the array would
            // stop after the first two bytes.
            return QByteArray("\xac\xed\x00\x05garbage", 11);
        };
        const QString mainPath = m_folder + "/connections.dat";
        const QString backupPath = m_folder + "/connections.dat.bak";
        // Remembers what was put at each path, so that a file kept aside can be compared with its
        // original bytes.
        QHash<QString, QByteArray> written;
        if (main != "missing")
            put(mainPath, written[mainPath] = bytesFor(main, "main"));
        if (backup != "missing")
            put(backupPath, written[backupPath] = bytesFor(backup, "backup"));

        // Declared before the store, and so destroyed after it: the receiver below holds a
        // reference to this list for as long as the store lives.
        QList<QPair<QString, QString>> notices;
        auto s = store();
        // The store read its files when it was built, before it had a receiver, so a notice from
        // that load must be held until one is set.
        s->setNoticeReceiver([&](const QString &title, const QString &text) { notices.append({title, text}); });
        s->preferences().variable1 = true; // no samples in the lists compared below
        QCOMPARE(names(s->getConnections()), loaded.isEmpty() ? QStringList() : QStringList{loaded});

        // Every unreadable file is kept aside with its bytes, and the user is
        // told once, in words that name it and what was loaded instead.
        const QStringList kept = s->keptAsideFiles();
        QCOMPARE(kept.size(), keptAside);
        for (const QString &file : kept) {
            // The name kept aside is the original plus ".corrupt", so
            // "connections.dat.bak.corrupt" leads back to "connections.dat.bak". Cutting at the
            // suffix also works when a number follows it.
            const QString original = file.left(file.lastIndexOf(".corrupt"));
            QCOMPARE(contents(file), written.value(original));
            QVERIFY(!QFile::exists(original));
        }
        // Two unreadable files still make one notice, and that notice has to name both.
        QCOMPARE(notices.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QCOMPARE(notices[0].first, SettingsStore::unreadableSettingsTitle());
            for (const QString &file : kept)
                QVERIFY2(notices[0].second.contains(file), qPrintable(notices[0].second));
            // The defaults are mentioned exactly when neither file could be loaded.
            QCOMPARE(notices[0].second.contains("default settings"), loaded.isEmpty());
            if (loaded == "backup")
                QVERIFY(notices[0].second.contains("loaded from \"" + backupPath + "\""));
        }

        // Two saves later the settings that loaded are still on disk, in the
        // file and in its backup.
        s->saveConnectionAsync(connection("added"));
        s->saveAsync();
        s->waitForSaves();
        SettingsStore::LoadReport report;
        QStringList expected = loaded.isEmpty() ? QStringList() : QStringList{loaded};
        expected << "added";
        QCOMPARE(names(SettingsStore::loadPreferences(mainPath, {}, &report).connectionsVector), expected);
        // Without this check a damaged main file could pass unnoticed, since the list alone does
        // not tell how the load went.
        QVERIFY(report.unreadable.isEmpty());
        QCOMPARE(names(SettingsStore::loadPreferences(backupPath, {}, &report).connectionsVector), expected);
        QVERIFY(report.unreadable.isEmpty());
        for (const QString &file : kept)
            QVERIFY(QFile::exists(file));
    }

    void aSecondUnreadableFileKeepsTheFirst()
    {
        QVERIFY(CertManager::ensureSettingsFolder(m_folder));
        const QString mainPath = m_folder + "/connections.dat";
        put(mainPath, "first unreadable");
        // The temporary store moves the first bad file to ".corrupt" while loading and then writes
        // a good one. It waits for that save before it is destroyed, so the next put() cannot be
        // overwritten by it.
        store()->saveAsync();
        put(mainPath, "second unreadable");
        auto s = store();
        // The plain name is taken, so a number is added instead of replacing the earlier copy.
        QCOMPARE(s->keptAsideFiles(), QStringList{mainPath + ".corrupt-2"});
        QCOMPARE(contents(mainPath + ".corrupt"), QByteArray("first unreadable"));
        QCOMPARE(contents(mainPath + ".corrupt-2"), QByteArray("second unreadable"));
    }

    void saveConnectionAsyncAddsAtOnceAndSavesInOrder()
    {
        auto s = store();
        for (int i = 0; i < 20; ++i) {
            s->saveConnectionAsync(connection(QString::number(i)));
            // The connection is in the list in memory at once, whether or not its save has
            // finished.
            QVERIFY(s->connectionExists(QString::number(i)));
        }
        s->waitForSaves();
        const Preferences onDisk = SettingsStore::loadPreferences(s->settingsFilePath(), {});
        QCOMPARE(onDisk.connectionsVector.size(), 20);
        QCOMPARE(onDisk.connectionsVector.last()->getHostName(), QString("h-19"));
        // The backup comes from the save before the last, made when there were 19 connections.
        // Merged saves, or saves that took the list only when they ran, would give another number.
        QCOMPARE(SettingsStore::loadPreferences(s->backupFilePath(), {}).connectionsVector.size(), 19);
    }

    void connectionLookups()
    {
        auto s = store();
        s->preferences().variable1 = true; // no samples
        QVERIFY(!s->findConnection("x"));
        s->saveConnectionAsync(connection("a"));
        s->saveConnectionAsync(connection("b"));
        QCOMPARE(s->findConnection("a")->getConnectionName(), QString("a"));
        // An unknown name gives the last connection, here "b", and not null. connectionExists() is
        // the exact test, and it minds upper and lower case.
        QCOMPARE(s->findConnection("zzz")->getConnectionName(), QString("b"));
        QVERIFY(!s->connectionExists("A"));
        // Twelve calls name eleven hosts, host0 to host10 and then host0 again. The list stops at
        // ten, newest first, and holds host0 once.
        for (int i = 0; i < 12; ++i)
            s->addRecentHostName(QString("host%1").arg(i % 11));
        const QStringList hosts = s->getRecentHostNames();
        QCOMPARE(hosts.size(), 10);
        QCOMPARE(hosts.first(), QString("host0"));
        QCOMPARE(hosts.count("host0"), 1);
    }

    void historyKeepsFiftyWithThisRunFirst()
    {
        auto s = store();
        // Rows "0" to "52". Only the last fifty, "3" to "52", come back in the next run.
        for (int i = 0; i < 53; ++i)
            s->addSqlHistory({QString::number(i), "c", "old", "", "ok"});
        s->saveAsync();
        s.reset();
        auto next = store();
        // Added before the older history has been read; loading must put the old rows behind this
        // one and not replace it.
        next->addSqlHistory({"new", "c", "select", "", "ok"});
        QVERIFY(!next->isHistoryLoaded());
        next->loadHistory();
        QVERIFY(next->isHistoryLoaded());
        const QList<SqlHistoryDO> rows = next->getSqlHistory();
        // One row of this run plus the fifty from disk. Loading does not trim the list in memory;
        // the limit of fifty shows in the file after the next save.
        QCOMPARE(rows.size(), 51);
        QCOMPARE(rows[0].dateAndTime, QString("new"));
        QCOMPARE(rows[1].dateAndTime, QString("52")); // the most recent of the older run
        QCOMPARE(rows.last().dateAndTime, QString("3"));
        next->saveAsync();
        next->waitForSaves();
        QCOMPARE(SettingsStore::decodeHistory(contents(next->historyFilePath())).sqlHistoryList.size(), 50);
    }

    void corruptHistoryIsKeptAsideAndReplaced()
    {
        QVERIFY(CertManager::ensureSettingsFolder(m_folder));
        put(m_folder + "/history.dat", "nonsense");
        // Occupies the first name for a file kept aside, so the new one has to become
        // ".corrupt-2".
        put(m_folder + "/history.dat.corrupt", "an older one");
        auto s = store();
        QStringList notices;
        s->setNoticeReceiver([&](const QString &, const QString &text) { notices.append(text); });
        s->addSqlHistory({"t", "c", "select", "", "ok"});
        s->saveAsync();
        s->saveAsync();
        s->waitForSaves();
        // Still one row after two saves: the second save must not add this run's row again to what
        // the first one wrote.
        QCOMPARE(SettingsStore::decodeHistory(contents(s->historyFilePath())).sqlHistoryList.size(), 1);
        QCOMPARE(contents(m_folder + "/history.dat.corrupt-2"), QByteArray("nonsense"));
        QCOMPARE(contents(m_folder + "/history.dat.corrupt"), QByteArray("an older one"));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0].contains(m_folder + "/history.dat.corrupt-2"));
    }

    // A history file that is there but cannot be opened is not skipped and
    // then written over: it is kept aside (or, when it cannot be moved, left
    // alone and never written), and the user is told.
    void historyThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("movable");
        QTest::newRow("a folder in its place") << "folder" << true;
        QTest::newRow("no read permission") << "unreadable" << true;
        // Renaming a file needs write permission on its folder, so here the history cannot be
        // moved aside.
        QTest::newRow("no read permission, folder read-only") << "locked" << false;
    }
    void historyThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(bool, movable);
        // Root may read and move files whatever their permissions are, so these rows could not set
        // up their case. The "folder" row needs no permissions and runs for root too.
        if (kind != QLatin1String("folder") && ::geteuid() == 0)
            QSKIP("permissions do not hold for root");
        QVERIFY(CertManager::ensureSettingsFolder(m_folder));
        const QString history = m_folder + "/history.dat";
        HistoryListDO older;
        older.sqlHistoryList.append({"older", "c", "select 1", "", "ok"});
        const QByteArray olderBytes = SettingsStore::encodeHistory(older);
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(history));
            put(history + "/inside", olderBytes);
        } else {
            put(history, olderBytes);
            // Write-only, so the file cannot be read but could still be overwritten, which is the
            // loss this test watches for.
            QVERIFY(QFile::setPermissions(history, QFileDevice::WriteOwner));
        }
        const auto folderPermissions = QFile::permissions(m_folder);
        auto s = store();
        s->waitForSaves();
        QStringList notices;
        s->setNoticeReceiver([&](const QString &title, const QString &text) { notices.append(title + ": " + text); });
        s->addSqlHistory({"t", "c", "select 2", "", "ok"});
        // Read and execute stay, so paths inside the folder still resolve, but nothing in it can
        // be created or renamed.
        if (kind == QLatin1String("locked"))
            QVERIFY(QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        s->saveAsync();
        s->waitForSaves();
        // Given back before any check, because a failing check leaves the function at once and a
        // folder without write permission could not be emptied at clean-up.
        QFile::setPermissions(m_folder, folderPermissions);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].startsWith(SettingsStore::unreadableSettingsTitle() + ": The SQL history \"" + history),
                 qPrintable(notices[0]));
        if (movable) {
            const QString kept = history + ".corrupt";
            QCOMPARE(s->keptAsideFiles(), QStringList{kept});
            QVERIFY2(notices[0].contains(kept), qPrintable(notices[0]));
            if (kind == QLatin1String("folder")) {
                QCOMPARE(contents(kept + "/inside"), olderBytes);
            } else {
                // The file kept aside may still be write-only like the original, so it is made
                // readable before its bytes are compared.
                QFile::setPermissions(kept, readable);
                QCOMPARE(contents(kept), olderBytes);
            }
            // This run's history starts the new file.
            const QList<SqlHistoryDO> rows = SettingsStore::decodeHistory(contents(history)).sqlHistoryList;
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].sqlText, QString("select 2"));
        } else {
            QVERIFY(s->keptAsideFiles().isEmpty());
            QVERIFY2(notices[0].contains("left as it is"), qPrintable(notices[0]));
            QFile::setPermissions(history, readable);
            QCOMPARE(contents(history), olderBytes);
            // Not at the next save either.
            s->saveAsync();
            s->waitForSaves();
            // The folder is writable and the file readable again by now, yet the bytes must not
            // change: once the history has been left alone, the store keeps to that at later
            // saves.
            QCOMPARE(contents(history), olderBytes);
        }
    }

    void recentLists()
    {
        auto s = store();
        // A connection without any lists gives a list with one empty entry, not an empty list.
        QCOMPARE(s->getCsvFileNames("never"), QStringList{""});
        QVERIFY(!s->getTextFilter("never"));
        s->resetConnectionLists("never");
        // Neither the lookups nor the reset may create an entry for a connection that has none.
        QVERIFY(!s->preferences().connectionSpecificMap.contains("never"));

        const QStringList modes = s->getReturningAttributes("c");
        QCOMPARE(modes.first(), QString("Select from the List ........"));
        QCOMPARE(modes.last(), QString("All User Attributes with DN"));
        s->addReturningAttributes("c", "cn,sn");
        // The added entry counts towards a limit of five, and the last of the earlier entries
        // drops out to make room.
        QCOMPARE(s->getReturningAttributes("c").size(), 5);
        QVERIFY(!s->getReturningAttributes("c").contains("All User Attributes with DN"));

        // A filter is stored with a second text for its row; getFilters() gives the one and
        // getRawFilters() the other.
        s->addFilter("c", "(cn=a)", "row a");
        s->addSearchBase("c", "dc=example,dc=com");
        s->addExcelFileName("c", "out.xlsx");
        s->setTextFilter("c", "text");
        QCOMPARE(s->getFilters("c"), QStringList{"(cn=a)"});
        QCOMPARE(s->getRawFilters("c"), QStringList{"row a"});
        // Empties the filters and search bases. The file names and the text filter of the
        // connection are left alone.
        s->resetConnectionLists("c");
        QVERIFY(s->getFilters("c").isEmpty() && s->getSearchBases("c").isEmpty());
        QCOMPARE(s->getReturningAttributes("c").size(), 5);
        QCOMPARE(s->getExcelFileNames("c"), QStringList{"out.xlsx"});
        QCOMPARE(s->getTextFilter("c"), std::optional<QString>("text"));
    }

    void flagSettersOnlyClear()
    {
        auto s = store();
        // The setter turns the flag off even though it is given true. isConfirmMove(), whose
        // setter is not called, is still true.
        s->setConfirmDelete(true);
        s->setShowSslTip(true);
        QVERIFY(!s->isConfirmDelete() && !s->isShowSslTip() && s->isConfirmMove());
    }

    void keystorePasswords()
    {
        auto s = store();
        const QString def = CertManager::defaultTrustedKeystorePassword();
        QCOMPARE(s->getServerKeyStorePassword(), def);
        s->setServerKeyStorePassword(def);
        // The field in memory holds an encoded form, even for the default password, and the getter
        // decodes it.
        QVERIFY(s->preferences().serverKeyStorePassword != def); // the stored form
        QCOMPARE(s->getServerKeyStorePassword(), def);
        // A value that cannot be decoded makes the getter fall back to the default password.
        s->preferences().serverKeyStorePassword = "undecodable!";
        QCOMPARE(s->getServerKeyStorePassword(), def);

        s->setServerKeyStorePassword("changed");
        s->saveAsync();
        s->waitForSaves();
        QCOMPARE(m_secrets->secrets.value("keystore:trusted"), QString("changed"));
        // Not even the encoded form may reach the settings file; the password itself is found only
        // under its key in the secret store.
        QVERIFY(!contents(s->settingsFilePath()).contains(s->preferences().serverKeyStorePassword.toLatin1()));
        s.reset();
        QCOMPARE(store()->getServerKeyStorePassword(), QString("changed"));
        QCOMPARE(store()->getClientKeyStorePassword(), CertManager::defaultClientKeystorePassword());
    }

    void savedPasswordGoesToTheSecretStore()
    {
        auto s = store();
        auto c = connection("prod");
        c->setSavePassword(true);
        c->setPassword("t0p-secret");
        auto other = connection("nosave");
        // Has a password but no wish to save it, so it must appear neither in the secret store nor
        // in the file.
        other->setPassword("typed");
        s->saveConnectionAsync(c);
        s->saveConnectionAsync(other);
        s->waitForSaves();
        QCOMPARE(m_secrets->secrets.value("connection:prod"), QString("t0p-secret"));
        QVERIFY(!m_secrets->secrets.contains("connection:nosave"));
        const QByteArray file = contents(s->settingsFilePath());
        // Looks for the encoded form as well as the clear text.
        QVERIFY(!file.contains("t0p-secret") && !file.contains(c->storedPasswordForm().toLatin1()));
        QVERIFY(!file.contains("typed"));
        s.reset();

        auto again = store();
        const ConnectionPtr prod = again->findConnection("prod");
        QVERIFY(prod->getPassword().isEmpty()); // read when needed, not at start-up
        again->fillSavedPassword(*prod);
        QCOMPARE(prod->getPassword(), QString("t0p-secret"));
        QVERIFY(again->findConnection("nosave")->getPassword().isEmpty());
        // A deleted connection's password leaves the secret store too.
        QVERIFY(again->deleteConnection("prod"));
        again->waitForSaves();
        QVERIFY(!m_secrets->secrets.contains("connection:prod"));
    }

    void secretsAreReadWhenNeededNotAtStartUp()
    {
        {
            auto s = store();
            for (const char *name : {"a", "b", "gone"}) {
                auto c = connection(name);
                c->setSavePassword(true);
                c->setPassword(QStringLiteral("pw-") + name);
                s->saveConnectionAsync(c);
            }
            s->setServerKeyStorePassword("trusted-pw");
            s->saveAsync();
        }
        // Three connection passwords and the trusted keystore password. The block above has
        // destroyed its store, so its saves are finished.
        QCOMPARE(m_secrets->secrets.size(), 4);
        m_secrets->reads = 0;

        // Starting and saving read nothing and keep every secret.
        auto s = store();
        s->saveAsync();
        s->waitForSaves();
        // Saving must cope with secrets it has not read yet: they stay in the secret store
        // untouched and are not taken for empty ones.
        QCOMPARE(m_secrets->reads, 0);
        QCOMPARE(m_secrets->secrets.size(), 4);

        // Each is read once, the first time it is needed.
        const ConnectionPtr a = s->findConnection("a");
        s->fillSavedPassword(*a);
        s->fillSavedPassword(*a);
        QCOMPARE(a->getPassword(), QString("pw-a"));
        QCOMPARE(s->getServerKeyStorePassword(), QString("trusted-pw"));
        QCOMPARE(s->getServerKeyStorePassword(), QString("trusted-pw"));
        // One read for connection "a" and one for the keystore; the repeated calls are answered
        // from memory.
        QCOMPARE(m_secrets->reads, 2);

        // A deleted connection's secret goes even though it was never read;
        // one renamed after its read moves to the new name.
        a->setConnectionName("renamed");
        QVERIFY(s->deleteConnection("gone"));
        s->waitForSaves();
        // Moving the secret to the new name uses the value read before, and deleting "gone" needs
        // no read.
        QCOMPARE(m_secrets->reads, 2);
        // Compared as sets because a QHash has no fixed order. "b" was never read in this run and
        // must still be there.
        QCOMPARE(QSet<QString>(m_secrets->secrets.keyBegin(), m_secrets->secrets.keyEnd()),
                 QSet<QString>({"connection:renamed", "connection:b", "keystore:trusted"}));
        QCOMPARE(m_secrets->secrets.value("connection:renamed"), QString("pw-a"));
    }

    void oldStoredFormIsReadAndMoved()
    {
        // A settings file of an older version, with the stored form inside.
        Preferences old;
        old.variable1 = true;
        old.connectionsVector.append(connection("legacy"));
        // toJava() hands out pointers to const objects; the casts allow the tree to be changed
        // before it is written.
        auto root = std::const_pointer_cast<JavaObject>(old.toJava());
        auto vector = root->refField("connectionsVector");
        // A Java Vector keeps its items in the array "elementData", so the first reference is the
        // one connection added above.
        auto record = std::const_pointer_cast<JavaObject>(vector->refField("elementData")->refs[0]);
        record->setValue("savePassword", true);
        record->setRef("savedPassword", JavaObject::makeString(EncryptDecrypt::encryptPassword("from-old-file")));
        QVERIFY(CertManager::ensureSettingsFolder(m_folder));
        put(m_folder + "/connections.dat", JavaObjectWriter::write(root));

        auto s = store();
        // A password found in the old form is there right after loading, without
        // fillSavedPassword().
        QCOMPARE(s->findConnection("legacy")->getPassword(), QString("from-old-file"));
        s->saveAsync();
        s->waitForSaves();
        QCOMPARE(m_secrets->secrets.value("connection:legacy"), QString("from-old-file"));
        // The save that moves the password to the secret store also has to remove its encoded form
        // from the file.
        QVERIFY(!contents(s->settingsFilePath()).contains(EncryptDecrypt::encryptPassword("from-old-file").toLatin1()));
        s.reset();
        auto next = store();
        const ConnectionPtr legacy = next->findConnection("legacy");
        next->fillSavedPassword(*legacy);
        QCOMPARE(legacy->getPassword(), QString("from-old-file"));
    }

    void withoutASecretStoreTheUserIsToldOnce()
    {
        m_secrets->available = false;
        auto s = store();
        QStringList notices;
        s->setNoticeReceiver([&](const QString &, const QString &text) { notices.append(text); });
        auto c = connection("prod");
        c->setSavePassword(true);
        c->setPassword("pw-123");
        s->saveConnectionAsync(c);
        s->saveAsync();
        s->waitForSaves();
        // Two saves fail to reach the secret store, but there is just one notice.
        QCOMPARE(notices, QStringList{SettingsStore::secretStoreUnavailableNotice()});
        QVERIFY(!contents(s->settingsFilePath()).contains("pw-123"));
        QCOMPARE(c->getPassword(), QString("pw-123")); // kept for this run
        s.reset();
        // The next run asks for it.
        m_secrets->available = true;
        QVERIFY(store()->findConnection("prod")->getPassword().isEmpty());
    }

    void valueEditorLookups_data()
    {
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("type");
        const QString dn = "1.3.6.1.4.1.1466.115.121.1.12";
        // The attribute name goes before the syntax: the DN syntax given here would otherwise
        // choose the DN editor.
        QTest::newRow("userPassword, any syntax") << dn << "userPassword" << "Password Editor" << "userPassword";
        QTest::newRow("operational") << dn << "modifyTimestamp" << "Operational" << "Operational";
        QTest::newRow("by syntax") << dn << "manager" << "DN Editor" << "DN";
        QTest::newRow("unknown syntax") << "1.2.3" << "manager" << "" << "";
        // Syntaxes are matched as whole strings, so a length suffix such as "{64}" makes a known
        // one unknown.
        QTest::newRow("oid with suffix") << dn + "{64}" << "manager" << "" << "";
        // The name matches in any case, and the type comes back in the spelling of the table,
        // "jpegPhoto".
        QTest::newRow("attribute in any case") << "" << "JPEGPHOTO" << "Image Editor" << "jpegPhoto";
        // Without an attribute name even a known syntax finds no editor.
        QTest::newRow("no attribute") << dn << "" << "" << "";
        QTest::newRow("boolean") << "1.3.6.1.4.1.1466.115.121.1.7" << "x" << "Boolean Editor" << "Boolean";
        QTest::newRow("control oid") << "1.2.840.113556.1.4.473" << "x" << "Text Editor"
                                     << "Server Side Sort Control Request";
    }
    void valueEditorLookups()
    {
        auto s = store();
        QFETCH(QString, syntax);
        QFETCH(QString, attribute);
        // QTEST compares with the named column of the current row, so "editor" and "type" need no
        // QFETCH.
        QTEST(s->getValueEditorName(syntax, attribute), "editor");
        QTEST(s->getTypeDescription(syntax, attribute), "type");
    }

    void valueEditorTables()
    {
        auto s = store();
        QCOMPARE(s->getSyntaxEditors().size(), 65);
        QCOMPARE(s->getAttributeEditors().size(), 5);
        const QList<EditorDescription> syntaxRows = s->getSyntaxEditors();
        QCOMPARE(syntaxRows[0].description, QString("Access Point"));
        s->preferences().attributeEditors.insert("cn", EditorDescription("cn", "cn", "DN Editor", true));
        // Building fills the table only when it is empty, so the row inserted above survives.
        s->buildAttributeEditors(); // not empty: nothing
        QCOMPARE(s->getValueEditorName("", "CN"), QString("DN Editor"));
        // "Restore Defaults": both emptied, then built again.
        s->preferences().attributeEditors.clear();
        // Emptied first because building leaves a table with rows alone; without this the user's
        // "cn" row would still be there.
        s->preferences().syntaxEditors.clear();
        s->buildSyntaxEditors();
        s->buildAttributeEditors();
        QCOMPARE(s->getAttributeEditors().size(), 5);
        QCOMPARE(s->getValueEditorName("", "cn"), QString(""));
    }

    void attributeColoursAndFonts_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("font"); // empty: no font of its own
        // The number is an index into the colours set in the test. The rows fix the order of the
        // rules: objectClass, operational, required, new, and optional when nothing else fits.
        QTest::newRow("objectClass whatever its flags") << "objectClass" << true << true << 0 << "objectClassBoldFont";
        QTest::newRow("operational even when required") << "creatorsName" << true << false << 3
                                                        << "operationalAttributeBoldItalicFont";
        QTest::newRow("required") << "cn" << true << true << 1 << "requiredAttributeBoldFont";
        QTest::newRow("new") << "cn" << false << true << 4 << "newAttributeBoldItalicFont";
        QTest::newRow("optional") << "cn" << false << false << 2 << "";
    }
    void attributeColoursAndFonts()
    {
        auto s = store();
        QFETCH(QString, attribute);
        QFETCH(bool, required);
        QFETCH(bool, isNew);
        QFETCH(int, colour);
        QFETCH(QString, font);
        QList<QColor> colours;
        // Colour i has i in all three channels, so the colour that comes back tells which index
        // was used; index 5 is for the size limit.
        for (int i = 0; i < 6; ++i)
            colours.append(QColor(i, i, i));
        s->setAttributeColors(colours);
        QCOMPARE(s->getAttributeColor(attribute, required, isNew), QColor(colour, colour, colour));
        QCOMPARE(s->getSizeLimitColor(), QColor(5, 5, 5));
        const std::optional<QFont> f = s->getAttributeFont(attribute, 9, required, isNew);
        // No font at all compares equal to the empty string in the row.
        QCOMPARE(f ? f->family() : QString(), font);
        if (f) {
            QCOMPARE(f->pointSize(), 9);
            QCOMPARE(f->bold(), true);
            // Each expected font name that contains "Italic" belongs to an italic font, so the
            // name also tells the style.
            QCOMPARE(f->italic(), font.contains("Italic"));
        }
        // With none of its style flags set, the size limit message has no font of its own; turning
        // on italic below is enough to get one.
        QVERIFY(!s->getSizeLimitFont(9));
        s->preferences().errorSizeLimitItalic = true;
        QCOMPARE(s->getSizeLimitFont(9)->family(), QString("sizelimitItalicFont"));
    }
};

// The .moc file is included at the end because a class with Q_OBJECT is defined in this .cpp file
// and its generated code needs the full class.
QTEST_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
