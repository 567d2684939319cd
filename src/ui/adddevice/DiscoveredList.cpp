/*
 * Splits announced devices into unsaved and saved ones, narrows and groups the unsaved ones, and
 * words the rows and the empty states. Devices pass through found(), visible() and groups() in
 * that order, each handing back a list by value, while alreadySaved() takes the same input as
 * found() and keeps what that leaves out. Both ask a SavedIndex, the one piece of state here.
 * stand() then chooses between the card and a text, and standText() words that text.
 */
#include "ui/adddevice/DiscoveredList.h"

#include "core/TextRules.h"
#include "ui/adddevice/AddressText.h"

#include <QStringList>

#include <algorithm>

using Device = DiscoveredList::Device;

// Search, grouping, detail line and row icon share this fallback, so an unrecognised device is
// treated the same way in each of them.
RouterVendor DiscoveredList::effectiveType(const Device &device)
{
    return device.recognised().value_or(RouterVendor::blackmagicVideohub);
}

// The index keeps a pointer to the list and positions into it, not copies, so the list must
// outlive the index and stay unchanged while match() is in use.
DiscoveredList::SavedIndex::SavedIndex(const QList<RouterConnection> &connections)
    : connections_(&connections)
{
    for (int index = 0; index < connections.size(); ++index) {
        const RouterConnection &entry = connections.at(index);
        // When entries share a service name or a host, the earliest position stays in the hash;
        // match() relies on this to return the first entry in list order.
        if (entry.bonjourName && !byService_.contains(*entry.bonjourName))
            byService_.insert(*entry.bonjourName, index);
        if (!byHost_.contains(entry.host))
            byHost_.insert(entry.host, index);
    }
}

const RouterConnection *DiscoveredList::SavedIndex::match(const Device &device) const
{
    // Name and host can lead to different entries, and the smaller position wins: a name found at
    // 4 and a host found at 2 give entry 2. The value -1 means no hit yet, so it is replaced
    // instead of being compared.
    int first = -1;
    if (const auto service = byService_.constFind(device.serviceName); service != byService_.constEnd())
        first = *service;
    if (device.host) {
        if (const auto host = byHost_.constFind(*device.host); host != byHost_.constEnd())
            first = first < 0 ? *host : std::min(first, *host);
    }
    return first < 0 ? nullptr : &connections_->at(first);
}

QList<Device> DiscoveredList::found(const QList<Device> &devices, const SavedIndex &saved)
{
    QList<Device> unsaved;
    for (const Device &device : devices) {
        if (!saved.match(device))
            unsaved.append(device);
    }
    return unsaved;
}

QList<DiscoveredList::SavedPair> DiscoveredList::alreadySaved(const QList<Device> &devices,
                                                              const SavedIndex &saved)
{
    // Each pair holds a copy of the saved entry, so the result stays valid after the index and its
    // list are gone.
    QList<SavedPair> pairs;
    for (const Device &device : devices) {
        if (const RouterConnection *entry = saved.match(device))
            pairs.append({device, *entry});
    }
    return pairs;
}

QList<Device> DiscoveredList::visible(const QList<Device> &found, const QString &search)
{
    const QString needle = trimBlanks(search);
    // A blank search filters nothing, so the whole list comes back in its order.
    if (needle.isEmpty())
        return found;
    QList<Device> kept;
    for (const Device &device : found) {
        // An unrecognised device is also found by the Videohub type name, since that is the type
        // it is shown as.
        const QStringList texts = {device.serviceName, device.model.value_or(QString()),
                                   device.host.value_or(QString()),
                                   RouterVendors::displayName(effectiveType(device))};
        if (std::any_of(texts.cbegin(), texts.cend(),
                        [&](const QString &text) { return AddDeviceSearch::contains(text, needle); }))
            kept.append(device);
    }
    return kept;
}

QList<DiscoveredList::KindGroup> DiscoveredList::groups(const QList<Device> &visible)
{
    QList<KindGroup> grouped;
    for (const Device &device : visible) {
        const DeviceKind kind = RouterVendors::kind(effectiveType(device));
        auto group = std::find_if(grouped.begin(), grouped.end(),
                                  [kind](const KindGroup &g) { return g.kind == kind; });
        // A kind gets its group when its first device turns up, and devices keep their incoming
        // order inside the group.
        if (group == grouped.end())
            grouped.append({kind, {device}});
        else
            group->devices.append(device);
    }
    // Kinds whose nouns compare equal stay in the order in which they first appeared.
    std::stable_sort(grouped.begin(), grouped.end(), [](const KindGroup &a, const KindGroup &b) {
        return DeviceKinds::groupNoun(a.kind) < DeviceKinds::groupNoun(b.kind);
    });
    return grouped;
}

