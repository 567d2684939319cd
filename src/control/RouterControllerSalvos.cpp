#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/Clock.h"
#include "core/RunDetached.h"
#include "groups/SalvoStore.h"

namespace {

QString trimmedName(const QString &name)
{
    return name.trimmed();
}

} // namespace

void RouterController::reloadSalvos()
{
    const QList<Salvo> salvos = salvoStore_ ? salvoStore_->salvos(connection_.id) : QList<Salvo>();
    if (salvos == salvos_)
        return;
    salvos_ = salvos;
    notify();
}

QList<Route> RouterController::capture(const std::optional<SubPanel> &scope) const
{
    QList<int> targets;
    if (scope) {
        for (int index : scope->destinationIndices) {
            if (RouterState::port(index, state_.destinations))
                targets.append(index);
        }
    } else {
        for (const Port &port : state_.destinations)
            targets.append(port.index);
    }
    QList<Route> routes;
    for (const RouterLevel &level : state_.levels) {
        for (int destination : targets) {
            if (const std::optional<int> source = state_.source(destination, level.index))
                routes.append(Route{level.index, destination, *source});
        }
    }
    return routes;
}

void RouterController::saveSalvo(const QString &name, const std::optional<QUuid> &panelID)
{
    std::optional<SubPanel> scope;
    for (const SubPanel &panel : panels_) {
        if (panelID && panel.id == *panelID)
            scope = panel;
    }
    const QList<Route> routes = capture(scope);
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    if (routes.isEmpty()) {
        setLastError(
            QStringLiteral("Nothing to capture — none of this panel's destinations exist on this router."));
        return;
    }
    if (!salvoStore_)
        return;
    salvoStore_->add(Salvo{QUuid::createUuid(), trimmed, routes, Clock::now(),
                           scope ? std::optional<QUuid>(scope->id) : std::nullopt},
                     connection_.id);
    reloadSalvos();
}

void RouterController::updateSalvo(const Salvo &salvo)
{
    std::optional<SubPanel> scope;
    for (const SubPanel &panel : panels_) {
        if (salvo.panelID && panel.id == *salvo.panelID)
            scope = panel;
    }
    const QList<Route> routes = capture(scope);
    if (routes.isEmpty()) {
        setLastError(
            QStringLiteral("Nothing to capture — none of this preset's destinations exist on this router."));
        return;
    }
    if (!salvoStore_)
        return;
    salvoStore_->update(salvo.id, routes, Clock::now(), connection_.id);
    reloadSalvos();
}

bool RouterController::renameSalvo(const Salvo &salvo, const QString &name)
{
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty() || !salvoStore_)
        return false;
    for (const Salvo &other : salvos_) {
        if (other.id != salvo.id && other.panelID == salvo.panelID &&
            other.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return false;
    }
    salvoStore_->rename(salvo.id, trimmed, connection_.id);
    reloadSalvos();
    return true;
}

void RouterController::deleteSalvo(const Salvo &salvo)
{
    if (!salvoStore_)
        return;
    salvoStore_->remove(salvo.id, connection_.id);
    reloadSalvos();
}

bool RouterController::routeFits(const Route &route) const
{
    const bool level =
        std::any_of(state_.levels.cbegin(), state_.levels.cend(),
                    [&](const RouterLevel &candidate) { return candidate.index == route.level; });
    return level && RouterState::findPort(route.destination, state_.destinations) &&
        RouterState::findPort(route.source, state_.sources);
}

SalvoDiff RouterController::diff(const Salvo &salvo) const
{
    SalvoDiff result;
    for (const Route &route : salvo.routes) {
        const bool matches = state_.source(route.destination, route.level) == route.source;
        if (!routeFits(route)) {
            result.outOfRange.append(route);
        } else if (state_.isLocked(route.destination)) {
            result.locked.append(route);
            if (!matches)
                result.lockedDiffering += 1;
        } else if (matches) {
            result.alreadyMatching += 1;
        } else {
            result.changes.append(route);
        }
    }
    return result;
}

QList<Route> RouterController::applicableRoutes(const Salvo &salvo) const
{
    QList<Route> routes = salvo.routes;
    routes.removeIf(
        [this](const Route &route) { return !routeFits(route) || state_.isLocked(route.destination); });
    return routes;
}

void RouterController::fireSalvo(const Salvo &salvo)
{
    const QList<Route> routes = applicableRoutes(salvo);
    if (routes.isEmpty()) {
        setLastError(QLatin1Char('"') + salvo.name +
                     QStringLiteral("\" has no routes that apply to this router."));
        return;
    }
    if (refuseWithoutDriver())
        return;
    if (UsageCounts *usage = ControllerServices::shared().usage)
        usage->countSalvoFire();
    // Filled in place: a salvo over a whole router holds thousands of routes.
    QList<PriorRoute> priors(routes.size());
    QList<int> destinations(routes.size());
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const Route &route = routes[i];
        priors[i] = PriorRoute{route.level, route.destination, state_.source(route.destination, route.level),
                               route.source};
        writeRouting(route.level, route.destination, route.source);
        destinations[i] = route.destination;
    }
    markInFlight(destinations);
    const QString label = QStringLiteral("Preset “") + salvo.name + QStringLiteral("”");
    const RouteLogAction action = newAction(label, RouteLogAction::Kind::preset, oscSender_);
    expectEchoes(routes, action);
    if (openUndoGroup_)
        openUndoGroup_->append(priors);
    else
        pushUndo(RouteUndo{priors, label});
    runDetached(sendRoutes(driver_, routes, priors, false));
}

QList<Salvo> RouterController::visibleSalvos() const
{
    noteRead(ViewRead::Fact::salvos);
    noteRead(ViewRead::Fact::panels);
    QSet<QUuid> panelIDs;
    for (const SubPanel &panel : panels_)
        panelIDs.insert(panel.id);
    QList<Salvo> visible;
    for (const Salvo &salvo : salvos_) {
        const std::optional<QUuid> effective =
            salvo.panelID && panelIDs.contains(*salvo.panelID) ? salvo.panelID : std::nullopt;
        if (effective == activePanelID_)
            visible.append(salvo);
    }
    return visible;
}

QList<Salvo> RouterController::fullRouterSalvos() const
{
    noteRead(ViewRead::Fact::salvos);
    noteRead(ViewRead::Fact::panels);
    QSet<QUuid> panelIDs;
    for (const SubPanel &panel : panels_)
        panelIDs.insert(panel.id);
    QList<Salvo> full;
    for (const Salvo &salvo : salvos_) {
        if (!salvo.panelID || !panelIDs.contains(*salvo.panelID))
            full.append(salvo);
    }
    return full;
}

int RouterController::salvoCount(const SubPanel &panel) const
{
    noteRead(ViewRead::Fact::salvos);
    noteRead(ViewRead::Fact::panels);
    return int(std::count_if(salvos_.cbegin(), salvos_.cend(),
                             [&](const Salvo &salvo) { return salvo.panelID == panel.id; }));
}
