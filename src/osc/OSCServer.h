#pragma once

#include "osc/OSCCommand.h"
#include "osc/OSCDirectory.h"
#include "osc/OSCRefusalLimit.h"
#include "osc/OSCReplyBudget.h"
#include "osc/OSCRouteLimit.h"
#include "osc/OSCSenderRules.h"
#include "osc/OSCValues.h"
#include "registry/RegistryServices.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class ConnectionStore;
class OSCGroupFanOut;
class QUdpSocket;
class RouterController;
struct RouterConnection;

// The application's one OSC control server. Other control software sends it OSC 1.0 over UDP to
// route, stage and take, fire presets, lock, drive decks and groups, and subscribes to every
// route, lock, connection and transport change. It listens on this computer only unless the
// operator allows the network, acts only on devices already connected, and makes every write
// through the controllers' own operations, credited to the sender. Main thread only.
class OSCServer : public QObject, public ReportPublisher {
    Q_OBJECT

public:
    static constexpr int maxMessagesPerPacket = 64;
    // The most datagrams a listener reads in one turn of the event loop, so that senders as fast
    // as the system can deliver leave the window, the devices and the other listeners their turns.
    // The turn also ends once it has spent TurnReader::workPerTurnMs on them: the costliest, a
    // bundle of 64 routes to a router of 4,096 ports, takes about a millisecond here and many
    // times that on a slow machine.
    static constexpr int datagramsPerTurn = 16;
    static constexpr qint64 maxHoldSeconds = 60;
    static constexpr int maxHeldGroups = 32;
    static constexpr int maxPeers = 32;
    static constexpr int maxSubscribers = 8;
    static constexpr int outboundPruneAt = 16;
    static constexpr int defaultPort = 9010;
    // A receiver whose name was not found is looked up again no sooner than this.
    static constexpr qint64 lookupRetryMs = 5000;
    // The most datagrams waiting for a receiver's name to be found; past it the oldest go.
    static constexpr int outboundWaitingLimit = 256;
    // A port another program holds is tried again this often, until it is free or the settings change.
    static constexpr qint64 listenRetryMs = 3000;
    // The datagrams the senders off this computer may have answered, all of them together: a few
    // dozen at once, then a few a second, in equal parts among the hosts asking, however many
    // datagrams and addresses they send from. An answer to an address that no host owns waits in
    // the system for that address to be found (seconds), and while it waits it holds room of the
    // listening socket, which the answers to this computer's senders and the subscribers'
    // notifications leave from too.
    static constexpr double answerBurst = 32;
    static constexpr double answersPerSecond = 8;

    // Finds the addresses of a host name and calls back on the main thread (none when the name
    // was not found); the callback is dropped when `context` goes first.
    using HostLookup =
        std::function<void(const QString &host, QObject *context, std::function<void(QList<QHostAddress>)>)>;

    // A receiver of notifications; `id()` ("host:port") also keys senders and outbound channels.
    struct Target {
        QString host;
        quint16 port = 0;
        QString id() const { return host + u':' + QString::number(port); }
        bool operator==(const Target &) const = default;
    };

    struct Phase {
        enum class Kind { starting, listening, failed, off };
        Kind kind = Kind::off;
        quint16 port = 0;
        QString text;
        static Phase off() { return {}; }
        bool operator==(const Phase &) const = default;
    };

    // The last message heard, accepted or refused.
    struct Heard {
        QDateTime at;
        QString from;
        QString address;
        QString outcome;
        bool refused = false;
        bool operator==(const Heard &) const = default;
    };

    // A device as the settings pane lists it; no token when it is addressed by its id only.
    struct AddressBookEntry {
        QString name;
        QUuid id;
        std::optional<QString> token;
        bool operator==(const AddressBookEntry &) const = default;
    };

    explicit OSCServer(QObject *parent = nullptr);
    ~OSCServer() override;
    // The server of the running application, made on first use; installs itself as the
    // registry's report publisher.
    static OSCServer &shared();

    // The device registry, held weakly; given once at start-up, before applyPreferences().
    void setStore(ConnectionStore *store);
    ConnectionStore *store() const;
    void setGroupFanOut(OSCGroupFanOut *fanOut) { groupFanOut_ = fanOut; }
    // The system's name lookup unless a test gives its own.
    void setHostLookup(HostLookup lookup) { hostLookup_ = std::move(lookup); }

    // Reads "oscEnabled", "oscPort", "oscFeedbackHost", "oscFeedbackPort",
    // "oscAcceptFromNetwork" and "oscAllowedSenders", and starts, restarts or stops the listener.
    void applyPreferences();
    void start(int port, bool acceptFromNetwork, const std::optional<Target> &feedback,
               const OSCSenderRules::AllowList &allowed = {});
    void stop();

