#include "control/RouterController.h"

#include "core/RunDetached.h"
#include "core/TypingUndo.h"

#include <QStringList>

void RouterController::setUndoStack(const QList<RouteUndo> &stack)
{
    if (stack == undoStack_)
        return;
    undoStack_ = stack;
    newestUndoPress_ = QUuid();
    notify();
}

void RouterController::pushUndo(const RouteUndo &entry, const QUuid &press)
{
    undoStack_.append(entry);
    newestUndoPress_ = press;
    if (undoStack_.size() > undoLimit)
        undoStack_.removeFirst();
    undoPushCount_ += 1;
    notify();
    TypingUndo &typing = TypingUndo::shared();
    if (!oscSender_ && typing.automationDepth() == 0 && typing.typedSinceLastRoute())
        typing.setTypedSinceLastRoute(false);
}

void RouterController::dropUndoEntry(int destination)
{
    if (undoStack_.isEmpty())
        return;
    const QList<PriorRoute> &newest = undoStack_.last().prior;
    const bool onlyThis = std::all_of(newest.cbegin(), newest.cend(), [destination](const PriorRoute &prior) {
        return prior.destination == destination;
    });
    if (!onlyThis)
        return;
    popUndo();
    notify();
}

void RouterController::popUndo()
{
    undoStack_.removeLast();
    newestUndoPress_ = QUuid();
}

void RouterController::withUndoGroup(const QString &label, const std::function<void()> &body)
{
    if (openUndoGroup_) {
        body();
        return;
    }
    openUndoGroup_ = QList<PriorRoute>();
    openAction_ = newAction(label, RouteLogAction::Kind::take, oscSender_);
    body();
    const QList<PriorRoute> collected = *std::exchange(openUndoGroup_, std::nullopt);
    if (!collected.isEmpty())
        pushUndo(RouteUndo{collected, label}, openAction_->id);
    openAction_.reset();
}

void RouterController::undoLastRoute()
{
    if (!isConnected()) {
        setLastError(QStringLiteral("Connect to the device before undoing."));
        return;
    }
    if (undoStack_.isEmpty())
        return;
    const RouteUndo entry = undoStack_.last();
    QList<PriorRoute> locked;
    QList<PriorRoute> restorable;
    int changedSince = 0;
    int unknown = 0;
    const auto hasLevel = [this](int level) {
        return std::any_of(state_.levels.cbegin(), state_.levels.cend(),
                           [level](const RouterLevel &candidate) { return candidate.index == level; });
    };
    for (const PriorRoute &prior : entry.prior) {
        if (state_.isLocked(prior.destination))
            locked.append(prior);
        else if (!RouterState::port(prior.destination, state_.destinations) || !hasLevel(prior.level))
            unknown += 1;
        else if (state_.source(prior.destination, prior.level) != prior.applied)
            changedSince += 1;
        else if (!prior.source || !RouterState::port(*prior.source, state_.sources))
            unknown += 1;
        else
            restorable.append(PriorRoute{prior.level, prior.destination, prior.applied, *prior.source});
    }

    if (restorable.isEmpty()) {
        if (changedSince > 0) {
            popUndo();
            notify();
            setLastError(QStringLiteral("Nothing to undo — that destination has changed since."));
        } else if (!locked.isEmpty()) {
            setLastError(QStringLiteral("Can't undo — ") + destLabel(locked.first().destination) +
                         QStringLiteral(" is locked."));
        } else {
            popUndo();
            notify();
            setLastError(QStringLiteral("Can't undo — the router never reported what was there before."));
        }
        return;
    }

    if (refuseWithoutDriver())
        return;
    popUndo();
    if (!locked.isEmpty())
        undoStack_.append(RouteUndo{locked, entry.label});
    notify();

    // Each restorable crosspoint is sent as a write of its old source over what the action applied,
    // so a refusal puts back exactly what the undo replaced.
    QList<Route> routes;
    QList<int> destinations;
    for (const PriorRoute &undoing : restorable) {
        routes.append(Route{undoing.level, undoing.destination, undoing.applied});
        destinations.append(undoing.destination);
        writeRouting(undoing.level, undoing.destination, undoing.applied);
    }
    markInFlight(destinations);
    const RouteLogAction action =
        newAction(QStringLiteral("Undo — ") + entry.label, RouteLogAction::Kind::undo, std::nullopt);
    expectEchoes(routes, action);

    QStringList parts;
    if (!locked.isEmpty())
        parts.append(plural(locked.size(), QStringLiteral("locked destination")));
    if (changedSince > 0)
        parts.append(QString::number(changedSince) + QStringLiteral(" changed since"));
    if (unknown > 0)
        parts.append(plural(unknown, QStringLiteral("destination")) +
                     QStringLiteral(" with no known previous source"));
    if (!parts.isEmpty())
        setLastError(QStringLiteral("Undid what it could — skipped ") + parts.join(QStringLiteral(", ")) +
                     QLatin1Char('.'));
    runDetached(sendRoutes(driver_, routes, restorable, false));
}
