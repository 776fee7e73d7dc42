/*
 * Keeps the saved connections, recent lists, value editors, styles and SQL history in memory, and
 * writes them as serialized Java objects to a settings file with one backup and to a history file.
 * Passwords take another path: they go to a secret store, are read from it on first need, and are
 * brought in line with the records before the settings are encoded. Each save encodes its bytes on
 * the calling thread and writes them on a thread that first joins the save before it, so files are
 * written in call order. The constructor loads, sets unreadable files aside, fills empty editor
 * tables and notes which passwords are still unread, in that order. Notices raised before a
 * receiver is set wait in a queue.
 */
#include "connections/SettingsStore.h"

#include "certs/CertManager.h"
#include "connections/EncryptDecrypt.h"
#include "connections/StaticText.h"
#include "platform/JavaObjectReader.h"
#include "platform/JavaObjectWriter.h"
#include "platform/KeychainSecretStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {
// Applied to the settings, backup and history files as well as to unreadable files kept aside,
// since all of them describe the user's servers and activity.
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Keys of the two keystore passwords in the secret store. Changing one leaves a password saved
// under the old key unreachable.
const QString trustedKeystoreKey = QStringLiteral("keystore:trusted");
const QString clientKeystoreKey = QStringLiteral("keystore:client");

// The prefix keeps the two kinds of keys apart: a connection named "trusted" gets
// "connection:trusted", which cannot clash with "keystore:trusted". The key follows the name, so a
// renamed connection has a new key and storeSecrets has to remove the old one.
QString connectionKey(const QString &name)
{
    return QStringLiteral("connection:") + name;
}

// Attributes treated as operational whatever their syntax or the editor tables say.
// isOperationalAttribute compares without regard to case, so the spelling here is free.
const QStringList operationalNames{
    QStringLiteral("createTimeStamp"), QStringLiteral("creatorsName"),     QStringLiteral("entryFlags"),
    QStringLiteral("federationBoundary"), QStringLiteral("localEntryID"),  QStringLiteral("modifiersName"),
    QStringLiteral("modifyTimeStamp"), QStringLiteral("structuralObjectClass"), QStringLiteral("subordinateCount"),
    QStringLiteral("subschemaSubentry")};

// One default row of the syntax editor table, held as plain Latin-1 literals and turned into an
// EditorDescription by builtInRowOf.
struct BuiltInRow
{
    // The syntax OID. It is both the key in syntaxEditors and the text that editorRow looks up, so
    // it must match the OID exactly.
    const char *key;
    const char *description;
    const char *editor;
};

