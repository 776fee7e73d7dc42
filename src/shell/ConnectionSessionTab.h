#pragma once

#include "browse/BrowseContext.h"
#include "connections/ConnectionDO.h"
#include "connections/RebindDialog.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchConstraints.h"
#include "ldap/LdapSearchQueue.h"
#include "shell/SearchTabRequest.h"
#include "session/DirectorySession.h"
#include "session/SessionSearch.h"
#include "sql/workspace/SqlSessionHost.h"

#include <QAction>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SessionJob;
class DirectoryBrowser;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SchemaCache;
class SessionLog;

// One open connection's session and its tab in the connection tab folder.
// It owns the bound connection for the tab's life, reads the server schema
// into its SchemaCache when it opens (a schema that cannot be read leaves the
// session without schema data), keeps the connection's SessionLog, and lays
// out its inner tabs ("  Table View ", "  Schema View ") above the bottom
// pane. Dialogs, jobs and wizards take their view of the connection from it.
//
// A session is found from its tab: the tab's page is the session itself
// (fromTab), never a lookup by connection name. Search constraints are a
// value handed to each read (readConstraints); the connection's own defaults
// stay as they were set when it opened. The main window works on a session
// only through this core. User-interface thread only.
class ConnectionSessionTab : public QWidget, public SqlSessionHost
{
    Q_OBJECT
public:
    // The fixed attribute lists of entry reads.
    static const QStringList &operationalAttributeNames() { return DirectorySession::operationalAttributeNames(); }
    static const QStringList &entryReadAttributes() { return DirectorySession::entryReadAttributes(); }
    static const QStringList &userAttributesOnly() { return DirectorySession::userAttributesOnly(); }
    static const QStringList &childProbeAttributes() { return DirectorySession::childProbeAttributes(); }
    static const QStringList &allAttributeSelectors() { return DirectorySession::allAttributeSelectors(); }

    static QString tableViewTitle() { return QStringLiteral("  Table View "); }
    static QString schemaViewTitle() { return QStringLiteral("  Schema View "); }

    // Builds the session on a bound connection and adds its tab, selected, at
    // the end of outerFolder; in the main window's folder it joins the open
    // sessions and becomes the current one. shell: the parent of the
    // session's dialogs.
    // tls: a TLS connection's session (DirectorySession).
    ConnectionSessionTab(QWidget *shell, const ConnectionPtr &record, QTabWidget *outerFolder,
                         std::unique_ptr<LdapConnection> connection, std::shared_ptr<TlsSession> tls = nullptr);
    // The layout of a session without a directory connection (no schema, no
    // tab of its own); the caller places it.
    explicit ConnectionSessionTab(const ConnectionPtr &record, QWidget *parent = nullptr);
    ~ConnectionSessionTab() override;

    // The session whose tab page this is, else null.
    static ConnectionSessionTab *fromTab(QWidget *tabPage);
    // The session shown in the folder's tab of that connection name, if any.
    static ConnectionSessionTab *findInFolder(QTabWidget *folder, const QString &connectionName);
    // Selects that connection's tab; false when none is open.
    static bool selectConnectionTab(QTabWidget *folder, const QString &connectionName);

    // The session below the window: connection, schema, log, searches, jobs.
    DirectorySession *session() const override { return m_session.get(); }

    QString connectionName() const { return m_session->connectionName(); }
    // The session's connection record.
    const ConnectionPtr &connection() const { return m_session->connection(); }
    // The session's bound connection; null once it was closed.
    LdapConnection *ldapConnection() const { return m_session->ldapConnection(); }
    SchemaCache *schemaCache() const { return m_session->schemaCache(); }
    SessionLog *sessionLog() const { return m_session->sessionLog(); }
    QWidget *shell() const override { return m_shell; }
    QString defaultFilter() const { return m_session->defaultFilter(); }

    // Writes "Connected to host:port" to the session log (the opener's line).
    void logConnected() { m_session->logConnected(); }

    // The identity the connection has now (see DirectorySession).
    QString identityText() const { return m_session->identityText(); }

