/*
 * Works out what a controller panel's buttons do from stored connections, stored links and the
 * ports that live devices report, and writes button edits back to those stores. Reads walk the
 * store at the time of the call, so rows match the records as they then stand. Route and tally
 * edits follow one path: find the matching link or start a new one, change its mapping, save it,
 * then rearm the engine. A camera move goes another way, saving the rewritten connections first
 * and the links that follow from them second.
 */
#include "ui/controller/DeskWiring.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "links/LinkStore.h"
#include "links/TallyMap.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "ui/controller/ControllerRules.h"

#include <algorithm>

DeskWiring::DeskWiring(ConnectionStore &store, RouterController &controller, LinkEngine *engine)
    : store_(store)
    , controller_(controller)
    , engine_(engine)
{ }

RouterConnection DeskWiring::record() const
{
    const QUuid id = controller_.connection().id;
    for (const RouterConnection &entry : store_.connections())
        if (entry.id == id)
            return entry;
    return controller_.connection();
}

qint64 DeskWiring::padCameraCount() const
{
    // An unset count reads as 12. A stored 0 passes through unchanged here, and buttonRows raises
    // it to 1.
    return record().controllerCameraCountRaw.value_or(defaultButtonCount);
}

QList<RouterConnection> DeskWiring::routersForButtons() const
{
    QList<RouterConnection> routers;
    for (const RouterConnection &entry : store_.connections()) {
        const DeviceKind kind = entry.kindForLinking();
        if (kind == DeviceKind::router || kind == DeviceKind::multiView)
            routers.append(entry);
    }
    return routers;
}

std::optional<RouterConnection> DeskWiring::switcherForButtons() const
{
    for (const RouterConnection &entry : store_.connections())
        if (entry.kindForLinking() == DeviceKind::switcher)
            return entry;
    return std::nullopt;
}

// Takes the first link, in store order, that this panel's selection triggers and whose action is a
// route. Without a router any such route matches. isEnabled is not looked at, so a link that is
// switched off is found too, unlike in tallyLinks.
std::optional<DeviceLink> DeskWiring::routingLink(const std::optional<QUuid> &router) const
{
    const QUuid panel = controller_.connection().id;
    for (const DeviceLink &link : store_.links().links()) {
        const auto *selection = std::get_if<DeviceLink::ControllerSelection>(&link.trigger);
        const auto *route = std::get_if<DeviceLink::Route>(&link.action);
        if (selection && selection->device == panel && route && (!router || route->device == *router))
            return link;
    }
    return std::nullopt;
}

std::optional<RouterConnection> DeskWiring::buttonsRouter() const
{
    const QList<RouterConnection> routers = routersForButtons();
    const auto byID = [&routers](const QUuid &id) -> std::optional<RouterConnection> {
        for (const RouterConnection &router : routers)
            if (router.id == id)
                return router;
        return std::nullopt;
    };
    // The router of an existing link wins over the one picked by hand, and that over the first in
    // the list. Both ids are looked up among the routers that can be linked, so an id whose record
    // is gone falls through to the next choice.
    if (const auto link = routingLink())
        if (const auto found = byID(std::get<DeviceLink::Route>(link->action).device))
            return found;
    if (chosenRouter_)
        if (const auto found = byID(*chosenRouter_))
            return found;
    if (!routers.isEmpty())
        return routers.first();
    return std::nullopt;
}

QList<DeviceLink> DeskWiring::tallyLinks() const
{
    QList<DeviceLink> found;
    for (const DeviceLink &link : store_.links().links())
        if (link.isEnabled && std::holds_alternative<DeviceLink::CameraTallyProgram>(link.action))
            found.append(link);
    return found;
}

QList<Port> DeskWiring::portsOf(const std::optional<RouterConnection> &record, bool destinations) const
{
    if (!record)
        return {};
    // A record without a live controller gives no ports, the same result as no record, so callers
    // need not tell the two apart.
    RouterController *live = store_.controller(*record);
    if (!live)
        return {};
    return destinations ? live->state().destinations : live->state().sources;
}

QList<Port> DeskWiring::routerInputs() const
{
    return portsOf(buttonsRouter(), false);
}

QList<Port> DeskWiring::routerOutputs() const
{
    return portsOf(buttonsRouter(), true);
}

QList<Port> DeskWiring::switcherSources() const
{
    return portsOf(switcherForButtons(), false);
}

QList<DeskButton> DeskWiring::buttonRows() const
{
    const auto router = buttonsRouter();
    const QList<Port> inputs = portsOf(router, false);
    const QList<Port> outputs = portsOf(router, true);
    // At least one row is asked for, so a stored count of 0 or -3 becomes 1. Passing the router's
    // id keeps the route shown and the port names on the same device; with no router, any route
    // link of this panel is accepted.
    return DeskButtons::rows(std::max<qint64>(padCameraCount(), 1),
                             PadAssignment::seats(store_.connections()),
                             routingLink(router ? std::optional<QUuid>(router->id) : std::nullopt),
                             tallyLinks(), ControllerRules::names(inputs), ControllerRules::names(outputs),
                             ControllerRules::switcherSourceNames(switcherSources()));
}