// Defaults for LDAP syntaxes. buildSyntaxEditors copies them only into an empty table, so a row
// added here does not show up for a user whose settings file already holds syntax rows;
// builtInEditor does see it.
const BuiltInRow builtInSyntaxRows[] = {
    {"1.3.6.1.4.1.1466.115.121.1.1", "ACI Item", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.2", "Access Point", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.3", "Attribute Type Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.4", "Audio", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.5", "Binary", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.6", "Bit String", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.7", "Boolean", "Boolean Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.8", "Certificate", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.9", "Certificate List", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.10", "Certificate Pair", "File/Hex Dialog"},
    {"1.3.6.1.4.1.1466.115.121.1.11", "Country String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.12", "DN", "DN Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.13", "Data Quality Syntax", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.14", "Delivery Method", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.15", "Directory String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.16", "DIT Content Rule Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.17", "DIT Structure Rule Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.18", "DL Submit Permission", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.19", "DSA Quality Syntax", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.20", "DSE Type", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.22", "Facsimile Telephone Number", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.23", "Fax", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.24", "Generalized Time", "Generalized Time Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.25", "Guide", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.26", "IA5 String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.27", "Integer", "Integer Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.28", "JPEG", "Image Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.29", "Master And Shadow Access Points", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.30", "Matching Rule Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.32", "Mail Preference", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.33", "MHS OR Address", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.34", "Name And Optional UID", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.35", "Name Form Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.36", "Numeric String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.37", "Object Class Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.38", "OID", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.39", "Other Mailbox", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.40", "Octet String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.41", "Postal Address", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.42", "Protocol Information", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.43", "Presentation Address", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.44", "Printable String", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.45", "Subtree Specification", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.46", "Supplier Information", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.47", "Supplier Or Consumer", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.48", "Supplier And Consumer", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.49", "Supported Algorithm", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.50", "Telephone Number", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.51", "Teletex Terminal Identifier", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.52", "Telex Number", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.53", "UTC Time", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.54", "LDAP Syntax Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.55", "Modify Rights", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.56", "LDAP Schema Definition", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.57", "LDAP Schema Description", "Text Editor"},
    {"1.3.6.1.4.1.1466.115.121.1.58", "Substring Assertion", "Text Editor"},
    {"1.2.840.113556.1.4.473", "Server Side Sort Control Request", "Text Editor"},
    {"1.2.840.113556.1.4.474", "Server Side Sort Control Response", "Text Editor"},
    {"2.16.840.1.113730.3.4.2", "ManageDsaIT Control Request", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.6", "Case Ignore List", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.12", "Tagged Data", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.13", "Octet List", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.22", "Counter", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.23", "Tagged Name", "Text Editor"},
    {"2.16.840.1.113719.1.1.5.1.25", "Typed Name", "Text Editor"},
};

// One default row of the attribute editor table. It has a syntax text besides its key because the
// key is a folded attribute name and not what the row shows as its syntax.
struct BuiltInAttributeRow
{
    // Must be lower case: editorRow folds the attribute name before the lookup, so "userPassword"
    // finds "userpassword", while a key with capitals would not be found.
    const char *key;
    const char *description;
    const char *syntax;
    const char *editor;
};

// These rows win over the syntax table in editorRow, which is how single attributes get an editor
// that their syntax alone would not give them.
const BuiltInAttributeRow builtInAttributeRows[] = {
    {"userpassword", "userPassword", "userpassword", "Password Editor"},
    {"objectclass", "ObjectClass", "objectClass", "Text Editor"},
    {"jpegphoto", "jpegPhoto", "jpegPhoto", "Image Editor"},
    {"photo", "photo", "photo", "Image Editor"},
    {"unknowntype", "Text", "unknownType", "Text Editor"},
};

// The class descriptions both decoders give the stream reader: the record types of the settings
// and history files, and the Java containers, colors and arrays that carry them.
QList<JavaClassDescPtr> settingsClasses()
{
    return {Preferences::javaClass(),       ConnectionDO::javaClass(),       ConnectionPreferences::javaClass(),
            EditorDescription::javaClass(), SqlHistoryDO::javaClass(),       HistoryListDO::javaClass(),
            JavaClassDesc::vector(),        JavaClassDesc::arrayList(),      JavaClassDesc::hashMap(),
            JavaClassDesc::color(),         JavaClassDesc::objectArray(),    JavaClassDesc::stringArray(),
            JavaClassDesc::colorArray()};
}

// Writes all of bytes or leaves the file at path as it was. QSaveFile collects the data in a
// temporary file and puts it in place at commit, so a crash or a full disk halfway does not leave
// a truncated settings file.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the first byte is written, so the contents are not readable by others even
    // while the file is being filled.
    file.setPermissions(OwnerOnlyFile);
    // A short write counts as a failure too; committing it would replace a good file with part of
    // a new one.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Renames source over target in one step, so there is no moment without a target.
void moveOver(const QString &source, const QString &target)
{
    // The overload with an error code is used because it does not throw: this runs on a save
    // thread, where an escaping exception would end the program. QFile::rename would not do here,
    // as it refuses a target that exists.
    std::error_code error;
    std::filesystem::rename(source.toStdWString(), target.toStdWString(), error);
    if (!error)
        QFile::setPermissions(target, OwnerOnlyFile);
}
} // namespace

// Builds the shared store on the first call, under the lock, so that two threads arriving together
// get the same one. The static keeps ownership: callers must not delete the pointer. Its
// destruction at exit runs the destructor, which waits for a save still being written.
SettingsStore *SettingsStore::getInstance()
{
    static QMutex lock;
    static std::unique_ptr<SettingsStore> instance;
    QMutexLocker locker(&lock);
    if (!instance)
        instance = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<KeychainSecretStore>());
    return instance.get();
}

// Does the whole load on the calling thread, apart from the passwords and the SQL history, which
// are read later. The paths are built from the parameter and not from m_folder, so the order in
// which the members are declared does not matter.
SettingsStore::SettingsStore(const QString &settingsFolder, std::shared_ptr<SecretStore> secrets)
    : m_folder(settingsFolder),
      m_settingsFilePath(settingsFolder + QStringLiteral("/connections.dat")),
      m_backupFilePath(settingsFolder + QStringLiteral("/connections.dat.bak")),
      m_historyFilePath(settingsFolder + QStringLiteral("/history.dat")),
      m_secrets(std::move(secrets))
{
    LoadReport report;
    m_preferences = loadPreferences(m_settingsFilePath, m_backupFilePath, &report);
    // Comes straight after the load, while report still tells which files failed and before any
    // save can touch them. No receiver can be set yet, so its notice waits for setNoticeReceiver.
    keepUnreadableSettings(report);
    buildSyntaxEditors();
    buildAttributeEditors();
    // Needs the loaded records, as it walks them to see which have a password in the secret store.
    noteSavedSecrets();
}

SettingsStore::~SettingsStore()
{
    // A save thread uses this object's paths and methods, so it must have ended before the members
    // go; destroying a std::thread that is still joinable would also end the program.
    waitForSaves();
}

QString SettingsStore::secretStoreUnavailableTitle()
{
    return QStringLiteral("Passwords Cannot Be Kept");
}

QString SettingsStore::secretStoreUnavailableNotice()
{
    return QStringLiteral("The system's secret store is not available, so passwords are not saved and "
                          "saved passwords cannot be read. Peltar will ask for them when it needs them.");
}

QString SettingsStore::unreadableSettingsTitle()
{
    return QStringLiteral("Settings Cannot Be Read");
}

// Installs the receiver and hands it the notices that came before it, in the order they were
// raised. An empty receiver leaves them queued for a later one, and later notices queue up again.
void SettingsStore::setNoticeReceiver(NoticeReceiver receiver)
{
    QList<QPair<QString, QString>> pending;
    {
        QMutexLocker lock(&m_noticeLock);
        m_noticeReceiver = receiver;
        if (receiver)
            pending.swap(m_pendingNotices);
    }
    // Called with the lock released, so the receiver may open a dialog or call back into the
    // store; notify and keptAsideFiles take the same lock and would otherwise deadlock.
    for (const auto &[title, text] : std::as_const(pending))
        receiver(title, text);
}

// Delivers a notice at once, or queues it while there is no receiver. It is const, with the queue
// changed behind it, because password getters that are const can end up here. The receiver runs on
// the thread that raised the notice.
void SettingsStore::notify(const QString &title, const QString &text) const
{
    NoticeReceiver receiver;
    {
        QMutexLocker lock(&m_noticeLock);
        if (!m_noticeReceiver) {
            m_pendingNotices.append({title, text});
            return;
        }
        // Copied under the lock and called after it is released, so another thread may replace the
        // receiver in the meantime without harm to this call.
        receiver = m_noticeReceiver;
    }
    receiver(title, text);
}

// Marks the secret store as down, after which readSecret and storeSecrets stop asking it, and
// tells the user once. Without the second flag, a run with ten saved passwords could show the same
// message ten times.
void SettingsStore::secretStoreUnavailable() const
{
    m_secretStoreDown = true;
    if (std::exchange(m_secretNoticeGiven, true))
        return;
    notify(secretStoreUnavailableTitle(), secretStoreUnavailableNotice());
}

// ---------------------------------------------------------------- files

QByteArray SettingsStore::encodePreferences(const Preferences &preferences)
{
    return JavaObjectWriter::write(preferences.toJava());
}

// The decoders do not catch anything themselves: loadPreferences and loadHistory call them inside
// a try block and treat an exception as an unreadable file.
Preferences SettingsStore::decodePreferences(const QByteArray &stream)
{
    JavaObjectReader reader(settingsClasses(), {EditorDescription::javaClass()->name});
    return Preferences::fromJava(reader.read(stream));
}

QByteArray SettingsStore::encodeHistory(const HistoryListDO &history)
{
    return JavaObjectWriter::write(history.toJava());
}

HistoryListDO SettingsStore::decodeHistory(const QByteArray &stream)
{
    JavaObjectReader reader(settingsClasses(), {EditorDescription::javaClass()->name});
    return HistoryListDO::fromJava(reader.read(stream));
}

// Tries the main file, then the backup, and returns the first that decodes. If the main file is
// corrupt and the backup is good, the report lists the main file as unreadable and the backup as
// loadedFrom. If neither loads, default preferences come back and loadedFrom stays empty. report
// may be null.
Preferences SettingsStore::loadPreferences(const QString &file, const QString &backup, LoadReport *report)
{
    LoadReport local;
    LoadReport &r = report ? *report : local;
    r = LoadReport();
    for (const QString &path : {file, backup}) {
        // A missing file is no error and stays out of the report, so a first start with no files
        // gives defaults without a notice.
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        QFile in(path);
        try {
            // An open failure is thrown as a stream error so that it takes the same way as a
            // corrupt file: logged, reported, and followed by a try of the next path.
            if (!in.open(QIODevice::ReadOnly))
                throw JavaStreamException(in.errorString());
            Preferences loaded = decodePreferences(in.readAll());
            r.loadedFrom = path;
            return loaded;
        } catch (const std::exception &e) {
            qWarning().noquote() << "The settings file" << path << "cannot be read:" << e.what();
            r.unreadable.append({path, QString::fromUtf8(e.what())});
        }
    }
    return Preferences();
}

QStringList SettingsStore::keptAsideFiles() const
{
    QMutexLocker lock(&m_noticeLock);
    return m_keptAside;
}

// Renames an unreadable file out of the way and returns its new path, or an empty string when it
// could not be moved. It takes m_noticeLock to record the name, so a caller must not hold that
// lock.
QString SettingsStore::keepAside(const QString &path, const QString &reason)
{
    // A name of its own: an earlier unreadable file kept aside stays as it is.
    QString target = path + QStringLiteral(".corrupt");
    // QFile::rename fails when the target exists, which drives the search for a free name:
    // connections.dat.corrupt, then connections.dat.corrupt-2, then -3.
    for (int n = 2; !QFile::rename(path, target); ++n) {
        // The rename failed although the name is free, so another number would not help; giving up
        // here is what ends the loop.
        if (!QFile::exists(target)) {
            qWarning().noquote() << "The unreadable file" << path << "cannot be kept aside";
            return QString();
        }
        target = path + QStringLiteral(".corrupt-%1").arg(n);
    }
    QFile::setPermissions(target, OwnerOnlyFile);
    qWarning().noquote() << "The unreadable file" << path << "is kept as" << target << "(" << reason << ")";
    // The lock is released on return, before the callers go on to notify, which takes it again.
    QMutexLocker lock(&m_noticeLock);
    m_keptAside.append(target);
    return target;
}

// Moves aside what loadPreferences could not read and raises a single notice with a line for each
// file, plus one that says what was loaded instead. It does nothing when all went well.
void SettingsStore::keepUnreadableSettings(const LoadReport &report)
{
    if (report.unreadable.isEmpty())
        return;
    // Each unreadable file is moved aside at once, so no later save can
    // rotate it over the copy that did load or push a good backup out.
    QStringList lines;
    for (const auto &[path, reason] : report.unreadable) {
        const QString kept = keepAside(path, reason);
        // Only the main file needs the flag, since it is the one a save rotates over the backup.
        // startSave picks the flag up for the next save.
        if (kept.isEmpty() && path == m_settingsFilePath)
            m_mainFileUnreadable = true;
        // The arg call with several arguments fills all places in one pass, so a path that happens
        // to contain "%2" is not taken for a placeholder.
        lines << (kept.isEmpty() ? QStringLiteral("\"%1\" cannot be read (%2).").arg(path, reason)
                                 : QStringLiteral("\"%1\" cannot be read (%2); it is kept as \"%3\".")
                                       .arg(path, reason, kept));
    }
    // An empty loadedFrom means that neither file gave any settings, so the defaults are in use;
    // otherwise the user is told which copy the settings came from.
    lines << (report.loadedFrom.isEmpty()
                  ? QStringLiteral("Peltar starts with the default settings: the saved connections are not listed.")
                  : QStringLiteral("The settings were loaded from \"%1\" instead; changes made after it was "
                                   "written are missing.")
                        .arg(report.loadedFrom));
    notify(unreadableSettingsTitle(), lines.join(QLatin1Char('\n')));
}

QByteArray SettingsStore::settingsBytesForFile() const
{
    // The passwords themselves are in the secret store: the file keeps the
    // keystore defaults and no stored password form.
    Preferences forFile = m_preferences;
    // The default in this field is also a marker: after the next start it makes
    // getServerKeyStorePassword look in the secret store. The change is made on a copy, so the
    // password set in this run stays usable in memory.
    forFile.serverKeyStorePassword = CertManager::defaultTrustedKeystorePassword();
    forFile.clientKeyStorePassword = CertManager::defaultClientKeystorePassword();
    return encodePreferences(forFile);
}

// Saves everything. The secret store is updated and all bytes are encoded before this returns;
// just the writing of the files goes on in the background. Edits made after the call are therefore
// not in this save and cannot race with it.
void SettingsStore::saveAsync()
{
    // Has to come before the encoding: the bytes made next carry no passwords, so a password still
    // held in an older stored form must have been passed on by then.
    storeSecrets();
    const QByteArray settings = settingsBytesForFile();
    std::optional<QByteArray> history;
    {
        QMutexLocker lock(&m_historyLock);
        // The file's rows are fetched before history is written, because the write replaces the
        // whole file and would otherwise lose them. With no rows in this run there is nothing to
        // add, and the file is left alone.
        if (!m_sqlHistory.isEmpty() && !m_historyLoaded) {
            // loadHistory takes m_historyLock itself, and a QMutex is not recursive, so holding it
            // over the call would deadlock.
            lock.unlock();
            loadHistory();
            lock.relock();
        }
        // Checked again after the relock, since loadHistory may have found the file unreadable and
        // impossible to move; history then stays empty and writeFiles skips that file.
        if (!m_sqlHistory.isEmpty() && !m_historyFileUnreadable) {
            // The newest rows stand first, so cutting the tail drops the oldest ones. The
            // in-memory list is shortened too, not just the saved one.
            if (m_sqlHistory.size() > MaxHistoryRows)
                m_sqlHistory.resize(MaxHistoryRows);
            HistoryListDO list;
            list.sqlHistoryList = m_sqlHistory;
            history = encodeHistory(list);
        }
    }
    startSave(settings, history, "Serialize Preferences Ended");
}

// Writes new keystore passwords through a second store that reads the files afresh, so the rest of
// what is on disk is kept. An empty optional leaves that password as it is; with both empty,
// nothing is read or written. This store's own record does not change.
void SettingsStore::saveKeystorePasswordsOntoDisk(const std::optional<QString> &trusted,
                                                  const std::optional<QString> &client)
{
    if (!trusted && !client)
        return;
    // This store's record is what the files held at start-up; saving it
    // would undo whatever was saved since.
    SettingsStore onDisk(m_folder, m_secrets);
    if (trusted)
        onDisk.setServerKeyStorePassword(*trusted);
    if (client)
        onDisk.setClientKeyStorePassword(*client);
    onDisk.saveAsync();
    // Waits so that the files are complete when the caller goes on.
    onDisk.waitForSaves();
}

// Adds the record and saves the settings without touching the SQL history. The shared record
// itself goes into the list, so later edits of it are part of later saves. connection must not be
// null, since storeSecrets reads through it, and a name already in use is not refused;
// connectionExists answers that.
void SettingsStore::saveConnectionAsync(const ConnectionPtr &connection)
{
    m_preferences.connectionsVector.append(connection);
    storeSecrets();
    startSave(settingsBytesForFile(), std::nullopt, "Saving Connection to File");
}

// Starts a thread that writes the given bytes once the save before it has finished. doneMessage is
// kept as a bare pointer, so it must outlive the thread, as a string literal does.
void SettingsStore::startSave(const QByteArray &settings, const std::optional<QByteArray> &history,
                              const char *doneMessage)
{
    // Read and cleared in one step: the first save after the start spares the backup from the
    // unreadable main file, and later saves rotate as usual.
    const bool keepMainFile = std::exchange(m_mainFileUnreadable, false);
    QMutexLocker lock(&m_saveLock);
    // Moving the old thread out leaves m_lastSave empty, which the assignment below needs:
    // assigning over a joinable std::thread ends the program.
    std::thread previous = std::move(m_lastSave);
    // The new thread owns the previous one and joins it first. Three quick saves form a chain in
    // which the third waits for the second and the second for the first, so the newest settings
    // are written last. The lambda is mutable because join changes the captured thread.
    m_lastSave = std::thread([this, previous = std::move(previous), settings, history, keepMainFile, doneMessage]() mutable {
        if (previous.joinable())
            previous.join();
        writeFiles(settings, history, keepMainFile);
        std::printf("%s\n", doneMessage);
        std::fflush(stdout);
    });
}

// Joining the last thread is enough, as it has itself joined all before it. The lock is held
// meanwhile, so a startSave on another thread waits; the save threads do not take this lock and so
// cannot deadlock with it.
void SettingsStore::waitForSaves()
{
    QMutexLocker lock(&m_saveLock);
    if (m_lastSave.joinable())
        m_lastSave.join();
}

// Runs on a save thread and reports failures in the log instead of throwing. The old settings file
// becomes the backup before the new one is written, so the backup is one save behind.
void SettingsStore::writeFiles(const QByteArray &settings, const std::optional<QByteArray> &history,
                               bool keepMainFile)
{
    if (!CertManager::ensureSettingsFolder(m_folder)) {
        qWarning().noquote() << "The settings folder" << m_folder << "cannot be made";
        return;
    }
    // An unreadable settings file (one that could not be moved aside) must
    // not push a readable backup out.
    if (!keepMainFile && QFile::exists(m_settingsFilePath))
        moveOver(m_settingsFilePath, m_backupFilePath);
    // Between the rotation and this commit there is no main file. A crash in that gap is covered
    // by loadPreferences, which skips a missing main file and reads the backup.
    if (!writeAtomically(m_settingsFilePath, settings))
        qWarning().noquote() << "The settings file" << m_settingsFilePath << "cannot be written";
    if (history && !writeAtomically(m_historyFilePath, *history))
        qWarning().noquote() << "The SQL history file" << m_historyFilePath << "cannot be written";
}

// Adds the rows of the history file to those of this run. The file is read and decoded without
// m_historyLock, so other threads can read or add rows meanwhile; callers must not hold that lock.
void SettingsStore::loadHistory()
{
    QFile file(m_historyFilePath);
    if (!file.exists())
        return;
    HistoryListDO fromFile;
    try {
        // A file that cannot even be opened is as unreadable as a corrupt one.
        if (!file.open(QIODevice::ReadOnly))
            throw JavaStreamException(file.errorString());
        fromFile = decodeHistory(file.readAll());
    } catch (const std::exception &e) {
        // Closed before keepAside renames it, because Windows does not let a file be renamed while
        // it is open like this.
        file.close();
        // Kept aside, so the next history save starts a new file without
        // destroying what may still be recovered from this one; one that
        // cannot be moved stays where it is, and no save writes over it.
        const QString reason = QString::fromUtf8(e.what());
        const QString kept = keepAside(m_historyFilePath, reason);
        notify(unreadableSettingsTitle(),
               kept.isEmpty() ? QStringLiteral("The SQL history \"%1\" cannot be read (%2); it is left as it is, "
                                               "and this run's history is not saved.")
                                    .arg(m_historyFilePath, reason)
                              : QStringLiteral("The SQL history \"%1\" cannot be read (%2); it is kept as \"%3\", "
                                               "and the history starts anew.")
                                    .arg(m_historyFilePath, reason, kept));
        // Nothing more to read: this run's rows make the next file.
        QMutexLocker lock(&m_historyLock);
        m_historyLoaded = true;
        // Set when the file could not be moved; saveAsync then leaves history out, so the
        // unreadable file is not overwritten.
        m_historyFileUnreadable = kept.isEmpty();
        return;
    }
    QMutexLocker lock(&m_historyLock);
    // Another thread may have finished the same load while this one was reading; appending again
    // would double the rows.
    if (m_historyLoaded)
        return;
    // Appended, because rows of this run are newer and the list runs from newest to oldest.
    m_sqlHistory.append(fromFile.sqlHistoryList);
    m_historyLoaded = true;
}

bool SettingsStore::isHistoryLoaded() const
{
    QMutexLocker lock(&m_historyLock);
    return m_historyLoaded;
}

// Returns a copy, which stays steady while other threads add rows.
QList<SqlHistoryDO> SettingsStore::getSqlHistory() const
{
    QMutexLocker lock(&m_historyLock);
    return m_sqlHistory;
}

// Puts the newest row first. The list is not cut here, so it can exceed MaxHistoryRows until
// saveAsync trims it.
void SettingsStore::addSqlHistory(const SqlHistoryDO &row)
{
    QMutexLocker lock(&m_historyLock);
    m_sqlHistory.prepend(row);
}

// ---------------------------------------------------------------- secrets

void SettingsStore::noteSavedSecrets()
{
    // Only noted here: each is read the first time it is needed, so a locked
    // keyring never holds up the start.
    for (const ConnectionPtr &c : std::as_const(m_preferences.connectionsVector)) {
        // A stored form from an older file is used as it is, and moved to
        // the secret store at the next save.
        if (c->isSavePassword() && c->storedPasswordForm().isEmpty())
            m_unreadSecrets.insert(connectionKey(c->getConnectionName()));
    }
}

// Reads one password and returns true only when the store had it; use *secret only then. A missing
// secret is an ordinary false, while an unavailable store raises the notice and stops further
// tries. A value that was found is also remembered, so storeSecrets can tell whether it has
// changed.
bool SettingsStore::readSecret(const QString &key, QString *secret) const
{
    if (m_secretStoreDown)
        return false;
    switch (m_secrets->readSecret(key, secret)) {
    case SecretStore::Status::Ok: m_secretsInStore.insert(key, *secret); return true;
    case SecretStore::Status::NotFound: return false;
    case SecretStore::Status::Unavailable: secretStoreUnavailable(); return false;
    }
    return false;
}

// Fetches a connection's saved password at the moment it is needed. It does nothing if the record
// does not save its password, already has one, or has had its read tried before.
void SettingsStore::fillSavedPassword(ConnectionDO &record)
{
    const QString key = connectionKey(record.getConnectionName());
    // The remove stands last on purpose: it runs just when the other tests pass, and it takes the
    // key out before the read. A failed read is therefore not repeated each time the connection is
    // opened.
    if (!record.isSavePassword() || !record.getPassword().isEmpty() || !m_unreadSecrets.remove(key))
        return;
    QString secret;
    if (readSecret(key, &secret))
        record.setPassword(secret);
}

// Reads a keystore password on first need and keeps the answer. No value means that the store had
// none or could not be asked, and the getters then use the default.
std::optional<QString> SettingsStore::keystoreSecret(KeystoreSecret &kept, const QString &key) const
{
    // Cleared before the read, so a failure counts as an answer too and the secret store is asked
    // once.
    if (std::exchange(kept.unread, false)) {
        QString secret;
        if (readSecret(key, &secret))
            kept.secret = secret;
    }
    return kept.secret;
}

// Brings the secret store in line with the records: it gathers what should be there, writes what
// is new or changed, and then removes what no record keeps. Passwords that have not been read in
// this run are left in place without being read, so a save does not have to unlock a keyring for
// them.
void SettingsStore::storeSecrets()
{
    QHash<QString, QString> wanted;
    QSet<QString> untouched; // kept by saved connections, and not read in this run
    for (const ConnectionPtr &c : std::as_const(m_preferences.connectionsVector)) {
        // Skipped records enter neither set, so when the user turns off password saving, a
        // password known to be in the store counts as stale below and is removed.
        if (!c->isSavePassword())
            continue;
        const QString key = connectionKey(c->getConnectionName());
        // A password in memory wins over an unread one under the same key. An empty password with
        // its key still unread means not fetched yet, not cleared, and must not lead to a removal.
        if (const QString password = c->getPassword(); !password.isEmpty())
            wanted.insert(key, password);
        else if (m_unreadSecrets.contains(key))
            untouched.insert(key);
    }
    // An unread keystore password is passed over, since the getter would fetch it. It cannot be
    // taken for stale either: its key enters m_secretsInStore only once it has been read or
    // written. A password equal to the default needs no place in the store.
    if (!m_trustedSecret.unread)
        if (const QString p = getServerKeyStorePassword(); p != CertManager::defaultTrustedKeystorePassword())
            wanted.insert(trustedKeystoreKey, p);
    if (!m_clientSecret.unread)
        if (const QString p = getClientKeyStorePassword(); p != CertManager::defaultClientKeystorePassword())
            wanted.insert(clientKeystoreKey, p);

    // Stops at the first failure, because secretStoreUnavailable sets the flag that the loop
    // tests.
    for (auto it = wanted.cbegin(); it != wanted.cend() && !m_secretStoreDown; ++it) {
        // The value in memory is now the one that counts; a later fillSavedPassword must not fetch
        // the older one over it.
        m_unreadSecrets.remove(it.key());
        const auto known = m_secretsInStore.constFind(it.key());
        // An unchanged password is not written again, which spares a call to the secret store, and
        // perhaps a prompt, on each save.
        if (known != m_secretsInStore.cend() && *known == it.value())
            continue;
        if (m_secrets->writeSecret(it.key(), it.value()) == SecretStore::Status::Ok)
            m_secretsInStore.insert(it.key(), it.value());
        else
            secretStoreUnavailable();
    }
    // What no saved record keeps any more leaves the secret store: a deleted
    // or renamed connection's password, read in this run or not.
    QStringList stale;
    // Keys are collected first and removed in a second loop, as removing from a hash or set while
    // walking it would upset the iteration. For a password read as A and then renamed to B,
    // "connection:B" was written above and "connection:A" lands here.
    for (auto it = m_secretsInStore.cbegin(); it != m_secretsInStore.cend(); ++it)
        if (!wanted.contains(it.key()))
            stale << it.key();
    // Covers passwords that were noted at the start but not read, such as that of a connection
    // deleted without being opened.
    for (const QString &key : std::as_const(m_unreadSecrets))
        if (!untouched.contains(key) && !wanted.contains(key))
            stale << key;
    for (const QString &key : std::as_const(stale)) {
        // With the store down, the remaining keys stay noted in memory, in m_secretsInStore or
        // m_unreadSecrets.
        if (m_secretStoreDown)
            break;
        if (m_secrets->removeSecret(key) == SecretStore::Status::Ok) {
            m_secretsInStore.remove(key);
            m_unreadSecrets.remove(key);
        } else {
            secretStoreUnavailable();
        }
    }
}

namespace {
// The decoded stored form; the default when that does not decode.
QString decodedKeystorePassword(const QString &stored, const QString &fallback, const char *which)
{
    try {
        return EncryptDecrypt::decryptPassword(stored);
    } catch (const StoredPasswordException &e) {
        qWarning().noquote() << "The" << which << "keystore password cannot be read:" << e.what();
        return fallback;
    }
}
} // namespace

// The stored field decides where the password comes from. Equal to the default, it is the marker
// that settingsBytesForFile writes, and the secret store is asked, with the default as the last
// resort. Any other value is an encoded password, set in this run or found in an older file, and
// is decoded.
QString SettingsStore::getServerKeyStorePassword() const
{
    const QString fallback = CertManager::defaultTrustedKeystorePassword();
    if (m_preferences.serverKeyStorePassword == fallback)
        return keystoreSecret(m_trustedSecret, trustedKeystoreKey).value_or(fallback);
    return decodedKeystorePassword(m_preferences.serverKeyStorePassword, fallback, "trusted");
}

// Keeps the password encoded in memory; it reaches the secret store at the next save.
void SettingsStore::setServerKeyStorePassword(const QString &password)
{
    // Marked as read, so storeSecrets includes the new password and an older secret is not fetched
    // in its place.
    m_trustedSecret = KeystoreSecret{false, std::nullopt};
    m_preferences.serverKeyStorePassword = EncryptDecrypt::encryptPassword(password);
}

// Works as getServerKeyStorePassword does, with the client keystore's field, key and default.
QString SettingsStore::getClientKeyStorePassword() const
{
    const QString fallback = CertManager::defaultClientKeystorePassword();
    if (m_preferences.clientKeyStorePassword == fallback)
        return keystoreSecret(m_clientSecret, clientKeystoreKey).value_or(fallback);
    return decodedKeystorePassword(m_preferences.clientKeyStorePassword, fallback, "client");
}

// The client counterpart of setServerKeyStorePassword; here too the unread mark must go, or the
// next save would pass the new password over.
void SettingsStore::setClientKeyStorePassword(const QString &password)
{
    m_clientSecret = KeystoreSecret{false, std::nullopt};
    m_preferences.clientKeyStorePassword = EncryptDecrypt::encryptPassword(password);
}

// ---------------------------------------------------------------- connections

QList<ConnectionPtr> SettingsStore::getConnections()
{
    // An empty list is filled with two sample connections once. variable1 records that this was
    // done, so a user who deletes both does not get them back on the next call. They live in
    // memory until something saves.
    if (m_preferences.connectionsVector.isEmpty() && !m_preferences.variable1) {
        for (const bool ssl : {false, true}) {
            // The loop runs with ssl false and then true, which gives the plain sample port 389
            // and the TLS one port 636. The flags are positional, so check the ConnectionDO
            // constructor before changing their order.
            m_preferences.connectionsVector.append(std::make_shared<ConnectionDO>(
                ssl ? QStringLiteral("VantrelTest-SSL") : QStringLiteral("VantrelTest-NonSSL"),
                StaticText::publicServer, QStringLiteral(""), ssl ? QStringLiteral("636") : QStringLiteral("389"),
                StaticText::ldapV3, QStringLiteral(""), QStringLiteral(""), QStringLiteral("1000"), QStringLiteral("0"),
                StaticText::defaultsearchFilter, ssl, false, false, false, false, false, false, false, true, false));
        }
        m_preferences.variable1 = true;
    }
    return m_preferences.connectionsVector;
}

// An unknown name gives the last connection in the list, not null; null comes back only when the
// list is empty. A caller that needs exactly this name has to ask connectionExists first.
ConnectionPtr SettingsStore::findConnection(const QString &name) const
{
    for (const ConnectionPtr &c : m_preferences.connectionsVector) {
        if (c->getConnectionName() == name)
            return c;
    }
    return m_preferences.connectionsVector.isEmpty() ? nullptr : m_preferences.connectionsVector.last();
}

bool SettingsStore::connectionExists(const QString &name) const
{
    return std::any_of(m_preferences.connectionsVector.cbegin(), m_preferences.connectionsVector.cend(),
                       [&](const ConnectionPtr &c) { return c->getConnectionName() == name; });
}

// Removes the first record with this name and saves; false, without a save, when there is none.
// Others that share the record keep it alive.
bool SettingsStore::deleteConnection(const QString &name)
{
    auto &list = m_preferences.connectionsVector;
    const auto it = std::find_if(list.begin(), list.end(), [&](const ConnectionPtr &c) { return c->getConnectionName() == name; });
    if (it == list.end())
        return false;
    list.erase(it);
    // The full save also runs storeSecrets, which drops the deleted connection's password from the
    // secret store.
    saveAsync();
    return true;
}

void SettingsStore::addRecentHostName(const QString &host)
{
    ConnectionPreferences::addRecent(m_preferences.hostNames, host, MaxRecentHosts);
}

// ---------------------------------------------------------------- recent lists

ConnectionPreferences *SettingsStore::connectionPreferences(const QString &conn)
{
    // Creates an empty entry for a connection that has none, so this overload suits writers. Use
    // the pointer at once: a later change of the map may invalidate it.
    return &m_preferences.connectionSpecificMap[conn];
}

// The overload for readers: it returns null for an unknown connection and adds nothing to the map.
const ConnectionPreferences *SettingsStore::connectionPreferences(const QString &conn) const
{
    const auto it = m_preferences.connectionSpecificMap.constFind(conn);
    return it == m_preferences.connectionSpecificMap.cend() ? nullptr : &*it;
}

// Shared by the list getters, which pick the list with a member pointer: getFilters passes
// &ConnectionPreferences::filter. Being const, it uses the lookup that does not create an entry.
QStringList SettingsStore::recentList(const QString &conn, QStringList ConnectionPreferences::*list) const
{
    const ConnectionPreferences *p = connectionPreferences(conn);
    return p ? p->*list : emptyList;
}

// Not const, unlike the other list getters: when the connection has no returning attributes yet,
// it first stores the defaults from StaticText and then returns them.
QStringList SettingsStore::getReturningAttributes(const QString &conn)
{
    const ConnectionPreferences *p = connectionPreferences(conn);
    if (!p || p->returningAttributes.isEmpty()) {
        for (const QString &mode : StaticText::attributeReturnArray)
            addReturningAttributes(conn, mode);
    }
    return connectionPreferences(conn)->getReturningAttributes();
}

void SettingsStore::addReturningAttributes(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToReturningAttributes(value);
}

QStringList SettingsStore::getCsvFileNames(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::csvFileName);
}

