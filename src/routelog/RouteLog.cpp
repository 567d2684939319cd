/*
 * Keeps a bounded list of entries, newest first, about route changes, locks, link events and
 * refusals, and works out where a change came from. Requests are registered through expect() and
 * expectLock(); a later record() or lock() looks for a matching one and sets origin and proof from
 * it. Entries are stamped and then inserted, which updates the list, the groups, the supersession
 * links, the counters and the byte budget together; trimOldest() takes the oldest out of them
 * again. Changes to entries and expectations reach listeners through one queued, merged
 * announcement, while the plain setters emit at once.
 */
#include "routelog/RouteLog.h"

#include "core/Clock.h"
#include "core/UuidSource.h"
#include "routelog/RouteLogBodies.h"
#include "routelog/RouteLogBudget.h"
#include "routelog/RouteLogTexts.h"

#include <cmath>
#include <utility>

namespace {
constexpr qint64 lockRequestLifetimeMs = 2500;
constexpr qsizetype attributionReach = 256;
constexpr qsizetype peerAddressLimit = 45;

bool olderThanLifetime(const QDateTime &at, const QDateTime &now, qint64 lifetimeMs)
{
    // The comparison is strict: with a lifetime of 2500 an age of 2500 ms still counts as alive
    // and 2501 does not. If the clock went back the age is negative and the request stays alive.
    return now.toMSecsSinceEpoch() - at.toMSecsSinceEpoch() > lifetimeMs;
}

std::optional<QString> cleanPeerAddress(const std::optional<QString> &address)
{
    // Checks the characters and the length, not the shape of an address. A text with a space, a
    // '%' or a letter beyond F is dropped whole, not trimmed.
    static const QString allowed = QStringLiteral("0123456789abcdefABCDEF.:");
    if (!address || address->isEmpty() || address->size() > peerAddressLimit)
        return std::nullopt;
    for (QChar c : *address) {
        if (!allowed.contains(c))
            return std::nullopt;
    }
    return address;
}
} // namespace

RouteLog::RouteLog(QObject *parent)
    : QObject(parent)
    , recordingSince_(Clock::now())
{
    RouteLogBudget::shared().join(this);
    // The log itself: its object and the first blocks of its lists, held while it is empty too.
    hold(4096);
}

RouteLog::~RouteLog()
{
    // Gives back exactly what hold() has booked for this log, so the shared total no longer
    // contains it once the log has left.
    RouteLogBudget::shared().add(-heldBytes_);
    RouteLogBudget::shared().leave(this);
}

qint64 RouteLog::costOf(const Entry &entry)
{
    // The shared block beside the entry, its group, its places in the log's three lists and its
    // share of the slot map.
    return entry.heldBytes() + 24 + qint64(sizeof(Group)) + 96;
}

void RouteLog::hold(qint64 delta)
{
    // The log's own sum and the shared one must move together: the destructor and clear() rely on
    // heldBytes_ to know how much to give back.
    heldBytes_ += delta;
    RouteLogBudget::shared().add(delta);
}

void RouteLog::giveUpOldest()
{
    // trimOldest() announces nothing itself, because insert() may call it many times in a row; a
    // caller from outside needs the announcement made here.
    trimOldest();
    announce(entriesChange);
}

void RouteLog::announce(Change change)
{
    // A non-zero mask means that a call is already queued, so a thousand inserts in one turn of
    // the event loop end in a single entriesChanged().
    if (announcing_ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The mask is emptied before the signals go out, so a change made by a slot queues
                // a new call instead of being lost.
                const quint8 changes = std::exchange(announcing_, 0);
                if (changes & entriesChange)
                    Q_EMIT entriesChanged();
                if (changes & expectationsChange)
                    Q_EMIT expectationsChanged();
                if (changes & countsChange)
                    Q_EMIT expectedCountsChanged();
            },
            Qt::QueuedConnection);
    }
    announcing_ |= change;
}

void RouteLog::setPortDigits(qint64 digits)
{
    // Entries take the digit count that holds when they are made; a new value is not applied to
    // the ones already kept.
    if (digits == portDigits_)
        return;
    portDigits_ = digits;
    Q_EMIT portDigitsChanged();
}

