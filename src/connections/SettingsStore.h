#pragma once

#include "connections/ConnectionDO.h"
#include "connections/HistoryListDO.h"
#include "connections/Preferences.h"
#include "platform/SecretStore.h"

#include <QColor>
#include <QFont>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

// The keeper of everything the program remembers between runs: the
// Preferences record with the saved connections ("connections.dat", its
// previous copy "connections.dat.bak"), the SQL history ("history.dat"),
// and the remembered passwords, which live in the system's secret store
// keyed by connection name (and keystore kind), never in a file.
//
// One store per process (getInstance); tests make their own on a folder of
// their own. Everything but the SQL history is used on the user-interface
// thread. Saves take their bytes there and write them on a short-lived
// thread, one save after another; the program calls waitForSaves before it
// exits. Every file is replaced atomically and readable by the owner only.
class SettingsStore
{
public:
    static inline const QStringList editorNames{
        QStringLiteral("Boolean Editor"), QStringLiteral("DN Editor"),
        QStringLiteral("File/Hex Dialog"), QStringLiteral("Image Editor"),
        QStringLiteral("Generalized Time Editor"), QStringLiteral("Text Editor"),
        QStringLiteral("Integer Editor"), QStringLiteral("Password Editor")};
    static inline const QStringList emptyList{QStringLiteral("")};
    static constexpr int MaxHistoryRows = 50;
    static constexpr int MaxRecentHosts = 10;
    static constexpr QLatin1String operationalEditorName{"Operational"};

    // The program's store on the settings folder in the home folder, with
    // the desktop's secret store; made (and the settings loaded) on first use.
    // A test that reaches it points CertManager::setHomeFolder elsewhere first.
    static SettingsStore *getInstance();

    // A store on the given folder; loads the settings at once.
    SettingsStore(const QString &settingsFolder, std::shared_ptr<SecretStore> secrets);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    const QString &settingsFilePath() const { return m_settingsFilePath; }
    const QString &backupFilePath() const { return m_backupFilePath; }
    const QString &historyFilePath() const { return m_historyFilePath; }
    // The files this store found unreadable, under the names they were kept
    // aside as (the file's name + ".corrupt", or ".corrupt-2", ... when that
    // is taken), in the order found.
    QStringList keptAsideFiles() const;

    // The shared settings record; changes reach the file at the next save.
    Preferences &preferences() { return m_preferences; }
    const Preferences &preferences() const { return m_preferences; }

    // What the user has to be told (the main window shows it): a settings or
    // history file that cannot be read, and, once per run, a secret store
    // that does not answer. Called on the thread that found it; notices from
    // before the receiver was set are passed on then.
    using NoticeReceiver = std::function<void(const QString &title, const QString &text)>;
    void setNoticeReceiver(NoticeReceiver receiver);
    static QString secretStoreUnavailableTitle();
    static QString secretStoreUnavailableNotice();
    static QString unreadableSettingsTitle();

    // --- files
    // What loading found: the file the settings came from (empty for the
    // defaults), and each file that was there and did not load, with why.
    struct LoadReport
    {
        QString loadedFrom;
        QList<QPair<QString, QString>> unreadable;
    };
    // The settings file; its backup when the file is missing or cannot be
    // read; defaults when neither loads. Reads only: nothing is moved.
    static Preferences loadPreferences(const QString &file, const QString &backup, LoadReport *report = nullptr);
    // Writes the settings and then the SQL history.
    void saveAsync();
    // Adds the connection to the saved list now and writes the settings.
    void saveConnectionAsync(const ConnectionPtr &connection);
    // Returns when every save started so far has finished.
    void waitForSaves();
    // For a program that shares the settings folder with the main program
    // running meanwhile (the stand-alone certificate manager): the keystore
    // passwords given are written onto the settings as they are on disk now,
    // everything else left as the other program last saved it. Returns when
    // written.
    void saveKeystorePasswordsOntoDisk(const std::optional<QString> &trusted, const std::optional<QString> &client);
    // Reads the history file once; this run's rows stay in front.
    void loadHistory();
    bool isHistoryLoaded() const;

