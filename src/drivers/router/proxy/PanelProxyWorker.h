#pragma once

#include "drivers/router/proxy/VideohubCommandScanner.h"
#include "drivers/router/proxy/VideohubPanelProxy.h"

#include "core/FairPlaces.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <map>
#include <memory>

class BoundedListener;
class ClockTimer;
class PanelClaimLedger;
class QTcpSocket;
class TurnReader;

// The proxy's side on its own thread: the listener, one session per panel with its router
// connection, the relays, the scanners and the name table. Only the ledger is shared.
class PanelProxyWorker : public QObject {
    Q_OBJECT
public:
    PanelProxyWorker(const VideohubPanelProxy::Endpoints &endpoints,
                     std::shared_ptr<PanelClaimLedger> ledger);
    // Drops every connection without a callback.
    ~PanelProxyWorker() override;

    void setCallbacks(const VideohubPanelProxy::Callbacks &callbacks);
    void start();
    void stop();
    void setNames(const QHash<QString, QString> &names);

private:
    struct Session {
        QUuid id;
        QPointer<QTcpSocket> panel;
        QPointer<QTcpSocket> upstream;
        QPointer<TurnReader> fromPanel; // the panel socket's reader
        QPointer<TurnReader> fromRouter; // the router socket's reader
        PanelIdentity identity;
        QDateTime since;
        VideohubCommandScanner scanner;
        ClockTimer *answerCheck = nullptr; // a child of the worker, deleted with the session
        quint64 place = 0; // the session's key among the places
        bool nameWanted = false; // waits for a network name lookup of its address
        bool upstreamReady = false;
        bool pumping = false;
        bool panelEnded = false;
        bool upstreamEnded = false;
        QSet<QString> headersSeen;
        std::optional<QDateTime> lastCommandAt;
    };
    enum class Direction { fromPanel, fromRouter };

    void failListener(const QString &text);
    QString listenFailure(QAbstractSocket::SocketError error, const QString &description) const;
    void accept(QTcpSocket *panel);
    void openUpstream(Session &session);
    void upstreamReady(const QUuid &id);
    void upstreamError(const QUuid &id);
    void panelError(const QUuid &id);
    void answerCheck(const QUuid &id);
    void giveUpPlace(quint64 place, const QString &newcomer, bool waited);
    void refuse(QTcpSocket *panel, const QString &address, const QString &reason);
    void refusalWindowEnded(const QString &address);
    void othersWindowEnded();
    TurnReader *relayReader(QTcpSocket &from, const QUuid &id, Direction direction);
    void pump(const QUuid &id, Direction direction);
    void relay(const QUuid &id, Direction direction, const QByteArray &chunk);
    void endIfDrained(const QUuid &id, Direction direction);
    void scan(Session &session, const QByteArray &chunk);
    // `abort` drops unsent bytes instead of delivering them first.
    void close(const QUuid &id, const std::optional<QString> &reason, bool abort = false);
    void report();
    void lookUpName(Session &session);
    void startLookups();
    void nameFound(const QString &address, const QString &name);
    void applyNetworkName(Session &session, const QString &name);
    void note(const QString &text);
    void phase(const VideohubPanelProxy::Phase &phase);
    Session *find(const QUuid &id);

    const VideohubPanelProxy::Endpoints endpoints_;
    const std::shared_ptr<PanelClaimLedger> ledger_;
    VideohubPanelProxy::Callbacks callbacks_;
    std::unique_ptr<BoundedListener> listener_;
    std::map<QUuid, std::unique_ptr<Session>> sessions_;
    FairPlaces places_{{VideohubPanelProxy::maxPanels, VideohubPanelProxy::maxPanelsPerHost, std::nullopt,
                        VideohubPanelProxy::placeTakingIntervalMs, VideohubPanelProxy::placeKeptForReturnMs}};
    quint64 nextPlace_ = 0;
    QHash<QString, QString> names_;
    QSet<QString> lookingUp_; // addresses whose network name is being looked up
    // The hosts refused within their last minute: how many refusals since the last note.
    struct Refusals {
        ClockTimer *window = nullptr; // a child of the worker
        qint64 more = 0;
        QString reason;
    };
    std::map<QString, Refusals> refusals_;
    // Refusals of hosts past those noted one by one, counted together for a note a minute.
    ClockTimer *othersWindow_ = nullptr; // a child of the worker
    qint64 othersRefused_ = 0;
};
