/*
 * Carries out the deck and group commands that arrive over OSC. Each one resolves its name to a
 * device or group, makes its checks, and only then writes, so a refused command has changed
 * nothing. A single deck is driven through its controller's "command" setting, while a group is
 * handed to the fan-out with its members in rack order. The outcome is either a refusal with its
 * reason or a sentence saying what was sent, which does not mean the deck has obeyed.
 */
#include "control/RouterController.h"
#include "groups/RackOrder.h"
#include "osc/OSCGroupFanOut.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"

namespace {

// Gives the error side alone, which converts to an Outcome, so a check can refuse in one return
// statement.
std::unexpected<OSCRefusal> refuseDeck(const QString &reason)
{
    return std::unexpected(OSCRefusal{reason});
}

// A clip name reaches the deck's protocol line: a line break in it would start a second command.
bool holdsControlCharacter(const QString &text)
{
    // Refuses 0x00 to 0x1f and 0x7f: "Take\n1" is caught by its 0x0a, while spaces and accented
    // letters pass.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

OSCServer::Outcome OSCServer::deck(const OSCCommands::Deck &command)
{
    const auto found = connected(command.device);
    if (!found)
        return std::unexpected(found.error());
    const QString &name = found->device->name;
    RouterController &controller = *found->controller;
    if (controller.deviceKind() != DeviceKind::deck)
        return refuseDeck(name + QStringLiteral(" is not a deck."));
    const QString command_ = QStringLiteral("command");
    // Verbs other than record are sent whatever the deck is doing.
    if (command.verb != OSCDeckVerb::record) {
        const QString value = OSCDeckVerbs::rawValue(command.verb);
        controller.setDeviceSetting(command_, value);
        return Done{{}, value + QStringLiteral(" sent to ") + name};
    }
    // Goes by the last status the deck reported. A repeated record counts as accepted but sends
    // nothing, even when it carries a new clip name, so the take under way is left alone.
    if (controller.deviceConfig().raw.value(QStringLiteral("transport.status")) == u"record")
        return Done{{}, name + QStringLiteral(" was already recording")};
    if (!command.clipName) {
        controller.setDeviceSetting(command_, QStringLiteral("record"));
        return Done{{}, QStringLiteral("record sent to ") + name};
    }
    const RouterConnection &own = controller.connection();
    // A simulator is judged by the vendor it stands in for, so it refuses a clip name wherever the
    // real device would. One that simulates nothing in particular keeps its own vendor.
    const RouterVendor vendor =
        own.vendor == RouterVendor::simulator && own.simulates ? *own.simulates : own.vendor;
    if (vendor == RouterVendor::ajaKiPro)
        return refuseDeck(name +
                          QStringLiteral(" does not name takes from Vantrel. Send record without a name."));
    if (holdsControlCharacter(*command.clipName))
        return refuseDeck(QStringLiteral("A clip name can't hold line breaks or other control characters."));
    // The name follows the second colon, so "Take 1" is written as "record:name:Take 1".
    controller.setDeviceSetting(command_, QStringLiteral("record:name:") + *command.clipName);
    return Done{{}, QStringLiteral("record “") + *command.clipName + QStringLiteral("” sent to ") + name};
}

OSCServer::Outcome OSCServer::group(const OSCCommands::Group &command)
{
    const QList<DeviceGroup> &groups = store_->groups().groups();
    QList<OSCDirectory::Entry> entries;
    for (const DeviceGroup &each : groups)
        entries.append({each.id, each.name});
    // Groups are looked up by the directory class that serves devices, built anew from the current
    // groups for each command. The word "group" is passed in place of a device's.
    const auto id = OSCDirectory(entries, QStringLiteral("group")).resolve(command.group);
    if (!id)
        return std::unexpected(id.error());
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const DeviceGroup &g) { return g.id == *id; });
    if (found == groups.end())
        return refuseDeck(QStringLiteral("That group is gone."));
    if (DeviceKinds::fromRaw(found->kindRaw) != DeviceKind::deck)
        return refuseDeck(QStringLiteral("“") + found->name + QStringLiteral("” is not a group of decks."));
    if (!groupFanOut_)
        return refuseDeck(QStringLiteral("Group commands are not available in this version of Vantrel."));
    QList<RouterConnection> members;
    // A member id with no device in the store is skipped, so it is missing from the total in the
    // reply as well.
    for (const QUuid &member : found->memberIDs) {
        const auto device = std::find_if(store_->connections().begin(), store_->connections().end(),
                                         [&](const RouterConnection &d) { return d.id == member; });
        if (device != store_->connections().end())
            members.append(*device);
    }
    QList<OSCGroupFanOut::Member> targets;
    int connectedCount = 0;
    for (const RouterConnection &member : RackOrder::shown(members)) {
        RouterController *controller = store_->controller(member);
        // A member without a connected controller is still passed to the fan-out and only left out
        // of this count. Three members with one offline are reported as 2 of 3.
        connectedCount += controller && controller->isConnected() ? 1 : 0;
        targets.append({member.id, member.name, controller});
    }
    // Any verb but record and play is titled Stop.
    const QString title = command.verb == OSCDeckVerb::record ? QStringLiteral("Record")
        : command.verb == OSCDeckVerb::play                   ? QStringLiteral("Play")
                                                              : QStringLiteral("Stop");
    // The count in the reply was taken before this call, so it tells how many decks were
    // connected, not how many carried out the command.
    groupFanOut_->send(command.verb, found->id, targets);
    return Done{{},
                title + QStringLiteral(" sent to ") + QString::number(connectedCount) +
                    QStringLiteral(" of ") +
                    RouterController::plural(targets.size(), QStringLiteral("deck")) +
                    QStringLiteral(" in ") + found->name};
}
