#pragma once

#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "support/OwnPort.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QTest>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A Sony panel or camera on a loopback address (Linux routes all of 127/8 to loopback): it
// answers the discovery enquiry with `reply`, or stays silent, and counts the enquiries. With
// `answerFrom` set, the answer leaves from that other address instead. It listens on the port it
// is given: the devices' fixed port only in the checks of that port's use, which take turns with
// every other program on it, and elsewhere a port of the check's own (`freeDiscoveryPort`).
class SonyDeviceFixture : public QObject {
    Q_OBJECT
public:
    QByteArray reply;
    bool silent = false;
    int ignoreNext = 0; // enquiries to leave unanswered before answering again
    int answersPerEnquiry = 1;
    int enquiries = 0;
    QUdpSocket *answerFrom = nullptr;
    quint16 broadcastTo = 0; // set: answers go to 255.255.255.255 at this port, as cameras send them

    SonyDeviceFixture(const QString &address, quint16 port,
                      const QByteArray &answer = fields({"MODEL:RM-IP500", "SOFTVERSION:2.10", "NAME:DESK",
                                                         "MAC:08-00-46-00-00-01"}))
        : reply(answer)
    {
        // An enquiry of an earlier test may still hold the discovery port for a moment.
        for (int attempt = 0; attempt < 100 && !bind(QHostAddress(address), port); ++attempt)
            QTest::qWait(20);
        QObject::connect(&socket_, &QUdpSocket::readyRead, this, &SonyDeviceFixture::read);
    }

    // A UDP port to stand for the discovery port, which the driver binds on every address.
    static quint16 freeDiscoveryPort() { return TestSupport::candidatePort(); }

    bool isBound() const { return socket_.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return socket_.localPort(); }

    // KEY:value fields framed as the devices frame them.
    static QByteArray fields(const QList<QByteArray> &entries)
    {
        QByteArray datagram("\x02");
        for (const QByteArray &entry : entries)
            datagram += entry + '\xFF';
        return datagram + '\x03';
    }

Q_SIGNALS:
    void asked();

private:
    // A device on another host never stands in the way of this computer's discovery sockets; on
    // loopback it shares its port as they do, so that they can still listen on every address.
    bool bind(const QHostAddress &address, quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(address.toIPv4Address());
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
            ::close(fd);
            return false;
        }
        return socket_.setSocketDescriptor(fd, QAbstractSocket::BoundState);
    }

    void read()
    {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_.receiveDatagram();
            if (datagram.data() != SonyControllerDiscovery::networkEnquiry())
                continue;
            ++enquiries;
            Q_EMIT asked();
            if (silent || ignoreNext-- > 0)
                continue;
            QUdpSocket &from = answerFrom ? *answerFrom : socket_;
            for (int i = 0; i < answersPerEnquiry; ++i) {
                if (broadcastTo)
                    from.writeDatagram(reply, QHostAddress::Broadcast, broadcastTo);
                else
                    from.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
            }
        }
    }

    QUdpSocket socket_;
};