void SettingsStore::addCsvFileName(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToCsvFileName(value);
}

QStringList SettingsStore::getExcelFileNames(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::excelFileName);
}

void SettingsStore::addExcelFileName(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToExcelFileName(value);
}

QStringList SettingsStore::getLdifFileNames(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::ldifFileName);
}

void SettingsStore::addLdifFileName(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToLdifFileName(value);
}

QStringList SettingsStore::getLdifImportFileNames(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::ldifImportFileName);
}

void SettingsStore::addLdifImportFileName(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToImportLdifFileName(value);
}

QStringList SettingsStore::getSearchBases(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::searchBase);
}

void SettingsStore::addSearchBase(const QString &conn, const QString &value)
{
    connectionPreferences(conn)->addToSearchBase(value);
}

QStringList SettingsStore::getFilters(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::filter);
}

QStringList SettingsStore::getRawFilters(const QString &conn) const
{
    return recentList(conn, &ConnectionPreferences::rawFilter);
}

// The filter and the text of its row go into separate lists, so both are added together here to
// keep them in step.
void SettingsStore::addFilter(const QString &conn, const QString &filter, const QString &rowText)
{
    ConnectionPreferences *p = connectionPreferences(conn);
    p->addToFilter(filter);
    p->addToRawFilter(rowText);
}

