/*
 * Drives a session's schema tree and its definition table through their widgets, against the
 * directory of the test server. The home folder is set once for the run, then init() gives each
 * test a new store, window and session and waits until the directory tree has loaded. The tests
 * expand, activate or select tree items, emit header clicks or trigger the locate action, and read
 * the outcome back as plain string lists. The tests share no schema state: a kind that one test
 * has filled is unfilled again in the next.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableView.h"
#include "browse/AttributeRowModel.h"
#include "connections/SettingsStore.h"
#include "schema/StringComparator.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/SortableTableProxy.h"
#include "FixtureSession.h"
#include "MainWindowFixture.h"
#include "TestServer.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The Schema View of a session in the main window against the fixture's
// schema: its kinds filled once in order, the definitions of what is
// selected, the header sort, and "Locate Attribute in Schema Tree".
class TestSchemaView : public QObject
{
    Q_OBJECT
    const TestServer &s = TestServer::shared();
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;
    ConnectionSessionTab *m_session = nullptr;

    // Indexes follow the order checked in kindsListTheirElements(): 0 attributeTypes, 1
    // objectClasses, 2 matchingRules, 3 Syntax.
    QTreeWidgetItem *kind(int index) const { return m_session->schemaTree()->topLevelItem(0)->child(index); }

    // Matches the first column exactly, letter case included, among direct children only. Returns
    // null when nothing matches, which is also the result for a kind that has not been filled yet,
    // so expand or activate a kind before looking for its elements.
    static QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        return nullptr;
    }

    static QStringList childTexts(QTreeWidgetItem *parent)
    {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }

    // Reads the rows in the order they are shown, so a sort changes the result. Every cell read
    // must hold an item, because item() returns null for an unset cell.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < m_session->schemaTable()->rowCount(); ++row)
            texts << m_session->schemaTable()->item(row, col)->text();
        return texts;
    }

private Q_SLOTS:
    // When a check fails here, Qt Test runs none of the test functions, so no test has to check
    // for the server again.
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(startInHomeFolder(m_home.path()));
    }

    void init()
    {
        m_store = openMainWindowStore();
        m_window = new MorrickMainApp;
        m_window->show();
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("Fixture"), s.baseDn), m_window,
                                       MorrickMainApp::connectionTabFolder);
        DirectoryTreeModel *model = m_session->browser()->treeModel();
        // The tree loads while the event loop runs, hence the polling. The count comes first in
        // the condition because there is no item 0 to ask until the root has arrived.
        QTRY_VERIFY(model->topLevelCount() == 1 && !model->topLevelItem(0)->children().empty());
    }

    void cleanup()
    {
        closeMainWindow(m_window, m_store);
    }

    void kindsListTheirElements()
    {
        QCOMPARE(childTexts(m_session->schemaTree()->topLevelItem(0)),
                 (QStringList{"attributeTypes", "objectClasses", "matchingRules", "Syntax"}));
        // Every name of every attribute type, in exact order, once.
        QTreeWidgetItem *types = kind(0);
        types->setExpanded(true);
        const QStringList names = childTexts(types);
        QVERIFY(names.contains("cn") && names.contains("commonName"));
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(StringComparator::compareExact(names[i - 1], names[i]) <= 0, qPrintable(names[i]));
        // A double click on a filled kind adds nothing; on an unfilled one fills it.
        Q_EMIT m_session->schemaTree()->itemActivated(types, 0);
        // The names were taken before the activation, so an equal count shows that the kind was
        // not filled a second time.
        QCOMPARE(types->childCount(), int(names.size()));
        QTreeWidgetItem *classes = kind(1);
        Q_EMIT m_session->schemaTree()->itemActivated(classes, 0);
        QVERIFY(classes->isExpanded());
        QVERIFY(child(classes, "person"));
        kind(2)->setExpanded(true);
        QVERIFY(kind(2)->childCount() > 0);

        // The definitions: top names no superior; a syntax is named by its description.
        m_session->schemaTree()->setCurrentItem(child(classes, "top"));
        QVERIFY(column(0).contains("Name"));
        QVERIFY(!column(0).contains("Super Class"));
        kind(3)->setExpanded(true);
        QVERIFY(kind(3)->childCount() > 0);
        m_session->schemaTree()->setCurrentItem(kind(3)->child(0));
        QCOMPARE(column(0), QStringList{"Name"});
        QCOMPARE(column(1), QStringList{kind(3)->child(0)->text(0)});
        QCOMPARE(MorrickMainApp::statusText->text(), QStringLiteral("1 items selected"));
    }

    void headerClicksSortIgnoringCase()
    {
        QTreeWidgetItem *classes = kind(1);
        classes->setExpanded(true);
        m_session->schemaTree()->setCurrentItem(child(classes, "inetOrgPerson"));
        const QStringList definitionOrder = column(0);
        QVERIFY(definitionOrder.size() > 3);
        QHeaderView *header = m_session->schemaTable()->horizontalHeader();
        // Emitting the signal stands in for a mouse click on column 0. The first click has to give
        // ascending order and the second one descending.
        Q_EMIT header->sectionClicked(0);
        QStringList sorted = definitionOrder;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return StringComparator::compareIgnoreCaseThenExact(a, b) < 0;
        });
        QCOMPARE(column(0), sorted);
        QVERIFY(column(0).indexOf("Name") < column(0).indexOf("Optional"));
        Q_EMIT header->sectionClicked(0);
        // Reversing the ascending list is enough for the descending check: names that compare
        // equal under the exact tie-break are the same text, so their order among themselves can't
        // be seen in column 0.
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(column(0), sorted);
        // The order holds for the next element shown.
        m_session->schemaTree()->setCurrentItem(child(classes, "person"));
        const QStringList next = column(0);
        // Descending means that no name sorts before its successor. Equal neighbours are allowed,
        // since an element can have several rows with the same name.
        for (int i = 1; i < next.size(); ++i)
            QVERIFY(StringComparator::compareIgnoreCaseThenExact(next[i - 1], next[i]) >= 0);
    }

    // Takes the menu action from an entry's attribute table to the schema tree, then calls
    // locateInSchemaTree() directly for the remaining cases. The action has to come first, while
    // the attribute kind is still unfilled, and the later steps reuse the item it located.
    void locateFromTheTableView()
    {
        const QString alice = "uid=alice,ou=People," + s.baseDn;
        m_session->showEntry(alice);
        EntryTableView *table = m_session->browser()->table();
        QTRY_VERIFY(!table->rowModel()->rows().isEmpty());
        // Stays -1 if no row is labelled cn. With several such rows the last one is taken, which
        // makes no difference to the attribute name.
        int cnRow = -1;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 0).data().toString() == QLatin1String("cn"))
                cnRow = row;
        QVERIFY(cnRow >= 0);
        table->selectRow(cnRow);
        QCOMPARE(table->selectedRows().value(0).attributeName, QStringLiteral("cn"));

        // Still unfilled: the locate fills the kind and shows cn.
        QTreeWidgetItem *types = m_session->attributeTypesNode();
        QCOMPARE(types->childCount(), 0);
        QAction *locate = table->findChild<EntryTableMenu *>()->action("Locate Attribute in Schema Tree");
        QVERIFY(locate->isEnabled());
        locate->trigger();
        QCOMPARE(m_session->innerFolder()->currentWidget(), m_session->schemaTab());
        QTreeWidgetItem *cn = m_session->schemaTree()->currentItem();
        QVERIFY(cn && cn->isSelected());
        QCOMPARE(cn->text(0), QStringLiteral("cn"));
        QCOMPARE(cn->parent(), types);
        QVERIFY(column(0).contains("Name") && column(1).contains("cn"));
        QCOMPARE(MorrickMainApp::history.currentPlace()->key, QStringLiteral("Entry: cn"));

        // Another letter case finds the same item.
        m_session->innerFolder()->setCurrentIndex(0);
        // This compares pointers, so the lookup has to return the item already in the tree and not
        // a second one with the same text.
        QCOMPARE(m_session->locateInSchemaTree(types, QStringLiteral("CN")), cn);

        // A name the schema does not hold leaves the tab and the table.
        m_session->innerFolder()->setCurrentIndex(0);
        const QStringList shown = column(1);
        QCOMPARE(m_session->locateInSchemaTree(types, QStringLiteral("noSuchAttribute")), nullptr);
        // Tab 0 was made current just before the lookup, so this shows that a failed one does not
        // switch to the schema tab.
        QCOMPARE(m_session->innerFolder()->currentIndex(), 0);
        QCOMPARE(column(1), shown);

        // The root is shown when it is selected after a locate.
        m_session->schemaTree()->setCurrentItem(m_session->schemaTree()->topLevelItem(0));
        QCOMPARE(column(0), QStringList{"Name"});
        QCOMPARE(column(1), QStringList{"Schema"});
    }
};

QTEST_MAIN(TestSchemaView)
#include "tst_SchemaView.moc"
