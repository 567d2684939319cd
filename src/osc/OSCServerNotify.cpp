/*
 * Turns controller reports into OSC messages for the subscribers and the feedback target, and
 * builds the full state of a device on request. publish() translates one report into a few
 * messages, or falls back to dump() for report types without a message of their own. dump() starts
 * with the connection state and adds routes and locks, or the transport of a deck. Both use the
 * token from the shared device directory, so a device has the same address in changes and in
 * dumps.
 */
#include "control/RouterController.h"
#include "osc/OSCOut.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"

#include <QSet>

namespace {

// These words are sent to receivers, so changing one changes the protocol. The switch has no
// default, which lets a compiler warn about a new origin; a value outside the list gives an empty
// word.
QString originWord(RouteLogOrigin origin)
{
    switch (origin) {
    case RouteLogOrigin::here:
        return QStringLiteral("here");
    case RouteLogOrigin::elsewhere:
        return QStringLiteral("elsewhere");
    case RouteLogOrigin::whileAway:
        return QStringLiteral("away");
    case RouteLogOrigin::osc:
        return QStringLiteral("osc");
    }
    return {};
}

// Uses the same words as stateOwner(), so a lock reads alike in a live report and in a dump.
QString ownerWord(RouteLogOwner owner)
{
    switch (owner) {
    case RouteLogOwner::thisMac:
        return QStringLiteral("here");
    case RouteLogOwner::another:
        return QStringLiteral("elsewhere");
    case RouteLogOwner::unattributed:
        return QStringLiteral("unknown");
    }
    return {};
}

bool isRoutable(DeviceKind kind)
{
    return kind == DeviceKind::router || kind == DeviceKind::multiView || kind == DeviceKind::switcher;
}

// The owner word of a lock as the state alone tells it.
QString stateOwner(const RouterController &controller, int destination)
{
    const RouterState &state = controller.state();
    if (!state.isLocked(destination))
        return QString();
    if (state.isLockedByOther(destination))
        return QStringLiteral("elsewhere");
    // A lock not held by another is called "here" only if the driver can tell whose locks they
    // are. Without a driver, or with one that cannot, the owner stays "unknown".
    return controller.driver() && controller.driver()->attributesLocks() ? QStringLiteral("here")
                                                                         : QStringLiteral("unknown");
}

// Sends only crosspoints that have been reported, but a lock message for each destination, locked
// or not, so a receiver can clear old locks. With 2 levels and 10 destinations, all known, that
// makes 20 routes and 10 locks. The word "state" sets these routes apart from live changes, which
// carry an originWord().
void appendRouting(const RouterController &controller, const QString &token, QList<OSCMessage> &messages)
{
    const RouterState &state = controller.state();
    const ReportedRouting &reported = controller.reportedRouting();
    for (const RouterLevel &level : state.levels) {
        for (const Port &destination : state.destinations) {
            const ReportedRouting::Report entry = reported.at(level.index, destination.index);
            if (entry.known)
                messages.append(OSCOut::routed(state, token, level.index, destination.index, entry.source,
                                               QStringLiteral("state")));
        }
    }
    for (const Port &destination : state.destinations)
        messages.append(OSCOut::locked(state, token, destination.index, state.isLocked(destination.index),
                                       stateOwner(controller, destination.index)));
}

} // namespace

void OSCServer::publish(const RouterControllerReport &report, const QUuid &device)
{
    // Leaves before any lookup or message building when nobody would receive the result.
    if (listeners_.isEmpty() || (subscribers_.isEmpty() && !feedbackTarget_) || !store_)
        return;
    const RouterController *controller = store_->existingController(device);
    const auto saved = std::find_if(store_->connections().begin(), store_->connections().end(),
                                    [&](const RouterConnection &each) { return each.id == device; });
    if (!controller || saved == store_->connections().end())
        return;
    const QString token = deviceDirectory().addressToken(device);
    QList<OSCMessage> messages;
    std::visit(
        [&](const auto &each) {
            using T = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<T, ControllerReport::Routed>) {
                messages.append(OSCOut::routed(controller->state(), token, each.level, each.destination,
                                               each.source, originWord(each.origin)));
            } else if constexpr (std::is_same_v<T, ControllerReport::Lock>) {
                messages.append(OSCOut::locked(controller->state(), token, each.destination, each.locked,
                                               ownerWord(each.owner)));
            } else if constexpr (std::is_same_v<T, ControllerReport::Connected>) {
                messages.append(OSCOut::connected(token, each.connected));
            } else if constexpr (std::is_same_v<T, ControllerReport::Transport>) {
                // One transport report gives two messages: the status itself and a plain recording
                // flag, true only for the exact word "record".
                messages.append(OSCOut::transport(token, each.status));
                messages.append(OSCOut::recording(token, each.status == u"record"));
            } else {
                // Any other report type resends the whole state of the device, so a new type
                // without a branch lands here too.
                messages = dump(*saved, deviceDirectory());
            }
        },
        report);
    for (const Target &subscriber : std::as_const(subscribers_))
        send(messages, subscriber);
    // A feedback target that has also subscribed was served in the loop above; without this test
    // it would get each message twice.
    if (feedbackTarget_ && !subscribers_.contains(*feedbackTarget_))
        send(messages, *feedbackTarget_);
}

// The caller passes the directory in, because deviceDirectory() may have to build it and cannot be
// called from a const method. The first message tells whether the device is connected, and for one
// that is not, it is the only one.
QList<OSCMessage> OSCServer::dump(const RouterConnection &device, const OSCDirectory &directory) const
{
    const QString token = directory.addressToken(device.id);
    const RouterController *controller = store_ ? store_->existingController(device.id) : nullptr;
    if (!controller || !controller->isConnected())
        return {OSCOut::connected(token, false)};
    QList<OSCMessage> messages{OSCOut::connected(token, true)};
    const DeviceKind kind = controller->deviceKind();
    if (isRoutable(kind)) {
        appendRouting(*controller, token, messages);
    } else if (kind == DeviceKind::deck) {
        // A deck whose settings hold no transport status yet gets no transport messages, so the
        // receiver is not told a made-up state.
        const auto status = controller->deviceConfig().raw.constFind(QStringLiteral("transport.status"));
        if (status != controller->deviceConfig().raw.constEnd()) {
            messages.append(OSCOut::transport(token, *status));
            messages.append(OSCOut::recording(token, *status == u"record"));
        }
    }
    return messages;
}
