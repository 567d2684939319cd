/*
 * Carries out OSC commands on the devices and builds the replies. execute() parses a message and
 * hands the command to perform(), which picks a handler by type; the handler returns either a
 * refusal with a readable reason or the replies plus a one-line outcome for note(). Handlers that
 * act on crosspoints or locks first go through routable(), and those that cut routes must also
 * pass countRoutes() before they touch the controller. Dumps and device lists draw on a separate
 * budget for state requests. Cuts and lock changes run inside actingForOSC() with the sender's
 * key.
 */
#include "control/RouterController.h"
#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/RouterVendor.h"
#include "osc/OSCOut.h"
#include "osc/OSCServer.h"
#include "osc/OSCServerPeer.h"
#include "registry/ConnectionStore.h"

namespace {

// The same three kinds are listed in isRoutable() of OSCServerNotify.cpp, which decides whose
// crosspoints and locks go into a dump. A kind added only here could be routed over OSC while its
// dump stayed without routes.
const QSet<DeviceKind> &routableKinds()
{
    static const QSet<DeviceKind> kinds{DeviceKind::router, DeviceKind::multiView, DeviceKind::switcher};
    return kinds;
}

// Indexes count from 0 and the fallback text from 1, so index 4 without a matching port reads
// "Destination 5". Widening before the addition keeps the largest int from overflowing.
QString destinationLabel(const RouterState &state, int index)
{
    const Port *port = RouterState::findPort(index, state.destinations);
    return port ? port->label : QStringLiteral("Destination ") + QString::number(qint64{index} + 1);
}

QString sourceLabel(const RouterState &state, int index)
{
    const Port *port = RouterState::findPort(index, state.sources);
    return port ? port->label : QStringLiteral("—");
}

// Returns a bare std::unexpected, not an Outcome, so the same call also fits functions that return
// a Found or a refusal.
std::unexpected<OSCRefusal> refuse(const QString &reason)
{
    return std::unexpected(OSCRefusal{reason});
}

// Used when a device has no controller to ask. A simulator counts as the kind of the vendor it
// simulates, if one is set; otherwise the saved vendor decides.
DeviceKind savedKind(const RouterConnection &device)
{
    if (device.vendor == RouterVendor::simulator && device.simulates)
        return RouterVendors::kind(*device.simulates);
    return RouterVendors::kind(device.vendor);
}

} // namespace

QList<OSCMessage> OSCServer::execute(const OSCMessage &message, const Peer &sender)
{
    const QString from = sender.key();
    const OSCParse parsed = OSCCommandParser::parse(message);
    if (const auto *refused = std::get_if<OSCParses::Refused>(&parsed))
        return refusal(from, message.address, refused->reason);
    const auto *command = std::get_if<OSCCommand>(&parsed);
    // The parse can end in neither a refusal nor a command. Such a message gets no reply and is
    // not noted.
    if (!command)
        return {};
    const Outcome outcome = perform(*command, sender);
    if (!outcome)
        return refusal(from, message.address, outcome.error().reason);
    note(from, message.address, outcome->outcome, false);
    return outcome->replies;
}

OSCServer::Outcome OSCServer::perform(const OSCCommand &command, const Peer &sender)
{
    // connected(), dumpCommand(), devices() and subscribe() dereference store_ without a test of
    // their own, so this check has to stay ahead of the dispatch.
    if (!store_)
        return refuse(QStringLiteral("Vantrel is still starting."));
    // The branch is chosen at compile time by the exact type of the command. The final else takes
    // whatever type is left, so a new command without a branch of its own would be answered with
    // the device list.
    return std::visit(
        [&](const auto &each) -> Outcome {
            using T = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<T, OSCCommands::Subscribe>)
                return subscribe(each.port, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Unsubscribe>)
                return unsubscribe(each.port, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Route>)
                return route(each, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Take>)
                return take(each, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Clear>)
                return clear(each);
            else if constexpr (std::is_same_v<T, OSCCommands::Preset>)
                return preset(each, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Lock>)
                return lock(each, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Dump>)
                return dumpCommand(each, sender);
            else if constexpr (std::is_same_v<T, OSCCommands::Deck>)
                return deck(each);
            else if constexpr (std::is_same_v<T, OSCCommands::Group>)
                return group(each);
            else if constexpr (std::is_same_v<T, OSCCommands::Ping>)
                return Done{
                    {OSCMessage{QStringLiteral("/vantrel/pong"), {OSCArgument::string(appVersion())}}},
                    QStringLiteral("pong")};
            else
                return devices(sender);
        },
        command);
}

