/*
 * Puts a group into words and a symbol for the view, from its members and the state of their
 * controllers at the moment of the call. censusParts does the counting, subtitle joins its parts
 * into one line, and deckTransport supplies the recording state. The renaming methods at the end
 * keep a draft that reaches the store only on commit.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "ui/design/VTColor.h"

QString DeviceGroupView::symbol() const
{
    const QList<RouterConnection> all = members();
    if (all.isEmpty())
        return QStringLiteral("square.stack.3d.up");
    const RouterConnection &first = all.first();
    // The first member stands for the group. A simulator shows the symbol of the vendor it
    // simulates, or its own if it names none.
    const RouterVendor vendor = first.vendor == RouterVendor::simulator
        ? first.simulates.value_or(RouterVendor::simulator)
        : first.vendor;
    return RouterVendors::symbol(vendor);
}

// Four members with two connected, one connecting and one offline give "4 members", "2 online",
// "Connecting…". The offline count waits until nobody is connecting any more.
QList<DeviceGroupView::CensusPart> DeviceGroupView::censusParts() const
{
    const QList<RouterConnection> all = members();
    if (all.isEmpty())
        return {};
    QList<CensusPart> parts;
    const qsizetype n = all.size();
    parts.append({QString::number(n) + QStringLiteral(" member") + (n == 1 ? QString() : QStringLiteral("s")),
                  SystemColor::label});
    int online = 0, connecting = 0, offline = 0, recording = 0;
    const bool decks = isDeckGroup();
    for (const RouterConnection &member : all) {
        const RouterController *controller = controllerOf(member);
        // A member without a controller is in the total but in no state, so the states may add up
        // to less than the total.
        if (!controller)
            continue;
        const ConnectionStatus &status = controller->status();
        if (status.is<ConnectionStatus::Connected>())
            ++online;
        else if (status.is<ConnectionStatus::Connecting>())
            ++connecting;
        else
            ++offline;
        // A deck with no known transport gives an empty optional, which never equals record.
        if (decks && deckTransport(member) == HyperDeckConfig::Transport::record)
            ++recording;
    }
    if (online > 0)
        parts.append({QString::number(online) + QStringLiteral(" online"), VTColor::online});
    if (connecting > 0)
        parts.append({QStringLiteral("Connecting…"), SystemColor::secondaryLabel});
    else if (offline > 0)
        parts.append({QString::number(offline) + QStringLiteral(" offline"), SystemColor::tertiaryLabel});
    if (recording > 0)
        parts.append({QString::number(recording) + QStringLiteral(" recording"), VTColor::fault});
    return parts;
}

QString DeviceGroupView::subtitle() const
{
    const QList<CensusPart> parts = censusParts();
    // The member count is the first part whenever there are members, so no parts means no members.
    if (parts.isEmpty())
        return noun() + QStringLiteral(" Group · no devices on this computer");
    QStringList texts;
    for (const CensusPart &part : parts)
        texts.append(part.text);
    return texts.join(QStringLiteral(" · "));
}

QString DeviceGroupView::sizeLine() const
{
    const qsizetype n = members().size();
    if (n == 0)
        return noun() + QStringLiteral(" group — devices not on this computer");
    // The plural is a bare s, so countNoun has to give a singular that takes one.
    return QStringLiteral("Group of ") + QString::number(n) + QLatin1Char(' ') + countNoun() +
        (n == 1 ? QString() : QStringLiteral("s"));
}

// Has a value only for a connected member of a deck group whose device has reported its transport.
// Empty means unknown, not stopped.
std::optional<HyperDeckConfig::Transport> DeviceGroupView::deckTransport(const RouterConnection &member) const
{
    if (!isDeckGroup())
        return std::nullopt;
    const RouterController *controller = controllerOf(member);
    if (!controller || !controller->isConnected())
        return std::nullopt;
    const auto word = controller->deviceConfig().raw.constFind(QStringLiteral("transport.status"));
    if (word == controller->deviceConfig().raw.cend())
        return std::nullopt;
    return HyperDeckConfig::transport(*word);
}

void DeviceGroupView::beginRename()
{
    nameDraft_ = currentGroup().name;
    renaming_ = true;
    scheduleRefresh();
}

void DeviceGroupView::commitRename()
{
    // Lets a rename end twice, for instance by the return key and then by losing focus, without a
    // second write. The flag falls before the store is called, so a commit arriving during that
    // call also stops here.
    if (!renaming_)
        return;
    renaming_ = false;
    store_.groups().rename(group_.id, nameDraft_);
    scheduleRefresh();
}
