#pragma once

#include "drivers/switcher/ATEMPacket.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QUdpSocket>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class ClockTimer;

// An ATEM switcher on 127.0.0.1, written from the protocol's rules: it answers a hello (or
// refuses, answers short, or never answers), sends its state as reliable packets with its own
// packet ids and resends them with the retransmission flag until they are acknowledged,
// acknowledges the client's reliable packets, applies program, preview and aux changes and
// reports them back. It records every datagram both ways with its fake-clock time, and loses
// datagrams on demand.
class ATEMSwitcherFixture : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 resendMs = 100;

    struct Datagram {
        qint64 at = 0;
        quint8 flags = 0;
        quint16 session = 0;
        quint16 acknowledged = 0;
        quint16 packetId = 0;
        QByteArray bytes;
        QList<ATEMPacket::Block> blocks;

        bool has(quint8 flag) const { return (flags & flag) == flag; }
        bool isHello() const { return has(ATEMPacket::Flags::hello); }
        bool isAck() const { return flags == ATEMPacket::Flags::ack; }
        // The name of the first block, or an empty text.
        QString command() const { return blocks.isEmpty() ? QString() : blocks.first().name; }
    };

    enum class HelloAnswer { status, shortAnswer, never };

    ATEMSwitcherFixture();
    ~ATEMSwitcherFixture() override;

    quint16 port() const { return port_; }

    // --- How the switcher behaves
    HelloAnswer helloAnswer = HelloAnswer::status;
    int helloStatus = ATEMPacket::helloAccepted;
    // The session it assigns, as it travels after the hello (top bit set).
    quint16 sessionId = 0x8123;
    // The state sent after the client acknowledges the hello answer; each entry one datagram.
    QList<QByteArray> dump;
    // The client's datagrams that get lost on the way in (never seen by the switcher).
    std::function<bool(const Datagram &)> losesIncoming;
    // The switcher's own datagrams that get lost on the way out.
    std::function<bool(const Datagram &)> losesOutgoing;
    // Acknowledges nothing while set.
    bool withholdsAcks = false;
    // Sends nothing at all while set.
    bool silent = false;

    // --- What happened
    QList<Datagram> received; // every datagram from the client that arrived
    QList<Datagram> sent; // every datagram the switcher sent (lost ones included)
    std::map<int, int> program;
    std::map<int, int> preview;
    std::map<int, int> aux;

    QList<Datagram> receivedWith(const QString &command) const;
    QList<Datagram> hellos() const;
    // The client's reliable packets (not hellos, not acks).
    QList<Datagram> reliable() const;

    // Sends `payload` as a reliable packet with the switcher's next id; resent until acknowledged.
    quint16 sendReliable(const QByteArray &payload);
    // Sends exactly these bytes.
    void sendRaw(const QByteArray &bytes);
    // Stops listening (the client then meets "port unreachable") and listens again on the same port.
    void closePort();
    void reopenPort();
    bool hasUnacknowledged() const { return !unacknowledged_.isEmpty(); }
    qsizetype unacknowledgedCount() const { return unacknowledged_.size(); }

    // Waits, on the event loop, until `count` datagrams have arrived in all.
    bool waitForReceived(qsizetype count, int timeoutMs = 3000);

    // Blocks of the switcher's state.
    static QByteArray version(int major, int minor);
    static QByteArray productName(const QString &name);
    // What a topology block says the switcher has.
    struct Parts {
        int mixEffects = 2;
        int downstreamKeyers = 2;
        int aux = 2;
        int multiViewers = 1;
        int superSources = 1;
    };
    // The block as protocol 2.30 and later lay it out, with the multiviewers at byte 6.
    static QByteArray topology(const Parts &parts);
    static QByteArray inputProperties(int id, const QString &name, int portType = 0, int availability = 0);
    static QByteArray bus(const char *name, int index, int source);
    static QByteArray tally(const QList<std::pair<int, int>> &sourcesAndFlags);
    static QByteArray initComplete();
    // A small two-M/E switcher: version 2.30, its name, its topology (`Parts{}`), four named inputs,
    // program 1 and preview 2 on M/E 0, aux 1 on 3, a MultiView window, tally, then InCm.
    static QList<QByteArray> standardDump();

Q_SIGNALS:
    void datagramArrived();

private:
    void bindSocket();
    void readPending();
    void handle(const Datagram &datagram);
    void answerHello(const Datagram &datagram);
    void applyCommand(const ATEMPacket::Block &block);
    void transmit(const QByteArray &bytes);
    void resendDue();
    static Datagram parse(const QByteArray &bytes);

    std::unique_ptr<QUdpSocket> socket_;
    quint16 port_ = 0;
    std::optional<std::pair<QHostAddress, quint16>> peer_;
    quint16 nextId_ = 0;
    bool awaitingHelloAck_ = false;
    struct Unacknowledged {
        quint16 id;
        QByteArray payload;
        qint64 lastSent;
    };
    QList<Unacknowledged> unacknowledged_;
    ClockTimer *resendTimer_;
};
