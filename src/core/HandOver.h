#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// What a thread of the program's own hands an object on another thread, the main thread's most
// often: a state of which only the latest counts (a proxy's sessions, an engine's report, a
// selection). However often the sender posts while the receiver is busy, at most one delivery waits,
// carrying the latest value, or all that was folded into it since the last delivery: a receiver
// held for seconds finds one value waiting, never a copy for every change in between, so what the
// sender's changes make the program hold does not grow with their count. Something of which every
// instance matters is folded into such a state (a list, a map by key) where its count is bounded,
// rather than posted once each.
//
// Made, delivered and ended on the receiver's thread; ended before the receiver goes. Posted from
// any thread, through the hand-over itself or through a `Post` taken from it, which may outlive it:
// a post made once the hand-over is gone does nothing, and a delivery still waiting then is dropped.
template <typename T>
class HandOver {
    struct State;

public:
    // Posts to one hand-over from any thread; copied freely into the sender's callbacks.
    class Post {
    public:
        // The latest value, in place of whatever waits.
        void operator()(T value) const
        {
            state_->change([&value](std::optional<T> &waiting) { waiting = std::move(value); });
        }
        // `change` applied to what waits, a value made anew after each delivery.
        template <typename Change>
        void fold(Change &&change) const
        {
            state_->change([&change](std::optional<T> &waiting) {
                if (!waiting)
                    waiting.emplace();
                change(*waiting);
            });
        }

    private:
        friend class HandOver;
        explicit Post(std::shared_ptr<State> state)
            : state_(std::move(state))
        { }
        std::shared_ptr<State> state_;
    };

    HandOver(QObject *receiver, std::function<void(T)> deliver)
        : state_(std::make_shared<State>(receiver, std::move(deliver)))
    { }
    ~HandOver() { state_->end(); }
    HandOver(const HandOver &) = delete;
    HandOver &operator=(const HandOver &) = delete;

    void post(T value) const { poster()(std::move(value)); }
    template <typename Change>
    void fold(Change &&change) const
    {
        poster().fold(std::forward<Change>(change));
    }
    Post poster() const { return Post(state_); }

private:
    struct State : std::enable_shared_from_this<State> {
        State(QObject *to, std::function<void(T)> deliver)
            : receiver(to)
            , deliverTo(std::make_shared<const std::function<void(T)>>(std::move(deliver)))
        { }

        template <typename Change>
        void change(Change &&apply)
        {
            const std::lock_guard guard(lock);
            if (!receiver)
                return;
            apply(waiting);
            if (std::exchange(posted, true))
                return;
            QMetaObject::invokeMethod(
                receiver, [state = this->shared_from_this()] { state->deliver(); }, Qt::QueuedConnection);
        }

        // On the receiver's thread. What is posted while the value is handled waits for the next
        // delivery; the function is held for the call, which may end the hand-over.
        void deliver()
        {
            std::optional<T> value;
            std::shared_ptr<const std::function<void(T)>> to;
            {
                const std::lock_guard guard(lock);
                posted = false;
                value.swap(waiting);
                to = deliverTo;
            }
            if (value && to)
                (*to)(std::move(*value));
        }

        void end()
        {
            const std::lock_guard guard(lock);
            receiver = nullptr;
            deliverTo.reset();
            waiting.reset();
        }

        std::mutex lock;
        QObject *receiver; // guarded by lock; none once the hand-over has ended
        std::shared_ptr<const std::function<void(T)>> deliverTo; // guarded by lock
        std::optional<T> waiting; // guarded by lock
        bool posted = false; // guarded by lock: a delivery is queued on the receiver's thread
    };

    const std::shared_ptr<State> state_;
};
