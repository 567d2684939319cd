#pragma once

#include "HostilePeer.h"
#include "support/OwnPort.h"

#include "core/ClockTimer.h"
#include "drivers/camera/panel/SonyDeviceFixture.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <memory>

// A Sony remote panel on loopback with a camera behind the driver's VISCA relay, all of them
// answering the discovery enquiry as the devices do, that turn hostile once told. The flood goes
// out in four lanes: a chunk framed as a discovery answer goes to the discovery port, the next
// from the other of its two lanes, and any other chunk to a stand-in, the same way:
//   0. discovery answers to this computer's discovery port from addresses nobody asked;
//   1. discovery answers from the panel's and the camera's own addresses, while they are asked
//      and while they are not;
//   2. relay datagrams to the stand-ins from addresses that are no panel;
//   3. relay datagrams from the panel itself, to each stand-in in turn, so that every one of them
//      moves the selection.
// Each lane's payload is the flood's chunk; the peer picks where it goes and where it leaves from.
// The flood is paced on the program's clock, a batch a tick, so that it spans the driver's first
// heartbeat, whose enquiries the panel leaves unanswered (one missed beat, fewer than make it
// offline), so that they wait in the flood or take a forged answer from it (which of the sockets
// sharing the discovery port a sender reaches is the system's choice); and it ends within the 8 s
// a switcher flooding beside it may stay silent.
class HostileSonyPanel final : public QObject, public HostilePeer {
public:
    static constexpr qint64 tickMs = 10;
    static constexpr int batch = 16;
    static constexpr int unansweredEnquiries = 2;
    static constexpr int strangers = 32;
    static inline const QString panelAddress = QStringLiteral("127.0.0.30");
    static inline const QString cameraAddress = QStringLiteral("127.0.0.31");
    static inline const QList<QString> standIns = {QStringLiteral("127.0.0.32"),
                                                   QStringLiteral("127.0.0.33")};

    HostileSonyPanel()
        : panel_(panelAddress, SonyControllerDiscovery::port)
        , camera_(cameraAddress, SonyControllerDiscovery::port,
                  SonyDeviceFixture::fields(
                      {"MODEL:SRG-X400", "IPADR:127.0.0.31", "MAC:08-00-46-00-00-02", "NAME:CAM1"}))
    {
        for (int i = 0; i < strangers; ++i) {
            strangers_.append(std::make_shared<QUdpSocket>());
            strangers_.last()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(100 + i)), 0);
        }
        fromPanel_.bind(QHostAddress(panelAddress), 0);
        fromCamera_.bind(QHostAddress(cameraAddress), 0);
        // The camera's VISCA port: it reads what the relay passes on and answers nothing.
        head_.bind(QHostAddress(cameraAddress), 0);
        QObject::connect(&head_, &QUdpSocket::readyRead, this, [this] {
            while (head_.hasPendingDatagrams())
                head_.receiveDatagram();
        });
        for (qsizetype i = 0; i < standIns.size(); ++i)
            standInPorts_.append(TestSupport::candidatePort());
        QObject::connect(&ticks_, &ClockTimer::timeout, this, &HostileSonyPanel::pump);
    }

    // The driver asks the panel at its address; the record carries no port of it.
    quint16 port() const override { return 0; }
    quint16 standInPort(int index) const { return standInPorts_.at(index); }
    quint16 headPort() const { return head_.localPort(); }

    void flood(Flood chunks, qint64 burst, qint64 trickle) override
    {
        flood_ = std::move(chunks);
        burst_ = burst;
        trickle_ = trickle;
        panel_.ignoreNext = unansweredEnquiries;
        ticks_.start();
    }

    bool sentAll() const override { return flood_ && sent_ >= burst_ + trickle_; }

private:
    void pump()
    {
        for (int sent = 0; sent < (sent_ < burst_ ? batch : 1) && !sentAll(); ++sent, ++next_) {
            const QByteArray datagram = flood_(next_);
            send(datagram);
            sent_ += datagram.size();
        }
        if (sentAll())
            ticks_.stop();
    }

    void send(const QByteArray &datagram)
    {
        const bool answer = datagram.startsWith('\x02') && datagram.endsWith('\x03');
        const qint64 turn = answer ? answers_++ : relayed_++;
        const qint64 round = turn / 2;
        QUdpSocket &stranger = *strangers_[round % strangers];
        const QHostAddress standIn(standIns.at(round % standIns.size()));
        const quint16 standInPort = standInPorts_.at(round % standIns.size());
        if (answer && turn % 2 == 0)
            stranger.writeDatagram(datagram, QHostAddress::LocalHost, SonyControllerDiscovery::port);
        else if (answer)
            (round % 2 ? fromCamera_ : fromPanel_)
                .writeDatagram(datagram, QHostAddress::LocalHost, SonyControllerDiscovery::port);
        else if (turn % 2 == 0)
            stranger.writeDatagram(datagram, standIn, standInPort);
        else
            fromPanel_.writeDatagram(datagram, standIn, standInPort);
    }

    SonyDeviceFixture panel_;
    SonyDeviceFixture camera_;
    QList<std::shared_ptr<QUdpSocket>> strangers_;
    QUdpSocket fromPanel_;
    QUdpSocket fromCamera_;
    QUdpSocket head_;
    QList<quint16> standInPorts_;
    ClockTimer ticks_{tickMs, ClockTimer::Kind::repeating};
    Flood flood_;
    qint64 next_ = 0;
    qint64 answers_ = 0;
    qint64 relayed_ = 0;
    qint64 sent_ = 0;
    qint64 burst_ = 0;
    qint64 trickle_ = 0;
};
