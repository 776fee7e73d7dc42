/*
 * Drives NavigationHistory through visits, back and forward steps, a drop-down choice and purges,
 * and compares the key lists and the current place afterwards. Each test builds its own history,
 * so no state passes between tests. A step hands a place to a callback whose bool result says
 * whether the place could be shown, and the history goes on from that answer. In the checks below
 * both lists read nearest first, so a Back list of B, A means B was left last.
 */
#include "shell/NavigationHistory.h"

#include <QTest>

#include <stdexcept>

namespace {

// Places told apart by their keys; tab identities are plain addresses.
const int tabA = 0, tabB = 0;

// sessionIdentity keeps its default here; the session part of purges sets it by hand.
NavigationPlace place(const QString &key, const void *tab = &tabA, const QString &connection = "Lab")
{
    NavigationPlace p;
    p.key = key;
    p.tabIdentity = tab;
    p.connectionName = connection;
    return p;
}

// The last key ends up as the current place and the earlier ones on the Back list, so A, B, C
// gives current C and Back B, A.
NavigationHistory recorded(const QStringList &keys)
{
    NavigationHistory history;
    for (const QString &key : keys)
        history.record(place(key));
    return history;
}

} // namespace

class TestNavigationHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstVisitOnlyBecomesCurrent();
    void backListKeepsAtMost41();
    void revisitingMovesWithoutCopy();
    void equalKeysAreOnePlace();
    void backAndForwardSteps();
    void stepSkipsPlacesThatCannotBeShown();
    void stepOverOnlyDeadPlacesEmptiesTheList();
    void dropDownChoice_data();
    void dropDownChoice();
    void purges();
};

void TestNavigationHistory::firstVisitOnlyBecomesCurrent()
{
    NavigationHistory history = recorded({"Tab: A"});
    QVERIFY(history.backPlaces().isEmpty());
    QCOMPARE(history.currentPlace()->key, QStringLiteral("Tab: A"));
    QVERIFY(history.placeMap().isEmpty());
    // Back with an empty list shows nothing.
    int shown = 0;
    // The comma expression counts the call and still answers true, so a callback that ran by
    // mistake would show up in the count.
    history.goBack([&](const NavigationPlace &) { return ++shown, true; });
    QCOMPARE(shown, 0);
    QCOMPARE(history.currentPlace()->key, QStringLiteral("Tab: A"));
}

void TestNavigationHistory::backListKeepsAtMost41()
{
    QStringList keys;
    // 45 visits leave Entry 44 current and 44 places behind it; the limit of 41 keeps 43 down to
    // 3.
    for (int i = 0; i < 45; ++i)
        keys << QStringLiteral("Entry: %1").arg(i);
    NavigationHistory history = recorded(keys);
    QCOMPARE(history.backPlaces().size(), 41);
    QCOMPARE(history.backKeys().first(), QStringLiteral("Entry: 43"));
    QCOMPARE(history.backKeys().last(), QStringLiteral("Entry: 3")); // 0 to 2 are gone
    QCOMPARE(history.currentPlace()->key, QStringLiteral("Entry: 44"));
    // Looking up a place's key yields the place visited just before it.
    QCOMPARE(history.placeMap().value("Entry: 44").key, QStringLiteral("Entry: 43"));
}

void TestNavigationHistory::revisitingMovesWithoutCopy()
{
    // The second visit to A puts B in front, while the older A stays listed although A is current
    // again.
    NavigationHistory history = recorded({"A", "B", "A"});
    QCOMPARE(history.backKeys(), (QStringList{"B", "A"}));
    const auto mapSize = history.placeMap().size();
    // The current A goes to the front of the Back list, and its older entry is taken out instead
    // of being kept twice.
    history.record(place("A"));
    QCOMPARE(history.backKeys(), (QStringList{"A", "B"}));
    QCOMPARE(history.placeMap().size(), mapSize);
    QCOMPARE(history.currentPlace()->key, QStringLiteral("A"));
}

void TestNavigationHistory::equalKeysAreOnePlace()
{
    // Two connections' Table View tabs have the same title.
    NavigationHistory history;
    history.record(place("Tab:   Table View ", &tabA, "One"));
    // Neither the other tab nor the other connection makes this a second place, so leaving for the
    // Schema View adds one entry, not two.
    history.record(place("Tab:   Table View ", &tabB, "Two"));
    history.record(place("Tab:   Schema View ", &tabB, "Two"));
    QCOMPARE(history.backKeys(), (QStringList{"Tab:   Table View "}));
}

void TestNavigationHistory::backAndForwardSteps()
{
    NavigationHistory history = recorded({"A", "B", "C"});
    QStringList shown;
    const auto show = [&](const NavigationPlace &p) { return shown << p.key, true; };
    history.goBack(show);
    QCOMPARE(shown, QStringList{"B"});
    QCOMPARE(history.backKeys(), QStringList{"A"});
    QCOMPARE(history.forwardKeys(), QStringList{"C"});
    // B goes in front of C on the Forward list, so that stepping forward retraces the way in
    // order.
    history.goBack(show);
    QCOMPARE(history.backKeys(), QStringList());
    QCOMPARE(history.forwardKeys(), (QStringList{"B", "C"}));
    QCOMPARE(history.currentPlace()->key, QStringLiteral("A"));
    history.goForward(show);
    QCOMPARE(shown, (QStringList{"B", "A", "B"}));
    QCOMPARE(history.backKeys(), QStringList{"A"});
    QCOMPARE(history.forwardKeys(), QStringList{"C"});
    // A new visit leaves the Forward list alone.
    history.record(place("D"));
    QCOMPARE(history.forwardKeys(), QStringList{"C"});
    QCOMPARE(history.backKeys(), (QStringList{"B", "A"}));
}

