#pragma once

#include <QObject>

#include <functional>
#include <mutex>

// The way back from a worker to the thread an object's state lives on. Workers keep it after the
// object is gone: posting then does nothing, and calls still queued when the object goes are
// dropped with it, so a late result never touches a released engine.
class EngineHop {
public:
    explicit EngineHop(QObject *target)
        : target_(target)
    { }

    // Runs `work` on the target's thread, after everything posted before it.
    void post(std::function<void()> work)
    {
        const std::lock_guard lock(mutex_);
        if (target_)
            QMetaObject::invokeMethod(target_, std::move(work), Qt::QueuedConnection);
    }
    // Called by the target as it goes.
    void sever()
    {
        const std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject *target_;
};