void DeskWiring::rearm() const
{
    // The application's engine may start after the panel was built.
    if (LinkEngine *engine = engine_ ? engine_.data() : LinkEngine::installed())
        engine->rearm();
}

void DeskWiring::assign(const PadAssignment::Seat &seat, qint64 button)
{
    // The caller's seat may date from before an earlier edit. It is found again by device and
    // endpoint, so that the move starts from the seat as stored now; a camera that has gone ends
    // the call.
    const QList<PadAssignment::Seat> seats = PadAssignment::seats(store_.connections());
    const auto current = std::find_if(seats.begin(), seats.end(), [&seat](const PadAssignment::Seat &one) {
        return one.deviceID == seat.deviceID && one.endpointID == seat.endpointID;
    });
    if (current == seats.end())
        return;
    const PadAssignment::Move move = PadAssignment::moving(*current, button, store_.connections());
    if (move.connections.isEmpty())
        return;
    for (const RouterConnection &rewritten : move.connections)
        store_.update(rewritten);
    // The links are read after the connections are saved, and the move carries what changed, so
    // this step has to follow the updates above.
    const PadAssignment::Relink relink =
        PadAssignment::relinked(store_.links().links(), move, controller_.connection().id);
    for (const DeviceLink &link : relink.changed)
        store_.links().save(link);
    QStringList names;
    for (const DeviceLink &link : relink.unsure)
        names.append(link.name);
    // Sorting makes the comparison independent of link order: B, A after A, B counts as no change
    // and the callback stays quiet.
    std::sort(names.begin(), names.end());
    if (names == unsureAfterMove_)
        return;
    unsureAfterMove_ = names;
    if (keptChanged_)
        keptChanged_();
}

void DeskWiring::switchRouter(const QUuid &router)
{
    auto link = routingLink();
    if (!link) {
        // The pick is kept here only while no route link exists; picking the same router again
        // announces nothing.
        if (chosenRouter_ == router)
            return;
        chosenRouter_ = router;
        if (keptChanged_)
            keptChanged_();
        return;
    }
    const auto &route = std::get<DeviceLink::Route>(link->action);
    // The new route is built in full, old destination included, before the assignment replaces the
    // value that the reference above points into. Do not read that reference after this line.
    link->action = DeviceLink::Route{router, route.destination, 0};
    store_.links().save(*link);
    rearm();
}

void DeskWiring::setRoute(const std::optional<DeskRouting::Route> &route, qint64 button,
                          const std::optional<QUuid> &router)
{
    std::optional<QUuid> on = router;
    if (!on) {
        const QList<RouterConnection> routers = routersForButtons();
        if (routers.isEmpty())
            return;
        on = routers.first().id;
    }
    // Buttons with a camera behind them: a seat whose address is blank or just spaces and tabs
    // does not count.
    QSet<qint64> cameraButtons;
    for (const PadAssignment::Seat &seat : PadAssignment::seats(store_.connections()))
        if (!trimSpacesAndTabs(seat.address).isEmpty())
            cameraButtons.insert(seat.button);
    DeviceLink link;
    if (const auto existing = routingLink(on)) {
        link = *existing;
    } else {
        link.name = QStringLiteral("Route the selected camera");
        link.trigger = DeviceLink::ControllerSelection{controller_.connection().id};
        link.action = DeviceLink::Route{*on, route ? route->output : 1, 0};
    }
    // The inner call runs first and gets the camera buttons; the edit of this one button is then
    // applied to its result.
    link = DeskRouting::setting(route, button, DeskRouting::explicitly(link, cameraButtons));
    store_.links().save(link);
    rearm();
}

void DeskWiring::setTally(const std::optional<qint64> &source, qint64 button)
{
    QList<PadAssignment::Seat> here;
    for (const PadAssignment::Seat &seat : PadAssignment::seats(store_.connections()))
        if (seat.button == button && !trimSpacesAndTabs(seat.address).isEmpty())
            here.append(seat);
    // A tally needs exactly one addressed camera on the button, and one with a lamp to light. With
    // two cameras sharing the button nothing is stored.
    if (here.size() != 1 || !here.first().lightable)
        return;
    const auto switcher = switcherForButtons();
    if (!switcher)
        return;
    const QUuid rig = here.first().deviceID;
    std::optional<DeviceLink> link;
    for (const DeviceLink &stored : store_.links().links()) {
        const auto lamp = stored.tallyLamp();
        // An existing link is matched by its red lamp and its rig, and the first match is edited,
        // so a second button on the same rig extends that link's mapping instead of adding another
        // link.
        if (lamp && lamp->red && lamp->rig == rig) {
            link = stored;
            break;
        }
    }
    if (!link) {
        link = DeviceLink{};
        link->name = QStringLiteral("Turn on a camera's tally light when it's live");
        link->trigger = DeviceLink::SwitcherProgram{switcher->id};
        link->action = DeviceLink::CameraTallyProgram{rig};
    }
    link->mapping = TallyMap::setting(source, button, link->mapping);
    store_.links().save(*link);
    rearm();
}

void DeskWiring::setCount(int count)
{
    store_.setControllerCameraCount(count, controller_.connection().id);
}

void DeskWiring::select(qint64 button)
{
    controller_.setDeviceSetting(CameraPanelKeys::select, QString::number(button));
}
