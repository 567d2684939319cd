#pragma once

#include "drivers/router/proxy/PanelClaim.h"

#include <QDateTime>
#include <QList>

#include <deque>
#include <mutex>
#include <optional>

// The proxy's recent claims, oldest first. The proxy's thread appends while the owner's thread
// asks, so every operation takes the ledger's own lock and does nothing else while holding it.
// A claim is appended at a cost that does not depend on how many are kept: expired claims go
// from the front only, and one that outlived an out-of-order neighbour is passed over.
class PanelClaimLedger {
public:
    static constexpr int capacity = 1024;
    // A claim this old or younger still credits a change.
    static constexpr qint64 windowMs = 2500;

    // Drops expired claims, appends, and keeps only the newest `capacity`.
    void append(const PanelClaim &claim);
    // The panel of the oldest unexpired claim of this route, which is used up by the answer.
    std::optional<PanelIdentity> claimRoute(int destination, int source, const QDateTime &now);
    // The same for a lock or unlock of the output.
    std::optional<PanelIdentity> claimLock(int destination, bool locked, const QDateTime &now);
    void clear();
    qsizetype size() const;

private:
    std::optional<PanelIdentity> take(int destination, const PanelClaim::Kind &kind, const QDateTime &now);
    void prune(const QDateTime &now); // with lock_ held

    mutable std::mutex lock_;
    std::deque<PanelClaim> claims_;
};
