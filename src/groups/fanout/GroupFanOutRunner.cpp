#include "groups/fanout/GroupFanOutRunner.h"

#include "core/Clock.h"
#include "core/RunDetached.h"

GroupFanOutRunner &GroupFanOutRunner::shared()
{
    static GroupFanOutRunner *runner = new GroupFanOutRunner;
    return *runner;
}

GroupFanOutRunner::Report GroupFanOutRunner::report(const QUuid &group) const
{
    return reports_.value(group);
}

void GroupFanOutRunner::update(const QUuid &group, const std::function<void(Report &)> &change)
{
    Report &report = reports_[group];
    change(report);
    Q_EMIT changed(group);
}

void GroupFanOutRunner::send(const GroupAction &action, const QUuid &group,
                             const QList<GroupFanOut::Target> &targets, bool merging)
{
    if (const auto running = watches_.constFind(group); running != watches_.cend())
        running->cancel();
    const QDateTime now = Clock::now();
    update(group, [&](Report &report) {
        report.action = action;
        report.at = now;
        report.exception.reset();
    });
    const GroupFanOut::Begun begun = GroupFanOut::begin(action, targets);
    update(group, [&](Report &report) {
        if (!merging) {
            report.outcomes = begun.outcomes;
            return;
        }
        for (const MemberOutcome &outcome : begun.outcomes) {
            const auto same = std::find_if(report.outcomes.begin(), report.outcomes.end(),
                                           [&](const MemberOutcome &o) { return o.id == outcome.id; });
            if (same != report.outcomes.end())
                *same = outcome;
            else
                report.outcomes.append(outcome);
        }
    });
    if (begun.watched.isEmpty()) {
        settleException(action, group);
        return;
    }
    const CancelToken token;
    watches_.insert(group, token);
    runDetached(watch(this, group, begun.watched, action, token));
}

QCoro::Task<> GroupFanOutRunner::watch(QPointer<GroupFanOutRunner> runner, QUuid group,
                                       QList<GroupFanOut::Watch> watched, GroupAction action,
                                       CancelToken cancel)
{
    const GroupFanOut::Mark mark = [runner, group](const QUuid &id, const MemberOutcome::State &state) {
        if (!runner)
            return;
        runner->update(group, [&](Report &report) {
            const auto member = std::find_if(report.outcomes.begin(), report.outcomes.end(),
                                             [&](const MemberOutcome &o) { return o.id == id; });
            if (member != report.outcomes.end())
                member->state = state;
        });
    };
    co_await GroupFanOut::confirm(watched, action, mark, cancel);
    if (!cancel.isCancelled() && runner)
        runner->settleException(action, group);
}

void GroupFanOutRunner::settleException(const GroupAction &action, const QUuid &group)
{
    update(group, [&](Report &report) {
        const qsizetype notTaken = std::count_if(report.outcomes.begin(), report.outcomes.end(),
                                                 [](const MemberOutcome &o) { return o.state.isNotTaken(); });
        if (notTaken == 0) {
            report.exception.reset();
            return;
        }
        report.exception = QString::number(notTaken) + QStringLiteral(" of ") +
            QString::number(report.outcomes.size()) + QStringLiteral(" did not take ") + action.title;
    });
}

#include "moc_GroupFanOutRunner.cpp"
