/*
 * Takes what the device driver reports and turns it into controller state, route log entries and
 * reports to subscribers. An event enters through `apply`, has its texts bounded, and is
 * dispatched to the handler for its kind; full snapshots also pass through `bounded` before
 * `applyState` takes them. `reportedRouting_` and `reportedLocks_` hold what the device last said,
 * apart from `state_`, so a handler can tell a real change from an echo. A disconnect after a
 * session sets `routesUnwatched_`, and the next snapshot is compared with the old reports before
 * they are replaced. Several handlers therefore read the old value first and write afterwards.
 */
#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/Clock.h"
#include "core/Overloaded.h"
#include "core/TextRules.h"
#include "groups/LabelStore.h"

namespace {

// Accepts 0 up to `deviceIndexLimit` - 1. The handlers for single changes call it before a
// reported index reaches any table.
bool inRange(int index)
{
    return index >= 0 && index < deviceIndexLimit;
}

// Shown in place of a source name when no port in the list has that index.
const QString emDash = QStringLiteral("—");

// Each crosspoint held costs room in a vector per level as long as its destination index, so
// only those of the device's own outputs and levels are held: this says which levels those are.
bool levelKnown(const RouterState &state, int level)
{
    // A device that lists no levels gets the plain range. Otherwise the level's own index counts,
    // not its position: with levels indexed 0 and 2, level 1 is unknown although the list has two
    // entries.
    if (state.levels.isEmpty())
        return level >= 0 && level < ReportBounds::levels;
    return std::any_of(state.levels.cbegin(), state.levels.cend(),
                       [level](const RouterLevel &known) { return known.index == level; });
}

} // namespace

void RouterController::apply(const RouterDriverEvent &event)
{
    // Every text the device worded is taken within what the operator reads, here, once.
    if (ReportBounds::textsWithin(event))
        applyEvent(event);
    else
        applyEvent(ReportBounds::texts(event));
    // A kind of report cut for the first time this session is told on the panel too; the row
    // shows the sentence for as long as the session lasts.
    if (std::exchange(newCut_, false))
        setLastError(bounds_.sentence());
}

// Counts what was dropped and leaves a flag for `apply` to read once the handler is done. The
// delay matters for snapshots: `bounded` counts the cuts first and `applyState` then clears the
// last error, so a sentence set from here would be wiped at once.
void RouterController::noteCut(ReportBounds::Kind kind, qsizetype count)
{
    // Callers may pass a count straight from the driver's event, so zero or less means nothing was
    // cut.
    if (count <= 0)
        return;
    if (bounds_.cut(kind, count))
        newCut_ = true;
    // Observers are told of every cut, not only the first of its kind.
    notify();
}

// There is no catch-all lambda, so a new kind of event needs its own handler here to compile.
// `Connected` and `StateReplaced` share one path, because `applyState` works out from the current
// status whether a session has just begun.
void RouterController::applyEvent(const RouterDriverEvent &event)
{
    std::visit(
        Overloaded{
            [this](const DriverEvent::Status &status) { setStatusMessage(status.text); },
            [this](const DriverEvent::Connected &connected) { applyState(bounded(connected.state)); },
            [this](const DriverEvent::StateReplaced &replaced) { applyState(bounded(replaced.state)); },
            [this](const DriverEvent::RouteChanged &change) { applyRouteChanged(change); },
            [this](const DriverEvent::LabelChanged &change) { applyLabelChanged(change); },
            [this](const DriverEvent::LockChanged &change) { applyLockChanged(change); },
            [this](const DriverEvent::InputStatusChanged &change) {
                // An index out of range is dropped without a count; one in range that matches no
                // source is counted as an unknown port.
                if (!inRange(change.input))
                    return;
                if (!RouterState::port(change.input, state_.sources)) {
                    noteCut(ReportBounds::Kind::unknownPorts, 1);
                    return;
                }
                // An event without a status takes the entry out, so a missing key means that no
                // status is held for that input.
                if (change.status)
                    state_.inputStatus.insert(change.input, *change.status);
                else
                    state_.inputStatus.remove(change.input);
                notify();
            },
            [this](const DriverEvent::MuteChanged &change) {
                if (!inRange(change.destination))
                    return;
                if (change.muted)
                    state_.mutedDestinations.insert(change.destination);
                else
                    state_.mutedDestinations.remove(change.destination);
                notify();
            },
            [this](const DriverEvent::ConfigurationChanged &change) {
                // Removals go first, so that a setting named in both lists is not dropped after
                // its new value came in.
                settings_.forget(change.gone);
                settings_.apply(change.changes);
            },
            [this](const DriverEvent::Disconnected &disconnected) { applyDisconnected(disconnected.reason); },
            [this](const DriverEvent::Error &error) { applyError(error.text); },
            [this](const DriverEvent::CommandRefused &refused) { applyRefused(refused); },
            [this](const DriverEvent::PartsUnknown &unknown) {
                noteCut(ReportBounds::Kind::unknownParts, unknown.count);
            },
        },
        event);
}

