#include "drivers/router/proxy/PanelClaimLedger.h"

#include <algorithm>

void PanelClaimLedger::append(const PanelClaim &claim)
{
    const std::lock_guard locker(lock_);
    prune(claim.at);
    claims_.push_back(claim);
    if (claims_.size() > capacity)
        claims_.pop_front();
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
    const std::lock_guard locker(lock_);
    claims_.clear();
}

qsizetype PanelClaimLedger::size() const
{
    const std::lock_guard locker(lock_);
    return qsizetype(claims_.size());
}

std::optional<PanelIdentity> PanelClaimLedger::take(int destination, const PanelClaim::Kind &kind,
                                                    const QDateTime &now)
{
    const std::lock_guard locker(lock_);
    prune(now);
    const QDateTime oldest = now.addMSecs(-windowMs);
    const auto found = std::find_if(claims_.begin(), claims_.end(), [&](const PanelClaim &claim) {
        return claim.destination == destination && claim.kind == kind && claim.at >= oldest;
    });
    if (found == claims_.end())
        return std::nullopt;
    PanelIdentity panel = std::move(found->panel);
    claims_.erase(found);
    return panel;
}

void PanelClaimLedger::prune(const QDateTime &now)
{
    const QDateTime oldest = now.addMSecs(-windowMs);
    while (!claims_.empty() && claims_.front().at < oldest)
        claims_.pop_front();
}
