#pragma once

#include "core/ClockTimer.h"
#include "core/DispatchedName.h"
#include "core/Route.h"
#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "core/RoutingTable.h"
#include "drivers/router/rcp3/UtahRCP3Packet.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The protocol state of one RCP-3 connection. It opens the conversation with the controller,
// learns the router's size, reads its whole routing and its locks, reports the state once as
// `connected` and every later change as an event, keeps each take pending until the controller
// confirms or refuses it (or 3 s pass), and words the controller's error reports.
//
// The number of levels is not asked of the controller: it is the one set in the device record
// (1 when unset, at most 32), and no level beyond it is read or reported. Everything a peer can
// make it hold is bounded: one frame of input, and per-port tables no larger than the size
// limit of 4096.
class UtahRCP3Parser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;
    using Send = std::function<void(const QByteArray &bytes)>;

    // Each packet of the router interface the parser reads, by its type, with its reader, the
    // length of data that carries one whole record of it, and the bytes of its data that number a part of the
    // router: a block's first destination, a crosspoint's destination and its mask of levels.
    struct Handling {
        quint8 type;
        qsizetype recordData;
        std::vector<NumberedBytes> numbering;
        void (UtahRCP3Parser::*read)(QByteArrayView data);
    };
    static const std::vector<Handling> &handlings();

    // A take packet for the driver to send, and the identifier it is pending under.
    struct PreparedTake {
        int id = 0;
        int destination = 0;
        QByteArray bytes;
        bool operator==(const PreparedTake &) const = default;
    };

    static constexpr qint64 startCheckMs = 6000;
    static constexpr qint64 settleCoveredMs = 300;
    static constexpr qint64 settlePartialMs = 1500;
    static constexpr qint64 lockRoundMs = 800;
    static constexpr qint64 lockRereadMs = 300;
    static constexpr qint64 takeTimeoutMs = 3000;
    static constexpr int portLimit = 4096;

    UtahRCP3Parser(const RouterConnection &connection, Emit emit);
    UtahRCP3Parser(const UtahRCP3Parser &) = delete;
    UtahRCP3Parser &operator=(const UtahRCP3Parser &) = delete;

    // Installed by the driver when it connects; while absent nothing is sent.
    Send send;

    // Opens the conversation once the connection is ready.
    void begin();
    // Every chunk the controller sends.
    void ingest(QByteArrayView bytes);
    // The take packets for `routes`, one per (source, destination) with its levels as a mask,
    // each registered as pending. Routes on levels the router does not have are refused here.
    QList<PreparedTake> preparedTakes(const QList<Route> &routes);
    // The driver could not send the take with this identifier.
    void takeFailed(int id);
    // Identifiers of the takes still waiting for an answer, oldest first.
    QList<int> pendingTakeIDs() const;
    RouterState state() const;

    bool usesSync() const { return usesSync_; }
    // When the last frame (good checksum or bad) arrived.
    qint64 lastInboundMs() const { return lastInboundMs_; }

private:
    struct PendingTake {
        int id = 0;
        int source = 0;
        int destination = 0;
        quint32 mask = 0;
        qint64 deadlineMs = 0;
    };

    void sendPacket(const UtahRCP3Packet &packet);
    void reread(int destination);
    void handle(const UtahRCP3Packet &packet);
    void handleRouter(const UtahRCP3Packet &packet);
    void badChecksum(const UtahRCP3Packet &packet);
    void sized(QByteArrayView data);
    void matrix(QByteArrayView data);
    void crosspoint(QByteArrayView data, bool takeReply);
    void takeReply(QByteArrayView data);
    void crosspointChange(QByteArrayView data);
    void lockChange(QByteArrayView data);
    void apply(const UtahRCP3Crosspoint &crosspoint);
    void record(int level, int destination, std::optional<int> source, bool restate = false);
    void locks(QByteArrayView data);
    void sendGetLock();
    void closeLockRound();
    void setLocked(int destination, bool locked);
    void handleError(quint8 interface, quint8 code);
    void scheduleFinalize();
    void finalize();
    void startCheck();
    void refuseMissingLevels(const QList<Route> &routes);
    std::optional<PendingTake> takePending(const std::function<bool(const PendingTake &)> &match);
    void expireTakes();
    void armTakeTimeout();
    QString takeText(int source, int destination) const;

    Emit emit_;
    QString deviceName_;
    int levelCount_ = 1;
    bool usesSync_ = false;
    QByteArray buffer_;
    qint64 lastInboundMs_ = 0;
    int sourceCount_ = 0;
    int destinationCount_ = 0;
    RoutingTable routing_;
    QSet<int> reportedLocked_;
    QSet<int> lockRound_;
    ClockTimer lockRoundEnd_;
    ClockTimer lockReread_;
    bool connectedEmitted_ = false;
    std::vector<bool> matrixCovered_; // by destination, sized once the size is known
    qsizetype coveredCount_ = 0;
    ClockTimer finalizeTimer_;
    ClockTimer startCheck_;
    bool rangeWarned_ = false;
    bool sawPacket_ = false;
    int badChecksums_ = 0;
    std::deque<PendingTake> pending_;
    ClockTimer takeTimeout_; // armed for the oldest pending take's deadline
    int nextTakeID_ = 0;
};