// Stores the device's name as the base label, then works out the name to show, where the
// operator's override wins. With an override "CAM A" on a port, a report of "IN 4" changes only
// the base; "IN 4" appears once the override is cleared.
void RouterController::applyLabelChanged(const DriverEvent::LabelChanged &change)
{
    if (!inRange(change.index))
        return;
    const bool source = change.kind == PortKind::source;
    // A device echoing a long list of names reports them one by one: each costs one port.
    QList<Port> &ports = source ? state_.sources : state_.destinations;
    // Looked up before the base label is written, so names for ports not in the list cannot make
    // the base tables grow.
    const Port *found = RouterState::findPort(change.index, ports);
    if (!found) {
        noteCut(ReportBounds::Kind::unknownPorts, 1);
        return;
    }
    const QString &label = change.label;
    (source ? baseSourceLabels_ : baseDestinationLabels_).insert(change.index, label);
    // The position is worked out while both pointers still refer to the same buffer. The non-const
    // `operator[]` may then detach the shared list, so writing through `found` instead could touch
    // another holder's copy.
    Port *port = &ports[found - ports.constData()];
    const PortLabels overrides = labelStore_ ? labelStore_->labels(connection_.id) : PortLabels{};
    const QString shown =
        (source ? overrides.source(change.index) : overrides.destination(change.index)).value_or(label);
    // An override that hides the new name leaves the panel as it was, so nobody is notified.
    if (shown != port->label) {
        port->label = shown;
        notify();
    }
}

// The state as far as the controller's bounds hold it; what they cut is counted for the sentence.
RouterState RouterController::bounded(const RouterState &state)
{
    // The lists are shortened on a copy and before the routes are filtered, because the filter
    // must see only the destinations and levels that were kept.
    RouterState kept = state;
    // Keeps the first `limit` entries and counts the rest: a list three over the limit loses its
    // last three and adds 3 to the count.
    const auto cut = [this](auto &list, qsizetype limit, ReportBounds::Kind kind) {
        if (list.size() <= limit)
            return;
        noteCut(kind, list.size() - limit);
        list.resize(limit);
    };
    cut(kept.sources, ReportBounds::ports, ReportBounds::Kind::sources);
    cut(kept.destinations, ReportBounds::ports, ReportBounds::Kind::destinations);
    cut(kept.levels, ReportBounds::levels, ReportBounds::Kind::levels);
    // Gathered once, so that each route is checked against a set instead of a walk through all
    // destinations.
    IndexSet outputs;
    for (const Port &port : std::as_const(kept.destinations))
        outputs.insert(port.index);
    QList<Route> routes = kept.routing.routes();
    const qsizetype before = routes.size();
    // Only destination and level decide. A route whose source was cut stays, and that source is
    // then shown as a dash.
    routes.removeIf([&](const Route &route) {
        return !outputs.contains(route.destination) || !levelKnown(kept, route.level);
    });
    // The table is rebuilt only if a route fell out. With ten routes of which two are dropped, 2
    // is counted and the other eight are set into an empty table.
    if (routes.size() != before) {
        noteCut(ReportBounds::Kind::crosspoints, before - routes.size());
        kept.routing = RoutingTable();
        for (const Route &route : std::as_const(routes))
            kept.routing.set(route.level, route.destination, route.source);
    }
    return kept;
}

// Answers from the device's own reports and not from `state_`, which a take made here may have
// changed before the device answered.
RouteLogPrior RouterController::reported(int level, int destination) const
{
    return priorOf(reportedRouting_.at(level, destination));
}

// Keeps "never reported" apart from "reported as not routed". Both lack a source, so `known` has
// to be tested first.
RouteLogPrior RouterController::priorOf(const ReportedRouting::Report &report) const
{
    if (!report.known)
        return RouteLogPrior::unknown();
    if (!report.source)
        return RouteLogPrior::notRouted();
    return RouteLogPrior::source(*report.source, sourceLabel(*report.source));
}

// The fallback counts from one, so index 4 gives "Destination 5". Widening to 64 bits before the
// addition keeps the largest `int` from overflowing.
QString RouterController::destLabel(int index) const
{
    const Port *port = RouterState::findPort(index, state_.destinations);
    return port ? port->label : QStringLiteral("Destination ") + QString::number(qint64{index} + 1);
}

