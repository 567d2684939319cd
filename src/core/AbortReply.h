#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>

// Aborts a request and wakes, before returning, the task that awaits its `finished` through
// QCoro. QCoro resumes that task through a call queued on the reply; an owner that deletes itself
// also deletes the reply with its network manager, and the queued call with it, which would leave
// the task and every frame awaiting it suspended for ever. The woken task must check that its
// owner is being torn down before touching it.
inline void abortAndWake(QNetworkReply *reply)
{
    reply->abort();
    QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
}