void SettingsStore::setTextFilter(const QString &conn, const QString &text)
{
    connectionPreferences(conn)->textFilter = text;
}

// No value means that nothing is kept for this connection at all; an entry whose filter text was
// not set gives that entry's own text instead.
std::optional<QString> SettingsStore::getTextFilter(const QString &conn) const
{
    const ConnectionPreferences *p = connectionPreferences(conn);
    return p ? std::optional<QString>(p->textFilter) : std::nullopt;
}

void SettingsStore::resetConnectionLists(const QString &conn)
{
    // as_const picks the lookup that adds nothing, so resetting an unknown connection does not
    // create an entry for it.
    if (!std::as_const(*this).connectionPreferences(conn))
        return;
    connectionPreferences(conn)->clearCsvFormData();
    // Called for its side effect: if the clearing emptied the returning attributes, the defaults
    // are put back at once.
    getReturningAttributes(conn);
}

// ---------------------------------------------------------------- value editors and styles

namespace {

// Turns a table row into the form the settings keep. Building the table and builtInEditor both go
// through here, so a row restored to its default equals the one first installed.
EditorDescription builtInRowOf(const BuiltInRow &r)
{
    return EditorDescription(QString::fromLatin1(r.description), QString::fromLatin1(r.key),
                             QString::fromLatin1(r.editor), false);
}

// Passes syntax and not key: the "jpegphoto" row shows "jpegPhoto", while the lower-case key
// serves just for the lookup.
EditorDescription builtInRowOf(const BuiltInAttributeRow &r)
{
    return EditorDescription(QString::fromLatin1(r.description), QString::fromLatin1(r.syntax),
                             QString::fromLatin1(r.editor), false);
}

} // namespace

