/*
 * Turns a panel's raw settings, the registered connections and the stored links into the numbers,
 * sentences, symbols and lists of rules that the controller page displays. Nothing is kept between
 * calls, so a caller asks again after a change. Results feed one another: tallyRules chooses the
 * links that cameraOnBus and cameraFromSource reduce to one camera, routeCondition classifies a
 * route for the symbol, tint, text and next-step functions, and duplicateGroups supplies
 * surplusCopies. An answer that is missing or ambiguous comes back as an empty optional rather
 * than a guess.
 */
#include "ui/controller/ControllerRules.h"

#include "control/RouterController.h"
#include "core/Port.h"
#include "core/RouterConnection.h"
#include "core/SonyProxyRoute.h"
#include "links/LinkStore.h"
#include "registry/ConnectionStore.h"
#include "ui/design/VTColor.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace ControllerRules {

namespace {

// The result points into the list passed in, so it is good only while that list lives unchanged.
// An unknown id gives a null pointer, which callers have to test.
const RouterConnection *findRecord(const QUuid &id, const QList<RouterConnection> &connections)
{
    const auto found = std::find_if(connections.begin(), connections.end(),
                                    [&id](const RouterConnection &record) { return record.id == id; });
    return found == connections.end() ? nullptr : &*found;
}

// Keys are built from the camera number alone: camera 3 with "bound" reads
// controller.route.3.bound. Two routes for the same camera therefore share their settings, and the
// address test in routeCondition is what tells them apart.
QString routeKey(const SonyProxyRoute &route, const QString &name)
{
    return QStringLiteral("controller.route.%1.%2").arg(route.camera).arg(name);
}

} // namespace

