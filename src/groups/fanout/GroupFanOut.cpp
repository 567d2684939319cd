#include "groups/fanout/GroupFanOut.h"

#include "control/RouterController.h"
#include "core/Sleep.h"

using Kind = MemberOutcome::State::Kind;

GroupFanOut::Begun GroupFanOut::begin(const GroupAction &action, const QList<Target> &members)
{
    Begun begun;
    for (const Target &member : members) {
        MemberOutcome outcome{member.id, member.name, {}};
        RouterController *controller = member.controller;
        const std::optional<QString> reason =
            controller && action.unsupported ? action.unsupported(*controller) : std::nullopt;
        if (reason)
            outcome.state = {Kind::unsupported, *reason};
        else if (!controller || (action.needsConnection && !controller->isConnected()))
            outcome.state = {Kind::offline, {}};
        else
            begun.watched.append(Watch{member.id, controller, action.already && action.already(*controller),
                                       controller->isConnected()});
        begun.outcomes.append(outcome);
    }
    // Every starting state is read before any member is written to.
    for (const Watch &watch : std::as_const(begun.watched)) {
        if (!watch.controller)
            continue;
        watch.controller->clearLastError();
        if (action.write)
            action.write(*watch.controller);
    }
    return begun;
}

void GroupFanOut::check(const QList<Watch> &watched, const GroupAction &action, QSet<QUuid> &pending,
                        const Mark &mark)
{
    for (const Watch &watch : watched) {
        const RouterController *controller = watch.controller;
        if (!controller || !pending.contains(watch.id))
            continue;
        std::optional<MemberOutcome::State> settled;
        if (const std::optional<QString> &error = controller->lastError())
            settled = MemberOutcome::State{Kind::refused, *error};
        else if (action.needsConnection && watch.wasConnected && !controller->isConnected())
            settled = MemberOutcome::State{Kind::dropped, {}};
        else if (action.confirm && !watch.wasAlready && action.confirm(*controller))
            settled = MemberOutcome::State{Kind::took, {}};
        if (settled) {
            pending.remove(watch.id);
            mark(watch.id, *settled);
        }
    }
}

QCoro::Task<> GroupFanOut::confirm(QList<Watch> watched, GroupAction action, Mark mark, CancelToken cancel)
{
    if (watched.isEmpty())
        co_return;
    QSet<QUuid> pending;
    for (const Watch &watch : std::as_const(watched))
        pending.insert(watch.id);
    for (int checks = 0; checks < checkCount; ++checks) {
        // A sleep cut short (cancelled, or its clock gone) ends the watch.
        if (!co_await sleepFor(checkIntervalMs, cancel) || cancel.isCancelled())
            co_return;
        check(watched, action, pending, mark);
        if (pending.isEmpty())
            co_return;
    }
    for (const Watch &watch : std::as_const(watched)) {
        if (!pending.contains(watch.id))
            continue;
        const Kind kind = action.isRead ? Kind::asked
            : !action.confirm           ? Kind::unconfirmable
            : watch.wasAlready          ? Kind::already
                                        : Kind::silent;
        mark(watch.id, MemberOutcome::State{kind, {}});
    }
}
