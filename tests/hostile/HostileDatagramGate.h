#pragma once

#include "HostilePeer.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

// Stands on loopback in front of a UDP device fixture, which answers the driver as the device
// does, and turns hostile once told: from then on it sends the driver, from the address the driver
// dialled (a connected socket hears no other), a flood of its own datagrams, a batch each turn of
// the event loop while bursting and one a turn while trickling, never ending the session. A gate
// with no device in its care only reads what the driver sends; the flood waits for the driver's
// first datagram, which names its address.
class HostileDatagramGate final : public QObject, public HostilePeer {
public:
    static constexpr int batch = 32;

    explicit HostileDatagramGate(std::optional<quint16> devicePort = std::nullopt)
        : devicePort_(devicePort)
    {
        front_.bind(QHostAddress::LocalHost, 0);
        back_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&front_, &QUdpSocket::readyRead, this, &HostileDatagramGate::fromDriver);
        QObject::connect(&back_, &QUdpSocket::readyRead, this, &HostileDatagramGate::fromDevice);
        QObject::connect(&turns_, &QTimer::timeout, this, &HostileDatagramGate::pump);
    }

    quint16 port() const override { return front_.localPort(); }

    void flood(Flood chunks, qint64 burst, qint64 trickle) override
    {
        flood_ = std::move(chunks);
        burst_ = burst;
        trickle_ = trickle;
        turns_.start(0);
    }

    bool sentAll() const override { return flood_ && sent_ >= burst_ + trickle_; }

private:
    void fromDriver()
    {
        while (front_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = front_.receiveDatagram();
            driverPort_ = quint16(datagram.senderPort());
            if (devicePort_)
                back_.writeDatagram(datagram.data(), QHostAddress::LocalHost, *devicePort_);
        }
    }

    void fromDevice()
    {
        while (back_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = back_.receiveDatagram();
            if (driverPort_)
                front_.writeDatagram(datagram.data(), QHostAddress::LocalHost, *driverPort_);
        }
    }

    void pump()
    {
        if (!driverPort_)
            return;
        for (int sent = 0; sent < (sent_ < burst_ ? batch : 1) && !sentAll(); ++sent) {
            const QByteArray datagram = flood_(next_++);
            front_.writeDatagram(datagram, QHostAddress::LocalHost, *driverPort_);
            sent_ += datagram.size();
        }
        if (sentAll())
            turns_.stop();
    }

    std::optional<quint16> devicePort_;
    std::optional<quint16> driverPort_;
    QUdpSocket front_;
    QUdpSocket back_;
    QTimer turns_;
    Flood flood_;
    qint64 next_ = 0;
    qint64 sent_ = 0;
    qint64 burst_ = 0;
    qint64 trickle_ = 0;
};
