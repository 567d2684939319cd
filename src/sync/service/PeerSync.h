#pragma once

#include "control/ControllerServices.h"
#include "core/ConnectionEndpoint.h"
#include "core/FairPlaces.h"
#include "core/ViewReads.h"
#include "sync/service/PeerWire.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class BonjourBrowser;
class BoundedListener;
class BonjourPublication;
class ConnectionStore;
class QTcpSocket;
struct BonjourResult;
struct ConfigArchive;

// The one peer-sync object of a running copy: it publishes this copy's configuration to
// other copies with the operator's consent, finds the other copies and asks them for theirs,
// and tells them which route changes it made itself. Main thread only.
class PeerSync : public QObject, public PeerJournal {
    Q_OBJECT
public:
    using ArchiveProvider = std::function<ConfigArchive()>;

    static constexpr const char *syncType = "_vantrelsync._tcp";
    static constexpr const char *whoType = "_vantrelwho._tcp";
    // Places on each service: the sync and WHO listeners count their own, so that a flood of one
    // never keeps the other's askers out. One copy asks at most an OFFER, a FETCH and a WHO at a
    // time, so a host holding more than four keeps the others out. A requester sends its request
    // as it connects: a host that has sent none for two seconds, on any of its connections, holds
    // its places without asking.
    static constexpr FairPlaces::Limits servedPlaces{
        .places = 8, .perHost = 4, .silenceMs = 2'000, .evictionIntervalMs = 1'000};
    // A requester from a host holding fewer places is answered at its first try once the hosts
    // holding more have asked nothing for this long (three seconds), however they reconnect.
    static constexpr qint64 newcomerWaitMs = FairPlaces::longestWaitMs(servedPlaces);
    // The most connections a listener takes in one turn of the event loop: each costs an accept and,
    // refused, a close, a few tens of microseconds, however fast others open them.
    static constexpr int connectionsPerTurn = 30;
    // The longest request a served connection may send. A connection reads no more than one byte
    // past it, waiting to be taken as well as served, so that a longer one is told from one that fits.
    static constexpr qsizetype requestLimit = 16'384;

    // Another copy found by browsing.
    struct Peer {
        QString id; // the service name: that copy's published name
        QString machineName;
        QString appVersion;
        QString serviceType;
        std::optional<ConnectionEndpoint::HostPort> address; // when set, asked there directly
        std::optional<PeerWire::Counts> counts;
        // Where it last answered from: a name anyone can advertise, so the operator sees this too.
        std::optional<QString> answeredFrom;
        bool operator==(const Peer &) const = default;
        // "Studio B (192.168.1.20)", or the name alone while it has not answered.
        QString nameAndAddress() const;
    };

    // A FETCH that waits for the operator.
    struct PendingRequest {
        QUuid id;
        // The asking copy's address and port, after the name it announces when it is known.
        QString requester;
        QPointer<QTcpSocket> connection;
        std::function<void(bool share)> respond;
    };

    static PeerSync &shared();
    PeerSync();
    ~PeerSync() override;

    // At launch: publishes as "peerFindable" says and asks as "peerAsk" says.
    void restore(ConnectionStore &store);
    void startAdvertising(ArchiveProvider provider);
    void stopAdvertising();
    bool isAdvertising() const { return isAdvertising_; }
    // Why the last start of advertising failed or why it ended on its own; none after a
    // start that worked and after stopAdvertising().
    const std::optional<QString> &advertisingFailure() const { return advertisingFailure_; }
    QString publishedName() const { return publishedName_; }

    const std::optional<PendingRequest> &pendingRequest() const { return pendingRequest_; }
    void clearPendingRequest();

    // Browsing for the peer copy sheet.
    void startBrowsing();
    void setBrowsingForSheet(bool on) { browsingForSheet_ = on; }
    void stopBrowsingIfIdle();
    const QList<Peer> &peers() const
    {
        ViewReads::note(ViewRead::Fact::offers);
        return peers_;
    }
    void requestArchive(const Peer &peer, std::function<void(std::optional<ConfigArchive>)> completion);
    // The peer as now listed, with its latest address.
    std::optional<Peer> peer(const QString &id) const;

