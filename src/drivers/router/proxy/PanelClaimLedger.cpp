#include "drivers/router/proxy/PanelClaimLedger.h"

void PanelClaimLedger::append(const PanelClaim &claim)
{
    const std::lock_guard locker(m_lock);
    prune(claim.at);
    m_claims.append(claim);
    if (m_claims.size() > capacity)
        m_claims.remove(0, m_claims.size() - capacity);
}

std::optional<PanelIdentity> PanelClaimLedger::claimRoute(int destination, int source, const QDateTime &now)
{
    return take(destination, PanelClaim::Route{source}, now);
}

std::optional<PanelIdentity> PanelClaimLedger::claimLock(int destination, bool locked, const QDateTime &now)
{
    return take(destination, PanelClaim::Lock{locked}, now);
}

void PanelClaimLedger::clear()
{
    const std::lock_guard locker(m_lock);
    m_claims.clear();
}

qsizetype PanelClaimLedger::size() const
{
    const std::lock_guard locker(m_lock);
    return m_claims.size();
}

std::optional<PanelIdentity> PanelClaimLedger::take(int destination, const PanelClaim::Kind &kind, const QDateTime &now)
{
    const std::lock_guard locker(m_lock);
    prune(now);
    for (qsizetype i = 0; i < m_claims.size(); ++i) {
        if (m_claims[i].destination == destination && m_claims[i].kind == kind)
            return m_claims.takeAt(i).panel;
    }
    return std::nullopt;
}

void PanelClaimLedger::prune(const QDateTime &now)
{
    const QDateTime oldest = now.addMSecs(-windowMs);
    m_claims.removeIf([&](const PanelClaim &claim) { return claim.at < oldest; });
}
