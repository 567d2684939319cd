#include "core/Wakeup.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <utility>

// The waiters of a destroyed owner, until the loop resumes them; one that is destroyed before
// leaves it.
struct Wakeup::Orphans {
    std::vector<Awaiter *> waiters;
};

namespace {

template <typename List, typename Item>
void leave(List &list, Item item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

Wakeup::~Wakeup()
{
    if (destroyed_)
        *destroyed_ = true;
    if (waiters_.empty())
        return;
    auto orphans = std::make_shared<Orphans>();
    for (Awaiter *waiter : waiters_) {
        waiter->wakeup_ = nullptr;
        waiter->orphans_ = orphans;
        orphans->waiters.push_back(waiter);
    }
    // Resumed from the loop, not from inside the owner's destruction: the owner's members are
    // going while this runs.
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance(context_.thread());
    if (!loop)
        return;
    QMetaObject::invokeMethod(
        loop,
        [orphans] {
            while (!orphans->waiters.empty()) {
                Awaiter *waiter = orphans->waiters.front();
                orphans->waiters.erase(orphans->waiters.begin());
                waiter->orphans_.reset();
                waiter->handle_.resume();
            }
        },
        Qt::QueuedConnection);
}

void Wakeup::wake()
{
    pending_ = true;
    if (!waiters_.empty())
        schedule();
}

Wakeup::Awaiter Wakeup::wait()
{
    return Awaiter(*this);
}

void Wakeup::schedule()
{
    if (std::exchange(scheduled_, true))
        return;
    QMetaObject::invokeMethod(
        &context_, [this] { deliver(); }, Qt::QueuedConnection);
}

// Resumes the waiters that were waiting when the delivery began; one that waits again while
// it runs waits for the next wake.
void Wakeup::deliver()
{
    scheduled_ = false;
    if (waiters_.empty())
        return;
    pending_ = false;
    for (Awaiter *waiter : waiters_)
        waiter->due_ = true;
    // A waiter may run a nested loop that delivers again, or destroy the owner.
    bool destroyed = false;
    bool *const outer = std::exchange(destroyed_, &destroyed);
    while (!destroyed) {
        const auto due = std::ranges::find_if(waiters_, &Awaiter::due_);
        if (due == waiters_.end())
            break;
        Awaiter *waiter = *due;
        waiters_.erase(due);
        waiter->wakeup_ = nullptr;
        waiter->woken_ = true;
        waiter->handle_.resume();
    }
    if (!destroyed)
        destroyed_ = outer;
    else if (outer)
        *outer = true;
}

Wakeup::Awaiter::Awaiter(Awaiter &&other) noexcept
    : wakeup_(std::exchange(other.wakeup_, nullptr))
    , orphans_(std::move(other.orphans_))
    , handle_(other.handle_)
    , woken_(other.woken_)
    , due_(other.due_)
{
    if (wakeup_)
        std::ranges::replace(wakeup_->waiters_, &other, this);
    if (orphans_)
        std::ranges::replace(orphans_->waiters, &other, this);
}

Wakeup::Awaiter::~Awaiter()
{
    if (wakeup_)
        leave(wakeup_->waiters_, this);
    if (orphans_)
        leave(orphans_->waiters, this);
}

void Wakeup::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    handle_ = handle;
    wakeup_->waiters_.push_back(this);
    if (wakeup_->pending_)
        wakeup_->schedule();
}