    LdapSearchConstraints getSearchConstraints() { return m_session->getSearchConstraints(); }
    LdapSearchConstraints readConstraints(const QString &maxResultsText) const
    {
        return m_session->readConstraints(maxResultsText);
    }

    // The constraints of a read started now: the record's, bounded by the
    // main window's "Max Results:". User-interface thread; a worker is
    // handed the value.
    LdapSearchConstraints currentConstraints() const;
    // The session's searches; a refused request is shown in the error dialog.
    std::optional<SessionSearch> search(const QString &base, LdapConnection::Scope scope, const QString &filter,
                                        const QStringList &attributes, bool typesOnly,
                                        const LdapSearchConstraints &constraints)
    {
        return m_session->search(base, scope, filter, attributes, typesOnly, constraints);
    }
    std::optional<SessionSearch> readRootDse(const LdapSearchConstraints &constraints)
    {
        return m_session->readRootDse(constraints);
    }
    void abandonSearch(SessionSearch &search) { m_session->abandonSearch(search); }

    // The Table View's tree and entry table.
    DirectoryBrowser *browser() const { return m_browser; }
    // A results tab for the search: a tree beside an entry table, added to
    // the inner folder under the request's title (with a close button when
    // closable) and selected; its tree is filled in the background as a
    // "Search Results" root. A search the server refuses is reported by the
    // read, and the tab stays. Null once the connection was closed.
    QWidget *openSearchTab(const SearchTabRequest &request);
    // The entry views: the Table View's, then each search results tab's.
    QList<DirectoryBrowser *> entryViews() const;
    // The entry view of the selected inner tab; null for the other tabs.
    DirectoryBrowser *currentEntryView() const;
    // Reads the entry into the Table View's table.
    void showEntry(const QString &dn);
    // Reads the entry into the selected inner tab's table again (after its
    // value editor changed).
    void reloadEntryWithEditor(const QString &dn);
    // Gives an entry view the entry tool bar's choices.
    void buildEntryToolbar(DirectoryBrowser *view);
    // What this session's directory views take from the main window: the
    // settings store, "Max Results:", the status line, the selected entry
    // and the Back and Forward history.
    BrowseContext browseContext() override;
    // Gives the main window's "open a search tab" hook this session's
    // results tabs (the program does so at start-up).
    static void installSearchTabOpener();

    // The server certificate of a TLS connection (DER); empty for plain TCP.
    const QByteArray &serverCertificate() const { return m_session->serverCertificate(); }
    void setServerCertificate(const QByteArray &der) { m_session->setServerCertificate(der); }

    // Closes the session's directory connection (and, first, its SQL bridge
    // connection when it has one). Its running jobs are halted first and
    // their workers waited for, so none still uses the connection when it
    // goes; the window keeps answering their questions meanwhile. Safe to
    // call more than once.
    void closeConnection() { m_session->closeConnection(true); }
    bool isConnectionClosed() const { return m_session->isConnectionClosed(); }
    // A job started for this session (its log is the session's).
    void watchJob(SessionJob *job) { m_session->watchJob(job); }
    // Runs when the connection is closed; the SQL bridge sets it.
    void setDisconnector(std::function<void()> disconnect) { m_session->setDisconnector(std::move(disconnect)); }
    // Asked before an inner tab closes; false keeps it open (the SQL tab's
    // unsaved changes).
    void setInnerTabCloseGuard(std::function<bool(QWidget *tab)> guard) override { m_closeGuard = std::move(guard); }

    // The SQL editor's text widget once the SQL tab exists, else null.
    QPlainTextEdit *sqlTextWidget() const { return m_sqlText; }
    void setSqlTextWidget(QPlainTextEdit *text) override { m_sqlText = text; }

    // The main window as the SQL workspace sees it (see SqlSessionHost).
    QWidget *sessionPage() override { return this; }
    SettingsStore *settingsStore() const override;
    QString maxResultsText() const override;
    std::optional<QFont> sqlEditorFont() const override;
    void restrictMaxResultsInput(QLineEdit *field) override;
    void updateActionEnabling() override;
    void recordEntryVisit(QAbstractItemView *tree, const QModelIndex &item, QAbstractItemView *table) override;
    void showItemCount(const QString &text) override;
    void installValueEditing(EntryTableView *table, QWidget *owner, std::function<QString()> shownDn,
                             std::function<void(const QString &dn)> reload) override;

