#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/Clock.h"
#include "core/Overloaded.h"
#include "groups/LabelStore.h"

namespace {

bool inRange(int index)
{
    return index >= 0 && index < deviceIndexLimit;
}

const QString emDash = QStringLiteral("—");

}

void RouterController::apply(const RouterDriverEvent &event)
{
    std::visit(Overloaded{
                   [this](const DriverEvent::Status &status) { setStatusMessage(status.text); },
                   [this](const DriverEvent::Connected &connected) { applyState(connected.state); },
                   [this](const DriverEvent::StateReplaced &replaced) { applyState(replaced.state); },
                   [this](const DriverEvent::RouteChanged &change) { applyRouteChanged(change); },
                   [this](const DriverEvent::LabelChanged &change) {
                       if (!inRange(change.index))
                           return;
                       auto &base = change.kind == PortKind::source ? m_baseSourceLabels : m_baseDestinationLabels;
                       base.insert(change.index, change.label);
                       applyLabelOverrides();
                   },
                   [this](const DriverEvent::LockChanged &change) { applyLockChanged(change); },
                   [this](const DriverEvent::InputStatusChanged &change) {
                       if (!inRange(change.input))
                           return;
                       if (change.status)
                           m_state.inputStatus.insert(change.input, *change.status);
                       else
                           m_state.inputStatus.remove(change.input);
                       notify();
                   },
                   [this](const DriverEvent::MuteChanged &change) {
                       if (!inRange(change.destination))
                           return;
                       if (change.muted)
                           m_state.mutedDestinations.insert(change.destination);
                       else
                           m_state.mutedDestinations.remove(change.destination);
                       notify();
                   },
                   [this](const DriverEvent::ConfigurationChanged &change) { applyConfiguration(change.changes); },
                   [this](const DriverEvent::Disconnected &disconnected) { applyDisconnected(disconnected.reason); },
                   [this](const DriverEvent::Error &error) { applyError(error.text); },
                   [this](const DriverEvent::CommandRefused &refused) {
                       setLastError(refused.text);
                       m_routeLog->refused(refused.text);
                       noteFailure(QStringLiteral("command.refused"), QStringLiteral("command"), refused.text);
                   },
               },
               event);
}

RouteLogPrior RouterController::reported(int level, int destination) const
{
    return priorOf(m_reportedRouting.at(level, destination));
}

RouteLogPrior RouterController::priorOf(const ReportedRouting::Report &report) const
{
    if (!report.known)
        return RouteLogPrior::unknown();
    if (!report.source)
        return RouteLogPrior::notRouted();
    return RouteLogPrior::source(*report.source, sourceLabel(*report.source));
}

QString RouterController::destLabel(int index) const
{
    const Port *port = RouterState::findPort(index, m_state.destinations);
    return port ? port->label : QStringLiteral("Destination ") + QString::number(qint64{index} + 1);
}

QString RouterController::sourceLabel(int index) const
{
    const Port *port = RouterState::findPort(index, m_state.sources);
    return port ? port->label : emDash;
}

QString RouterController::levelNameForLog(const RouterState &state, int level) const
{
    if (state.levels.size() < 2)
        return QString();
    for (const RouterLevel &candidate : state.levels) {
        if (candidate.index == level)
            return candidate.name;
    }
    return QString();
}

void RouterController::applyState(const RouterState &newState)
{
    const qint64 digits = QString::number(std::max(newState.sources.size(), newState.destinations.size())).size();
    if (m_routeLog->portDigits() != digits)
        m_routeLog->setPortDigits(digits);
    if (!m_routesUnwatched && !isConnected())
        m_routeLog->connected();
    if (m_routesUnwatched)
        compareAfterReturn(newState);

    m_reportedRouting.clear();
    for (const Route &route : newState.routing.routes())
        m_reportedRouting.set(route.level, route.destination, route.source);
    m_reportedLocks.clear();
    for (int destination : newState.lockedDestinations.indexes())
        m_reportedLocks.insert(destination, newState.lockedByOthers.contains(destination));

    if (newState != m_state) {
        m_state = newState;
        notify();
    }
    settleIdentifyDebt();
    if (!newState.deviceName.isEmpty() && newState.deviceName != m_connection.name && onDeviceNamed)
        onDeviceNamed(newState.deviceName);
    setUndoStack({});
    clearAllInFlight();
    const bool wasConnected = isConnected();
    if (!wasConnected) {
        if (UsageCounts *usage = ControllerServices::shared().usage)
            usage->connected(m_connection.vendor);
    }
    setStatus(ConnectionStatus::connected());
    m_hasHadSession = true;
    m_failedRedials = 0;
    m_nextRedial.reset();
    setLastError(std::nullopt);
    setStatusMessage(QString());
    fitSelectionsTo(newState);
    pruneSelectionsToVisible();
    captureBaseLabels(newState);
    applyLabelOverrides();
    if (!wasConnected)
        report(ControllerReport::Connected{true});
    report(ControllerReport::Snapshot{});
}

