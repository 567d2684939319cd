#include "control/RouterController.h"

namespace {

void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

}

void RouterController::toggleLock(int destination)
{
    if (refuseWithoutDriver())
        return;
    const bool priorLocked = m_state.isLocked(destination);
    const bool priorForeign = m_state.isLockedByOther(destination);
    const bool locked = !priorLocked;
    if (m_oscSender)
        m_routeLog->expectLock(destination, locked, *m_oscSender);
    if (priorLocked) {
        m_state.lockedDestinations.remove(destination);
        m_state.lockedByOthers.remove(destination);
    } else {
        m_state.lockedDestinations.insert(destination);
    }
    notify();
    detach(sendLock(m_driver, destination, locked, priorLocked, priorForeign));
}

QCoro::Task<> RouterController::sendLock(DriverPtr driver, int destination, bool locked, bool priorLocked, bool priorForeign)
{
    const QPointer<RouterController> self(this);
    const auto result = co_await driver->setLock(destination, m_primaryLevel, locked);
    if (result || !self)
        co_return;
    // Only while the display still shows the refused lock: a later toggle that the device
    // accepted, or the device's own report, stays.
    if (m_state.isLocked(destination) == locked) {
        if (priorLocked)
            m_state.lockedDestinations.insert(destination);
        else
            m_state.lockedDestinations.remove(destination);
        if (priorForeign)
            m_state.lockedByOthers.insert(destination);
        else
            m_state.lockedByOthers.remove(destination);
        notify();
    }
    setLastError(result.error().text());
}

void RouterController::setLockOnAll(bool lock, const QList<int> &destinations)
{
    QList<int> kept;
    for (int destination : destinations) {
        if (m_state.isLocked(destination) != lock)
            kept.append(destination);
    }
    for (int destination : kept)
        toggleLock(destination);
}

int RouterController::foreignLockCount(const QList<int> &destinations) const
{
    return int(std::count_if(destinations.cbegin(), destinations.cend(),
                             [this](int destination) { return m_state.isLockedByOther(destination); }));
}