void TestNavigationHistory::stepSkipsPlacesThatCannotBeShown()
{
    NavigationHistory history = recorded({"A", "Gone", "C"});
    QStringList tried;
    history.goBack([&](const NavigationPlace &p) {
        tried << p.key;
        if (p.key == "Gone")
            throw std::runtime_error("row removed"); // counts as not shown
        return true;
    });
    // Both places were offered, nearest first; the skipped one still moves to the Forward list, in
    // front of C.
    QCOMPARE(tried, (QStringList{"Gone", "A"}));
    QCOMPARE(history.currentPlace()->key, QStringLiteral("A"));
    QVERIFY(history.backPlaces().isEmpty());
    QCOMPARE(history.forwardKeys(), (QStringList{"Gone", "C"}));
}

void TestNavigationHistory::stepOverOnlyDeadPlacesEmptiesTheList()
{
    NavigationHistory history = recorded({"X", "Y", "C"});
    history.goBack([](const NavigationPlace &) { return false; });
    QVERIFY(history.backPlaces().isEmpty());
    QCOMPARE(history.forwardKeys(), (QStringList{"Y", "C"}));
    // X, the last place tried, becomes current although the callback answered false for it too.
    QCOMPARE(history.currentPlace()->key, QStringLiteral("X"));
}

void TestNavigationHistory::dropDownChoice_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("showable");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QStringList>("forward");
    // Back list E D C B A (most recent first), Forward list F; current G.
    QTest::newRow("third place") << "C" << true << QStringList{"B", "A"} << QStringList{"D", "E", "F"};
    // E becomes current and both lists stay as they were, with G going onto neither.
    QTest::newRow("first place leaves the lists") << "E" << true << QStringList{"E", "D", "C", "B", "A"}
                                                  << QStringList{"F"};
    QTest::newRow("first place that cannot be shown") << "E" << false << QStringList{"D", "C", "B", "A"}
                                                      << QStringList{"F"};
    QTest::newRow("unknown key") << "Z" << true << QStringList{"E", "D", "C", "B", "A"} << QStringList{"F"};
}

void TestNavigationHistory::dropDownChoice()
{
    QFETCH(QString, chosen);
    QFETCH(bool, showable);
    QFETCH(QStringList, back);
    QFETCH(QStringList, forward);
    NavigationHistory history = recorded({"A", "B", "C", "D", "E", "F"});
    history.goBack([](const NavigationPlace &) { return true; }); // F to Forward, E current
    history.record(place("G"));                                   // E back on the Back list
    QCOMPARE(history.backKeys(), (QStringList{"E", "D", "C", "B", "A"}));
    QStringList shown;
    // Choosing C passes over E and D, which end up on the Forward list as D, E, F; the callback
    // sees only C.
    history.chooseBack(chosen, [&](const NavigationPlace &p) { return shown << p.key, showable; });
    QCOMPARE(history.backKeys(), back);
    QCOMPARE(history.forwardKeys(), forward);
    QCOMPARE(shown, chosen == "Z" ? QStringList() : QStringList{chosen});
    // The chosen place becomes current even in the row where the callback answers false.
    QCOMPARE(history.currentPlace()->key, chosen == "Z" ? QStringLiteral("G") : chosen);
}

void TestNavigationHistory::purges()
{
    NavigationHistory history;
    history.record(place("A", &tabA, "One"));
    history.record(place("B", &tabB, "One"));
    history.record(place("C", &tabA, "Two"));
    history.record(place("D", &tabB, "Two"));
    history.goBack([](const NavigationPlace &) { return true; });
    QCOMPARE(history.backKeys(), (QStringList{"B", "A"}));
    QCOMPARE(history.forwardKeys(), QStringList{"D"});
    // One call clears both lists: B goes from Back and D from Forward, both having been recorded
    // with tabB.
    history.dropPlacesOfTab(&tabB);
    QCOMPARE(history.backKeys(), QStringList{"A"});
    QVERIFY(history.forwardPlaces().isEmpty());
    history.dropPlacesOfConnection("One");
    QVERIFY(history.backPlaces().isEmpty());

    // Two open sessions of one connection name: closing one keeps the other's.
    const int first = 0, second = 0;
    NavigationHistory sessions;
    NavigationPlace a = place("A", &tabA, "Lab"), b = place("B", &tabB, "Lab"), c = place("C", &tabA, "Lab");
    // Sessions are told apart by address, so the equal values of first and second do not matter.
    a.sessionIdentity = &first;
    b.sessionIdentity = &second;
    c.sessionIdentity = &first;
    sessions.record(a);
    sessions.record(b);
    sessions.record(c);
    sessions.dropPlacesOfSession(&first);
    // A and B were on the Back list with C current; A belongs to the closed session, so only B is
    // left.
    QCOMPARE(sessions.backKeys(), QStringList{"B"});
}

QTEST_GUILESS_MAIN(TestNavigationHistory)
#include "tst_NavigationHistory.moc"