void RouteLog::setOpenWindowID(const std::optional<QUuid> &id)
{
    if (id == openWindowID_)
        return;
    openWindowID_ = id;
    Q_EMIT openWindowIDChanged();
}

void RouteLog::setBlindSince(const std::optional<QDateTime> &since)
{
    if (since == blindSince_)
        return;
    blindSince_ = since;
    Q_EMIT linkStateChanged();
}

std::optional<RouteLog::Entry> RouteLog::entry(qint64 seq) const
{
    // Sequence numbers run without gaps and the newest is at index 0, so the place follows by
    // subtraction: with nextSeq_ 10, seq 7 is at index 2. A number not given out yet gives a
    // negative index, a trimmed one an index past the end.
    const qint64 index = nextSeq_ - 1 - seq;
    if (index < 0 || index >= total())
        return std::nullopt;
    return entries_[size_t(index)];
}

std::optional<RouteLog::Entry> RouteLog::superseder(const Entry &entry) const
{
    const qint64 index = nextSeq_ - 1 - entry.seq;
    if (index < 0 || index >= total() || supersededBy_[size_t(index)] < 0)
        return std::nullopt;
    // The later entry is newer than this one and trimming starts at the oldest, so it is still
    // kept whenever this one is. "this->" is needed because the parameter hides the method.
    return this->entry(supersededBy_[size_t(index)]);
}

bool RouteLog::isKept(qint64 seq) const
{
    // With nextSeq_ 10 and four entries, 6 to 9 are kept. Right after clear() the range is empty
    // and no old number passes.
    return seq < nextSeq_ && seq >= nextSeq_ - total();
}

QHash<RouteLog::Slot, qint64> RouteLog::newestBySlot() const
{
    return newestBySlot_.newest([this](qint64 seq) { return isKept(seq); });
}

QHash<qint64, qint64> RouteLog::supersededBy() const
{
    QHash<qint64, qint64> map;
    // supersededBy_ runs parallel to entries_, index for index, with -1 where no later route has
    // taken the slot.
    for (size_t index = 0; index < supersededBy_.size(); ++index) {
        if (supersededBy_[index] >= 0)
            map.insert(entries_[index].seq, supersededBy_[index]);
    }
    return map;
}

void RouteLog::clear()
{
    // Brings the booked bytes back to the 4096 of an empty log, whatever was held: at 10000 it
    // books -5904.
    hold(4096 - heldBytes_);
    entries_.clear();
    groups_.clear();
    expectations_.clear();
    newestBySlot_.clear();
    supersededBy_.clear();
    setOpenWindowID(std::nullopt);
    hereCount_ = elsewhereCount_ = foreignRouteCount_ = awayCount_ = oscCount_ = 0;
    lockRequests_.clear();
    changes_ = refusals_ = dropped_ = blindSpells_ = 0;
    recordingSince_ = Clock::now();
    // generation_ moves on and nextSeq_ is left alone, so a sequence number remembered from before
    // the clearing cannot point at a new entry.
    generation_ += 1;
    announce(expectationsChange);
    announce(countsChange);
    Q_EMIT linkStateChanged();
    announce(entriesChange);
}

void RouteLog::countOrigin(const Entry &entry, qint64 step)
{
    // Called with 1 on insert and -1 on trim, so these counters describe the kept entries. Both
    // calls must see the same kind and origin, or the counts drift.
    if (entry.kind.isRoute() || entry.kind.isLock())
        changes_ += step;
    else if (std::holds_alternative<Kind::Refused>(entry.kind.value))
        refusals_ += step;
    // Link events, refusals and some locks carry no origin; they are left out of the counts below.
    if (!entry.origin)
        return;
    switch (*entry.origin) {
    case Origin::here:
        hereCount_ += step;
        break;
    case Origin::elsewhere:
        elsewhereCount_ += step;
        if (entry.kind.isRoute())
            foreignRouteCount_ += step;
        break;
    case Origin::whileAway:
        awayCount_ += step;
        break;
    case Origin::osc:
        oscCount_ += step;
        break;
    }
}

void RouteLog::insert(Entry &&entry)
{
    insert(std::make_shared<const Entry>(std::move(entry)));
}

