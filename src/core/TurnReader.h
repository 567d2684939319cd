#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class BoundedListener;
class QNetworkDatagram;
class QSocketNotifier;
class QTcpSocket;
class QUdpSocket;

// The one way the program reads what peers send, on the main thread and on any other thread with
// an event loop: each notice of input takes at most a share (so many datagrams, bytes or
// connections, and no more than a few milliseconds of work on them) and leaves the rest for the
// next turn of the loop. However fast a peer sends and however slow the machine, the loop's timers,
// its other sockets and, on the main thread, the window get their turn after each share. Readers of
// sockets that anyone may send to are listed while they live, so that the checks can send each of
// them a flood.
class TurnReader : public QObject {
    Q_OBJECT
public:
    enum class Kind { datagrams, bytes, connections, notices };
    Q_ENUM(Kind)

    // A turn ends once what it took has kept it this long, whatever its count: the time a take
    // spends on what it is handed (a bundle's routes carried out, a block parsed) counts too, and
    // so do the shares other readers of the thread took on the same pass of its event loop; a
    // reader noticed once the pass has spent its time, or while others wait, waits for the next
    // pass behind every reader waiting, in the order they came, whatever woke it (its descriptor's
    // notifier, a socket's announcement, or what it left over). A count alone gives a turn as much
    // work as the machine is slow. Timed on Clock::workMs.
    static constexpr qint64 workPerTurnMs = 4;

    // A socket bound to an address of this computer and connected to no one peer.
    struct Listener {
        QString name;
        Kind kind = Kind::datagrams;
        QHostAddress address;
        quint16 port = 0;
    };

    // A datagram read from an IPv4 descriptor: its bytes (cut to the reader's size), its sender
    // and, on a socket that asked to be told (IP_PKTINFO), the address it was sent to.
    struct RawDatagram {
        QByteArray bytes;
        quint32 from = 0;
        quint16 fromPort = 0;
        std::optional<quint32> to;
    };

    // Each share below also ends at workPerTurnMs, and takes at least one item.
    // At most `perTurn` datagrams a turn, each cut to `maxSize` bytes (-1: whole). A notice with
    // none waiting (a refusal an ICMP answer brought) is taken by an empty read, which the socket
    // reports as its error. The reader is the socket's child.
    static TurnReader *datagrams(QUdpSocket &socket, const QString &name, int perTurn, qint64 maxSize,
                                 std::function<void(const QNetworkDatagram &)> take);
    // The same on a bound, non-blocking IPv4 descriptor, which its owner closes after the reader.
    static TurnReader *datagrams(int descriptor, QObject *parent, const QString &name, int perTurn,
                                 qsizetype maxSize, std::function<void(const RawDatagram &)> take);
    // At most `perTurn` bytes a turn, in one piece. The socket buffers no more than that, so the
    // rest waits in the system and the sender is slowed. The reader is the socket's child.
    static TurnReader *bytes(QTcpSocket &socket, qint64 perTurn,
                             std::function<void(const QByteArray &)> take);
    // At most `perTurn` connections a turn; the listener bounds what each reads until it is taken.
    // The reader is the listener's child.
    static TurnReader *connections(BoundedListener &server, const QString &name, int perTurn,
                                   std::function<void(QTcpSocket *)> take);
    // A descriptor a library or a pipe of ours reads: `take` is called at most `perTurn` times a
    // notice, as long as it says it found something.
    static TurnReader *notices(int descriptor, QObject *parent, const QString &name, int perTurn,
                               std::function<bool()> take);

    // Bytes: no share is taken while `full` holds (whoever is handed them has no room yet);
    // resume() once it may have room again.
    void holdWhile(std::function<bool()> full);
    void resume();
    // Bytes: one share now, whatever the turn, the pass's time and the hold (the peer closed, and
    // what it sent last is due).
    void takeNow();
    // Bytes: some are read and not yet taken; connections: some are accepted and not yet taken.
    bool hasMore() const;
    // Notices: whether the descriptor is watched.
    void setEnabled(bool enabled);
    // One share on the reader's next turn, behind every reader waiting, whatever its descriptor
    // tells: its owner holds back input that no notice will announce again.
    void takeNextTurn();
    // The readers of this thread have spent the current pass's time: work a share set off that
    // reads on by itself (a library reading a socket) stops there and goes on at its next turn.
    static bool passSpent();

    // Every listener of every thread as it is now.
    static QList<Listener> listeners();
    // The destination address in a received datagram's control messages (IP_PKTINFO); nothing
    // past `length` is read.
    static std::optional<quint32> packetDestination(const void *control, size_t length);

    ~TurnReader() override;

private:
    TurnReader(QObject *parent, Kind kind, const QString &name);

    void notice();
    void takeShare();
    // One share; untimed, it takes its whole count.
    void read(bool timed);
    static void serveLine();
    static void serveLineLater(QObject *context);
    void listen(const QHostAddress &address, quint16 port);
    void listenAt(int descriptor);
    void forget();
    void watch(int descriptor);

    const Kind kind_;
    const QString name_;
    std::function<void(bool timed)> share_;
    // Bytes read into the socket, or connections accepted, and not taken, which no notice will
    // announce again.
    std::function<bool()> leftOver_;
    std::function<bool()> held_;
    QSocketNotifier *notifier_ = nullptr;
    bool waiting_ = false; // in its thread's line of readers waiting for a pass
};
