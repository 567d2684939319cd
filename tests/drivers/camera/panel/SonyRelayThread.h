#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

// A thread of its own for the VISCA relays of a check, as the application runs every relay on one
// beside the main thread. settle() waits until the thread has done all it was asked to so far and
// what its relays reported since has come back to the check's thread; the thread ends with the
// check, once the relays it ran have ended on it.
class SonyRelayThread {
public:
    SonyRelayThread()
    {
        thread_.setObjectName(QStringLiteral("sony.proxy.check"));
        thread_.start();
        marker_->moveToThread(&thread_);
    }
    ~SonyRelayThread()
    {
        settle();
        marker_->deleteLater();
        thread_.quit();
        thread_.wait();
    }
    SonyRelayThread(const SonyRelayThread &) = delete;
    SonyRelayThread &operator=(const SonyRelayThread &) = delete;

    QThread *thread() { return &thread_; }
    void settle()
    {
        QMetaObject::invokeMethod(
            marker_, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents();
    }

private:
    QThread thread_;
    QObject *marker_ = new QObject; // lives on the thread; queued behind what was asked of it
};
