#pragma once

#include "HostilePeer.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Stands on loopback in front of a device fixture, which greets the driver and answers its
// requests as the device does, and turns it hostile once told: from then on it adds to the
// device's answers a flood of its own, chunk after chunk with new keys or ids, as fast as the
// driver reads, then trickles the next chunks a few bytes a write, and never closes. Its chunks
// are made on a thread of their own, one at a time as the last is sent: making a chunk of
// thousands of ports is the device's work, which the main thread's stall must not count.
class HostileGate final : public QObject, public HostilePeer {
public:
    // What the gate holds back for the driver at most; it waits for the driver to read the rest.
    static constexpr qint64 backlog = 256 * 1024;
    static constexpr qint64 tricklePiece = 7;

    explicit HostileGate(quint16 devicePort)
        : devicePort_(devicePort)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &HostileGate::accept);
    }

    ~HostileGate() override
    {
        if (maker_.joinable())
            maker_.join();
    }

    quint16 port() const override { return server_.serverPort(); }

    void flood(Flood chunks, qint64 burst, qint64 trickle) override
    {
        flood_ = std::move(chunks);
        burst_ = burst;
        trickle_ = trickle;
        pump();
    }

    bool sentAll() const override { return flood_ && sent_ >= burst_ + trickle_; }
    // The program's clock waits while the device makes its next chunk, not while it waits for
    // the driver to read.
    bool answering() const override { return working_; }

private:
    void accept()
    {
        while (QTcpSocket *driver = server_.nextPendingConnection()) {
            auto *device = new QTcpSocket(this);
            driver->setParent(this);
            driver_ = driver;
            // What was under way, and what waited for it, was the last connection's: a driver
            // that connects again is greeted first, and the flood goes on from a chunk's start.
            pending_ = QByteArray();
            held_.clear();
            device->connectToHost(QHostAddress::LocalHost, devicePort_);
            QObject::connect(driver, &QTcpSocket::readyRead, device,
                             [driver, device] { device->write(driver->readAll()); });
            QObject::connect(device, &QTcpSocket::readyRead, driver,
                             [this, driver, device] { forward(driver, device->readAll()); });
            QObject::connect(driver, &QTcpSocket::bytesWritten, this, &HostileGate::pump);
            QObject::connect(driver, &QTcpSocket::disconnected, device, &QTcpSocket::disconnectFromHost);
            QObject::connect(device, &QTcpSocket::disconnected, driver, &QTcpSocket::disconnectFromHost);
        }
    }

    // A device sends one message after another: what the device answers while a chunk of the
    // flood is under way waits for the chunk's end, so that no answer lands inside a message.
    void forward(QTcpSocket *driver, const QByteArray &answer)
    {
        if (driver == driver_ && !pending_.isEmpty())
            held_ += answer;
        else
            driver->write(answer);
    }

    // Tops up what waits for the driver: whole chunks while bursting, one piece a write the
    // driver takes while trickling. The flood ends where its chunk ends, so that the device's
    // answers after it are read as the device sent them.
    void pump()
    {
        if (!flood_ || !driver_ || driver_->state() != QAbstractSocket::ConnectedState)
            return;
        send();
        if (sent_ >= burst_ + trickle_ && !pending_.isEmpty())
            driver_->write(std::exchange(pending_, QByteArray()));
        releaseHeld();
    }

    // The device's answers held for a chunk's end go once it has ended.
    void releaseHeld()
    {
        if (pending_.isEmpty() && !held_.isEmpty())
            driver_->write(std::exchange(held_, QByteArray()));
    }

    void send()
    {
        while (sent_ < burst_ + trickle_ && driver_->bytesToWrite() < backlog) {
            if (pending_.isEmpty() && !takeMade())
                return;
            // At most a backlog's worth a write, so that the socket's buffer never holds a second
            // copy of a large chunk: what the gate holds is not what the application holds.
            const bool bursting = sent_ < burst_;
            const qint64 take = std::min(bursting ? backlog : tricklePiece, qint64(pending_.size()));
            driver_->write(pending_.first(take));
            pending_.remove(0, take);
            // A spent chunk keeps its room until it is let go: the next one is made beside it.
            if (pending_.isEmpty()) {
                pending_ = QByteArray();
                releaseHeld();
            }
            sent_ += take;
            if (!bursting)
                return;
        }
    }

    // The next chunk, once made; false while it is being made, and it is begun.
    bool takeMade()
    {
        {
            const std::lock_guard locked(madeLock_);
            if (made_) {
                pending_ = std::move(*made_);
                made_.reset();
                making_ = false;
                return true;
            }
        }
        if (making_)
            return false;
        making_ = true;
        working_ = true;
        if (maker_.joinable())
            maker_.join();
        maker_ = std::thread([this, flood = flood_, index = next_++] {
            QByteArray chunk = flood(index);
            {
                const std::lock_guard locked(madeLock_);
                made_ = std::move(chunk);
            }
            working_ = false;
            QMetaObject::invokeMethod(
                this, [this] { pump(); }, Qt::QueuedConnection);
        });
        return false;
    }

    quint16 devicePort_;
    QTcpServer server_;
    QPointer<QTcpSocket> driver_;
    Flood flood_;
    QByteArray pending_;
    QByteArray held_;
    std::thread maker_;
    std::mutex madeLock_;
    std::optional<QByteArray> made_;
    bool making_ = false;
    std::atomic<bool> working_{false};
    qint64 next_ = 0;
    qint64 sent_ = 0;
    qint64 burst_ = 0;
    qint64 trickle_ = 0;
};