// Fills the table only when it is empty, so rows that came from the settings file, edited ones
// included, are not overwritten.
void SettingsStore::buildSyntaxEditors()
{
    if (!m_preferences.syntaxEditors.isEmpty())
        return;
    for (const BuiltInRow &r : builtInSyntaxRows)
        m_preferences.syntaxEditors.insert(QString::fromLatin1(r.key), builtInRowOf(r));
}

// Gives the default row for a key, whatever the settings now hold. The comparison is exact, so an
// attribute name must come in lower case: "jpegphoto" is found, "jpegPhoto" is not. No value means
// that the key has no built-in row.
std::optional<EditorDescription> SettingsStore::builtInEditor(bool attribute, const QString &key)
{
    if (attribute) {
        for (const BuiltInAttributeRow &r : builtInAttributeRows)
            if (key == QLatin1String(r.key))
                return builtInRowOf(r);
    } else {
        for (const BuiltInRow &r : builtInSyntaxRows)
            if (key == QLatin1String(r.key))
                return builtInRowOf(r);
    }
    return std::nullopt;
}

void SettingsStore::buildAttributeEditors()
{
    if (m_preferences.attributeEditors.isEmpty())
        putDefaultAttributeEditors();
}

// Puts the built-in rows back over edited ones with the same key and leaves rows under other keys
// alone. buildAttributeEditors calls it just for an empty table.
void SettingsStore::putDefaultAttributeEditors()
{
    for (const BuiltInAttributeRow &r : builtInAttributeRows)
        m_preferences.attributeEditors.insert(QString::fromLatin1(r.key), builtInRowOf(r));
}

