#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/KeepAwake.h"
#include "core/TextRules.h"
#include "registry/ConnectionStore.h"

namespace {

using StateKind = EraseState::Kind;

const QString waitingText = QStringLiteral("Waiting — at most ") +
    QString::number(HyperDeckEraseRunner::runningLimit) + QStringLiteral(" at a time");
const QString leftOutText =
    QStringLiteral("left out — the offload cannot vouch for what is on it and it was not ticked");
const QString stoppedText = QStringLiteral("stopped by the operator before it was sent");
const QString goneText = QStringLiteral("this device is no longer on this computer");
const QString displacedText = QStringLiteral("not sent — newer erase presses took its place");

bool isRunning(const EraseState &state)
{
    return state.kind == StateKind::preflight || state.kind == StateKind::erasing;
}

} // namespace

QUuid HyperDeckEraseRunner::begin(const std::optional<QUuid> &groupID, const QString &action,
                                  const QList<ErasePlanRow> &rows, const QSet<QUuid> &included,
                                  const QSet<QUuid> &forced, HyperDeckFormatter::Filesystem filesystem,
                                  const QString &phrase, ConnectionStore &store)
{
    const QDateTime now = Clock::now();
    EraseRun run{QUuid::createUuid(), groupID, action, now, {}, {}, std::nullopt};
    for (const ErasePlanRow &row : rows) {
        const RouterConnection &member = row.member;
        run.order << member.id;
        std::optional<QString> reason;
        if (row.block)
            reason = row.block->sentence();
        else if (!included.contains(member.id))
            reason = leftOutText;
        if (reason)
            recordNotSent(member, *reason);
        EraseEntry made;
        made.id = member.id;
        made.name = member.name;
        made.host = member.host;
        made.sealAtPress = row.seal.counts().value_or(row.seal.headline());
        made.verifiedAtPress = row.seal.isVerified();
        made.transport = row.transport;
        made.bays = row.bays;
        made.filesystem = HyperDeckFormatter::word(filesystem);
        made.phraseTyped = phrase;
        made.forced = forced.contains(member.id);
        const std::optional<EraseEntry> earlier = entry(member.host);
        made.attempt = earlier ? earlier->attempt + 1 : 1;
        made.state =
            reason ? EraseState{StateKind::notSent, *reason} : EraseState{StateKind::waiting, waitingText};
        made.phase = made.state.text;
        made.phaseSince = now;
        run.entries.insert(member.id, made);
    }
    storeRun(run);
    runOrder_ << run.id;
    runStores_.insert(run.id, &store);
    for (const QUuid &member : run.order) {
        QList<QUuid> &list = entryRun_[member];
        if (list.isEmpty() || list.last() != run.id)
            list << run.id;
    }
    while (runOrder_.size() > heldRuns) {
        const QUuid oldest = runOrder_.first();
        forgetRun(oldest, displacedText);
    }
    Q_EMIT changed();
    pump(run.id);
    return run.id;
}

void HyperDeckEraseRunner::forgetRun(const QUuid &runID, const QString &reason)
{
    // A confirmed request must never silently stay unsent: the forgotten run's waiting decks are
    // stopped and told so. Erases already running go on.
    stopWaiting(runID, reason, reason);
    runOrder_.removeAll(runID);
    runs_.remove(runID);
    runStores_.remove(runID);
    reviewAwake();
}

std::optional<RouterConnection> HyperDeckEraseRunner::memberOf(ConnectionStore &store,
                                                               const EraseEntry &entry) const
{
    const QList<RouterConnection> &connections = store.connections();
    for (const RouterConnection &device : connections) {
        if (device.id == entry.id)
            return device;
    }
    for (const RouterConnection &device : connections) {
        if (device.host == entry.host)
            return device;
    }
    return std::nullopt;
}