QString RouterController::sourceLabel(int index) const
{
    const Port *port = RouterState::findPort(index, state_.sources);
    return port ? port->label : emDash;
}

// With fewer than two levels the name would tell nothing apart, so the log gets an empty string,
// as it does for a level not in the list.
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

// Takes a bounded snapshot as the whole truth about the device. The order of steps matters:
// compare with the old reports, replace them, replace `state_`, mark the session as up, and only
// then lay the operator's labels over the new state and tell subscribers.
void RouterController::applyState(const RouterState &newState)
{
    // The width of the larger port count: 64 sources and 128 destinations give "128", so three
    // digits. Two empty lists give "0", so one.
    const qint64 digits =
        QString::number(std::max(newState.sources.size(), newState.destinations.size())).size();
    if (routeLog_->portDigits() != digits)
        routeLog_->setPortDigits(digits);
    // A new session with no gap behind it is logged plainly. After a gap the comparison below
    // writes its own window instead, and a snapshot within a running session does neither.
    if (!routesUnwatched_ && !isConnected())
        routeLog_->connected();
    // Must run before the reports are cleared, since they are the only record here of what the
    // device said before the link was lost.
    if (routesUnwatched_)
        compareAfterReturn(newState);

    // Emptied first, so a crosspoint missing from the snapshot becomes unknown again and does not
    // keep its old source.
    reportedRouting_.clear();
    for (const Route &route : newState.routing.routes())
        reportedRouting_.set(route.level, route.destination, route.source);
    // A key means locked; its value says whether somebody else holds the lock.
    reportedLocks_.clear();
    for (int destination : newState.lockedDestinations.indexes())
        reportedLocks_.insert(destination, newState.lockedByOthers.contains(destination));

    // `state_` carries the names as shown, so with overrides in force even an unchanged snapshot
    // can differ here. It is then replaced and relabelled further down.
    if (newState != state_) {
        state_ = newState;
        sourceNumbers_.follow(state_.sources);
        destinationNumbers_.follow(state_.destinations);
        notify();
    }
    settings_.settleIdentifyDebt();
    if (!newState.deviceName.isEmpty() && newState.deviceName != connection_.name && onDeviceNamed)
        onDeviceNamed(newState.deviceName);
    setUndoStack({});
    clearAllInFlight();
    // Read before the status is set below, because both the usage count and the `Connected` report
    // are for new sessions only.
    const bool wasConnected = isConnected();
    if (!wasConnected) {
        if (UsageCounts *usage = ControllerServices::shared().usage)
            usage->connected(connection_.vendor);
    }
    setStatus(ConnectionStatus::connected());
    hasHadSession_ = true;
    failedRedials_ = 0;
    nextRedial_.reset();
    setLastError(std::nullopt);
    setStatusMessage(QString());
    forgetTrouble();
    selection_.fitTo(newState);
    pruneSelectionsToVisible();
    // The base labels must come from the snapshot before the overrides are applied, which fall
    // back on them for ports without an override.
    captureBaseLabels(newState);
    applyLabelOverrides();
    // Subscribers hear of the connection before the snapshot that belongs to it.
    if (!wasConnected)
        report(ControllerReport::Connected{true});
    report(ControllerReport::Snapshot{});
}

