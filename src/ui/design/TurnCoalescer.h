#pragma once

#include <functional>

class QObject;

// Runs a callback once on the next turn of the event loop, however often it is asked for during
// this one: a view that hears several changes in a row redraws once. Owned by value by the object
// it serves (the context), so a turn queued for a view that is gone is dropped with it.
class TurnCoalescer {
public:
    TurnCoalescer(QObject *context, std::function<void()> callback);
    TurnCoalescer(const TurnCoalescer &) = delete;
    TurnCoalescer &operator=(const TurnCoalescer &) = delete;

    // Queues the callback for the next turn unless it is queued already.
    void request();
    // Runs the callback now if it is queued; the queued turn then does nothing.
    void flush();
    // Drops the queued callback: for an owner whose own immediate refresh makes it moot.
    void cancel() { pending_ = false; }
    bool isPending() const { return pending_; }

private:
    QObject *context_;
    std::function<void()> callback_;
    bool pending_ = false;
};
