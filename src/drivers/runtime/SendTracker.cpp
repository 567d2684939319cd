#include "drivers/runtime/SendTracker.h"

void SendTracker::sent(int key)
{
    const quint64 ticket = ++nextTicket_;
    unsettled_.push_back({ticket, key});
    QMetaObject::invokeMethod(
        this, [this, ticket] { settled(ticket); }, Qt::QueuedConnection);
}

std::optional<int> SendTracker::takeFailed()
{
    if (unsettled_.empty())
        return std::nullopt;
    const int key = unsettled_.front().key;
    unsettled_.pop_front();
    return key;
}

void SendTracker::settled(quint64 ticket)
{
    if (!unsettled_.empty() && unsettled_.front().ticket == ticket)
        unsettled_.pop_front();
}

#include "moc_SendTracker.cpp"
