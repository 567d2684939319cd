#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

// Senders on loopback that flood a UDP listener: datagram after datagram, each from the next of
// many ports (so each is a sender the listener has not heard from lately), a batch each turn of
// the event loop, never reading what comes back.
class HostileSender final : public QObject {
public:
    using Flood = std::function<QByteArray(qint64 index)>;
    static constexpr int senders = 64;
    static constexpr int batch = 32;

    HostileSender(quint16 port, Flood flood, qint64 bytes)
        : port_(port)
        , flood_(std::move(flood))
        , bytes_(bytes)
    {
        for (int i = 0; i < senders; ++i) {
            sockets_.append(std::make_shared<QUdpSocket>());
            sockets_.last()->bind(QHostAddress::LocalHost, 0);
        }
        QObject::connect(&turns_, &QTimer::timeout, this, &HostileSender::pump);
        turns_.start(0);
    }

    bool sentAll() const { return sent_ >= bytes_; }

private:
    void pump()
    {
        for (int i = 0; i < batch && !sentAll(); ++i, ++next_) {
            const QByteArray datagram = flood_(next_);
            sockets_[next_ % senders]->writeDatagram(datagram, QHostAddress::LocalHost, port_);
            sent_ += datagram.size();
        }
        if (sentAll())
            turns_.stop();
    }

    quint16 port_;
    Flood flood_;
    qint64 bytes_;
    qint64 next_ = 0;
    qint64 sent_ = 0;
    QList<std::shared_ptr<QUdpSocket>> sockets_;
    QTimer turns_;
};
