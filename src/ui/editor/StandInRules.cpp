#include "ui/editor/StandInRules.h"

#include "core/TextRules.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "ui/adddevice/AddressText.h"
#include "ui/editor/EditorRules.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace StandInRules {

namespace {

constexpr int sonyPort = 52381;

bool holds(const NetworkInterface &interface, quint32 address)
{
    const std::optional<quint32> own = NetworkInterface::ipv4(interface.address);
    const std::optional<quint32> mask = NetworkInterface::ipv4(interface.netmask);
    return own && mask && (*own & *mask) == (address & *mask);
}

std::optional<QString> setting(const QMap<QString, QString> &config, const QString &key)
{
    const auto found = config.constFind(key);
    return found == config.cend() ? std::nullopt : std::optional<QString>(*found);
}

bool readsAsNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

RouteFacts facts(const QMap<QString, QString> &config, bool connected, bool isNew,
                 const SonyProxyRoute &route)
{
    RouteFacts live;
    if (isNew || !connected)
        return live;
    live.connected = true;
    const QString prefix = QStringLiteral("controller.route.%1.").arg(route.camera);
    // Both sides trimmed: a stray space in the saved address must not keep the relay unseen.
    const QString expected =
        trimSpacesAndTabs(route.listenHost) + QLatin1Char(':') + QString::number(route.listenPort);
    const std::optional<QString> published = setting(config, prefix + QStringLiteral("address"));
    if (!published || trimSpacesAndTabs(*published) != expected)
        return live;
    live.started = true;
    live.bound = setting(config, prefix + QStringLiteral("bound")) == QStringLiteral("yes");
    live.failure = setting(config, prefix + QStringLiteral("failure")).value_or(QString());
    live.discoverable = setting(config, prefix + QStringLiteral("discoverable")) == QStringLiteral("yes");
    live.discoveryIdentity =
        setting(config, prefix + QStringLiteral("discoveryIdentity")).value_or(QString());
    live.discoveryNote = setting(config, prefix + QStringLiteral("discoveryNote")).value_or(QString());
    live.heard = readsAsNumber(setting(config, prefix + QStringLiteral("lastTraffic")).value_or(QString()));
    return live;
}

std::optional<NetworkInterface> proxyInterface(const QString &panelHost,
                                               const QList<NetworkInterface> &interfaces)
{
    const QString host = panelHost.trimmed();
    const std::optional<quint32> panel =
        AddressText::isCompleteIPv4(host) ? NetworkInterface::ipv4(host) : std::nullopt;
    if (!panel)
        return interfaces.isEmpty() ? std::nullopt : std::optional<NetworkInterface>(interfaces.first());
    for (const NetworkInterface &interface : interfaces) {
        if (holds(interface, *panel))
            return interface;
    }
    return std::nullopt;
}

QString noProxyInterfaceReason(const QString &panelHost, const QList<NetworkInterface> &interfaces)
{
    if (interfaces.isEmpty())
        return QStringLiteral(
            "This computer has no IPv4 interface up, so there is nowhere to put a stand-in address "
            "and nothing to suggest one from.");
    QStringList held;
    for (const NetworkInterface &interface : interfaces)
        held.append(interface.name + (interface.isWiFi ? QStringLiteral(" (Wi-Fi)") : QString()) +
                    QStringLiteral(" · ") + interface.address);
    return QStringLiteral(
               "This computer is not on %1's network — it holds %2. A stand-in camera has to answer on the "
               "panel's own segment, so put this computer on it before adding addresses here. Nothing is "
               "suggested until then, because any address suggested from here is one the panel could "
               "never reach.")
        .arg(panelHost.trimmed(), held.join(QStringLiteral(", ")));
}

std::optional<QString> suggestedListenHost(const RouterConnection &draft,
                                           const QList<NetworkInterface> &interfaces)
{
    const std::optional<NetworkInterface> on = proxyInterface(draft.host, interfaces);
    if (!on)
        return std::nullopt;
    QSet<QString> avoiding;
    for (const NetworkInterface &interface : interfaces)
        avoiding.insert(interface.address);
    avoiding.insert(draft.host.trimmed());
    for (const SonyProxyRoute &route : draft.sonyProxyRoutes) {
        avoiding.insert(route.listenHost.trimmed());
        avoiding.insert(route.cameraHost.trimmed());
    }
    return NetworkInterface::candidateAddress(*on, avoiding, 201);
}

std::optional<int> repeatedCamera(const QList<SonyProxyRoute> &routes)
{
    QMap<int, int> counts;
    for (const SonyProxyRoute &route : routes)
        ++counts[route.camera];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            return it.key();
    }
    return std::nullopt;
}

