/*
 * Keeps the list of subscribers and delivers messages to them. send() prefers the flow of a
 * current sender and otherwise uses a channel from outbound(), which opens one on first use and
 * starts a name lookup if the host is not an address. The lookup answers later and then sends or
 * drops what has queued up. Subscribers and the feedback target keep their channels when the table
 * is pruned. The cached device directory used by the command handlers is also built here.
 */
#include "core/Clock.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"
#include "osc/OSCServerPeer.h"
#include "registry/ConnectionStore.h"
#include "reports/AppIdentity.h"

#include <QHostInfo>
#include <QSet>

#include <utility>

// Without a port the sender's own port is used. With one, the state and later changes go to that
// port on the sender's host, while the outcome still belongs to the sender.
OSCServer::Outcome OSCServer::subscribe(std::optional<int> port, const Peer &sender)
{
    const Target target{sender.host, quint16(port.value_or(sender.port))};
    // A repeat succeeds at once, without a new dump. Being first, it also works when the list is
    // full and uses none of the sender's state requests.
    if (subscribers_.contains(target))
        return Done{{}, QStringLiteral("already subscribed ") + target.id()};
    if (subscribers_.size() >= maxSubscribers)
        return std::unexpected(OSCRefusal{QStringLiteral(
            "8 senders are already subscribed. Unsubscribe one, or turn OSC off and on to clear them.")});
    if (!admitStateRequest(sender))
        return std::unexpected(
            OSCRefusal{QStringLiteral("Too many state requests from this sender; wait a second.")});
    subscribers_.append(target);
    Q_EMIT changed();
    const OSCDirectory &directory = deviceDirectory();
    for (const RouterConnection &device : store_->connections())
        send(dump(device, directory), target);
    return Done{{}, QStringLiteral("subscribed ") + target.id()};
}

// Succeeds even if the target was not subscribed; changed() is emitted only when the list really
// shrank.
OSCServer::Outcome OSCServer::unsubscribe(std::optional<int> port, const Peer &sender)
{
    const Target target{sender.host, quint16(port.value_or(sender.port))};
    if (subscribers_.removeAll(target) > 0)
        Q_EMIT changed();
    // The feedback target may be the same host and port and still needs its channel. For any other
    // target the channel goes, along with datagrams waiting for a lookup.
    if (target != feedbackTarget_)
        outbound_.remove(target.id());
    return Done{{}, QStringLiteral("unsubscribed ") + target.id()};
}

// The budget is kept per host and not per port, so requests from several ports of one machine
// share it. Loopback senders are not limited.
bool OSCServer::admitStateRequest(const Peer &sender)
{
    return OSCSenderRules::isLoopback(sender.address) ||
        stateRequests_.admit(sender.host, Clock::monotonicMs());
}

// A current sender is answered on its own flow, from the listening port; any other receiver
// over a channel of its own.
void OSCServer::send(const QList<OSCMessage> &messages, const Target &target)
{
    if (messages.isEmpty())
        return;
    if (const auto peer = peers_.value(target.id()); peer && peer->socket) {
        for (const OSCMessage &message : messages)
            peer->socket->writeDatagram(OSCCodec::encode(message), peer->address, peer->port);
        return;
    }
    Outbound &channel = outbound(target);
    // Starts a new lookup once the retry interval has passed since the last failure. lookUp()
    // needs the shared pointer for its weak reference, so it is fetched from the table again. The
    // tests below then read the channel afresh and queue the messages.
    if (channel.address.isNull() && !channel.lookingUp && channel.failedAtMs &&
        Clock::monotonicMs() - *channel.failedAtMs >= lookupRetryMs)
        lookUp(outbound_.value(target.id()), target.host);
    if (channel.address.isNull()) {
        // A name being looked up is sent to once it is found; one that was not found is nobody's.
        for (const OSCMessage &message : messages) {
            if (!channel.lookingUp)
                break;
            channel.waiting.push_back(OSCCodec::encode(message));
            // The oldest datagram goes first, so the newest state survives a long lookup: with a
            // limit of 3, sending a, b, c, d leaves b, c, d.
            if (channel.waiting.size() > size_t(outboundWaitingLimit))
                channel.waiting.pop_front();
        }
        return;
    }
    for (const OSCMessage &message : messages)
        channel.socket->writeDatagram(OSCCodec::encode(message), channel.address, channel.port);
}

