/*
 * Runs the directory tree picker against a live slapd fixture and checks both its widgets and the
 * DN it leaves in a combo box. One-time setup builds a small tree, opens a session on its base and
 * installs a process-wide prompt answerer; the tests then make their pickers on that shared
 * session. Three of them click the picker's buttons themselves, while the DN editor test scripts
 * the nested picker through a callback. Items appear only once a level is read, so the tests wait
 * for the first level before they pick from it.
 */
#include "browse/DirectoryTreeModel.h"
#include "browse/DnEditorDialog.h"
#include "connections/SettingsStore.h"
#include "browse/DirectoryTreeBrowseDialog.h"
#include "ldap/LdapConnection.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "FixtureSession.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

// The DN picker against the fixture: the tree read level by level, the
// quick search, Up, and what OK hands to the caller's combo.
class TestDirectoryTreeBrowseDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_settings;
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    ConnectionSessionTab *m_session = nullptr;
    QString m_ou;
    // Set only while a test expects a nested picker; it plays the user and returns the dialog
    // code.
    std::function<int(QDialog *)> m_pickerAnswer;

    // Compares the shown text exactly, among direct children only. The item keeps ownership, and
    // nullptr means no match.
    static DirectoryTreeItem *child(const DirectoryTreeItem *item, const QString &text)
    {
        for (const auto &c : item->children())
            if (c->text == text)
                return c.get();
        return nullptr;
    }

    // The first level, read.
    static DirectoryTreeItem *loadedRoot(DirectoryTreeBrowseDialog &picker)
    {
        DirectoryTreeModel *model = picker.treeModel();
        // An unread item holds a single dummy, so more than one child means real entries; the
        // fixture base has at least ou=inner and cn=other. The wait keeps events running so the
        // read can finish, and gives up after five seconds.
        if (!QTest::qWaitFor([&] { return model->topLevelCount() == 1 && model->topLevelItem(0)->children().size() > 1; },
                             5000))
            return nullptr;
        return model->topLevelItem(0);
    }

    static void choose(DirectoryTreeBrowseDialog &picker, DirectoryTreeItem *item)
    {
        picker.tree()->setCurrentIndex(picker.treeModel()->indexOf(item));
    }

