#include "control/RouterController.h"

#include "core/TypingUndo.h"

#include <QStringList>

namespace {

void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

}

void RouterController::setUndoStack(const QList<RouteUndo> &stack)
{
    if (stack == m_undoStack)
        return;
    m_undoStack = stack;
    notify();
}

void RouterController::pushUndo(const RouteUndo &entry)
{
    m_undoStack.append(entry);
    if (m_undoStack.size() > undoLimit)
        m_undoStack.removeFirst();
    m_undoPushCount += 1;
    notify();
    TypingUndo &typing = TypingUndo::shared();
    if (!m_oscSender && typing.automationDepth() == 0 && typing.typedSinceLastRoute())
        typing.setTypedSinceLastRoute(false);
}

void RouterController::dropUndoEntry(int destination)
{
    if (m_undoStack.isEmpty())
        return;
    const QList<PriorRoute> &newest = m_undoStack.last().prior;
    const bool onlyThis = std::all_of(newest.cbegin(), newest.cend(),
                                      [destination](const PriorRoute &prior) { return prior.destination == destination; });
    if (!onlyThis)
        return;
    m_undoStack.removeLast();
    notify();
}

void RouterController::withUndoGroup(const QString &label, const std::function<void()> &body)
{
    if (m_openUndoGroup) {
        body();
        return;
    }
    m_openUndoGroup = QList<PriorRoute>();
    m_openAction = newAction(label, RouteLogAction::Kind::take, m_oscSender);
    body();
    const QList<PriorRoute> collected = *std::exchange(m_openUndoGroup, std::nullopt);
    if (!collected.isEmpty())
        pushUndo(RouteUndo{collected, label});
    m_openAction.reset();
}

void RouterController::undoLastRoute()
{
    if (!isConnected()) {
        setLastError(QStringLiteral("Connect to the device before undoing."));
        return;
    }
    if (m_undoStack.isEmpty())
        return;
    const RouteUndo entry = m_undoStack.last();
    QList<PriorRoute> locked;
    QList<PriorRoute> restorable;
    int changedSince = 0;
    int unknown = 0;
    const auto hasLevel = [this](int level) {
        return std::any_of(m_state.levels.cbegin(), m_state.levels.cend(),
                           [level](const RouterLevel &candidate) { return candidate.index == level; });
    };
    for (const PriorRoute &prior : entry.prior) {
        if (m_state.isLocked(prior.destination))
            locked.append(prior);
        else if (!RouterState::port(prior.destination, m_state.destinations) || !hasLevel(prior.level))
            unknown += 1;
        else if (m_state.source(prior.destination, prior.level) != prior.applied)
            changedSince += 1;
        else if (!prior.source || !RouterState::port(*prior.source, m_state.sources))
            unknown += 1;
        else
            restorable.append(PriorRoute{prior.level, prior.destination, prior.applied, *prior.source});
    }

    if (restorable.isEmpty()) {
        if (changedSince > 0) {
            m_undoStack.removeLast();
            notify();
            setLastError(QStringLiteral("Nothing to undo — that destination has changed since."));
        } else if (!locked.isEmpty()) {
            setLastError(QStringLiteral("Can't undo — ") + destLabel(locked.first().destination) + QStringLiteral(" is locked."));
        } else {
            m_undoStack.removeLast();
            notify();
            setLastError(QStringLiteral("Can't undo — the router never reported what was there before."));
        }
        return;
    }

    if (refuseWithoutDriver())
        return;
    m_undoStack.removeLast();
    if (!locked.isEmpty())
        m_undoStack.append(RouteUndo{locked, entry.label});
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
    const RouteLogAction action = newAction(QStringLiteral("Undo — ") + entry.label, RouteLogAction::Kind::undo, std::nullopt);
    expectEchoes(routes, action);

    QStringList parts;
    if (!locked.isEmpty())
        parts.append(plural(locked.size(), QStringLiteral("locked destination")));
    if (changedSince > 0)
        parts.append(QString::number(changedSince) + QStringLiteral(" changed since"));
    if (unknown > 0)
        parts.append(plural(unknown, QStringLiteral("destination")) + QStringLiteral(" with no known previous source"));
    if (!parts.isEmpty())
        setLastError(QStringLiteral("Undid what it could — skipped ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.'));
    detach(sendRoutes(m_driver, routes, restorable, false));
}