SonyProxyRoute nextRoute(const RouterConnection &draft, const QList<NetworkInterface> &interfaces)
{
    int highest = 0;
    for (const SonyProxyRoute &route : draft.sonyProxyRoutes)
        highest = std::max(highest, route.camera);
    SonyProxyRoute route;
    route.camera = highest + 1;
    route.listenHost = suggestedListenHost(draft, interfaces).value_or(QString());
    route.listenPort = sonyPort;
    route.cameraPort = sonyPort;
    return route;
}

std::optional<Checklist> checklist(const SonyProxyRoute &route, const RouteFacts &live,
                                   const QList<NetworkInterface> &interfaces)
{
    const QString address = route.listenHost.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    Checklist list;
    const auto holder =
        std::find_if(interfaces.cbegin(), interfaces.cend(),
                     [&](const NetworkInterface &interface) { return interface.address == address; });
    const bool held = holder != interfaces.cend();
    list.steps[0] = {held || live.bound ? StepState::done : StepState::pending,
                     held || live.bound ? QStringLiteral("This computer holds %1").arg(address) +
                             (held ? QStringLiteral(" (%1)").arg(holder->name) : QString())
                                        : QStringLiteral("Give this computer the address %1").arg(address)};
    const StepState two = live.bound && live.connected ? StepState::done
        : live.connected && live.started               ? StepState::failed
                                                       : StepState::pending;
    list.steps[1] = {two,
                     two == StepState::done         ? QStringLiteral("The app is listening")
                         : two == StepState::failed ? QStringLiteral("The app tried to listen and could not")
                                                    : QStringLiteral("The app is not listening yet")};
    const StepState three = live.discoverable           ? StepState::done
        : trimSpacesAndTabs(route.cameraHost).isEmpty() ? StepState::failed
                                                        : StepState::pending;
    list.steps[2] = {three,
                     three == StepState::done ? QStringLiteral("The panel can find %1").arg(address) +
                             (live.discoveryIdentity.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" as ") + live.discoveryIdentity)
                                              : QStringLiteral("Let the panel find %1").arg(address)};
    list.steps[3] = {live.heard ? StepState::done : StepState::pending,
                     live.heard
                         ? QStringLiteral("The panel has sent to %1").arg(address)
                         : QStringLiteral("Give the panel's camera %1 slot this stand-in").arg(route.camera)};
    if (list.steps[0].state != StepState::done)
        list.current = 1;
    else if (two != StepState::done)
        list.current = 2;
    else if (live.discoverable)
        list.current = live.heard ? 0 : 4;
    else
        list.current = 3;
    return list;
}

QString stepOneDetail(const QString &address, const RouterConnection &draft,
                      const QList<NetworkInterface> &interfaces)
{
    if (const std::optional<QString> command = EditorRules::aliasCommand(address, interfaces))
        return *command;
    if (const std::optional<NetworkInterface> on = proxyInterface(draft.host, interfaces)) {
        const std::optional<QString> free = suggestedListenHost(draft, interfaces);
        return QStringLiteral(
                   "%1 is not on any network this computer is on, so the panel could not reach it here. "
                   "Use an address on %2's subnet")
                   .arg(address, on->name) +
            (free ? QStringLiteral(" — %1 is free as far as this app can see").arg(*free) : QString()) +
            QLatin1Char('.');
    }
    return noProxyInterfaceReason(draft.host, interfaces);
}

QString stepTwoDetail(StepState state, const RouteFacts &live, bool isNew)
{
    if (state == StepState::failed)
        return live.failure.isEmpty()
            ? QStringLiteral("The app could not listen on this address, and did not say why.")
            : live.failure;
    if (isNew)
        return QStringLiteral("The app starts listening when this panel is added and connected.");
    if (live.connected)
        return QStringLiteral("Routes are read when the panel connects. Reconnect to pick this one up.");
    return QStringLiteral("Connect the panel — the app starts listening then.");
}

QString stepThreeDetail(const SonyProxyRoute &route, const RouteFacts &live, bool isNew)
{
    if (trimSpacesAndTabs(route.cameraHost).isEmpty())
        return QStringLiteral(
                   "No camera address, so there is no camera identity to relay and nothing can find this "
                   "stand-in. The panel only offers cameras it has found on the network, so give camera %1 "
                   "an address to make this one assignable.")
            .arg(route.camera);
    if (!live.discoveryNote.isEmpty())
        return live.discoveryNote;
    if (isNew)
        return QStringLiteral(
            "The stand-in starts answering when this panel is added and connected. It relays the "
            "camera's own reply, so what the panel lists is the camera that is really there.");
    if (!live.connected || !live.started)
        return QStringLiteral("Connect the panel — the stand-in starts answering then.");
    return QStringLiteral(
        "Waiting for the camera to say who it is. The stand-in answers with the camera's own reply, "
        "so there is nothing to answer with until the camera has answered.");
}