private Q_SLOTS:
    void initTestCase()
    {
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_settings = makeTestSettings(m_home.path());
        MorrickMainApp::settingsStore = m_settings.get();
        connectAsRoot(m_admin, s);
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-dn-picker"));
        m_ou = m_tree->addOu(QStringLiteral("inner"), m_tree->dn());
        for (const char *cn : {"pick-one", "pick-two"})
            m_tree->addPerson(QLatin1String(cn), m_ou);
        m_tree->addPerson(QStringLiteral("other"), m_tree->dn());

        m_session = openFixtureSession(fixtureRecord(QStringLiteral("picker"), m_tree->dn()), &m_folder, &m_folder);
        MorrickMainApp::currentSession = m_session;
        // The open picker is found by scanning all widgets and the first match answers, so a
        // scripted test must not keep another picker alive. Other prompts get Ok.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            if (request.kind == QLatin1String("DirectoryTreeBrowseDialog") && m_pickerAnswer)
                for (QWidget *w : QApplication::allWidgets())
                    if (auto *picker = qobject_cast<DirectoryTreeBrowseDialog *>(w))
                        return m_pickerAnswer(picker);
            return int(DialogCode::Ok);
        });
    }

    void cleanupTestCase()
    {
        // The answerer captures this object and the globals point at objects about to go, so all
        // are cleared before the session is deleted.
        Prompts::setAnswerer({});
        MorrickMainApp::currentSession = nullptr;
        MorrickMainApp::settingsStore = nullptr;
        delete m_session;
        m_tree.reset();
    }

    void opensAtTheBaseAndReadsLevelsOnExpanding()
    {
        QComboBox target;
        target.setEditable(true);
        DirectoryTreeBrowseDialog picker(&target, nullptr, m_session->session(), m_session->browseContext());
        QCOMPARE(picker.windowTitle(), QStringLiteral("Browse Directory Tree"));
        QCOMPARE(picker.size(), QSize(419, 453));
        QCOMPARE(picker.attributeCombo()->currentText(), QStringLiteral("cn"));
        QCOMPARE(picker.valueField()->text(), QStringLiteral("*"));
        QCOMPARE(picker.currentOperator(), QStringLiteral("="));
        QCOMPARE(picker.operatorMenu()->actions().size(), 5);

        DirectoryTreeItem *root = loadedRoot(picker);
        QVERIFY(root);
        // childDn is the item's own DN, not that of a child.
        QCOMPARE(root->childDn, m_tree->dn());
        DirectoryTreeItem *inner = child(root, QStringLiteral("ou=inner"));
        QVERIFY(inner);
        picker.tree()->expand(picker.treeModel()->indexOf(inner));
        // Expanding starts the read; pick-one can be looked up only after the level is in, which
        // this flag tells.
        QTRY_VERIFY(inner->alreadyExpanded);
        DirectoryTreeItem *one = child(inner, QStringLiteral("cn=pick-one"));
        QVERIFY(one);

        // Up moves the selection to the parent; the choice stays.
        choose(picker, one);
        QCOMPARE(picker.chosenDn(), QStringLiteral("cn=pick-one,") + m_ou);
        picker.upButton()->click();
        QCOMPARE(picker.tree()->currentIndex(), picker.treeModel()->indexOf(inner));
        QCOMPARE(picker.chosenDn(), QStringLiteral("cn=pick-one,") + m_ou);

        // OK: the DN into the combo and first among the recent search bases.
        m_settings->addSearchBase(QStringLiteral("picker"), QStringLiteral("dc=earlier"));
        picker.button(DialogCode::Ok)->click();
        QCOMPARE(target.currentText(), QStringLiteral("cn=pick-one,") + m_ou);
        // The combo's own list starts with the older base although its current text is the new DN;
        // it is the stored list that puts the new DN first.
        QCOMPARE(target.itemText(0), QStringLiteral("dc=earlier"));
        QCOMPARE(m_settings->getSearchBases(QStringLiteral("picker")).first(), QStringLiteral("cn=pick-one,") + m_ou);

        // Collapse All reads the first level again.
        picker.collapseAllButton()->click();
        QVERIFY(loadedRoot(picker));
        QVERIFY(!child(picker.treeModel()->topLevelItem(0), QStringLiteral("ou=inner"))->alreadyExpanded);
    }

    void okWithoutChoiceAndCancelLeaveTheCombo()
    {
        for (int code : {int(DialogCode::Ok), int(DialogCode::Cancel)}) {
            QComboBox target;
            target.setEditable(true);
            target.setEditText(QStringLiteral("cn=before"));
            DirectoryTreeBrowseDialog picker(&target, nullptr, m_session->session(), m_session->browseContext());
            DirectoryTreeItem *root = loadedRoot(picker);
            QVERIFY(root);
            // Only the Cancel pass makes a choice. Ok must keep cn=before because nothing was
            // chosen, Cancel must keep it even though cn=other was.
            if (code == int(DialogCode::Cancel))
                choose(picker, child(root, QStringLiteral("cn=other")));
            picker.button(code)->click();
            QCOMPARE(target.currentText(), QStringLiteral("cn=before"));
        }
    }

    void quickSearch_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("wildcard") << "=" << "pick-*" << "(cn=pick-*)" << QStringList{"cn=pick-one", "cn=pick-two"};
        // LDAP filters have no not-equal operator, so != wraps an equality match in a negation.
        // The expected names are in sorted order because the test sorts what it finds.
        QTest::newRow("not") << "!=" << "pick-one" << "(!(cn=pick-one))" << QStringList{"cn=other", "cn=pick-two"};
    }

    void quickSearch()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, filter);
        QFETCH(QStringList, found);
        QComboBox target;
        DirectoryTreeBrowseDialog picker(&target, nullptr, m_session->session(), m_session->browseContext());
        QVERIFY(loadedRoot(picker));
        for (QAction *a : picker.operatorMenu()->actions())
            if (a->text() == op)
                a->trigger();
        QCOMPARE(picker.currentOperator(), op);
        picker.valueField()->setText(value);
        QCOMPARE(picker.filter(), filter);
        picker.findNowButton()->click();
        DirectoryTreeModel *model = picker.treeModel();
        // The title has to be part of the condition: the tree has one top-level item before the
        // search too, so the count alone would be true at once.
        QTRY_VERIFY(model->topLevelCount() == 1 && model->topLevelItem(0)->text.startsWith(QLatin1String("Search Results (")));
        DirectoryTreeItem *results = model->topLevelItem(0);
        QStringList texts;
        for (const auto &c : results->children())
            // (Entries other than persons, such as the ous, also lack cn.)
            if (c->text.startsWith(QLatin1String("cn=")))
                texts << c->text;
        texts.sort();
        QCOMPARE(texts, found);
        QCOMPARE(picker.tree()->currentIndex(), model->indexOf(results));
        QVERIFY(picker.tree()->isExpanded(model->indexOf(results)));
    }

    void dnEditorBrowsesWithThePicker()
    {
        DnEditorDialog editor(nullptr, QString(), m_session->session(), m_session->browseContext());
        QVERIFY(editor.browseButton()->isEnabled());
        // Must be set before the click, since the answerer calls it while the click is still being
        // handled. The cast needs no check because the answerer passes on only what qobject_cast
        // accepted as a picker.
        m_pickerAnswer = [&](QDialog *dialog) {
            auto *picker = static_cast<DirectoryTreeBrowseDialog *>(dialog);
            DirectoryTreeItem *root = loadedRoot(*picker);
            choose(*picker, child(root, QStringLiteral("cn=other")));
            picker->button(DialogCode::Ok)->click();
            return int(DialogCode::Ok);
        };
        editor.browseButton()->click();
        QCOMPARE(editor.combo()->currentText(), QStringLiteral("cn=other,") + m_tree->dn());
        m_pickerAnswer = {};
    }
};

QTEST_MAIN(TestDirectoryTreeBrowseDialog)
#include "tst_DirectoryTreeBrowseDialog.moc"
