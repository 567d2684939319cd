#include "routelog/RouteLogExpectations.h"

RouteLogExpectations::Key RouteLogExpectations::keyOf(const RouteLogExpectation &expectation)
{
    return Key{expectation.level, expectation.destination, expectation.source};
}

QList<RouteLogExpectation> RouteLogExpectations::list() const
{
    QList<RouteLogExpectation> out;
    out.reserve(m_open);
    for (const Held &held : m_held) {
        if (held.open)
            out.append(held.expectation);
    }
    return out;
}

void RouteLogExpectations::append(const RouteLogExpectation &expectation)
{
    const quint64 serial = m_firstSerial + m_held.size();
    const qint64 atMs = expectation.at.toMSecsSinceEpoch();
    if (m_open > 0 && atMs < m_newestAtMs)
        m_inTimeOrder = false;
    m_newestAtMs = std::max(m_open > 0 ? m_newestAtMs : atMs, atMs);
    m_held.push_back(Held{expectation, atMs, true});
    m_open += 1;
    m_byCrosspoint[keyOf(expectation)].append(serial);
    if (expectation.action) {
        m_references[expectation.action->id] += 1;
        if (!m_unreferenced.isEmpty())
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
    *listChanged = m_inTimeOrder ? expireInOrder(cutoff) : expireAll(cutoff);
    if (m_open == 0)
        m_inTimeOrder = true;
    bool countsChanged = false;
    if (!m_expectedCounts.isEmpty()) {
        for (const QUuid &id : std::as_const(m_unreferenced))
            countsChanged = m_expectedCounts.remove(id) > 0 || countsChanged;
    }
    m_unreferenced.clear();
    return countsChanged;
}

bool RouteLogExpectations::expireInOrder(qint64 cutoff)
{
    bool expired = false;
    while (!m_held.empty() && m_held.front().atMs < cutoff) {
        if (m_held.front().open) {
            close(m_firstSerial, m_byCrosspoint.find(keyOf(m_held.front().expectation)));
            expired = true;
        }
        m_held.pop_front();
        m_firstSerial += 1;
    }
    dropClosedFront();
    return expired;
}

bool RouteLogExpectations::expireAll(qint64 cutoff)
{
    bool expired = false;
    for (quint64 serial = m_firstSerial; serial < m_firstSerial + m_held.size(); ++serial) {
        if (held(serial).open && held(serial).atMs < cutoff) {
            close(serial, m_byCrosspoint.find(keyOf(held(serial).expectation)));
            expired = true;
        }
    }
    dropClosedFront();
    return expired;
}

std::optional<RouteLogExpectation> RouteLogExpectations::take(qint64 level, qint64 destination,
                                                              qint64 source)
{
    const auto found = m_byCrosspoint.find(Key{level, destination, source});
    if (found == m_byCrosspoint.end())
        return std::nullopt;
    const quint64 serial = found->front();
    close(serial, found);
    RouteLogExpectation expectation = std::move(held(serial).expectation);
    dropClosedFront();
    return expectation;
}

void RouteLogExpectations::clear()
{
    m_firstSerial += m_held.size();
    m_held.clear();
    m_open = 0;
    m_inTimeOrder = true;
    m_byCrosspoint.clear();
    m_references.clear();
    m_unreferenced.clear();
    m_expectedCounts.clear();
}

void RouteLogExpectations::close(quint64 serial, Queues::iterator queue)
{
    Held &closing = held(serial);
    closing.open = false;
    m_open -= 1;
    queue->removeOne(serial);
    if (queue->isEmpty())
        m_byCrosspoint.erase(queue);
    if (closing.expectation.action) {
        const QUuid id = closing.expectation.action->id;
        auto refs = m_references.find(id);
        if (--refs.value() == 0) {
            m_references.erase(refs);
            m_unreferenced.insert(id);
        }
    }
}

void RouteLogExpectations::dropClosedFront()
{
    while (!m_held.empty() && !m_held.front().open) {
        m_held.pop_front();
        m_firstSerial += 1;
    }
}