    // Makes the selected inner tab's tools current (tool bars, action enabling).
    void activateSelectedInnerTab();

    QTabWidget *outerFolder() const { return m_outerFolder; }
    QTabWidget *innerFolder() const override { return m_innerFolder; }
    QSplitter *sash() const { return m_sash; }
    QWidget *upperComposite() const { return m_upper; }
    QTabWidget *bottomFolder() const { return m_bottomFolder; }
    QWidget *tableViewTab() const { return m_tableViewTab; }
    QWidget *schemaTab() const { return m_schemaTab; }
    QTreeWidget *schemaTree() const { return m_schemaTree; }
    QTableWidget *schemaTable() const { return m_schemaTable; }
    QTreeWidgetItem *attributeTypesNode() const { return m_attributeTypesNode; }

    // The Schema View, shown: a schema that could not be read when the
    // session opened is read again on a worker; its kinds are filled when
    // it has come (refillSchemaKinds).
    void showSchemaIfReadNow();
    void refillSchemaKinds();
    // Rebind's bind on a worker of this session's.
    RebindDialog::Binder rebinder() const;
    // A message in red on the status line while this session is the current one.
    void showStatusAlert(const QString &message);
    // Fills a Schema View category node with its sorted names, once.
    void expandSchemaNode(QTreeWidgetItem *item);
    // Shows a Schema View element's definition in the detail table.
    void describeSchemaItem(QTreeWidgetItem *item);
    // Finds the element of that name (ignoring case) under a kind node,
    // filling the kind first; shows the Schema View with it selected and its
    // definition, and answers it. Null, with nothing changed, when the kind
    // has no such element.
    QTreeWidgetItem *locateInSchemaTree(QTreeWidgetItem *kind, const QString &name);

    // Bold title for the shown inner tab, the folder's font for the others.
    void setTabFont();
    // Closes a search results or SQL tab ("Close This Tab", its close
    // button); the Table View and the Schema View are never closed.
    void closeInnerTab(int index);
    bool isClosableInnerTab(int index) const;
    // "Close All Search Tabs": every tab whose title has "Search".
    void closeSearchTabs();

    // The bottom pane's tabs and flags, kept by the main window's toggles.
    QPointer<QWidget> consoleTab;
    QPointer<QPlainTextEdit> logViewer;
    QPointer<QWidget> connectionsTab;
    bool consoleShown = false;
    bool connectionsShown = false;

    // The shared entry tool bar's two toggles; they exist once the entry
    // tool bar was built.
    static inline QPointer<QAction> logToggleItem;
    static inline QPointer<QAction> connectionsToggleItem;

public Q_SLOTS:
    // Shows identityText() in the status line while this is the current
    // session (after a rebind changed it).
    void refreshIdentity();

private:
    void connectSession();
    void buildLayout();
    void buildSessionTab();
    void buildSchemaView();
    void addSchemaNodes();
    void showServerCertificateState();

    QPointer<QWidget> m_shell;
    std::unique_ptr<DirectorySession> m_session;
    QPointer<QTabWidget> m_outerFolder;
    std::function<bool(QWidget *tab)> m_closeGuard;
    QPointer<QPlainTextEdit> m_sqlText;

    QSplitter *m_sash = nullptr;
    QWidget *m_upper = nullptr;
    QTabWidget *m_innerFolder = nullptr;
    QTabWidget *m_bottomFolder = nullptr;
    QWidget *m_tableViewTab = nullptr;
    QWidget *m_schemaTab = nullptr;
    QTreeWidget *m_schemaTree = nullptr;
    QTableWidget *m_schemaTable = nullptr;
    QTreeWidgetItem *m_attributeTypesNode = nullptr;
    // The detail table's column order the user chose by a header click;
    // -1: definition order.
    int m_schemaSortColumn = -1;
    Qt::SortOrder m_schemaSortOrder = Qt::AscendingOrder;
    DirectoryBrowser *m_browser = nullptr;
};
