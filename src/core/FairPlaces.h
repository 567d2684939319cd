#pragma once

#include <QHash>
#include <QString>

class QHostAddress;

#include <expected>
#include <map>
#include <optional>

// Who holds the places of a listener that many hosts share, and when a newcomer may take a place
// from another host. Places and silence are counted per host: a host that closes a connection and
// opens another holds the same places and has been silent just as long, so replacing connections
// gains it nothing. A place whose request is being answered is never taken. Once every place is
// taken, a newcomer from a host holding fewer places may take one:
// - where a peer that sends nothing is idle (`silenceMs` set), a place of a host holding more
//   whose connection has sent no complete message for that long, counted from the last message
//   its host sent when the connection opened;
// - where quiet says nothing of a peer (a hardware panel may send nothing for hours and still be
//   in use), a place of a host holding at least two more, at once; and, once the newcomer has kept
//   trying for an eviction interval, a place of a host holding more: the one given out last, so that
//   every place given out earlier stays with its peer while the last one goes round the newcomers.
//   One place an interval goes that way, to the host that has been trying longest of those holding
//   fewer than the host holding the most (one holding as many holds up no one behind it), each
//   turn due an interval after the last one was due: a newcomer waits an interval, and an interval
//   more for each host trying before it. Past the hosts kept in line, which of them are kept is
//   drawn by lot, afresh at every turn, however often each tries: every host trying has the
//   same chance at each draw, so a newcomer among many gets its turn as surely as any.
// A place taken at once is of the host holding the most, the one silent longest. A host takes at
// most one place from others per eviction interval. Times are monotonic milliseconds.
class FairPlaces {
public:
    struct Limits {
        int places = 0;
        int perHost = 0;
        std::optional<qint64> silenceMs;
        qint64 evictionIntervalMs = 0;
        // Where a peer comes back by itself after losing its connection (a hardware panel that
        // restarts), a place whose connection ends stays its host's for this long, so that no
        // other host takes it in the meantime.
        qint64 keptForReturnMs = 0;
        // Where quiet says nothing, the hosts trying for a place that are kept in line, about a
        // hundred bytes each.
        qsizetype waitingKept = 256;
    };
    enum class Refusal { hostFull, allTaken };
    // The newcomer holds a place; `evicted` names the place it took, whose connection the caller
    // ends (a place kept for a host has none left), and `waited` says it was the place given out
    // last, taken by a newcomer that had kept trying.
    struct Admission {
        std::optional<quint64> evicted;
        bool waited = false;
    };

    // Hosts that hold no place are remembered for the silence time, so that closing every
    // connection and opening new ones does not start a host's silence again; at most this many,
    // about a hundred bytes each.
    static constexpr qsizetype formerHostsKept = 256;

    // The longest a newcomer from a host holding fewer waits, retrying, for a place once the
    // hosts holding more have stopped sending: their silence, then its own interval.
    static constexpr qint64 longestWaitMs(const Limits &limits)
    {
        return limits.silenceMs.value_or(0) + limits.evictionIntervalMs;
    }

    explicit FairPlaces(const Limits &limits)
        : limits_(limits)
    { }

    // The host a connection counts against: its IPv4 address (an IPv4-mapped one too); an IPv6
    // address by its /64 network, within which a host makes new addresses as it likes (privacy
    // addresses); a link-local address whole, with its interface; loopback whole; none for a null
    // address. The protocols have no login, so nothing tells one computer's several networks or
    // IPv4 addresses apart: each counts as a host.
    static std::optional<QString> hostOf(const QHostAddress &address);

    // `place` is the caller's key for the connection, unique while it is held.
    std::expected<Admission, Refusal> admit(quint64 place, const QString &host, qint64 nowMs);
    // A complete message came on the place.
    void heard(quint64 place, qint64 nowMs);
    // The place's request is complete and is being answered: it stays live until released.
    void answering(quint64 place);
    void release(quint64 place, qint64 nowMs);
    void clear();
    // How many places the host holds now.
    int held(const QString &host) const;
    // How many places are kept for hosts whose connections ended, as of the last admission.
    int kept() const;

private:
    struct Place {
        QString host;
        qint64 heardMs = 0;
        qint64 givenMs = 0; // when its host was first given it, kept across a return
        bool answering = false;
        std::optional<qint64> keptUntilMs; // its connection has ended; its host may come back to it
    };
    // A host refused because every place was taken, trying since its first refusal.
    struct Waiting {
        qint64 sinceMs = 0;
        qint64 lastMs = 0;
        quint64 order = 0; // hosts first refused at the same moment stand in line in turn
    };
    struct Host {
        int holds = 0;
        qint64 heardMs = 0; // its last complete message on any connection, or its first connection
        qint64 leftMs = 0; // when it let go of its last place
    };

    bool takeable(const Place &place, int holds, int newcomerHolds, qint64 nowMs) const;
    std::optional<quint64> placeFor(const QString &host, qint64 nowMs) const;
    // When the turn the host has waited for came due; none while it is not its turn.
    std::optional<qint64> turnDueMs(const QString &host, qint64 nowMs) const;
    int mostHeldGivingUp() const;
    std::optional<quint64> placeGivenLast(int newcomerHolds) const;
    void wait(const QString &host, qint64 nowMs);
    void makeRoomInLine();
    void forgetFormerHosts(qint64 nowMs);
    void forgetKeptPlaces(qint64 nowMs);
    std::optional<qint64> takeBackKeptPlace(const QString &host);
    void drop(std::map<quint64, Place>::iterator place, qint64 nowMs);

    const Limits limits_;
    std::map<quint64, Place> places_;
    QHash<QString, Host> hosts_;
    // When each host last took a place from another. Only so many places can go in an interval,
    // so the table stays small.
    QHash<QString, qint64> tookAt_;
    // Where quiet says nothing: the hosts trying for a place (at most waitingKept of them), and when
    // the last turn of one that had waited came due.
    QHash<QString, Waiting> waiting_;
    std::optional<qint64> lastTurnMs_;
    quint64 nextInLine_ = 0;
    // The lot that decides who stays in line once it is full; none drawn since the last turn.
    std::optional<size_t> lot_;
};