// Returns sorted copies, so changing them does not alter the settings. The order comes from
// EditorDescription's own comparison, and rows that compare equal keep the order of the map.
QList<EditorDescription> SettingsStore::getAttributeEditors() const
{
    QList<EditorDescription> rows = m_preferences.attributeEditors.values();
    std::stable_sort(rows.begin(), rows.end());
    return rows;
}

QList<EditorDescription> SettingsStore::getSyntaxEditors() const
{
    QList<EditorDescription> rows = m_preferences.syntaxEditors.values();
    std::stable_sort(rows.begin(), rows.end());
    return rows;
}

namespace {

// One value for the whole process, shared by all stores. As a function-local static it is set from
// StaticText on first use and not during start-up. Access to it is not locked.
QString &encryptionKeySetting()
{
    static QString key = QString(StaticText::stringEncrypterKey);
    return key;
}

} // namespace

QString SettingsStore::fixedEncryptionKey()
{
    return encryptionKeySetting();
}

void SettingsStore::setFixedEncryptionKey(const QString &key)
{
    encryptionKeySetting() = key;
}

bool SettingsStore::isOperationalAttribute(const QString &attributeName)
{
    return operationalNames.contains(attributeName, Qt::CaseInsensitive);
}

// Finds the row for an attribute, by name first and then by syntax. userPassword with the Octet
// String syntax gets "Password Editor" from its name row, not the "Text Editor" of the syntax.
// Null when neither table knows it. The pointer leads into the table and is good until that is
// changed.
const EditorDescription *SettingsStore::editorRow(const QString &syntaxOid, const QString &attributeName) const
{
    const auto byName = m_preferences.attributeEditors.constFind(attributeName.toLower());
    if (byName != m_preferences.attributeEditors.cend())
        return &*byName;
    const auto bySyntax = m_preferences.syntaxEditors.constFind(syntaxOid);
    return bySyntax != m_preferences.syntaxEditors.cend() ? &*bySyntax : nullptr;
}