// Turns a device token into the saved device and its live controller, or into the refusal for the
// first step that fails. Found holds plain pointers, the first one into the store's list, so it is
// meant for use within the current command and not for keeping.
std::expected<OSCServer::Found, OSCRefusal> OSCServer::connected(const QString &token)
{
    const auto id = deviceDirectory().resolve(token);
    if (!id)
        return std::unexpected(id.error());
    const QList<RouterConnection> &list = store_->connections();
    const auto device =
        std::find_if(list.begin(), list.end(), [&](const RouterConnection &d) { return d.id == *id; });
    // The directory is built once and cached, so an id it resolves is checked against the current
    // list before it is used.
    if (device == list.end())
        return refuse(QStringLiteral("That device is gone."));
    RouterController *controller = store_->existingController(*id);
    if (!controller || !controller->isConnected())
        return refuse(device->name +
                      QStringLiteral(" is not connected. Vantrel does not connect to a device for OSC — "
                                     "connect it here first."));
    return Found{&*device, controller};
}

// Adds the crosspoint check to connected(). If connected() refused, the test on found is false and
// its refusal is passed on unchanged.
std::expected<OSCServer::Found, OSCRefusal> OSCServer::routable(const QString &token)
{
    auto found = connected(token);
    if (found && !routableKinds().contains(found->controller->deviceKind()))
        return refuse(found->device->name + QStringLiteral(" has no crosspoints to route."));
    return found;
}

// Checks everything that can be refused before it touches the controller: device, destination,
// source, level, lock, and then the take mode. In Take mode the route is only staged and take()
// cuts it later; in Direct mode it is cut here.
OSCServer::Outcome OSCServer::route(const OSCCommands::Route &command, const Peer &sender)
{
    const auto found = routable(command.device);
    if (!found)
        return std::unexpected(found.error());
    const QString &name = found->device->name;
    RouterController &controller = *found->controller;
    const RouterState &state = controller.state();
    const auto destination = OSCDirectory::resolvePort(command.destination, state.destinations,
                                                       controller.portNumbers(PortKind::destination),
                                                       QStringLiteral("Output"), name);
    if (!destination)
        return std::unexpected(destination.error());
    const auto source =
        OSCDirectory::resolvePort(command.source, state.sources, controller.portNumbers(PortKind::source),
                                  QStringLiteral("Input"), name);
    if (!source)
        return std::unexpected(source.error());
    // Left empty when the command names no level, which later means the controller's active levels
    // and not a level of its own.
    std::optional<int> level;
    if (command.level) {
        // Levels are numbered from 1 in OSC and from 0 in the state: a command for level 2 matches
        // the entry with index 1. The match is made on the index field and not on the position in
        // the list, so gaps in the numbering are refused and not shifted.
        const auto match = std::find_if(state.levels.begin(), state.levels.end(), [&](const RouterLevel &l) {
            return qint64{l.index} + 1 == *command.level;
        });
        if (match == state.levels.end())
            return refuse(name + QStringLiteral(" has no level ") + QString::number(*command.level) + u'.');
        level = match->index;
    }
    const QString label = destinationLabel(state, *destination);
    // Tested before the take mode is looked at, so a locked destination can be neither cut nor
    // staged over OSC.
    if (state.isLocked(*destination))
        return refuse(label + QStringLiteral(" on ") + name + QStringLiteral(" is locked."));
    const QString description = label + QStringLiteral(" ← ") + sourceLabel(state, *source);
    // Staging cuts nothing, so it returns before countRoutes() and costs no budget. The
    // crosspoints are counted when the Take comes.
    if (controller.takeMode() == TakeMode::confirm) {
        if (level)
            return refuse(
                name +
                QStringLiteral(" is in Take mode, where a route is staged on the panel's levels. Send "
                               "it without a level, or switch ") +
                name + QStringLiteral(" to Direct."));
        controller.selectCrosspoint(*source, *destination);
        return Done{{}, QStringLiteral("staged ") + description + QStringLiteral(" — waiting for a Take")};
    }
    // A named level is one crosspoint. Without one the route goes to each active level, so 3
    // active levels count as 3.
    if (const auto refused = countRoutes(level ? 1 : controller.activeLevels().size()))
        return std::unexpected(*refused);
    controller.actingForOSC(sender.key(), [&] {
        // selectCrosspoint() takes no level, so a route for one level has to go through take()
        // with that level as its list.
        if (level)
            controller.take(*source, *destination, TakeOptions{false, QList<int>{*level}});
        else
            controller.selectCrosspoint(*source, *destination);
    });
    return Done{{}, QStringLiteral("routed ") + description};
}

// Asks for admission and records the cost in one step, so call it once for each action, after the
// last other check and right before acting. A call placed earlier would charge for routes that are
// then refused.
std::optional<OSCRefusal> OSCServer::countRoutes(qint64 crosspoints)
{
    const qint64 now = Clock::monotonicMs();
    // admit() sees only the time, not the size of the new request. What decides is what was
    // counted before; the new crosspoints weigh on the requests that follow.
    if (!routes_.admit(now)) {
        // Made once: a flood is refused at the rate it arrives.
        static const QString reason =
            QStringLiteral("Too many routes at once: OSC carries out at most %1 crosspoints in %2 s. Wait a "
                           "moment and send it again.")
                .arg(OSCRouteLimit::maxRecent)
                .arg(double(OSCRouteLimit::windowMs) / 1000.0);
        return OSCRefusal{reason};
    }
    routes_.count(crosspoints, now);
    return std::nullopt;
}

