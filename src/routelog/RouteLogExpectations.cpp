/*
 * Holds the sent crosspoints in a queue where a serial number names a place: serial minus
 * firstSerial_ is the position. Closing an expectation, by a matched echo or by age, only marks
 * it; its slot leaves once it reaches the front, so serials held in the index stay valid. append()
 * feeds the queue, take() matches echoes against it and expire() clears old ones, and both of
 * these close through close(), which keeps the index, the open count and the press references in
 * step. A press's expected count outlives its last open expectation until the next expire().
 */
#include "routelog/RouteLogExpectations.h"

QList<RouteLogExpectation> RouteLogExpectations::list() const
{
    QList<RouteLogExpectation> out;
    out.reserve(open_);
    for (const Held &held : held_) {
        if (!held.open)
            continue;
        out.append(RouteLogExpectation{held.key.destination, held.key.level, held.key.source, held.at,
                                       held.press ? std::optional(held.press->action) : std::nullopt});
    }
    return out;
}

RouteLogExpectations::Press *RouteLogExpectations::pressFor(const RouteLogAction &action, qint64 echoes)
{
    // A press id that returns after its last expectation closed gets a new record but resumes its
    // old count, provided expire() has not yet dropped it. Taking the id out of unreferenced_
    // keeps that count from being dropped.
    auto [found, made] = presses_.try_emplace(action.id);
    Press &press = found->second;
    if (made) {
        press.action = action;
        press.expected = expectedCounts_.value(action.id, 0);
        if (!unreferenced_.isEmpty())
            unreferenced_.remove(action.id);
    }
    if (echoes > 0) {
        qint64 &count = expectedCounts_[action.id];
        count += echoes;
        press.expected = count;
    }
    return &press;
}

void RouteLogExpectations::append(const QList<RouteLogCrosspoint> &crosspoints, const QDateTime &at,
                                  const std::optional<RouteLogAction> &action)
{
    if (crosspoints.isEmpty())
        return;
    const qint64 atMs = at.toMSecsSinceEpoch();
    // Only open expectations matter for the order: with none open, an earlier time starts a new
    // sequence.
    if (open_ > 0 && atMs < newestAtMs_)
        inTimeOrder_ = false;
    newestAtMs_ = open_ > 0 ? std::max(newestAtMs_, atMs) : atMs;
    const qint64 echoes =
        std::count_if(crosspoints.cbegin(), crosspoints.cend(),
                      [](const RouteLogCrosspoint &crosspoint) { return crosspoint.expectsEcho; });
    Press *press = action ? pressFor(*action, echoes) : nullptr;
    for (const RouteLogCrosspoint &crosspoint : crosspoints) {
        const Key key{crosspoint.level, crosspoint.destination, crosspoint.source};
        // The serial is worked out before the push, when the queue's size is the new element's
        // position.
        if (indexed_)
            byCrosspoint_[key].append(firstSerial_ + held_.size());
        held_.push_back(Held{key, at, atMs, press, true});
    }
    open_ += crosspoints.size();
    if (press)
        press->open += crosspoints.size();
}

bool RouteLogExpectations::expire(qint64 nowMs, bool *listChanged)
{
    // With a lifetime of 2500 and nowMs at 10000 the cutoff is 7500: an expectation made at 7499
    // goes, one made at 7500 stays.
    const qint64 cutoff = nowMs - lifetimeMs;
    *listChanged = inTimeOrder_ ? expireInOrder(cutoff) : expireAll(cutoff);
    if (open_ == 0)
        inTimeOrder_ = true;
    bool countsChanged = false;
    if (!expectedCounts_.isEmpty()) {
        // The removal stands left of the || so that it runs for each id, even once a change was
        // found.
        for (const QUuid &id : std::as_const(unreferenced_))
            countsChanged = expectedCounts_.remove(id) > 0 || countsChanged;
    }
    unreferenced_.clear();
    return countsChanged;
}

bool RouteLogExpectations::expireInOrder(qint64 cutoff)
{
    bool expired = false;
    while (!held_.empty() && held_.front().atMs < cutoff) {
        if (held_.front().open) {
            // Closed before it is popped, since close() finds the element through firstSerial_.
            // The end iterator means the index queue is not known.
            close(firstSerial_, byCrosspoint_.end());
            expired = true;
        }
        held_.pop_front();
        firstSerial_ += 1;
    }
    dropClosedFront();
    return expired;
}

bool RouteLogExpectations::expireAll(qint64 cutoff)
{
    bool expired = false;
    for (quint64 serial = firstSerial_; serial < firstSerial_ + held_.size(); ++serial) {
        if (held(serial).open && held(serial).atMs < cutoff) {
            close(serial, byCrosspoint_.end());
            expired = true;
        }
    }
    dropClosedFront();
    return expired;
}

std::optional<RouteLogExpectations::Match> RouteLogExpectations::take(qint64 level, qint64 destination,
                                                                      qint64 source)
{
    if (open_ == 0)
        return std::nullopt;
    const Key key{level, destination, source};
    quint64 serial = firstSerial_;
    auto queue = byCrosspoint_.end();
    // The front is open and the oldest of all, so when its key fits no older match can exist.
    if (!(held_.front().key == key)) {
        buildIndex();
        queue = byCrosspoint_.find(key);
        if (queue == byCrosspoint_.end())
            return std::nullopt;
        serial = queue->front();
    }
    const Held &taken = held(serial);
    Match match{taken.atMs, nullptr};
    if (Press *press = taken.press) {
        // The shared copy is renewed only when the count moved: if expected grows from 2 to 3,
        // echoes matched earlier keep the copy saying 2.
        if (!press->matched || press->matched->expected != press->expected) {
            RouteLogAction action = press->action;
            action.expected = press->expected;
            press->matched = std::make_shared<const RouteLogAction>(std::move(action));
        }
        match.action = press->matched;
    }
    close(serial, queue);
    dropClosedFront();
    return match;
}

void RouteLogExpectations::clear()
{
    firstSerial_ += held_.size();
    held_.clear();
    open_ = 0;
    inTimeOrder_ = true;
    indexed_ = false;
    byCrosspoint_.clear();
    presses_.clear();
    unreferenced_.clear();
    expectedCounts_.clear();
}

void RouteLogExpectations::buildIndex()
{
    if (indexed_)
        return;
    for (quint64 serial = firstSerial_; serial < firstSerial_ + held_.size(); ++serial) {
        if (held(serial).open)
            byCrosspoint_[held(serial).key].append(serial);
    }
    indexed_ = true;
}

void RouteLogExpectations::close(quint64 serial, Queues::iterator queue)
{
    Held &closing = held(serial);
    closing.open = false;
    open_ -= 1;
    if (indexed_) {
        if (queue == byCrosspoint_.end())
            queue = byCrosspoint_.find(closing.key);
        // Empty queues are erased, which lets take() read the front of a queue it finds without a
        // check.
        queue->removeOne(serial);
        if (queue->isEmpty())
            byCrosspoint_.erase(queue);
        indexed_ = open_ > 0;
    }
    if (Press *press = closing.press; press && --press->open == 0) {
        // The id is copied because erasing the press destroys the action it is read from.
        const QUuid id = press->action.id;
        unreferenced_.insert(id);
        presses_.erase(id);
    }
}

void RouteLogExpectations::dropClosedFront()
{
    while (!held_.empty() && !held_.front().open) {
        held_.pop_front();
        firstSerial_ += 1;
    }
}