void RouterController::compareAfterReturn(const RouterState &newState)
{
    const PortLabels overrides = m_labelStore ? m_labelStore->labels(m_connection.id) : PortLabels{};
    const QUuid window = QUuid::createUuid();
    m_routeLog->setOpenWindowID(window);
    const std::optional<QDateTime> blindSince = m_routeLog->blindSince();
    const double away = blindSince ? double(blindSince->msecsTo(Clock::now())) / 1000.0 : 0.0;
    const auto labelIn = [](const QList<Port> &ports, int index, const std::optional<QString> &override,
                            const QString &fallback) {
        if (override)
            return *override;
        const std::optional<Port> port = RouterState::port(index, ports);
        return port ? port->label : fallback;
    };
    qint64 differed = 0;
    for (const Route &route : newState.routing.routes()) {
        RouteLogPrior prior = reported(route.level, route.destination);
        if (prior.sourceIndex() == route.source)
            continue;
        differed += 1;
        if (const std::optional<qint64> was = prior.sourceIndex())
            prior = RouteLogPrior::source(*was, labelIn(newState.sources, int(*was), overrides.source(*was), emDash));
        QString destination = labelIn(newState.destinations, route.destination,
                                      overrides.destination(route.destination), destLabel(route.destination));
        QString source = labelIn(newState.sources, route.source, overrides.source(route.source), emDash);
        const RouteLogOrigin origin = m_routeLog->record(route.level, levelNameForLog(newState, route.level),
                                                         route.destination, std::move(destination), std::move(prior),
                                                         route.source, std::move(source), true);
        report(ControllerReport::Routed{route.level, route.destination, route.source, origin});
    }
    m_routeLog->closeWindow(window, away, differed);
    m_routesUnwatched = false;
}

void RouterController::fitSelectionsTo(const RouterState &newState)
{
    QSet<int> levels;
    for (const RouterLevel &level : newState.levels)
        levels.insert(level.index);
    QSet<int> destinations;
    for (const Port &port : newState.destinations)
        destinations.insert(port.index);
    QSet<int> sources;
    for (const Port &port : newState.sources)
        sources.insert(port.index);

    setBreakawayLevels(m_breakawayLevels & levels);
    if (!levels.contains(m_primaryLevel))
        setPrimaryLevel(newState.levels.isEmpty() ? 0 : newState.levels.first().index);
    const auto keep = [this](std::optional<int> &field, const QSet<int> &known) {
        if (field && !known.contains(*field)) {
            field.reset();
            notify();
        }
    };
    keep(m_selectedDestination, destinations);
    keep(m_selectedSource, sources);
    keep(m_pendingDestination, destinations);
    keep(m_pendingSource, sources);
    const auto within = [this](QSet<int> &set, const QSet<int> &known) {
        const QSet<int> kept = set & known;
        if (kept != set) {
            set = kept;
            notify();
        }
    };
    within(m_selectedDestinations, destinations);
    within(m_pendingDestinations, destinations);
}

void RouterController::applyRouteChanged(const DriverEvent::RouteChanged &change)
{
    if (!inRange(change.level) || !inRange(change.destination) || (change.source && !inRange(*change.source)))
        return;
    RouteLogPrior prior = priorOf(m_reportedRouting.at(change.level, change.destination));
    const bool repeat = change.source ? prior.sourceIndex() == change.source
                                      : !std::holds_alternative<RouteLogPrior::Source>(prior.value);
    m_reportedRouting.set(change.level, change.destination, change.source);
    if (!repeat) {
        const RouteLogOrigin origin = m_routeLog->record(
            change.level, levelNameForLog(m_state, change.level), change.destination, destLabel(change.destination),
            std::move(prior), change.source, change.source ? sourceLabel(*change.source) : QStringLiteral("not routed"),
            m_routesUnwatched);
        report(ControllerReport::Routed{change.level, change.destination, change.source, origin});
        if (change.source) {
            if (origin == RouteLogOrigin::here || origin == RouteLogOrigin::osc) {
                if (PeerJournal *peers = ControllerServices::shared().peers)
                    peers->journalTake(m_connection, change.level, change.destination, *change.source);
            } else if (origin == RouteLogOrigin::elsewhere) {
                attributeElsewhere(change.level, change.destination, *change.source);
            }
        }
    }
    writeRouting(change.level, change.destination, change.source);
    clearInFlight(change.destination);
}