void HyperDeckEraseRunner::pump(const QUuid &runID)
{
    if (!runs_.contains(runID) || !runStores_.value(runID))
        return;
    ConnectionStore &store = *runStores_.value(runID);
    const QList<EraseEntry> snapshot = runs_.value(runID).rows();
    const bool anyWaiting = std::any_of(snapshot.cbegin(), snapshot.cend(), [](const EraseEntry &e) {
        return e.state.kind == StateKind::waiting;
    });
    for (const EraseEntry &queued : snapshot) {
        // A refusal inside `start` settles and pumps again before this pass goes on: read the
        // entry and the running count afresh, so nothing starts twice or past the limit.
        const auto held = runs_.constFind(runID);
        if (held == runs_.cend() || !runStores_.value(runID))
            return;
        const auto now = held->entries.constFind(queued.id);
        if (now == held->entries.cend() || now->state.kind != StateKind::waiting)
            continue;
        const QList<EraseEntry> current = held->rows();
        const auto running = std::count_if(current.cbegin(), current.cend(),
                                           [](const EraseEntry &e) { return isRunning(e.state); });
        if (running >= runningLimit)
            break;
        const std::optional<RouterConnection> member = memberOf(store, *now);
        if (!member) {
            const QDateTime at = Clock::now();
            update(queued.id, [&](EraseEntry &entry) {
                entry.state = {StateKind::notSent, goneText};
                entry.finishedAt = at;
            });
            continue;
        }
        start(runID, *member, now->forced, store,
              HyperDeckFormatter::filesystemFrom(now->filesystem) == HyperDeckFormatter::Filesystem::hfs
                  ? HyperDeckFormatter::Filesystem::hfs
                  : HyperDeckFormatter::Filesystem::exfat);
    }
    if (!anyWaiting)
        runStores_.remove(runID);
}

void HyperDeckEraseRunner::start(const QUuid &runID, const RouterConnection &member, bool forced,
                                 ConnectionStore &store, HyperDeckFormatter::Filesystem filesystem)
{
    const DeckSeal seal = DeckSeal::read(member.host, store);
    const QString text = seal.route ? QStringLiteral("Asking ") + seal.route->transport + QStringLiteral("…")
                                    : QStringLiteral("Opening a session on the deck…");
    const QDateTime now = Clock::now();
    update(member.id, [&](EraseEntry &entry) {
        entry.startedAt = now;
        entry.state = {StateKind::preflight, text};
        entry.phase = text;
        entry.phaseSince = now;
    });
    Request request;
    request.connection = member;
    request.controller = store.controller(member);
    request.filesystem = filesystem;
    const DeckSeal::Verdict &v = seal.verdict;
    request.listedClips =
        v.kind == DeckSeal::Verdict::Kind::counted ? v.verified + v.unchecked + v.missing : 0;
    request.route = seal.route;
    request.force = forced;
    const QPointer<HyperDeckEraseRunner> self(this);
    const QUuid memberID = member.id;
    erase(
        request,
        [self, memberID](const QString &phase) {
            if (!self)
                return;
            const QDateTime at = Clock::now();
            self->update(memberID, [&](EraseEntry &entry) {
                if (!entry.state.isActive())
                    return;
                entry.state = {EraseTense::kind(phase) == EraseTense::Kind::erasing ? StateKind::erasing
                                                                                    : StateKind::preflight,
                               phase};
                if (entry.phase != phase) {
                    entry.phase = phase;
                    entry.phaseSince = at;
                }
            });
        },
        [self, memberID, runID](const Outcome &outcome) {
            if (!self)
                return;
            self->settle(memberID, outcome);
            self->pump(runID);
        });
}

void HyperDeckEraseRunner::update(const QUuid &memberID, const std::function<void(EraseEntry &)> &change)
{
    const QList<QUuid> list = entryRun_.value(memberID);
    if (list.isEmpty())
        return;
    bool changedAny = false;
    for (const QUuid &runID : list) {
        auto held = runs_.find(runID);
        if (held == runs_.end())
            continue;
        auto entry = held->entries.find(memberID);
        if (entry == held->entries.end() || (!entry->state.isActive() && runID != list.last()))
            continue;
        EraseEntry copy = *entry;
        change(copy);
        const auto retractedAt = [](const EraseEntry &e) {
            return e.retracted ? std::optional(e.retracted->at) : std::nullopt;
        };
        if (copy == *entry && copy.transcript == entry->transcript &&
            retractedAt(copy) == retractedAt(*entry))
            continue;
        *entry = copy;
        changedAny = true;
    }
    if (changedAny) {
        reviewAwake();
        Q_EMIT changed();
    }
}

void HyperDeckEraseRunner::storeRun(const EraseRun &run)
{
    runs_.insert(run.id, run);
    reviewAwake();
}