// Logs and reports each route of the new snapshot that differs from the last report before the
// gap. `state_` still holds the old snapshot here, so names are taken from `newState` and the
// label store.
void RouterController::compareAfterReturn(const RouterState &newState)
{
    const PortLabels overrides = labelStore_ ? labelStore_->labels(connection_.id) : PortLabels{};
    const QUuid window = QUuid::createUuid();
    // Opened before the first entry is recorded and closed with the same id after the last.
    routeLog_->setOpenWindowID(window);
    const std::optional<QDateTime> blindSince = routeLog_->blindSince();
    // Milliseconds to seconds, so 90500 gives 90.5. Without a known start the gap counts as 0.
    const double away = blindSince ? double(blindSince->msecsTo(Clock::now())) / 1000.0 : 0.0;
    const auto labelIn = [](const QList<Port> &ports, int index, const std::optional<QString> &override,
                            const QString &fallback) {
        // The operator's name comes first, then the name in the given list, then the fallback.
        if (override)
            return *override;
        const std::optional<Port> port = RouterState::port(index, ports);
        return port ? port->label : fallback;
    };
    qint64 differed = 0;
    for (const Route &route : newState.routing.routes()) {
        // A crosspoint with no earlier source has no index to match, so it counts as different
        // too.
        RouteLogPrior prior = reported(route.level, route.destination);
        if (prior.sourceIndex() == route.source)
            continue;
        differed += 1;
        // `reported` named the earlier source from the old state; it is named again here so that
        // both ends of the entry use the new names.
        if (const std::optional<qint64> was = prior.sourceIndex())
            prior = RouteLogPrior::source(
                *was, labelIn(newState.sources, int(*was), overrides.source(*was), emDash));
        QString destination = labelIn(newState.destinations, route.destination,
                                      overrides.destination(route.destination), destLabel(route.destination));
        QString source = labelIn(newState.sources, route.source, overrides.source(route.source), emDash);
        const RouteLogOrigin origin = routeLog_->record({.level = route.level,
                                                         .levelName = levelNameForLog(newState, route.level),
                                                         .destination = route.destination,
                                                         .destinationLabel = std::move(destination),
                                                         .prior = std::move(prior),
                                                         .to = route.source,
                                                         .toLabel = std::move(source),
                                                         .whileAway = true});
        report(ControllerReport::Routed{route.level, route.destination, route.source, origin});
    }
    routeLog_->closeWindow(window, away, differed);
    // Cleared only after the comparison, so later route changes are no longer logged as made while
    // away.
    routesUnwatched_ = false;
}

// Logs a route change only if it is news, but brings the held routing up to date either way.
void RouterController::applyRouteChanged(const DriverEvent::RouteChanged &change)
{
    if (!inRange(change.level) || !inRange(change.destination) || (change.source && !inRange(*change.source)))
        return;
    // A crosspoint a take here wrote is held already, so the device's answer to it costs nothing.
    const bool known = state_.source(change.destination, change.level).has_value() ||
        (RouterState::findPort(change.destination, state_.destinations) && levelKnown(state_, change.level));
    if (!known) {
        noteCut(ReportBounds::Kind::crosspoints, 1);
        return;
    }
    // Has to be read before the new report overwrites it; it serves both the repeat test and the
    // log entry.
    RouteLogPrior prior = priorOf(reportedRouting_.at(change.level, change.destination));
    // After a report of source 5, another 5 is a repeat, while "not routed" is news. "Not routed"
    // counts as a repeat whenever no source was known before, so the first such report for a
    // crosspoint is not logged.
    const bool repeat = change.source ? prior.sourceIndex() == change.source
                                      : !std::holds_alternative<RouteLogPrior::Source>(prior.value);
    reportedRouting_.set(change.level, change.destination, change.source);
    if (!repeat) {
        const RouteLogOrigin origin = routeLog_->record(
            {.level = change.level,
             .levelName = levelNameForLog(state_, change.level),
             .destination = change.destination,
             .destinationLabel = destLabel(change.destination),
             .prior = std::move(prior),
             .to = change.source,
             .toLabel = change.source ? sourceLabel(*change.source) : QStringLiteral("not routed"),
             .whileAway = routesUnwatched_});
        report(ControllerReport::Routed{change.level, change.destination, change.source, origin});
        if (change.source) {
            // A take that began here or over OSC is journalled for peers to ask about; one from
            // elsewhere sends this side looking for its maker.
            if (origin == RouteLogOrigin::here || origin == RouteLogOrigin::osc) {
                if (PeerJournal *peers = ControllerServices::shared().peers)
                    peers->journalTake(connection_, change.level, change.destination, *change.source);
            } else if (origin == RouteLogOrigin::elsewhere) {
                attributeElsewhere(change.level, change.destination, *change.source);
            }
        }
    }
    // Runs for repeats as well. A take here may have put source 7 into the state while the device
    // still reports 5, and its answer must prevail and end the wait for that destination.
    writeRouting(change.level, change.destination, change.source);
    clearInFlight(change.destination);
}

// Must be called straight after the entry is recorded, because it takes the entry at the front of
// the log as the one to attribute.
void RouterController::attributeElsewhere(int level, int destination, int source)
{
    if (routeLog_->entries().empty())
        return;
    // The sequence number is kept, not the position, since newer entries may stand in front by the
    // time a peer answers.
    const qint64 seq = routeLog_->entries().front().seq;
    const ControllerServices &services = ControllerServices::shared();
    // A panel that claims the route settles the matter at once, and no peer is asked.
    if (services.panelClaims) {
        if (const std::optional<PanelIdentity> panel =
                services.panelClaims->claimRoute(connection_, level, destination, source)) {
            routeLog_->attribute(seq, *panel);
            return;
        }
    }
    if (!services.peers)
        return;
    // The answer may come after the controller is gone; the pointer is null by then and the answer
    // is dropped.
    const QPointer<RouterController> self(this);
    services.peers->ask(connection_, level, destination, source,
                        [self, seq](const QString &name, const std::optional<QString> &address) {
                            if (self)
                                self->routeLog_->attribute(seq, name, address);
                        });
}