    const Phase &phase() const { return phase_; }
    const std::optional<Heard> &lastHeard() const { return lastHeard_; }
    qint64 acceptedCount() const { return acceptedCount_; }
    qint64 refusedCount() const { return refusedCount_; }
    const QList<Target> &subscribers() const { return subscribers_; }
    const std::optional<Target> &feedbackTarget() const { return feedbackTarget_; }
    // The receivers of notifications whose host name was last not found: nothing reaches them
    // until a later lookup finds it.
    QList<Target> unreachable() const;
    QList<AddressBookEntry> addressBook();

    void publish(const RouterControllerReport &report, const QUuid &device) override;
    // The device's whole known state as notification messages.
    QList<OSCMessage> dump(const RouterConnection &device, const OSCDirectory &directory) const;

    static QString appVersion();

Q_SIGNALS:
    // The phase, the last message heard, a counter or the subscriber list changed.
    void changed();

private:
    struct Peer;
    struct Outbound;
    struct Done {
        QList<OSCMessage> replies;
        QString outcome;
    };
    using Outcome = std::expected<Done, OSCRefusal>;
    struct Found {
        const RouterConnection *device;
        RouterController *controller;
    };

    // Listener and intake (OSCServer.cpp)
    bool bind(const QHostAddress &address, quint16 port);
    bool listen(quint16 port, bool acceptFromNetwork);
    void retryListening();
    void receive(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &from, quint16 port);
    Peer &peerFor(QUdpSocket *socket, const QHostAddress &address, quint16 port);
    void handle(const QByteArray &bytes, const QString &key);
    void hold(qint64 dueMs, QList<OSCMessage> messages, const QString &key);
    QList<OSCMessage> run(const QList<OSCMessage> &messages, const QString &key);
    void sendToPeer(const QList<OSCMessage> &messages, const QString &key);
    // Notes the refusal and gives the error reply, unless the sender has had its share of them.
    QList<OSCMessage> refusal(const QString &key, const QString &address, const QString &reason);
    bool mayAnswerRefusal(const QString &key);
    void logCountedRefusals();
    void note(const QString &from, const QString &address, const QString &outcome, bool refused);
    void setPhase(const Phase &phase);
    static QString describe(int socketError, const QString &errorText, int port);

    // Subscriptions and channels (OSCServerSubscriptions.cpp)
    Outcome subscribe(std::optional<int> port, const Peer &sender);
    Outcome unsubscribe(std::optional<int> port, const Peer &sender);
    void send(const QList<OSCMessage> &messages, const Target &target);
    Outbound &outbound(const Target &target);
    void lookUp(const std::shared_ptr<Outbound> &channel, const QString &host);
    const OSCDirectory &deviceDirectory();
    bool admitStateRequest(const Peer &sender);

    // Execution (OSCServerExecute.cpp)
    QList<OSCMessage> execute(const OSCMessage &message, const Peer &sender);
    Outcome perform(const OSCCommand &command, const Peer &sender);
    std::expected<Found, OSCRefusal> connected(const QString &token);
    std::expected<Found, OSCRefusal> routable(const QString &token);
    Outcome route(const OSCCommands::Route &command, const Peer &sender);
    // Refuses a command that would carry out routes while OSC has carried out its share lately;
    // otherwise counts its crosspoints.
    std::optional<OSCRefusal> countRoutes(qint64 crosspoints);
    Outcome take(const OSCCommands::Take &command, const Peer &sender);
    Outcome clear(const OSCCommands::Clear &command);
    Outcome preset(const OSCCommands::Preset &command, const Peer &sender);
    Outcome lock(const OSCCommands::Lock &command, const Peer &sender);
    Outcome dumpCommand(const OSCCommands::Dump &command, const Peer &sender);
    Outcome devices(const Peer &sender);

    // Decks and groups (OSCServerDecks.cpp)
    Outcome deck(const OSCCommands::Deck &command);
    Outcome group(const OSCCommands::Group &command);

    Phase phase_;
    std::optional<Heard> lastHeard_;
    qint64 acceptedCount_ = 0;
    qint64 refusedCount_ = 0;
    QList<Target> subscribers_;
    QHash<QUuid, ClockTimer *> held_;
    QPointer<ConnectionStore> store_;
    QList<QUdpSocket *> listeners_;
    bool acceptFromNetwork_ = false;
    bool requestedNetwork_ = false;
    OSCSenderRules::AllowList allowed_;
    std::optional<int> listeningPort_;
    std::optional<Target> feedbackTarget_;
    QHash<QString, std::shared_ptr<Peer>> peers_;
    QHash<QString, std::shared_ptr<Outbound>> outbound_;
    OSCSenderRules::StateRequestLimit stateRequests_;
    OSCRefusalLimit refusals_;
    OSCReplyBudget answers_{answerBurst, answersPerSecond, OSCReplyBudget::Split::shared};
    OSCRouteLimit routes_;
    ClockTimer *refusalLog_ = nullptr;
    ClockTimer *listenRetry_ = nullptr;
    HostLookup hostLookup_;
    OSCGroupFanOut *groupFanOut_ = nullptr;
    // Rebuilt when the device list changes (a rename included), not per message.
    std::optional<OSCDirectory> directory_;
};
