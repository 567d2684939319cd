#include "routelog/RouteLogExpectations.h"

QList<RouteLogExpectation> RouteLogExpectations::list() const
{
    QList<RouteLogExpectation> out;
    out.reserve(qsizetype(m_bySerial.size()));
    for (const auto &[serial, held] : m_bySerial)
        out.append(held.expectation);
    return out;
}

void RouteLogExpectations::append(const RouteLogExpectation &expectation)
{
    const quint64 serial = m_nextSerial++;
    const auto timeIt = m_byTime.emplace(expectation.at.toMSecsSinceEpoch(), serial);
    m_bySerial.emplace(serial, Held{expectation, timeIt});
    m_byCrosspoint[Key{expectation.level, expectation.destination, expectation.source}].insert(serial);
    if (expectation.action) {
        m_references[expectation.action->id] += 1;
        m_unreferenced.remove(expectation.action->id);
    }
}

void RouteLogExpectations::addExpectedEcho(const QUuid &actionId)
{
    m_expectedCounts[actionId] += 1;
    if (m_references.value(actionId) == 0)
        m_unreferenced.insert(actionId);
}

bool RouteLogExpectations::expire(const QDateTime &now, bool *listChanged)
{
    const qint64 cutoff = now.toMSecsSinceEpoch() - lifetimeMs;
    *listChanged = false;
    while (!m_byTime.empty() && m_byTime.begin()->first < cutoff) {
        remove(m_byTime.begin()->second);
        *listChanged = true;
    }
    bool countsChanged = false;
    if (!m_expectedCounts.isEmpty()) {
        for (const QUuid &id : std::as_const(m_unreferenced))
            countsChanged = m_expectedCounts.remove(id) > 0 || countsChanged;
    }
    m_unreferenced.clear();
    return countsChanged;
}

std::optional<RouteLogExpectation> RouteLogExpectations::take(qint64 level, qint64 destination,
                                                              qint64 source)
{
    const auto found = m_byCrosspoint.constFind(Key{level, destination, source});
    if (found == m_byCrosspoint.cend())
        return std::nullopt;
    const quint64 serial = *found->begin();
    RouteLogExpectation expectation = m_bySerial.at(serial).expectation;
    remove(serial);
    return expectation;
}

void RouteLogExpectations::clear()
{
    m_bySerial.clear();
    m_byTime.clear();
    m_byCrosspoint.clear();
    m_references.clear();
    m_unreferenced.clear();
    m_expectedCounts.clear();
}

void RouteLogExpectations::remove(quint64 serial)
{
    const auto it = m_bySerial.find(serial);
    const RouteLogExpectation &expectation = it->second.expectation;
    const Key key{expectation.level, expectation.destination, expectation.source};
    auto slot = m_byCrosspoint.find(key);
    slot->erase(serial);
    if (slot->empty())
        m_byCrosspoint.erase(slot);
    if (expectation.action) {
        const QUuid id = expectation.action->id;
        auto refs = m_references.find(id);
        if (--refs.value() == 0) {
            m_references.erase(refs);
            m_unreferenced.insert(id);
        }
    }
    m_byTime.erase(it->second.byTime);
    m_bySerial.erase(it);
}