    // The SQL history, most recent first; SQL workers add rows from their threads.
    QList<SqlHistoryDO> getSqlHistory() const;
    void addSqlHistory(const SqlHistoryDO &row);

    // The stream forms of the two files; the readers throw JavaStreamException.
    static QByteArray encodePreferences(const Preferences &preferences);
    static Preferences decodePreferences(const QByteArray &stream);
    static QByteArray encodeHistory(const HistoryListDO &history);
    static HistoryListDO decodeHistory(const QByteArray &stream);

    // --- saved connections
    // The saved connections (shared records); on the first call with an
    // empty list the two sample connections are added, once ever.
    QList<ConnectionPtr> getConnections();
    // The first connection of that name, else the last one; null when none.
    ConnectionPtr findConnection(const QString &name) const;
    bool connectionExists(const QString &name) const;
    // Removes the first connection of that name and saves; false when none.
    bool deleteConnection(const QString &name);
    QString getCurrentConnectionName() const { return m_preferences.currentConnectionName; }
    void setCurrentConnectionName(const QString &name) { m_preferences.currentConnectionName = name; }
    void addRecentHostName(const QString &host);
    QStringList getRecentHostNames() const { return m_preferences.hostNames; }

    // --- per-connection recent lists (one empty text for a connection without any)
    QStringList getReturningAttributes(const QString &conn);
    void addReturningAttributes(const QString &conn, const QString &value);
    QStringList getCsvFileNames(const QString &conn) const;
    void addCsvFileName(const QString &conn, const QString &value);
    QStringList getExcelFileNames(const QString &conn) const;
    void addExcelFileName(const QString &conn, const QString &value);
    QStringList getLdifFileNames(const QString &conn) const;
    void addLdifFileName(const QString &conn, const QString &value);
    QStringList getLdifImportFileNames(const QString &conn) const;
    void addLdifImportFileName(const QString &conn, const QString &value);
    QStringList getSearchBases(const QString &conn) const;
    void addSearchBase(const QString &conn, const QString &value);
    QStringList getFilters(const QString &conn) const;
    QStringList getRawFilters(const QString &conn) const;
    void addFilter(const QString &conn, const QString &filter, const QString &rowText);
    void setTextFilter(const QString &conn, const QString &text);
    std::optional<QString> getTextFilter(const QString &conn) const;
    // "Restore Defaults" of the search and export dialogs.
    void resetConnectionLists(const QString &conn);

    // --- flags: the setters only ever clear (callers ask not to be asked again)
    bool isShowSslTip() const { return m_preferences.showSSLTip; }
    void setShowSslTip(bool) { m_preferences.showSSLTip = false; }
    bool isShowLdifTip() const { return m_preferences.showLdifTip; }
    void setShowLdifTip(bool) { m_preferences.showLdifTip = false; }
    bool isConfirmDelete() const { return m_preferences.confirmDelete; }
    void setConfirmDelete(bool) { m_preferences.confirmDelete = false; }
    bool isConfirmMove() const { return m_preferences.confirmMove; }
    void setConfirmMove(bool) { m_preferences.confirmMove = false; }
    bool isConfirmCopy() const { return m_preferences.confirmCopy; }
    void setConfirmCopy(bool) { m_preferences.confirmCopy = false; }
    bool isConfirmDeleteAttribute() const { return m_preferences.confirmDeleteAttribute; }
    void setConfirmDeleteAttribute(bool) { m_preferences.confirmDeleteAttribute = false; }

    // --- remembered passwords
    // Puts the record's remembered password into it, read from the secret
    // store the first time the connection needs it (a connect, an edit, a
    // copy), never at start-up, where a locked keyring would hold the window
    // up. Nothing for a record that has its password or keeps none; without
    // a secret store the record stays without, and the caller asks the user.
    void fillSavedPassword(ConnectionDO &record);

    // --- keystore passwords (the default, or a password kept in the secret
    // store, read when first asked for)
    QString getServerKeyStorePassword() const;
    void setServerKeyStorePassword(const QString &password);
    QString getClientKeyStorePassword() const;
    void setClientKeyStorePassword(const QString &password);