QString setupToolText(const SonyProxyRoute &route, const RouteFacts &live, const std::optional<QString> &mac)
{
    const QString name =
        live.discoveryIdentity.isEmpty() ? SonyVISCAProxy::standInName(route.camera) : live.discoveryIdentity;
    return QStringLiteral(
               "In Sony's RM-IP Setup Tool, type this into the panel's Camera Table as slot %1 — name %2, "
               "MAC %3, address %4. Do NOT use AUTO IP SETUP → ASSIGN CAM: that scan assigns addresses of "
               "its own, and it has been measured renumbering a stand-in, after which the slot points at "
               "nothing and nothing says so. If the table is greyed out and the tool says the "
               "configuration is protected, the panel's write latch is off and has to be turned on at the "
               "desk. Nothing here can do it: the panel accepts no writes over the network.")
        .arg(QString::number(route.camera), name, mac.value_or(QStringLiteral("—")),
             route.listenHost.trimmed());
}

QString noCameraNote(const SonyProxyRoute &route)
{
    return QStringLiteral(
               "No camera address, so the app listens and learns the selection but forwards nowhere — "
               "camera %1 stops answering the panel while this runs. And with no camera there is nothing "
               "to relay, so the panel cannot find this stand-in: this only works if its slot is already "
               "pointed here.")
        .arg(route.camera);
}

StandInWords standInWords(const SonyProxyRoute &route)
{
    return {QStringLiteral("this computer will answer as "), route.listenHost.trimmed(),
            route.listenPort != sonyPort ? QStringLiteral(" · port %1").arg(route.listenPort) : QString()};
}

QString standInText(const SonyProxyRoute &route)
{
    const StandInWords words = standInWords(route);
    return words.lead + words.address + words.trail;
}

QString interfaceFooter(const RouterConnection &draft, const QList<NetworkInterface> &interfaces)
{
    const std::optional<NetworkInterface> on = proxyInterface(draft.host, interfaces);
    if (!on)
        return noProxyInterfaceReason(draft.host, interfaces);
    return QStringLiteral(
               "Addresses are suggested on %1 (%2, mask %3). Nothing here can see other machines on that "
               "network, so a suggestion is not a promise the address is free — check before you add it. "
               "An address added with ip addr add lasts until this computer restarts.")
        .arg(on->name, on->address, on->netmask);
}

void use(RouterConnection &draft, const SonyControllerDiscovery::Found &found,
         const QList<NetworkInterface> &interfaces)
{
    std::optional<int> number;
    if (found.identity.name) {
        const std::optional<qint64> read = SonyControllerDiscovery::cameraNumber(*found.identity.name);
        if (read && *read > 0 && *read <= INT_MAX)
            number = int(*read);
    }
    const std::optional<QString> suggestion = suggestedListenHost(draft, interfaces);
    if (number) {
        for (SonyProxyRoute &route : draft.sonyProxyRoutes) {
            if (route.camera == *number && trimSpacesAndTabs(route.cameraHost).isEmpty()) {
                route.cameraHost = found.address;
                if (trimSpacesAndTabs(route.listenHost).isEmpty() && suggestion)
                    route.listenHost = *suggestion;
                return;
            }
        }
    }
    const bool numberFree = number &&
        std::none_of(draft.sonyProxyRoutes.cbegin(), draft.sonyProxyRoutes.cend(),
                     [&](const SonyProxyRoute &r) { return r.camera == *number; });
    SonyProxyRoute route = nextRoute(draft, {});
    if (numberFree)
        route.camera = *number;
    route.listenHost = suggestion.value_or(QString());
    route.cameraHost = found.address;
    draft.sonyProxyRoutes.append(route);
}

FoundNote foundNote(const RouterConnection &draft, const SonyControllerDiscovery::Found &found)
{
    for (const SonyProxyRoute &route : draft.sonyProxyRoutes) {
        if (trimSpacesAndTabs(route.listenHost) == found.address)
            return {QStringLiteral("this app, standing in for camera %1 — the panel can find it too")
                        .arg(route.camera),
                    false};
    }
    if (found.identity.model && found.identity.model->toUpper().startsWith(QStringLiteral("RM-IP")))
        return {QStringLiteral("a control panel, not a camera"), false};
    const bool listed = std::any_of(
        draft.sonyProxyRoutes.cbegin(), draft.sonyProxyRoutes.cend(),
        [&](const SonyProxyRoute &r) { return trimSpacesAndTabs(r.cameraHost) == found.address; });
    if (listed)
        return {QStringLiteral("already listed above"), false};
    return {{}, true};
}

} // namespace StandInRules
