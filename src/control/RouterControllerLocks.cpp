#include "control/RouterController.h"

#include "control/SessionAnswer.h"
#include "core/RunDetached.h"

void RouterController::toggleLock(int destination)
{
    if (refuseWithoutDriver())
        return;
    const bool priorLocked = state_.isLocked(destination);
    const bool priorForeign = state_.isLockedByOther(destination);
    const bool locked = !priorLocked;
    if (oscSender_)
        routeLog_->expectLock(destination, locked, *oscSender_);
    if (priorLocked) {
        state_.lockedDestinations.remove(destination);
        state_.lockedByOthers.remove(destination);
    } else {
        state_.lockedDestinations.insert(destination);
    }
    notify();
    runDetached(sendLock(driver_, destination, locked, priorLocked, priorForeign));
}

QCoro::Task<> RouterController::sendLock(DriverPtr driver, int destination, bool locked, bool priorLocked,
                                         bool priorForeign)
{
    const QPointer<RouterController> self(this);
    const CancelToken session = session_;
    DriverResult answer = driver->setLock(destination, selection_.primaryLevel(), locked);
    const auto result = co_await answerWithin(session, std::move(driver), std::move(answer));
    if (result || !self || session.isCancelled())
        co_return;
    // Only while the display still shows the refused lock: a later toggle that the device
    // accepted, or the device's own report, stays.
    if (state_.isLocked(destination) == locked) {
        if (priorLocked)
            state_.lockedDestinations.insert(destination);
        else
            state_.lockedDestinations.remove(destination);
        if (priorForeign)
            state_.lockedByOthers.insert(destination);
        else
            state_.lockedByOthers.remove(destination);
        notify();
    }
    setLastError(result.error().text());
}

void RouterController::setLockOnAll(bool lock, const QList<int> &destinations)
{
    QList<int> kept;
    for (int destination : destinations) {
        if (state_.isLocked(destination) != lock)
            kept.append(destination);
    }
    for (int destination : kept)
        toggleLock(destination);
}

int RouterController::foreignLockCount(const QList<int> &destinations) const
{
    return int(std::count_if(destinations.cbegin(), destinations.cend(),
                             [this](int destination) { return state_.isLockedByOther(destination); }));
}