    // --- value-editor tables and attribute styles
    void buildSyntaxEditors();
    void buildAttributeEditors();
    // Puts the built-in attribute rows back (not custom), over any rows of
    // the same attributes.
    void putDefaultAttributeEditors();
    // The built-in row under a key of the attribute table (a lower-case
    // attribute name) or of the syntax table (an OID); none for another key.
    static std::optional<EditorDescription> builtInEditor(bool attribute, const QString &key);
    QList<EditorDescription> getAttributeEditors() const;
    QList<EditorDescription> getSyntaxEditors() const;
    QString getTypeDescription(const QString &syntaxOid, const QString &attributeName) const;
    QString getValueEditorName(const QString &syntaxOid, const QString &attributeName) const;
    static bool isOperationalAttribute(const QString &attributeName);
    // The string encrypter's key: a setting (PasswordDefaults), fixed once
    // the program has started.
    static QString fixedEncryptionKey();
    static void setFixedEncryptionKey(const QString &key);
    QList<QColor> getAttributeColors() const { return m_preferences.attributeColorArray; }
    void setAttributeColors(const QList<QColor> &colors) { m_preferences.attributeColorArray = colors; }
    QColor getAttributeColor(const QString &attributeName, bool required, bool isNew) const;
    QColor getSizeLimitColor() const;
    // No font when the category is neither bold nor italic: the table's font stays.
    std::optional<QFont> getAttributeFont(const QString &attributeName, int height, bool required, bool isNew) const;
    std::optional<QFont> getSizeLimitFont(int height) const;

private:
    enum class Category { ObjectClass, Required, Optional, Operational, New, SizeLimit };
    Category categoryOf(const QString &attributeName, bool required, bool isNew) const;
    std::optional<QFont> fontFor(Category category, int height) const;
    const EditorDescription *editorRow(const QString &syntaxOid, const QString &attributeName) const;
    ConnectionPreferences *connectionPreferences(const QString &conn);
    const ConnectionPreferences *connectionPreferences(const QString &conn) const;
    QStringList recentList(const QString &conn, QStringList ConnectionPreferences::*list) const;

    // A keystore password the secret store may hold, read on first use.
    struct KeystoreSecret
    {
        bool unread = true;
        std::optional<QString> secret;
    };
    void noteSavedSecrets();
    bool readSecret(const QString &key, QString *secret) const;
    std::optional<QString> keystoreSecret(KeystoreSecret &kept, const QString &key) const;
    void storeSecrets();
    void secretStoreUnavailable() const;
    void notify(const QString &title, const QString &text) const;
    void keepUnreadableSettings(const LoadReport &report);
    QString keepAside(const QString &path, const QString &reason);
    QByteArray settingsBytesForFile() const;
    void startSave(const QByteArray &settings, const std::optional<QByteArray> &history, const char *doneMessage);
    void writeFiles(const QByteArray &settings, const std::optional<QByteArray> &history, bool keepMainFile);

    QString m_folder;
    QString m_settingsFilePath;
    QString m_backupFilePath;
    QString m_historyFilePath;
    Preferences m_preferences;
    // An unreadable settings file that could not be moved aside: the next
    // save must not rotate it over a good backup.
    bool m_mainFileUnreadable = false;

    mutable QMutex m_historyLock;
    QList<SqlHistoryDO> m_sqlHistory;
    bool m_historyLoaded = false;
    // A history file that could not be read nor moved aside: never written over.
    bool m_historyFileUnreadable = false;

    std::shared_ptr<SecretStore> m_secrets;
    mutable QHash<QString, QString> m_secretsInStore; // what this run knows the secret store holds
    QSet<QString> m_unreadSecrets;  // saved connections' keys whose secret has not been needed yet
    mutable KeystoreSecret m_trustedSecret;
    mutable KeystoreSecret m_clientSecret;
    mutable bool m_secretStoreDown = false;
    mutable bool m_secretNoticeGiven = false;

    mutable QMutex m_noticeLock;
    mutable NoticeReceiver m_noticeReceiver;
    mutable QList<QPair<QString, QString>> m_pendingNotices;
    QStringList m_keptAside;

    QMutex m_saveLock;
    std::thread m_lastSave;  // each save joins the one before it
};
