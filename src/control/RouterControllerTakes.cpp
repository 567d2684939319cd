#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "control/SessionAnswer.h"
#include "core/Clock.h"
#include "core/RunDetached.h"

#include <algorithm>

void RouterController::markInFlight(const QList<int> &destinations)
{
    if (destinations.isEmpty())
        return;
    // A destination listed twice (a salvo's levels) is marked and cleared once all the same.
    inFlight_.mark(destinations, Clock::monotonicMs() + inFlightWindowMs);
    notify();
    if (!inFlightExpiry_.isActive())
        inFlightExpiry_.start(inFlightWindowMs);
}

void RouterController::expireInFlight()
{
    const qint64 now = Clock::monotonicMs();
    if (inFlight_.expire(now))
        notify();
    if (const std::optional<qint64> due = inFlight_.nextDueMs())
        inFlightExpiry_.start(std::max<qint64>(*due - now, 0));
}

void RouterController::clearInFlight(const QList<int> &destinations, std::optional<int> serial)
{
    if (inFlight_.clear(destinations, serial))
        notify();
}

void RouterController::clearInFlight(int destination)
{
    if (inFlight_.clear(destination))
        notify();
}

QString RouterController::undoLabel(int source, const QList<int> &destinations) const
{
    const QString arrow = QStringLiteral(" → ");
    if (destinations.size() == 1)
        return sourceLabel(source) + arrow + destLabel(destinations.first());
    return sourceLabel(source) + arrow + QString::number(destinations.size()) +
        QStringLiteral(" destinations");
}

RouteLogAction RouterController::newAction(const QString &label, RouteLogAction::Kind kind,
                                           const std::optional<QString> &via) const
{
    return RouteLogAction{QUuid::createUuid(), label, kind, 0, via};
}

void RouterController::expectEchoes(const QList<Route> &routes, const RouteLogAction &action)
{
    QList<RouteLogCrosspoint> crosspoints(routes.size());
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const Route &route = routes[i];
        // The device sends no echo when it last reported this very source on the crosspoint.
        const ReportedRouting::Report reported = reportedRouting_.at(route.level, route.destination);
        const bool echo = !reported.known || reported.source != route.source;
        crosspoints[i] = RouteLogCrosspoint{route.destination, route.level, route.source, echo};
    }
    routeLog_->expectAll(crosspoints, action);
}

void RouterController::writeRouting(int level, int destination, std::optional<int> source)
{
    if (state_.routing.source(destination, level) == source)
        return;
    state_.routing.set(level, destination, source);
    notify();
}

std::optional<QString> RouterController::take(int source, int destination, const TakeOptions &options)
{
    if (state_.isLocked(destination)) {
        const std::optional<Port> port = RouterState::port(destination, state_.destinations);
        const QString refusal =
            (port ? port->label : QStringLiteral("Destination")) + QStringLiteral(" is locked.");
        setLastError(refusal);
        return refusal;
    }
    if (refuseWithoutDriver())
        return lastError_;
    const QList<int> takeLevels = options.levels ? *options.levels : activeLevels();
    if (UsageCounts *usage = ControllerServices::shared().usage)
        usage->countTake();
    if (!options.batched)
        markInFlight({destination});

    QList<PriorRoute> priors;
    QList<Route> routes;
    bool changes = false;
    for (int level : takeLevels) {
        const std::optional<int> before = state_.source(destination, level);
        priors.append(PriorRoute{level, destination, before, source});
        routes.append(Route{level, destination, source});
        changes = changes || before != source;
    }
    const RouteLogAction action = openAction_
        ? *openAction_
        : newAction(undoLabel(source, {destination}), RouteLogAction::Kind::take, oscSender_);
    expectEchoes(routes, action);
    if (changes) {
        if (openUndoGroup_)
            openUndoGroup_->append(priors);
        else
            pushUndo(RouteUndo{priors, undoLabel(source, {destination})}, action.id);
    }
    for (const Route &route : routes)
        writeRouting(route.level, route.destination, route.source);
    runDetached(sendRoutes(driver_, routes, priors, changes));
    return std::nullopt;
}

QCoro::Task<> RouterController::sendRoutes(DriverPtr driver, QList<Route> routes, QList<PriorRoute> priors,
                                           bool dropUndo)
{
    const QPointer<RouterController> self(this);
    const CancelToken session = session_;
    DriverResult answer = driver->takeAll(routes);
    const auto result = co_await answerWithin(session, std::move(driver), std::move(answer));
    // A session let go has dropped its marks and undo already, and the next one starts clean.
    if (result || !self || session.isCancelled())
        co_return;
    if (dropUndo && !priors.isEmpty())
        dropUndoEntry(priors.first().destination);
    rollBack(priors, result.error().text());
}

void RouterController::rollBack(const QList<PriorRoute> &priors, const QString &message)
{
    QList<int> destinations;
    for (const PriorRoute &prior : priors) {
        // A later write of the same crosspoint that the device accepted stays.
        if (state_.source(prior.destination, prior.level) == prior.applied)
            writeRouting(prior.level, prior.destination, prior.source);
        destinations.append(prior.destination);
    }
    clearInFlight(destinations, std::nullopt);
    // The sentence names the route the device refused: the banner may be read after other takes.
    QList<int> distinct;
    for (int destination : destinations)
        if (!distinct.contains(destination))
            distinct.append(destination);
    const bool oneSource = !priors.isEmpty() && std::ranges::all_of(priors, [&](const PriorRoute &prior) {
        return prior.applied == priors.first().applied;
    });
    const std::optional<QString> route =
        oneSource ? std::optional(undoLabel(priors.first().applied, distinct)) : std::nullopt;
    setLastError(route ? *route + QStringLiteral(": ") + message : message);
    routeLog_->refused(message, route);
}

std::optional<RouteLogExpectation> RouterController::awaiting(std::optional<int> destination) const
{
    if (!destination)
        return std::nullopt;
    const QList<RouteLogExpectation> open = routeLog_->expectations();
    for (auto expected = open.crbegin(); expected != open.crend(); ++expected) {
        if (expected->destination == *destination && expected->action)
            return *expected;
    }
    return std::nullopt;
}

void RouterController::applyRefused(const DriverEvent::CommandRefused &refused)
{
    // The banner names the take the log's row names, as a refused write does.
    const std::optional<RouteLogExpectation> press = awaiting(refused.destination);
    const std::optional<QString> take = press ? std::optional(press->action->label) : std::nullopt;
    setLastError(take ? *take + QStringLiteral(": ") + refused.text : refused.text);
    routeLog_->refused(refused.text, take);
    noteFailure(QStringLiteral("command.refused"), QStringLiteral("command"), refused.text);
    // A take the device answers with a refusal is gone as one whose send failed: Undo no longer
    // offers it. Only the entry that very press made goes: an undo refused this way has already
    // left the stack, and a take that changed nothing made none.
    if (press && !newestUndoPress_.isNull() && press->action->id == newestUndoPress_)
        dropUndoEntry(*refused.destination);
}

void RouterController::confirmTake()
{
    const std::optional<PendingTake> pending = pendingTake();
    if (!pending)
        return;
    QList<int> unlocked;
    for (int destination : pending->destinations) {
        if (!state_.isLocked(destination))
            unlocked.append(destination);
    }
    if (driver_)
        markInFlight(unlocked);
    withUndoGroup(undoLabel(pending->source, pending->destinations), [&] {
        for (int destination : pending->destinations)
            take(pending->source, destination, {.batched = true});
    });
    clearPending();
}
