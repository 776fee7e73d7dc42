#pragma once

#include "connections/ConnectionDO.h"
#include "prototype/PrototypeDirectory.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TextFileDocument;
class TlsSession;

// The early single-window form of the browser, kept as a program of its own
// (peltar-prototype): one anonymous, read-only connection to the server that
// "prototype.properties" names, its directory tree beside the entry's values,
// a schema tree, empty search and SQL views, and a welcome page. Most of its
// menu items and buttons are placeholders that do nothing.
class TestLdap : public QMainWindow
{
    Q_OBJECT

public:
    // Item data of the two trees, as roles of column 0.
    enum ItemRole {
        ChildDnRole = Qt::UserRole + 1,
        ParentDnRole,
        AlreadyExpandedRole,
        HasEmptyChildsRole,
        RootElementRole,
        ParentNameRole,
        ImageExpandedRole,
        ImageCollapsedRole,
    };

    static constexpr const char *searchFilter = "(objectclass=*)";

    // Opens the program's Preferences window on a page (empty: the last
    // one shown); the prototype's program installs it at start-up.
    using PreferencesOpener = std::function<void(QWidget *parent, const QString &pageKey)>;
    static inline PreferencesOpener preferencesOpener;
    static QString testConnectionsPageKey() { return QStringLiteral("createTestConnectionElement"); }

    explicit TestLdap(const PrototypeServer &server, QWidget *parent = nullptr);
    ~TestLdap() override;

    // The connections that Open Connection, the New Connection wizard and
    // the test links open and bind are shown in the window whose connection
    // folder they were opened for; the prototype's program installs this at
    // start-up.
    static void installSessionTabs();
    // The connection tab browses the given bound connection from the
    // record's base DN, in place of the one it had. Returns the tab.
    QWidget *showConnection(const ConnectionPtr &record, std::unique_ptr<LdapConnection> connection,
                            const std::shared_ptr<TlsSession> &tls);
    // Selects the connection tab when it shows the named connection.
    bool selectConnection(const QString &connectionName);
    QWidget *connectionTab() const { return m_connectionTab; }

    PrototypeDirectory &directory() { return *m_directory; }
    QTabWidget *connectionFolder() const { return m_connectionFolder; }
    QTabWidget *viewTabs() const { return m_viewTabs; }
    QTabWidget *bottomFolder() const { return m_bottomFolder; }
    QTreeWidget *entryTree() const { return m_entryTree; }
    QTreeWidget *schemaTree() const { return m_schemaTree; }
    QStandardItemModel *attributeRows() const { return m_attributeRows; }
    QStandardItemModel *schemaRows() const { return m_schemaRows; }
    QTableView *attributeTable() const { return m_attributeTable; }
    QPlainTextEdit *sqlText() const { return m_sqlText; }
    QLineEdit *maxResultsText() const { return m_maxResults; }
    QMenu *entryTreeMenu() const { return m_entryTreeMenu; }
    QMenu *attributeTableMenu() const { return m_attributeTableMenu; }
    QMenu *sqlTextMenu() const { return m_sqlTextMenu; }
    QToolButton *connectionsListButton() const { return m_connectionsListButton; }
    QToolButton *logWindowButton() const { return m_logWindowButton; }
    int welcomeIndex() const;
    // The welcome page's test links and the texts under them.
    QLabel *testConnection1Link() const { return m_testLink1; }
    QLabel *testConnection2Link() const { return m_testLink2; }
    QLabel *testServer1Text() const { return m_testText1; }
    QLabel *testServer2Text() const { return m_testText2; }
    QLabel *optionsLink() const { return m_optionsLink; }
    // The configure icons beside the test links, hidden until asked for.
    QLabel *testServer1Configurer() const { return m_configure1; }

    // The root of the entry tree and its first level (read on a worker); the
    // root is expanded.
    void connectAndFillTree(const QString &baseDn);
    // Whether the first level has been read (the window opens before it is).
    bool isTreeFilled() const { return m_treeFilled; }
    // Reads an entry item's children on its first expansion only.
    void expandTreeItem(QTreeWidgetItem *item);
    // Lists a schema kind's elements on its first expansion only.
    void expandSchemaItem(QTreeWidgetItem *item);
    // The attribute table shows the values of the selected entry item.
    void showEntry(QTreeWidgetItem *item);
    // The schema table shows the selected schema item.
    void showSchemaItem(QTreeWidgetItem *item);
    // The enabled state of the SQL text's menu items, as the menu shows them.
    void updateSqlTextMenu();

    // The images of names outside "images/" are not the program's: a 10 by
    // 10 red square stands for them.
    static QIcon prototypeIcon(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBars();
    QWidget *buildConnectionTab();
    QWidget *buildSqlView();
    QWidget *buildWelcomePage();
    void buildTreeMenus();
    void buildSchemaRoot();
    void addEntryItem(QTreeWidgetItem *parent, const SortableNameRow &row);
    void busy(bool on);
    // The start-up's network part, once the window can show: the connection,
    // the schema reader, the tree's first level and the schema root.
    void openServer(const PrototypeServer &server);

    std::unique_ptr<PrototypeDirectory> m_directory;
    QString m_connectionName; // of the connection shown, when a connect window opened it
    // Told apart after a read on a worker: a tree filled anew meanwhile, and
    // the latest entry asked for.
    quint64 m_treeGeneration = 0;
    quint64 m_entryReads = 0;
    bool m_treeFilled = false;
    QTabWidget *m_connectionFolder = nullptr;
    QWidget *m_connectionTab = nullptr;
    QTabWidget *m_viewTabs = nullptr;
    QTabWidget *m_bottomFolder = nullptr;
    QTreeWidget *m_entryTree = nullptr;
    QTreeWidget *m_schemaTree = nullptr;
    QStandardItemModel *m_attributeRows = nullptr;
    QStandardItemModel *m_schemaRows = nullptr;
    QTableView *m_attributeTable = nullptr;
    QTableView *m_schemaTable = nullptr;
    QPlainTextEdit *m_sqlText = nullptr;
    TextFileDocument *m_sqlDocument = nullptr;
    QLineEdit *m_maxResults = nullptr;
    QMenu *m_entryTreeMenu = nullptr;
    QMenu *m_attributeTableMenu = nullptr;
    QMenu *m_sqlTextMenu = nullptr;
    QToolButton *m_connectionsListButton = nullptr;
    QToolButton *m_logWindowButton = nullptr;
    QLabel *m_testLink1 = nullptr;
    QLabel *m_testLink2 = nullptr;
    QLabel *m_testText1 = nullptr;
    QLabel *m_testText2 = nullptr;
    QLabel *m_optionsLink = nullptr;
    QLabel *m_configure1 = nullptr;
    QLabel *m_configure2 = nullptr;
};