void RouteLog::insert(std::shared_ptr<const Entry> entry)
{
    // stamp() has already given the entry the old nextSeq_, so after this step the new front sits
    // at index 0 of the sequence arithmetic.
    nextSeq_ += 1;
    entries_.prepend(std::move(entry));
    supersededBy_.push_front(-1);
    const Entry &front = entries_.front();
    inserted_ += 1;
    generation_ += 1;
    countOrigin(front, 1);
    hold(costOf(front));
    groups_.place(entries_.sharedFront());
    if (front.kind.isRoute()) {
        const qint64 previous = newestBySlot_.exchange(Slot{front.level, front.destination}, front.seq);
        // The route replaced may have been trimmed already, and its index would then lie past the
        // end. Example: with nextSeq_ now 11 and the previous route at seq 7, index 3 is marked.
        if (previous >= 0 && isKept(previous))
            supersededBy_[size_t(nextSeq_ - 1 - previous)] = front.seq;
    }
    while (total() > maxEntries)
        trimOldest();
    announce(entriesChange);
    // Comes last, when the lists, the counters and the held bytes agree again and the reference to
    // the front is no longer used.
    RouteLogBudget::shared().settle();
}

void RouteLog::trimOldest()
{
    if (entries_.empty())
        return;
    // This refers into the list, so everything that reads the entry must come before removeLast().
    const Entry &oldest = entries_.back();
    hold(-costOf(oldest));
    dropped_ += 1;
    generation_ += 1;
    countOrigin(oldest, -1);
    if (oldest.kind.isRoute())
        newestBySlot_.trimmed(Slot{oldest.level, oldest.destination}, oldest.seq);
    // The three lists lose their oldest together; if one were skipped, indexes computed from a
    // sequence number would no longer fit all of them.
    entries_.removeLast();
    supersededBy_.pop_back();
    groups_.trimOldest();
}

void RouteLog::replace(const Entry &entry, qint64 index)
{
    // Kept entries are immutable, so a changed copy takes the place of the old one. Counters and
    // supersession links are not touched here: the copy must keep the sequence number, kind,
    // origin and slot.
    auto shared = std::make_shared<const Entry>(entry);
    hold(costOf(entry) - costOf(entries_[size_t(index)]));
    // The groups get their pointer first, because the next line moves it away.
    groups_.replace(shared);
    entries_.replace(size_t(index), std::move(shared));
    generation_ += 1;
    announce(entriesChange);
}

void RouteLog::stamp(Entry &entry, const QDateTime &now) const
{
    entry.id = UuidSource::next();
    // Reads the number without advancing it; insert() does that. A stamped entry must therefore be
    // inserted before another is stamped, or two would share a number.
    entry.seq = nextSeq_;
    entry.at = now;
    const RouteLogTexts::Stamp &texts = RouteLogTexts::stamp(now);
    entry.clockText = texts.clock;
    entry.dateKey = texts.dayKey;
}

// --- Expectations

void RouteLog::expect(const RouteLogCrosspoint &crosspoint, const std::optional<Action> &action)
{
    expectAll({crosspoint}, action);
}

void RouteLog::expectAll(const QList<RouteLogCrosspoint> &crosspoints, const std::optional<Action> &action)
{
    if (crosspoints.isEmpty())
        return;
    const QDateTime now = Clock::now();
    // Old expectations go first, so that the list announced below holds none that had run out by
    // now. The whole salvo gets one time.
    expireExpectations(now);
    expectations_.append(crosspoints, now, action);
    announce(expectationsChange);
    const bool counted =
        std::any_of(crosspoints.cbegin(), crosspoints.cend(),
                    [](const RouteLogCrosspoint &crosspoint) { return crosspoint.expectsEcho; });
    // The counts belong to actions, so crosspoints without an action, or without one that expects
    // an echo, change the list but not the counts.
    if (action && counted)
        announce(countsChange);
}

void RouteLog::expireExpectations(const QDateTime &now)
{
    expireExpectations(now.toMSecsSinceEpoch());
}

void RouteLog::expireExpectations(qint64 nowMs)
{
    // The list and the counts can change independently, so each has its own flag and its own
    // announcement.
    bool listChanged = false;
    const bool countsChanged = expectations_.expire(nowMs, &listChanged);
    if (listChanged)
        announce(expectationsChange);
    if (countsChanged)
        announce(countsChange);
}

