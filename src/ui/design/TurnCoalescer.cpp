#include "ui/design/TurnCoalescer.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

TurnCoalescer::TurnCoalescer(QObject *context, std::function<void()> callback)
    : context_(context)
    , callback_(std::move(callback))
{ }

void TurnCoalescer::request()
{
    if (std::exchange(pending_, true))
        return;
    QMetaObject::invokeMethod(
        context_, [this] { flush(); }, Qt::QueuedConnection);
}

void TurnCoalescer::flush()
{
    if (std::exchange(pending_, false))
        callback_();
}