void HyperDeckEraseRunner::reviewAwake()
{
    bool active = false;
    for (const EraseRun &run : std::as_const(runs_)) {
        for (const EraseEntry &entry : run.rows())
            active = active || entry.state.isActive();
    }
    if (active == awake_)
        return;
    awake_ = active;
    KeepAwake::set(active, awakeID_, KeepAwake::deckMediaReason);
}

void HyperDeckEraseRunner::stopQueued(const QUuid &runID)
{
    stopWaiting(runID, stoppedText, stoppedText + QStringLiteral(" — not sent."));
}

void HyperDeckEraseRunner::stopWaiting(const QUuid &runID, const QString &state, const QString &message)
{
    const auto held = runs_.constFind(runID);
    if (held == runs_.cend())
        return;
    const QPointer<ConnectionStore> store = runStores_.value(runID);
    for (const EraseEntry &waiting : held->rows()) {
        if (waiting.state.kind != StateKind::waiting)
            continue;
        const QDateTime now = Clock::now();
        update(waiting.id, [&](EraseEntry &entry) {
            entry.state = {StateKind::notSent, state};
            entry.phase = state;
            entry.phaseSince = now;
            entry.finishedAt = now;
        });
        if (store) {
            if (const std::optional<RouterConnection> member = memberOf(*store, waiting))
                recordMessage(*member, message);
        }
    }
    runStores_.remove(runID);
}

bool HyperDeckEraseRunner::hasQueued(const QUuid &runID) const
{
    const auto held = runs_.constFind(runID);
    if (held == runs_.cend())
        return false;
    const QList<EraseEntry> rows = held->rows();
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const EraseEntry &e) { return e.state.kind == StateKind::waiting; });
}

void HyperDeckEraseRunner::close(const QUuid &runID)
{
    const auto held = runs_.find(runID);
    if (held == runs_.end())
        return;
    held->closedAt = Clock::now();
    Q_EMIT changed();
}

std::optional<EraseRun> HyperDeckEraseRunner::run(const QUuid &runID) const
{
    const auto held = runs_.constFind(runID);
    return held == runs_.cend() ? std::nullopt : std::optional<EraseRun>(*held);
}

QList<EraseRun> HyperDeckEraseRunner::runs(const std::optional<QUuid> &groupID) const
{
    QList<EraseRun> found;
    for (auto id = runOrder_.crbegin(); id != runOrder_.crend(); ++id) {
        const auto held = runs_.constFind(*id);
        if (held != runs_.cend() && held->groupID == groupID)
            found << *held;
    }
    return found;
}

std::optional<EraseRun> HyperDeckEraseRunner::latestRun(const std::optional<QUuid> &groupID) const
{
    const QList<EraseRun> found = runs(groupID);
    return found.isEmpty() ? std::nullopt : std::optional<EraseRun>(found.first());
}

std::optional<EraseEntry> HyperDeckEraseRunner::entry(const QUuid &memberID) const
{
    const QList<QUuid> list = entryRun_.value(memberID);
    for (auto id = list.crbegin(); id != list.crend(); ++id) {
        const auto held = runs_.constFind(*id);
        if (held == runs_.cend())
            continue;
        const auto found = held->entries.constFind(memberID);
        if (found != held->entries.cend())
            return *found;
    }
    return std::nullopt;
}

std::optional<EraseEntry> HyperDeckEraseRunner::entry(const QString &host) const
{
    const QString wanted = host.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (auto id = runOrder_.crbegin(); id != runOrder_.crend(); ++id) {
        const auto held = runs_.constFind(*id);
        if (held == runs_.cend())
            continue;
        for (const EraseEntry &row : held->rows()) {
            if (row.host.trimmed() == wanted)
                return row;
        }
    }
    return std::nullopt;
}

void HyperDeckEraseRunner::recordNotSent(const RouterConnection &deck, const QString &reason)
{
    recordMessage(deck, reason + QStringLiteral(" — not sent."));
}

void HyperDeckEraseRunner::recordMessage(const RouterConnection &deck, const QString &message)
{
    note(ActivityLogEntry::Kind::erase, deck.name, deck.host, message, QString());
    if (isErasing(deck.id))
        return;
    deckControllers_.remove(deck.id);
    const QDateTime now = Clock::now();
    jobs_[deck.id] =
        Job{deck.id, deck.name, deck.host, QString(), message, QString(), now, now, false, std::nullopt};
    Q_EMIT changed();
}
