#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "drivers/router/swp08/SWP08Reader.h"
#include "drivers/runtime/InterrogatedMatrix.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <variant>

// The per-connection state of the SW-P-08 driver. It reads the router's byte stream (answering
// every message), matches acknowledgements against the commands still outstanding, oldest
// first, and keeps the routing table. At connect it interrogates every destination and reports
// the whole state once the tallies have been quiet for a second; after that every crosspoint
// the router reports differently becomes a route change. The router's levels are the ones it
// reports crosspoints on, each level's table its own.
//
// The matrix size is the one configured in the device record (at least 2 × 2): the protocol
// does not tell it.
class SWP08Parser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;
    using Send = std::function<void(const QByteArray &bytes)>;

    struct Connect {
        int destination = 0;
        bool operator==(const Connect &) const = default;
    };
    struct Interrogate {
        bool operator==(const Interrogate &) const = default;
    };
    using PendingCommand = std::variant<Connect, Interrogate>;

    static constexpr qint64 settleMs = 1000;
    static constexpr qint64 silenceCheckMs = 5000;
    // A router that never acknowledges cannot make the queue grow past this; the oldest entries
    // go first, as they are the ones least likely ever to be answered.
    static constexpr qsizetype pendingLimit = 2048;

    inline static const QString interrogatingStatus = QStringLiteral("Interrogating crosspoints…");
    inline static const QString noProtocolText =
        QStringLiteral("The device answered TCP but spoke no SW-P-08 — check the port and matrix size.");
    inline static const QString routeRefusedText = QStringLiteral("The router refused the route (NAK).");
    inline static const QString commandRefusedText = QStringLiteral("The device refused the command (NAK).");

    SWP08Parser(const RouterConnection &connection, Emit emit);
    SWP08Parser(const SWP08Parser &) = delete;
    SWP08Parser &operator=(const SWP08Parser &) = delete;

    // Installed by the driver once it has a connection; nothing is sent before.
    Send send;

    // The initial read: one interrogate per destination the protocol can reach, back to back. A
    // matrix larger than the protocol reaches is said once, right after the state is reported.
    void beginInterrogation();
    void reinterrogate(int destination);
    // Interrogates a destination whose command failed; its answer is reported even when it
    // matches what was known, since the display showed the command's route meanwhile.
    void recheck(int destination);
    // Queues a crosspoint connect about to be sent.
    void queueConnect(int destination);
    // Forgets the newest outstanding connect for the destination, whose send failed.
    void abortPendingConnect(int destination);
    void ingest(QByteArrayView bytes);

    qint64 lastInboundMs() const { return lastInboundMs_; }
    const QList<PendingCommand> &pendingCommands() const { return pendingCommands_; }
    QMap<int, int> routing(int level = 0) const { return matrix_.routing(level); }
    bool connectedEmitted() const { return matrix_.connectedEmitted(); }
    RouterState state() const { return matrix_.state(); }

    static QString sizeLimitText(int sources, int destinations);

private:
    void push(PendingCommand command);
    void acknowledged();
    void refused();

    Emit emit_;
    SWP08Reader reader_;
    qint64 lastInboundMs_;
    InterrogatedMatrix matrix_;
    QList<PendingCommand> pendingCommands_;
};
