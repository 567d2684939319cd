#include "links/engine/LinkEngine.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/TypingUndo.h"
#include "registry/ConnectionStore.h"

#include <algorithm>
#include <climits>

namespace {

const QString selectedCameraKey = QStringLiteral("controller.selectedCamera");
const QString selectedBusKey = QStringLiteral("me.selected");
const QString arrow = QStringLiteral(" → ");

// An optional sign and digits only, within the 64-bit range.
std::optional<qint64> strictInteger(const QString &text)
{
    const qsizetype from = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (text.size() == from)
        return std::nullopt;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isTally(const DeviceLink::Action &action)
{
    return std::holds_alternative<DeviceLink::CameraTallyProgram>(action) ||
        std::holds_alternative<DeviceLink::CameraTallyPreview>(action);
}

// Whether source s already feeds destination t on every level the router reports.
bool alreadyRouted(const RoutingTable &routing, int source, int destination)
{
    if (routing.isEmpty())
        return false;
    QList<int> levels;
    for (const Route &route : routing.routes()) {
        if (levels.isEmpty() || levels.last() != route.level)
            levels.append(route.level);
    }
    return std::all_of(levels.begin(), levels.end(),
                       [&](int level) { return routing.source(destination, level) == source; });
}

} // namespace

LinkEngine::LinkEngine(QObject *parent)
    : QObject(parent)
    , ticker_(tickMs, ClockTimer::Kind::repeating)
{
    QObject::connect(&ticker_, &ClockTimer::timeout, this, &LinkEngine::tick);
    RegistryServices::shared().lamps = this;
}

LinkEngine::~LinkEngine()
{
    // Lamp commands still under way end with the engine, so none of their tasks waits on for ever
    // for a camera that no longer matters.
    for (const CancelToken &sending : std::as_const(tallyTasks_))
        sending.cancel();
    for (const std::optional<CancelToken> &task : {testTask_, clearTask_}) {
        if (task)
            task->cancel();
    }
    if (RegistryServices::shared().lamps == this)
        RegistryServices::shared().lamps = nullptr;
}

LinkEngine *LinkEngine::installed()
{
    return dynamic_cast<LinkEngine *>(RegistryServices::shared().lamps);
}

void LinkEngine::setRegistry(ConnectionStore *registry)
{
    registry_ = registry;
}

void LinkEngine::start()
{
    if (running_)
        return;
    running_ = true;
    ticker_.start();
}

void LinkEngine::rearm()
{
    lastSeen_.clear();
    lastScope_.clear();
}

void LinkEngine::tick()
{
    if (!registry_)
        return;
    ConnectionStore &registry = *registry_;
    const QList<RouterConnection> &connections = registry.connections();
    Records records;
    records.reserve(connections.size());
    // Walked backwards so that the first record with an id is the one kept.
    for (auto it = connections.crbegin(); it != connections.crend(); ++it)
        records.insert(it->id, &*it);
    const QList<DeviceLink> links = registry.links().links();
    for (const DeviceLink &link : links) {
        if (!link.isEnabled)
            continue;
        const Reading reading = currentValue(link.trigger, records, registry);
        switch (reading.kind) {
        case Reading::Kind::unavailable:
            if (lastSeen_.contains(link.id) && isTally(link.action)) {
                const RouterConnection *device = records.value(DeviceLink::triggerDevice(link.trigger));
                const QString name = device ? device->name : QStringLiteral("The switcher");
                clearLamps(link, registry, name + QStringLiteral(" stopped answering"));
            }
            lastSeen_.remove(link.id);
            lastScope_.remove(link.id);
            break;
        case Reading::Kind::blank:
            lastSeen_.insert(link.id, blankSelection);
            lastScope_.insert(link.id, reading.scope);
            break;
        case Reading::Kind::value: {
            const auto prior = lastSeen_.constFind(link.id);
            const auto priorScope = lastScope_.constFind(link.id);
            const bool firstSight =
                prior == lastSeen_.cend() || priorScope == lastScope_.cend() || *priorScope != reading.scope;
            const bool changed = !firstSight && *prior != reading.value;
            lastSeen_.insert(link.id, reading.value);
            lastScope_.insert(link.id, reading.scope);
            if ((firstSight && isTally(link.action)) || changed)
                fire(link, reading.value, records, registry);
            break;
        }
        }
    }
}

LinkEngine::Reading LinkEngine::currentValue(const DeviceLink::Trigger &trigger, const Records &records,
                                             ConnectionStore &registry)
{
    const RouterConnection *device = records.value(DeviceLink::triggerDevice(trigger));
    if (!device)
        return {};
    const RouterController *controller = registry.controller(*device);
    if (!controller->isConnected())
        return {};
    const QMap<QString, QString> &settings = controller->deviceConfig().raw;
    if (std::holds_alternative<DeviceLink::ControllerSelection>(trigger)) {
        const auto selected = settings.constFind(selectedCameraKey);
        if (selected == settings.cend())
            return {};
        if (selected->isEmpty())
            return Reading{Reading::Kind::blank, 0, {}};
        const std::optional<qint64> number = strictInteger(*selected);
        return number ? Reading{Reading::Kind::value, *number, {}} : Reading{};
    }
    Reading reading;
    reading.scope = settings.value(selectedBusKey);
    const int bus = std::holds_alternative<DeviceLink::SwitcherProgram>(trigger) ? 0 : 1;
    if (const std::optional<int> source = controller->state().routing.source(bus, 0)) {
        reading.kind = Reading::Kind::value;
        reading.value = *source;
    }
    return reading;
}

void LinkEngine::fire(const DeviceLink &link, qint64 value, const Records &records, ConnectionStore &registry)
{
    const std::optional<qint64> mapped = link.mapped(value);
    const std::optional<DeviceLink::TallyLamp> lamp = link.tallyLamp();
    if (lamp) {
        setTally(lamp->rig, mapped, lamp->red, link, registry, mapped ? std::nullopt : std::optional(value),
                 true);
        return;
    }
    if (!mapped) {
        record(link,
               QStringLiteral("Camera ") + QString::number(value) +
                   QStringLiteral(" isn't mapped — ignored."),
               false);
        return;
    }
    if (const auto *action = std::get_if<DeviceLink::Route>(&link.action))
        route(link, *action, value, *mapped, records, registry);
    else if (const auto *action = std::get_if<DeviceLink::SelectOnController>(&link.action))
        select(link, action->device, value, *mapped, records, registry);
}

void LinkEngine::select(const DeviceLink &link, const QUuid &device, qint64 value, qint64 mapped,
                        const Records &records, ConnectionStore &registry)
{
    const RouterConnection *panel = records.value(device);
    if (!panel) {
        record(link, QStringLiteral("The controller this link points at no longer exists."), true);
        return;
    }
    RouterController *controller = registry.controller(*panel);
    if (!controller->isConnected()) {
        record(link, panel->name + QStringLiteral(" is offline — selection not sent."), true);
        return;
    }
    controller->setDeviceSetting(QStringLiteral("controller.select"), QString::number(mapped));
    record(link,
           QString::number(value) + arrow + QStringLiteral("selected camera ") + QString::number(mapped) +
               QStringLiteral(" on ") + panel->name + u'.',
           false);
}

void LinkEngine::route(const DeviceLink &link, const DeviceLink::Route &action, qint64 value, qint64 mapped,
                       const Records &records, ConnectionStore &registry)
{
    const RouterConnection *router = records.value(action.device);
    if (!router) {
        record(link, QStringLiteral("The router this link points at no longer exists."), true);
        return;
    }
    RouterController *controller = registry.controller(*router);
    if (!controller->isConnected()) {
        record(link, router->name + QStringLiteral(" is offline — route not sent."), true);
        return;
    }
    const qint64 out = link.output(value).value_or(action.destination);
    // A number past the largest port index is as unusable as one below 1.
    if (mapped < 1 || out < 1 || mapped > INT_MAX || out > INT_MAX) {
        record(link,
               QStringLiteral("Port numbers start at 1, but this link maps to ") + QString::number(mapped) +
                   arrow + QString::number(out) + QStringLiteral(". Re-enter it in the link editor."),
               true);
        return;
    }
    const int source = int(mapped - 1);
    const int destination = int(out - 1);
    if (alreadyRouted(controller->state().routing, source, destination)) {
        record(link,
               QStringLiteral("Camera ") + QString::number(value) + QStringLiteral(" is already on output ") +
                   QString::number(out) + u'.',
               false);
        return;
    }
    TypingUndo &typing = TypingUndo::shared();
    typing.setAutomationDepth(typing.automationDepth() + 1);
    const std::optional<QString> refusal = controller->take(source, destination, TakeOptions{});
    typing.setAutomationDepth(typing.automationDepth() - 1);
    if (refusal) {
        record(link,
               QString::number(value) + arrow + router->name + QStringLiteral(" refused the route: ") +
                   *refusal,
               true);
        return;
    }
    record(link,
           QString::number(value) + arrow + QStringLiteral("sent input ") + QString::number(mapped) +
               QStringLiteral(" to output ") + QString::number(out) + QStringLiteral(" on ") + router->name +
               u'.',
           false);
}

void LinkEngine::record(const DeviceLink &link, const QString &detail, bool failure)
{
    append(LinkEvent{QUuid::createUuid(), link.name, detail, failure, Clock::now()});
}

void LinkEngine::note(const QString &detail)
{
    append(LinkEvent{QUuid::createUuid(), QStringLiteral("Tally"), detail, false, Clock::now()});
}

void LinkEngine::append(LinkEvent event)
{
    log_.prepend(std::move(event));
    if (log_.size() > logLimit)
        log_.resize(logLimit);
    Q_EMIT changed();
}

#include "moc_LinkEngine.cpp"