QString DiscoveredList::groupHeading(const KindGroup &group)
{
    return QStringLiteral("%1s · %2").arg(DeviceKinds::groupNoun(group.kind)).arg(group.devices.size());
}

QString DiscoveredList::detail(const Device &device)
{
    QStringList parts = {device.model.value_or(RouterVendors::displayName(effectiveType(device)))};
    if (device.host)
        parts.append(*device.host);
    const std::optional<RouterVendor> type = device.recognised();
    // An unrecognised device shows its id as well, although effectiveType() would make it a
    // Videohub anyway.
    const bool showsID = !type || *type == RouterVendor::blackmagicVideohub ||
        *type == RouterVendor::blackmagicMultiView || *type == RouterVendor::blackmagicHyperDeck;
    // An id shorter than four characters is left out; "ABCDEF1234" becomes "id …1234".
    if (device.uniqueID && device.uniqueID->size() >= 4 && showsID)
        parts.append(QStringLiteral("id …") + device.uniqueID->right(4));
    return parts.join(QStringLiteral(" · "));
}

QString DiscoveredList::headingNote(bool anyVisible)
{
    return anyVisible ? QStringLiteral("One press adds it — type, address and port come from the device.")
                      : QStringLiteral("Blackmagic gear announces itself on this computer's own subnet.");
}

DiscoveredList::Stand DiscoveredList::stand(const RouterDiscovery &discovery, bool settled,
                                            const QList<Device> &visible, const QString &search)
{
    // The order of the checks sets the priority: a browse error hides everything else, then a
    // missing network, and only then does the number of devices count.
    if (discovery.browseError())
        return Stand::error;
    if (discovery.waiting() == RouterDiscovery::Wait::network)
        return Stand::network;
    if (discovery.devices().isEmpty())
        return settled ? Stand::nothingAnnounced : Stand::listening;
    // Devices are announced here but none is left to show. Without a search they must all be
    // saved, provided the caller passes the result of found() and visible().
    if (visible.isEmpty())
        return search.isEmpty() ? Stand::allSaved : Stand::noMatch;
    return Stand::card;
}

QString DiscoveredList::standText(Stand stand, const RouterDiscovery &discovery, const QString &search)
{
    switch (stand) {
    case Stand::error:
        return discovery.browseError().value_or(QString());
    case Stand::permission:
        return QStringLiteral(
            "Waiting for permission to look on the local network. If you already said no, turn "
            "Vantrel on under the system settings › Privacy & Security › Local Network, then "
            "reopen this window.");
    case Stand::network:
        return QStringLiteral("Waiting for a network connection.");
    case Stand::listening:
        return QStringLiteral("Listening for Blackmagic devices on this subnet");
    case Stand::nothingAnnounced:
        return QStringLiteral(
            "Nothing announced itself. Bonjour only reaches this computer's own subnet; anything "
            "further out: pick what it is below, then give it the address.");
    case Stand::noMatch:
        return QStringLiteral("Nothing announcing itself matches “%1”.").arg(search);
    case Stand::allSaved:
        // A count of one needs its own sentence, as "All 1 devices" would not read well.
        if (discovery.devices().size() == 1)
            return QStringLiteral("The one device announcing itself is already in your sidebar.");
        return QStringLiteral("All %1 devices announcing themselves are already in your sidebar.")
            .arg(discovery.devices().size());
    // The card speaks for itself, so it falls through to the empty string below.
    case Stand::card:
        break;
    }
    return {};
}

QString DiscoveredList::savedLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 already in your sidebar")
                      : QStringLiteral("%1 already in your sidebar").arg(count);
}

QString DiscoveredList::skippedLine(const Device &device)
{
    // Both values go into one arg() call, which replaces them in a single pass, so a service name
    // that itself contains "%2" is printed as it is.
    return QStringLiteral("%1 — announced, not reachable from this %2")
        .arg(device.serviceName, QStringLiteral("computer"));
}
