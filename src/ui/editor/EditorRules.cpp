#include "ui/editor/EditorRules.h"

#include "core/NetworkInterface.h"
#include "core/PTZModel.h"
#include "core/TextRules.h"
#include "groups/DeckIDAssignment.h"
#include "groups/DeviceGroupStore.h"
#include "ui/adddevice/AddressText.h"

#include <algorithm>
#include <cmath>

namespace EditorRules {

namespace {

using V = RouterVendor;

QString blank(const QString &text)
{
    return trimSpacesAndTabs(text);
}

int standardPortOf(RouterVendor type, const RouterConnection &draft)
{
    if (type == V::viscaCamera)
        return usesUDP(draft) ? 52381 : 5678;
    return RouterVendors::standardPort(type);
}

bool isCamera(RouterVendor type)
{
    return RouterVendors::kind(type) == DeviceKind::camera;
}

// The first deck group holding the draft, in the group store's order.
const DeviceGroup *deckGroupOf(const QUuid &id, const DeviceGroupStore &groups)
{
    const QString deckKind = DeviceKinds::rawValue(DeviceKind::deck);
    for (const DeviceGroup &group : groups.groups()) {
        if (group.kindRaw == deckKind && group.memberIDs.contains(id))
            return &group;
    }
    return nullptr;
}

QList<RouterConnection> peersOf(const RouterConnection &draft, const QList<RouterConnection> &saved,
                                const DeviceGroup *group, const DeviceGroupStore &groups)
{
    QList<RouterConnection> peers;
    for (const RouterConnection &entry : saved) {
        if (entry.id == draft.id || entry.kindForLinking() != DeviceKind::deck)
            continue;
        if (group ? group->memberIDs.contains(entry.id) : !groups.isGrouped(entry.id))
            peers.append(entry);
    }
    return peers;
}

// A name the shell reads as one word; anything else is quoted.
QString shellWord(const QString &name)
{
    const bool plain = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'.' || c == u'_' || c == u'@' || c == u'-';
    });
    if (plain)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool asciiDigitsAndDots(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

} // namespace

RouterVendor effectiveType(const RouterConnection &draft)
{
    return draft.simulates.value_or(draft.vendor);
}

bool isReal(const RouterConnection &draft)
{
    return draft.vendor != V::simulator;
}

bool isNoAddressType(RouterVendor type)
{
    switch (type) {
    case V::simulator:
    case V::blackmagicCapture:
    case V::deckGroup:
    case V::hyperDeckTransport:
    case V::blackmagicMediaPlayer:
        return true;
    default:
        return false;
    }
}

bool takesAddress(const RouterConnection &draft)
{
    return isReal(draft) && !isNoAddressType(effectiveType(draft));
}

bool probeSpeaks(RouterVendor type)
{
    switch (type) {
    case V::blackmagicVideohub:
    case V::blackmagicHyperDeck:
    case V::blackmagicTeranex:
    case V::lightware:
    case V::blackmagicMultiView:
        return true;
    default:
        return false;
    }
}

bool announced(const RouterConnection &draft)
{
    return draft.bonjourName && !draft.bonjourName->isEmpty() && draft.bonjourType &&
        !draft.bonjourType->isEmpty();
}

bool needsModel(const RouterConnection &draft, const Opening &opening)
{
    return isReal(draft) && isCamera(effectiveType(draft)) && !draft.cameraModelName &&
        (opening.isNew || !opening.openedVendor || draft.vendor != *opening.openedVendor);
}

bool canSave(const RouterConnection &draft, const Opening &opening)
{
    if (blank(draft.name).isEmpty() || needsModel(draft, opening))
        return false;
    const QString host = blank(draft.host);
    if (!takesAddress(draft))
        return true;
    // A saved record may keep an empty address, but never a half-typed one: the resolver would
    // dial a different machine.
    if (!opening.isNew)
        return host.isEmpty() || AddressText::isUsableHost(draft.host);
    if (!host.isEmpty())
        return AddressText::isUsableHost(draft.host);
    const RouterVendor type = effectiveType(draft);
    return announced(draft) && (type == V::blackmagicVideohub || type == V::blackmagicMultiView);
}

bool simulatedKindHasMatrix(const RouterConnection &draft)
{
    return RouterVendors::kind(effectiveType(draft)) == DeviceKind::router;
}

QList<Section> sections(const RouterConnection &draft, const Opening &opening)
{
    const RouterVendor type = effectiveType(draft);
    QList<Section> list{Section::identity, Section::deviceType};
    if (!opening.addressFromDevice)
        list.append(Section::hardware);
    if (isReal(draft) && isCamera(type))
        list.append(Section::cameraModel);
    if (opening.isNew && takesAddress(draft))
        list.append(Section::address);
    list.append(Section::colour);
    if (isDeck(draft))
        list.append(Section::deckID);
    if (!opening.isNew)
        list.append(Section::group);
    const bool sizedType =
        type == V::simulator || type == V::rossUltrix || type == V::genericSWP08 || type == V::evertzQuartz;
    if (simulatedKindHasMatrix(draft) && (!isReal(draft) || sizedType))
        list.append(Section::size);
    if (takesAddress(draft))
        list.append(Section::network);
    if (isReal(draft))
        list.append(Section::protocol);
    return list;
}

QString spokenType(const RouterConnection &draft)
{
    const RouterVendor type = effectiveType(draft);
    if (!isCamera(type))
        return RouterVendors::displayName(type);
    const std::optional<PTZModel> model = PTZModel::named(draft.cameraModelName);
    return model ? model->label : QStringLiteral("PTZ Camera");
}

QString article(const QString &spoken, bool capital)
{
    const bool vowel = !spoken.isEmpty() && QStringLiteral("AEIOU").contains(spoken.at(0).toUpper());
    if (vowel)
        return capital ? QStringLiteral("An") : QStringLiteral("an");
    return capital ? QStringLiteral("A") : QStringLiteral("a");
}

QString hardwareNote(const RouterConnection &draft)
{
    const QString spoken = spokenType(draft);
    // A type that has no address the operator types has no address below to speak of.
    if (takesAddress(draft))
        return QStringLiteral("Connects to %1 %2 at the address below.").arg(article(spoken, false), spoken);
    if (isReal(draft))
        return QStringLiteral("Connects to %1 %2.").arg(article(spoken, false), spoken);
    return QStringLiteral("Runs in memory and answers like %1 %2. Nothing leaves this computer.")
        .arg(article(spoken, false), spoken);
}

QString title(const RouterConnection &draft, const Opening &opening, const QString &openedAs)
{
    if (!opening.isNew)
        return QStringLiteral("Edit ") + openedAs;
    if (!opening.isEmbedded)
        return QStringLiteral("Add Device");
    const RouterVendor type = effectiveType(draft);
    return type == V::panasonicCamera ? QStringLiteral("PTZ Camera") : RouterVendors::displayName(type);
}

QString addAnotherHelp(bool canSave)
{
    return canSave ? QStringLiteral("Add this one and open a fresh form for the next (Ctrl+Shift+Return)")
                   : QStringLiteral("Give this one a name and an address first");
}

QString modelWarning(const Opening &opening)
{
    return QStringLiteral("%1 needs the model — it decides how the app talks to the camera.")
        .arg(opening.isNew ? QStringLiteral("Add") : QStringLiteral("Save"));
}

std::optional<QString> addressHint(const RouterConnection &draft, const Opening &opening,
                                   const std::optional<QString> &proposedHost)
{
    if (canSave(draft, opening) || needsModel(draft, opening) || blank(draft.name).isEmpty())
        return std::nullopt;
    if (blank(draft.host).isEmpty())
        return QStringLiteral("Add needs an address.");
    // The operator has not typed yet: the form's own proposal is not theirs to be told off for.
    if (proposedHost && draft.host == *proposedHost)
        return std::nullopt;
    return QStringLiteral("That address is not finished — all four numbers.");
}

QString addressFooter(const RouterConnection &draft)
{
    const RouterVendor type = effectiveType(draft);
    if (probeSpeaks(type))
        return QStringLiteral(
            "Type the device's IP and press Check — the box answers with its type, its port, "
            "and, if it is a deck, which unit it is.");
    if (isCamera(type))
        return QStringLiteral("Type the camera's IP. Nothing is dialled until it is added.");
    const QString spoken = spokenType(draft);
    return QStringLiteral("%1 %2 can't be asked before it's added; its model shows once it connects.")
        .arg(article(spoken, true), spoken);
}

QString answerLine(const DeviceProbe::Identity &answer)
{
    const QString port = QString::number(answer.port);
    const QString dot = QStringLiteral(" · ");
    if (answer.name && answer.model)
        return *answer.name + dot + *answer.model + dot + QStringLiteral("port ") + port;
    if (answer.name)
        return *answer.name + dot + QStringLiteral("port ") + port;
    if (answer.vendor == V::blackmagicHyperDeck)
        return QStringLiteral("%1 on port %2 — but it did not say which unit. Check Remote on the deck.")
            .arg(answer.model.value_or(RouterVendors::displayName(V::blackmagicHyperDeck)), port);
    return answer.model.value_or(RouterVendors::displayName(answer.vendor)) + dot + QStringLiteral("port ") +
        port;
}

QString suggestionLine(const DeviceProbe::Identity &answer, RouterVendor current)
{
    return QStringLiteral("That address answered as a %1 on port %2, not a %3.")
        .arg(RouterVendors::displayName(answer.vendor), QString::number(answer.port),
             RouterVendors::displayName(current));
}

QString staleLine(const QString &stale)
{
    return QStringLiteral("Address changed — the answer above was for %1. Ask again.").arg(stale);
}

int standardPort(const RouterConnection &draft)
{
    return standardPortOf(effectiveType(draft), draft);
}

int portAfterTypeChange(const RouterConnection &draft, RouterVendor before, bool carried)
{
    const RouterVendor after = effectiveType(draft);
    const int port = carried ? standardPortOf(before, draft) : draft.port;
    if (port != standardPortOf(before, draft))
        return port;
    if (isCamera(after) && !draft.cameraModelName && PTZModel::stockPorts().contains(port))
        return port;
    return standardPortOf(after, draft);
}

SizeRange sizeRange(const RouterConnection &draft)
{
    return isReal(draft) ? SizeRange{2, 1024} : SizeRange{2, 64};
}

QString sizeHeader(const RouterConnection &draft)
{
    return isReal(draft) ? QStringLiteral("Matrix size") : QStringLiteral("Simulator size");
}

std::optional<int> deckIDFromTyped(const QString &text)
{
    // Every character that counts as a number takes one of the three places, but only 0 to 9
    // read: a digit of another script, a fraction or a superscript spoils the number, as in every
    // number field of the application.
    QString numerals;
    for (const QChar c : text) {
        if (c.isNumber() && numerals.size() < 3)
            numerals += c;
    }
    bool ok = false;
    const int value = numerals.toInt(&ok);
    if (!ok || value < DeckIDAssignment::lowest || value > DeckIDAssignment::highestAllowed)
        return std::nullopt;
    return value;
}

QString deckIDPrompt(const RouterConnection &draft, const QList<RouterConnection> &saved, bool isNew)
{
    if (!isNew) {
        const auto found = std::find_if(saved.cbegin(), saved.cend(),
                                        [&](const RouterConnection &entry) { return entry.id == draft.id; });
        if (found != saved.cend() && found->deckID)
            return QString::number(*found->deckID);
    }
    const std::optional<int> next = DeckIDAssignment::next(saved);
    return next ? QString::number(*next) : QString();
}

QString deckIDFooter(RouterVendor type)
{
    QString text = QStringLiteral("Given automatically, in the order decks are added — change it to move "
                                  "this deck within its group. What you "
                                  "call this deck in the rack — deck 5 stays deck 5 whichever box is bolted "
                                  "in this morning. It orders the "
                                  "decks in a group and in the offload list, and it is how the app can tell "
                                  "you a deck is missing from a rack.");
    if (type != V::ajaKiPro)
        text += QStringLiteral(
            " In a group, it is also the number the app puts in this deck's file names, unless "
            "the deck's own name starts with a number.");
    return text;
}

std::optional<QString> deckIDTakenBy(const RouterConnection &draft, const QList<RouterConnection> &saved,
                                     const DeviceGroupStore &groups)
{
    if (!draft.deckID)
        return std::nullopt;
    const int n = *draft.deckID;
    const DeviceGroup *group = deckGroupOf(draft.id, groups);
    const QList<RouterConnection> peers = peersOf(draft, saved, group, groups);
    for (const RouterConnection &peer : peers) {
        if (peer.deckID == n)
            return peer.name + QStringLiteral(" already has this Deck ID.") +
                (group ? QStringLiteral(" The app won’t number either deck’s file names until one changes.")
                       : QString());
    }
    if (!group || DeckIDAssignment::leadingNumber(draft.name))
        return std::nullopt;
    for (const RouterConnection &peer : peers) {
        if (DeckIDAssignment::leadingNumber(peer.name) == qint64(n))
            return QStringLiteral(
                       "%1 is already deck %2 by its name, so the app won’t use this number in this "
                       "deck’s file names.")
                .arg(peer.name, QString::number(n));
    }
    return std::nullopt;
}

bool isDeck(const RouterConnection &draft)
{
    return draft.kindForLinking() == DeviceKind::deck;
}

int levelsShown(const RouterConnection &draft)
{
    return std::clamp(draft.levelCountRaw.value_or(1), 1, 32);
}

bool usesUDP(const RouterConnection &draft)
{
    return draft.customTransportRaw == QStringLiteral("udp");
}

void chooseUDP(RouterConnection &draft, bool udp)
{
    draft.customTransportRaw = udp ? QStringLiteral("udp") : QStringLiteral("tcp");
    if (draft.port == 5678 || draft.port == 52381)
        draft.port = udp ? 52381 : 5678;
}

QString transportFooter(bool udp)
{
    return (udp ? QStringLiteral("Sony's own transport: UDP 52381, with a sequence-numbered wrapper. ")
                : QStringLiteral("Raw VISCA on a TCP socket, port 5678. ")) +
        QStringLiteral("Set by the model above; change it only for a head behind a converter.");
}

std::optional<QString> networkFooter(const RouterConnection &draft)
{
    const int port = standardPort(draft);
    if (port < 1)
        return std::nullopt;
    const QString spoken = spokenType(draft);
    return QStringLiteral("%1 %2 listens on %3 unless it has been changed on the device.")
        .arg(article(spoken, true), spoken, QString::number(port));
}

QString restoreTooltip(const RouterConnection &draft)
{
    const QString spoken = spokenType(draft);
    return QStringLiteral("Restore the standard port for %1 %2").arg(article(spoken, false), spoken);
}

int repairedPort(const RouterConnection &draft)
{
    return draft.port >= 1 && draft.port <= 65535 ? draft.port : standardPort(draft);
}

QString nameProvenance(const QString &name, const std::optional<QString> &autoName,
                       const std::optional<QString> &probedName)
{
    if (autoName && name == *autoName)
        return QStringLiteral("Made up by the app — replaced by the box's own name when it connects.");
    if (probedName && name == *probedName)
        return QStringLiteral("From the device's own front panel.");
    return QStringLiteral("Yours — the app will not change it.");
}

QString ledgerText(const QList<RouterConnection> &landed, int unconfirmed)
{
    return ledgerText(landed, unconfirmed, landed.size());
}

QString ledgerText(const QList<RouterConnection> &landed, int unconfirmed, qsizetype namesShown)
{
    QStringList names;
    for (const RouterConnection &record : landed.first(std::clamp<qsizetype>(namesShown, 0, landed.size())))
        names.append(record.name);
    if (namesShown < landed.size())
        names.append(QStringLiteral("…"));
    QString text = QStringLiteral("%1 added · ").arg(landed.size()) + names.join(QStringLiteral(", "));
    if (unconfirmed > 0)
        text += QStringLiteral(" · %1 unconfirmed").arg(unconfirmed);
    return text;
}

bool isCustomHue(std::optional<double> hue)
{
    if (!hue)
        return false;
    return std::none_of(presetHues.cbegin(), presetHues.cend(),
                        [&](double preset) { return std::abs(preset - *hue) < 0.0001; });
}

int hueDegrees(double hue)
{
    return int(std::lround(hue * 360.0));
}

int nextCameraNumber(const RouterConnection &draft)
{
    int highest = 1;
    for (const CameraEndpoint &head : draft.cameras)
        highest = std::max(highest, head.number);
    return highest + 1;
}

int pollShown(const RouterConnection &draft)
{
    const int stored = draft.controllerPollMillisecondsRaw.value_or(0);
    return stored <= 1000 ? 1000 : stored;
}

int cameraCountShown(const RouterConnection &draft)
{
    return draft.controllerCameraCountRaw.value_or(12);
}

QList<VTCaptureDevice> mediaPlayers(const QList<VTCaptureDevice> &attached)
{
    QList<VTCaptureDevice> players;
    for (const VTCaptureDevice &device : attached) {
        if (device.modelName.trimmed().compare(QStringLiteral("Media Player 10G"), Qt::CaseInsensitive) == 0)
            players.append(device);
    }
    return players;
}

QList<VTCaptureDevice> freePlayers(const QList<VTCaptureDevice> &players, const RouterConnection &draft,
                                   const QList<RouterConnection> &saved)
{
    QList<VTCaptureDevice> free;
    for (const VTCaptureDevice &player : players) {
        const bool claimed = std::any_of(saved.cbegin(), saved.cend(), [&](const RouterConnection &entry) {
            return entry.vendor == V::blackmagicMediaPlayer && entry.id != draft.id &&
                entry.host == player.persistentID;
        });
        if (!claimed)
            free.append(player);
    }
    return free;
}

QList<std::pair<QString, QString>> playerChoices(const QList<VTCaptureDevice> &free, const QString &host)
{
    QList<std::pair<QString, QString>> choices{{QStringLiteral("The first one free"), QString()}};
    bool hostListed = false;
    for (const VTCaptureDevice &player : free) {
        choices.append(
            {player.displayName + QStringLiteral(" · ") + player.persistentID, player.persistentID});
        hostListed = hostListed || player.persistentID == host;
    }
    if (!host.isEmpty() && !hostListed)
        choices.append({QStringLiteral("Its own unit %1 · not cabled").arg(host), host});
    return choices;
}

std::optional<QString> aliasCommand(const QString &address, const QList<NetworkInterface> &interfaces)
{
    // The command goes to a root shell and the address may come from an imported file: only a
    // plain dotted address, printed afresh from its number, ever reaches it.
    if (!asciiDigitsAndDots(address) || !AddressText::isCompleteIPv4(address))
        return std::nullopt;
    const std::optional<quint32> value = NetworkInterface::ipv4(address);
    if (!value)
        return std::nullopt;
    for (const NetworkInterface &interface : interfaces) {
        const std::optional<quint32> own = NetworkInterface::ipv4(interface.address);
        const std::optional<quint32> mask = NetworkInterface::ipv4(interface.netmask);
        if (own && mask && (*own & *mask) == (*value & *mask))
            return QStringLiteral("sudo ip addr add %1/32 dev %2")
                .arg(NetworkInterface::dotted(*value), shellWord(interface.name));
    }
    return std::nullopt;
}

} // namespace EditorRules
