/*
 * Checks the directory tree model, mostly with hand-written rows and no server. An entry item that
 * may have children starts with one dummy child, which gives the view something to expand, and the
 * tests follow that dummy and the read marks through reading, cancelling, reloading and removal.
 * Others cover lookup by DN and by id, items built on a worker thread and linked later, and a key
 * type that ignores letter case. Only the last test reads a real level from the slapd fixture.
 * Several tests attach Qt's model tester, so inconsistent indexes or change signals fail them as
 * well.
 */
#include "browse/ChildDnComparator.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/NamedKey.h"
#include "ldap/LdapConnection.h"
#include "schema/SortableNameRow.h"
#include "ui/DnStrings.h"
#include "ui/IconCursorCache.h"

#include "TestServer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <thread>

using Kind = DirectoryTreeItem::Kind;

// The directory tree's items as the readers and jobs build them: kinds,
// icons, lazy-loading marks, lookups by DN and ids that outlive no item.
class TestDirectoryTreeModel : public QObject
{
    Q_OBJECT

    static SortableNameRow row(const QString &dn, std::optional<QString> hint = std::nullopt, bool group = false,
                               bool person = false)
    {
        // The parent is cut from the DN itself: uid=alice,ou=People,dc=example,dc=com gets
        // ou=People,dc=example,dc=com. A hint of nullopt stands for a server that did not say
        // whether the entry has children.
        return SortableNameRow(DnStrings::parentDn(dn), dn, hint, group, person);
    }

private Q_SLOTS:
    // The icon checks below compare against this cache, so it has to be filled before the first
    // test runs.
    void initTestCase() { IconCursorCache::instance()->loadImages(); }

    void rootItem()
    {
        DirectoryTreeModel model;
        // Listens to the model from here on and reports a broken index, parent or row signal as a
        // test failure, which the plain comparisons could miss.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DirectoryTreeItem *rootDse = model.addRootItem(QString());
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        // In LDAP the empty DN names the root DSE, so the item gets a label where its text would
        // otherwise be empty.
        QCOMPARE(rootDse->text, QStringLiteral("RootDSE"));
        QCOMPARE(base->text, QStringLiteral("dc=example,dc=com"));
        // A root item counts as read from the moment it is added, unlike the entry items in the
        // tests below, which start unread.
        QVERIFY(base->rootElement && base->alreadyExpanded);
        QCOMPARE(base->whatItem, QStringLiteral("Attribute"));
        QVERIFY(base->parentDn.isEmpty());
        QCOMPARE(base->imageCollapsed, int(IconCursorCache::ClosedFolder));
        QCOMPARE(base->imageExpanded, int(IconCursorCache::OpenFolder));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("dc=example,dc=com"));
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    // The hint has three states: absent, true and false. Only false, in either letter case, takes
    // the expander away; an absent hint keeps it, because the entry might have children and only a
    // read can tell. The group and person flags choose kind and icon and have no say in the
    // expander.
    void childKinds_data()
    {
        QTest::addColumn<std::optional<QString>>("hint");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("person");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("collapsedImage");
        QTest::addColumn<int>("expandedImage");
        QTest::addColumn<bool>("expander");
        const std::optional<QString> none;
        QTest::newRow("server says nothing") << none << false << false << int(Kind::Container)
                                             << int(IconCursorCache::ClosedFolder)
                                             << int(IconCursorCache::OpenFolder) << true;
        QTest::newRow("has children") << std::optional<QString>("true") << false << false << int(Kind::Container)
                                      << int(IconCursorCache::ClosedFolder) << int(IconCursorCache::OpenFolder)
                                      << true;
        QTest::newRow("leaf") << std::optional<QString>("false") << false << false << int(Kind::Container)
                              << int(IconCursorCache::ClosedFolder) << int(IconCursorCache::OpenFolder) << false;
        QTest::newRow("leaf upper case") << std::optional<QString>("FALSE") << false << false
                                         << int(Kind::Container) << int(IconCursorCache::ClosedFolder)
                                         << int(IconCursorCache::OpenFolder) << false;
        QTest::newRow("person leaf") << std::optional<QString>("false") << false << true << int(Kind::User)
                                     << int(IconCursorCache::User) << int(IconCursorCache::User) << false;
        // With both flags set, person wins over group, so the item becomes a User with the user
        // icon.
        QTest::newRow("person first") << std::optional<QString>("false") << true << true << int(Kind::User)
                                      << int(IconCursorCache::User) << int(IconCursorCache::User) << false;
        QTest::newRow("group") << std::optional<QString>("false") << true << false << int(Kind::Group)
                               << int(IconCursorCache::Group) << int(IconCursorCache::Group) << false;
        // A person the server did not describe keeps its expander.
        QTest::newRow("person unknown") << none << false << true << int(Kind::User) << int(IconCursorCache::User)
                                        << int(IconCursorCache::User) << true;
    }
    void childKinds()
    {
        QFETCH(std::optional<QString>, hint);
        QFETCH(bool, group);
        QFETCH(bool, person);
        QFETCH(int, kind);
        QFETCH(int, collapsedImage);
        QFETCH(int, expandedImage);
        QFETCH(bool, expander);

        DirectoryTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        DirectoryTreeItem *child = model.appendEntryItem(
            base, SortableNameRow("dc=example,dc=com", "cn=x\\,y,dc=example,dc=com", hint, group, person), false);
        // The DN holds an escaped comma, which does not end the first component. The text is
        // therefore cn=x\,y and not cn=x\, while childDn keeps the whole DN.
        QCOMPARE(child->text, QStringLiteral("cn=x\\,y"));
        QCOMPARE(child->childDn, QStringLiteral("cn=x\\,y,dc=example,dc=com"));
        QCOMPARE(child->parentDn, QStringLiteral("dc=example,dc=com"));
        QVERIFY(!child->alreadyExpanded);
        QCOMPARE(int(child->itemType), kind);
        QCOMPARE(child->imageCollapsed, collapsedImage);
        QCOMPARE(child->imageExpanded, expandedImage);
        // hasEmptyChilds marks an item whose children are still to be read. It agrees with
        // hasChildren here because the last argument was false, which lets the model add the dummy
        // checked below.
        QCOMPARE(child->hasEmptyChilds, expander);
        const QModelIndex index = model.indexOf(child);
        QCOMPARE(model.hasChildren(index), expander);
        if (expander)
            QVERIFY(child->children().front()->isDummy);

        // The same row without dummy: still marked, but no expander.
        DirectoryTreeItem *bare =
            model.appendEntryItem(base, SortableNameRow("dc=example,dc=com", "cn=z", hint, group, person), true);
        QCOMPARE(bare->hasEmptyChilds, expander);
        QVERIFY(bare->children().empty());
    }