// --- Routes

RouteLog::Origin RouteLog::record(RouteLogChange change)
{
    const QDateTime now = Clock::now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Must precede matchEcho(), or an expectation that has run out could claim a change made by
    // somebody else.
    expireExpectations(nowMs);
    // Made where the log keeps it: an entry is large, and a salvo's echoes make thousands.
    const auto shared = std::make_shared<Entry>();
    Entry &entry = *shared;
    // A change found after a reconnect is not tried against the expectations, so it neither claims
    // a round trip nor uses up a request. It joins the open window, if there is one, as a batch.
    if (change.whileAway) {
        entry.origin = Origin::whileAway;
        entry.proof = Proof{Proof::ComparedAfterReconnect{}};
        if (openWindowID_)
            entry.batch = Batch{Batch::Window{*openWindowID_}};
    } else if (!change.to || !matchEcho(entry, change.level, change.destination, *change.to, nowMs)) {
        entry.origin = Origin::elsewhere; // the proof stays "unmatched", its default
    }
    stamp(entry, now);
    // Set after stamp(), which would overwrite it. The moment of such a change is unknown, so a
    // dash is shown, while "at" still holds the time of recording.
    if (change.whileAway)
        entry.clockText = QStringLiteral("—");
    // The kind is "route", its default.
    entry.level = change.level;
    entry.levelName = std::move(change.levelName);
    entry.destination = change.destination;
    entry.destinationLabel = std::move(change.destinationLabel);
    entry.prior = std::move(change.prior);
    entry.to = change.to;
    entry.toLabel = std::move(change.toLabel);
    entry.makeRouteTextsOnRead(portDigits_);
    // Copied out before the insert, for the return value.
    const Origin origin = *entry.origin;
    insert(shared);
    return origin;
}

bool RouteLog::matchEcho(Entry &entry, qint64 level, qint64 destination, qint64 source, qint64 nowMs)
{
    // Without a match the entry stays untouched and record() picks the origin. With one, a take at
    // 10000 ms and an echo at 10250 ms give a round trip of 250.
    std::optional<RouteLogExpectations::Match> matched = expectations_.take(level, destination, source);
    if (!matched)
        return false;
    announce(expectationsChange);
    // Whole milliseconds from take to echo; 0 when the clock went back.
    const qint64 ms = std::max<qint64>(0, nowMs - matched->atMs);
    entry.roundTrip = ms;
    // Copied before the action is moved into the batch below. An expectation without an action
    // counts as made here and gets no batch.
    const std::optional<QString> via = matched->action ? matched->action->via : std::nullopt;
    entry.origin = via ? Origin::osc : Origin::here;
    entry.proof = via ? Proof{Proof::OscEchoed{ms, *via}} : Proof{Proof::Echoed{ms}};
    if (matched->action)
        entry.batch = Batch{Batch::Press{std::move(matched->action)}};
    return true;
}

std::optional<qint64> RouteLog::recentIndex(qint64 seq) const
{
    const qint64 index = nextSeq_ - 1 - seq;
    // Limits late attribution to the newest 256 entries, indexes 0 to 255, or to fewer when the
    // log is shorter.
    if (index < 0 || index >= std::min<qint64>(attributionReach, total()))
        return std::nullopt;
    const Entry &entry = entries_[size_t(index)];
    // An entry that already names a peer or a panel is refused, so the first attribution stands.
    // The index returned holds until the next insert shifts the list.
    if (!entry.kind.isRoute() || entry.origin != Origin::elsewhere || entry.peer || entry.panel)
        return std::nullopt;
    return index;
}

bool RouteLog::attribute(qint64 seq, const PanelIdentity &panel)
{
    const std::optional<qint64> index = recentIndex(seq);
    if (!index)
        return false;
    // Works on a copy because the kept entry is const. The origin stays "elsewhere", which is what
    // lets replace() leave the counters alone.
    Entry entry = entries_[size_t(*index)];
    entry.panel = panel;
    entry.proof = Proof{Proof::SeenAtPanelProxy{panel}};
    entry.setSentence(entry.clockText + QStringLiteral("  ") + entry.body() + QStringLiteral("   ") +
                      panel.prose() + QStringLiteral(", through this computer"));
    // Appended to the old key, so the entry is still found by its route as well as by the panel.
    entry.setSearchKey(entry.searchKey() + RouteLogTexts::panelTokens(panel));
    replace(entry, *index);
    return true;
}

