/*
 * Judges how the last group command or erase went, words the result, and drives retrying and
 * clearing it. While an erase run is shown, the exception line and the retry list come from that
 * run; otherwise they come from the fan-out runner's report. The verdict and the ranking read the
 * fan-out outcomes alone. isInFlight and isException sort those outcomes for all the other methods
 * here, so a change to either shifts counts, order and retries together.
 */
#include "ui/group/DeviceGroupView.h"

#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "ui/design/VTColor.h"

using OutcomeKind = MemberOutcome::State::Kind;

std::optional<QString> DeviceGroupView::liveException() const
{
    if (showsRun()) {
        const std::optional<EraseRun> run = eraseRun();
        if (!run)
            return std::nullopt;
        // Nothing is said until the run has no pending entry. With 1 refused, 2 unanswered and 8
        // entries the text begins "3 of 8 did not take".
        const EraseRun::Census census = run->census();
        const qint64 failed = census.refused + census.notSent + census.noAnswer;
        if (census.pending != 0 || failed == 0)
            return std::nullopt;
        return QString::number(failed) + QStringLiteral(" of ") + QString::number(run->entries.size()) +
            QStringLiteral(" did not take ") + run->action;
    }
    return exception();
}

QList<RouterConnection> DeviceGroupView::unsettled() const
{
    // Collects IDs first and filters members() at the end, so the result keeps the order the
    // members are shown in and drops any ID that has left the group.
    QSet<QUuid> kept;
    if (showsRun()) {
        if (const std::optional<EraseRun> run = eraseRun()) {
            for (const QUuid &id : run->order) {
                const auto entry = run->entries.constFind(id);
                // An ID in the run's order may have no entry; it is passed over instead of being
                // read through the end iterator.
                if (entry == run->entries.cend())
                    continue;
                const EraseState::Kind kind = entry->state.kind;
                if (kind == EraseState::Kind::refused || kind == EraseState::Kind::notSent ||
                    kind == EraseState::Kind::noAnswer)
                    kept.insert(id);
            }
        }
    } else {
        for (const MemberOutcome &outcome : outcomes())
            if (isException(outcome.state))
                kept.insert(outcome.id);
    }
    QList<RouterConnection> found = members();
    found.removeIf([&](const RouterConnection &member) { return !kept.contains(member.id); });
    return found;
}

void DeviceGroupView::retryExceptions()
{
    QList<QUuid> ids;
    for (const RouterConnection &member : unsettled())
        ids.append(member.id);
    if (ids.isEmpty())
        return;
    const EraseTarget retry{EraseTarget::Kind::retry, ids};
    // A shown run gets an erase action built for the retry target; otherwise the last fan-out
    // action is repeated.
    const std::optional<GroupAction> action = showsRun() ? std::optional(eraseAction(retry)) : lastAction();
    if (!action)
        return;
    // The order matters for an action with both flags: erasing media opens the erase sheet, and
    // the plain confirmation is reached only by other destructive actions. The rest goes out at
    // once.
    if (action->erasesMedia)
        setEraseTarget(retry);
    else if (action->isDestructive)
        setConfirming(PendingCommand{*action, ids});
    else
        send(*action, ids);
}

bool DeviceGroupView::isInFlight(const MemberOutcome::State &state)
{
    return state.kind == OutcomeKind::working || state.kind == OutcomeKind::sending;
}

bool DeviceGroupView::isException(const MemberOutcome::State &state)
{
    // Kinds in flight and kinds that settled well both land in the default branch. A kind added to
    // the enum counts as no exception until it is listed here.
    switch (state.kind) {
    case OutcomeKind::refused:
    case OutcomeKind::unsupported:
    case OutcomeKind::inDoubt:
    case OutcomeKind::silent:
    case OutcomeKind::dropped:
    case OutcomeKind::offline:
    case OutcomeKind::unconfirmable:
        return true;
    default:
        return false;
    }
}

DeviceGroupView::Verdict DeviceGroupView::verdict() const
{
    const QList<MemberOutcome> all = outcomes();
    const qsizetype total = all.size();
    qsizetype pending = 0, exceptions = 0;
    for (const MemberOutcome &outcome : all) {
        pending += isInFlight(outcome.state) ? 1 : 0;
        exceptions += isException(outcome.state) ? 1 : 0;
    }
    // No kind is both in flight and an exception, so nothing is subtracted twice. With 5 outcomes,
    // none pending and 2 exceptions, fine is 3: "3 of 5 took it", or "Asked 3 of 5" for a read.
    const qsizetype fine = total - pending - exceptions;
    const std::optional<GroupAction> action = lastAction();
    const bool read = action && action->isRead;
    const QString nouns = countNoun() + (total == 1 ? QString() : QStringLiteral("s"));
    const QString t = QString::number(total);
    // Waiting outranks exceptions, so a refusal does not show in the verdict until the last answer
    // is in.
    if (pending > 0)
        return {QStringLiteral("Sent — waiting on ") + QString::number(pending) + QStringLiteral(" of ") + t,
                SystemColor::secondaryLabel};
    if (exceptions > 0 && read)
        return {QStringLiteral("Asked ") + QString::number(fine) + QStringLiteral(" of ") + t,
                VTColor::warning};
    if (exceptions > 0)
        return {QString::number(fine) + QStringLiteral(" of ") + t + QStringLiteral(" took it"),
                VTColor::warning};
    if (read)
        return {QStringLiteral("Asked all ") + t + QLatin1Char(' ') + nouns, SystemColor::secondaryLabel};
    return {QStringLiteral("All ") + t + QLatin1Char(' ') + nouns + QStringLiteral(" took it"),
            VTColor::online};
}

QList<MemberOutcome> DeviceGroupView::rankedOutcomes() const
{
    QList<MemberOutcome> all = outcomes();
    // Rows hold still while answers are arriving.
    if (std::any_of(all.begin(), all.end(), [](const MemberOutcome &o) { return isInFlight(o.state); }))
        return all;
    // Moves exceptions to the front and, being stable, keeps the report's order within both
    // halves: fine, refused, fine, offline becomes refused, offline, fine, fine.
    std::stable_sort(all.begin(), all.end(), [](const MemberOutcome &a, const MemberOutcome &b) {
        return isException(a.state) && !isException(b.state);
    });
    return all;
}

QString DeviceGroupView::doneWord() const
{
    const std::optional<GroupAction> action = lastAction();
    return action ? action->doneWord : QStringLiteral("done");
}

void DeviceGroupView::stopWatch()
{
    // A send to no member stops the group's watch without settling anything and leaves an
    // empty report, which the caller then fills.
    GroupFanOutRunner::shared().send(GroupAction::refreshAll(), group_.id, {}, false);
}

void DeviceGroupView::clearReport()
{
    GroupFanOutRunner &runner = GroupFanOutRunner::shared();
    // Comes first because the send leaves a report of its own; the updates below then empty its
    // fields.
    stopWatch();
    // The run is looked up while shownRun_ is still set, and closed by its ID before the view lets
    // go of it.
    if (const std::optional<EraseRun> run = eraseRun())
        HyperDeckEraseRunner::shared().close(run->id);
    shownRun_.reset();
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.outcomes.clear(); });
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.action.reset(); });
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.at.reset(); });
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.exception.reset(); });
    scheduleRefresh();
}
