#include "routelog/RouteLogExpectations.h"

QList<RouteLogExpectation> RouteLogExpectations::list() const
{
    QList<RouteLogExpectation> out;
    out.reserve(m_open);
    for (const Held &held : m_held) {
        if (!held.open)
            continue;
        out.append(RouteLogExpectation{held.key.destination, held.key.level, held.key.source, held.at,
                                       held.press ? std::optional(held.press->action) : std::nullopt});
    }
    return out;
}

RouteLogExpectations::Press *RouteLogExpectations::pressFor(const RouteLogAction &action, qint64 echoes)
{
    auto [found, made] = m_presses.try_emplace(action.id);
    Press &press = found->second;
    if (made) {
        press.action = action;
        press.expected = m_expectedCounts.value(action.id, 0);
        if (!m_unreferenced.isEmpty())
            m_unreferenced.remove(action.id);
    }
    if (echoes > 0) {
        qint64 &count = m_expectedCounts[action.id];
        count += echoes;
        press.expected = count;
    }
    return &press;
}

void RouteLogExpectations::append(const QList<RouteLogCrosspoint> &crosspoints, const QDateTime &at,
                                  const std::optional<RouteLogAction> &action)
{
    if (crosspoints.isEmpty())
        return;
    const qint64 atMs = at.toMSecsSinceEpoch();
    if (m_open > 0 && atMs < m_newestAtMs)
        m_inTimeOrder = false;
    m_newestAtMs = m_open > 0 ? std::max(m_newestAtMs, atMs) : atMs;
    const qint64 echoes = std::count_if(crosspoints.cbegin(), crosspoints.cend(),
                                        [](const RouteLogCrosspoint &crosspoint) { return crosspoint.expectsEcho; });
    Press *press = action ? pressFor(*action, echoes) : nullptr;
    for (const RouteLogCrosspoint &crosspoint : crosspoints) {
        const Key key{crosspoint.level, crosspoint.destination, crosspoint.source};
        if (m_indexed)
            m_byCrosspoint[key].append(m_firstSerial + m_held.size());
        m_held.push_back(Held{key, at, atMs, press, true});
    }
    m_open += crosspoints.size();
    if (press)
        press->open += crosspoints.size();
}

bool RouteLogExpectations::expire(qint64 nowMs, bool *listChanged)
{
    const qint64 cutoff = nowMs - lifetimeMs;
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
            close(m_firstSerial, m_byCrosspoint.end());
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
            close(serial, m_byCrosspoint.end());
            expired = true;
        }
    }
    dropClosedFront();
    return expired;
}

std::optional<RouteLogExpectations::Match> RouteLogExpectations::take(qint64 level, qint64 destination,
                                                                     qint64 source)
{
    if (m_open == 0)
        return std::nullopt;
    const Key key{level, destination, source};
    quint64 serial = m_firstSerial;
    auto queue = m_byCrosspoint.end();
    if (!(m_held.front().key == key)) {
        buildIndex();
        queue = m_byCrosspoint.find(key);
        if (queue == m_byCrosspoint.end())
            return std::nullopt;
        serial = queue->front();
    }
    const Held &taken = held(serial);
    Match match{taken.atMs, std::nullopt};
    if (taken.press) {
        match.action = taken.press->action;
        match.action->expected = taken.press->expected;
    }
    close(serial, queue);
    dropClosedFront();
    return match;
}

void RouteLogExpectations::clear()
{
    m_firstSerial += m_held.size();
    m_held.clear();
    m_open = 0;
    m_inTimeOrder = true;
    m_indexed = false;
    m_byCrosspoint.clear();
    m_presses.clear();
    m_unreferenced.clear();
    m_expectedCounts.clear();
}

void RouteLogExpectations::buildIndex()
{
    if (m_indexed)
        return;
    for (quint64 serial = m_firstSerial; serial < m_firstSerial + m_held.size(); ++serial) {
        if (held(serial).open)
            m_byCrosspoint[held(serial).key].append(serial);
    }
    m_indexed = true;
}

void RouteLogExpectations::close(quint64 serial, Queues::iterator queue)
{
    Held &closing = held(serial);
    closing.open = false;
    m_open -= 1;
    if (m_indexed) {
        if (queue == m_byCrosspoint.end())
            queue = m_byCrosspoint.find(closing.key);
        queue->removeOne(serial);
        if (queue->isEmpty())
            m_byCrosspoint.erase(queue);
        m_indexed = m_open > 0;
    }
    if (Press *press = closing.press; press && --press->open == 0) {
        const QUuid id = press->action.id;
        m_unreferenced.insert(id);
        m_presses.erase(id);
    }
}

void RouteLogExpectations::dropClosedFront()
{
    while (!m_held.empty() && !m_held.front().open) {
        m_held.pop_front();
        m_firstSerial += 1;
    }
}