QString SettingsStore::getTypeDescription(const QString &syntaxOid, const QString &attributeName) const
{
    if (attributeName.isEmpty())
        return QStringLiteral("");
    // Tested before the tables, so a row for modifyTimeStamp, or for its Generalized Time syntax,
    // has no effect here.
    if (isOperationalAttribute(attributeName))
        return operationalEditorName;
    const EditorDescription *row = editorRow(syntaxOid, attributeName);
    return row ? row->description : QStringLiteral("");
}

// Takes the same steps in the same order as getTypeDescription but returns the row's editor. Keep
// the two alike, or an attribute's description and editor may come from different rules.
QString SettingsStore::getValueEditorName(const QString &syntaxOid, const QString &attributeName) const
{
    if (attributeName.isEmpty())
        return QStringLiteral("");
    if (isOperationalAttribute(attributeName))
        return operationalEditorName;
    const EditorDescription *row = editorRow(syntaxOid, attributeName);
    return row ? row->valueEditors : QStringLiteral("");
}

// The first match wins, so the order is the rule: objectClass stays ObjectClass even though it is
// required, and an attribute that is both required and new counts as Required. SizeLimit is not
// given out here; the size limit getters name it themselves.
SettingsStore::Category SettingsStore::categoryOf(const QString &attributeName, bool required, bool isNew) const
{
    if (attributeName.compare(QLatin1String("objectclass"), Qt::CaseInsensitive) == 0)
        return Category::ObjectClass;
    if (isOperationalAttribute(attributeName))
        return Category::Operational;
    if (required)
        return Category::Required;
    if (isNew)
        return Category::New;
    return Category::Optional;
}

