#include "ui/editor/OffloadRules.h"

#include "core/DeviceKind.h"
#include "core/ServerPassword.h"
#include "offload/transfer/TransferTarget.h"

namespace {

bool isHyperDeck(const RouterConnection &record)
{
    return record.vendor == RouterVendor::blackmagicHyperDeck;
}

bool isDeckGroup(const DeviceGroup &group)
{
    return DeviceKinds::fromRaw(group.kindRaw) == DeviceKind::deck;
}

} // namespace

namespace OffloadRules {

QString destinationPlaceholder()
{
    // Short enough to be read whole in the field at the smallest window: a hint cut short shows
    // neither form of address.
    return QStringLiteral("/media/you/Clips  or  smb://nas/Media");
}

QString destinationFooter(const QString &text)
{
    const auto address = TransferTarget::parse(text);
    if (address && address->scheme == u"file")
        return QStringLiteral("A folder on this computer — including a share you have already mounted, or a "
                              "plugged-in drive. Nothing is mounted and no credentials are needed.");
    return QStringLiteral(
        "A folder on this computer, or anything you could type into the file manager's "
        "Connect to Server. A share already mounted is used as it is; otherwise it is mounted "
        "with this name and password, kept in the keyring and never in the app's files.");
}

std::optional<Understood> understood(const QString &text)
{
    const auto address = TransferTarget::parse(text);
    if (!address)
        return std::nullopt;
    if (address->scheme == u"file")
        return Understood{address->kindName(), address->share, true};
    QString detail = QStringLiteral("— add the share name");
    if (!address->share.isEmpty())
        detail = address->folder.isEmpty() ? address->share : address->share + u'/' + address->folder;
    return Understood{address->kindName(), detail, false};
}

bool asksForLogin(const QString &text)
{
    const auto address = TransferTarget::parse(text);
    return !address || address->scheme != u"file";
}

std::optional<QString> refusal(const QString &text)
{
    return ServerPassword::refusal(text);
}

QString pasted(const QString &clipboard)
{
    return clipboard.trimmed();
}

QString connectedLine(const QString &displayPath)
{
    return QStringLiteral("Connected — ") + displayPath;
}

QList<RouterConnection> decks(const QList<RouterConnection> &registry)
{
    QList<RouterConnection> found;
    for (const RouterConnection &record : registry) {
        if (isHyperDeck(record) && !record.host.isEmpty())
            found.append(record);
    }
    return found;
}

QList<DeviceGroup> deckGroups(const QList<DeviceGroup> &groups)
{
    QList<DeviceGroup> found;
    for (const DeviceGroup &group : groups) {
        if (isDeckGroup(group))
            found.append(group);
    }
    return found;
}

int hyperDeckCount(const DeviceGroup &group, const QList<RouterConnection> &registry)
{
    int count = 0;
    for (const QUuid &member : group.memberIDs) {
        count += std::any_of(registry.cbegin(), registry.cend(),
                             [&](const RouterConnection &r) { return r.id == member && isHyperDeck(r); })
            ? 1
            : 0;
    }
    return count;
}

QList<DeviceGroup> followableGroups(const QList<DeviceGroup> &groups, const QList<RouterConnection> &registry)
{
    QList<DeviceGroup> found;
    for (const DeviceGroup &group : deckGroups(groups)) {
        if (hyperDeckCount(group, registry) > 0)
            found.append(group);
    }
    return found;
}

QList<RouterConnection> membersAmong(const DeviceGroup &group, const QList<RouterConnection> &decks)
{
    QList<RouterConnection> found;
    for (const RouterConnection &deck : decks) {
        if (group.memberIDs.contains(deck.id))
            found.append(deck);
    }
    return found;
}

QString followOption(const DeviceGroup &group, const QList<RouterConnection> &registry)
{
    // One pass: a "%2" in the group's name stays as typed.
    return QStringLiteral("Everything in %1 (%2)")
        .arg(group.name, QString::number(hyperDeckCount(group, registry)));
}

QString followNote(const QString &groupName)
{
    return QStringLiteral(
               "This offload reads from whatever is in %1. Add a deck to that group and it is copied "
               "from too; remove one and it is not. The list below is kept as a fallback and is "
               "used only if that group is deleted.")
        .arg(groupName);
}

QString addAllLabel(const QString &groupName, int count)
{
    return QStringLiteral("Add all of %1 (%2)").arg(groupName, QString::number(count));
}

bool isTicked(const QList<TransferSource> &sources, const QString &host)
{
    return std::any_of(sources.cbegin(), sources.cend(),
                       [&](const TransferSource &source) { return source.host == host; });
}

void tick(QList<TransferSource> &sources, const RouterConnection &deck, bool on)
{
    if (!on) {
        sources.removeIf([&](const TransferSource &source) { return source.host == deck.host; });
        return;
    }
    if (!isTicked(sources, deck.host))
        sources.append(TransferSource{QUuid::createUuid(), deck.name, deck.host, std::nullopt});
}

void addAll(QList<TransferSource> &sources, const QList<RouterConnection> &decks)
{
    for (const RouterConnection &deck : decks)
        tick(sources, deck, true);
}

} // namespace OffloadRules