bool RouteLog::attribute(qint64 seq, const QString &peerName, const std::optional<QString> &address)
{
    const QString name = PanelIdentity::sanitized(peerName);
    // A name with nothing left after sanitizing cannot attribute anything, whereas an unusable
    // address is merely left out and the name still counts.
    if (name.isEmpty())
        return false;
    const std::optional<QString> cleanAddress = cleanPeerAddress(address);
    const std::optional<qint64> index = recentIndex(seq);
    if (!index)
        return false;
    Entry entry = entries_[size_t(*index)];
    entry.peer = name;
    entry.peerAddress = cleanAddress;
    entry.proof = Proof{Proof::NamedByPeer{name, cleanAddress}};
    entry.setSentence(entry.clockText + QStringLiteral("  ") + entry.body() +
                      QStringLiteral("   Vantrel on ") + name +
                      (cleanAddress ? QStringLiteral(" at ") + *cleanAddress : QString()) +
                      QStringLiteral(", by its own account"));
    entry.setSearchKey(entry.searchKey() + name.toLower() + QStringLiteral(" vantrel ") +
                       (cleanAddress ? *cleanAddress + u' ' : QString()));
    replace(entry, *index);
    return true;
}

// --- Locks and link events

void RouteLog::expireLockRequests(const QDateTime &now)
{
    lockRequests_.removeIf([&](const LockRequest &request) {
        return olderThanLifetime(request.at, now, lockRequestLifetimeMs);
    });
}

void RouteLog::expectLock(qint64 destination, bool locked, const QString &via)
{
    const QDateTime now = Clock::now();
    // Expiry runs when a request or a lock arrives, not on a timer, so the list may hold outdated
    // requests in between.
    expireLockRequests(now);
    lockRequests_.append(LockRequest{destination, locked, via, now});
}

void RouteLog::lock(qint64 destination, const QString &destinationLabel, bool locked, Owner owner,
                    const std::optional<PanelIdentity> &panel)
{
    const QDateTime now = Clock::now();
    expireLockRequests(now);
    std::optional<QString> via;
    // A lock held by someone else must not use up a pending request. Otherwise the oldest request
    // with the same destination and state is taken out, so that one request explains one lock.
    if (owner != Owner::another) {
        for (qsizetype i = 0; i < lockRequests_.size(); ++i) {
            if (lockRequests_[i].destination == destination && lockRequests_[i].locked == locked) {
                via = lockRequests_.takeAt(i).via;
                break;
            }
        }
    }
    Entry entry;
    // A panel outranks the other evidence. An unlock without a panel gets no origin even when a
    // request matched; the match then shows in the proof alone.
    if (panel)
        entry.origin = Origin::elsewhere;
    else if (locked && owner == Owner::thisMac)
        entry.origin = via ? Origin::osc : Origin::here;
    else if (locked && owner == Owner::another)
        entry.origin = Origin::elsewhere;
    else if (locked && via)
        entry.origin = Origin::osc;

    if (panel)
        entry.proof = Proof{Proof::LockSeenAtPanelProxy{*panel}};
    else if (via)
        entry.proof = Proof{Proof::LockForOSC{*via}};
    else if (locked && owner != Owner::unattributed)
        entry.proof = Proof{Proof::LockAttributed{}};
    else
        entry.proof = Proof{Proof::LockUnattributed{}};

    const QString words = RouteLogBodies::lockWords(locked, owner, via, panel);
    stamp(entry, now);
    entry.kind = Kind{Kind::Lock{locked, owner}};
    entry.destination = destination;
    entry.destinationLabel = destinationLabel;
    const QString body = RouteLogBodies::lockBody(destination, destinationLabel, words, portDigits_);
    // Needs the clock text, so stamp() must have run. Body and search key are built from the same
    // words and cannot disagree.
    entry.setTexts(body, entry.clockText + QStringLiteral("  ") + body,
                   RouteLogBodies::lockSearchKey(destination, destinationLabel, words, panel));
    entry.panel = panel;
    insert(std::move(entry));
}

