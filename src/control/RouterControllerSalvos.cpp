#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/Clock.h"
#include "groups/SalvoStore.h"

namespace {

void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

QString trimmedName(const QString &name)
{
    return name.trimmed();
}

}

void RouterController::reloadSalvos()
{
    const QList<Salvo> salvos = m_salvoStore ? m_salvoStore->salvos(m_connection.id) : QList<Salvo>();
    if (salvos == m_salvos)
        return;
    m_salvos = salvos;
    notify();
}

QList<Route> RouterController::capture(const std::optional<SubPanel> &scope) const
{
    QList<int> targets;
    if (scope) {
        for (int index : scope->destinationIndices) {
            if (RouterState::port(index, m_state.destinations))
                targets.append(index);
        }
    } else {
        for (const Port &port : m_state.destinations)
            targets.append(port.index);
    }
    QList<Route> routes;
    for (const RouterLevel &level : m_state.levels) {
        for (int destination : targets) {
            if (const std::optional<int> source = m_state.source(destination, level.index))
                routes.append(Route{level.index, destination, *source});
        }
    }
    return routes;
}

void RouterController::saveSalvo(const QString &name, const std::optional<QUuid> &panelID)
{
    std::optional<SubPanel> scope;
    for (const SubPanel &panel : m_panels) {
        if (panelID && panel.id == *panelID)
            scope = panel;
    }
    const QList<Route> routes = capture(scope);
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    if (routes.isEmpty()) {
        setLastError(QStringLiteral("Nothing to capture — none of this panel's destinations exist on this router."));
        return;
    }
    if (!m_salvoStore)
        return;
    m_salvoStore->add(Salvo{QUuid::createUuid(), trimmed, routes, Clock::now(),
                            scope ? std::optional<QUuid>(scope->id) : std::nullopt},
                      m_connection.id);
    reloadSalvos();
}

void RouterController::updateSalvo(const Salvo &salvo)
{
    std::optional<SubPanel> scope;
    for (const SubPanel &panel : m_panels) {
        if (salvo.panelID && panel.id == *salvo.panelID)
            scope = panel;
    }
    const QList<Route> routes = capture(scope);
    if (routes.isEmpty()) {
        setLastError(QStringLiteral("Nothing to capture — none of this preset's destinations exist on this router."));
        return;
    }
    if (!m_salvoStore)
        return;
    m_salvoStore->update(salvo.id, routes, Clock::now(), m_connection.id);
    reloadSalvos();
}

bool RouterController::renameSalvo(const Salvo &salvo, const QString &name)
{
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty() || !m_salvoStore)
        return false;
    for (const Salvo &other : m_salvos) {
        if (other.id != salvo.id && other.panelID == salvo.panelID
            && other.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return false;
    }
    m_salvoStore->rename(salvo.id, trimmed, m_connection.id);
    reloadSalvos();
    return true;
}

void RouterController::deleteSalvo(const Salvo &salvo)
{
    if (!m_salvoStore)
        return;
    m_salvoStore->remove(salvo.id, m_connection.id);
    reloadSalvos();
}

bool RouterController::routeFits(const Route &route) const
{
    const bool level = std::any_of(m_state.levels.cbegin(), m_state.levels.cend(),
                                   [&](const RouterLevel &candidate) { return candidate.index == route.level; });
    return level && RouterState::findPort(route.destination, m_state.destinations) && RouterState::findPort(route.source, m_state.sources);
}

SalvoDiff RouterController::diff(const Salvo &salvo) const
{
    SalvoDiff result;
    for (const Route &route : salvo.routes) {
        const bool matches = m_state.source(route.destination, route.level) == route.source;
        if (!routeFits(route)) {
            result.outOfRange.append(route);
        } else if (m_state.isLocked(route.destination)) {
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
    routes.removeIf([this](const Route &route) { return !routeFits(route) || m_state.isLocked(route.destination); });
    return routes;
}

void RouterController::fireSalvo(const Salvo &salvo)
{
    const QList<Route> routes = applicableRoutes(salvo);
    if (routes.isEmpty()) {
        setLastError(QLatin1Char('"') + salvo.name + QStringLiteral("\" has no routes that apply to this router."));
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
        priors[i] = PriorRoute{route.level, route.destination, m_state.source(route.destination, route.level), route.source};
        writeRouting(route.level, route.destination, route.source);
        destinations[i] = route.destination;
    }
    markInFlight(destinations);
    const QString label = QStringLiteral("Preset “") + salvo.name + QStringLiteral("”");
    const RouteLogAction action = newAction(label, RouteLogAction::Kind::preset, m_oscSender);
    expectEchoes(routes, action);
    if (m_openUndoGroup)
        m_openUndoGroup->append(priors);
    else
        pushUndo(RouteUndo{priors, label});
    detach(sendRoutes(m_driver, routes, priors, false));
}

QList<Salvo> RouterController::visibleSalvos() const
{
    QSet<QUuid> panelIDs;
    for (const SubPanel &panel : m_panels)
        panelIDs.insert(panel.id);
    QList<Salvo> visible;
    for (const Salvo &salvo : m_salvos) {
        const std::optional<QUuid> effective = salvo.panelID && panelIDs.contains(*salvo.panelID) ? salvo.panelID : std::nullopt;
        if (effective == m_activePanelID)
            visible.append(salvo);
    }
    return visible;
}

QList<Salvo> RouterController::fullRouterSalvos() const
{
    QSet<QUuid> panelIDs;
    for (const SubPanel &panel : m_panels)
        panelIDs.insert(panel.id);
    QList<Salvo> full;
    for (const Salvo &salvo : m_salvos) {
        if (!salvo.panelID || !panelIDs.contains(*salvo.panelID))
            full.append(salvo);
    }
    return full;
}

int RouterController::salvoCount(const SubPanel &panel) const
{
    return int(std::count_if(m_salvos.cbegin(), m_salvos.cend(),
                             [&](const Salvo &salvo) { return salvo.panelID == panel.id; }));
}