OSCServer::Outcome OSCServer::take(const OSCCommands::Take &command, const Peer &sender)
{
    const auto found = routable(command.device);
    if (!found)
        return std::unexpected(found.error());
    RouterController &controller = *found->controller;
    const auto pending = controller.pendingTake();
    if (!pending) {
        QString reason = QStringLiteral("Nothing is staged on ") + found->device->name + u'.';
        // In Direct mode nothing waits for a Take, so the reason says why the command had nothing
        // to act on.
        if (controller.takeMode() == TakeMode::immediate)
            reason += QStringLiteral(" It is in Direct mode, where a route cuts at once.");
        return refuse(reason);
    }
    // Every staged destination is cut on every active level: 4 destinations on 2 active levels
    // count as 8 crosspoints.
    if (const auto refused = countRoutes(pending->destinations.size() * controller.activeLevels().size()))
        return std::unexpected(*refused);
    const QString source = sourceLabel(controller.state(), pending->source);
    controller.actingForOSC(sender.key(), [&] { controller.confirmTake(); });
    return Done{{},
                QStringLiteral("took ") +
                    RouterController::plural(pending->destinations.size(), QStringLiteral("destination")) +
                    QStringLiteral(" ← ") + source};
}

// Needs no budget and no sender, since it drops staged routes and cuts none. It reports success
// even if nothing was staged.
OSCServer::Outcome OSCServer::clear(const OSCCommands::Clear &command)
{
    const auto found = routable(command.device);
    if (!found)
        return std::unexpected(found.error());
    found->controller->clearPending();
    return Done{{}, QStringLiteral("cleared what was staged")};
}

// Fires a preset by name, in Direct mode only. The name has to match exactly one preset, because a
// preset has no other handle in this command and firing the wrong one would change many routes at
// once.
OSCServer::Outcome OSCServer::preset(const OSCCommands::Preset &command, const Peer &sender)
{
    const auto found = routable(command.device);
    if (!found)
        return std::unexpected(found.error());
    const QString &name = found->device->name;
    RouterController &controller = *found->controller;
    if (controller.takeMode() == TakeMode::confirm)
        return refuse(
            name +
            QStringLiteral(" is in Take mode. A preset has no staged form, so OSC does not fire one "
                           "there — switch ") +
            name + QStringLiteral(" to Direct to allow it."));
    // Matching ignores case, so "Show" and "SHOW" are two matches and are refused as ambiguous.
    // The list holds copies, so the salvo used below does not depend on the controller's own list
    // while it fires.
    QList<Salvo> matches;
    for (const Salvo &salvo : controller.salvos()) {
        if (salvo.name.compare(command.name, Qt::CaseInsensitive) == 0)
            matches.append(salvo);
    }
    if (matches.isEmpty())
        return refuse(name + QStringLiteral(" has no preset called “") + command.name + QStringLiteral("”."));
    if (matches.size() > 1)
        return refuse(QString::number(matches.size()) + QStringLiteral(" presets on ") + name +
                      QStringLiteral(" are called “") + command.name +
                      QStringLiteral("”. Rename one so OSC can tell them apart."));
    const Salvo &salvo = matches.front();
    // Taken before firing, because it compares the preset with the routing as it is now. Its
    // counts serve the refusal, the budget and the outcome text.
    const SalvoDiff diff = controller.diff(salvo);
    // A preset whose routes are all in place already has no changes but still matches, so it
    // passes and is fired. Only one with neither is refused.
    if (diff.changes.isEmpty() && diff.alreadyMatching == 0)
        return refuse(QStringLiteral("“") + salvo.name + QStringLiteral("” has no routes that apply to ") +
                      name + u'.');
    // Only routes that would change are counted: a preset with 20 routes of which 15 already match
    // costs 5.
    if (const auto refused = countRoutes(diff.changes.size()))
        return std::unexpected(*refused);
    controller.actingForOSC(sender.key(), [&] { controller.fireSalvo(salvo); });
    QString outcome = QStringLiteral("fired preset “") + salvo.name + QStringLiteral("”");
    // Every route on a locked destination is skipped, whether or not it would have changed anything.
    if (!diff.locked.isEmpty())
        outcome += QStringLiteral(" (") +
            RouterController::plural(diff.locked.size(), QStringLiteral("locked route")) +
            QStringLiteral(" skipped)");
    return Done{{}, outcome};
}