RouteLog::Entry RouteLog::eventEntry(const Kind &kind, const QString &body, const QDateTime &now) const
{
    Entry entry;
    stamp(entry, now);
    entry.kind = kind;
    entry.proof = Proof{Proof::Transport{}};
    // The spaces at both ends give the first and last word the same borders as the words between
    // them.
    entry.setTexts(body, entry.clockText + QStringLiteral("  ") + body, u' ' + body.toLower() + u' ');
    return entry;
}

void RouteLog::linkLost(const std::optional<QString> &reason)
{
    const QDateTime now = Clock::now();
    // Set directly, not through setBlindSince(), so that the time and the count of blind spells go
    // out under one signal. A repeated call restarts the time and counts another spell.
    blindSince_ = now;
    blindSpells_ += 1;
    Q_EMIT linkStateChanged();
    const QString body = QStringLiteral("---- link lost") +
        (reason ? QStringLiteral(": ") + *reason : QString()) + QStringLiteral(" ----");
    insert(eventEntry(Kind{Kind::LinkLost{reason}}, body, now));
}

void RouteLog::connected()
{
    const QDateTime now = Clock::now();
    // While nothing has been logged, the start of recording moves up to the connection, so the
    // wait before it is not counted as recorded time. The entry inserted below ends this.
    if (entries_.empty() && recordingSince_ != now) {
        recordingSince_ = now;
        Q_EMIT linkStateChanged();
    }
    setBlindSince(std::nullopt);
    insert(eventEntry(Kind{Kind::Connected{}}, QStringLiteral("---- connected ----"), now));
}

void RouteLog::closeWindow(const QUuid &id, double after, qint64 differed)
{
    const QDateTime now = Clock::now();
    setBlindSince(std::nullopt);
    setOpenWindowID(std::nullopt);
    Entry entry =
        eventEntry(Kind{Kind::LinkBack{after, differed}}, RouteLogBodies::linkBackBody(after, differed), now);
    // Uses the id passed in, since openWindowID_ has just been cleared. The same id puts this
    // entry in one batch with the changes record() filed under that window.
    entry.batch = Batch{Batch::Window{id}};
    insert(std::move(entry));
}

void RouteLog::refused(const QString &message, const std::optional<QString> &take)
{
    insert(eventEntry(Kind{Kind::Refused{message, take}}, RouteLogBodies::refusedBody(message, take),
                      Clock::now()));
}

// --- Reading

RouteLog::Timeline RouteLog::timeline(const Filter &filter, const QSet<QUuid> &expandedPresses,
                                      const QSet<QUuid> &collapsedWindows) const
{
    // Built from the groups, not from entries_, which is why insert, replace and trim must keep
    // both in step.
    return Timeline::build(groups_, filter, expandedPresses, collapsedWindows);
}

QString RouteLog::text(const Scope &scope, const Device &device, const QDateTime &now) const
{
    return RouteLogExport::text(*this, scope, device, now);
}

QString RouteLog::csv(const Scope &scope, const Device &, const QDateTime &now) const
{
    return RouteLogExport::csv(*this, scope, now);
}

QString RouteLog::duration(double seconds)
{
    const double rounded = std::round(seconds);
    // Converting a double beyond the range of qint64 is undefined, hence the clamp before the
    // cast. Negative, infinite and NaN input all give "0 s".
    const qint64 s =
        std::isfinite(rounded) ? std::max<qint64>(0, qint64(std::clamp(rounded, -1e18, 1e18))) : 0;
    // Rounding comes before the choice of unit: 59.6 becomes 60 and reads "1 min 0 s", not "60 s".
    if (s < 60)
        return QString::number(s) + QStringLiteral(" s");
    if (s < 3600)
        return QString::number(s / 60) + QStringLiteral(" min ") + QString::number(s % 60) +
            QStringLiteral(" s");
    // From an hour on the seconds are dropped: 3725 gives "1 h 2 min".
    return QString::number(s / 3600) + QStringLiteral(" h ") + QString::number((s / 60) % 60) +
        QStringLiteral(" min");
}

#include "moc_RouteLog.cpp"
