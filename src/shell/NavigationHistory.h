#pragma once

#include "shell/NavigationPlace.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// The one Back and Forward history of the main window, across every open
// connection. It knows no widgets: showing a place is the caller's shower,
// which answers whether the place could still be shown. Both lists are most
// recent first (index 0 is next to the current place). User-interface
// thread only.
class NavigationHistory
{
public:
    using Shower = std::function<bool(const NavigationPlace &place)>;

    // With more places than this in the Back list, its oldest goes before
    // the next is put in front (so it holds at most one more).
    static constexpr int backLimit = 40;

    const QList<NavigationPlace> &backPlaces() const { return m_back; }
    const QList<NavigationPlace> &forwardPlaces() const { return m_forward; }
    const std::optional<NavigationPlace> &currentPlace() const { return m_current; }
    QStringList backKeys() const { return keysOf(m_back); }
    QStringList forwardKeys() const { return keysOf(m_forward); }
    // Each newly recorded key with the place that was current just before it.
    const QHash<QString, NavigationPlace> &placeMap() const { return m_placeMap; }

    // A visit: the current place moves to the front of the Back list (once:
    // a copy already there is taken out first) and the new place becomes
    // current. The Forward list is left as it is.
    void record(const NavigationPlace &place);
    // Steps back until a place could be shown or the Back list runs out;
    // the places passed over end in the Forward list.
    void goBack(const Shower &show) { step(m_back, m_forward, show); }
    void goForward(const Shower &show) { step(m_forward, m_back, show); }
    // A place chosen from a drop-down of the Back (or Forward) list by its
    // key: the places before it move to the other list, nearest first.
    void chooseBack(const QString &key, const Shower &show) { choose(m_back, m_forward, key, show); }
    void chooseForward(const QString &key, const Shower &show) { choose(m_forward, m_back, key, show); }
    // Removes every place of that tab (by identity) from both lists, and
    // forgets the current place when it is one of them.
    void dropPlacesOfTab(const void *tab);
    // Removes every place of that connection from both lists.
    // Every place of a session that closes (by identity: another session of
    // the same connection name keeps its places).
    void dropPlacesOfSession(const void *session);
    void dropPlacesOfConnection(const QString &connectionName);
    void forgetCurrentPlace() { m_current.reset(); }
    void clear();

private:
    static QStringList keysOf(const QList<NavigationPlace> &places);
    static bool tryShow(const Shower &show, const NavigationPlace &place);
    void step(QList<NavigationPlace> &from, QList<NavigationPlace> &to, const Shower &show);
    void choose(QList<NavigationPlace> &from, QList<NavigationPlace> &to, const QString &key, const Shower &show);

    QList<NavigationPlace> m_back;
    QList<NavigationPlace> m_forward;
    std::optional<NavigationPlace> m_current;
    QHash<QString, NavigationPlace> m_placeMap;
};