// The returned reference belongs to the entry in outbound_ and ends with it, so use it at once and
// do not keep it.
OSCServer::Outbound &OSCServer::outbound(const Target &target)
{
    const QString key = target.id();
    if (const auto found = outbound_.value(key))
        return *found;
    // Channels are also opened for receivers that are no longer wanted. Once the table is large
    // enough, all but those of subscribers and the feedback target are closed.
    if (outbound_.size() >= outboundPruneAt) {
        QSet<QString> keep;
        for (const Target &subscriber : std::as_const(subscribers_))
            keep.insert(subscriber.id());
        if (feedbackTarget_)
            keep.insert(feedbackTarget_->id());
        outbound_.removeIf([&keep](const auto &entry) { return !keep.contains(entry.key()); });
    }
    auto channel = std::make_shared<Outbound>();
    channel->socket = std::make_unique<QUdpSocket>();
    channel->port = target.port;
    const QHostAddress address(target.host);
    if (!address.isNull()) {
        channel->address = address;
    } else if (target.host.compare(u"localhost", Qt::CaseInsensitive) == 0) {
        channel->address = QHostAddress(QHostAddress::LocalHost);
    }
    // Inserted before the lookup starts, so that unreachable() can find the channel if an answer
    // arrives at once and emits changed().
    outbound_.insert(key, channel);
    if (channel->address.isNull())
        lookUp(channel, target.host);
    return *channel;
}

// Leaves failedAtMs alone while it runs, so a receiver being retried stays listed as unreachable
// until an address is found.
void OSCServer::lookUp(const std::shared_ptr<Outbound> &channel, const QString &host)
{
    channel->lookingUp = true;
    // A weak reference lets a channel be closed during its lookup. The answer then finds nothing
    // and returns before it touches the server, which owns the channels.
    const std::weak_ptr<Outbound> weak = channel;
    auto done = [this, weak](const QList<QHostAddress> &addresses) {
        const auto alive = weak.lock();
        if (!alive)
            return;
        alive->lookingUp = false;
        const bool wasFailed = alive->failedAtMs.has_value();
        // The queue is emptied on either result: sent in order after success, lost after failure.
        const std::deque<QByteArray> waiting = std::exchange(alive->waiting, {});
        if (addresses.isEmpty()) {
            alive->failedAtMs = Clock::monotonicMs();
        } else {
            alive->address = addresses.constFirst();
            alive->failedAtMs.reset();
            for (const QByteArray &datagram : waiting)
                alive->socket->writeDatagram(datagram, alive->address, alive->port);
        }
        // Only a switch between failed and found is announced, so repeated failures of the same
        // name stay quiet.
        if (wasFailed != alive->failedAtMs.has_value())
            Q_EMIT changed();
    };
    if (hostLookup_) {
        hostLookup_(host, channel->socket.get(), std::move(done));
        return;
    }
    QHostInfo::lookupHost(host, channel->socket.get(),
                          [done = std::move(done)](const QHostInfo &info) { done(info.addresses()); });
}

// Lists receivers whose last finished lookup failed. One without a channel, such as a sender
// answered on its own flow, does not count.
QList<OSCServer::Target> OSCServer::unreachable() const
{
    QList<Target> targets = subscribers_;
    if (feedbackTarget_ && !targets.contains(*feedbackTarget_))
        targets.append(*feedbackTarget_);
    targets.removeIf([this](const Target &target) {
        const auto channel = outbound_.value(target.id());
        return !channel || !channel->failedAtMs;
    });
    return targets;
}

// Built on first use and kept until directory_ is emptied, so a device added or renamed shows up
// only after that.
const OSCDirectory &OSCServer::deviceDirectory()
{
    if (!directory_) {
        QList<OSCDirectory::Entry> entries;
        if (store_) {
            for (const RouterConnection &device : store_->connections())
                entries.append({device.id, device.name});
        }
        directory_.emplace(std::move(entries), QStringLiteral("device"));
    }
    return *directory_;
}

QString OSCServer::appVersion()
{
    const QString version = AppIdentity::version();
    return version.isEmpty() ? QStringLiteral("?") : version;
}
