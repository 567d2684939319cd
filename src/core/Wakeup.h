#pragma once

#include <QObject>

#include <coroutine>
#include <memory>
#include <vector>

// Wakes the coroutines that wait for something their owner tracks (a line read, a turn ended, an
// outcome settled). A waiter checks its condition, and waits only while it does not hold:
//
//     while (!ready_) {
//         const bool woken = co_await ready.wait();
//         if (!woken)
//             co_return gone; // the owner is gone: touch nothing of it
//     }
//
// (the outcome goes through a variable: this compiler mishandles a co_await inside a condition).
// Wakes may come any number of times, before the wait or while a woken waiter is still running:
// none is lost (one that comes with nobody waiting wakes the next wait) and several before the
// waiters run wake them once. A waiter always resumes from the event loop of the owner's thread,
// never inside wake() or wait(), so whatever called wake() finishes before the waiter runs, and a
// wait always lets the loop turn once. When the owner (and with it this) is destroyed, each waiter
// resumes on a later turn with false. Main thread, or the owner's thread.
class Wakeup {
public:
    class Awaiter;

    Wakeup() = default;
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;
    ~Wakeup();

    void wake();
    // Awaited as a bool: true when woken, false when the owner has gone.
    [[nodiscard]] Awaiter wait();

private:
    struct Orphans;

    void schedule();
    void deliver();

    QObject context_; // a posted delivery goes with it
    std::vector<Awaiter *> waiters_;
    bool pending_ = false;
    bool scheduled_ = false;
    bool *destroyed_ = nullptr; // set while a delivery resumes waiters
};

class Wakeup::Awaiter {
public:
    explicit Awaiter(Wakeup &wakeup)
        : wakeup_(&wakeup)
    { }
    // The compiler may move an awaiter into the coroutine's frame, even once it waits: the
    // move takes its place on the list.
    Awaiter(Awaiter &&other) noexcept;
    Awaiter &operator=(Awaiter &&) = delete;
    // A coroutine destroyed while it waits leaves the list it is on.
    ~Awaiter();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return woken_; }

private:
    friend class Wakeup;

    Wakeup *wakeup_;
    std::shared_ptr<Orphans> orphans_;
    std::coroutine_handle<> handle_;
    bool woken_ = false;
    bool due_ = false;
};