    // Take attribution.
    void journalTake(const RouterConnection &router, int level, int destination, int source) override;
    void ask(const RouterConnection &router, int level, int destination, int source, Named named) override;
    void setAsking(bool on);
    bool asking() const { return asking_; }
    // Why other copies cannot ask this one while it asks them; none while they can or it asks nothing.
    const std::optional<QString> &askingFailure() const { return askingFailure_; }
    const QList<Peer> &whoPeers() const { return whoPeers_; }
    const QList<PeerWire::JournalEntry> &journal() const { return journal_; }
    qsizetype pendingQuestionCount() const { return pendingQuestions_.size(); }
    qsizetype servingCount() const { return serving_.size(); }
    // The listeners' ports, 0 while there is none (tests connect to them).
    quint16 syncPort() const;
    quint16 whoPort() const;

    static QString machineNameOf(const QString &serviceName);
    // This computer's name as peers are told it.
    static QString machineName();

Q_SIGNALS:
    void peersChanged();
    void whoPeersChanged();
    void advertisingChanged();
    void pendingRequestChanged();
    void askingChanged();

private:
    struct ServedConnection;
    // A FETCH waiting for the operator to answer the one before it.
    struct WaitingFetch {
        QPointer<QTcpSocket> connection;
        ArchiveProvider provider;
    };
    struct Question {
        PeerWire::WhoItem item;
        Named named;
    };

    void publishSync();
    void publishWho();
    void renameAfterCollision();
    void stopAdvertisingFailed(const QString &what, const QString &systemText);
    void acceptEachTurn(BoundedListener &listener, bool sync);
    void serve(QTcpSocket *socket, const ArchiveProvider &provider);
    void handle(QTcpSocket *socket, const PeerWire::Request &request, const ArchiveProvider &provider);
    void fetchConsent(QTcpSocket *socket, const ArchiveProvider &provider);
    QList<QHostAddress> hostsAwaitingConsent() const;
    QCoro::Task<> nameRequester(QUuid request, QHostAddress address);
    void askNextWaitingFetch();
    void reply(QTcpSocket *socket, const QByteArray &bytes);
    void connectionGone(QTcpSocket *socket);
    FairPlaces &placesOf(const ServedConnection &state);
    void ensureBrowsing();
    void browsed(const QList<BonjourResult> &results);
    void requestOffer(const Peer &peer);
    void noteAnsweredFrom(const QString &id, const std::optional<QString> &address);
    std::function<void(std::optional<QString>)> recordingAddressOf(const QString &id);
    void startWho();
    void stopWho();
    void whoBrowsed(const QList<BonjourResult> &results);
    void flushQuestions();
    void setWhoPeers(QList<Peer> peers);

    QString publishedName_;
    QList<Peer> peers_;
    // The copies whose OFFER is under way.
    QSet<QString> offersAsked_;
    bool isAdvertising_ = false;
    std::optional<QString> advertisingFailure_;
    std::optional<PendingRequest> pendingRequest_;
    QList<WaitingFetch> waitingFetches_;
    QHash<QTcpSocket *, ServedConnection *> serving_;
    FairPlaces syncPlaces_{servedPlaces};
    FairPlaces whoPlaces_{servedPlaces};
    quint64 nextPlace_ = 0;
    ArchiveProvider provider_;
    std::unique_ptr<BoundedListener> listener_;
    std::unique_ptr<BonjourPublication> syncPublication_;
    std::unique_ptr<BonjourBrowser> browser_;
    std::unique_ptr<BoundedListener> whoListener_;
    std::unique_ptr<BonjourPublication> whoPublication_;
    std::unique_ptr<BonjourBrowser> whoBrowser_;
    QList<Peer> whoPeers_;
    QList<PeerWire::JournalEntry> journal_;
    bool asking_ = false;
    std::optional<QString> askingFailure_;
    QList<Question> pendingQuestions_;
    bool flushScheduled_ = false;
    bool browsingForSheet_ = false;
};
