#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "drivers/router/quartz/QuartzLineReader.h"
#include "drivers/runtime/InterrogatedMatrix.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The per-connection state of the Quartz driver. It cuts the router's bytes into lines, keeps
// the routing table of the video level and the set commands still awaiting their answer,
// oldest first. At connect it interrogates every destination and reports the whole state once
// the answers have been quiet for a second; after that every crosspoint the router reports
// differently becomes a route change.
//
// A router answers a set command only when the route changes, and an interrogation of a port
// it lacks not at all, so neither waits for ever: a set command still unanswered after
// `answerTimeoutMs` leaves the queue, and so does the expectation of an interrogation's answer.
//
// The matrix size is the one configured in the device record (at least 2 × 2): the protocol
// does not tell it.
class QuartzParser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;
    // Sends bytes as they are: whole lines, each ended by its CR.
    using Send = std::function<void(const QByteArray &bytes)>;

    static constexpr qint64 settleMs = 1000;
    static constexpr qint64 silenceCheckMs = 5000;
    // Set commands whose answers never reach the head of the queue cannot pile up past this;
    // the oldest go first.
    static constexpr qsizetype pendingLimit = 1024;
    static constexpr qint64 answerTimeoutMs = 3000;

    inline static const QString interrogatingStatus = QStringLiteral("Interrogating crosspoints…");
    inline static const QString noProtocolText =
        QStringLiteral("The device answered TCP but spoke no Quartz — check the port and matrix size.");
    inline static const QString refusedText = QStringLiteral("The device refused the command.");

    QuartzParser(const RouterConnection &connection, Emit emit);
    QuartzParser(const QuartzParser &) = delete;
    QuartzParser &operator=(const QuartzParser &) = delete;

    // Installed by the driver once it has a connection; nothing is sent before.
    Send send;

    // The initial read: one interrogation per destination, back to back in one burst.
    void beginInterrogation();
    void interrogate(int destination);
    // Interrogates a destination whose command failed; its answer is reported even when it
    // matches what was known, since the display showed the command's route meanwhile.
    void recheck(int destination);
    // Queues the set command for the destination and gives its line.
    QString lineForConnect(int source, int destination);
    // Forgets the newest outstanding set command for the destination, whose send failed.
    void abortPendingConnect(int destination);
    void ingest(QByteArrayView bytes);
    void handle(const QString &line);

    qint64 lastInboundMs() const { return lastInboundMs_; }
    // The destinations of the set commands awaiting their answer, oldest first.
    QList<int> pendingConnects() const;
    QMap<int, int> routing() const { return matrix_.routing(); }
    RouterState state() const { return matrix_.state(); }

private:
    struct PendingSet {
        int destination = 0;
        qint64 sentMs = 0;
    };

    void dropExpired();
    void refused();
    void crosspoint(int destination, int source);

    Emit emit_;
    QuartzLineReader reader_;
    qint64 lastInboundMs_;
    InterrogatedMatrix matrix_;
    QList<PendingSet> pendingConnects_;
};