void RouterController::applyLockChanged(const DriverEvent::LockChanged &change)
{
    const int destination = change.destination;
    if (!inRange(destination))
        return;
    // Both facts are copied out before the table changes, since inserting or removing can
    // invalidate the iterator.
    const auto previousIt = reportedLocks_.constFind(destination);
    const bool wasLocked = previousIt != reportedLocks_.cend();
    const bool wasByOthers = wasLocked && *previousIt;
    if (change.locked)
        reportedLocks_.insert(destination, change.byOthers);
    else
        reportedLocks_.remove(destination);
    // A lock is news if there was none or if it passed between this side and others; a release is
    // news only if a lock was held. A repeated lock by the same side is not logged.
    const bool logged = change.locked ? (!wasLocked || wasByOthers != change.byOthers) : wasLocked;
    if (logged) {
        RouteLogOwner owner = RouteLogOwner::unattributed;
        if (driver_ && driver_->attributesLocks()) {
            // A release is put down to the side that held the lock, as known before this event.
            const bool other = change.locked ? change.byOthers : wasByOthers;
            owner = other ? RouteLogOwner::another : RouteLogOwner::thisMac;
        }
        std::optional<PanelIdentity> panel;
        if (PanelClaims *claims = ControllerServices::shared().panelClaims)
            panel = claims->claimLock(connection_, destination, change.locked);
        routeLog_->lock(destination, destLabel(destination), change.locked, owner, panel);
        report(ControllerReport::Lock{destination, change.locked, owner});
    }
    if (change.locked) {
        state_.lockedDestinations.insert(destination);
        if (change.byOthers)
            state_.lockedByOthers.insert(destination);
        else
            state_.lockedByOthers.remove(destination);
    } else {
        // Removed from both sets, so that no destination counts as locked by others without being
        // locked.
        state_.lockedDestinations.remove(destination);
        state_.lockedByOthers.remove(destination);
    }
    notify();
}

// Handles the end of a session as well as a dial that never got through. The earlier status is
// read first, because `setStatus` below would make the two look alike.
void RouterController::applyDisconnected(const std::optional<QString> &reason)
{
    const bool wasDisconnected = status_.is<ConnectionStatus::Disconnected>();
    const bool wasConnected = isConnected();
    // One gap gives one loss entry: further disconnects find `routesUnwatched_` already set, and a
    // dial before any session has nothing to lose.
    const bool logLoss = !routesUnwatched_ && hasHadSession_;
    if (hasHadSession_)
        routesUnwatched_ = true;
    setStatus(ConnectionStatus::disconnected());
    clearAllInFlight();
    // Without a reason the message is cleared only on the first disconnect, so a repeat does not
    // wipe the explanation already shown.
    if (reason)
        setStatusMessage(*reason);
    else if (!wasDisconnected)
        setStatusMessage(QString());
    if (logLoss)
        routeLog_->linkLost(reason);
    if (reason && !reason->isEmpty() && !wasDisconnected) {
        noteFailure(QStringLiteral("session.dropped"), QStringLiteral("session"), *reason);
        // A session that was up is lost; an attempt that ends so has failed.
        if (wasConnected) {
            lostBecause_ = *reason;
            lastDialFailure_.reset();
        } else {
            lastDialFailure_ = *reason;
        }
        notify();
    }
    settings_.forgetIdentify();
    if (onSessionEnded)
        onSessionEnded();
    // Only a session that was up ends: a dial that found nobody tells the subscribers nothing.
    if (wasConnected)
        report(ControllerReport::Connected{false});
}

// Ends the attempt or session with a failure the operator can read. Subscribers are told only if a
// session was up, which must be read before the status changes.
void RouterController::applyError(const QString &text)
{
    const bool wasConnected = isConnected();
    if (wasConnected)
        lostBecause_ = text;
    lastDialFailure_ = text;
    setLastError(text);
    setStatus(ConnectionStatus::failed(text));
    if (wasConnected)
        report(ControllerReport::Connected{false});
    noteFailure(QStringLiteral("connect.failed"), QStringLiteral("connect"), text);
    settings_.forgetIdentify();
    if (onSessionEnded)
        onSessionEnded();
    // The text already stands in the last error and the failed status, so the status message is
    // left empty.
    setStatusMessage(QString());
}
