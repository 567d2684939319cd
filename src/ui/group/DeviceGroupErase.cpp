/*
 * Carries an erase of recorder media from the chosen target to its result. presentEraseSheet shows
 * the confirmation for eraseTarget_, erasePlanRows lists what would happen to each member, and
 * confirmErase hands the confirmed plan to the erase runner. From then on eraseRun finds the run
 * to show, and eraseOutcome translates its entries into the states used for other group actions.
 * The rack moves of the group, which the banner offers to follow, are worked out here too.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "erase/ErasePhrase.h"
#include "erase/runner/DeckEraseAction.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/design/SheetPresenter.h"
#include "ui/group/GroupEraseSheet.h"

// Both forms carry the title "Erase" and differ in id and description. A retry takes the group
// form, like any target that is not a single member.
GroupAction DeviceGroupView::eraseAction(const EraseTarget &target)
{
    if (target.kind == EraseTarget::Kind::member)
        return DeckEraseAction::make(QStringLiteral("erase-deck"), QStringLiteral("Erase"),
                                     QStringLiteral("Erase this recorder's media, after a confirmation that "
                                                    "states what the offload holds for it"));
    return DeckEraseAction::make(
        QStringLiteral("erase-all"), QStringLiteral("Erase"),
        QStringLiteral("Erase the media in the recorders you pick, after a confirmation "
                       "that states what the offload holds for each deck"));
}

// A single member is named by itself, without group name or count. If it is no longer in the
// group, the group form is used.
DeviceGroupView::EraseScope DeviceGroupView::eraseSheetScope(const EraseTarget &target) const
{
    if (target.kind == EraseTarget::Kind::member) {
        for (const RouterConnection &member : members())
            if (member.id == target.ids.value(0))
                return {member, {}, 0};
    }
    return {std::nullopt, currentGroup().name, int(scopedMembers(target.scope()).size())};
}

QList<ErasePlanRow> DeviceGroupView::erasePlanRows(const EraseTarget &target) const
{
    const Plan planned = plan(eraseAction(target), target.scope());
    QList<ErasePlan::Excluded> excluded;
    // The view and the erase plan have separate types for an excluded member, so the fields are
    // copied across.
    for (const Excluded &one : planned.excluded)
        excluded.append({one.device, one.why});
    return ErasePlan::rows(scopedMembers(target.scope()), planned.eligible, excluded, store_);
}

// Clears the group's last fan-out report before the run begins. Leftover outcomes of another
// action would make showsRun answer no and hide the new run.
void DeviceGroupView::confirmErase(const EraseTarget &target, const QString &filesystem,
                                   const QSet<QUuid> &included, const QSet<QUuid> &forced,
                                   const QString &phrase)
{
    GroupFanOutRunner &runner = GroupFanOutRunner::shared();
    stopWatch();
    const GroupAction action = eraseAction(target);
    const QDateTime now = Clock::now();
    runner.update(group_.id, [&](GroupFanOutRunner::Report &report) { report.action = action; });
    runner.update(group_.id, [&](GroupFanOutRunner::Report &report) { report.at = now; });
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.exception.reset(); });
    runner.update(group_.id, [](GroupFanOutRunner::Report &report) { report.outcomes.clear(); });
    // Planned again at this point, so the run starts from the members as they are now and not as
    // they were when the sheet opened.
    const QList<ErasePlanRow> rows = erasePlanRows(target);
    // "hfs+" in any case selects HFS; all other text means exFAT.
    const auto system = filesystem.compare(QStringLiteral("HFS+"), Qt::CaseInsensitive) == 0
        ? HyperDeckFormatter::Filesystem::hfs
        : HyperDeckFormatter::Filesystem::exfat;
    HyperDeckEraseRunner::shared().begin(currentGroup().id, action.title, rows, included, forced, system,
                                         phrase, store_);
}

void DeviceGroupView::eraseRemedy(int remedy, const RouterConnection &member)
{
    switch (EraseBlock::Remedy(remedy)) {
    case EraseBlock::Remedy::connect:
        if (RouterController *controller = controllerOf(member))
            controller->connect();
        return;
    case EraseBlock::Remedy::acceptUnit:
        store_.confirmIdentities({member.id}, QStringLiteral("Accept Answering Unit"));
        return;
    case EraseBlock::Remedy::openDeck:
    case EraseBlock::Remedy::showRunningErase:
        // The target is dropped before the deck opens, as the confirmation has no further use once
        // the operator goes there.
        setEraseTarget(std::nullopt);
        open(member.id);
        return;
    }
}

std::optional<EraseRun> DeviceGroupView::eraseRun() const
{
    HyperDeckEraseRunner &runner = HyperDeckEraseRunner::shared();
    // A run picked for display wins. If the runner no longer has it, the group's latest run takes
    // its place.
    if (shownRun_)
        if (std::optional<EraseRun> picked = runner.run(*shownRun_))
            return picked;
    return runner.latestRun(currentGroup().id);
}

// A closed run is not shown. An open one gives way once the fan-out report holds outcomes of an
// action that does not erase media; with no outcomes, as right after confirmErase, it is shown.
bool DeviceGroupView::showsRun() const
{
    const std::optional<EraseRun> run = eraseRun();
    if (!run || run->closedAt)
        return false;
    const GroupFanOutRunner::Report report = GroupFanOutRunner::shared().report(group_.id);
    return report.outcomes.isEmpty() || (report.action && report.action->erasesMedia);
}

MemberOutcome::State DeviceGroupView::eraseOutcome(const EraseEntry &entry)
{
    using Kind = MemberOutcome::State::Kind;
    const QString &text = entry.state.text;
    switch (entry.state.kind) {
    case EraseState::Kind::waiting:
    case EraseState::Kind::preflight:
    case EraseState::Kind::erasing:
        return {Kind::working, text};
    case EraseState::Kind::erasedConfirmed:
        // What was read back after the erase is added to the text, as in "text · reread".
        return {Kind::erased, entry.reread ? text + QStringLiteral(" · ") + *entry.reread : text};
    case EraseState::Kind::erasedUnchecked:
        return {Kind::erasedUnchecked, text};
    case EraseState::Kind::refused:
        return {Kind::refused, text};
    case EraseState::Kind::notSent:
        return {Kind::unsupported, text};
    case EraseState::Kind::noAnswer:
        break;
    }
    // No answer proves neither success nor failure, so the member stays in doubt.
    return {Kind::inDoubt, text};
}

// One member whose controller is a HyperDeck is enough, connected or not.
bool DeviceGroupView::showsEraseBand() const
{
    if (!isDeckGroup())
        return false;
    for (const RouterConnection &member : members()) {
        const RouterController *controller = controllerOf(member);
        if (controller && isHyperDeck(*controller))
            return true;
    }
    return false;
}

QList<RackMove> DeviceGroupView::rackMoves() const
{
    const QList<RackMove> all = store_.rackMoves();
    QSet<QUuid> ids;
    for (const RouterConnection &member : members())
        ids.insert(member.id);
    QList<RackMove> kept;
    for (const RackMove &move : all)
        if (ids.contains(move.id))
            kept.append(move);
    // The full list goes along with the group's own moves, so the result, and the number in the
    // banner, is what closed makes of both.
    return ConnectionStore::closed(kept, all);
}

void DeviceGroupView::followUnits()
{
    store_.followUnits(rackMoves(), QStringLiteral("Follow the Units"));
}

void DeviceGroupView::presentEraseSheet()
{
    if (!eraseTarget_) {
        eraseSheet_->clear();
        return;
    }
    // A copy, because the sheet's builder keeps the target while eraseTarget_ may be reset or
    // replaced.
    const EraseTarget target = *eraseTarget_;
    eraseSheet_->present(target.identity(), [this, target](QWidget *window) {
        return GroupEraseSheet::make(*this, target, window);
    });
    // Without a confirmation sheet nothing may be erased: the target goes at once.
    if (!eraseSheet_->isPresented())
        eraseTarget_.reset();
}
