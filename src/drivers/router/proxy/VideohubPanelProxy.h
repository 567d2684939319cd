#pragma once

#include "core/PanelIdentity.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QThread>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class PanelClaimLedger;
class PanelProxyWorker;

// A small TCP server that hardware Videohub panels connect to in place of their router. Each
// panel gets its own session to the router and its bytes are relayed both ways unchanged; on the
// way to the router a copy is read, so that a route or lock the router later reports can be
// credited to the panel that asked for it. The sockets live on the proxy's own thread; start,
// stop and setNames only hand work to it, and the callbacks are made there.
class VideohubPanelProxy {
public:
    static constexpr int maxPanels = 16;
    // A hardware panel holds one connection and a software panel a few; more from one host only
    // keep other panels out.
    static constexpr int maxPanelsPerHost = 4;
    // A hardware panel sends a block only when its operator routes or locks (a ping to check the
    // connection is the client's to send or not), so it may send nothing for hours, not even
    // after connecting, and still be in use; and the protocol gives a router no way to ask a panel
    // anything. So quiet never costs a panel its place: what the proxy asks of a panel is its
    // network's keep-alive answer, and a panel that stops giving it loses its connection and with
    // it its place. With every place taken, a panel from a host holding at least two fewer places
    // than another takes the quietest place of the host holding the most, at once; any other panel
    // from a host holding fewer than another, once it has kept trying for a minute, takes the place
    // given out last, one such place a minute, the host trying longest first of those holding fewer
    // than the host holding the most. A panel that loses its place reconnects by itself.
    // A host takes at most one place from other hosts in this time, however often it reconnects.
    static constexpr qint64 placeTakingIntervalMs = 60'000;
    // So a newcomer gets a place at its first try, or, when every host holds as many as it may take
    // from, at its first try after a minute of trying: it waits at most this long, when it is the
    // only one waiting.
    static constexpr qint64 newcomerWaitMs = placeTakingIntervalMs;
    // A panel whose connection ends, because it restarted or its cable was pulled, finds its place
    // kept for it this long, however many other addresses are trying meanwhile. A panel that has
    // lost its network is known by its keep-alive answers ending: its connection ends at most a
    // minute after it last answered, and the panel then has this long to come back.
    static constexpr qint64 placeKeptForReturnMs = 30'000;
    static constexpr int defaultRouterPort = 9990;

    // What the proxy reports per connected panel.
    struct SessionStatus {
        QUuid id;
        // As currently known: a name may arrive later.
        PanelIdentity panel;
        QDateTime since;
        // The session's own connection to the router is established.
        bool upstreamReady = false;
        // When a route or lock request was last read from this panel.
        std::optional<QDateTime> lastCommandAt;
        bool operator==(const SessionStatus &) const = default;
    };

    struct Starting {
        bool operator==(const Starting &) const = default;
    };
    struct Listening {
        bool operator==(const Listening &) const = default;
    };
    // The listener cannot be set up or has failed; the text is the operator's sentence.
    struct Failed {
        QString text;
        bool operator==(const Failed &) const = default;
    };
    struct Stopped {
        bool operator==(const Stopped &) const = default;
    };
    using Phase = std::variant<Starting, Listening, Failed, Stopped>;

    // Always called on the proxy's thread: the owner hops to its own before touching its state.
    struct Callbacks {
        std::function<void(const Phase &)> onPhase;
        std::function<void(const QList<SessionStatus> &)> onSessions;
        // One line for the application log per event, each beginning "Panel proxy: ".
        std::function<void(const QString &)> onNote;
    };

    struct Endpoints {
        // A specific IPv4 address of this computer: the panels are pointed at it, and the router
        // sessions are opened from it.
        QString listenHost;
        int listenPort = 0;
        QString upstreamHost;
        int upstreamPort = defaultRouterPort;
        // Accept panels only from 127.0.0.1.
        bool loopbackOnly = false;
        bool operator==(const Endpoints &) const = default;
    };

    explicit VideohubPanelProxy(const Endpoints &endpoints);
    // Closes everything on the proxy's thread, without callbacks, and waits for it to end.
    ~VideohubPanelProxy();
    VideohubPanelProxy(const VideohubPanelProxy &) = delete;
    VideohubPanelProxy &operator=(const VideohubPanelProxy &) = delete;

    const Endpoints &endpoints() const { return endpoints_; }

    // Set before start(): the callbacks then see every report from the first one on.
    void setCallbacks(Callbacks callbacks);
    // Does nothing while a listener exists.
    void start();
    // Closes every session and the listener, forgets every claim, then reports no panels and
    // the stopped phase. A later start() begins again.
    void stop();
    // Panel address to the operator's label; connected panels are renamed at once.
    void setNames(const QHash<QString, QString> &names);

    // The panel of the oldest route request for this output and input read within the last
    // 2.5 seconds before `now`, which is used up by the answer. Callable from any thread.
    std::optional<PanelIdentity> claimRoute(int destination, int source, const QDateTime &now);
    // The same for a lock (true) or unlock (false) of the output.
    std::optional<PanelIdentity> claimLock(int destination, bool locked, const QDateTime &now);

private:
    const Endpoints endpoints_;
    std::shared_ptr<PanelClaimLedger> ledger_;
    QThread thread_;
    PanelProxyWorker *worker_; // lives on thread_, deleted when it finishes
};
