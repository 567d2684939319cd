#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <tuple>
#include <utility>

// Stands on loopback in front of a device fixture and passes every byte both ways, so that the
// device can go away and come back on the same address while the fixture keeps its state, as a
// device that reboots or loses its cable does.
class PeerGate {
public:
    virtual ~PeerGate() = default;
    // The address the driver dials: the device's, as far as it can tell.
    virtual quint16 port() const = 0;
    // The device is gone: nothing answers and nothing is let through.
    virtual void goAway() = 0;
    // The device is back on the same port.
    virtual bool comeBack() = 0;
    // Bytes the driver sent that reached the device.
    qint64 bytesToDevice() const { return toDevice_; }

protected:
    qint64 toDevice_ = 0;
};

// A TCP device: going away closes the listening socket and every connection, so the driver
// sees its connection closed and every new dial refused until the device is back.
class TcpGate final : public QObject, public PeerGate {
public:
    explicit TcpGate(quint16 devicePort)
        : devicePort_(devicePort)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        port_ = server_.serverPort();
        QObject::connect(&server_, &QTcpServer::newConnection, this, &TcpGate::accept);
    }

    quint16 port() const override { return port_; }

    void goAway() override
    {
        server_.close();
        owed_ = 0;
        for (const Pair &pair : std::exchange(pairs_, {})) {
            for (QTcpSocket *end : {pair.driver.data(), pair.device.data()}) {
                if (!end)
                    continue;
                end->disconnect(this);
                end->abort();
                end->deleteLater();
            }
        }
    }

    bool comeBack() override { return server_.listen(QHostAddress::LocalHost, port_); }

    // Waits for a device in another process to answer what it was last sent: loopback traffic
    // inside this process settles by itself, but that process answers in its own time.
    void awaitDevice()
    {
        // Whether it answered is for the check that follows to judge: this only gives it the time.
        std::ignore = QTest::qWaitFor([this] { return owed_ == 0; }, 2000);
    }

private:
    struct Pair {
        QPointer<QTcpSocket> driver;
        QPointer<QTcpSocket> device;
    };

    void accept()
    {
        while (QTcpSocket *driver = server_.nextPendingConnection()) {
            auto *device = new QTcpSocket(this);
            driver->setParent(this);
            pairs_.append(Pair{driver, device});
            device->connectToHost(QHostAddress::LocalHost, devicePort_);
            QObject::connect(driver, &QTcpSocket::readyRead, this, [this, driver, device] {
                const QByteArray bytes = driver->readAll();
                toDevice_ += bytes.size();
                owed_ += 1;
                device->write(bytes);
            });
            QObject::connect(device, &QTcpSocket::readyRead, this, [this, driver, device] {
                owed_ = 0;
                driver->write(device->readAll());
            });
            QObject::connect(driver, &QTcpSocket::disconnected, device, &QTcpSocket::disconnectFromHost);
            QObject::connect(device, &QTcpSocket::disconnected, driver, &QTcpSocket::disconnectFromHost);
        }
    }

    quint16 devicePort_;
    quint16 port_ = 0;
    int owed_ = 0;
    QTcpServer server_;
    QList<Pair> pairs_;
};

// A UDP device: going away either stops every answer, as a device that lost its cable does (it
// keeps its port, so the driver only notices the silence), or, with `closesPort`, closes its
// port, as a device whose program ended does: the computer then answers that nobody listens.
class UdpGate final : public QObject, public PeerGate {
public:
    explicit UdpGate(quint16 devicePort, bool closesPort = false)
        : devicePort_(devicePort)
        , closesPort_(closesPort)
    {
        front_.bind(QHostAddress::LocalHost, 0);
        port_ = front_.localPort();
        back_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&front_, &QUdpSocket::readyRead, this, &UdpGate::fromDriver);
        QObject::connect(&back_, &QUdpSocket::readyRead, this, &UdpGate::fromDevice);
    }

    quint16 port() const override { return port_; }
    void goAway() override
    {
        away_ = true;
        if (closesPort_)
            front_.close();
    }
    bool comeBack() override
    {
        away_ = false;
        return !closesPort_ || front_.bind(QHostAddress::LocalHost, port_);
    }

private:
    void fromDriver()
    {
        while (front_.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 fromPort = 0;
            QByteArray datagram(int(front_.pendingDatagramSize()), '\0');
            front_.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
            if (away_)
                continue;
            driverPort_ = fromPort;
            toDevice_ += datagram.size();
            back_.writeDatagram(datagram, QHostAddress::LocalHost, devicePort_);
        }
    }

    void fromDevice()
    {
        while (back_.hasPendingDatagrams()) {
            QByteArray datagram(int(back_.pendingDatagramSize()), '\0');
            back_.readDatagram(datagram.data(), datagram.size());
            if (!away_ && driverPort_ != 0)
                front_.writeDatagram(datagram, QHostAddress::LocalHost, driverPort_);
        }
    }

    quint16 devicePort_;
    bool closesPort_;
    quint16 port_ = 0;
    quint16 driverPort_ = 0;
    bool away_ = false;
    QUdpSocket front_;
    QUdpSocket back_;
};