    void expandedIconFollowsView()
    {
        DirectoryTreeModel model;
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        const QModelIndex index = model.indexOf(base);
        QCOMPARE(base->image(), int(IconCursorCache::ClosedFolder));
        // The model keeps the expanded state itself and has to be told of it; image() then
        // switches from the collapsed to the expanded icon.
        model.setExpanded(index, true);
        QCOMPARE(base->image(), int(IconCursorCache::OpenFolder));
        // Both sides are turned into QImage because that type compares by content, which QIcon and
        // QPixmap do not offer.
        const QImage open = model.data(index, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        QCOMPARE(open, IconCursorCache::instance()->image(IconCursorCache::OpenFolder).toImage());
    }

    void lookups()
    {
        DirectoryTreeModel model;
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        DirectoryTreeItem *people = model.appendEntryItem(base, row("ou=People,dc=example,dc=com", "true"), false);
        model.removeChildren(people); // read: the dummy goes
        DirectoryTreeItem *alice =
            model.appendEntryItem(people, row("uid=alice,ou=People,dc=example,dc=com", "false", false, true), false);
        DirectoryTreeItem *groups = model.appendEntryItem(base, row("ou=Groups,dc=example,dc=com"), false);

        // Letter case is ignored in attribute names and values alike, and the search goes below
        // the first level: alice sits two levels under the base.
        QCOMPARE(model.findTreeItem(QStringLiteral("UID=Alice,OU=people,DC=example,DC=com")), alice);
        QCOMPARE(model.findTreeItem(QStringLiteral("dc=EXAMPLE,dc=com")), base);
        QCOMPARE(model.findTreeItem(QStringLiteral("ou=groups,dc=example,dc=com")), groups);
        // The parent dc=example,dc=com is shown but has no such child, and the lookup gives
        // nullptr, not the nearest item above.
        QCOMPARE(model.findTreeItem(QStringLiteral("uid=nobody,dc=example,dc=com")), nullptr);
        // Dummies show no entry, even for the empty DN.
        QCOMPARE(DirectoryTreeModel::findChildByDn(groups, QString()), nullptr);

        // A new entry goes under its parent's item as a leaf.
        DirectoryTreeItem *bob = model.refreshDn(QStringLiteral("uid=bob,ou=People,dc=example,dc=com"));
        QVERIFY(bob);
        QCOMPARE(bob->parent(), people);
        QCOMPARE(bob->parentDn, people->childDn);
        QVERIFY(!bob->hasEmptyChilds && bob->children().empty() && !bob->alreadyExpanded);
        // A parent not shown: nothing inserted.
        QCOMPARE(model.refreshDn(QStringLiteral("cn=x,ou=Elsewhere,dc=example,dc=com")), nullptr);

        QVERIFY(ChildDnComparator::compare(u"OU=A", u"ou=a") == 0);
        // A null string counts as equal to an empty one.
        QVERIFY(ChildDnComparator::compare(nullptr, u"") == 0);
    }

    void idsAndReadStates()
    {
        DirectoryTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        DirectoryTreeItem *devices = model.appendEntryItem(base, row("ou=Devices,dc=example,dc=com"), false);
        // The id is copied while the item lives. After removeItem the pointer dangles, and the id
        // is the one handle that can still be asked about.
        const quint64 devicesId = devices->id();
        QCOMPARE(model.itemById(devicesId), devices);

        // Being read: dummy gone; Cancel with nothing read: unread again.
        model.removeChildren(devices);
        // Cleared by hand to put the item in the state of a running read. markUnread then has to
        // restore both the mark and exactly one dummy, or the level could not be expanded again.
        devices->hasEmptyChilds = false;
        model.markUnread(devices);
        QVERIFY(devices->hasEmptyChilds && !devices->alreadyExpanded);
        QCOMPARE(devices->children().size(), size_t(1));
        QVERIFY(devices->children().front()->isDummy);

        // Read; a refresh empties it and marks it unread; an unread item is left alone.
        model.removeChildren(devices);
        DirectoryTreeItem *d0 = model.appendEntryItem(devices, row("cn=device000,ou=Devices,dc=example,dc=com", "false"), false);
        const quint64 d0Id = d0->id();
        // Also set by hand, as after a finished read, because resetForReload acts only on an item
        // marked as read.
        devices->alreadyExpanded = true;
        // The result tells whether anything was reset: true here, and false on the second call
        // because the mark is already off. Unlike markUnread it leaves no dummy behind. The
        // children are destroyed, so d0 must not be used again and its id finds nothing.
        QVERIFY(model.resetForReload(devices));
        QVERIFY(!devices->alreadyExpanded && devices->children().empty());
        QCOMPARE(model.itemById(d0Id), nullptr);
        QVERIFY(!model.resetForReload(devices));

        // Siblings after a removed item move up, with their children.
        DirectoryTreeItem *first = model.appendEntryItem(devices, row("cn=a,ou=Devices,dc=example,dc=com"), false);
        model.appendEntryItem(devices, row("cn=b,ou=Devices,dc=example,dc=com"), false);
        DirectoryTreeItem *last = model.appendEntryItem(devices, row("cn=c,ou=Devices,dc=example,dc=com"), false);
        // Removes cn=b from a, b, c, so cn=c moves from row 2 to row 1. Its dummy must then report
        // a parent index with the new row; a remembered row 2 would point past the end.
        model.removeItem(devices->children().at(1).get());
        QCOMPARE(model.indexOf(last).row(), 1);
        QCOMPARE(model.item(model.index(1, 0, model.indexOf(devices))), last);
        QCOMPARE(model.parent(model.index(0, 0, model.indexOf(last))), model.indexOf(last));
        QCOMPARE(model.indexOf(first).row(), 0);

        model.removeItem(devices);
        // Ids of removed items stop resolving, while the base, which was not removed, is still
        // found by its own.
        QCOMPARE(model.itemById(devicesId), nullptr);
        QVERIFY(model.itemById(base->id()));
        QVERIFY(d0Id != devicesId);
    }

    // A level made on a worker and linked in later: each item and its dummy
    // get their ids, rows and parents only when linked, in one insertion.
    void itemsMadeOffTheModel()
    {
        DirectoryTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DirectoryTreeItem *base = model.addRootItem(QStringLiteral("dc=example,dc=com"));
        const std::vector<SortableNameRow> rows{row("cn=a,dc=example,dc=com", "false"),
                                                row("ou=b,dc=example,dc=com")};
        DirectoryTreeModel::ItemList items;
        // makeEntryItems is static and needs no model, so it can run on another thread. The join
        // comes before the items are touched here, which is why they need no lock.
        std::thread([&] { items = DirectoryTreeModel::makeEntryItems(rows); }).join();
        // Id 0 means not linked yet; a real id comes from the model in appendItems.
        QCOMPARE(items.at(0)->id(), quint64(0));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Ownership moves into the model, so the items are reached through base->children() from
        // here on. Both rows must arrive in a single rowsInserted signal, not one each.
        model.appendItems(base, std::move(items));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(base->children().size(), size_t(2));
        DirectoryTreeItem *b = base->children().at(1).get();
        QCOMPARE(model.itemById(b->id()), b);
        QCOMPARE(model.indexOf(b).row(), 1);
        QCOMPARE(b->text, QStringLiteral("ou=b"));
        QVERIFY(base->children().at(0)->children().empty());
        QCOMPARE(b->children().size(), size_t(1));
        DirectoryTreeItem *dummy = b->children().front().get();
        // The dummy must be registered as fully as a real item, since a view asks for its index
        // and parent as soon as ou=b is expanded.
        QVERIFY(dummy->isDummy && dummy->parent() == b && model.itemById(dummy->id()) == dummy);
        QCOMPARE(model.parent(model.indexOf(dummy)), model.indexOf(b));
        // Without dummies, as SQL results are shown.
        model.appendItems(base, DirectoryTreeModel::makeEntryItems({row("ou=c,dc=example,dc=com")}, true));
        QVERIFY(base->children().at(2)->hasEmptyChilds && base->children().at(2)->children().empty());
    }

    void namedKey()
    {
        QVERIFY(NamedKey("cn") == NamedKey("CN"));
        QVERIFY(!(NamedKey("cn") == NamedKey("sn")));
        // Equal keys must hash alike, or a QHash would miss an entry stored under another
        // spelling. Folding applies to comparing and hashing only: toString gives back the
        // spelling that was passed in.
        QCOMPARE(qHash(NamedKey("mAiL")), qHash(NamedKey("MAIL")));
        QCOMPARE(NamedKey("mAiL").toString(), QStringLiteral("mAiL"));
        QList<NamedKey> keys{NamedKey("objectClass")};
        QVERIFY(keys.contains(NamedKey("objectclass")));
    }

    // One level of the sample directory as a reader would build it.
    void sampleLevel()
    {
        const TestServer &server = TestServer::shared();
        QVERIFY2(server.isValid(), "the slapd fixture did not run");
        LdapConnection c;
        c.connect(server.host, server.port, 5000);
        c.bind(3, server.rootDn, server.rootPassword.toUtf8());
        const QString groupsDn = QStringLiteral("ou=Groups,") + server.baseDn;
        // hasSubordinates is an operational attribute, which a server returns only when it is
        // asked for, so it has to be named here. The one-level scope leaves out ou=Groups itself.
        LdapSearchResults results = c.search(groupsDn, LdapConnection::ScopeOneLevel, {},
                                             {"hasSubordinates", "objectclass"}, false);
        QList<SortableNameRow> rows;
        while (results.hasMore()) {
            const LdapEntry e = results.next();
            SortableNameRow r(groupsDn, e.dn());
            // Without the attribute the hint stays unset, and the item keeps its expander as in
            // the first row of childKinds.
            if (const LdapAttribute *subordinates = e.attribute(QStringLiteral("hasSubordinates")))
                r.childHint = subordinates->stringValue().toLower();
            // Counts on objectClass being returned for each entry. classify writes its two answers
            // straight into the row.
            SortableNameRow::classify(e.attribute(QStringLiteral("objectClass"))->stringValues(), &r.isGroup,
                                      &r.isPerson);
            rows.append(r);
        }
        // The model appends in the order given and does not sort, so the rows have to be in order
        // before they are added.
        std::sort(rows.begin(), rows.end());

        DirectoryTreeModel model;
        DirectoryTreeItem *base = model.addRootItem(server.baseDn);
        // Added without a dummy, so the real children can be appended straight away with no
        // placeholder to remove first.
        DirectoryTreeItem *groups = model.appendEntryItem(base, SortableNameRow(server.baseDn, groupsDn), true);
        for (const SortableNameRow &r : rows)
            model.appendEntryItem(groups, r, false);
        QStringList texts;
        for (const auto &child : groups->children()) {
            texts << child->text;
            if (child->text.startsWith(QLatin1String("cn=Staff")) || child->text.startsWith(QLatin1String("cn=Admins"))) {
                QCOMPARE(child->itemType, Kind::Group);
                QVERIFY(!model.hasChildren(model.indexOf(child.get())));
            }
        }
        // The checks in the loop run only for names that turn up, so these two make sure that a
        // missing group fails the test.
        QVERIFY(texts.contains(QStringLiteral("cn=Staff")));
        QVERIFY(texts.contains(QStringLiteral("cn=Admins")));
        // Sorts a copy by shown text, ignoring case, as a yardstick that does not depend on the
        // row type's own ordering.
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(texts, sorted);
    }
};

// Supplies main with the application object that pixmaps and icons need. The moc output is
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestDirectoryTreeModel)
#include "tst_DirectoryTreeModel.moc"