// Sets a lock to the wanted state, although the controller only offers a toggle. Repeating a
// command is therefore harmless: the second "lock" finds the destination locked and answers
// without acting.
OSCServer::Outcome OSCServer::lock(const OSCCommands::Lock &command, const Peer &sender)
{
    const auto found = routable(command.device);
    if (!found)
        return std::unexpected(found.error());
    const QString &name = found->device->name;
    RouterController &controller = *found->controller;
    const RouterState &state = controller.state();
    const auto destination = OSCDirectory::resolvePort(command.destination, state.destinations,
                                                       controller.portNumbers(PortKind::destination),
                                                       QStringLiteral("Output"), name);
    if (!destination)
        return std::unexpected(destination.error());
    const QString label = destinationLabel(state, *destination);
    if (command.locked) {
        // Without this test a second lock command would toggle the lock off again.
        if (state.isLocked(*destination))
            return Done{{}, label + QStringLiteral(" was already locked")};
        controller.actingForOSC(sender.key(), [&] { controller.toggleLock(*destination); });
        return Done{{}, QStringLiteral("locked ") + label};
    }
    if (!state.isLocked(*destination))
        return Done{{}, label + QStringLiteral(" was not locked")};
    // Asked only after the destination is known to be locked, and only for a release; locking a
    // destination that another controller holds ends above as already locked.
    if (state.isLockedByOther(*destination))
        return refuse(
            label + QStringLiteral(" on ") + name +
            QStringLiteral(" is locked by another controller. Releasing it is a force, and OSC does not "
                           "force — release it on screen."));
    controller.actingForOSC(sender.key(), [&] { controller.toggleLock(*destination); });
    return Done{{}, QStringLiteral("released ") + label};
}

// Looks the device up itself and not through connected(), because a device that is not connected
// still has an answer: dump() then says just that.
OSCServer::Outcome OSCServer::dumpCommand(const OSCCommands::Dump &command, const Peer &sender)
{
    const auto id = deviceDirectory().resolve(command.device);
    if (!id)
        return std::unexpected(id.error());
    const QList<RouterConnection> &list = store_->connections();
    const auto device =
        std::find_if(list.begin(), list.end(), [&](const RouterConnection &d) { return d.id == *id; });
    if (device == list.end())
        return refuse(QStringLiteral("That device is gone."));
    // Asked last, so a wrong device name does not use up the sender's state requests.
    if (!admitStateRequest(sender))
        return refuse(QStringLiteral("Too many state requests from this sender; wait a second."));
    QList<OSCMessage> messages = dump(*device, deviceDirectory());
    // The text is built first, since the move on the next line leaves the list without its
    // messages.
    const QString outcome =
        QStringLiteral("sent ") + QString::number(messages.size()) + QStringLiteral(" state messages");
    return Done{std::move(messages), outcome};
}

// Lists saved devices whether they are connected or not, one message each: address token, name,
// kind, 1 or 0 for connected, and the id as text. The receiver reads these by position, so their
// order is part of the protocol.
OSCServer::Outcome OSCServer::devices(const Peer &sender)
{
    if (!admitStateRequest(sender))
        return refuse(QStringLiteral("Too many state requests from this sender; wait a second."));
    const OSCDirectory &directory = deviceDirectory();
    QList<OSCMessage> replies;
    for (const RouterConnection &device : store_->connections()) {
        const RouterController *controller = store_->existingController(device.id);
        // A controller knows the kind of the device it talks to; without one the saved settings
        // have to do.
        const DeviceKind kind = controller ? controller->deviceKind() : savedKind(device);
        replies.append(
            OSCMessage{QStringLiteral("/vantrel/device"),
                       {OSCArgument::string(directory.addressToken(device.id)),
                        OSCArgument::string(device.name), OSCArgument::string(DeviceKinds::rawValue(kind)),
                        OSCArgument::int32(controller && controller->isConnected() ? 1 : 0),
                        OSCArgument::string(OSCDirectory::idText(device.id))}});
    }
    const QString outcome =
        QStringLiteral("listed ") + QString::number(replies.size()) + QStringLiteral(" devices");
    return Done{std::move(replies), outcome};
}

ConnectionStore *OSCServer::store() const
{
    return store_;
}

// Pairs each saved device with its address token for display. The token is left out when it is
// merely the device's id as text, so a caller can tell a readable address from the fallback.
QList<OSCServer::AddressBookEntry> OSCServer::addressBook()
{
    if (!store_)
        return {};
    const OSCDirectory &directory = deviceDirectory();
    QList<AddressBookEntry> book;
    for (const RouterConnection &device : store_->connections()) {
        const QString token = directory.addressToken(device.id);
        book.append(
            {device.name, device.id,
             token == OSCDirectory::idText(device.id) ? std::nullopt : std::optional<QString>(token)});
    }
    return book;
}
