/*
 * Copies entries as LDIF text to the clipboard through a live session and checks the text, the
 * status line and the prompts. One session tab is opened for the whole run, while the test of a
 * failed search opens another that it can break. Prompts are answered by a recorder that fills
 * m_prompts, so a test that provokes one has to clear the list for those after it. The last two
 * tests reach the same command through the directory tree's context menu.
 */
#include "transfer/CopyEntryAsLdifTask.h"
#include "transfer/LdifReader.h"

#include "browse/DirectoryBrowser.h"
#include "shell/DirectoryTreeMenu.h"
#include "browse/DirectoryTreeModel.h"
#include "ldap/LdapConnection.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "TestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

// Copy Entry as Ldif against the fixture: a binary entry in base64 folded
// at 76, a missing DN, a failed search, and the tree's menu.
class TestCopyEntryAsLdif : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTabWidget m_folder;
    QLineEdit m_status;
    ConnectionSessionTab *m_session = nullptr;
    QStringList m_prompts;

    // Makes a new root connection at each call: a session tab is handed one for itself, and the
    // check against the server reads through another, so the two don't share state.
    std::unique_ptr<LdapConnection> adminConnection()
    {
        auto c = std::make_unique<LdapConnection>();
        c->connect(s.host, s.port, 5000);
        c->bind(3, s.rootDn, s.rootPassword.toUtf8());
        return c;
    }

    ConnectionSessionTab *openSession(const QString &name)
    {
        auto r = std::make_shared<ConnectionDO>();
        r->setConnectionName(name);
        r->setHostName(s.host);
        r->setPort(QString::number(s.port));
        r->setBaseDn(s.baseDn);
        r->setTimeout(QStringLiteral("0"));
        r->setEntryCountLimit(QStringLiteral("100"));
        r->setFilter(QStringLiteral("(objectclass=*)"));
        // The tab gets a connection that is already bound. The wait after it lets the schema read
        // end before a test uses the session; its result is dropped, so a read that outlasts it
        // isn't reported here.
        auto *tab = new ConnectionSessionTab(&m_folder, r, &m_folder, adminConnection());
        (void)QTest::qWaitFor([tab] { return !tab->session()->isReadingSchema(); });
        return tab;
    }

    // Reads the first message of the text. Text without one gives a default LdapEntry, which then
    // fails the comparison with the server's entry.
    static LdapEntry readBack(const QString &text)
    {
        QByteArray bytes = text.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LdifReader reader(&buffer);
        std::optional<LdapMessage> m = reader.readMessage();
        return m ? m->entry() : LdapEntry();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        MorrickMainApp::statusText = &m_status;
        // Answers at once instead of showing a dialog that would block the test, and keeps each
        // prompt as "title: message", the form failedSearchIsShown() looks for.
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_prompts << r.title + QStringLiteral(": ") + r.message;
            return 0;
        });
        m_session = openSession(QStringLiteral("copy"));
    }

    // The recorder holds a pointer to this object, so it is taken out before the object goes.
    void cleanupTestCase() { Prompts::setAnswerer({}); }

    void binaryEntryIsBase64FoldedAt76()
    {
        const QString dn = QStringLiteral("uid=alice,ou=People,") + s.baseDn;
        CopyEntryAsLdifTask(dn, m_session->session(), &m_folder, &m_status);
        const QString text = QApplication::clipboard()->text();
        QVERIFY(text.startsWith(QStringLiteral("dn: ") + dn + QLatin1Char('\n')));
        QVERIFY(text.endsWith(QStringLiteral("\n\n")));
        QVERIFY(text.contains(QStringLiteral("\njpegPhoto:: ")));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // No line may pass 76 characters, and the check after it wants one of exactly 76: together
        // they show that long values are folded, and folded at the limit rather than earlier.
        QVERIFY(std::all_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.size() <= 76; }));
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.size() == 76; }));
        // Read back, it is the entry the server holds, byte for byte.
        QCOMPARE(readBack(text), adminConnection()->read(dn));
        QVERIFY(m_prompts.isEmpty());
    }

    void missingDnLeavesTheClipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // A default palette first, so that the red found below comes from this copy.
        m_status.setPalette(QPalette());
        CopyEntryAsLdifTask(QStringLiteral("uid=nobody,ou=People,") + s.baseDn, m_session->session(), &m_folder,
                            &m_status);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(m_status.text(), QStringLiteral("Copy Entry as LDIF Operation Failed"));
        QCOMPARE(m_status.palette().color(QPalette::Text), QColor(Qt::red));
        QVERIFY(m_prompts.isEmpty());
    }

    void failedSearchIsShown()
    {
        ConnectionSessionTab *session = openSession(QStringLiteral("closed"));
        // Closed once its first level is read (a read cut by the close is
        // reported on its own).
        DirectoryTreeModel *model = session->browser()->treeModel();
        QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->alreadyExpanded
                    && !model->topLevelItem(0)->children().empty());
        QTest::qWait(20);
        // Cuts the connection under a session that still believes in it, so the copy's search
        // fails.
        session->ldapConnection()->disconnect();
        m_status.clear();
        CopyEntryAsLdifTask(s.baseDn, session->session(), &m_folder, &m_status);
        // The failure arrives later, from the event loop. Unlike a missing DN it is told by a
        // prompt, and the status line stays empty.
        QTRY_COMPARE(m_prompts.size(), 1);
        QVERIFY2(m_prompts.first().startsWith(QStringLiteral("Error Occured: ")), qPrintable(m_prompts.first()));
        QVERIFY(m_status.text().isEmpty());
        m_prompts.clear();
        delete session;
    }

    void treeMenuCopiesTheSelectedEntry()
    {
        DirectoryBrowser *browser = m_session->browser();
        browser->loadBaseDnLevel();
        QTRY_VERIFY(browser->treeModel()->rowCount() > 0);
        const QModelIndex first = browser->treeModel()->index(0, 0);
        // The selection comes before build(), since the menu's actions are enabled for what is
        // selected at that moment.
        browser->tree()->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(m_session, browser));
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("treeCopyEntryAsLdif"));
        QAction *import = menu->findChild<QAction *>(QStringLiteral("treeImport"));
        QVERIFY(copy && import);
        QCOMPARE(copy->text(), QStringLiteral("Copy Entry as Ldif"));
        QCOMPARE(import->text(), QStringLiteral("Import"));
        QCOMPARE(import->menu()->actions().first()->text(), QStringLiteral("LDIF Import"));
        // The first row may be the RootDSE, which is no entry to import under, so the expected
        // state is taken from the row itself.
        const bool isEntry = browser->treeModel()->item(first)->text != QLatin1String("RootDSE");
        QCOMPARE(import->isEnabled(), isEntry);
        copy->trigger();
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("dn: ")
                                                              + browser->treeModel()->item(first)->childDn));
    }

    void treeMenuOffersNoCopyOnAResultsRoot()
    {
        DirectoryBrowser *browser = m_session->browser();
        SearchResultsLoader::Request request;
        request.base = s.baseDn;
        request.scope = LdapConnection::ScopeSubtree;
        request.filter = QStringLiteral("(uid=alice)");
        request.resultsTab = true;
        // The loader goes away when its search is done, which is what the wait below looks for.
        // The root item's id is therefore taken while the loader is there, and the item is looked
        // up by it afterwards.
        QPointer<SearchResultsLoader> loader = browser->runSearch(request);
        const quint64 rootId = loader->rootItem()->id();
        QTRY_VERIFY(loader.isNull());
        DirectoryTreeItem *root = browser->treeModel()->itemById(rootId);
        QCOMPARE(root->text, QStringLiteral("Search Results (1)"));
        const QModelIndex rootIndex = browser->treeModel()->indexOf(root);
        browser->tree()->selectionModel()->select(rootIndex, QItemSelectionModel::ClearAndSelect);
        std::unique_ptr<QMenu> menu(DirectoryTreeMenu::build(m_session, browser));
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("treeCopyEntryAsLdif"));
        QCOMPARE(copy->text(), QStringLiteral("Copy Entry as Ldif"));
        QVERIFY(!copy->isEnabled());

        // Its entries are entries.
        browser->tree()->selectionModel()->select(browser->treeModel()->index(0, 0, rootIndex),
                                                  QItemSelectionModel::ClearAndSelect);
        // Built anew, because the menu made for the results root doesn't follow the changed
        // selection.
        menu.reset(DirectoryTreeMenu::build(m_session, browser));
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("treeCopyEntryAsLdif"))->isEnabled());
    }
};

QTEST_MAIN(TestCopyEntryAsLdif)
#include "tst_CopyEntryAsLdif.moc"
