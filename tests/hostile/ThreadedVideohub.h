#pragma once

#include "drivers/router/videohub/VideohubFixture.h"

#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// A Videohub of `ports` inputs and outputs on a thread of its own, as a unit on the network is:
// it answers and reports changes whatever the application's main thread is doing. Unlike the
// flooding peers it keeps the usual priority, so that on a small machine their sending does not
// delay the changes it makes itself.
class ThreadedVideohub {
public:
    explicit ThreadedVideohub(int ports)
    {
        anchor_->moveToThread(&thread_);
        thread_.start();
        run([this, ports] {
            hub_ = std::make_unique<VideohubFixture>();
            hub_->inputs = ports;
            hub_->outputs = ports;
            hub_->inputLabels.clear();
            hub_->routing.clear();
            hub_->locks.clear();
            for (int port = 0; port < ports; ++port) {
                hub_->routing[port] = port;
                hub_->locks[port] = 'U';
            }
            port_ = hub_->port();
        });
    }
    ~ThreadedVideohub()
    {
        run([this] { hub_.reset(); });
        // Deleted as the thread ends.
        anchor_->deleteLater();
        thread_.quit();
        thread_.wait();
    }

    quint16 port() const { return port_; }

    // After `ms` of real time the unit routes `input` to `output` itself, as one of its own panels
    // would, and reports it.
    void routeLater(qint64 ms, int output, int input)
    {
        run([this, ms, output, input] {
            QTimer::singleShot(ms, hub_.get(), [this, output, input] {
                hub_->routing[output] = input;
                hub_->write("VIDEO OUTPUT ROUTING:\n" + QByteArray::number(output) + ' ' +
                            QByteArray::number(input) + "\n\n");
            });
        });
    }

private:
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(anchor_, work, Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject *anchor_ = new QObject;
    std::unique_ptr<VideohubFixture> hub_;
    quint16 port_ = 0;
};
