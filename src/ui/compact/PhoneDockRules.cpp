/*
 * Works out what the compact dock shows from the controller's state: which row, its texts, its
 * height and the accessibility label for the take. The functions keep no state and change nothing
 * in the controller, so they can be called again after any change. `dock` gathers the smaller
 * rules into one value, and lookups that find no port return an empty optional that the caller
 * turns into wording.
 */
#include "ui/compact/PhoneDockRules.h"

#include "control/RouterController.h"
#include "ui/design/LevelTint.h"

namespace PhoneDockRules {
bool undoAvailable(const RouterController &controller)
{
    return controller.isConnected() && !controller.undoStack().isEmpty();
}

// True once the newest undo entry's whole change is reported by the router: no destination still
// in flight, and each one on the source that was applied. With two destinations and one still in
// flight the answer is false. An entry without routes also gives false, since the loop would
// otherwise pass with nothing checked.
bool landed(const RouterController &controller)
{
    const QList<RouteUndo> &stack = controller.undoStack();
    if (stack.isEmpty() || stack.last().prior.isEmpty())
        return false;
    const auto &inFlight = controller.inFlightDestinations();
    const RouterState &state = controller.state();
    for (const PriorRoute &prior : stack.last().prior) {
        if (inFlight.contains(prior.destination))
            return false;
        if (state.source(prior.destination, prior.level) != prior.applied)
            return false;
    }
    return true;
}

std::optional<QString> targetText(const RouterState &state, const QList<int> &destinations)
{
    // Any count but one gives a number, so three read "→ 3 destinations" and an empty list "→ 0
    // destinations". The result is empty just when a single destination has no known port.
    if (destinations.size() != 1)
        return QStringLiteral("→ ") + QString::number(destinations.size()) + QStringLiteral(" destinations");
    const auto port = RouterState::port(destinations.first(), state.destinations);
    if (!port)
        return std::nullopt;
    return QStringLiteral("→ ") + port->label;
}

std::optional<QString> armedDestinationText(const RouterController &controller)
{
    // A single pending destination takes precedence. If its port is unknown the result is empty at
    // once, without falling through to the pending list.
    if (const auto destination = controller.pendingDestination()) {
        const auto port = RouterState::port(*destination, controller.state().destinations);
        return port ? std::optional<QString>(port->label) : std::nullopt;
    }
    if (!controller.pendingDestinations().isEmpty())
        return QString::number(controller.pendingDestinations().size()) + QStringLiteral(" destinations");
    return std::nullopt;
}

namespace {
std::optional<QString> sourceLabel(const RouterController &controller, int source)
{
    const auto port = RouterState::port(source, controller.state().sources);
    return port ? std::optional<QString>(port->label) : std::nullopt;
}
} // namespace

QString takeAccessibilityLabel(const RouterController &controller)
{
    const auto take = controller.pendingTake();
    if (!take)
        return QStringLiteral("Take");
    // The target text brings its own arrow, so labels "CAM 1" and "MON 2" give "Take — CAM 1 → MON
    // 2".
    return QStringLiteral("Take — ") +
        sourceLabel(controller, take->source).value_or(QStringLiteral("source not reported")) +
        QLatin1Char(' ') +
        targetText(controller.state(), take->destinations)
            .value_or(QStringLiteral("destination not reported"));
}

QString idleHint(const RouterController &controller)
{
    return controller.routingDirection() == RoutingDirection::sourceLed
        ? QStringLiteral("Tap destinations to stage")
        : QStringLiteral("Tap a destination");
}

QString undoTitle(const RouterController &controller)
{
    const QList<RouteUndo> &stack = controller.undoStack();
    return stack.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + stack.last().label;
}

Dock dock(const RouterController &controller, bool offerShown)
{
    Dock d;
    const bool immediate = controller.takeMode() == TakeMode::immediate;
    const bool staging = controller.hasStaging();
    // The caller's offer is not enough by itself: an undo row also needs a connection and
    // something on the stack.
    const bool showsUndo = offerShown && undoAvailable(controller);
    d.directLine = immediate;
    d.minimumHeight = staging || showsUndo ? 76 : 56;
    d.takeTint = levelTint(controller.state(), controller.primaryLevel());
    d.takeLabel = takeAccessibilityLabel(controller);
    // Filled whenever there is an undo entry, even if the undo row is not the one shown.
    if (!controller.undoStack().isEmpty())
        d.undoLabel = controller.undoStack().last().label;
    // The order sets the precedence: staging hides an undo offer, and an undo offer hides the idle
    // hint. In immediate mode with neither, `row` keeps its default and no hint is set.
    if (staging) {
        d.row = Row::staged;
        // Staging can exist before a take is complete. Then the armed destination is named, the
        // second line asks for a source, and `takeEnabled` keeps its default.
        if (const auto take = controller.pendingTake()) {
            d.takeEnabled = true;
            const auto source = sourceLabel(controller, take->source);
            d.first = source ? Text{*source, SystemColor::label}
                             : Text{QStringLiteral("Source not reported"), SystemColor::tertiaryLabel};
            const auto target = targetText(controller.state(), take->destinations);
            d.second = target ? Text{*target, SystemColor::secondaryLabel}
                              : Text{QStringLiteral("Destination not reported"), SystemColor::tertiaryLabel};
        } else {
            d.first = {armedDestinationText(controller).value_or(QStringLiteral("Staged")),
                       SystemColor::label};
            d.second = {QStringLiteral("Choose a source"), SystemColor::secondaryLabel};
        }
    } else if (showsUndo) {
        d.row = Row::undo;
    } else if (!immediate) {
        d.row = Row::idle;
        d.idleHint = idleHint(controller);
    }
    return d;
}
} // namespace PhoneDockRules