std::optional<QString> fact(const Settings &settings, const QString &key)
{
    // QMap::value returns an empty string for a missing key, so one test covers both the missing
    // and the empty case.
    const QString value = settings.value(key);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<qint64> selected(const Settings &settings)
{
    return CameraPanelKeys::decimalInteger(settings.value(CameraPanelKeys::selectedCamera));
}

SelectionSource selectionSource(const Settings &settings)
{
    return CameraPanelKeys::selectionSourceOf(settings);
}

QList<DeviceLink> tallyRules(const QList<DeviceLink> &links, const QList<RouterConnection> &connections)
{
    QList<DeviceLink> rules;
    for (const DeviceLink &link : links) {
        const auto lamp = link.tallyLamp();
        const auto *program = std::get_if<DeviceLink::SwitcherProgram>(&link.trigger);
        // A rule whose switcher is no longer registered is dropped here. Kept, it would add a
        // second trigger device in cameraOnBus and hide the answer of the switcher that remains.
        if (link.isEnabled && lamp && lamp->red && program && findRecord(program->device, connections))
            rules.append(link);
    }
    return rules;
}

std::optional<qint64> cameraFromSource(std::optional<qint64> source, const QList<DeviceLink> &rules)
{
    if (!source)
        return std::nullopt;
    // A set lets rules agree: if two rules map source 3 to camera 5, the set holds one entry and
    // the answer is 5. If they map it to 5 and 6, or no rule knows the source, the size is not 1
    // and there is no answer.
    QSet<qint64> cameras;
    for (const DeviceLink &rule : rules) {
        const auto found = rule.mapping.constFind(*source);
        if (found != rule.mapping.constEnd())
            cameras.insert(*found);
    }
    if (cameras.size() != 1)
        return std::nullopt;
    return *cameras.begin();
}

// Gives up at the first doubt, in this order: the rules name exactly one switcher, it is
// registered, it has a connected controller, and it works on the first mix-effects bank. Only then
// is its source on the bus read and mapped through the rules.
std::optional<qint64> cameraOnBus(int bus, const QList<DeviceLink> &rules, ConnectionStore &store)
{
    QSet<QUuid> switchers;
    for (const DeviceLink &rule : rules)
        switchers.insert(DeviceLink::triggerDevice(rule.trigger));
    // No rules leaves the set empty, so this test also protects the begin() below.
    if (switchers.size() != 1)
        return std::nullopt;
    const RouterConnection *record = findRecord(*switchers.begin(), store.connections());
    if (!record)
        return std::nullopt;
    RouterController *switcher = store.controller(*record);
    if (!switcher || !switcher->status().is<ConnectionStatus::Connected>())
        return std::nullopt;
    // An empty setting counts as bank 0. With another bank selected no camera is reported, since
    // the source is read without naming that bank.
    const QString bank = switcher->deviceConfig().raw.value(QStringLiteral("me.selected"));
    if (!bank.isEmpty() && bank != u"0")
        return std::nullopt;
    const auto source = switcher->state().source(bus, 0);
    return cameraFromSource(source ? std::optional<qint64>(*source) : std::nullopt, rules);
}

// The order of the tests matters. An unavailable panel is reported whatever the selection says,
// and the missing selection is dealt with before the comparison with live, because two empty
// optionals compare equal and would read as "live".
QString headline(SelectionSource source, std::optional<qint64> selected, std::optional<qint64> live)
{
    if (source == SelectionSource::unavailable)
        return QStringLiteral("This panel cannot report its selection");
    if (source == SelectionSource::proxied && !selected)
        return QStringLiteral("Waiting for the panel to address a camera");
    if (!selected)
        return QStringLiteral("Nothing selected on the panel");
    if (selected == live)
        return QStringLiteral("Selected on the panel — and live");
    return QStringLiteral("Selected on the panel");
}

RouterVendor family(const RouterConnection &record)
{
    // A simulator with no imitated vendor stays a simulator and so falls under the general rules
    // of pollInterval and pollExplanation.
    if (record.vendor == RouterVendor::simulator)
        return record.simulates.value_or(RouterVendor::simulator);
    return record.vendor;
}

qint64 pollInterval(const RouterConnection &record)
{
    const auto raw = record.controllerPollMillisecondsRaw;
    // This family has a floor of 1000 ms: a stored 500 gives 1000, a stored 2500 stays 2500, and
    // no value gives 1000. Other families use the stored value as it is, or 200 when none is set.
    if (family(record) == RouterVendor::canonController)
        return raw && *raw > 1000 ? *raw : 1000;
    return raw ? *raw : 200;
}

QString pollExplanation(const RouterConnection &record)
{
    if (family(record) == RouterVendor::canonController)
        return QStringLiteral("Read through the panel's XC server by asking on this interval.");
    return QStringLiteral("This controller cannot push — Panasonic's interface is request/response only.");
}

QString proxiedExplanation(qsizetype routes)
{
    return QStringLiteral("Read by standing in for %1 camera%2. This app is in the "
                          "camera-control path — if it stops, the panel stops driving them.")
        .arg(routes)
        .arg(routes == 1 ? QString() : QStringLiteral("s"));
}

QString unavailableExplanation()
{
    return QStringLiteral("An RM-IP500 answers no query about what its operator selected. Reading that "
                          "needs the app standing where a camera is.");
}

// One camera of this vendor is enough, even without links, and so is one link with a tally lamp,
// even when that link is disabled. The stored vendor is compared, not family(), so a simulator
// imitating such a camera does not count.
bool offersClearTally(const QList<RouterConnection> &connections, const QList<DeviceLink> &links)
{
    const bool panasonic = std::any_of(connections.begin(), connections.end(), [](const RouterConnection &r) {
        return r.vendor == RouterVendor::panasonicCamera;
    });
    return panasonic || std::any_of(links.begin(), links.end(), [](const DeviceLink &link) {
               return link.tallyLamp().has_value();
           });
}

QList<SonyProxyRoute> proxyRoutes(const RouterConnection &record)
{
    QList<SonyProxyRoute> shown;
    // Routes with camera number 0 or below are left out of both the display and the count used in
    // the panel's explanation.
    for (const SonyProxyRoute &route : record.sonyProxyRoutes)
        if (route.camera > 0)
            shown.append(route);
    return shown;
}

// Walks through the setup steps in order and returns the first one that is not done, so each later
// test can rely on the earlier ones. The settings are those the panel's controller published,
// while the route is the stored record.
RouteCondition routeCondition(const SonyProxyRoute &route, bool connected, const Settings &settings)
{
    if (!connected)
        return {RouteCondition::Kind::offline};
    // The published address must equal the route's present host and port. After an edit to the
    // route the old address no longer matches, and the route counts as not started instead of
    // borrowing the state of the previous listener.
    const auto address = settings.constFind(routeKey(route, QStringLiteral("address")));
    if (address == settings.constEnd() ||
        *address != route.listenHost + u':' + QString::number(route.listenPort))
        return {RouteCondition::Kind::notStarted};
    if (settings.value(routeKey(route, QStringLiteral("bound"))) != u"yes") {
        const QString failure = settings.value(routeKey(route, QStringLiteral("failure")));
        return {RouteCondition::Kind::unbound,
                failure.isEmpty()
                    ? QStringLiteral("The app could not listen on this address, and did not say why.")
                    : failure};
    }
    // Traffic is tested before discoverability, because a route that has been heard from is done
    // however the panel found it. The value is in seconds since the epoch: 12.5 becomes 12500 ms.
    bool parsed = false;
    const double seconds = settings.value(routeKey(route, QStringLiteral("lastTraffic"))).toDouble(&parsed);
    if (parsed && std::isfinite(seconds))
        return {
            RouteCondition::Kind::heard, {}, QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC)};
    if (settings.value(routeKey(route, QStringLiteral("discoverable"))) == u"yes")
        return {RouteCondition::Kind::unheard};
    const QString note = settings.value(routeKey(route, QStringLiteral("discoveryNote")));
    return {RouteCondition::Kind::undiscoverable,
            note.isEmpty()
                ? QStringLiteral("Nothing can find this stand-in yet, and the app did not say why.")
                : note};
}

