/*
 * Keeps a browser-like trail: one current place between a Back and a Forward list, each with its
 * nearest place at the front. Recording a visit pushes the old current place onto Back, while
 * stepping and choosing move places from one list to the other and show the target through a
 * callback. The drop methods take out places whose tab, session or connection is going away.
 */
#include "shell/NavigationHistory.h"

#include <cstdio>
#include <exception>

void NavigationHistory::record(const NavigationPlace &place)
{
    // The first visit has no predecessor, so neither list changes.
    if (!m_current) {
        m_current = place;
        return;
    }
    // A current place that is already in the Back list is moved to its front
    // rather than copied there; only a new one is remembered in the map and
    // may push the oldest place out.
    if (m_back.contains(*m_current)) {
        m_back.removeOne(*m_current);
    } else {
        m_placeMap.insert(place.key, *m_current);
        // Runs before the prepend below, so recording alone lets the list reach backLimit + 1
        // places.
        if (m_back.size() > backLimit)
            m_back.removeAt(backLimit);
    }
    m_back.prepend(*m_current);
    m_current = place;
}

// An empty callback, a false answer and an exception all count as not shown, so a throwing
// callback cannot break off the list updates in the callers.
bool NavigationHistory::tryShow(const Shower &show, const NavigationPlace &place)
{
    try {
        return show && show(place);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Could not show %s: %s\n", qPrintable(place.key), error.what());
    } catch (...) {
        std::fprintf(stderr, "Could not show %s\n", qPrintable(place.key));
    }
    return false;
}

void NavigationHistory::step(QList<NavigationPlace> &from, QList<NavigationPlace> &to, const Shower &show)
{
    while (!from.isEmpty()) {
        // A copy, because removeFirst() below would leave a reference dangling.
        const NavigationPlace target = from.first();
        const bool shown = tryShow(show, target);
        // With from [B, A] and current C, showing B leaves from [A], C at the front of to, and B
        // current.
        if (m_current) {
            to.removeOne(*m_current);
            to.prepend(*m_current);
        }
        from.removeFirst();
        m_current = target;
        if (!shown)
            from.removeOne(target);
        if (shown)
            return;
    }
}

void NavigationHistory::choose(QList<NavigationPlace> &from, QList<NavigationPlace> &to, const QString &key,
                               const Shower &show)
{
    const qsizetype index = from.indexOf(NavigationPlace::probe(key));
    // An unknown key changes nothing.
    if (index < 0)
        return;
    const NavigationPlace target = from.at(index);
    if (index > 0) {
        // Choosing C from [A, B, C] puts A, then B, at the front of to, giving [B, A, ...], so the
        // nearest stays first.
        for (qsizetype j = 0; j < index; ++j) {
            to.removeOne(from.at(j));
            to.prepend(from.at(j));
        }
        from.remove(0, index + 1);
    }
    m_current = target;
    if (!tryShow(show, target))
        from.removeOne(target);
}

void NavigationHistory::dropPlacesOfTab(const void *tab)
{
    // The pointer is only compared, never dereferenced.
    const auto ofTab = [tab](const NavigationPlace &place) { return place.tabIdentity == tab; };
    m_back.removeIf(ofTab);
    m_forward.removeIf(ofTab);
    // A current place of a closed tab would otherwise be the next one pushed
    // onto the Back list.
    if (m_current && ofTab(*m_current))
        m_current.reset();
}

void NavigationHistory::dropPlacesOfSession(const void *session)
{
    const auto ofSession = [session](const NavigationPlace &place) { return place.sessionIdentity == session; };
    m_back.removeIf(ofSession);
    m_forward.removeIf(ofSession);
    if (m_current && ofSession(*m_current))
        m_current.reset();
}

void NavigationHistory::dropPlacesOfConnection(const QString &connectionName)
{
    const auto ofConnection = [&](const NavigationPlace &place) { return place.connectionName == connectionName; };
    m_back.removeIf(ofConnection);
    m_forward.removeIf(ofConnection);
}

void NavigationHistory::clear()
{
    m_back.clear();
    m_forward.clear();
    m_current.reset();
    m_placeMap.clear();
}

QStringList NavigationHistory::keysOf(const QList<NavigationPlace> &places)
{
    QStringList keys;
    for (const NavigationPlace &place : places)
        keys << place.key;
    return keys;
}