QColor SettingsStore::getAttributeColor(const QString &attributeName, bool required, bool isNew) const
{
    // The category's number is the index into the saved colors, so reordering Category would give
    // existing users the wrong ones. For an index outside the list, value() returns an invalid
    // QColor instead of crashing.
    return m_preferences.attributeColorArray.value(int(categoryOf(attributeName, required, isNew)));
}

QColor SettingsStore::getSizeLimitColor() const
{
    return m_preferences.attributeColorArray.value(int(Category::SizeLimit));
}

// Builds the font for a category from its bold and italic settings. No value means that neither is
// set and the caller can stay with its normal font.
std::optional<QFont> SettingsStore::fontFor(Category category, int height) const
{
    // Member pointers let one table name the settings to read, and the current values are fetched
    // at each call, so a changed preference takes effect the next time.
    struct Style
    {
        bool Preferences::*bold;
        bool Preferences::*italic;
        const char *names[3]; // bold italic, bold, italic
    };
    // Indexed by the category's number, so the rows must stand in the order of the Category
    // enumerators, with a row for each of them.
    static const Style styles[] = {
        {&Preferences::objectClassAttributeBold, &Preferences::objectClassAttributeItalic,
         {"objectClassBoldItalicFont", "objectClassBoldFont", "objectClassBoldItalic"}},
        {&Preferences::requiredAttributeBold, &Preferences::requiredAttributeItalic,
         {"requiredAttributeBoldItalicFont", "requiredAttributeBoldFont", "requiredAttributeBoldItalic"}},
        {&Preferences::optionalAttributeBold, &Preferences::optionalAttributeItalic,
         {"optionalAttributeBoldItalicFont", "optionalAttributeBoldFont", "optionalAttributeBoldItalic"}},
        {&Preferences::operationalAttributeBold, &Preferences::operationalAttributeItalic,
         {"operationalAttributeBoldItalicFont", "operationalAttributeBoldFont", "operationalAttributeBoldItalic"}},
        {&Preferences::newAttributeBold, &Preferences::newAttributeItalic,
         {"newAttributeBoldItalicFont", "newAttributeBoldFont", "newAttributeBoldItalic"}},
        {&Preferences::errorSizeLimitBold, &Preferences::errorSizeLimitItalic,
         {"sizelimitBoldItalicFont", "sizelimitBoldFont", "sizelimitItalicFont"}},
    };
    const Style &s = styles[int(category)];
    const bool bold = m_preferences.*s.bold;
    const bool italic = m_preferences.*s.italic;
    if (!bold && !italic)
        return std::nullopt;
    // The names only tell the fonts apart; no installed face has them, so
    // the default face is used.
    const char *name = s.names[bold && italic ? 0 : bold ? 1 : 2];
    // Bold alone takes name 1 with bold weight, italic alone name 2 with normal weight, and both
    // together name 0.
    return QFont(QString::fromLatin1(name), height, bold ? QFont::Bold : QFont::Normal, italic);
}

std::optional<QFont> SettingsStore::getAttributeFont(const QString &attributeName, int height, bool required,
                                                     bool isNew) const
{
    return fontFor(categoryOf(attributeName, required, isNew), height);
}

// Has no attribute name to classify, so it goes to the SizeLimit row directly.
std::optional<QFont> SettingsStore::getSizeLimitFont(int height) const
{
    return fontFor(Category::SizeLimit, height);
}