QString conditionSymbol(RouteCondition::Kind kind)
{
    switch (kind) {
    case RouteCondition::Kind::unbound:
        return QStringLiteral("exclamationmark.triangle.fill");
    case RouteCondition::Kind::undiscoverable:
        return QStringLiteral("eye.slash");
    case RouteCondition::Kind::heard:
        return QStringLiteral("checkmark.circle.fill");
    case RouteCondition::Kind::offline:
        return QStringLiteral("minus.circle");
    case RouteCondition::Kind::notStarted:
        return QStringLiteral("clock.arrow.circlepath");
    case RouteCondition::Kind::unheard:
        return QStringLiteral("ear");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that checks switches can point out a kind added without a symbol.
    return {};
}

SystemColor conditionTint(RouteCondition::Kind kind)
{
    switch (kind) {
    case RouteCondition::Kind::unbound:
        return VTColor::fault;
    case RouteCondition::Kind::heard:
        return VTColor::online;
    case RouteCondition::Kind::offline:
        return SystemColor::tertiaryLabel;
    // Covers undiscoverable, notStarted and unheard: set-up begun but not finished. A new kind
    // lands here as well until it gets its own case.
    default:
        return VTColor::warning;
    }
}

QString elapsed(const QDateTime &from, const QDateTime &now)
{
    // A start later than now, as when the clock is set back, counts as 0 seconds instead of a
    // negative duration.
    const qint64 seconds = std::max<qint64>(0, from.secsTo(now));
    if (seconds < 60)
        return QStringLiteral("%1 sec").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min, %2 sec").arg(seconds / 60).arg(seconds % 60);
    // The two largest units are shown and the rest is cut, not rounded: 3725 seconds gives 1 hr, 2
    // min, since 3725 % 3600 is 125 and 125 / 60 is 2.
    if (seconds < 86400)
        return QStringLiteral("%1 hr, %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
    return QStringLiteral("%1 days, %2 hr").arg(seconds / 86400).arg(seconds % 86400 / 3600);
}

// The time now matters only for the heard kind, which is why the view can refresh that one text
// each second without working out the condition again.
QString conditionText(const RouteCondition &condition, const QDateTime &now)
{
    switch (condition.kind) {
    case RouteCondition::Kind::unbound:
        return QStringLiteral("Step 2 of 4 — the app tried to listen here and could not");
    case RouteCondition::Kind::undiscoverable:
        return QStringLiteral(
            "Step 3 of 4 — nothing can find this stand-in, so the panel cannot be pointed at it");
    case RouteCondition::Kind::heard:
        return QStringLiteral("All 4 steps done — panel sent %1 ago").arg(elapsed(condition.heard, now));
    case RouteCondition::Kind::offline:
        return QStringLiteral("Not connected, so nothing is standing in for this camera");
    case RouteCondition::Kind::notStarted:
        return QStringLiteral("Step 2 of 4 — the app is not listening on this address yet");
    case RouteCondition::Kind::unheard:
        return QStringLiteral("Step 4 of 4 — findable, and the panel has never sent here");
    }
    return {};
}

std::optional<QString> nextStep(const RouteCondition &condition, const SonyProxyRoute &route,
                                const Settings &settings)
{
    switch (condition.kind) {
    case RouteCondition::Kind::unbound:
    case RouteCondition::Kind::undiscoverable:
        // routeCondition fills the note for both of these kinds, with a stock sentence when the
        // app gave no reason, so the step is not blank.
        return condition.note;
    case RouteCondition::Kind::heard:
        return std::nullopt;
    case RouteCondition::Kind::offline:
        return QStringLiteral("Connect the panel.");
    case RouteCondition::Kind::notStarted:
        return QStringLiteral("Routes are read when the panel connects. Reconnect to pick this one up.");
    case RouteCondition::Kind::unheard:
        break;
    }
    const QString identity = settings.value(routeKey(route, QStringLiteral("discoveryIdentity")));
    // The parts are joined instead of filled in with arg, so a percent sign in the host or
    // identity stays plain text. A missing host and a missing identity each have their own
    // wording.
    return QStringLiteral("In Sony's RM-IP Setup Tool, type slot ") + QString::number(route.camera) +
        QStringLiteral(" into the panel's Camera Table by hand: address ") +
        (route.listenHost.isEmpty() ? QStringLiteral("this address") : route.listenHost) +
        (identity.isEmpty() ? QString() : QStringLiteral(", listed as ") + identity) +
        QStringLiteral(". Do NOT use AUTO IP SETUP → ASSIGN CAM — that scan assigns addresses "
                       "of its own and has been measured renumbering a stand-in, leaving the "
                       "slot pointing at nothing. It has to be done at the desk — the panel "
                       "accepts no writes over the network.");
}

QString routesFootnote()
{
    return QStringLiteral(
        "Traffic here means the panel can REACH the address — the last of the four setup steps. It is not a "
        "selection on its own: a panel whose cameras are all answering addresses only the slot it has "
        "selected, but a slot whose camera is NOT answering shows retries too. Which camera is selected is "
        "the number above.");
}

QString deviceName(const QUuid &id, const QList<RouterConnection> &connections)
{
    const RouterConnection *record = findRecord(id, connections);
    return record ? record->name : QStringLiteral("a device no longer here");
}

QString ruleSentence(const DeviceLink &link, const QList<RouterConnection> &connections)
{
    QString trigger;
    if (std::holds_alternative<DeviceLink::ControllerSelection>(link.trigger))
        trigger = QStringLiteral("Camera selected on panel");
    else if (std::holds_alternative<DeviceLink::SwitcherProgram>(link.trigger))
        trigger = QStringLiteral("Program bus changes");
    else
        trigger = QStringLiteral("Preview bus changes");
    const QString target = deviceName(DeviceLink::actionTarget(link.action), connections);
    QString action;
    if (const auto *route = std::get_if<DeviceLink::Route>(&link.action)) {
        // Outputs set per button take the place of the single destination. A missing or empty list
        // falls back to naming that destination.
        if (link.outputs && !link.outputs->isEmpty())
            action = QStringLiteral("route on %1, per button").arg(target);
        else
            action = QStringLiteral("route on %1 to output %2").arg(target).arg(route->destination);
    } else if (std::holds_alternative<DeviceLink::CameraTallyProgram>(link.action)) {
        action = QStringLiteral("red tally on ") + target;
    } else if (std::holds_alternative<DeviceLink::CameraTallyPreview>(link.action)) {
        action = QStringLiteral("green tally on ") + target;
    } else {
        action = QStringLiteral("select on ") + target;
    }
    return trigger + QStringLiteral(" on ") +
        deviceName(DeviceLink::triggerDevice(link.trigger), connections) + QStringLiteral(" → ") + action;
}

namespace {

// A link's intent as values, equal exactly when the intent texts are: the trigger's device, the
// kind of action, its target and, for a route, the destination. Grouping on it spares building
// and hashing a text per link.
struct Intent {
    QUuid trigger;
    // The index of the action's alternative in its variant, so actions of different types on the
    // same device do not compare equal.
    qsizetype kind = 0;
    QUuid target;
    qint64 destination = 0;
    bool operator==(const Intent &) const = default;
};

// Found through the argument's namespace, as QHash needs for its key type. It covers the same four
// fields that the comparison uses, so equal intents hash alike.
size_t qHash(const Intent &intent, size_t seed = 0)
{
    return qHashMulti(seed, intent.trigger, intent.kind, intent.target, intent.destination);
}

// Name, mapping and enabled state stay out of the comparison, so links that differ only there
// count as copies. An action that is not a route gets destination 0, which cannot clash with a
// route because the kind differs.
Intent intentOf(const DeviceLink &link)
{
    const auto *route = std::get_if<DeviceLink::Route>(&link.action);
    return Intent{DeviceLink::triggerDevice(link.trigger), qsizetype(link.action.index()),
                  DeviceLink::actionTarget(link.action), route ? route->destination : 0};
}

} // namespace

QList<QList<DeviceLink>> duplicateGroups(const QList<DeviceLink> &links)
{
    // Each link's group number first, so that only groups of two or more are ever copied into.
    QHash<Intent, qsizetype> slot;
    slot.reserve(links.size());
    QList<qsizetype> groupOf(links.size());
    QList<qsizetype> sizes;
    // Numbers the intents in order of first appearance and counts them. Links with intents A B A C
    // B get groups 0 1 0 2 1 and sizes 2 2 1.
    for (qsizetype i = 0; i < links.size(); ++i) {
        const Intent intent = intentOf(links[i]);
        auto found = slot.constFind(intent);
        if (found == slot.constEnd()) {
            found = slot.insert(intent, sizes.size());
            sizes.append(0);
        }
        groupOf[i] = *found;
        ++sizes[groupOf[i]];
    }
    // Maps a group number to its place in the result, with -1 for not yet placed. In the example
    // above groups 0 and 1 get places 0 and 1, while group 2 has one link and is skipped.
    QList<qsizetype> outputOf(sizes.size(), -1);
    QList<QList<DeviceLink>> groups;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const qsizetype group = groupOf[i];
        if (sizes[group] < 2)
            continue;
        if (outputOf[group] < 0) {
            outputOf[group] = groups.size();
            groups.append(QList<DeviceLink>());
            groups.last().reserve(sizes[group]);
        }
        groups[outputOf[group]].append(links[i]);
    }
    return groups;
}

QList<DeviceLink> surplusCopies(const QList<QList<DeviceLink>> &groups, const LinkStore &store)
{
    QList<DeviceLink> surplus;
    for (const QList<DeviceLink> &group : groups) {
        // The last stored copy is kept unless some copy has a save turn. Turns of none, 4 and 2
        // keep the second copy, and the others become surplus. The groups must not be empty, which
        // duplicateGroups ensures.
        qsizetype keep = group.size() - 1;
        std::optional<quint64> newest;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const auto turn = store.saveTurn(group[i].id);
            if (turn && (!newest || *turn > *newest)) {
                newest = turn;
                keep = i;
            }
        }
        for (qsizetype i = 0; i < group.size(); ++i)
            if (i != keep)
                surplus.append(group[i]);
    }
    return surplus;
}