void RouterController::attributeElsewhere(int level, int destination, int source)
{
    if (m_routeLog->entries().empty())
        return;
    const qint64 seq = m_routeLog->entries().front().seq;
    const ControllerServices &services = ControllerServices::shared();
    if (services.panelClaims) {
        if (const std::optional<PanelIdentity> panel = services.panelClaims->claimRoute(m_connection, level, destination, source)) {
            m_routeLog->attribute(seq, *panel);
            return;
        }
    }
    if (!services.peers)
        return;
    const QPointer<RouterController> self(this);
    services.peers->ask(m_connection, level, destination, source,
                        [self, seq](const QString &name, const std::optional<QString> &address) {
                            if (self)
                                self->m_routeLog->attribute(seq, name, address);
                        });
}

void RouterController::applyLockChanged(const DriverEvent::LockChanged &change)
{
    const int destination = change.destination;
    if (!inRange(destination))
        return;
    const auto previousIt = m_reportedLocks.constFind(destination);
    const std::optional<bool> previous = previousIt == m_reportedLocks.cend() ? std::nullopt : std::optional<bool>(*previousIt);
    if (change.locked)
        m_reportedLocks.insert(destination, change.byOthers);
    else
        m_reportedLocks.remove(destination);
    const bool logged = change.locked ? (!previous || *previous != change.byOthers) : previous.has_value();
    if (logged) {
        RouteLogOwner owner = RouteLogOwner::unattributed;
        if (m_driver && m_driver->attributesLocks()) {
            const bool other = change.locked ? change.byOthers : previous.value_or(false);
            owner = other ? RouteLogOwner::another : RouteLogOwner::thisMac;
        }
        std::optional<PanelIdentity> panel;
        if (PanelClaims *claims = ControllerServices::shared().panelClaims)
            panel = claims->claimLock(m_connection, destination, change.locked);
        m_routeLog->lock(destination, destLabel(destination), change.locked, owner, panel);
        report(ControllerReport::Lock{destination, change.locked, owner});
    }
    if (change.locked) {
        m_state.lockedDestinations.insert(destination);
        if (change.byOthers)
            m_state.lockedByOthers.insert(destination);
        else
            m_state.lockedByOthers.remove(destination);
    } else {
        m_state.lockedDestinations.remove(destination);
        m_state.lockedByOthers.remove(destination);
    }
    notify();
}

void RouterController::applyDisconnected(const std::optional<QString> &reason)
{
    const bool wasDisconnected = m_status.is<ConnectionStatus::Disconnected>();
    const bool logLoss = !m_routesUnwatched && m_hasHadSession;
    if (m_hasHadSession)
        m_routesUnwatched = true;
    setStatus(ConnectionStatus::disconnected());
    clearAllInFlight();
    if (reason)
        setStatusMessage(*reason);
    else if (!wasDisconnected)
        setStatusMessage(QString());
    if (logLoss)
        m_routeLog->linkLost(reason);
    if (reason && !reason->isEmpty() && !wasDisconnected)
        noteFailure(QStringLiteral("session.dropped"), QStringLiteral("session"), *reason);
    forgetIdentify();
    if (onSessionEnded)
        onSessionEnded();
    if (!wasDisconnected)
        report(ControllerReport::Connected{false});
}

void RouterController::applyError(const QString &text)
{
    const bool wasConnected = isConnected();
    setLastError(text);
    setStatus(ConnectionStatus::failed(text));
    if (wasConnected)
        report(ControllerReport::Connected{false});
    noteFailure(QStringLiteral("connect.failed"), QStringLiteral("connect"), text);
    forgetIdentify();
    if (onSessionEnded)
        onSessionEnded();
    setStatusMessage(QString());
}