QString duplicateTitle(int surplus)
{
    return surplus == 1 ? QStringLiteral("One duplicate rule is active")
                        : QStringLiteral("%1 duplicate rules are active").arg(surplus);
}

QString removeDuplicatesTitle(int surplus)
{
    return QStringLiteral("Remove %1 Duplicate%2")
        .arg(surplus)
        .arg(surplus == 1 ? QString() : QStringLiteral("s"));
}

// Expects at least one name, since the plural sentence starts with the joined list.
QString unsureNotice(const QStringList &names)
{
    if (names.size() == 1)
        return QStringLiteral("“") + names.first() +
            QStringLiteral("” still names the button that camera left, and another camera is on it. Check "
                           "that rule — nothing in it was changed.");
    return QLocale().createSeparatedList(names) +
        QStringLiteral(" still name the button that camera left. Check those rules — nothing in them was "
                       "changed.");
}

QString timeOfDay(const QDateTime &at)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds are added only when the locale's short format lacks them: "h:mm AP" becomes "h:mm:ss
    // AP", keeping the locale's order and its 12 or 24 hour clock.
    if (!format.contains(u's'))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return locale.toString(at.toLocalTime().time(), format);
}

QMap<qint64, QString> names(const QList<Port> &ports)
{
    QMap<qint64, QString> named;
    // The first port with a number gives the label; later ports with the same number are ignored.
    // A plain insert would let the last one win.
    for (const Port &port : ports)
        if (!named.contains(port.number()))
            named.insert(port.number(), port.label);
    return named;
}

// Keyed by the port's index instead of number(), so the two maps cannot be exchanged for each
// other.
QMap<qint64, QString> switcherSourceNames(const QList<Port> &ports)
{
    QMap<qint64, QString> named;
    for (const Port &port : ports)
        if (!named.contains(port.index))
            named.insert(port.index, port.label);
    return named;
}

} // namespace ControllerRules
